// UniqueHandle: owns one handle of a kind its Traits describe, and closes it when it goes.
//
//   struct Traits {
//       using Handle = ...;                    // what the system hands out
//       static Handle Invalid() noexcept;      // the value that holds nothing
//       void Close(Handle handle) const noexcept;  // may be static
//   };
//
// Traits may carry state (the function table a handle came from, the window of a DC); a
// default-constructed Traits must then be able to close nothing.
#pragma once

#include <utility>

namespace kyrc {

template <typename Traits>
class UniqueHandle : private Traits {
public:
    using Handle = typename Traits::Handle;

    UniqueHandle() noexcept : handle_(Traits::Invalid()) {}
    explicit UniqueHandle(Handle handle, Traits traits = Traits()) noexcept
        : Traits(std::move(traits)), handle_(handle) {}
    ~UniqueHandle() { Reset(); }

    UniqueHandle(UniqueHandle&& other) noexcept
        : Traits(std::move(static_cast<Traits&>(other))), handle_(other.Release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) {
            Reset();
            static_cast<Traits&>(*this) = std::move(static_cast<Traits&>(other));
            handle_ = other.Release();
        }
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;

    Handle Get() const noexcept { return handle_; }
    explicit operator bool() const noexcept { return handle_ != Traits::Invalid(); }

    // Gives the handle up without closing it.
    Handle Release() noexcept { return std::exchange(handle_, Traits::Invalid()); }
    // Closes what is held and takes handle (nothing by default).
    void Reset(Handle handle = Traits::Invalid()) noexcept {
        const Handle old = std::exchange(handle_, handle);
        if (old != Traits::Invalid()) Traits::Close(old);
    }

private:
    Handle handle_;
};

}  // namespace kyrc
