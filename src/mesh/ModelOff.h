#pragma once
// OFF reader for triangle meshes: the "OFF" line, a count line, one position
// per vertex line, one "3 a b c" line per face (0-based indices). Normals are
// always computed. A face with another corner count, a face index outside
// the vertices read, or a count line without three non-negative numbers
// (each within the range of int) rejects the file. A file that ends before
// its counts keeps what was read.
#include "mesh/Model3D.h"

class LineReader;

class ModelOff : public Model3D {
public:
    bool load(const std::string& path) override;

private:
    bool readCounts(LineReader& lines, const std::string& path, size_t fileBytes, int& vertexCount, int& faceCount);
    void readPositions(LineReader& lines, int vertexCount);
    bool readFaces(LineReader& lines, const std::string& path, int faceCount);
};
