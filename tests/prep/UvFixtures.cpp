#include "prep/UvFixtures.h"

#include "mesh/ModelObj.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace UvFixtures {

std::string atlasCubeObj()
{
    std::ostringstream obj;
    for (int v = 0; v < 8; ++v)
        obj << "v " << (v & 1) << ' ' << ((v >> 1) & 1) << ' ' << ((v >> 2) & 1) << '\n';
    // Counter-clockwise seen from outside.
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    // Face f owns the square of column f % 3 and row f / 3 of a 3 x 2 atlas,
    // inset by a margin so that no two squares touch.
    for (int f = 0; f < 6; ++f) {
        const double u0 = (f % 3) / 3.0 + 0.02, u1 = (f % 3 + 1) / 3.0 - 0.02;
        const double v0 = (f / 3) / 2.0 + 0.03, v1 = (f / 3 + 1) / 2.0 - 0.03;
        obj << "vt " << u0 << ' ' << v0 << "\nvt " << u1 << ' ' << v0 << "\nvt " << u1 << ' ' << v1 << "\nvt " << u0
            << ' ' << v1 << '\n';
    }
    for (int f = 0; f < 6; ++f) {
        obj << 'f';
        for (int c = 0; c < 4; ++c)
            obj << ' ' << faces[f][c] + 1 << '/' << 4 * f + c + 1;
        obj << '\n';
    }
    return obj.str();
}

std::string wrappedSphereObj(int rings, int segments)
{
    const double pi = 3.14159265358979323846;
    std::ostringstream obj;
    obj.precision(9);
    // Vertex 1 is the north pole, then rings - 1 circles, then the south pole.
    obj << "v 0 0 1\n";
    for (int i = 1; i < rings; ++i) {
        const double theta = pi * i / rings;
        for (int j = 0; j < segments; ++j) {
            const double phi = 2 * pi * j / segments;
            obj << "v " << std::sin(theta) * std::cos(phi) << ' ' << std::sin(theta) * std::sin(phi) << ' '
                << std::cos(theta) << '\n';
        }
    }
    obj << "v 0 0 -1\n";
    const int south = 2 + (rings - 1) * segments;
    // vt (i, j) for i = 1 .. rings - 1, j = 0 .. segments (column segments is
    // the wrapped copy of column 0); then one value per pole triangle.
    for (int i = 1; i < rings; ++i) {
        for (int j = 0; j <= segments; ++j)
            obj << "vt " << double(j) / segments << ' ' << 1.0 - double(i) / rings << '\n';
    }
    const int poleValues = 1 + (rings - 1) * (segments + 1);
    for (int pole = 0; pole < 2; ++pole) {
        for (int j = 0; j < segments; ++j)
            obj << "vt " << (j + 0.5) / segments << ' ' << (pole == 0 ? 1 : 0) << '\n';
    }
    auto vertex = [&](int i, int j) { return 2 + (i - 1) * segments + j % segments; };
    auto value = [&](int i, int j) { return 1 + (i - 1) * (segments + 1) + j; };
    for (int j = 0; j < segments; ++j) {
        obj << "f 1/" << poleValues + j << ' ' << vertex(1, j) << '/' << value(1, j) << ' ' << vertex(1, j + 1) << '/'
            << value(1, j + 1) << '\n';
        obj << "f " << south << '/' << poleValues + segments + j << ' ' << vertex(rings - 1, j + 1) << '/'
            << value(rings - 1, j + 1) << ' ' << vertex(rings - 1, j) << '/' << value(rings - 1, j) << '\n';
    }
    for (int i = 1; i + 1 < rings; ++i) {
        for (int j = 0; j < segments; ++j) {
            obj << "f " << vertex(i, j) << '/' << value(i, j) << ' ' << vertex(i + 1, j) << '/' << value(i + 1, j)
                << ' ' << vertex(i + 1, j + 1) << '/' << value(i + 1, j + 1) << ' ' << vertex(i, j + 1) << '/'
                << value(i, j + 1) << '\n';
        }
    }
    return obj.str();
}

bool loadObj(const std::string& text, Model3D& model)
{
    char path[] = "/tmp/veltria-uv-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return false;
    close(fd);
    std::ofstream(path) << text;
    ModelObj obj;
    const bool loaded = obj.load(path);
    std::remove(path);
    if (loaded)
        obj.copyGeometryTo(model);
    return loaded;
}

}  // namespace UvFixtures
