/*
 * Collects positions, texture values and faces in flat arrays and writes them out as text and an
 * image. The add methods return the indices that face corners store, so values must be added
 * before the faces that use them. In write, an empty rgba chooses the OBJ alone; otherwise name
 * links the three files as file stem and material name. A failure returns at once and leaves files
 * already written in place.
 */
#include "TexturedMesh.h"

#include <stb_image_write.h>

#include <cstdio>
#include <fstream>

int TexturedMesh::addPosition(float x, float y, float z)
{
    // Three floats per vertex: with two vertices stored, the third makes 9 floats and returns 9 /
    // 3 - 1 = 2.
    positions.insert(positions.end(), {x, y, z});
    return int(positions.size() / 3) - 1;
}

int TexturedMesh::addTexCoord(float u, float v)
{
    texCoords.insert(texCoords.end(), {u, v});
    return int(texCoords.size() / 2) - 1;
}

bool TexturedMesh::write(const std::string& dir, const std::string& name, const std::string& title, int width,
                         int height, const std::vector<unsigned char>& rgba) const
{
    const bool withImage = !rgba.empty();
    // dir is joined as it stands, so it must end with a separator.
    std::ofstream obj(dir + name + ".obj");
    obj << "# " << title << "\n# Written by veltria-texture-examples.\n";
    if (withImage) {
        std::ofstream mtl(dir + name + ".mtl");
        mtl << "# " << title << "\nnewmtl " << name << "\n\tKa 0.1 0.1 0.1\n\tKd 1 1 1\n\tKs 0.2 0.2 0.2\n"
            << "map_Kd " << name << ".png\n";
        // usemtl applies to the faces after it, so it has to precede the f lines.
        obj << "mtllib " << name << ".mtl\nusemtl " << name << "\n";
        if (!mtl) {
            std::fprintf(stderr, "Could not write %s%s.mtl\n", dir.c_str(), name.c_str());
            return false;
        }
    }
    char line[96];
    for (size_t i = 0; i + 2 < positions.size(); i += 3) {
        std::snprintf(line, sizeof(line), "v %.6f %.6f %.6f\n", positions[i], positions[i + 1], positions[i + 2]);
        obj << line;
    }
    for (size_t i = 0; i + 1 < texCoords.size(); i += 2) {
        std::snprintf(line, sizeof(line), "vt %.6f %.6f\n", texCoords[i], texCoords[i + 1]);
        obj << line;
    }
    for (const std::vector<Corner>& face : faces) {
        obj << "f";
        // OBJ counts from 1: position 0 with texCoord 4 is written as 1/5.
        for (const Corner& c : face)
            obj << " " << c.position + 1 << "/" << c.texCoord + 1;
        obj << "\n";
    }
    if (!obj) {
        std::fprintf(stderr, "Could not write %s%s.obj\n", dir.c_str(), name.c_str());
        return false;
    }
    if (!withImage)
        return true;
    const std::string png = dir + name + ".png";
    // Rows are tightly packed, 4 bytes per pixel, so a width of 512 has a stride of 2048; rgba
    // must hold width * height * 4 bytes.
    if (!stbi_write_png(png.c_str(), width, height, 4, rgba.data(), width * 4)) {
        std::fprintf(stderr, "Could not write %s\n", png.c_str());
        return false;
    }
    return true;
}
