// TSclListBox: a standard list box whose horizontal extent follows its widest item. Attached
// to an existing LISTBOX (made with WS_HSCROLL) by subclassing it; every LB_ADDSTRING,
// LB_INSERTSTRING, LB_DELETESTRING and LB_RESETCONTENT, from any sender, keeps the extent.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/window_win.h"
#include "shell/scl_list_box.h"

namespace kyrc {

class TSclListBox : private Subclass {
public:
    explicit TSclListBox(HWND list_box);
    ~TSclListBox() override;

    HWND Handle() const { return list_; }

    // Whether deleting the widest item shrinks the extent; true by default.
    bool SizeAfterDel() const { return size_after_del_; }
    void SetSizeAfterDel(bool value) { size_after_del_ = value; }
    // The widest item width measured since the last clear.
    unsigned Widest() const { return extent_.Widest(); }

    // Width of text and one "x" in the list box's font.
    unsigned ItemTextWidth(const std::wstring& text) const;

    // The item collection, in UTF-8.
    int Count() const;
    std::string Item(int index) const;
    std::vector<std::string> Items() const;
    // Index of the new item, or -1 when the list box refuses it.
    int Add(const std::string& text);
    int Insert(int index, const std::string& text);
    void Delete(int index);
    void Clear();
    int Selected() const;  // -1 when none
    void Select(int index);

private:
    LRESULT HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) override;
    std::wstring ItemText(int index) const;
    void RecalcExtent();

    HWND list_;
    bool size_after_del_ = true;
    ListBoxExtent extent_;
};

}  // namespace kyrc
