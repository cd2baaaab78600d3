/*
 * Wraps an icon handle as a shared IconImage, which destroys the icon with its last reference if
 * it was handed over as owned.
 */
#include "platform/icon_win.h"

#include "platform/handles_win.h"

namespace kyrc {

namespace {

class Win32Icon : public IconImage {
public:
    // icon_ serves Handle in both cases; owned_ only decides whether the icon is destroyed.
    Win32Icon(HICON icon, bool owned) : icon_(icon), owned_(owned ? icon : nullptr) {}
    void* Handle() const override { return icon_; }

private:
    HICON icon_;
    IconHandle owned_;  // empty for a shared icon
};

}  // namespace

std::shared_ptr<const IconImage> IconImageFromHandle(HICON icon, bool owned) {
    if (!icon) return nullptr;
    return std::make_shared<Win32Icon>(icon, owned);
}

std::shared_ptr<const IconImage> LoadIconImage(HINSTANCE instance, const wchar_t* name,
                                               int width, int height) {
    if (width == 0) width = GetSystemMetrics(SM_CXSMICON);
    if (height == 0) height = GetSystemMetrics(SM_CYSMICON);
    // Loaded without LR_SHARED, so the icon is ours to destroy. A failed load gives a null
    // pointer.
    const HANDLE icon = LoadImageW(instance, name, IMAGE_ICON, width, height, 0);
    return IconImageFromHandle(static_cast<HICON>(icon), true);
}

}  // namespace kyrc
