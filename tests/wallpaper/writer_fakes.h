// Fakes that write every effect into one log, so the order across registry, system call and
// shell shows in a single list.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/memory_registry.h"
#include "core/text.h"
#include "wallpaper/active_desktop.h"
#include "wallpaper/wallpaper_writer.h"

namespace kyrc {
namespace testing_writer {

using Log = std::vector<std::string>;

// Wraps another key and passes each call on to it; reads and enumerations leave no trace in the
// log. The log is held by reference and must outlive the key.
class LoggingKey : public RegistryKey {
public:
    LoggingKey(std::unique_ptr<RegistryKey> inner, Log& log)
        : inner_(std::move(inner)), log_(log) {}
    ReadStatus ReadValue(const std::string& name, RegValue& value) const override {
        return inner_->ReadValue(name, value);
    }
    bool WriteValue(const RegValue& value) override {
        const bool ok = inner_->WriteValue(value);
        // A refused write is not logged. A stored string gives "TileWallpaper=1", while any other
        // type gives "?=" in place of "=", so a wrong type breaks the comparison with an expected
        // log.
        if (ok) {
            log_.push_back(value.name + (value.type == regtype::kSz ? "=" : "?=") +
                           StringFromData(value.data));
        }
        return ok;
    }
    bool EnumValues(std::vector<RegValue>& values) const override {
        return inner_->EnumValues(values);
    }
    bool EnumSubKeys(std::vector<std::string>& names) const override {
        return inner_->EnumSubKeys(names);
    }

private:
    std::unique_ptr<RegistryKey> inner_;
    Log& log_;
};

// A MemoryRegistry whose successful value writes are logged as "name=text".
class LoggingRegistry : public Registry {
public:
    explicit LoggingRegistry(Log& log) : log_(log) {}
    std::unique_ptr<RegistryKey> OpenKey(const std::string& path, RegAccess access) override {
        return Wrap(memory.OpenKey(path, access));
    }
    std::unique_ptr<RegistryKey> CreateKey(const std::string& path) override {
        return Wrap(memory.CreateKey(path));
    }
    bool DeleteTree(const std::string& path) override { return memory.DeleteTree(path); }
    std::string LastErrorText() const override { return memory.LastErrorText(); }

    // Public so that a test can prepare or inspect values directly; writes made through it bypass
    // the log.
    MemoryRegistry memory;

private:
    std::unique_ptr<RegistryKey> Wrap(std::unique_ptr<RegistryKey> key) {
        // A missing key must stay null, or the caller's null check would pass and the first use
        // would go through an empty inner pointer.
        if (!key) return nullptr;
        return std::make_unique<LoggingKey>(std::move(key), log_);
    }
    Log& log_;
};

class FakeDeskWallpaper : public DeskWallpaperCall {
public:
    explicit FakeDeskWallpaper(Log& log) : log_(log) {}
    bool SetDeskWallpaper(const std::string& path) override {
        // Logged before the result is returned, so a call scripted to fail also appears in the
        // order of effects.
        log_.push_back("system:" + path);
        return result;
    }
    bool result = true;

private:
    Log& log_;
};

constexpr int32_t kSOk = 0;
constexpr int32_t kSFalse = 1;
// The cast turns the set high bit into a negative number, here -2147467259, so a test for >= 0
// rejects it but accepts kSFalse.
constexpr int32_t kEFail = static_cast<int32_t>(0x80004005u);
constexpr int32_t kENotImpl = static_cast<int32_t>(0x80004001u);

// What the fake shell object answers, and how often it was made and released.
struct ShellScript {
    bool create = true;  // false: the shell has no such object
    int32_t get_wallpaper = kSOk;
    int32_t apply = kSOk;
    // Equal counts at the end of a test show that each object made was also released.
    int created = 0;
    int released = 0;
};

// Answers are read from the script at the time of the call, so a test can change them while the
// object is alive. Script and log must outlive it.
class FakeActiveDesktop : public ActiveDesktopObject {
public:
    FakeActiveDesktop(ShellScript& script, Log& log) : script_(script), log_(log) {}
    ~FakeActiveDesktop() override { ++script_.released; }
    int32_t ApplyChanges(uint32_t flags) override {
        log_.push_back("shell:apply " + std::to_string(flags));
        return script_.apply;
    }
    int32_t GetWallpaper(std::u16string& file_name) override {
        // The name is filled in even when the scripted result is a failure, so only the result
        // tells whether it counts.
        file_name = u"C:\\old.bmp";
        return script_.get_wallpaper;
    }
    int32_t SetWallpaper(const std::u16string& file_name) override {
        last_file = file_name;
        log_.push_back("shell:file " + Utf16ToUtf8(file_name));
        return kSOk;
    }
    int32_t SetWallpaperOptions(const WallpaperOpt& options) override {
        log_.push_back("shell:options " + std::to_string(options.dwSize) + " " +
                       std::to_string(options.dwStyle));
        return kSOk;
    }
    std::u16string last_file;

private:
    ShellScript& script_;
    Log& log_;
};

// The returned factory keeps references to script and log, which must outlive it. If made is
// given, it receives a non-owning pointer to the newest object, valid only until the owner
// destroys that object.
inline ActiveDesktopFactory FakeShell(ShellScript& script, Log& log,
                                      FakeActiveDesktop** made = nullptr) {
    return [&script, &log, made]() -> std::unique_ptr<ActiveDesktopObject> {
        // A refused creation leaves both the counter and *made as they were.
        if (!script.create) return nullptr;
        ++script.created;
        auto object = std::make_unique<FakeActiveDesktop>(script, log);
        if (made) *made = object.get();
        return object;
    };
}

}  // namespace testing_writer
}  // namespace kyrc
