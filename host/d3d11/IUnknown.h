#pragma once
// Reference counting shared by every graphics object. An object starts with
// one reference (the creator's) and deletes itself when the last is released.
// QueryInterface is a checked cast to another interface of the same object.

#include "host/d3d11/D3DTypes.h"

#include <atomic>

namespace host {

class IUnknown {
public:
    IUnknown() = default;
    IUnknown(const IUnknown&) = delete;
    IUnknown& operator=(const IUnknown&) = delete;

    ULONG AddRef() { return ++refs_; }
    ULONG Release()
    {
        const ULONG left = --refs_;
        if (left == 0)
            delete this;
        return left;
    }

    // Writes the object as interface T into *out (with a new reference), or
    // null and E_NOINTERFACE when the object is not one.
    template <class T>
    HRESULT QueryInterface(T** out)
    {
        if (!out)
            return E_POINTER;
        *out = dynamic_cast<T*>(this);
        if (!*out)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }

    // For tests and checks: the current count.
    ULONG refCount() const { return refs_; }

protected:
    virtual ~IUnknown() = default;

private:
    std::atomic<ULONG> refs_{1};
};

} // namespace host
