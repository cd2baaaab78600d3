/*
 * Shows the help file in a window with contents, keyword and search pages, or a single topic in a
 * small pop-up. Each request goes through HelpSystem::Load, which reads and parses the file again
 * and reports failures through notice_, so nothing opens on a bad file. The topics window shares
 * the parsed file and is refilled by SetFile when it already exists. Its tree and lists carry
 * context numbers as item data, with -1 for lines that lead to no topic, and selecting a line
 * hands its number to Show.
 */
#include "shell/help_win.h"

#include <commctrl.h>

#include <algorithm>
#include <vector>

#include "platform/common_controls_win.h"
#include "platform/displays_win.h"
#include "platform/handles_win.h"
#include "platform/message_loop_win.h"
#include "platform/text_win.h"
#include "platform/waiting_window_win.h"
#include "platform/window_win.h"
#include "platform/form_layout_win.h"

namespace kyrc {

namespace {


const wchar_t kUiFace[] = L"MS UI Gothic";
const wchar_t kPopupClass[] = L"KyrcHelpPopup";

// "\n" -> "\r\n" for edit controls.
std::wstring EditText(const std::string& text) {
    std::wstring out;
    for (wchar_t c : Widen(text)) {
        if (c == L'\n') out += L'\r';
        out += c;
    }
    return out;
}

// False when the file cannot be opened or a read fails, in which case bytes may hold only a part.
bool ReadWholeFile(const std::string& path, std::string& bytes) {
    const Win32FileHandle file(CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    bytes.clear();
    char buffer[16384];
    DWORD got = 0;
    bool ok = true;
    // A successful read of 0 bytes is the end of the file; a failed one leaves ok false.
    while ((ok = ReadFile(file.Get(), buffer, sizeof buffer, &got, nullptr) != 0) && got > 0)
        bytes.append(buffer, got);
    return ok;
}

void DefaultNotice(HWND owner, const std::string& text) {
    WaitingMessageBox(owner, Widen(text).c_str(), L"ZADAzirodo", MB_ICONEXCLAMATION | MB_OK);
}

}  // namespace

// ---- the topics window ----

class HelpTopicsWindow : public Dialog {
public:
    explicit HelpTopicsWindow(std::shared_ptr<const HelpFile> file) : file_(std::move(file)) {}

    // Creating the dialog sends WM_INITDIALOG, where Build makes and fills the controls. The
    // window is not visible yet; ShowContents shows it.
    bool Open() {
        const DialogTemplate t(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME |
                                   WS_MINIMIZEBOX | WS_MAXIMIZEBOX | DS_MODALFRAME,
                               WS_EX_APPWINDOW, Widen(file_->Title()).c_str());
        return CreateModeless(GetModuleHandleW(nullptr), t.Get(), nullptr);
    }

    // Needs the controls from Build. The keyword filter the user typed stays and is applied to the
    // new file, while the search hits are cleared because their context numbers belong to the old
    // one. The topic on the right is left as it was, so the caller follows with Show.
    void SetFile(std::shared_ptr<const HelpFile> file) {
        file_ = std::move(file);
        SetWindowTextW(Handle(), Widen(file_->Title()).c_str());
        FillContents();
        FillKeywords();
        SendDlgItemMessageW(Handle(), HelpSystem::IDC_HELP_HITS, LB_RESETCONTENT, 0, 0);
    }

    bool Show(int context) {
        const HelpTopic* topic = file_->Find(context);
        // An unknown number leaves the shown topic and current_ as they were.
        if (!topic) return false;
        current_ = context;
        SetDlgItemTextW(Handle(), HelpSystem::IDC_HELP_TITLE, Widen(topic->title).c_str());
        SetDlgItemTextW(Handle(), HelpSystem::IDC_HELP_TEXT, EditText(topic->text).c_str());
        return true;
    }

    void ShowPage(int page) {
        // Setting the selection from code sends no TCN_SELCHANGE, so the controls are switched
        // here. The selection is then read back, and what the tab control really shows decides
        // which controls appear.
        TabCtrl_SetCurSel(tabs_, page);
        const int shown = TabCtrl_GetCurSel(tabs_);
        ShowWindow(tree_, shown == 0 ? SW_SHOW : SW_HIDE);
        for (int id : {HelpSystem::IDC_HELP_FILTER, HelpSystem::IDC_HELP_KEYWORDS})
            ShowWindow(GetDlgItem(Handle(), id), shown == 1 ? SW_SHOW : SW_HIDE);
        for (int id : {HelpSystem::IDC_HELP_QUERY, HelpSystem::IDC_HELP_SEARCH, HelpSystem::IDC_HELP_HITS})
            ShowWindow(GetDlgItem(Handle(), id), shown == 2 ? SW_SHOW : SW_HIDE);
    }

