#pragma once

// Programs a GUI test runs beside itself: a virtual X server of its own with a small window
// manager, and the program under test on it. Each is stopped, with everything it started, when
// its object goes.

#include <string>
#include <vector>

namespace kvardour
{

class ChildProcess
{
  public:
    ChildProcess() = default;
    // Runs `argv` in a process group of its own, with `env` added to this process's
    // environment, its output going to `logFile`.
    ChildProcess(const std::vector<std::string>& argv,
                 const std::vector<std::pair<std::string, std::string>>& env,
                 const std::string& logFile);
    ~ChildProcess();
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool isRunning();
    // SIGTERM to the whole group, SIGKILL after a few seconds.
    void stop();

  private:
    int pid = -1;
};

// Xvfb on a display number it picks itself, and openbox on it.
class VirtualDisplay
{
  public:
    VirtualDisplay(int width, int height, const std::string& logDir);
    // ":N", empty when the server did not start.
    const std::string& name() const { return display; }

  private:
    ChildProcess server;
    ChildProcess windowManager;
    std::string display;
};

} // namespace kvardour
