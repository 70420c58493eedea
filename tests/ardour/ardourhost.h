#pragma once

// Ardour driven headless, as the tests need it: its VST 3 scanner and its Lua
// session tool, each in a sandbox of its own (HOME, caches, configuration).

#include <string>
#include <vector>

namespace kvardour
{

struct ArdourInstall
{
    std::string libraryDir; // holds ardour-vst3-scanner and Ardour's libraries
    std::string luaSession; // ardour<N>-lua
    std::string version;    // "7", the suffix of its per-user folders
    std::string gui;        // the program a user starts
};

// Empty paths when Ardour is not installed.
ArdourInstall findArdour();

// The paths matching a shell pattern, sorted; none when nothing matches.
std::vector<std::string> globPaths(const std::string& pattern);

struct ProcessResult
{
    int exitCode = -1; // -1: killed by a signal
    std::string out;
    std::string err;
    // Values of the lines "TAG name=value" in `out`.
    std::vector<std::pair<std::string, double>> values(const std::string& tag) const;
    bool hasLine(const std::string& line) const;
};

class ArdourSandbox
{
  public:
    ArdourSandbox(ArdourInstall install, std::string root);

    // Copies the bundle into ~/.vst3 with its files back-dated: Ardour trusts a
    // cache entry only when it is newer, in whole seconds, than the module.
    void installBundle(const std::string& bundle) const;
    // Copies the LV2 bundle into ~/.lv2, from then on the only folder Ardour looks
    // for LV2 plug-ins in (LV2_PATH): never a copy installed on this machine.
    void installLv2Bundle(const std::string& bundle);
    // Copies a Lua DSP script into the per-user scripts folder, where Ardour finds the
    // processors a session script asks for by name.
    void installLuaScript(const std::string& script) const;
    ProcessResult scan() const;
    // The export preset the session scripts ask for: 32-bit float WAV, no
    // normalizing, at the session's rate.
    std::string writeExportPreset() const;
    ProcessResult runLua(const std::string& script,
                         const std::vector<std::pair<std::string, std::string>>& env) const;

    // Where the sandbox puts Ardour's per-user files, for a program started by the test.
    std::vector<std::pair<std::string, std::string>> environment() const;
    const ArdourInstall& installed() const { return install; }

    std::string home() const { return root + "/home"; }
    std::string cacheDir() const { return root + "/cache"; }
    std::string configDir() const { return root + "/config"; }
    std::string bundlePath() const { return home() + "/.vst3/kvFilter.vst3"; }
    std::string lv2Dir() const { return home() + "/.lv2"; }
    std::string vstCacheDir() const { return cacheDir() + "/ardour" + install.version + "/vst"; }
    const std::string& rootDir() const { return root; }

  private:
    ProcessResult run(const std::string& command) const;

    ArdourInstall install;
    std::string root;
    bool hasLv2Bundle = false;
};

} // namespace kvardour
