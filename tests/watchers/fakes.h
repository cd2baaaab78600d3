// Fakes of the system for the watchers' tests.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "watchers/ssdetect.h"
#include "watchers/toolhelp.h"
#include "platform/user_state.h"
#include "platform/window_system.h"

namespace kyrc {

// The defaults describe an ordinary window: visible, without parent, and far smaller than the
// default full screen, so a test sets only the property it is about.
struct FakeWindow {
    bool parent = false;
    bool topmost = false;
    bool visible = true;
    bool minimized = false;
    bool maximized = false;
    bool rect_ok = true;
    Rect rect{10, 10, 200, 100};
};

class FakeWindows : public WindowSystem {
public:
    ScreenSize full{1024, 740};
    std::map<WindowHandle, FakeWindow> windows;
    // Kept apart from the map so that a test can arrange the enumeration order independently of
    // the handle values.
    std::vector<WindowHandle> order;  // top-level windows in enumeration order
    mutable std::vector<WindowHandle> visited;

    // The first window gets 100, the next 101. Handles stay distinct only while nothing is erased
    // from the map: with 100 to 102 added and 100 erased, the size is 2 and the next handle would
    // be 102 again.
    WindowHandle Add(const FakeWindow& w) {
        const WindowHandle h = 100 + windows.size();
        windows[h] = w;
        order.push_back(h);
        return h;
    }
    // Null for an unknown handle, which makes each yes-or-no query below answer false. The pointer
    // stays valid while other windows are added, since map nodes do not move.
    const FakeWindow* Get(WindowHandle h) const {
        const auto it = windows.find(h);
        return it == windows.end() ? nullptr : &it->second;
    }
    bool Exists(WindowHandle h) const override { return Get(h) != nullptr; }
    bool HasParent(WindowHandle h) const override { return Get(h) && Get(h)->parent; }
    bool IsTopmost(WindowHandle h) const override { return Get(h) && Get(h)->topmost; }
    bool IsVisible(WindowHandle h) const override { return Get(h) && Get(h)->visible; }
    bool IsMinimized(WindowHandle h) const override { return Get(h) && Get(h)->minimized; }
    bool IsMaximized(WindowHandle h) const override { return Get(h) && Get(h)->maximized; }
    bool ReadRect(WindowHandle h, Rect& r) const override {
        // On either failure r keeps its old content.
        if (!Get(h) || !Get(h)->rect_ok) return false;
        r = Get(h)->rect;
        return true;
    }
    ScreenSize FullScreenSize() const override { return full; }
    void EnumTopLevel(const std::function<bool(WindowHandle)>& visit) const override {
        for (WindowHandle h : order) {
            // Recorded before the visit, so the window at which the visitor stopped is the last
            // one listed.
            visited.push_back(h);
            if (!visit(h)) return;
        }
    }
};

// Snapshot functions over a fixed process list, counting what is open.
class FakeToolHelpFunctions : public ToolHelpFunctions {
public:
    // Shared with the test, so the counts can still be read after the functions object is gone. A
    // nonzero open count then means a snapshot was left unclosed, while taken only grows and also
    // supplies the ids.
    struct State {
        std::vector<ProcessEntry> processes;
        bool refuse_snapshot = false;
        int open = 0;
        int taken = 0;
        std::map<SnapshotId, size_t> cursor;
    };
    explicit FakeToolHelpFunctions(std::shared_ptr<State> state) : state_(std::move(state)) {}

