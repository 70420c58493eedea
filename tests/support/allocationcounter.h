#pragma once

// Counts the heap allocations made by the current thread while a scope is
// open, through the program's replacement of the global operator new. Code in
// a dlopen'd module resolves operator new to the same replacement.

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

} // namespace kvtest
