/*
 * Keeps the functions that static objects register while the module loads, and runs them when the
 * module entry state asks. Initialisers run in registration order, terminators in reverse.
 */
#include "public.sdk/source/main/moduleinit.h"
#include "moduleentry.h"

#include <vector>

namespace Steinberg
{
namespace
{

std::vector<ModuleInitFunction>& initializers()
{
    // A function-local static is constructed on first use, so registering works whatever order the
    // static objects of other source files are built in.
    static std::vector<ModuleInitFunction> list;
    return list;
}

std::vector<ModuleInitFunction>& terminators()
{
    static std::vector<ModuleInitFunction> list;
    return list;
}

} // namespace

ModuleInitializer::ModuleInitializer(ModuleInitFunction func)
{
    // Calling an empty std::function throws, so none enters the list.
    if (func)
        initializers().push_back(std::move(func));
}

ModuleTerminator::ModuleTerminator(ModuleInitFunction func)
{
    if (func)
        terminators().push_back(std::move(func));
}

void* getPlatformModuleHandle()
{
    // The handle stays set after the last exit.
    return kv::moduleEntryState().moduleHandle();
}

} // namespace Steinberg

namespace kv
{

bool runModuleInitializers()
{
    for (auto& func : Steinberg::initializers())
        func();
    return true;
}

bool runModuleTerminators()
{
    auto& list = Steinberg::terminators();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        (*it)();
    return true;
}

} // namespace kv
