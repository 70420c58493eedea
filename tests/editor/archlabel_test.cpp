// The architecture label: the macOS mapping through a stand-in for sysctlbyname, the Linux one
// from the machine name, and the Windows one from the processor architecture.

#include "archlabel.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <sys/utsname.h>

namespace
{

// Pins the exact label strings for the three platforms, so one build can check them all without
// running on each. The macOS function receives its system query as a callable, so each table row
// scripts one reply and the test checks both the arguments passed and the label returned. The
// Linux and Windows mappings are plain functions of a value. The last two tests call the function
// without arguments, which reports on the running machine.
struct SysctlCase
{
    // Also becomes the test's name suffix, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    int error; // 0: the call succeeds with `value`
    int32_t value;
    const char* label;
};

// googletest finds this by argument-dependent lookup and prints the name in place of the struct's
// raw bytes.
std::ostream& operator<<(std::ostream& os, const SysctlCase& c)
{
    return os << c.name;
}

class MacLabel : public ::testing::TestWithParam<SysctlCase>
{
};

TEST_P(MacLabel, MapsTheTranslatedValue)
{
    const SysctlCase& c = GetParam();
    int calls = 0;
    const std::string label = kv::platform::macArchitectureLabel(
        [&](const char* name, void* value, std::size_t* size, void* newValue, std::size_t newSize)
        {
            ++calls;
            EXPECT_STREQ(name, "sysctl.proc_translated");
            EXPECT_EQ(*size, 4u);
            EXPECT_EQ(*static_cast<int32_t*>(value), 0) << "starts at 0";
            EXPECT_EQ(newValue, nullptr);
            EXPECT_EQ(newSize, 0u);
            if (c.error != 0)
            {
                // The return value only says that the query failed; errno tells the cases apart:
                // ENOENT gives "x86_64-macOS", EPERM gives "unknown".
                errno = c.error;
                return -1;
            }
            std::memcpy(value, &c.value, sizeof c.value);
            return 0;
        });
    EXPECT_EQ(label, c.label);
    // Without this count, a function that never made the query would skip every check inside the
    // lambda.
    EXPECT_EQ(calls, 1);
}

INSTANTIATE_TEST_SUITE_P(Values, MacLabel,
                         ::testing::Values(SysctlCase{"no_such_entry", ENOENT, 0, "x86_64-macOS"},
                                           SysctlCase{"other_error", EPERM, 0, "unknown"},
                                           SysctlCase{"native_arm", 0, 0, "arm64-macOS"},
                                           SysctlCase{"translated", 0, 1, "arm64-macOS (T)"},
                                           SysctlCase{"intel", 0, 2, "x86_64-macOS"},
                                           SysctlCase{"three", 0, 3, "unknown"},
                                           SysctlCase{"negative", 0, -1, "unknown"}),
                         [](const ::testing::TestParamInfo<SysctlCase>& info)
                         { return std::string(info.param.name); });

TEST(LinuxLabel, MachineNameWithLinux)
{
    EXPECT_EQ(kv::platform::linuxArchitectureLabel("x86_64"), "x86_64-linux");
    EXPECT_EQ(kv::platform::linuxArchitectureLabel("aarch64"), "aarch64-linux");
    // An empty machine name must not yield a bare "-linux".
    EXPECT_EQ(kv::platform::linuxArchitectureLabel(""), "unknown");
}

TEST(WindowsLabel, ProcessorArchitectures)
{
    const std::pair<unsigned short, const char*> cases[] = {
        {9, "x86_64-win"}, {12, "arm64-win"}, {0, "x86-win"}, {6, "unknown"}, {0xFFFF, "unknown"}};
    for (const auto& [architecture, label] : cases)
        EXPECT_EQ(kv::platform::windowsArchitectureLabel(architecture), label) << architecture;
}

TEST(LinuxLabel, ThisMachine)
{
    utsname system{};
    // Fatal on failure, because system.machine is read next.
    ASSERT_EQ(uname(&system), 0);
    EXPECT_EQ(kv::platform::architectureLabel(), std::string(system.machine) + "-linux");
}

// What the About panel shows for the build's own architecture, as its bundle folder names it.
TEST(LinuxLabel, NamesTheArchitectureTheModuleWasBuiltFor)
{
#if defined(__aarch64__)
    // A literal chosen at compile time, so unlike the comparison with uname it fails if the
    // machine name differs from the build's architecture.
    EXPECT_EQ(kv::platform::architectureLabel(), "aarch64-linux");
#elif defined(__x86_64__)
    EXPECT_EQ(kv::platform::architectureLabel(), "x86_64-linux");
#else
    GTEST_SKIP() << "no bundle folder known for this architecture";
#endif
}

} // namespace
