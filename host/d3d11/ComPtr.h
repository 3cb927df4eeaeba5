#pragma once
// Owning reference to a graphics object: releases on destruction and on
// replacement, as the engine's members named dx_... expect.

#include "host/d3d11/IUnknown.h"

#include <utility>

namespace host {

template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    // Takes a new reference to p.
    ComPtr(T* p) : p_(p)
    {
        if (p_)
            p_->AddRef();
    }
    ComPtr(const ComPtr& o) : ComPtr(o.p_) {}
    ComPtr(ComPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    ~ComPtr() { Reset(); }

    ComPtr& operator=(const ComPtr& o)
    {
        ComPtr(o).Swap(*this);
        return *this;
    }
    ComPtr& operator=(ComPtr&& o) noexcept
    {
        ComPtr(std::move(o)).Swap(*this);
        return *this;
    }
    ComPtr& operator=(T* p)
    {
        ComPtr(p).Swap(*this);
        return *this;
    }
    ComPtr& operator=(std::nullptr_t)
    {
        Reset();
        return *this;
    }

    T* Get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

    // Releases the held object and returns the slot for a creation call.
    T** ReleaseAndGetAddressOf()
    {
        Reset();
        return &p_;
    }
    T** GetAddressOf() { return &p_; }

    // Adopts a pointer that already carries a reference.
    void Attach(T* p)
    {
        Reset();
        p_ = p;
    }
    T* Detach() { return std::exchange(p_, nullptr); }

    void Reset()
    {
        if (T* p = std::exchange(p_, nullptr))
            p->Release();
    }
    void Swap(ComPtr& o) noexcept { std::swap(p_, o.p_); }

    // The same object as interface U.
    template <class U>
    HRESULT As(ComPtr<U>* out) const
    {
        if (!out)
            return E_POINTER;
        if (!p_) {
            out->Reset();
            return E_NOINTERFACE;
        }
        return p_->QueryInterface(out->ReleaseAndGetAddressOf());
    }

private:
    T* p_ = nullptr;
};

template <class T, class U>
bool operator==(const ComPtr<T>& a, const ComPtr<U>& b)
{
    return a.Get() == b.Get();
}

} // namespace host
