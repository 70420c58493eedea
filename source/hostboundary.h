#pragma once

// No exception may leave a call a host makes: an unwinding exception that reaches the
// host's frame ends the host. Entry points whose work can throw (allocation, text
// conversions) run it through `guarded`, which turns any exception into `onFailure`.

#include <type_traits>

namespace kv
{

template <typename Body>
std::invoke_result_t<Body&> guarded(std::invoke_result_t<Body&> onFailure, Body&& body) noexcept
{
    try
    {
        return body();
    }
    catch (...)
    {
        return onFailure;
    }
}

} // namespace kv
