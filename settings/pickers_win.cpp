/*
 * Shows two blocking system dialogs, the shell's folder browser and the file open dialog with a
 * preview pane, and changes the caller's path only when something was chosen. The preview is
 * driven by messages: the open dialog calls the hook, which finds the Preview on the stack of
 * OpenPictureFile through a pointer kept in the hook window. A new selection loads or describes
 * the file and invalidates the box, and the draw message that follows paints it.
 */
#include "settings/pickers_win.h"

#include <commdlg.h>
#include <shlobj.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "platform/com_win.h"
#include "platform/common_controls_win.h"
#include "platform/error_box_win.h"
#include "platform/form_layout_win.h"
#include "platform/handles_win.h"
#include "platform/text_win.h"
#include "platform/waiting_window_win.h"

namespace kyrc {

namespace {

// The open dialog's preview pane: the picture scaled into the box, and a line of text.
constexpr int kStc32 = 0x045f;
constexpr int kPreviewBox = 2001;
constexpr int kPreviewText = 2002;

// width and height stay 0 unless a bitmap was loaded, and DrawPreview then leaves the box empty.
struct Preview {
    GdiBitmap bitmap;
    int width = 0, height = 0;
};

// The length test comes first, so that a text shorter than the suffix cannot make the offset wrap
// below zero.
bool EndsWithNoCase(const std::wstring& text, const wchar_t* suffix) {
    const size_t n = wcslen(suffix);
    return text.size() >= n && _wcsicmp(text.c_str() + text.size() - n, suffix) == 0;
}

// The old picture is cleared first, so a file that fails to load leaves an empty box and an empty
// line. Bitmaps are loaded and shown with their dimensions. The other known kinds are not decoded:
// they get a name and a file size, and any other file gets nothing.
void LoadPreview(HWND hook, Preview& preview, const std::wstring& path) {
    preview.bitmap.Reset(nullptr);
    preview.width = preview.height = 0;
    std::wstring text;
    if (EndsWithNoCase(path, L".bmp") || EndsWithNoCase(path, L".dib")) {
        preview.bitmap.Reset(static_cast<HBITMAP>(LoadImageW(
            nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION)));
        BITMAP info{};
        if (preview.bitmap.Get() && GetObjectW(preview.bitmap.Get(), sizeof info, &info)) {
            preview.width = info.bmWidth;
            preview.height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
            text = std::to_wstring(preview.width) + L" x " + std::to_wstring(preview.height) +
                   L" ビットマップ";
        }
    } else {
        const wchar_t* kind = EndsWithNoCase(path, L".jpg") || EndsWithNoCase(path, L".jpeg")
                                  ? L"JPEGｲﾒｰｼﾞ "
                              : EndsWithNoCase(path, L".png")  ? L"PNGｲﾒｰｼﾞ "
                              : EndsWithNoCase(path, L".webp") ? L"WebPｲﾒｰｼﾞ "
                                                               : nullptr;
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (kind && GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
            // The high half is widened before the shift, since shifting a 32-bit value by 32 is
            // undefined.
            const unsigned long long size =
                (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
            // Rounds up to whole KB: 1 byte and 1024 bytes give 1, 1025 bytes give 2.
            text = kind + std::to_wstring((size + 1023) / 1024) + L" KB";
        }
    }
    SetDlgItemTextW(hook, kPreviewText, text.c_str());
    InvalidateRect(GetDlgItem(hook, kPreviewBox), nullptr, TRUE);
}

void DrawPreview(const DRAWITEMSTRUCT& item, const Preview& preview) {
    const RECT box = item.rcItem;
    FillRect(item.hDC, &box, GetSysColorBrush(COLOR_BTNFACE));
    FrameRect(item.hDC, &box, GetSysColorBrush(COLOR_BTNSHADOW));
    if (!preview.bitmap.Get() || preview.width <= 0 || preview.height <= 0) return;
    // Leaves two pixels on each side, so the picture does not touch the one-pixel frame.
    const int room_w = box.right - box.left - 4, room_h = box.bottom - box.top - 4;
    int w = preview.width, h = preview.height;
    if (w > room_w || h > room_h) {
        // Compares the two aspect ratios by cross-multiplying, in 64 bits so that large pictures
        // do not overflow. For 800 x 400 in a room of 200 x 150, 120000 > 80000, so the width is
        // the limit and the result is 200 x 100. Pictures that already fit are not enlarged.
        if (static_cast<long long>(w) * room_h > static_cast<long long>(h) * room_w) {
            // A very flat picture would round to height 0 and vanish: 5000 x 1 in a width of 200
            // gives 0, raised to 1.
            h = std::max(1, MulDiv(h, room_w, w));
            w = room_w;
        } else {
            w = std::max(1, MulDiv(w, room_h, h));
            h = room_h;
        }
    }
    const MemoryDc source(CreateCompatibleDC(item.hDC));
    const HGDIOBJ old = SelectObject(source.Get(), preview.bitmap.Get());
    SetStretchBltMode(item.hDC, HALFTONE);
    // Windows requires the brush origin to be set again after HALFTONE is chosen, or the brush may
    // be misaligned.
    SetBrushOrgEx(item.hDC, 0, 0, nullptr);
    StretchBlt(item.hDC, box.left + (box.right - box.left - w) / 2,
               box.top + (box.bottom - box.top - h) / 2, w, h, source.Get(), 0, 0, preview.width,
               preview.height, SRCCOPY);
    // The bitmap must leave this DC before it can be deleted or selected into another one at the
    // next draw.
    SelectObject(source.Get(), old);
}

UINT_PTR PreviewMessage(HWND hook, UINT msg, LPARAM lparam) {
    // Null until WM_INITDIALOG has stored the pointer. Messages can arrive before that, so the
    // cases below test it.
    auto* preview = reinterpret_cast<Preview*>(GetWindowLongPtrW(hook, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG:
        // At this point lparam is the OPENFILENAMEW, whose lCustData holds the Preview address.
        // WM_DRAWITEM does not bring it along, so it is kept in the window.
        SetWindowLongPtrW(hook, DWLP_USER, reinterpret_cast<const OPENFILENAMEW*>(lparam)->lCustData);
        return TRUE;
    case WM_NOTIFY: {
        const auto* note = reinterpret_cast<const OFNOTIFYW*>(lparam);
        if (preview && note->hdr.code == CDN_INITDONE && note->lpOFN->lpstrFile[0]) {
            LoadPreview(hook, *preview, note->lpOFN->lpstrFile);  // the previous file
        } else if (preview && note->hdr.code == CDN_SELCHANGE) {
            wchar_t path[MAX_PATH * 4] = {};
            // The hook window is a child of the open dialog proper, so the query goes to its
            // parent. path starts zeroed: if nothing is written, LoadPreview gets an empty path
            // and clears the pane.
            SendMessageW(GetParent(hook), CDM_GETFILEPATH, MAX_PATH * 4,
                         reinterpret_cast<LPARAM>(path));
            LoadPreview(hook, *preview, path);
        }
        return 0;
    }
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
        if (preview && item->CtlID == kPreviewBox) {
            DrawPreview(*item, *preview);
            return TRUE;
        }
        return 0;
    }
    default:
        return 0;
    }
}

UINT_PTR CALLBACK PreviewHook(HWND hook, UINT msg, WPARAM, LPARAM lparam) {
    return RunGuarded(UINT_PTR(0), [&] { return PreviewMessage(hook, msg, lparam); });
}

// The folder browser opens at the folder it was given.
int CALLBACK BrowseStart(HWND browser, UINT msg, LPARAM, LPARAM data) {
    return RunGuarded(0, [&] {
        const auto* start = reinterpret_cast<const std::wstring*>(data);
        // The selection can be set only once the browser has been initialised. TRUE says that the
        // last argument is a path string and not an item id list.
        if (msg == BFFM_INITIALIZED && start && !start->empty())
            SendMessageW(browser, BFFM_SETSELECTIONW, TRUE,
                         reinterpret_cast<LPARAM>(start->c_str()));
        return 0;
    });
}

}  // namespace

bool BrowseForFolder(HWND owner, const std::string& title, std::string& path) {
    // The tray program has COM already; this balances it for other callers.
    const ComApartment com;
    const std::wstring wide_title = Widen(title);
    const std::wstring start = Widen(path);
    BROWSEINFOW info{};
    info.hwndOwner = owner;
    info.lpszTitle = wide_title.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    info.lpfn = &BrowseStart;
    // BrowseStart reads this string during the call below, so start must live until that call
    // returns.
    info.lParam = reinterpret_cast<LPARAM>(&start);
    const WaitScope scope;
    const CoTaskMemory<PIDLIST_ABSOLUTE> chosen(SHBrowseForFolderW(&info));
    if (!chosen) return false;
    wchar_t buffer[MAX_PATH] = {};
    // An item without a file-system path counts as a cancel and leaves path unchanged.
    if (!SHGetPathFromIDListW(chosen.Get(), buffer) || !buffer[0]) return false;
    path = Narrow(buffer);
    return true;
}

bool OpenPictureFile(HWND owner, const std::string& title, std::string& path) {
    // Pairs of label and pattern, each ended by a null. The literal's own final null follows the
    // last written one and makes the double null that ends the list.
    static const wchar_t kFilter[] =
        L"画像ﾌｧｲﾙ\0*.bmp;*.dib;*.jpg;*.jpeg;*.png;*.webp\0"
        L"ﾋﾞｯﾄﾏｯﾌﾟ (*.bmp)\0*.bmp;*.dib\0"
        L"JPEGｲﾒｰｼﾞ(*.jpg; *.jpeg)\0*.jpg;*.jpeg\0"
        L"PNG・WebPｲﾒｰｼﾞ(*.png; *.webp)\0*.png;*.webp\0";
    std::vector<wchar_t> file(32768, L'\0');
    const std::wstring previous = Widen(path);
    // At most size - 1 characters are copied, so the buffer stays null-terminated; a longer
    // previous name is cut off.
    std::copy_n(previous.begin(), std::min(previous.size(), file.size() - 1), file.begin());
    const std::wstring wide_title = Widen(title);

    // The hook template, in dialog units: stc32 marks where the standard controls go, the
    // preview stands to their right.
    DialogTemplate hook_template(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | DS_3DLOOK | DS_CONTROL,
                                 0, L"", 120, 120);
    hook_template.AddStatic(kStc32, 0, 0, 0, 4, 120);
    hook_template.AddStatic(kPreviewBox, SS_OWNERDRAW, 8, 12, 104, 88);
    hook_template.AddStatic(kPreviewText, SS_LEFT | SS_NOPREFIX, 8, 104, 104, 10);
    // Must outlive the dialog, as the hook works on it through lCustData until GetOpenFileNameW
    // returns.
    Preview preview;

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    // With OFN_ENABLETEMPLATEHANDLE this field is the template in memory and not a module, so
    // hook_template must stay alive during the call.
    ofn.hInstance = reinterpret_cast<HINSTANCE>(const_cast<DLGTEMPLATE*>(hook_template.Get()));
    ofn.lpstrFilter = kFilter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrTitle = wide_title.c_str();
    ofn.lpstrDefExt = L"bmp";
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST |
                OFN_ENABLEHOOK | OFN_ENABLETEMPLATEHANDLE | OFN_ENABLESIZING;
    ofn.lpfnHook = &PreviewHook;
    ofn.lCustData = reinterpret_cast<LPARAM>(&preview);
    // False for a cancel and for a dialog error alike; path keeps its old value in both cases.
    if (!cc::GetOpenFileNameW(&ofn)) return false;
    path = Narrow(file.data());
    return true;
}

}  // namespace kyrc
