// Fakes of the system for the tray icon and hotkey tests.
#pragma once

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/menu.h"
#include "shell/global_hotkey.h"
#include "shell/tray_icon.h"
#include "shell/tray_tip.h"

namespace kyrc {

// Records the requests in public fields for a test to read. Setting refuse_add or refuse_modify
// makes those requests fail.
class FakeTrayShell : public TrayShell {
public:
    void Attach() override { ++attached; }
    void Detach() override { --attached; }
    // Like the shell, it knows the icons it holds: a modify of another one fails.
    bool NotifyIcon(TrayAction action, const TrayRecord& record) override {
        // Recorded before the outcome is decided, so refused requests are in the list too.
        calls.push_back({action, record});
        switch (action) {
        case TrayAction::Add:
            // Adding an icon that is already held fails as well, even without refuse_add.
            if (refuse_add || held.count(record.id)) return false;
            held.insert(record.id);
            return true;
        case TrayAction::Modify:
            return !refuse_modify && held.count(record.id);
        case TrayAction::Delete:
            // erase gives the number removed, 0 or 1 for a set, so deleting an unknown icon fails.
            return held.erase(record.id) > 0;
        }
        return false;
    }
    void CursorPos(int& x, int& y) override {
        // A fixed point, so a test can predict where a menu is shown.
        x = 1012;
        y = 752;
    }
    void StartClickWait() override { ++waits; }
    void PrepareMenuOwner(TComponent* owner) override { menu_owners.push_back(owner); }
    std::size_t TipCharBytes(char32_t c) override { return ShiftJisCharBytes(c); }
    // No real timer runs, so nothing fires by itself. Starting again replaces the interval, and
    // zero means stopped.
    void StartRetryTimer(unsigned milliseconds) override { retry_ms = milliseconds; }
    void StopRetryTimer() override { retry_ms = 0; }

    std::vector<std::pair<TrayAction, TrayRecord>> calls;
    std::vector<TComponent*> menu_owners;
    std::set<unsigned> held;  // icons the shell shows
    unsigned retry_ms = 0;    // the retry timer's interval while it runs
    bool refuse_add = false;
    bool refuse_modify = false;
    // A balance, not a total: it is back at 0 when each Attach has had its Detach.
    int attached = 0;
    int waits = 0;
};

class FakeTracker : public MenuTracker {
public:
    // Returns at once with the command set in choose. The position is kept as text, for example
    // "1012,752" for the cursor point above.
    unsigned Track(const TMenuItem&, int x, int y) override {
        shown.push_back(std::to_string(x) + "," + std::to_string(y));
        return choose;
    }
    std::vector<std::string> shown;
    unsigned choose = 0;
};

// A system with one key table: a key taken by anyone else is refused.
class FakeHotkeys : public HotkeySystem {
public:
    // Refers to its FakeHotkeys, which also lists it by address, so the system must outlive its
    // bindings.
    struct Binding : HotkeyBinding {
        Binding(FakeHotkeys& system, std::function<void()> press)
            : system(system), press(std::move(press)) {}
        // Leaves the list so that IsActive does not follow a dead pointer. The keys are released
        // without an "unregister" in the log.
        ~Binding() override {
            active.clear();
            auto& all = system.bindings;
            all.erase(std::remove(all.begin(), all.end(), this), all.end());
        }
        bool Register(unsigned modifiers, unsigned key) override {
            // Logged before the check, so a refused attempt appears too. Modifiers 3 and key 80
            // give "register 3+80".
            system.log.push_back("register " + std::to_string(modifiers) + "+" +
                                 std::to_string(key));
            const auto combo = std::make_pair(modifiers, key);
            // IsActive looks through all bindings, this one included, so registering the same key
            // twice without Unregister is refused.
            if (system.taken.count(combo) || system.IsActive(combo)) return false;
            active.push_back(combo);  // a second one under the same identifier adds up
            return true;
        }
        void Unregister() override {
            system.log.push_back("unregister");
            active.clear();
        }
        FakeHotkeys& system;
        std::function<void()> press;
        std::vector<std::pair<unsigned, unsigned>> active;
    };

    // The caller owns the binding; the list keeps a plain pointer, in order of creation.
    std::unique_ptr<HotkeyBinding> Bind(std::function<void()> on_press) override {
        auto binding = std::make_unique<Binding>(*this, std::move(on_press));
        bindings.push_back(binding.get());
        return binding;
    }
    bool IsActive(std::pair<unsigned, unsigned> combo) const {
        for (const Binding* b : bindings)
            for (const auto& a : b->active)
                if (a == combo) return true;
        return false;
    }

    // Pairs of modifiers and key that a test marks as held by another program. Adding one does not
    // disturb a key that is already active.
    std::set<std::pair<unsigned, unsigned>> taken;
    std::vector<Binding*> bindings;
    std::vector<std::string> log;
};

}  // namespace kyrc
