// Move-only owners for what setup opens and must release on every path: handles (from
// Unique.h), COM interfaces and the COM apartment.
#pragma once
#include <windows.h>
#include <objbase.h>

#include <utility>

#include "Unique.h"

// A COM interface pointer released on scope exit; movable, never copied.
template <typename I>
class ComRef {
public:
    ComRef() = default;
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    ComRef(ComRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    ComRef& operator=(ComRef&& other) noexcept {
        if (this != &other) reset(std::exchange(other.object_, nullptr));
        return *this;
    }
    ~ComRef() { reset(); }

    I* get() const { return object_; }
    I* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    void reset(I* object = nullptr) {
        if (object_) object_->Release();
        object_ = object;
    }
    // For the out parameter of CoCreateInstance and QueryInterface: what was held before is
    // released first, so receiving twice into one owner leaks nothing.
    void** receive() {
        reset();
        return reinterpret_cast<void**>(&object_);
    }

private:
    I* object_ = nullptr;
};

// CoInitialize for the lifetime of the scope; CoUninitialize only when it succeeded.
class ComScope {
public:
    ComScope() : ok_(SUCCEEDED(CoInitialize(nullptr))) {}
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
    ~ComScope() {
        if (ok_) CoUninitialize();
    }

private:
    bool ok_;
};
