// KYRC's resources, carried by every Windows test program: its icons, version and manifest.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/res/resource.h"
#include "core/text.h"
#include "platform/text_win.h"

namespace kyrc {
namespace {

#pragma pack(push, 2)
// Packed to two bytes to match the resource's layout: an entry is 14 bytes long, with id at offset
// 12. Default alignment would pad it to 16, and the second entry would be read two bytes off.
struct GroupIconEntry {
    BYTE width, height, colors, reserved;
    WORD planes, bit_count;
    DWORD bytes;
    WORD id;
};
// The header takes 6 bytes and the entries follow at once, count of them, though the array is
// declared with one.
struct GroupIconDir {
    WORD reserved, type, count;
    GroupIconEntry entries[1];
};
#pragma pack(pop)

// The value found points into info and is copied into the returned string up to its terminating
// null. A missing entry gives an empty string, so the comparison fails without a null pointer
// being read.
std::wstring VersionString(const std::vector<BYTE>& info, const wchar_t* path) {
    void* value = nullptr;
    UINT len = 0;
    if (!VerQueryValueW(info.data(), path, &value, &len) || !value) return L"";
    return static_cast<const wchar_t*>(value);
}

TEST(ResourcesWin, IconsVersionAndManifest) {
    const HMODULE self = GetModuleHandleW(nullptr);
    for (int id : {IDI_KYRC, IDI_NORMAL, IDI_SUSPEND, IDI_OLD, IDI_OLDX}) {
        const HRSRC group = FindResourceW(self, MAKEINTRESOURCEW(id), RT_GROUP_ICON);
        ASSERT_TRUE(group) << id;
        const auto* dir = static_cast<const GroupIconDir*>(LockResource(LoadResource(self, group)));
        bool has16 = false, has32 = false;
        for (WORD i = 0; i < dir->count; ++i) {
            const GroupIconEntry& e = dir->entries[i];
            EXPECT_EQ(e.bit_count, 32) << id;
            // The width is a byte, in which a 256-pixel image is stored as 0, so such an image
            // sets neither flag.
            has16 |= e.width == 16;
            has32 |= e.width == 32;
        }
        EXPECT_TRUE(has16 && has32) << id;
        for (int size : {16, 32}) {
            // Loading proves that the image can be made into an icon, not just that the directory
            // lists it. Without LR_SHARED the handle belongs to the caller, hence DestroyIcon.
            const auto icon = static_cast<HICON>(
                LoadImageW(self, MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
            EXPECT_TRUE(icon) << id << " " << size;
            if (icon) DestroyIcon(icon);
        }
    }

    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    DWORD ignored = 0;
    std::vector<BYTE> info(GetFileVersionInfoSizeW(path, &ignored));
    ASSERT_FALSE(info.empty());
    ASSERT_TRUE(GetFileVersionInfoW(path, 0, static_cast<DWORD>(info.size()), info.data()));
    EXPECT_EQ(VersionString(info, L"\\StringFileInfo\\041104b0\\ProductName"), L"ZADAzirodo");
    EXPECT_EQ(VersionString(info, L"\\StringFileInfo\\041104b0\\FileDescription"),
              Widen("ZADAzirodo 壁紙チェンジャー"));
    EXPECT_EQ(VersionString(info, L"\\StringFileInfo\\000004b0\\ProductVersion"), L"1.55");
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT len = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &len));
    // MAKELONG takes the low word first: minor 55 and major 1 make 0x00010037, version 1.55.
    EXPECT_EQ(fixed->dwProductVersionMS, static_cast<DWORD>(MAKELONG(55, 1)));

    const HRSRC manifest = FindResourceW(self, MAKEINTRESOURCEW(1), RT_MANIFEST);
    ASSERT_TRUE(manifest);
    // The manifest is raw bytes with no promised terminating null, so its length comes from
    // SizeofResource.
    const std::string text(static_cast<const char*>(LockResource(LoadResource(self, manifest))),
                           SizeofResource(self, manifest));
    EXPECT_NE(text.find("Microsoft.Windows.Common-Controls"), std::string::npos);
    EXPECT_NE(text.find("<dpiAware"), std::string::npos);

    // The manifest is in force: comctl32 comes from the side-by-side store (version 6).
    const HMODULE comctl = LoadLibraryW(L"comctl32.dll");
    ASSERT_TRUE(comctl);
    wchar_t comctl_path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(comctl, comctl_path, MAX_PATH);
    // Upper case makes the searches below independent of how the system spells the path.
    const std::string where = UpperAscii(Narrow(std::wstring(comctl_path, n)));
    EXPECT_NE(where.find("\\WINSXS\\"), std::string::npos) << where;
    EXPECT_NE(where.find("COMMON-CONTROLS"), std::string::npos) << where;
    FreeLibrary(comctl);
}

}  // namespace
}  // namespace kyrc
