#pragma once

// Holds one reference to a COM object and releases it at the end.

#include <utility>

namespace VSTGUI
{

template <typename T> class ComPtr
{
  public:
    ComPtr() = default;
    ~ComPtr() { reset(); }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ComPtr(ComPtr&& other) noexcept : object(std::exchange(other.object, nullptr)) {}
    ComPtr& operator=(ComPtr&& other) noexcept
    {
        if (this != &other)
        {
            reset();
            object = std::exchange(other.object, nullptr);
        }
        return *this;
    }

    T* get() const { return object; }
    T* operator->() const { return object; }
    explicit operator bool() const { return object != nullptr; }
    // For the out-parameter of a creating call; whatever was held is released first.
    T** put()
    {
        reset();
        return &object;
    }
    void reset()
    {
        if (object)
            object->Release();
        object = nullptr;
    }

  private:
    T* object = nullptr;
};

} // namespace VSTGUI
