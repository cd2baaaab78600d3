// The scrolling list box on a real LISTBOX.
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/form_layout_win.h"
#include "shell/scl_list_box_win.h"

namespace kyrc {
namespace {

class ListBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        parent_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr,
                                  nullptr, nullptr);
        font_ = MakeFont(L"MS UI Gothic", 12);
    }
    void TearDown() override { DestroyWindow(parent_); }
    HWND MakeList(DWORD style = 0) {
        return AddChild(parent_, L"LISTBOX", L"", WS_VSCROLL | WS_HSCROLL | style, 0, 0, 100, 100,
                        1, font_.Get());
    }
    static LRESULT Extent(HWND list) { return SendMessageW(list, LB_GETHORIZONTALEXTENT, 0, 0); }
    static void Add(HWND list, const wchar_t* text) {
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    HWND parent_ = nullptr;
    GdiFont font_;
};

TEST_F(ListBoxTest, ExtentFollowsAddDeleteAndReset) {
    const HWND list = MakeList();
    TSclListBox box(list);
    const auto width = [&](const wchar_t* t) { return static_cast<LRESULT>(box.ItemTextWidth(t)); };
    EXPECT_GT(width(L"WWWW"), width(L"W"));

    Add(list, L"WW");
    EXPECT_EQ(Extent(list), width(L"WW"));
    Add(list, L"WWWWWW");  // widest
    box.Insert(0, "W");    // narrower: no change
    EXPECT_EQ(Extent(list), width(L"WWWWWW"));
    EXPECT_EQ(box.Items(), (std::vector<std::string>{"W", "WW", "WWWWWW"}));

    box.Delete(2);  // the widest goes: shrinks to the next widest
    EXPECT_EQ(Extent(list), width(L"WW"));
    box.Delete(0);  // narrower: no change
    EXPECT_EQ(Extent(list), width(L"WW"));
    box.Delete(0);  // the only item: the extent stays, the widest width starts again
    EXPECT_EQ(Extent(list), width(L"WW"));
    EXPECT_EQ(box.Widest(), 0u);
    Add(list, L"W");
    EXPECT_EQ(Extent(list), width(L"W"));

    Add(list, L"WWWWWWWW");
    box.Clear();  // kept until the next item, which sets it even when narrower
    EXPECT_EQ(Extent(list), width(L"WWWWWWWW"));
    Add(list, L"WWW");
    EXPECT_EQ(Extent(list), width(L"WWW"));
    SendMessageW(list, LB_DELETESTRING, 5, 0);  // no such item
    EXPECT_EQ(box.Count(), 1);
}

TEST_F(ListBoxTest, WithoutSizeAfterDelDeletionsNeverShrinkAndSortedListsMeasureTheSame) {
    const HWND list = MakeList(LBS_SORT);
    TSclListBox box(list);
    box.SetSizeAfterDel(false);
    Add(list, L"zzzzzzzz");
    Add(list, L"a");
    const LRESULT widest = static_cast<LRESULT>(box.ItemTextWidth(L"zzzzzzzz"));
    EXPECT_EQ(Extent(list), widest);
    EXPECT_EQ(box.Item(1), "zzzzzzzz");
    box.Delete(1);
    EXPECT_EQ(Extent(list), widest);
    box.Clear();
    Add(list, L"b");
    EXPECT_EQ(Extent(list), static_cast<LRESULT>(box.ItemTextWidth(L"b")));
}

}  // namespace
}  // namespace kyrc
