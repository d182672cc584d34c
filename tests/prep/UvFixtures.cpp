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

namespace {

// The face corner "v/vt" of point j of circle i of a sphere numbered as in
// wrappedSphereObj (j = segments: column 0 with its wrapped value).
std::string sphereCorner(int i, int j, int segments)
{
    return std::to_string(2 + (i - 1) * segments + j % segments) + '/'
           + std::to_string(1 + (i - 1) * (segments + 1) + j);
}

// The texture coordinates of a sphere of rings bands and segments columns:
// vt (i, j) for i = 1 .. rings - 1, j = 0 .. segments (column segments is the
// wrapped copy of column 0), then one value per pole triangle; and the pole
// triangles.
void sphereTexCoordsAndPoles(std::ostream& obj, int rings, int segments)
{
    for (int i = 1; i < rings; ++i) {
        for (int j = 0; j <= segments; ++j)
            obj << "vt " << double(j) / segments << ' ' << 1.0 - double(i) / rings << '\n';
    }
    const int poleValues = 1 + (rings - 1) * (segments + 1);
    for (int pole = 0; pole < 2; ++pole) {
        for (int j = 0; j < segments; ++j)
            obj << "vt " << (j + 0.5) / segments << ' ' << (pole == 0 ? 1 : 0) << '\n';
    }
    const int south = 2 + (rings - 1) * segments;
    for (int j = 0; j < segments; ++j) {
        obj << "f 1/" << poleValues + j << ' ' << sphereCorner(1, j, segments) << ' '
            << sphereCorner(1, j + 1, segments) << '\n';
        obj << "f " << south << '/' << poleValues + segments + j << ' ' << sphereCorner(rings - 1, j + 1, segments)
            << ' ' << sphereCorner(rings - 1, j, segments) << '\n';
    }
}

}  // namespace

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
    sphereTexCoordsAndPoles(obj, rings, segments);
    auto corner = [&](int i, int j) { return sphereCorner(i, j, segments); };
    for (int i = 1; i + 1 < rings; ++i) {
        for (int j = 0; j < segments; ++j) {
            obj << "f " << corner(i, j) << ' ' << corner(i + 1, j) << ' ' << corner(i + 1, j + 1) << ' '
                << corner(i, j + 1) << '\n';
        }
    }
    return obj.str();
}

std::string creasedSeamObj(float sharpness)
{
    // Vertex (x, y) of a 6 x 6 grid is number 6 y + x (0-based), with value
    // 6 y + x as well; the seam along x = 2 from y = 0 to y = 3 gives the
    // cells right of it values 36 + y at (2, y) for y < 3.
    std::ostringstream obj;
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x)
            obj << "v " << x << ' ' << y << ' ' << 0.25 * ((x * 7 + y * 3) % 4) << '\n';
    }
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x)
            obj << "vt " << 0.18 * x << ' ' << 0.19 * y << '\n';
    }
    for (int y = 0; y < 3; ++y)
        obj << "vt " << 0.18 * 2 + 0.07 << ' ' << 0.19 * y + 0.03 << '\n';
    auto corner = [](int x, int y, int cellX) {
        const int value = (x == 2 && y < 3 && cellX == 2) ? 36 + y : 6 * y + x;
        return std::to_string(6 * y + x + 1) + '/' + std::to_string(value + 1);
    };
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 5; ++x)
            obj << "f " << corner(x, y, x) << ' ' << corner(x + 1, y, x) << ' ' << corner(x + 1, y + 1, x) << ' '
                << corner(x, y + 1, x) << '\n';
    }
    // Along the seam (2, 0)-(2, 1); across it at y = 2 from x = 1 to 3;
    // along y = 3, where the seam ends, from side to side.
    obj << "t crease 2/1/0 2 8 " << sharpness << '\n';
    obj << "t crease 4/1/0 13 14 14 15 " << sharpness << '\n';
    obj << "t crease 10/1/0 18 19 19 20 20 21 21 22 22 23 " << sharpness << '\n';
    return obj.str();
}

std::string sharedValueFansObj()
{
    const double pi = 3.14159265358979323846;
    // Top 1, ring 2 .. 7, bottom 8. Values: ring vertex i is i + 1 and its
    // second value (for top triangle 5) 7; top a = 8, b = 9; bottom 10.
    std::ostringstream obj;
    obj.precision(9);
    obj << "v 0 0 1\n";
    for (int i = 0; i < 6; ++i)
        obj << "v " << std::cos(2 * pi * i / 6) << ' ' << std::sin(2 * pi * i / 6) << ' ' << 0.1 * (i % 2) << '\n';
    obj << "v 0 0 -1\n";
    for (int i = 0; i < 6; ++i)
        obj << "vt " << 0.5 + 0.4 * std::cos(2 * pi * i / 6) << ' ' << 0.5 + 0.4 * std::sin(2 * pi * i / 6) << '\n';
    obj << "vt 0.95 0.3\nvt 0.5 0.5\nvt 0.55 0.85\nvt 0.45 0.55\n";
    // The top names a in triangles 0, 1 and 3 to 5, b in 2; triangle 5 names
    // the ring's second value at ring vertex 0, so 0-1 and 3-5 are two fans.
    for (int i = 0; i < 6; ++i) {
        const int next = (i + 1) % 6;
        obj << "f 1/" << (i == 2 ? 9 : 8) << ' ' << i + 2 << '/' << i + 1 << ' ' << next + 2 << '/'
            << (i == 5 ? 7 : next + 1) << '\n';
        obj << "f 8/10 " << next + 2 << '/' << next + 1 << ' ' << i + 2 << '/' << i + 1 << '\n';
    }
    return obj.str();
}

