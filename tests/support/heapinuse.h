#pragma once

// Bytes the process holds on its heap right now, as the allocator in use counts them (the
// C library's, or a sanitizer's).

#include <cstddef>

namespace kvtest
{

std::size_t heapInUse();

} // namespace kvtest
