// Move-only owners for the handles a function opens and must release on every path; used
// by both programs, the organizer and setup.
#pragma once
#include <windows.h>

#include <utility>

// Owns one handle and closes it exactly once, through Traits::Close, when reset, reassigned or
// destroyed; Traits::Invalid() is the value that means nothing is held.
template <typename T, typename Traits>
class Unique {
public:
    Unique() = default;
    explicit Unique(T handle) : handle_(handle) {}
    Unique(const Unique&) = delete;
    Unique& operator=(const Unique&) = delete;
    // The source is left holding Invalid, so its destructor closes nothing.
    Unique(Unique&& other) noexcept : handle_(std::exchange(other.handle_, Traits::Invalid())) {}
    Unique& operator=(Unique&& other) noexcept {
        // reset closes the handle this object held before it takes over the other's.
        if (this != &other) reset(std::exchange(other.handle_, Traits::Invalid()));
        return *this;
    }
    ~Unique() { reset(); }

    T get() const { return handle_; }
    explicit operator bool() const { return handle_ != Traits::Invalid(); }
    // Gives up ownership without closing; the caller must close the returned handle.
    T release() { return std::exchange(handle_, Traits::Invalid()); }
    void reset(T handle = Traits::Invalid()) {
        if (handle_ != Traits::Invalid()) Traits::Close(handle_);
        handle_ = handle;
    }
    // Closes any current handle and hands out its address for an API that fills it in as an
    // out-parameter.
    T* receive() {
        reset();
        return &handle_;
    }

private:
    T handle_ = Traits::Invalid();
};

// CreateFile reports failure with INVALID_HANDLE_VALUE, not null, hence a separate traits type.
struct FileHandleTraits {
    static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
    static void Close(HANDLE h) { CloseHandle(h); }
};
struct KernelHandleTraits {
    static HANDLE Invalid() { return nullptr; }
    static void Close(HANDLE h) { CloseHandle(h); }
};
// FindFirstFile handles must go to FindClose, not CloseHandle.
struct FindHandleTraits {
    static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
    static void Close(HANDLE h) { FindClose(h); }
};
struct RegKeyTraits {
    static HKEY Invalid() { return nullptr; }
    static void Close(HKEY k) { RegCloseKey(k); }
};

using UniqueFile = Unique<HANDLE, FileHandleTraits>;
using UniqueHandle = Unique<HANDLE, KernelHandleTraits>;
using UniqueFind = Unique<HANDLE, FindHandleTraits>;
using UniqueKey = Unique<HKEY, RegKeyTraits>;