    int Current() const { return current_; }

protected:
    INT_PTR HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) override {
        switch (msg) {
            case WM_INITDIALOG:
                Build();
                // FALSE tells the system not to set the focus to the first control.
                return FALSE;
            case WM_SIZE:
                Layout();
                return TRUE;
            case WM_GETMINMAXINFO: {
                auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
                // This is the smallest size of the whole window, frame included.
                info->ptMinTrackSize = POINT{Scale(420), Scale(300)};
                return TRUE;
            }
            case WM_NOTIFY: {
                const auto* hdr = reinterpret_cast<const NMHDR*>(lparam);
                if (hdr->idFrom == HelpSystem::IDC_HELP_TABS && hdr->code == TCN_SELCHANGE)
                    ShowPage(TabCtrl_GetCurSel(tabs_));
                if (hdr->idFrom == HelpSystem::IDC_HELP_TREE && hdr->code == TVN_SELCHANGEDW) {
                    const auto* tv = reinterpret_cast<const NMTREEVIEWW*>(lparam);
                    // Headings carry -1, so selecting one keeps the current topic.
                    if (tv->itemNew.lParam >= 0) Show(static_cast<int>(tv->itemNew.lParam));
                }
                return TRUE;
            }
            // A read-only edit control asks for its colours with this message, not
            // WM_CTLCOLOREDIT, so the id tells it from the real statics. The system owns the
            // returned brush and it must not be deleted.
            case WM_CTLCOLORSTATIC:
                // The topic text reads better on the window colour than greyed.
                if (GetDlgCtrlID(reinterpret_cast<HWND>(lparam)) == HelpSystem::IDC_HELP_TEXT) {
                    SetBkColor(reinterpret_cast<HDC>(wparam), GetSysColor(COLOR_WINDOW));
                    SetTextColor(reinterpret_cast<HDC>(wparam), GetSysColor(COLOR_WINDOWTEXT));
                    return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_WINDOW));
                }
                return FALSE;
            case WM_COMMAND:
                OnCommand(LOWORD(wparam), HIWORD(wparam));
                return TRUE;
            case WM_CLOSE:
                // Hidden, not destroyed, so the next ShowContents finds the window with its size
                // and filter.
                ShowWindow(Handle(), SW_HIDE);
                return TRUE;
            default:
                return FALSE;
        }
    }

