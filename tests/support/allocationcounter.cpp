/*
 * Replaces the global allocation operators so that tests can count heap allocations or make them
 * fail. Every form of operator new ends in allocate or allocateAligned, and both go through
 * countOrRefuse before they ask the C library for memory. The two scope classes at the end only
 * change the thread-local variables it reads, so a scope opened on one thread does not affect
 * another. The delete operators must release memory with the function that matches its allocation.
 */
#include "allocationcounter.h"

#include <cstdlib>
#include <new>
#if defined(_WIN32)
#include <malloc.h>
#endif

namespace
{
// The number of open counters and not a flag, so closing an inner one leaves the outer one
// counting.
thread_local int counting = 0;
thread_local std::size_t allocations = 0;
thread_local bool failing = false;
thread_local std::size_t allowedAllocations = 0;
thread_local bool refused = false;

// Counts one allocation, and refuses it when the test has run out of allowed ones.
void countOrRefuse()
{
    // Counted before the refusal below, so a refused allocation counts too.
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
}

void* allocate(std::size_t size)
{
    countOrRefuse();
    // malloc may answer null for 0 bytes, but operator new must return a non-null pointer, so at
    // least one byte is requested.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

// Over-aligned types (the engine's coefficient queue) come through these.
void* allocateAligned(std::size_t size, std::align_val_t alignment)
{
    const auto align = static_cast<std::size_t>(alignment);
    // Rounds up to a multiple of the alignment: 100 bytes at 64 become 163 / 64 * 64 = 128.
    const std::size_t rounded = (size + align - 1) / align * align; // aligned_alloc needs it
    countOrRefuse();
#if defined(_WIN32)
    if (void* p = _aligned_malloc(rounded ? rounded : align, align))
        return p;
#else
    if (void* p = std::aligned_alloc(align, rounded ? rounded : align))
        return p;
#endif
    throw std::bad_alloc();
}

// Memory from _aligned_malloc must not go to free, so the aligned delete forms come here.
void freeAligned(void* p) noexcept
{
#if defined(_WIN32)
    _aligned_free(p);
#else
    std::free(p);
#endif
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
    // An exception leaving a noexcept function would end the program, so a refusal becomes null
    // here.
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

void* operator new(std::size_t size, std::align_val_t alignment)
{
    return allocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return allocateAligned(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    try
    {
        return allocateAligned(size, alignment);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t alignment,
                     const std::nothrow_t& tag) noexcept
{
    return operator new(size, alignment, tag);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    freeAligned(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    freeAligned(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    freeAligned(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    freeAligned(p);
}

namespace kvtest
{

// Remembers the running total, which is never reset, so nested counters each report their own
// share.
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

// Only one scope per thread can be in force: a second one replaces the allowance, and closing
// either ends the refusals.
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
