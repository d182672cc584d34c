#include "app/OGLApp.h"
#include "framework/OGLFramework.h"

#include <cstdio>

// Program entry: one application in one 1024 x 768 window. A failed start-up
// also ends with exit code 0, after the failure messages.
int main(int argc, char** argv)
{
    // The console is the program's log: hand every finished line on at once,
    // also when standard output is a pipe or a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    OGLFramework* framework = OGLFramework::instance();
    OGLBaseApp* app = new OGLApp();
    if (framework->init(app, argc, argv, "Veltria", 1024, 768, false))
        framework->run();
    return 0;
}
