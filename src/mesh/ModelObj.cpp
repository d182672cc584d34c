#include "mesh/ModelObj.h"

#include "framework/LoadProgress.h"
#include "mesh/CornerWelder.h"
#include "mesh/LineReader.h"
#include "mesh/MaterialLibrary.h"
#include "mesh/ObjTagReader.h"
#include "mesh/TextHelpers.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string_view>
#include <utility>

namespace {

const int lineSize = 1024;

// The numbers of one face line as written: per corner the position, texture
// and normal index (0 where the form has none or the line lacks the number).
struct FaceNumbers {
    int cornerCount = 0;
    bool hasTexture = false;
    bool hasNormal = false;
    long long index[4][3] = {};
};

void spreadNumbers(const long long* numbers, int stride, FaceNumbers& face)
{
    for (int c = 0; c < face.cornerCount; ++c) {
        const long long* n = numbers + c * stride;
        face.index[c][0] = n[0];
        if (face.hasTexture)
            face.index[c][1] = n[1];
        if (face.hasNormal)
            face.index[c][2] = face.hasTexture ? n[2] : n[1];
    }
}

// Reads the keyword, then up to four corners of stride numbers each, the
// numbers of a corner joined by separator ("/" or "//"), as scanf reads the
// format "%s %d/%d %d/%d ...": whitespace may come before a number, never
// before a separator, and the first number that fails ends the reading.
// Returns the count of numbers read.
int scanCorners(std::string_view line, int stride, const char* separator, long long* n)
{
    TextScanner scanner(line.data(), line.data() + line.size());
    if (!scanner.skipWord())
        return -1;
    int read = 0;
    for (int c = 0; c < 4; ++c) {
        for (int k = 0; k < stride; ++k) {
            if (k > 0) {
                for (const char* s = separator; *s != '\0'; ++s) {
                    if (!scanner.literal(*s))
                        return read;
                }
            }
            if (!scanner.readInteger(n[read]))
                return read;
            ++read;
        }
    }
    return read;
}

// The form is chosen by the number of '/' on the line and whether it has "//".
// Returns false for a form this reader does not know.
bool parseFace(std::string_view line, FaceNumbers& face)
{
    long long n[12] = {};
    int slashes = 0;
    bool doubleSlash = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '/') {
            ++slashes;
            doubleSlash = doubleSlash || (i > 0 && line[i - 1] == '/');
        }
    }
    int stride = 1;
    if (doubleSlash) {
        face.hasNormal = true;
        stride = 2;
        face.cornerCount = (slashes == 6) ? 3 : 4;
        scanCorners(line, 2, "//", n);
    } else if (slashes == 3 || slashes == 4) {
        face.hasTexture = true;
        stride = 2;
        face.cornerCount = (slashes == 3) ? 3 : 4;
        scanCorners(line, 2, "/", n);
    } else if (slashes == 6 || slashes == 8) {
        face.hasTexture = true;
        face.hasNormal = true;
        stride = 3;
        face.cornerCount = (slashes == 6) ? 3 : 4;
        scanCorners(line, 3, "/", n);
    } else if (slashes == 0) {
        // Three numbers make a triangle, anything else a quad.
        face.cornerCount = (scanCorners(line, 1, "", n) == 3) ? 3 : 4;
    } else {
        return false;
    }
    spreadNumbers(n, stride, face);
    return true;
}

// 1-based index into a list of count elements read so far; negative values
// count back from the end (-1 is the last). False for 0 and out-of-range
// values, among them every number beyond the range of int.
bool resolveIndex(long long written, size_t count, int& resolved)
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
    void transferTexCoords();
    void resolveTags();

private:
    bool handleLine(std::string_view line);
    void readVector(std::string_view line, std::vector<Vec3>& out);
    void readLibrary(std::string_view line);
    bool readFace(std::string_view line);
    bool resolveCorner(const FaceNumbers& face, int c, ObjCorner& corner) const;
    void readTexCoord(std::string_view line);
    void keepTexCoords(const FaceNumbers& face);
    void dropTexCoords(const char* cause);
    void smoothNormalsForCornersWithout();

    Model3D& model_;
    const std::string& path_;
    std::vector<Vec3> rawPositions_;
    std::vector<Vec3> rawNormals_;
    // Texture coordinates: the "vt" pairs as read, and per triangle corner the
    // 0-based pair it names. Faces must all name them or all not; the first
    // face that breaks this, or names a pair that was not read, drops them
    // (with one message) and the mesh loads without.
    std::vector<float> rawTexCoords_;
    std::vector<uint32_t> cornerTexCoords_;
    enum class TexCoordState { none, kept, dropped } texCoordState_ = TexCoordState::none;
    int facesRead_ = 0;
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
    std::string_view line;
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

// The keyword is what comes before the first space; a line ends at its first
// '\0'.
bool ObjParser::handleLine(std::string_view line)
{
    line = line.substr(0, line.find('\0'));
    const size_t space = line.find(' ');
    if (space == std::string_view::npos)
        return true;
    const std::string_view keyword = line.substr(0, space);
    if (keyword == "v") {
        readVector(line, rawPositions_);
        model_.boundingBox->extend(rawPositions_.back());
    } else if (keyword.compare(0, 6, "mtllib") == 0) {
        readLibrary(line);
    } else if (keyword.compare(0, 6, "usemtl") == 0) {
        return true;
    } else if (keyword.compare(0, 2, "vt") == 0) {
        readTexCoord(line);
    } else if (!keyword.empty() && keyword[0] == 'f') {
        return readFace(line);
    } else if (keyword == "vn") {
        readVector(line, rawNormals_);
    } else if (keyword == "t") {
        tags_.readLine(line, lineNumber_);
    }
    return true;
}

