// Move-only owners for what setup opens and must release on every path: handles (from
// Unique.h), COM interfaces and the COM apartment.
#pragma once
#include <windows.h>
#include <objbase.h>

#include "Unique.h"

// A COM interface pointer released on scope exit.
template <typename I>
class ComRef {
public:
    ComRef() = default;
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    ~ComRef() {
        if (object_) object_->Release();
    }
    I* get() const { return object_; }
    I* operator->() const { return object_; }
    void** receive() { return reinterpret_cast<void**>(&object_); }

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
