/*
 * Creates the shell's Active Desktop object and presents its COM interface as an
 * ActiveDesktopObject. The object is created as IUnknown and then queried for the desktop
 * interface; the wrapper takes over that reference and releases it when it is destroyed. HRESULTs
 * pass through unchanged.
 */
#include "platform/active_desktop_object_win.h"

#include <vector>

#include "platform/com_win.h"

namespace kyrc {
namespace {

class ShellActiveDesktop : public ActiveDesktopObject {
public:
    explicit ShellActiveDesktop(ComPtr<shellcom::IActiveDesktop> desktop)
        : desktop_(std::move(desktop)) {}

    int32_t ApplyChanges(uint32_t flags) override { return desktop_->ApplyChanges(flags); }

    int32_t GetWallpaper(std::u16string& file_name) override {
        // Roomy: a shell may refuse a buffer shorter than the name it holds.
        std::vector<wchar_t> buffer(32768, L'\0');
        const HRESULT hr =
            desktop_->GetWallpaper(buffer.data(), static_cast<UINT>(buffer.size()), 0);
        // Ends the text inside the buffer whatever the shell wrote, since the assign below runs to
        // the first zero. After a failure file_name is replaced as well, so callers must look at
        // the result first.
        buffer.back() = L'\0';
        file_name.assign(reinterpret_cast<const char16_t*>(buffer.data()));
        return hr;
    }

    int32_t SetWallpaper(const std::u16string& file_name) override {
        // wchar_t has 16 bits on Windows, so the text needs no conversion.
        return desktop_->SetWallpaper(reinterpret_cast<PCWSTR>(file_name.c_str()), 0);
    }

    int32_t SetWallpaperOptions(const WallpaperOpt& options) override {
        const shellcom::WALLPAPEROPT opt = {options.dwSize, options.dwStyle};
        return desktop_->SetWallpaperOptions(&opt, 0);
    }

private:
    ComPtr<shellcom::IActiveDesktop> desktop_;
};

}  // namespace

std::unique_ptr<ActiveDesktopObject> CreateShellActiveDesktop() {
    ComPtr<IUnknown> object;
    if (FAILED(CoCreateInstance(shellcom::kClsidActiveDesktop, nullptr,
                                CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IUnknown,
                                object.PutVoid())) ||
        !object)
        return nullptr;
    ComPtr<shellcom::IActiveDesktop> desktop;
    if (FAILED(object->QueryInterface(shellcom::kIidActiveDesktop, desktop.PutVoid())) ||
        !desktop)
        return nullptr;
    return std::make_unique<ShellActiveDesktop>(std::move(desktop));
}

}  // namespace kyrc
