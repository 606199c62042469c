#pragma once

#include <unknwn.h>

#include <memory>

// The one owner of a COM object's reference: released, never deleted.
struct ComRelease {
    void operator()(IUnknown* object) const { object->Release(); }
};
template <typename T> using ComPtr = std::unique_ptr<T, ComRelease>;
