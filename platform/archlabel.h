#pragma once

// The processor architecture the About panel shows.

#include <cstddef>
#include <functional>
#include <string>

namespace kv
{
namespace platform
{

// Reads a system value by name, with the calling convention of macOS `sysctlbyname`: 0 on
// success, -1 with errno set on failure.
using SysctlByName = std::function<int(const char* name, void* value, std::size_t* size,
                                       void* newValue, std::size_t newSize)>;

// The macOS label, from the system value "sysctl.proc_translated" (read as a 32-bit integer):
// no such value (ENOENT) gives "x86_64-macOS", any other failure "unknown"; the values 0, 1 and
// 2 give "arm64-macOS", "arm64-macOS (T)" (translated) and "x86_64-macOS", others "unknown".
std::string macArchitectureLabel(const SysctlByName& sysctlByName);

// The Linux label for a machine name as uname reports it ("x86_64" gives "x86_64-linux").
std::string linuxArchitectureLabel(const std::string& machine);

// The Windows label for a processor architecture as GetNativeSystemInfo reports it
// (PROCESSOR_ARCHITECTURE_AMD64 gives "x86_64-win"; ARM64 "arm64-win", INTEL "x86-win").
std::string windowsArchitectureLabel(unsigned short processorArchitecture);

// The label for the machine this code runs on.
std::string architectureLabel();

} // namespace platform
} // namespace kv
