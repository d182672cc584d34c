#include "mesh/ModelOff.h"

#include "mesh/TextHelpers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace {

const int lineSize = 1024;
// Counts come from the file; reserve no more than this up front so that a
// wrong count cannot demand a huge allocation before anything is read.
const size_t maxReserve = 1u << 20;

}  // namespace

bool ModelOff::load(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::printf("Could not open file %s!", path.c_str());
        return false;
    }
    char line[lineSize];
    if (readLine(in, line, lineSize) == 0 || std::strcmp(line, "OFF") != 0) {
        std::printf("Invalid Off file %s!", path.c_str());
        return false;
    }
    boundingBox->reset();
    indices.clear();
    positions.clear();
    normals.clear();
    int vertexCount = -1, faceCount = -1;
    if (!readCounts(in, path, vertexCount, faceCount))
        return false;
    readPositions(in, vertexCount);
    if (!readFaces(in, path, faceCount))
        return false;
    computeNormals();
    return true;
}

bool ModelOff::readCounts(std::istream& in, const std::string& path, int& vertexCount, int& faceCount)
{
    char line[lineSize];
    int edgeCount = -1;  // read and not used
    const bool read = readLine(in, line, lineSize) > 0;
    if (!read || std::sscanf(line, "%d %d %d", &vertexCount, &faceCount, &edgeCount) != 3 || vertexCount < 0 ||
        faceCount < 0 || edgeCount < 0) {
        std::printf("Invalid counts in Off file %s!\n", path.c_str());
        return false;
    }
    indices.reserve(std::min(static_cast<size_t>(faceCount) * 3, maxReserve));
    positions.reserve(std::min(static_cast<size_t>(vertexCount), maxReserve));
    return true;
}

void ModelOff::readPositions(std::istream& in, int vertexCount)
{
    char line[lineSize];
    for (int i = 0; i < vertexCount && readLine(in, line, lineSize) > 0; ++i) {
        Vec3 p;
        std::sscanf(line, "%f %f %f", &p.x, &p.y, &p.z);
        positions.push_back(p);
        boundingBox->extend(p);
    }
}

// Every index must name a vertex that was read.
bool ModelOff::readFaces(std::istream& in, const std::string& path, int faceCount)
{
    char line[lineSize];
    const long long vertexCount = static_cast<long long>(positions.size());
    for (int j = 0; j < faceCount && readLine(in, line, lineSize) > 0; ++j) {
        int corners = -1, a = -1, b = -1, c = -1, extra = -1;
        std::sscanf(line, "%d %d %d %d %d", &corners, &a, &b, &c, &extra);
        if (corners != 3)
            return false;
        for (int v : {a, b, c}) {
            if (v < 0 || v >= vertexCount) {
                std::printf("Invalid face index in Off file %s, line %d!\n", path.c_str(),
                            static_cast<int>(vertexCount + j + 3));
                return false;
            }
        }
        indices.insert(indices.end(), {static_cast<uint32_t>(a), static_cast<uint32_t>(b), static_cast<uint32_t>(c)});
    }
    return true;
}
