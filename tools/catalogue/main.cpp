// veltria-catalogue <output directory> [--report]
// Builds the catalogue meshes, checks each one and writes them; --report prints
// the figures of every mesh (faces, vertices, boundary, genus, valences).
#include "Catalogue.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::printf("usage: veltria-catalogue <output directory> [--report]\n");
        return 2;
    }
    mkdir(argv[1], 0755);
    const bool verbose = argc > 2 && std::strcmp(argv[2], "--report") == 0;
    if (!Catalogue::writeAll(argv[1], verbose)) {
        std::printf("catalogue not written completely\n");
        return 1;
    }
    return 0;
}
