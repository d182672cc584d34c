#pragma once
// A program the tests start and watch: run in a working directory with its
// standard output and error in one file, polled without blocking, and killed
// when the test lets go of it while it still runs.
#include <string>
#include <vector>

namespace testsupport {

class ChildProcess {
public:
    // Starts program with args (args[0] is its name) in workDir, writing its
    // console to outputPath; without the display it has no X server (DISPLAY
    // is unset). A program that cannot start ends with 126 or 127.
    ChildProcess(const std::string& program, const std::vector<std::string>& args, const std::string& workDir,
                 const std::string& outputPath, bool withDisplay = true);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool running();
    // Exit code once the program ended within seconds (128 + the signal when
    // a signal ended it); -1 otherwise, after killing it.
    int waitForExit(double seconds);

private:
    int pid = -1;
    int exitCode = -1;
};

}  // namespace testsupport
