#include "mesh/ModelObj.h"

#include "framework/LoadProgress.h"
#include "mesh/CornerWelder.h"
#include "mesh/LineReader.h"
#include "mesh/MaterialLibrary.h"
#include "mesh/ObjTagReader.h"
#include "mesh/TextHelpers.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <utility>

namespace {

const int lineSize = 1024;

// The numbers of one face line as written: per corner the position, texture
// and normal index (0 where the form has none or the line lacks the number).
struct FaceNumbers {
    int cornerCount = 0;
    bool hasTexture = false;
    bool hasNormal = false;
    int index[4][3] = {};
};

int countChar(const char* line, char c)
{
    int n = 0;
    for (const char* p = line; *p != '\0'; ++p)
        n += (*p == c) ? 1 : 0;
    return n;
}

void spreadNumbers(const int* numbers, int stride, FaceNumbers& face)
{
    for (int c = 0; c < face.cornerCount; ++c) {
        const int* n = numbers + c * stride;
        face.index[c][0] = n[0];
        if (face.hasTexture)
            face.index[c][1] = n[1];
        if (face.hasNormal)
            face.index[c][2] = face.hasTexture ? n[2] : n[1];
    }
}

// The form is chosen by the number of '/' on the line and whether it has "//".
// Returns false for a form this reader does not know.
bool parseFace(const char* line, FaceNumbers& face)
{
    char keyword[lineSize];
    int n[12] = {};
    const int slashes = countChar(line, '/');
    int stride = 1;
    if (std::strstr(line, "//") != nullptr) {
        face.hasNormal = true;
        stride = 2;
        face.cornerCount = (slashes == 6) ? 3 : 4;
        std::sscanf(line, "%1023s %d//%d %d//%d %d//%d %d//%d", keyword, &n[0], &n[1], &n[2], &n[3], &n[4], &n[5],
                    &n[6], &n[7]);
    } else if (slashes == 3 || slashes == 4) {
        face.hasTexture = true;
        stride = 2;
        face.cornerCount = (slashes == 3) ? 3 : 4;
        std::sscanf(line, "%1023s %d/%d %d/%d %d/%d %d/%d", keyword, &n[0], &n[1], &n[2], &n[3], &n[4], &n[5], &n[6],
                    &n[7]);
    } else if (slashes == 6 || slashes == 8) {
        face.hasTexture = true;
        face.hasNormal = true;
        stride = 3;
        face.cornerCount = (slashes == 6) ? 3 : 4;
        std::sscanf(line, "%1023s %d/%d/%d %d/%d/%d %d/%d/%d %d/%d/%d", keyword, &n[0], &n[1], &n[2], &n[3], &n[4],
                    &n[5], &n[6], &n[7], &n[8], &n[9], &n[10], &n[11]);
    } else if (slashes == 0) {
        const int items = std::sscanf(line, "%1023s %d %d %d %d", keyword, &n[0], &n[1], &n[2], &n[3]);
        face.cornerCount = (items == 4) ? 3 : 4;
    } else {
        return false;
    }
    spreadNumbers(n, stride, face);
    return true;
}

// 1-based index into a list of count elements read so far; negative values
// count back from the end (-1 is the last). False for 0 and out-of-range values.
bool resolveIndex(int written, size_t count, int& resolved)
{
    const long long value = (written < 0) ? static_cast<long long>(count) + written + 1 : written;
    if (value < 1 || value > static_cast<long long>(count))
        return false;
    resolved = static_cast<int>(value);
    return true;
}

// Working lists of one load; dropped when it ends.
class ObjParser {
public:
    ObjParser(Model3D& model, const std::string& path)
        : model_(model), path_(path), welder_(rawPositions_, rawNormals_), tags_(path) {}

    bool readAll(std::istream& in);
    void transferVertices();
    void resolveTags();

private:
    bool handleLine(const char* line);
    void readPosition(const char* line);
    void readNormal(const char* line);
    void readLibrary(const char* line);
    bool readFace(const char* line);
    bool resolveCorner(const FaceNumbers& face, int c, ObjCorner& corner) const;
    void smoothNormalsForCornersWithout();

