#pragma once
// A mesh with texture coordinates per face corner, written as OBJ ("v",
// "vt" and "f v/vt" lines) beside a material library whose one material
// names its image with "map_Kd", and the image itself as PNG.
#include <string>
#include <vector>

struct TexturedMesh {
    struct Corner {
        int position;  // 0-based into positions
        int texCoord;  // 0-based into texCoords
    };
    std::vector<float> positions;  // x, y, z per vertex
    std::vector<float> texCoords;  // u, v per value
    std::vector<std::vector<Corner>> faces;  // triangles and quads, counter-clockwise

    int addPosition(float x, float y, float z);
    int addTexCoord(float u, float v);

    // Writes dir/name.obj, dir/name.mtl and dir/name.png (width x height
    // RGBA pixels, top row first); without pixels the OBJ alone, with no
    // material library. False when a file cannot be written.
    bool write(const std::string& dir, const std::string& name, const std::string& title, int width, int height,
               const std::vector<unsigned char>& rgba) const;
};
