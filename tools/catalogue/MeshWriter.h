#pragma once
// Writes catalogue meshes as OBJ (quads or triangles, optionally with one smooth
// normal per position, texture coordinates and a material library) or as OFF.
// Numbers are printed with a fixed precision so the output is the same on every run.

#include "PolyMesh.h"

#include <string>
#include <vector>

struct ObjLayout {
    bool normals = false;        // "vn" lines, one per position
    bool texcoords = false;      // "vt" lines from a cylindrical projection about y
    std::string materialLibrary; // "mtllib" file name, empty for none
    std::string material;        // "usemtl" name
};

class MeshWriter {
public:
    // The text a position is written as; two vertices with the same key read back as one.
    static std::string positionKey(const Vec3& p);
    static std::vector<std::string> positionKeys(const PolyMesh& mesh);
    static bool writeObj(const std::string& path, const PolyMesh& mesh, const ObjLayout& layout,
                         const std::string& title);
    static bool writeOff(const std::string& path, const PolyMesh& mesh);
    // The shared material library of the catalogue.
    static bool writeMaterialLibrary(const std::string& path);
};
