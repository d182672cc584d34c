// veltria-texture-examples DIR: writes two UV-mapped meshes with seams, each
// with its material library and its image, into DIR:
// - globe: a latitude-longitude sphere of quads (triangles at the poles),
//   split where u wraps from 1 to 0, with a map of coloured meridian bands,
//   and the same globe without a material (globe_checker: the program shows
//   the checker on it);
// - atlas_cube: a cube whose six faces each take their own square of an
//   atlas, so that every edge is a seam.
// Exit code 0 when every file is written, 1 otherwise.
#include "TexturedMesh.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const float pi = 3.14159265f;

// Hue h in [0, 1) at full saturation, scaled by brightness b.
void hue(float h, float b, unsigned char* rgb)
{
    for (int c = 0; c < 3; ++c) {
        const float x = std::fabs(std::fmod(h * 6.0f + 4.0f - 2.0f * c, 6.0f) - 3.0f) - 1.0f;
        rgb[c] = static_cast<unsigned char>(255.0f * b * std::fmin(std::fmax(x, 0.0f), 1.0f));
    }
}

// Bands of hue along u, lighter towards the north, dark lines every 1/16
// of u and 1/8 of v; a white stripe just east of u = 0 marks the seam.
std::vector<unsigned char> globeImage(int width, int height)
{
    std::vector<unsigned char> rgba(size_t(width) * height * 4, 255);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char* p = &rgba[(size_t(y) * width + x) * 4];
            const float u = (x + 0.5f) / width, v = 1.0f - (y + 0.5f) / height;
            hue(u, 0.45f + 0.5f * v, p);
            const bool line = (x % (width / 16)) < 2 || (y % (height / 8)) < 2;
            if (line)
                p[0] = p[1] = p[2] = 30;
            if (u > 0.01f && u < 0.03f)
                p[0] = p[1] = p[2] = 250;
        }
    return rgba;
}

TexturedMesh globe(int segments, int rings)
{
    TexturedMesh mesh;
    const int south = mesh.addPosition(0.0f, -1.0f, 0.0f);
    std::vector<int> ring;  // ring r - 1, segment s at (r - 1) * segments + s
    for (int r = 1; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const float phi = pi * r / rings, theta = 2.0f * pi * s / segments;
            ring.push_back(mesh.addPosition(std::sin(phi) * std::cos(theta), -std::cos(phi),
                                            -std::sin(phi) * std::sin(theta)));
        }
    const int north = mesh.addPosition(0.0f, 1.0f, 0.0f);
    // Texture values on a grid of (segments + 1) x (rings + 1): column
    // segments repeats column 0 at u = 1, the seam.
    std::vector<int> grid;
    for (int r = 0; r <= rings; ++r)
        for (int s = 0; s <= segments; ++s)
            grid.push_back(mesh.addTexCoord(float(s) / segments, float(r) / rings));
    const auto at = [&](int r, int s) { return ring[size_t((r - 1) * segments + s % segments)]; };
    const auto uv = [&](int r, int s) { return grid[size_t(r * (segments + 1) + s)]; };
    for (int s = 0; s < segments; ++s) {
        // The pole corner takes the middle of its segment.
        const int southUv = mesh.addTexCoord((s + 0.5f) / segments, 0.0f);
        mesh.faces.push_back({{south, southUv}, {at(1, s + 1), uv(1, s + 1)}, {at(1, s), uv(1, s)}});
        for (int r = 1; r + 1 < rings; ++r)
            mesh.faces.push_back({{at(r, s), uv(r, s)}, {at(r, s + 1), uv(r, s + 1)},
                                  {at(r + 1, s + 1), uv(r + 1, s + 1)}, {at(r + 1, s), uv(r + 1, s)}});
        const int northUv = mesh.addTexCoord((s + 0.5f) / segments, 1.0f);
        mesh.faces.push_back({{at(rings - 1, s), uv(rings - 1, s)}, {at(rings - 1, s + 1), uv(rings - 1, s + 1)},
                              {north, northUv}});
    }
    return mesh;
}

// Six cells of an atlas of 3 x 2 squares, each its own hue with a 4 x 4
// checker and a white triangle in the corner where its face starts.
std::vector<unsigned char> atlasImage(int cell)
{
    const int width = 3 * cell, height = 2 * cell;
    std::vector<unsigned char> rgba(size_t(width) * height * 4, 255);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char* p = &rgba[(size_t(y) * width + x) * 4];
            const int fx = x % cell, fy = cell - 1 - y % cell;  // within the cell, v upwards
            const int face = (x / cell) + 3 * (1 - y / cell);
            const bool light = ((fx * 4 / cell) + (fy * 4 / cell)) % 2 == 0;
            hue(face / 6.0f, light ? 0.95f : 0.6f, p);
            if (fx + fy < cell / 4)
                p[0] = p[1] = p[2] = 255;
        }
    return rgba;
}

TexturedMesh atlasCube()
{
    TexturedMesh mesh;
    for (int i = 0; i < 8; ++i)
        mesh.addPosition(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f);
    // Corners counter-clockwise seen from outside: -x, +x, -y, +y, -z, +z.
    const int faces[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    const float margin = 0.02f;
    for (int f = 0; f < 6; ++f) {
        const float u0 = (f % 3) / 3.0f, v0 = (f / 3) / 2.0f;
        const float du = 1.0f / 3.0f - 2.0f * margin, dv = 0.5f - 2.0f * margin;
        const float corner[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        std::vector<TexturedMesh::Corner> face;
        for (int c = 0; c < 4; ++c)
            face.push_back({faces[f][c], mesh.addTexCoord(u0 + margin + corner[c][0] * du,
                                                          v0 + margin + corner[c][1] * dv)});
        mesh.faces.push_back(face);
    }
    return mesh;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "Usage: veltria-texture-examples DIR\n");
        return 1;
    }
    const std::string dir = std::string(argv[1]) + "/";
    bool ok = globe(16, 8).write(dir, "globe", "A globe split where u wraps, with a map of meridian bands", 512,
                                 256, globeImage(512, 256));
    ok = globe(16, 8).write(dir, "globe_checker", "The globe without an image", 0, 0, {}) && ok;
    ok = atlasCube().write(dir, "atlas_cube", "A cube with one atlas square per face: every edge a seam", 384, 256,
                           atlasImage(128))
         && ok;
    return ok ? 0 : 1;
}