private:
    void Build() {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TAB_CLASSES | ICC_TREEVIEW_CLASSES};
        // The tab and tree classes must be registered before the controls are created from them.
        cc::InitCommonControlsEx(&icc);
        font_ = MakeFont(kUiFace, 12);
        title_font_ = MakeFont(kUiFace, 16, fsBold);
        text_font_ = MakeFont(kUiFace, 13);
        const HWND h = Handle();
        // The 10 by 10 sizes here and below are placeholders until Layout runs. The order of
        // creation is also the tab order. The page controls are children of the dialog, not of the
        // tab control, so ShowPage has to hide and show them.
        tabs_ = AddChild(h, WC_TABCONTROLW, L"", WS_CLIPSIBLINGS | WS_TABSTOP, 0, 0, 10, 10,
                         HelpSystem::IDC_HELP_TABS, font_.Get());
        const wchar_t* pages[] = {L"目次", L"キーワード", L"検索"};
        for (int i = 0; i < 3; ++i) {
            TCITEMW item{};
            item.mask = TCIF_TEXT;
            // The structure wants a writable pointer, but inserting only reads the text.
            item.pszText = const_cast<wchar_t*>(pages[i]);
            TabCtrl_InsertItem(tabs_, i, &item);
        }
        tree_ = AddChild(h, WC_TREEVIEWW, L"",
                         WS_BORDER | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES |
                             TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                         0, 0, 10, 10, HelpSystem::IDC_HELP_TREE, font_.Get());
        AddChild(h, L"EDIT", L"", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 0, 10, 10,
                 HelpSystem::IDC_HELP_FILTER, font_.Get(), WS_EX_CLIENTEDGE);
        AddChild(h, L"LISTBOX", L"", WS_BORDER | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY |
                 LBS_NOINTEGRALHEIGHT, 0, 0, 10, 10, HelpSystem::IDC_HELP_KEYWORDS, font_.Get());
        AddChild(h, L"EDIT", L"", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 0, 10, 10,
                 HelpSystem::IDC_HELP_QUERY, font_.Get(), WS_EX_CLIENTEDGE);
        AddChild(h, L"BUTTON", L"検索(&S)", WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 0, 10, 10,
                 HelpSystem::IDC_HELP_SEARCH, font_.Get());
        AddChild(h, L"LISTBOX", L"", WS_BORDER | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY |
                 LBS_NOINTEGRALHEIGHT, 0, 0, 10, 10, HelpSystem::IDC_HELP_HITS, font_.Get());
        AddChild(h, L"STATIC", L"", SS_LEFT | SS_NOPREFIX, 0, 0, 10, 10, HelpSystem::IDC_HELP_TITLE,
                 title_font_.Get());
        AddChild(h, L"EDIT", L"", WS_BORDER | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE |
                 ES_READONLY | ES_AUTOVSCROLL, 0, 0, 10, 10, HelpSystem::IDC_HELP_TEXT, text_font_.Get());
        // Comes after the controls exist: the resize sends WM_SIZE, and Layout gives them their
        // real places.
        SetClientSizeCentred(h, 720, 480);
        FillContents();
        FillKeywords();
        ShowPage(0);
        // Parse refuses a file without topics, so front() exists.
        Show(file_->Topics().front().context);
    }

    // Puts the tabs in a fixed column on the left and gives the rest to the title and text. In a
    // client area of 720 by 480 at 96 DPI, the column is 270 wide from 8, the text starts at 8 +
    // 270 + 8 = 286 and is 720 - 286 - 8 = 426 wide.
    void Layout() {
        RECT client;
        GetClientRect(Handle(), &client);
        const int m = Scale(8);
        const int left_w = Scale(270);
        const int w = client.right, hgt = client.bottom;
        MoveWindow(tabs_, m, m, left_w, hgt - 2 * m, TRUE);
        RECT page{m, m, m + left_w, hgt - m};
        // With FALSE, the outer rectangle of the tab control becomes the area inside it, still in
        // dialog coordinates as the page controls need. All three pages use this same area.
        TabCtrl_AdjustRect(tabs_, FALSE, &page);
        const int px = page.left + Scale(2), py = page.top + Scale(2);
        const int pw = page.right - page.left - Scale(4), ph = page.bottom - page.top - Scale(4);
        const int row = Scale(22);
        MoveWindow(tree_, px, py, pw, ph, TRUE);
        MoveWindow(GetDlgItem(Handle(), HelpSystem::IDC_HELP_FILTER), px, py, pw, row, TRUE);
        MoveWindow(GetDlgItem(Handle(), HelpSystem::IDC_HELP_KEYWORDS), px, py + row + Scale(4), pw,
                   ph - row - Scale(4), TRUE);
        const int button_w = Scale(64);
        MoveWindow(GetDlgItem(Handle(), HelpSystem::IDC_HELP_QUERY), px, py, pw - button_w - Scale(4), row,
                   TRUE);
        MoveWindow(GetDlgItem(Handle(), HelpSystem::IDC_HELP_SEARCH), px + pw - button_w, py, button_w, row,
                   TRUE);
        MoveWindow(GetDlgItem(Handle(), HelpSystem::IDC_HELP_HITS), px, py + row + Scale(4), pw,
                   ph - row - Scale(4), TRUE);
        const int rx = 2 * m + left_w;
        // Never negative, however narrow the window becomes.
        const int rw = std::max(0, w - rx - m);
        MoveWindow(GetDlgItem(Handle(), HelpSystem::IDC_HELP_TITLE), rx, m, rw, Scale(24), TRUE);
        MoveWindow(GetDlgItem(Handle(), HelpSystem::IDC_HELP_TEXT), rx, m + Scale(28), rw,
                   std::max(0, hgt - 2 * m - Scale(28)), TRUE);
    }

    void FillContents() {
        TreeView_DeleteAllItems(tree_);
        std::string group;
        HTREEITEM parent = TVI_ROOT;
        for (const HelpTopic& t : file_->Topics()) {
            // Only neighbouring topics share a heading: groups A, B, A in the file give three
            // headings. Topics before the first #group go straight to the root.
            if (t.group != group) {
                group = t.group;
                parent = group.empty() ? TVI_ROOT : Insert(TVI_ROOT, group, -1);
            }
            Insert(parent, t.title, t.context);
        }
        // Open every heading: the contents are short.
        for (HTREEITEM i = TreeView_GetRoot(tree_); i; i = TreeView_GetNextSibling(tree_, i))
            TreeView_Expand(tree_, i, TVE_EXPAND);
        // Back to the first item, in case opening the headings scrolled the tree.
        TreeView_EnsureVisible(tree_, TreeView_GetRoot(tree_));
    }

    HTREEITEM Insert(HTREEITEM parent, const std::string& text, int context) {
        std::wstring wide = Widen(text);
        TVINSERTSTRUCTW ins{};
        ins.hParent = parent;
        ins.hInsertAfter = TVI_LAST;
        ins.item.mask = TVIF_TEXT | TVIF_PARAM;
        // The tree copies the text while inserting, so the local string may go afterwards.
        ins.item.pszText = &wide[0];
        ins.item.lParam = context;
        return TreeView_InsertItem(tree_, &ins);
    }

    // One line per keyword and topic; a keyword of several topics names each topic.
    void FillKeywords() {
        const HWND list = GetDlgItem(Handle(), HelpSystem::IDC_HELP_KEYWORDS);
        SendMessageW(list, LB_RESETCONTENT, 0, 0);
        // Read from the control each time, so typing and a change of file both use the current
        // filter.
        const std::string filter = Narrow(WindowText(GetDlgItem(Handle(), HelpSystem::IDC_HELP_FILTER)));
        for (const HelpIndexEntry& e : file_->Index(filter)) {
            for (int context : e.contexts) {
                std::string line = e.keyword;
                // Find cannot return null here, since the numbers come from the index of the same
                // file.
                if (e.contexts.size() > 1) line += "（" + file_->Find(context)->title + "）";
                AddListItem(list, line, context);
            }
        }
    }

    void RunSearch() {
        const HWND list = GetDlgItem(Handle(), HelpSystem::IDC_HELP_HITS);
        SendMessageW(list, LB_RESETCONTENT, 0, 0);
        const std::string query = Narrow(WindowText(GetDlgItem(Handle(), HelpSystem::IDC_HELP_QUERY)));
        const std::vector<int> hits = file_->Search(query);
        for (int context : hits) AddListItem(list, file_->Find(context)->title, context);
        // A query of blanks alone also gets this line, but an empty one just clears the list. The
        // -1 makes ShowSelected ignore it.
        if (hits.empty() && !query.empty())
            AddListItem(list, "見つかりませんでした。", -1);
    }

    static void AddListItem(HWND list, const std::string& text, int context) {
        const std::wstring wide = Widen(text);
        const LRESULT i = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
        // A negative result means the string was not added, so there is no item to hold the
        // number.
        if (i >= 0) SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(i), context);
    }

    void ShowSelected(int list_id) {
        const HWND list = GetDlgItem(Handle(), list_id);
        const LRESULT i = SendMessageW(list, LB_GETCURSEL, 0, 0);
        // Negative means no line is selected.
        if (i < 0) return;
        const LRESULT context = SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0);
        if (context >= 0) Show(static_cast<int>(context));
    }

    // Receives button clicks and the notices of the edit and list controls. Enter does nothing on
    // the first two pages, and Escape arrives as IDCANCEL and hides the window just as WM_CLOSE
    // does.
    void OnCommand(int id, int code) {
        if (id == HelpSystem::IDC_HELP_FILTER && code == EN_CHANGE) FillKeywords();
        if ((id == HelpSystem::IDC_HELP_KEYWORDS || id == HelpSystem::IDC_HELP_HITS) && code == LBN_SELCHANGE)
            ShowSelected(id);
        // Enter in the dialog is IDOK: it searches on the search page.
        if (id == HelpSystem::IDC_HELP_SEARCH || (id == IDOK && TabCtrl_GetCurSel(tabs_) == 2)) RunSearch();
        if (id == IDCANCEL) ShowWindow(Handle(), SW_HIDE);
    }

    std::shared_ptr<const HelpFile> file_;
    // The controls only borrow these handles, as WM_SETFONT makes no copy.
    GdiFont font_, title_font_, text_font_;
    HWND tabs_ = nullptr;
    HWND tree_ = nullptr;
    // -1 until the first Show that finds its topic.
    int current_ = -1;
};

