// A Win32 list box (LISTBOX) as the target of the process list.
#pragma once

#include <windows.h>

#include <string>

#include "watchers/list_box_sink.h"

namespace kyrc {

// Does not own the window. Redraw is held off between BeginUpdate and EndUpdate.
class Win32ListBoxSink : public ListBoxSink {
public:
    explicit Win32ListBoxSink(HWND list) : list_(list) {}
    void BeginUpdate() override;
    void Clear() override;
    // Throws EOutOfResources when the list box refuses the item.
    void Add(const std::string& item) override;
    void EndUpdate() override;

private:
    HWND list_;
};

}  // namespace kyrc
