// What the process list fills: the list box of a dialog.
#pragma once

#include <string>

namespace kyrc {

class ListBoxSink {
public:
    virtual ~ListBoxSink() = default;
    virtual void BeginUpdate() = 0;
    virtual void Clear() = 0;
    virtual void Add(const std::string& item) = 0;
    virtual void EndUpdate() = 0;
};

}  // namespace kyrc
