#include "mesh/ModelOff.h"

#include "mesh/LineReader.h"
#include "mesh/TextHelpers.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <fstream>
#include <string_view>

namespace {

const int lineSize = 1024;

// The line up to its first '\0'.
std::string_view nextLine(LineReader& lines, int& consumed)
{
    std::string_view line;
    consumed = lines.next(line, lineSize);
    return line.substr(0, line.find('\0'));
}

// Up to count numbers as scanf reads "%d %d ...": the first that fails ends
// the reading and leaves it and the ones after it as they were.
void readIntegers(std::string_view line, long long* values, int count)
{
    TextScanner scanner(line.data(), line.data() + line.size());
    for (int i = 0; i < count && scanner.readInteger(values[i]); ++i) {
    }
}

}  // namespace

bool ModelOff::load(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::printf("Could not open file %s!", path.c_str());
        return false;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff end = in.tellg();
    in.seekg(0, std::ios::beg);
    const size_t fileBytes = end > 0 ? size_t(end) : 0;
    LineReader lines(in);
    int consumed = 0;
    if (nextLine(lines, consumed) != "OFF" || consumed == 0) {
        std::printf("Invalid Off file %s!", path.c_str());
        return false;
    }
    boundingBox->reset();
    indices.clear();
    positions.clear();
    normals.clear();
    int vertexCount = -1, faceCount = -1;
    if (!readCounts(lines, path, fileBytes, vertexCount, faceCount))
        return false;
    readPositions(lines, vertexCount);
    if (!readFaces(lines, path, faceCount))
        return false;
    computeNormals();
    return true;
}

// The arrays are sized once from the counts, but never beyond what the file
// can hold (a line of at least one character per vertex, of seven per face),
// so that a wrong count cannot demand more memory than reading would.
bool ModelOff::readCounts(LineReader& lines, const std::string& path, size_t fileBytes, int& vertexCount,
                          int& faceCount)
{
    long long counts[3] = {-1, -1, -1};  // vertices, faces, edges (read and not used)
    int consumed = 0;
    const std::string_view line = nextLine(lines, consumed);
    if (consumed > 0)
        readIntegers(line, counts, 3);
    bool valid = consumed > 0;
    for (long long count : counts)
        valid = valid && count >= 0 && count <= INT_MAX;
    if (!valid) {
        std::printf("Invalid counts in Off file %s!\n", path.c_str());
        return false;
    }
    vertexCount = int(counts[0]);
    faceCount = int(counts[1]);
    indices.reserve(std::min(size_t(faceCount), fileBytes / 7 + 1) * 3);
    positions.reserve(std::min(size_t(vertexCount), fileBytes));
    return true;
}

void ModelOff::readPositions(LineReader& lines, int vertexCount)
{
    int consumed = 0;
    for (int i = 0; i < vertexCount; ++i) {
        const std::string_view line = nextLine(lines, consumed);
        if (consumed == 0)
            break;
        TextScanner scanner(line.data(), line.data() + line.size());
        Vec3 p;
        if (scanner.readFloat(p.x) && scanner.readFloat(p.y))
            scanner.readFloat(p.z);
        positions.push_back(p);
        boundingBox->extend(p);
    }
}

// Every index must name a vertex that was read.
bool ModelOff::readFaces(LineReader& lines, const std::string& path, int faceCount)
{
    const long long vertexCount = static_cast<long long>(positions.size());
    int consumed = 0;
    for (int j = 0; j < faceCount; ++j) {
        const std::string_view line = nextLine(lines, consumed);
        if (consumed == 0)
            break;
        long long numbers[5] = {-1, -1, -1, -1, -1};  // corner count, three indices, one more not used
        readIntegers(line, numbers, 5);
        if (numbers[0] != 3)
            return false;
        for (int k = 1; k <= 3; ++k) {
            if (numbers[k] < 0 || numbers[k] >= vertexCount) {
                std::printf("Invalid face index in Off file %s, line %d!\n", path.c_str(),
                            static_cast<int>(vertexCount + j + 3));
                return false;
            }
        }
        indices.insert(indices.end(), {uint32_t(numbers[1]), uint32_t(numbers[2]), uint32_t(numbers[3])});
    }
    return true;
}
