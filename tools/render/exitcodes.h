#pragma once

// What kvfilter-render answers to the shell, one code per kind of failure so
// that scripts can tell them apart.

namespace kvrender
{

enum ExitCode : int
{
    kExitOk = 0,
    kExitProcessing = 1, // the plug-in refused a processing call
    kExitUsage = 2,      // the command line itself is wrong
    kExitFile = 3,       // an audio or preset file is missing, unreadable or unwritable
    kExitPlugin = 4,     // the bundle does not load or cannot be set up
    kExitParameter = 5,  // an unknown parameter name or a value that does not parse
};

} // namespace kvrender
