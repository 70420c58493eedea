/*
 * Starts programs as leaders of their own process groups, ends whole groups, and builds a virtual
 * X display from two such programs. A positive pid means a child not yet reaped; -1 means there is
 * none, and stop relies on isRunning to reap and reset it. The display starts the server, waits
 * for its number and only then starts the window manager, which is destroyed first because members
 * go in reverse order.
 */
#include "guiprocesses.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace kvardour
{

ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::vector<std::pair<std::string, std::string>>& env,
                           const std::string& logFile)
{
    // The pointers refer to the caller's strings, and execvp needs the closing null.
    std::vector<char*> args;
    for (const auto& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid = fork();
    // A failed fork leaves -1 here, which the other methods treat as no child.
    if (pid != 0)
        return;
    // The child: only async-signal-safe calls until exec, apart from setenv on its own copy.
    setpgid(0, 0);
    for (const auto& [name, value] : env)
        setenv(name.c_str(), value.c_str(), 1);
    const int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int nothing = open("/dev/null", O_RDONLY);
    if (log >= 0)
    {
        dup2(log, STDOUT_FILENO);
        dup2(log, STDERR_FILENO);
    }
    if (nothing >= 0)
        dup2(nothing, STDIN_FILENO);
    execvp(args[0], args.data());
    // Reached only when exec failed. _exit skips the exit handlers and stream buffers copied from
    // the parent.
    _exit(127);
}

ChildProcess::~ChildProcess()
{
    stop();
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept : pid(std::exchange(other.pid, -1)) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept
{
    if (this != &other)
    {
        // The current child must be stopped before its pid is overwritten, or nothing could end it
        // later.
        stop();
        pid = std::exchange(other.pid, -1);
    }
    return *this;
}

bool ChildProcess::isRunning()
{
    if (pid <= 0)
        return false;
    int status = 0;
    // WNOHANG returns 0 while the child runs. Once it is reaped the system may reuse the number,
    // so it is forgotten at once and never signalled again.
    if (waitpid(pid, &status, WNOHANG) == pid)
    {
        pid = -1;
        return false;
    }
    return true;
}

void ChildProcess::stop()
{
    if (pid <= 0)
        return;
    // The negative pid addresses the group. The loop then waits up to 50 times 100 ms, about 5
    // seconds, and ends early once the child is reaped.
    kill(-pid, SIGTERM);
    for (int i = 0; i < 50 && isRunning(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (pid > 0)
    {
        kill(-pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
}

VirtualDisplay::VirtualDisplay(int width, int height, const std::string& logDir)
{
    // Xvfb writes the display number it took to the descriptor it is given.
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return;
    server = ChildProcess({"Xvfb", "-displayfd", std::to_string(pipeFds[1]), "-screen", "0",
                           std::to_string(width) + "x" + std::to_string(height) + "x24",
                           "-nolisten", "tcp", "-noreset"},
                          {}, logDir + "/xvfb.log");
    // With the parent's write end closed, a server that dies causes an end of file instead of
    // silence. This must follow the fork, which hands the descriptor on.
    close(pipeFds[1]);
    // A server that neither starts nor ends is given up on after a while.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::string number;
    char c = 0;
    pollfd readable{pipeFds[0], POLLIN, 0};
    // Polling in 100 ms slices lets the time limit be checked even when nothing arrives.
    while (std::chrono::steady_clock::now() < limit && poll(&readable, 1, 100) >= 0)
    {
        if (!readable.revents)
            continue;
        if (read(pipeFds[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    close(pipeFds[0]);
    // Only a newline proves the number complete: "99" and a newline give ":99", while a cut-off
    // "9" is discarded.
    if (c != '\n')
        number.clear();
    if (number.empty())
        return;
    display = ":" + number;
    windowManager = ChildProcess({"openbox"}, {{"DISPLAY", display}}, logDir + "/openbox.log");
}

} // namespace kvardour
