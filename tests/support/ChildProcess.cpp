/*
 * Starts a program by fork and exec and follows it through waitpid. running() reaps the child and
 * stores its exit code; waitForExit polls it until the time is up, and the destructor kills what
 * still runs. pid is positive only while there is a child left to reap.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace testsupport {

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::string& workDir, const std::string& outputPath, bool withDisplay)
{
    // The argument strings are built before the fork: the child only execs.
    std::vector<std::string> all = args;
    std::vector<char*> argv;
    for (std::string& arg : all)
        argv.push_back(&arg[0]);
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    const int child = fork();
    if (child == 0) {
        if (!workDir.empty() && chdir(workDir.c_str()) != 0)
            _exit(126);
        const int out = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(out, 2);
        if (!withDisplay)
            unsetenv("DISPLAY");
        execv(program.c_str(), argv.data());
        // Reached only when execv fails. _exit leaves the parent's exit handlers and copied stdio
        // buffers alone.
        _exit(127);
    }
    pid = child;
}

ChildProcess::~ChildProcess()
{
    if (running()) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

bool ChildProcess::running()
{
    if (pid <= 0)
        return false;
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) != pid)
        return true;
    // A child ended by SIGKILL (9) gives 137. Clearing pid afterwards keeps later calls from
    // signalling a number the system may have reused.
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    pid = -1;
    return false;
}

int ChildProcess::waitForExit(double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (!running())
            return exitCode;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The program may have ended during the last sleep, so it is asked once more before being
    // killed.
    if (running()) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
        return -1;
    }
    return exitCode;
}

}  // namespace testsupport
