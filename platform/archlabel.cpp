#include "archlabel.h"

#include <cerrno>
#include <cstdint>

#if defined(__APPLE__)
#include <sys/sysctl.h>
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
    return machine.empty() ? "unknown" : machine + "-linux";
}

std::string architectureLabel()
{
#if defined(__APPLE__)
    return macArchitectureLabel(
        [](const char* name, void* value, std::size_t* size, void* newValue, std::size_t newSize)
        { return sysctlbyname(name, value, size, newValue, newSize); });
#else
    utsname system{};
    if (uname(&system) != 0)
        return "unknown";
    return linuxArchitectureLabel(system.machine);
#endif
}

} // namespace platform
} // namespace kv
