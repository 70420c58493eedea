/*
 * Builds the processor architecture label. architectureLabel picks the system query at compile
 * time and hands the raw answer to one of three functions that only translate it, so each
 * translation can be run on any platform with made-up input.
 */
#include "archlabel.h"

#include <cerrno>
#include <cstdint>

#if defined(__APPLE__)
#include <sys/sysctl.h>
#elif defined(_WIN32)
#include <windows.h>
#else
#include <sys/utsname.h>
#endif

namespace kv
{
namespace platform
{

std::string macArchitectureLabel(const SysctlByName& sysctlByName)
{
    int32_t translated = 0;
    std::size_t size = sizeof translated;
    // Cleared so that an ENOENT left by an earlier call is not taken for this one's if the reader
    // fails without setting errno.
    errno = 0;
    if (sysctlByName("sysctl.proc_translated", &translated, &size, nullptr, 0) != 0)
        return errno == ENOENT ? "x86_64-macOS" : "unknown";
    switch (translated)
    {
    case 0:
        return "arm64-macOS";
    case 1:
        return "arm64-macOS (T)";
    case 2:
        return "x86_64-macOS";
    default:
        return "unknown";
    }
}

std::string linuxArchitectureLabel(const std::string& machine)
{
    // An empty name would give a bare "-linux". Other names pass through unchanged, so "aarch64"
    // gives "aarch64-linux".
    return machine.empty() ? "unknown" : machine + "-linux";
}

std::string windowsArchitectureLabel(unsigned short processorArchitecture)
{
    // PROCESSOR_ARCHITECTURE_* of the Windows SDK; spelled out so that any platform can test it.
    switch (processorArchitecture)
    {
    case 9: // AMD64
        return "x86_64-win";
    case 12: // ARM64
        return "arm64-win";
    case 0: // INTEL
        return "x86-win";
    default:
        return "unknown";
    }
}

std::string architectureLabel()
{
#if defined(__APPLE__)
    return macArchitectureLabel(
        [](const char* name, void* value, std::size_t* size, void* newValue, std::size_t newSize)
        { return sysctlbyname(name, value, size, newValue, newSize); });
#elif defined(_WIN32)
    SYSTEM_INFO system{};
    // Unlike GetSystemInfo, this reports the real machine to a 32-bit process under WOW64.
    GetNativeSystemInfo(&system);
    return windowsArchitectureLabel(system.wProcessorArchitecture);
#else
    utsname system{};
    if (uname(&system) != 0)
        return "unknown";
    return linuxArchitectureLabel(system.machine);
#endif
}

} // namespace platform
} // namespace kv
