#pragma once

// Module initialisers and terminators: functions that the module entry runs when
// the first entry arrives and the last exit leaves. A static object registers
// one at load time:
//
//     static Steinberg::ModuleInitializer startToolkit([] { startMyToolkit(); });

#include <functional>

namespace Steinberg
{

using ModuleInitFunction = std::function<void()>;

struct ModuleInitializer
{
    explicit ModuleInitializer(ModuleInitFunction func);
};

struct ModuleTerminator
{
    explicit ModuleTerminator(ModuleInitFunction func);
};

// The handle the host loaded the module with (on Linux the dlopen handle, on
// macOS the bundle reference); null until the first entry.
void* getPlatformModuleHandle();

} // namespace Steinberg
