// veltria-crease-examples DIR: writes the example meshes with sharpness tags
// into DIR. Exit code 0 when every file is written, 1 otherwise.
#include "CreaseExamples.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "Usage: veltria-crease-examples DIR\n");
        return 1;
    }
    // The directory must already exist, since fopen creates the file but no folders.
    const std::string dir = std::string(argv[1]) + "/";
    struct Example {
        const char* file;
        const char* title;
        TaggedMesh mesh;
    };
    const Example examples[] = {
        {"machined_block.obj", "A block with a milled pocket: infinitely sharp and softened edges",
         CreaseExamples::machinedBlock()},
        {"creased_capsule.obj", "A capsule with a sharp ring, semi-sharp seams, darts and a corner",
         CreaseExamples::creasedCapsule()},
    };
    bool ok = true;
    // Each mesh is checked before it is written, so one that is not closed leaves no new file. A
    // failure only clears ok and the loop goes on: the other example is still written, and the
    // exit code becomes 1.
    for (const Example& e : examples) {
        if (!CreaseExamples::isClosedOutwards(e.mesh.mesh, e.file))
            ok = false;
        else if (!e.mesh.writeObj(dir + e.file, e.title))
            ok = false;
    }
    return ok ? 0 : 1;
}