std::string wideChartTipObj()
{
    const double pi = 3.14159265358979323846;
    const int sides = 12, cut = 9;
    // Top 1, ring 2 .. 13, bottom 14. Chart 0 holds triangles 0 .. cut - 1
    // at each tip, chart 1 the rest; ring vertices 0 and cut are on both.
    std::ostringstream obj;
    obj.precision(9);
    obj << "v 0 0 1\n";
    for (int i = 0; i < sides; ++i)
        obj << "v " << std::cos(2 * pi * i / sides) << ' ' << std::sin(2 * pi * i / sides) << ' '
            << 0.15 * (i % 3) << '\n';
    obj << "v 0 0 -1\n";
    // Chart 0: ring values 1 .. cut + 1, tips cut + 2, cut + 3. Chart 1: ring
    // values for ring cut .. sides, tips after them.
    for (int i = 0; i <= cut; ++i)
        obj << "vt " << 0.05 + 0.5 * i / cut << " 0.5\n";
    obj << "vt 0.3 0.9\nvt 0.3 0.1\n";
    for (int i = cut; i <= sides; ++i)
        obj << "vt " << 0.6 + 0.35 * (i - cut) / (sides - cut) << " 0.52\n";
    obj << "vt 0.78 0.9\nvt 0.78 0.1\n";
    const int chart1 = cut + 4;
    auto ringValue = [&](int i, int chart) { return chart == 0 ? i + 1 : chart1 + i - cut; };
    for (int i = 0; i < sides; ++i) {
        const int chart = i < cut ? 0 : 1;
        const int top = chart == 0 ? cut + 2 : chart1 + sides - cut + 1;
        const int next = i + 1;
        obj << "f 1/" << top << ' ' << i + 2 << '/' << ringValue(i, chart) << ' ' << next % sides + 2 << '/'
            << ringValue(next, chart) << '\n';
        obj << "f " << sides + 2 << '/' << top + 1 << ' ' << next % sides + 2 << '/' << ringValue(next, chart) << ' '
            << i + 2 << '/' << ringValue(i, chart) << '\n';
    }
    return obj.str();
}

std::string scannedSphereObj(int rings, int segments, unsigned seed)
{
    const double pi = 3.14159265358979323846;
    // A small linear congruential generator: the same mesh on every machine.
    unsigned state = seed;
    auto next = [&state]() {
        state = state * 1664525u + 1013904223u;
        return double(state >> 8) / double(1u << 24);
    };
    std::ostringstream obj;
    obj.precision(9);
    // As wrappedSphereObj, each position moved along its radius by up to 8 %
    // and along its circle by up to a fifth of a segment.
    obj << "v 0.02 -0.01 " << 1.0 + 0.08 * (next() - 0.5) << '\n';
    for (int i = 1; i < rings; ++i) {
        const double theta = pi * i / rings;
        for (int j = 0; j < segments; ++j) {
            const double phi = 2 * pi * (j + 0.4 * (next() - 0.5)) / segments;
            const double r = 1.0 + 0.16 * (next() - 0.5);
            obj << "v " << r * std::sin(theta) * std::cos(phi) << ' ' << r * std::sin(theta) * std::sin(phi) << ' '
                << r * std::cos(theta) << '\n';
        }
    }
    obj << "v -0.01 0.03 " << -1.0 - 0.08 * (next() - 0.5) << '\n';
    sphereTexCoordsAndPoles(obj, rings, segments);
    auto corner = [&](int i, int j) { return sphereCorner(i, j, segments); };
    // Each quad of the bands split along one of its diagonals at random, so
    // that valences range from 4 to 8 as in a scan's triangulation.
    for (int i = 1; i + 1 < rings; ++i) {
        for (int j = 0; j < segments; ++j) {
            const std::string a = corner(i, j), b = corner(i + 1, j), c = corner(i + 1, j + 1), d = corner(i, j + 1);
            if (next() < 0.5)
                obj << "f " << a << ' ' << b << ' ' << c << "\nf " << a << ' ' << c << ' ' << d << '\n';
            else
                obj << "f " << a << ' ' << b << ' ' << d << "\nf " << b << ' ' << c << ' ' << d << '\n';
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
