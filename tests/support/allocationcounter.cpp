#include "allocationcounter.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local int counting = 0;
thread_local std::size_t allocations = 0;
thread_local bool failing = false;
thread_local std::size_t allowedAllocations = 0;
thread_local bool refused = false;

void* allocate(std::size_t size)
{
    if (counting)
        ++allocations;
    if (failing)
    {
        if (allowedAllocations == 0)
        {
            refused = true;
            throw std::bad_alloc();
        }
        --allowedAllocations;
    }
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t size)
{
    return allocate(size);
}
void* operator new[](std::size_t size)
{
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate(size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace kvtest
{

AllocationCounter::AllocationCounter() : start(allocations)
{
    ++counting;
}
AllocationCounter::~AllocationCounter()
{
    --counting;
}
std::size_t AllocationCounter::count() const
{
    return allocations - start;
}

AllocationFailure::AllocationFailure(std::size_t allowed)
{
    failing = true;
    allowedAllocations = allowed;
    refused = false;
}
AllocationFailure::~AllocationFailure()
{
    failing = false;
}
bool AllocationFailure::triggered() const
{
    return refused;
}

} // namespace kvtest
