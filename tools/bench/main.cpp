// veltria-bench: frame cost of the GPU subdivision surface against the
// draw-only floor and against OpenSubdiv's CPU stencils, per mesh and level,
// with animation off/on and SuSh on/off. Run from the directory that holds
// content/. With --csv the comma-separated lines go to stdout and the
// detailed figures to stderr.

#include "BenchOptions.h"
#include "BenchRunner.h"
#include "GpuMemory.h"
#include "PassTimer.h"

#include "bft/BFTPool.h"
#include "models/ModelBFT.h"
#include "models/ShaderPool.h"

#include <GL/glew.h>
#include <GL/freeglut.h>

#include <sys/resource.h>

#include <cstdio>

namespace {

// GLUT wants a display callback for a window before it is shown; nothing is drawn through this
// one.
void displayNothing() {}

bool createContext(int argc, char** argv)
{
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGBA | GLUT_DEPTH);
    glutInitWindowSize(BenchScene::width, BenchScene::height);
    glutInitWindowPosition(0, 0);
    glutCreateWindow("veltria-bench");
    glutDisplayFunc(displayNothing);
    // Makes GLEW load entry points that the driver does not list as extensions. It must be set
    // before glewInit(), which in turn needs the context that glutCreateWindow() made current.
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK) {
        std::printf("veltria-bench: GLEW could not be initialised\n");
        return false;
    }
    return true;
}

// Compiles the programs and loads the tables once, as the application's start-up does.
bool loadPools(FILE* report, const BenchOptions& options)
{
    double start = nowMs();
    ShaderPool* shaders = ShaderPool::getInstance();
    const double shaderMs = nowMs() - start;
    start = nowMs();
    BFTPool* pool = BFTPool::instance();
    // Waits for the uploads the pool has queued, so that its time covers the GPU's share and not
    // just the calls.
    glFinish();
    const double poolMs = nowMs() - start;
    if (!shaders || !pool)
        return false;
    std::fprintf(report, "renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    std::fprintf(report, "timer queries: %s\n", GLEW_ARB_timer_query ? "yes" : "no (glFinish brackets only)");
    // Asks for the evaluated route and compares the answer, since availableRoute() may name
    // another one.
    std::fprintf(report, "surface route: %s\n",
                 ModelBFT::availableRoute(ModelBFT::routeEvaluated) == ModelBFT::routeEvaluated
                     ? "evaluated (compute shader evaluation, fetch-only instanced draw)"
                     : "instanced (table sums in the vertex program)");
    std::fprintf(report,
                 "shared start-up: programs compiled in %.0f ms, tables and patterns loaded in %.0f ms; "
                 "GPU bytes of tables and patterns of levels %d-%d: %zu\n",
                 shaderMs, poolMs, options.firstLevel, options.lastLevel,
                 poolGpuBytes(*pool, options.firstLevel, options.lastLevel));
    return true;
}

long peakResidentKilobytes()
{
    // ru_maxrss is a high-water mark, in kilobytes on Linux. It does not fall between meshes, so a
    // small mesh after a large one still shows the large one's peak.
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

// Exits with 2 for rejected options, 1 when the set-up or at least one mesh fails, and 0
// otherwise. Options are parsed before a window is opened, and the context must exist before the
// pools and the runner are set up.
int main(int argc, char** argv)
{
    BenchOptions options;
    if (!options.parse(argc, argv))
        return 2;
    if (!createContext(argc, argv))
        return 1;
    FILE* report = options.csv ? stderr : stdout;
    if (!loadPools(report, options))
        return 1;
    BenchRunner runner(options, report);
    if (!runner.init())
        return 1;
    if (options.csv)
        runner.printCsvHeader();
    int failures = 0;
    for (const std::string& mesh : options.meshes) {
        // The first set flag in this order wins: with both texCoords and limit set, only
        // runTexCoords() runs. With none set the mesh gets the full runMesh(), so a new mode
        // belongs above that last branch.
        const bool ok = options.texCoords      ? runner.runTexCoords(mesh)
                        : options.texture        ? runner.runTexture(mesh)
                        : options.limit        ? runner.runLimit(mesh)
                        : options.creases      ? runner.runCreases(mesh)
                        : options.sidePrograms ? runner.runSidePrograms(mesh)
                        : options.gpuStep      ? runner.runGpuStep(mesh)
                        : options.evaluationOnly ? runner.runEvaluation(mesh)
                                                 : runner.runMesh(mesh);
        // A failed mesh is counted and the remaining ones still run; the exit code tells of it at
        // the end.
        if (!ok)
            ++failures;
        std::fprintf(report, "peak resident memory so far: %ld kB\n", peakResidentKilobytes());
    }
    return failures == 0 ? 0 : 1;
}