// ---- the context pop-up ----

class HelpPopup : public Window {
public:
    // Replaces a pop-up that is still open. The text is measured first, because the window is
    // created at its final size.
    bool Open(const std::string& text, POINT at) {
        if (!RegisterWindowClass(kPopupClass, CS_DROPSHADOW | CS_SAVEBITS, nullptr, nullptr,
                                 GetSysColorBrush(COLOR_INFOBK)))
            return false;
        // The old pop-up goes before the active window is noted, or previous_ could name the very
        // window being replaced.
        Destroy();
        previous_ = GetActiveWindow();
        font_ = MakeFont(kUiFace, 12);
        text_ = Widen(text);
        // Wrap at a readable width, then fit the height.
        RECT r{0, 0, Scale(340), 0};
        {
            const WindowDc dc = GetWindowDc(nullptr);
            // Measured in the font that WM_PAINT uses, otherwise the wrapping would differ and
            // lines could be cut. The old font goes back before the DC is released.
            const HGDIOBJ old = SelectObject(dc.Get(), font_.Get());
            DrawTextW(dc.Get(), text_.c_str(), -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
            SelectObject(dc.Get(), old);
        }
        const int pad = Scale(8);
        // Padding on both sides plus one pixel of border each: text of 200 by 45 at 96 DPI gives
        // 218 by 63.
        const int w = r.right + 2 * pad + 2, h = r.bottom + 2 * pad + 2;
        const DisplayRect work = MonitorNearest(Win32Displays(), at.x, at.y).work_area;
        // Pushed left to fit, with the left edge winning if the pop-up is wider than the work
        // area. With the area from 0 to 1920 and a width of 218, a wish for 1800 becomes 1702.
        const int x = std::max<int>(work.left, std::min<int>(at.x, work.right - w));
        const int y = std::max<int>(work.top, std::min<int>(at.y, work.bottom - h));
        // Owned by the window asking for help, so it never gets a taskbar button.
        if (!Create(kPopupClass, text_.c_str(), WS_POPUP | WS_BORDER,
                    WS_EX_TOPMOST | WS_EX_TOOLWINDOW, x, y, w, h, GetActiveWindow()))
            return false;
        ShowWindow(Handle(), SW_SHOW);
        SetForegroundWindow(Handle());
        // The focus brings key presses here, and they close the pop-up.
        SetFocus(Handle());
        return true;
    }

    void Close() {
        // CloseAll may call this with no pop-up open.
        if (!Handle()) return;
        const HWND back = previous_;
        Destroy();
        // The earlier window may have been closed meanwhile, or be disabled under a modal dialog;
        // it is then left alone.
        if (back && IsWindow(back) && IsWindowEnabled(back)) SetActiveWindow(back);
    }

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) override {
        switch (msg) {
            case WM_PAINT: {
                PAINTSTRUCT ps;
                const HDC dc = BeginPaint(Handle(), &ps);
                RECT r;
                GetClientRect(Handle(), &r);
                // The same padding as in Open; change both together.
                InflateRect(&r, -Scale(8), -Scale(8));
                const HGDIOBJ old = SelectObject(dc, font_.Get());
                // Lets the tooltip colour of the class brush show behind the letters.
                SetBkMode(dc, TRANSPARENT);
                SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
                DrawTextW(dc, text_.c_str(), -1, &r, DT_WORDBREAK | DT_NOPREFIX);
                SelectObject(dc, old);
                EndPaint(Handle(), &ps);
                return 0;
            }
            // Any click or key, or another window taking over, ends the pop-up.
            case WM_LBUTTONDOWN:
            case WM_RBUTTONDOWN:
            case WM_MBUTTONDOWN:
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN:
                // Posted, so the current message is finished before the window is destroyed.
                PostMessageW(Handle(), WM_CLOSE, 0, 0);
                return 0;
            case WM_ACTIVATE:
                if (LOWORD(wparam) == WA_INACTIVE) PostMessageW(Handle(), WM_CLOSE, 0, 0);
                return 0;
            case WM_CLOSE:
                Close();
                return 0;
            default:
                return Window::HandleMessage(msg, wparam, lparam);
        }
    }

private:
    GdiFont font_;
    std::wstring text_;
    HWND previous_ = nullptr;
};