    Model3D& model_;
    const std::string& path_;
    std::vector<Vec3> rawPositions_;
    std::vector<Vec3> rawNormals_;
    size_t rawTextureCount_ = 0;  // texture coordinates are counted, never kept
    CornerWelder welder_;
    ObjTagReader tags_;
    // Corners welded into a vertex first made from another "v" line: the
    // tags name positions, so they need every vertex a position went to.
    ObjTagReader::VertexCopies otherCopies_;
    int lineNumber_ = 0;
};

bool ObjParser::readAll(std::istream& in)
{
    in.seekg(0, std::ios::end);
    const double size = double(in.tellg());
    in.seekg(0, std::ios::beg);
    char line[lineSize];
    LineReader lines(in);
    while (lines.next(line, lineSize) > 0) {
        ++lineNumber_;
        if (lineNumber_ % 65536 == 0)
            LoadProgress::report("reading", size > 0.0 ? double(lines.offset()) / size : 0.0);
        if (!handleLine(line))
            return false;
    }
    return true;
}

bool ObjParser::handleLine(const char* line)
{
    const char* space = std::strchr(line, ' ');
    if (space == nullptr)
        return true;
    const std::string keyword(line, space - line);
    if (keyword == "v")
        readPosition(line);
    else if (keyword.compare(0, 6, "mtllib") == 0)
        readLibrary(line);
    else if (keyword.compare(0, 6, "usemtl") == 0)
        return true;
    else if (keyword.compare(0, 2, "vt") == 0)
        ++rawTextureCount_;
    else if (keyword[0] == 'f')
        return readFace(line);
    else if (keyword == "vn")
        readNormal(line);
    else if (keyword == "t")
        tags_.readLine(line, lineNumber_);
    return true;
}

void ObjParser::readPosition(const char* line)
{
    char keyword[lineSize];
    Vec3 p;
    std::sscanf(line, "%1023s %f %f %f", keyword, &p.x, &p.y, &p.z);
    rawPositions_.push_back(p);
    model_.boundingBox->extend(p);
}

void ObjParser::readNormal(const char* line)
{
    char keyword[lineSize];
    Vec3 n;
    std::sscanf(line, "%1023s %f %f %f", keyword, &n.x, &n.y, &n.z);
    rawNormals_.push_back(n);
}

// The library lies beside the OBJ file; its failures are reported by the
// library reader and do not stop the mesh from loading.
void ObjParser::readLibrary(const char* line)
{
    char name[lineSize];
    if (std::sscanf(line, "mtllib %1023s", name) != 1)
        return;
    std::string libraryPath;
    directoryOf(path_, libraryPath);
    libraryPath += name;
    readMaterialLibrary(libraryPath, model_.materials);
}

bool ObjParser::resolveCorner(const FaceNumbers& face, int c, ObjCorner& corner) const
{
    const int* written = face.index[c];
    int texture = 0, normal = 0;
    if (!resolveIndex(written[0], rawPositions_.size(), corner.position))
        return false;
    if (face.hasTexture && !resolveIndex(written[1], rawTextureCount_, texture))
        return false;
    if (face.hasNormal && !resolveIndex(written[2], rawNormals_.size(), normal))
        return false;
    corner.hasNormal = face.hasNormal;
    corner.second = face.hasNormal ? normal : texture;
    return true;
}

bool ObjParser::readFace(const char* line)
{
    FaceNumbers face;
    if (!parseFace(line, face)) {
        std::printf("Unsupported face format in file %s, line %d!\n", path_.c_str(), lineNumber_);
        return false;
    }
    uint32_t vertex[4];
    for (int c = 0; c < face.cornerCount; ++c) {
        ObjCorner corner;
        if (!resolveCorner(face, c, corner)) {
            std::printf("Invalid face index in file %s, line %d!\n", path_.c_str(), lineNumber_);
            return false;
        }
        vertex[c] = welder_.vertexOf(corner);
        if (welder_.corners()[vertex[c]].position != corner.position)
            otherCopies_.emplace_back(uint32_t(corner.position - 1), vertex[c]);
    }
    std::vector<uint32_t>& indices = model_.indices;
    indices.insert(indices.end(), {vertex[0], vertex[1], vertex[2]});
    if (face.cornerCount == 4)
        indices.insert(indices.end(), {vertex[0], vertex[2], vertex[3]});
    model_.polyType = (face.cornerCount == 4) ? PolyTypeQuad : PolyTypeTriangle;
    return true;
}

void ObjParser::transferVertices()
{
    const std::vector<ObjCorner>& corners = welder_.corners();
    for (const ObjCorner& corner : corners) {
        model_.positions.push_back(rawPositions_[corner.position - 1]);
        if (!rawNormals_.empty())
            model_.normals.push_back(corner.hasNormal ? rawNormals_[corner.second - 1] : Vec3());
    }
    if (model_.normals.empty())
        model_.computeNormals();
    else
        smoothNormalsForCornersWithout();
}

void ObjParser::resolveTags()
{
    if (tags_.empty())
        return;
    const std::vector<ObjCorner>& corners = welder_.corners();
    ObjTagReader::VertexCopies copies;
    copies.reserve(corners.size() + otherCopies_.size());
    for (size_t v = 0; v < corners.size(); ++v)
        copies.emplace_back(uint32_t(corners[v].position - 1), uint32_t(v));
    copies.insert(copies.end(), otherCopies_.begin(), otherCopies_.end());
    tags_.resolve(rawPositions_.size(), std::move(copies), model_.indices, model_.sharpness);
}

// Vertices welded from corners without a normal index get the area-weighted
// normal of the faces that use them.
void ObjParser::smoothNormalsForCornersWithout()
{
    const std::vector<ObjCorner>& corners = welder_.corners();
    bool anyWithout = false;
    for (const ObjCorner& corner : corners)
        anyWithout = anyWithout || !corner.hasNormal;
    if (!anyWithout)
        return;
    std::vector<Vec3> fileNormals;
    fileNormals.swap(model_.normals);
    model_.computeNormals();
    for (size_t i = 0; i < corners.size(); ++i) {
        if (corners[i].hasNormal)
            model_.normals[i] = fileNormals[i];
    }
}

}  // namespace

bool ModelObj::load(const std::string& path)
{
    if (!fileExists(path)) {
        std::printf("File ModelObj does not exist: %s!\n", path.c_str());
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::printf("Could not open file %s!", path.c_str());
        return false;
    }
    boundingBox->reset();
    indices.clear();
    positions.clear();
    normals.clear();
    sharpness = SharpnessTags();
    ObjParser parser(*this, path);
    if (!parser.readAll(in))
        return false;
    parser.transferVertices();
    parser.resolveTags();
    return true;
}
