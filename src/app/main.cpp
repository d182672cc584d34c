#include "app/CommandLine.h"
#include "app/OGLApp.h"
#include "framework/OGLFramework.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

const int kBadCommandLine = 2;

std::vector<CommandLine::Entry> catalogueEntries()
{
    std::vector<CommandLine::Entry> entries;
    for (int i = 0; i < OGLApp::catalogueSize; ++i)
        entries.push_back(CommandLine::Entry{OGLApp::catalogueName(i), OGLApp::cataloguePath(i)});
    return entries;
}

}  // namespace

// Program entry: the command line is read before the window opens, so help
// and refused command lines never need a display. Then one application in one
// 1024 x 768 window; a failed start-up also ends with exit code 0, after the
// failure messages.
int main(int argc, char** argv)
{
    // The console is the program's log: hand every finished line on at once,
    // also when standard output is a pipe or a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const CommandLine::Result command =
        CommandLine::parse(std::vector<std::string>(argv, argv + argc), catalogueEntries());
    if (command.outcome == CommandLine::ShowHelp) {
        std::printf("%s", CommandLine::usage().c_str());
        return 0;
    }
    if (command.outcome == CommandLine::Invalid) {
        std::fprintf(stderr, "veltria: %s\n\n%s", command.error.c_str(), CommandLine::usage().c_str());
        return kBadCommandLine;
    }

    // GLUT sees only the program name and its own options.
    std::vector<std::string> glutArgs = command.glutArgs;
    std::vector<char*> glutArgv;
    for (std::string& arg : glutArgs)
        glutArgv.push_back(&arg[0]);
    glutArgv.push_back(nullptr);
    int glutArgc = static_cast<int>(glutArgs.size());

    OGLFramework* framework = OGLFramework::instance();
    OGLBaseApp* app = new OGLApp(command.options);
    if (framework->init(app, glutArgc, glutArgv.data(), "Veltria", 1024, 768, false))
        framework->run();
    return 0;
}