// ---- the help system ----

HelpSystem::HelpSystem(std::string path) : path_(std::move(path)), notice_(&DefaultNotice) {}

// Defined here, where the window classes are complete, as deleting them through the owning
// pointers requires.
HelpSystem::~HelpSystem() = default;

// Runs for each request, so changes to the file show up without a restart. On failure file_ keeps
// its former value, and an open topics window stays as it is.
bool HelpSystem::Load() {
    std::string bytes;
    const HWND owner = GetActiveWindow();
    if (!ReadWholeFile(path_, bytes)) {
        // Taken before the message is built, since later calls could overwrite it.
        const DWORD error = GetLastError();
        const std::string text =
            (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
                ? "ヘルプファイル「" + path_ + "」が見つかりません。\nヘルプは表示できません。"
                : "ヘルプファイル「" + path_ + "」を読み込めません。\n" + SystemErrorText(error);
        if (notice_) notice_(owner, text);
        return false;
    }
    try {
        // Assigned only once Parse has succeeded. The topics window holds its own reference, so
        // its old file lives on until SetFile.
        file_ = std::make_shared<const HelpFile>(HelpFile::Parse(bytes));
    } catch (const EHelpFileError& e) {
        if (notice_) notice_(owner, "ヘルプファイル「" + path_ + "」を表示できません。\n" + e.what());
        return false;
    }
    return true;
}

bool HelpSystem::ShowContents() {
    if (!Load()) return false;
    // The object can outlast its window or be left without one by a failed Open; both cases start
    // afresh.
    if (!topics_ || !topics_->Handle()) {
        topics_ = std::make_unique<HelpTopicsWindow>(file_);
        if (!topics_->Open()) return false;
    } else {
        topics_->SetFile(file_);
        // Needed after SetFile, which does not touch the topic text. A new window has done this in
        // Build.
        topics_->Show(file_->Topics().front().context);
    }
    topics_->ShowPage(0);
    // SW_SHOW alone would leave a minimised window minimised.
    ShowWindow(topics_->Handle(), IsIconic(topics_->Handle()) ? SW_RESTORE : SW_SHOW);
    SetForegroundWindow(topics_->Handle());
    return true;
}

// An unknown number returns false, but the window is open by then and stays on the first topic.
bool HelpSystem::ShowTopic(int context) {
    if (!ShowContents()) return false;
    return topics_->Show(context);
}

bool HelpSystem::ShowContextPopup(int context, POINT screen_top_left) {
    if (!Load()) return false;
    const HelpTopic* topic = file_->Find(context);
    // A missing topic still opens the pop-up, with a line saying there is no help, so the result
    // tells only whether it opened.
    const std::string text = topic ? topic->title + "\n\n" + topic->text
                                   : "この項目のヘルプはありません。";
    if (!popup_) popup_ = std::make_unique<HelpPopup>();
    return popup_->Open(text, screen_top_left);
}

HWND HelpSystem::TopicsWindow() const { return topics_ ? topics_->Handle() : nullptr; }
HWND HelpSystem::PopupWindow() const { return popup_ ? popup_->Handle() : nullptr; }

void HelpSystem::CloseAll() {
    if (popup_) popup_->Close();
    // The next ShowContents builds a new window, while the pop-up object is kept for reuse.
    topics_.reset();
}

std::string DefaultHelpPath() {
    std::wstring module(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, &module[0], static_cast<DWORD>(module.size()));
        // A result equal to the buffer size means the path was cut, so the buffer doubles, from
        // 260 to 520 and so on, until it fits.
        if (n < module.size()) {
            module.resize(n);
            break;
        }
        module.resize(module.size() * 2);
    }
    const size_t slash = module.find_last_of(L"\\/");
    const size_t dot = module.find_last_of(L'.');
    // A dot counts as an extension only after the last separator: "C:\App\tool.exe" becomes
    // "C:\App\tool.HLP", and "C:\App.v2\tool" becomes "C:\App.v2\tool.HLP".
    if (dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash))
        module.resize(dot);
    return Narrow(module + L".HLP");
}

HelpSystem& ApplicationHelp() {
    // Built at the first call, with the path fixed from then on. The functions below share it and
    // drop its results, as load failures have already been reported by the notice.
    static HelpSystem help(DefaultHelpPath());
    return help;
}

void ShowHelpContents() { ApplicationHelp().ShowContents(); }

void ShowHelpTopic(int help_context) { ApplicationHelp().ShowTopic(help_context); }

void ShowContextHelp(int help_context, POINT screen_top_left) {
    ApplicationHelp().ShowContextPopup(help_context, screen_top_left);
}

}  // namespace kyrc
