#pragma once

#include "moduleentrystate.h"

namespace kv
{

// The module's one entry state, wired to the platform's bundle references and
// to the registered initialisers and terminators.
ModuleEntryState& moduleEntryState();

bool runModuleInitializers();
bool runModuleTerminators();

} // namespace kv
