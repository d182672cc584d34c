// Writes the basis function tables of levels 0 to 4 that the program reads at
// start-up, as "<dir>/bft_tri_level_<L>.txt" (dir defaults to
// content/textures/bft/triangle). The maximum valence is 18, the largest a
// mesh may have: every patch of a manifold mesh then has a table block, and
// the row length 24 keeps every row on texel boundaries.
#include "bft/BasisFunctionGeneratorTriangle.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    const int maxValence = 18;
    const std::string directory = argc > 1 ? argv[1] : "content/textures/bft/triangle";
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error) {
        std::printf("Could not create %s: %s\n", directory.c_str(), error.message().c_str());
        return 1;
    }
    BasisFunctionGeneratorTriangle generator;
    for (int level = 0; level <= 4; ++level) {
        const auto start = std::chrono::steady_clock::now();
        const std::string path = directory + "/bft_tri_level_" + std::to_string(level) + ".txt";
        if (!generator.saveTable(path, maxValence, level))
            return 1;
        const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
        std::printf("%s: %.2f s\n", path.c_str(), seconds.count());
    }
    return 0;
}
