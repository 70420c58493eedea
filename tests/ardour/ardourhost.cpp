/*
 * Locates an installed Ardour and runs its command-line tools through the shell inside a private
 * directory tree. The sandbox constructor creates the folders under its root, the install methods
 * copy plug-ins and scripts into them, and scan and runLua both go through run, which sets the
 * environment and returns the exit code with the captured output. Runs on one root share two
 * capture files that each run overwrites, so they must not overlap. An LV2 bundle has to be
 * installed before the run that should see it.
 */
#include "ardourhost.h"

#include <cstdlib>
#include <fstream>
#include <glob.h>
#include <sstream>
#include <sys/wait.h>

namespace kvardour
{

std::vector<std::string> globPaths(const std::string& pattern)
{
    std::vector<std::string> paths;
    glob_t found{};
    // With no match glob returns an error code and the list stays empty. globfree runs either way,
    // because a failed glob may still hold partial results, and the zeroed struct leaves it
    // nothing to free otherwise.
    if (glob(pattern.c_str(), 0, nullptr, &found) == 0)
        for (size_t i = 0; i < found.gl_pathc; ++i)
            paths.emplace_back(found.gl_pathv[i]);
    globfree(&found);
    return paths;
}

namespace
{

std::string slurp(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    // A missing or empty file inserts no characters, so the caller gets an empty string rather
    // than an error.
    text << file.rdbuf();
    return text.str();
}

std::string quoted(const std::string& text)
{
    // Inside single quotes the shell takes every character literally except the quote itself,
    // which has to close the string, add an escaped quote and reopen it: it's becomes 'it'\''s'.
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

} // namespace

ArdourInstall findArdour()
{
    // The newest Ardour whose scanner and Lua tool are both there.
    auto scanners = globPaths("/usr/lib/ardour*/ardour-vst3-scanner");
    for (auto it = scanners.rbegin(); it != scanners.rend(); ++it)
    {
        const std::string dir = it->substr(0, it->rfind('/'));
        // The 6 skips the word "ardour": /usr/lib/ardour7 gives "7", and from that
        // /usr/bin/ardour7-lua.
        const std::string version = dir.substr(dir.rfind("ardour") + 6);
        const std::string lua = "/usr/bin/ardour" + version + "-lua";
        const std::string gui = "/usr/bin/ardour" + version;
        // globPaths serves as an existence test here. An install without its Lua tool is passed
        // over for the next one, while a missing versioned GUI only switches to the unversioned
        // path.
        if (!globPaths(lua).empty())
            return {dir, lua, version, globPaths(gui).empty() ? "/usr/bin/ardour" : gui};
    }
    return {};
}

std::vector<std::pair<std::string, double>> ProcessResult::values(const std::string& tag) const
{
    std::vector<std::pair<std::string, double>> found;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line))
    {
        // Searching backwards from position 0 can match only at the start of the line, and the
        // added space keeps a longer tag with the same beginning from matching.
        if (line.rfind(tag + " ", 0) != 0)
            continue;
        // The last equals sign separates the value, so a name may itself contain one.
        const auto equals = line.rfind('=');
        if (equals == std::string::npos)
            continue;
        // For tag "PEAK" and line "PEAK left=0.5", equals is 9: the name starts at 5 with length 9
        // - 4 - 1 = 4, "left", and strtod reads 0.5. Text that is no number reads as 0, and
        // repeated names are all kept in order.
        found.emplace_back(line.substr(tag.size() + 1, equals - tag.size() - 1),
                           std::strtod(line.c_str() + equals + 1, nullptr));
    }
    return found;
}

bool ProcessResult::hasLine(const std::string& wanted) const
{
    // Whole lines are compared, so a trailing space or carriage return prevents a match.
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line))
        if (line == wanted)
            return true;
    return false;
}

ArdourSandbox::ArdourSandbox(ArdourInstall installed, std::string rootDir)
    : install(std::move(installed)), root(std::move(rootDir))
{
    // This also creates the root itself, which run needs for its capture files. With -p, folders
    // that already exist are left as they are.
    std::system(("mkdir -p " + quoted(home() + "/.vst3") + " " + quoted(cacheDir()) + " " +
                 quoted(configDir()))
                    .c_str());
}

std::vector<std::pair<std::string, std::string>> ArdourSandbox::environment() const
{
    // Values are unquoted here; run quotes them for the shell, and a caller starting a program
    // directly can use them as they are.
    std::vector<std::pair<std::string, std::string>> env = {
        {"HOME", home()},
        {"XDG_CACHE_HOME", cacheDir()},
        {"XDG_CONFIG_HOME", configDir()},
        {"VST3_PATH", home() + "/.vst3"},
        {"LD_LIBRARY_PATH", install.libraryDir}};
    if (hasLv2Bundle)
        env.emplace_back("LV2_PATH", lv2Dir());
    return env;
}

