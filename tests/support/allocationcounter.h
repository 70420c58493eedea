#pragma once

// Counts the heap allocations made by the current thread while a scope is
// open, through the program's replacement of the global operator new (every
// form, over-aligned ones too). Code in a dlopen'd module resolves operator new
// to the same replacement; a Windows DLL, with its C++ runtime linked in, does not.

#include <cstddef>

namespace kvtest
{

class AllocationCounter
{
  public:
    AllocationCounter();
    ~AllocationCounter();
    std::size_t count() const;

    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

  private:
    std::size_t start;
};

// While open, lets the current thread's first `allowed` heap allocations succeed and fails
// every later one, as memory running out would: operator new throws std::bad_alloc, its
// nothrow form answers null.
class AllocationFailure
{
  public:
    explicit AllocationFailure(std::size_t allowed);
    ~AllocationFailure();
    // Whether an allocation was refused.
    bool triggered() const;

    AllocationFailure(const AllocationFailure&) = delete;
    AllocationFailure& operator=(const AllocationFailure&) = delete;
};

} // namespace kvtest
