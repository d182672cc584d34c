#pragma once
// OFF reader for triangle meshes: the "OFF" line, a count line, one position
// per vertex line, one "3 a b c" line per face (0-based indices). Normals are
// always computed. A face with another corner count, a face index outside
// the vertices read, or a count line without three non-negative numbers
// rejects the file. A file that ends before its counts keeps what was read.
#include "mesh/Model3D.h"

class ModelOff : public Model3D {
public:
    bool load(const std::string& path) override;

private:
    bool readCounts(std::istream& in, const std::string& path, int& vertexCount, int& faceCount);
    void readPositions(std::istream& in, int vertexCount);
    bool readFaces(std::istream& in, const std::string& path, int faceCount);
};
