#include "moduleentrystate.h"

namespace kv
{

namespace
{

// A hook that throws has failed: the exception must not reach the host.
bool run(ModuleEntryState::Hook hook) noexcept
{
    try
    {
        return hook ? hook() : true;
    }
    catch (...)
    {
        return false;
    }
}

} // namespace

bool ModuleEntryState::enter(void* bundle) noexcept
{
    if (!bundle)
        return true;
    try
    {
        held.push_back(bundle);
    }
    catch (...)
    {
        return false;
    }
    ++counter;
    refs.retain(bundle);
    void* const previousHandle = handle;
    if (!handle)
        handle = bundle;
    if (counter > 1 || run(initialize))
        return true;

    // A failed first entry leaves nothing behind: the host will not call exit for it, and the
    // next entry must initialise again (also when the module stayed loaded in between).
    --counter;
    held.pop_back();
    refs.release(bundle);
    handle = previousHandle;
    return false;
}

bool ModuleEntryState::exit() noexcept
{
    if (counter <= 0)
    {
        counter = 0;
        return false;
    }
    if (--counter == 0)
    {
        run(terminate);
        for (void* bundle : held)
            refs.release(bundle);
        held.clear();
    }
    return true;
}

} // namespace kv