    bool CreateSnapshot(SnapshotId& id) override {
        // A refusal leaves id and both counters unchanged.
        if (state_->refuse_snapshot) return false;
        id = static_cast<SnapshotId>(++state_->taken);
        state_->cursor[id] = 0;
        ++state_->open;
        return true;
    }
    // Rewinds and then reads like Next, so an empty process list gives false at once.
    bool First(SnapshotId id, ProcessEntry& e) override {
        state_->cursor[id] = 0;
        return Next(id, e);
    }
    bool Next(SnapshotId id, ProcessEntry& e) override {
        // An id without a cursor makes at() throw. With two processes, First gives entry 0, Next
        // gives entry 1, and a further Next returns false without touching e or moving the cursor.
        size_t& at = state_->cursor.at(id);
        if (at >= state_->processes.size()) return false;
        e = state_->processes[at++];
        return true;
    }
    void Close(SnapshotId id) override {
        // erase returns how many cursors it removed; 0 means the id is not open, and the throw
        // comes before the open count could drop.
        if (!state_->cursor.erase(id)) throw std::logic_error("closed twice");
        --state_->open;
    }

private:
    std::shared_ptr<State> state_;
};

// Finding the class window, binding the snapshot functions and opening a desktop are logged in
// calls, so a test can check which of these were tried and in what order. The other queries answer
// silently, with an empty name or process id 0 for unlisted windows.
class FakeSaverPlatform : public SaverPlatform {
public:
    WindowHandle saver_class_window = 0;
    int platform_id = kPlatformNt;
    WindowHandle active = 0;
    WindowHandle foreground = 0;
    std::map<WindowHandle, std::string> module_names;
    std::map<WindowHandle, std::uint32_t> process_ids;
    std::shared_ptr<FakeToolHelpFunctions::State> processes =
        std::make_shared<FakeToolHelpFunctions::State>();
    bool tool_help_missing = false;
    DesktopOpen desktop = DesktopOpen::Failed;
    mutable std::vector<std::string> calls;

    WindowHandle FindWindowOfClass(const std::string& class_name) const override {
        calls.push_back("find " + class_name);
        return saver_class_window;
    }
    int PlatformId() const override { return platform_id; }
    WindowHandle ActiveWindow() const override { return active; }
    WindowHandle ForegroundWindow() const override { return foreground; }
    std::string WindowModuleFileName(WindowHandle w) const override {
        const auto it = module_names.find(w);
        return it == module_names.end() ? std::string() : it->second;
    }
    std::uint32_t WindowProcessId(WindowHandle w) const override {
        const auto it = process_ids.find(w);
        return it == process_ids.end() ? 0 : it->second;
    }
    std::unique_ptr<ToolHelpFunctions> BindToolHelp() const override {
        // Logged on the attempt to bind, even when the functions are missing and no snapshot can
        // follow.
        calls.push_back("snapshot");
        if (tool_help_missing) return nullptr;
        return std::make_unique<FakeToolHelpFunctions>(processes);
    }
    DesktopOpen OpenNamedDesktop(const std::string& name) const override {
        calls.push_back("desktop " + name);
        return desktop;
    }
};

class FakeNotification : public UserNotificationSource {
public:
    NotificationState state = NotificationState::AcceptsNotifications;
    NotificationState QueryNotificationState() const override { return state; }
};

class FakeForeground : public ForegroundWindowSource {
public:
    WindowHandle foreground = 0;
    // Differs from the default foreground of 0, so the foreground window is not taken for the
    // desktop unless a test makes them equal.
    WindowHandle desktop = 1;
    std::map<WindowHandle, std::string> classes;
    std::set<WindowHandle> captioned;

    WindowHandle ForegroundWindow() const override { return foreground; }
    WindowHandle DesktopWindow() const override { return desktop; }
    std::string ClassName(WindowHandle w) const override {
        const auto it = classes.find(w);
        // Unlisted windows get an ordinary class name, so a test needs to list only those whose
        // class matters.
        return it == classes.end() ? "PlayerWindow" : it->second;
    }
    bool HasCaption(WindowHandle w) const override { return captioned.count(w) != 0; }
};

class FakePower : public PowerSource {
public:
    bool readable = true;
    PowerStatus status;
    bool ReadPowerStatus(PowerStatus& s) const override {
        // When unreadable, s is left as the caller had it, so only the return value tells whether
        // it was filled.
        if (readable) s = status;
        return readable;
    }
};

class FakeSession : public SessionSource {
public:
    SessionReport report;
    bool input_desktop = true;
    // Both counters are mutable because the queries are const; they show how often each question
    // was asked.
    mutable int queries = 0;
    mutable int desktop_opens = 0;
    SessionReport QuerySession() const override {
        ++queries;
        return report;
    }
    bool InputDesktopOpens() const override {
        ++desktop_opens;
        return input_desktop;
    }
};

}  // namespace kyrc