// The keyword and up to three numbers; a missing or unreadable number and
// the ones after it are 0.
void ObjParser::readVector(std::string_view line, std::vector<Vec3>& out)
{
    TextScanner scanner(line.data(), line.data() + line.size());
    Vec3 v;
    scanner.skipWord();
    if (scanner.readFloat(v.x) && scanner.readFloat(v.y))
        scanner.readFloat(v.z);
    out.push_back(v);
}

// The library lies beside the OBJ file; its failures are reported by the
// library reader and do not stop the mesh from loading. Its name is the
// first word after "mtllib".
void ObjParser::readLibrary(std::string_view line)
{
    TextScanner scanner(line.data() + 6, line.data() + line.size());
    scanner.skipSpace();
    const char* name = scanner.position();
    if (!scanner.skipWord())
        return;
    std::string libraryPath;
    directoryOf(path_, libraryPath);
    libraryPath.append(name, scanner.position());
    readMaterialLibrary(libraryPath, model_.materials);
}

bool ObjParser::resolveCorner(const FaceNumbers& face, int c, ObjCorner& corner) const
{
    const long long* written = face.index[c];
    int texture = 0, normal = 0;
    if (!resolveIndex(written[0], rawPositions_.size(), corner.position))
        return false;
    // A texture index outside the pairs read drops the texture coordinates
    // (keepTexCoords), not the face: the corner then welds as one without.
    if (face.hasTexture && !resolveIndex(written[1], rawTexCoords_.size() / 2, texture))
        texture = 0;
    if (face.hasNormal && !resolveIndex(written[2], rawNormals_.size(), normal))
        return false;
    corner.hasNormal = face.hasNormal;
    corner.second = face.hasNormal ? normal : texture;
    return true;
}

bool ObjParser::readFace(std::string_view line)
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
    keepTexCoords(face);
    ++facesRead_;
    return true;
}

// The keyword and up to two numbers, as "%s %f %f"; a missing or unreadable
// number and the one after it are 0. A pair that is not finite (written as
// nan or inf, or beyond the float range) would poison every sum of the
// refinement: it drops the texture coordinates, with its line named.
void ObjParser::readTexCoord(std::string_view line)
{
    TextScanner scanner(line.data(), line.data() + line.size());
    float uv[2] = {0.0f, 0.0f};
    scanner.skipWord();
    if (scanner.readFloat(uv[0]))
        scanner.readFloat(uv[1]);
    rawTexCoords_.insert(rawTexCoords_.end(), uv, uv + 2);
    if ((!std::isfinite(uv[0]) || !std::isfinite(uv[1])) && texCoordState_ != TexCoordState::dropped)
        dropTexCoords("Texture coordinate not finite");
}

// Appends the face's texture indices in the order its triangles were
// appended, so they stay parallel to the indices.
void ObjParser::keepTexCoords(const FaceNumbers& face)
{
    if (texCoordState_ == TexCoordState::dropped)
        return;
    if (face.hasTexture != (texCoordState_ == TexCoordState::kept) && facesRead_ > 0) {
        dropTexCoords("Faces with and without texture coordinates");
        return;
    }
    if (!face.hasTexture)
        return;
    texCoordState_ = TexCoordState::kept;
    uint32_t pair[4];
    for (int c = 0; c < face.cornerCount; ++c) {
        int texture = 0;
        if (!resolveIndex(face.index[c][1], rawTexCoords_.size() / 2, texture)) {
            dropTexCoords("Invalid texture coordinate index");
            return;
        }
        pair[c] = uint32_t(texture - 1);
    }
    cornerTexCoords_.insert(cornerTexCoords_.end(), {pair[0], pair[1], pair[2]});
    if (face.cornerCount == 4)
        cornerTexCoords_.insert(cornerTexCoords_.end(), {pair[0], pair[2], pair[3]});
}

void ObjParser::dropTexCoords(const char* cause)
{
    std::printf("%s in file %s, line %d: the mesh loads without texture coordinates.\n", cause, path_.c_str(),
                lineNumber_);
    texCoordState_ = TexCoordState::dropped;
    cornerTexCoords_.clear();
}

void ObjParser::transferTexCoords()
{
    if (texCoordState_ != TexCoordState::kept)
        return;
    model_.texCoordIndices.swap(cornerTexCoords_);
    model_.texCoords.swap(rawTexCoords_);
}

void ObjParser::transferVertices()
{
    const std::vector<ObjCorner>& corners = welder_.corners();
    model_.positions.reserve(corners.size());
    if (!rawNormals_.empty())
        model_.normals.reserve(corners.size());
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
    texCoordIndices.clear();
    texCoords.clear();
    ObjParser parser(*this, path);
    if (!parser.readAll(in))
        return false;
    parser.transferVertices();
    parser.transferTexCoords();
    parser.resolveTags();
    return true;
}
