#include "app/MinimalApp.h"
#include "framework/OGLFramework.h"

// Program entry: one application in one 1024 x 768 window. A failed start-up
// also ends with exit code 0, after the failure messages.
int main(int argc, char** argv)
{
    OGLFramework* framework = OGLFramework::instance();
    OGLBaseApp* app = new MinimalApp();
    if (framework->init(app, argc, argv, "Veltria", 1024, 768, false))
        framework->run();
    return 0;
}
