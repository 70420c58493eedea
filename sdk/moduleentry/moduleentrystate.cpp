#include "moduleentrystate.h"

namespace kv
{

bool ModuleEntryState::enter(void* bundle)
{
    if (!bundle)
        return true;
    ++counter;
    refs.retain(bundle);
    held.push_back(bundle);
    if (!handle)
        handle = bundle;
    if (counter == 1)
        return initialize ? initialize() : true;
    return true;
}

bool ModuleEntryState::exit()
{
    if (counter <= 0)
    {
        counter = 0;
        return false;
    }
    if (--counter == 0)
    {
        if (terminate)
            terminate();
        for (void* bundle : held)
            refs.release(bundle);
        held.clear();
    }
    return true;
}

} // namespace kv
