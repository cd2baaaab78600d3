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
#include "watchers/window_system.h"

namespace kyrc {

struct FakeWindow {
    bool parent = false;
    bool topmost = false;
    bool visible = true;
    bool minimized = false;
    bool maximized = false;
    bool rectOk = true;
    Rect rect{10, 10, 200, 100};
};

class FakeWindows : public WindowSystem {
public:
    ScreenSize full{1024, 740};
    std::map<WindowHandle, FakeWindow> windows;
    std::vector<WindowHandle> order;  // top-level windows in enumeration order
    mutable std::vector<WindowHandle> visited;

    WindowHandle Add(const FakeWindow& w) {
        const WindowHandle h = 100 + windows.size();
        windows[h] = w;
        order.push_back(h);
        return h;
    }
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
        if (!Get(h) || !Get(h)->rectOk) return false;
        r = Get(h)->rect;
        return true;
    }
    ScreenSize FullScreenSize() const override { return full; }
    void EnumTopLevel(const std::function<bool(WindowHandle)>& visit) const override {
        for (WindowHandle h : order) {
            visited.push_back(h);
            if (!visit(h)) return;
        }
    }
};

// Snapshot functions over a fixed process list, counting what is open.
class FakeToolHelpFunctions : public ToolHelpFunctions {
public:
    struct State {
        std::vector<ProcessEntry> processes;
        bool refuseSnapshot = false;
        int open = 0;
        int taken = 0;
        std::map<SnapshotId, size_t> cursor;
    };
    explicit FakeToolHelpFunctions(std::shared_ptr<State> state) : state_(std::move(state)) {}

    bool CreateSnapshot(SnapshotId& id) override {
        if (state_->refuseSnapshot) return false;
        id = static_cast<SnapshotId>(++state_->taken);
        state_->cursor[id] = 0;
        ++state_->open;
        return true;
    }
    bool First(SnapshotId id, ProcessEntry& e) override {
        state_->cursor[id] = 0;
        return Next(id, e);
    }
    bool Next(SnapshotId id, ProcessEntry& e) override {
        size_t& at = state_->cursor.at(id);
        if (at >= state_->processes.size()) return false;
        e = state_->processes[at++];
        return true;
    }
    void Close(SnapshotId id) override {
        if (!state_->cursor.erase(id)) throw std::logic_error("closed twice");
        --state_->open;
    }

private:
    std::shared_ptr<State> state_;
};

class FakeSaverPlatform : public SaverPlatform {
public:
    WindowHandle saverClassWindow = 0;
    int platformId = kPlatformNt;
    WindowHandle active = 0;
    WindowHandle foreground = 0;
    std::map<WindowHandle, std::string> moduleNames;
    std::map<WindowHandle, std::uint32_t> processIds;
    std::shared_ptr<FakeToolHelpFunctions::State> processes =
        std::make_shared<FakeToolHelpFunctions::State>();
    bool toolHelpMissing = false;
    DesktopOpen desktop = DesktopOpen::Failed;
    mutable std::vector<std::string> calls;

    WindowHandle FindWindowOfClass(const std::string& className) const override {
        calls.push_back("find " + className);
        return saverClassWindow;
    }
    int PlatformId() const override { return platformId; }
    WindowHandle ActiveWindow() const override { return active; }
    WindowHandle ForegroundWindow() const override { return foreground; }
    std::string WindowModuleFileName(WindowHandle w) const override {
        const auto it = moduleNames.find(w);
        return it == moduleNames.end() ? std::string() : it->second;
    }
    std::uint32_t WindowProcessId(WindowHandle w) const override {
        const auto it = processIds.find(w);
        return it == processIds.end() ? 0 : it->second;
    }
    std::unique_ptr<ToolHelpFunctions> BindToolHelp() const override {
        calls.push_back("snapshot");
        if (toolHelpMissing) return nullptr;
        return std::make_unique<FakeToolHelpFunctions>(processes);
    }
    DesktopOpen OpenNamedDesktop(const std::string& name) const override {
        calls.push_back("desktop " + name);
        return desktop;
    }
};

}  // namespace kyrc