ProcessResult ArdourSandbox::run(const std::string& command) const
{
    const std::string out = root + "/last.out";
    const std::string err = root + "/last.err";
    // A hung Ardour is stopped rather than left to hold up the test run.
    std::string env = "env";
    // Only the values are quoted, so names must be plain identifiers. The command is pasted in as
    // shell text, which is why callers quote their own paths.
    for (const auto& [name, value] : environment())
        env += " " + name + "=" + quoted(value);
    // After 300 seconds timeout sends SIGTERM, and SIGKILL 10 seconds later if that was not
    // enough. Input from /dev/null gives a tool that asks for input an end of file instead of a
    // wait.
    const int status = std::system((env + " timeout -k 10 300 " + command + " > " + quoted(out) +
                                    " 2> " + quoted(err) + " < /dev/null")
                                       .c_str());
    ProcessResult result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = slurp(out);
    result.err = slurp(err);
    return result;
}

void ArdourSandbox::installBundle(const std::string& bundle) const
{
    // The old copy has to go first, since cp -R into an existing folder would nest the new bundle
    // inside it. With -h, symbolic links are back-dated themselves rather than their targets.
    std::system(("rm -rf " + quoted(bundlePath()) + " && cp -R " + quoted(bundle) + " " +
                 quoted(bundlePath()) + " && find " + quoted(bundlePath()) +
                 " -exec touch -h -d '1 hour ago' {} +")
                    .c_str());
}

void ArdourSandbox::installLv2Bundle(const std::string& bundle)
{
    // The target keeps the last path component, so /build/x.lv2 lands in .lv2/x.lv2. The path must
    // not end in a slash: the name would be empty and the rm below would hit the whole LV2 folder.
    const std::string target = lv2Dir() + "/" + bundle.substr(bundle.rfind('/') + 1);
    std::system(("mkdir -p " + quoted(lv2Dir()) + " && rm -rf " + quoted(target) + " && cp -R " +
                 quoted(bundle) + " " + quoted(target))
                    .c_str());
    // From here on environment() adds LV2_PATH.
    hasLv2Bundle = true;
}

void ArdourSandbox::installLuaScript(const std::string& script) const
{
    const std::string dir = configDir() + "/ardour" + install.version + "/scripts";
    std::system(
        ("mkdir -p " + quoted(dir) + " && cp " + quoted(script) + " " + quoted(dir)).c_str());
}

ProcessResult ArdourSandbox::scan() const
{
    return run(quoted(install.libraryDir + "/ardour-vst3-scanner") + " -f " + quoted(bundlePath()));
}

std::string ArdourSandbox::writeExportPreset() const
{
    static const char* kPresetId = "6b1f0c2e-5d4a-4e8b-9a3c-7f2d1e0b4c59";
    const std::string dir = configDir() + "/ardour" + install.version + "/export";
    std::system(("mkdir -p " + quoted(dir)).c_str());
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // id is returned. The id in the file and the returned one must stay equal, as callers refer to
    // the preset by it.
    std::ofstream(dir + "/kvfilter-test.preset")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<ExportPreset id=\"" << kPresetId
        << "\" name=\"kvfilter test\">\n"
        // Ardour's own "BWAV 32float Export" format: float samples, nothing normalized.
        << "  <ExportFormat id=\"20b4ab09-6452-4cb3-bd66-b921cdbd2942\"/>\n"
        << "  <ExportFilename>\n"
        << "    <Folder relative=\"1\" path=\"export\"/>\n"
        << "    <Field name=\"label\" enabled=\"1\"/>\n"
        << "    <Field name=\"session\" enabled=\"0\"/>\n"
        << "    <Field name=\"snapshot\" enabled=\"0\"/>\n"
        << "    <Field name=\"timespan\" enabled=\"0\"/>\n"
        << "    <Field name=\"revision\" enabled=\"0\"/>\n"
        << "    <Field name=\"time\" enabled=\"0\" value=\"T_None\"/>\n"
        << "    <Field name=\"date\" enabled=\"0\" value=\"D_None\"/>\n"
        << "  </ExportFilename>\n"
        << "</ExportPreset>\n";
    return kPresetId;
}

ProcessResult
ArdourSandbox::runLua(const std::string& script,
                      const std::vector<std::pair<std::string, std::string>>& env) const
{
    // This second env sits inside the one run adds, so a variable given here overrides the
    // sandbox's of the same name. With no variables, a bare env simply starts the tool.
    std::string command = "env";
    for (const auto& [name, value] : env)
        command += " " + name + "=" + quoted(value);
    return run(command + " " + quoted(install.luaSession) + " " + quoted(script));
}

} // namespace kvardour
