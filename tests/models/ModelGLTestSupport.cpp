/*
 * Shared ground for the model tests that need a GL context: it offers an offscreen target, turns a
 * test mesh into a loaded model by way of a temporary OBJ file, and fills and reads back float
 * textures. On the CPU side it repeats skinning and refinement, so that a test has values to hold
 * the GPU results against. patternVertexMap joins the two sides by telling which refined CPU
 * vertex lies behind each vertex of a patch's pattern. The camera and capture route helpers let
 * tests run the same views and surface routes. The GL helpers work on the current context and
 * change its bindings and matrices.
 */
#include "ModelGLTestSupport.h"
#include "GLTestContext.h"
#include "bft/BFTPool.h"
#include "TextureReadBack.h"
#include "models/ModelBFT.h"
#include "models/SkinningData.h"
#include "gpu/DataAsTexture.h"
#include "gpu/FBOPackage.h"
#include "mesh/Model3D.h"
#include "mesh/ModelLoader.h"
#include "prep/refine/LoopRefinement.h"
#include "prep/PatchList.h"

#include <GL/glew.h>

#include <array>
#include <map>
#include <unistd.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace ModelGLTestSupport {

// Leaves the new framebuffer bound and the viewport set, so a test can draw straight after
// construction.
OffscreenTarget::OffscreenTarget(int size_) : size(size_)
{
    glGenFramebuffers(1, &framebuffer);
    glGenRenderbuffers(2, renderbuffers);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size, size);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size, size);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffers[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, renderbuffers[1]);
    bind();
}

OffscreenTarget::~OffscreenTarget()
{
    // Go back to the default framebuffer first, so that none of the objects deleted next is still
    // in use as the target.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteRenderbuffers(2, renderbuffers);
    glDeleteFramebuffers(1, &framebuffer);
}

void OffscreenTarget::bind() const
{
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, size, size);
}

bool OffscreenTarget::complete() const
{
    // The query concerns whichever framebuffer is bound, so bind() has to come first if another
    // target was bound since construction.
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

std::vector<unsigned char> OffscreenTarget::read(int channels) const
{
    std::vector<unsigned char> pixels(size_t(size) * size * channels);
    // Rows are packed without padding to match the vector's size. With 3 channels and a side of 5,
    // a row is 15 bytes; the default alignment of 4 would stretch it to 16 and write past the end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size, size, channels == 4 ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Returns the path even if the file can't be opened, which leaves it to the loader to report the
// failure. Mesh names that differ only in punctuation give the same path within one process, so
// the later mesh replaces the earlier file.
std::string writeObj(const TestMesh& mesh)
{
    std::string name = mesh.name;
    for (char& c : name) {
        // The cast is needed because isalnum is undefined for negative char values.
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    // Test programs run in parallel: each writes its own files.
    const std::string path =
        testing::TempDir() + "veltria_models_" + std::to_string(getpid()) + "_" + name + ".obj";
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file)
        return path;
    // Nine significant digits are enough to bring any finite float back bit for bit, and
    // renumberedTags relies on that when it looks up vertices by position.
    for (const Vec3& p : mesh.positions)
        std::fprintf(file, "v %.9g %.9g %.9g\n", p.x, p.y, p.z);
    // OBJ counts vertices from 1, hence the + 1 on each index.
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3)
        std::fprintf(file, "f %u %u %u\n", mesh.indices[t] + 1, mesh.indices[t + 1] + 1,
                     mesh.indices[t + 2] + 1);
    std::fclose(file);
    return path;
}

namespace {

// The mesh's tags in the vertex numbers of the mesh as read back (the reader
// numbers vertices as the faces first use them), matched by position: the
// OBJ file holds every coordinate exactly.
SharpnessTags renumberedTags(const TestMesh& mesh, const Model3D& read)
{
    std::map<std::array<float, 3>, uint32_t> readNumber;
    // emplace keeps the first entry, so where several vertices share a position the lowest number
    // stands for all of them.
    for (uint32_t v = 0; v < read.positions.size(); ++v)
        readNumber.emplace(std::array<float, 3>{read.positions[v].x, read.positions[v].y, read.positions[v].z}, v);
    auto number = [&](uint32_t v) {
        const Vec3& p = mesh.positions[v];
        const auto found = readNumber.find({p.x, p.y, p.z});
        if (found == readNumber.end()) {
            // ADD_FAILURE marks the test as failed but doesn't stop it, so a number that can't be
            // a vertex is returned to carry on with.
            ADD_FAILURE() << mesh.name << ": vertex " << v << " not found in the file read back";
            return ~0u;
        }
        return found->second;
    };
    SharpnessTags tags = mesh.tags;
    for (SharpEdge& e : tags.edges) {
        e.a = number(e.a);
        e.b = number(e.b);
    }
    for (SharpCorner& c : tags.corners)
        c.vertex = number(c.vertex);
    return tags;
}

}  // namespace

// The OBJ file carries positions and faces only. An untagged mesh can therefore be loaded
// directly, while a tagged one is read first, gets its tags in the new numbering and is then
// handed to adopt. Returns null if either way fails.
std::unique_ptr<ModelBFT> loadBFT(const TestMesh& mesh, const ModelBFT::Options& options)
{
    std::unique_ptr<ModelBFT> model(new ModelBFT(options));
    const std::string path = writeObj(mesh);
    if (mesh.tags.empty()) {
        if (!model->load(path.c_str()))
            return nullptr;
        return model;
    }
    Model3D* read = ModelLoader::instance()->createModel(path);
    if (read)
        read->sharpness = renumberedTags(mesh, *read);
    if (!model->adopt(read, path.c_str()))
        return nullptr;
    return model;
}

std::vector<Vec3> readTexture(const DataAsTexture* texture, size_t count)
{
    const std::vector<float> texels = readTexels(*texture);
    std::vector<Vec3> values;
    // Takes the first three of each texel's four floats and drops the fourth. The result is
    // shorter than count if the texture holds fewer texels, so callers should compare sizes too.
    for (size_t i = 0; i < count && 4 * i + 2 < texels.size(); ++i)
        values.push_back(Vec3(texels[4 * i], texels[4 * i + 1], texels[4 * i + 2]));
    return values;
}

void fillTexture(const DataAsTexture* texture, float value)
{
    FBOPackage* fbo = FBOPackage::getInstance();
    fbo->bindTarget(texture->getId(), texture->getWidth(), texture->getHeight());
    glClearColor(value, value, value, value);
    glClear(GL_COLOR_BUFFER_BIT);
    fbo->unbind(0);
    // The clear colour is global GL state; put it back to zero so that later clears don't pick up
    // the fill value.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
}

// Counterpart of fillTexture for finding out whether a texture was written to. An empty list
// counts as equal.
bool allEqual(const std::vector<Vec3>& values, float value)
{
    for (const Vec3& v : values)
        if (v != Vec3(value, value, value))
            return false;
    return true;
}

Vec3 skinnedPoint(const SkinningData& data, size_t v, const Vec3& p, bool asDirection)
{
    const float* w = data.getWeights() + 4 * v;
    const float* b = data.getBoneIndices() + 4 * v;
    // The bone count is stored as a float, so it is compared halfway between 1 and 2. At most two
    // of the four weight and index slots per vertex are used.
    const int bones = data.getBoneCounts()[v] > 1.5f ? 2 : 1;
    // A homogeneous coordinate of 0 cancels the matrices' translation column, which must not act
    // on directions.
    const float h = asDirection ? 0.0f : 1.0f;
    Vec3 sum;
    for (int k = 0; k < bones; ++k) {
        const Mat4& m = data.getBoneMatrixList()[size_t(b[k])];
        sum += Vec3(m.at(0, 0) * p.x + m.at(0, 1) * p.y + m.at(0, 2) * p.z + m.at(0, 3) * h,
                    m.at(1, 0) * p.x + m.at(1, 1) * p.y + m.at(1, 2) * p.z + m.at(1, 3) * h,
                    m.at(2, 0) * p.x + m.at(2, 1) * p.y + m.at(2, 2) * p.z + m.at(2, 3) * h) * w[k];
    }
    return sum;
}

CpuMesh copyOf(const Model3D& model)
{
    CpuMesh mesh;
    mesh.indices = model.indices;
    mesh.positions = model.positions;
    mesh.normals = model.normals;
    mesh.tags = model.sharpness;
    return mesh;
}

bool refine(CpuMesh& mesh, int times)
{
    for (int step = 0; step < times; ++step) {
        // The tags go along with each step, since the next one needs them in terms of the refined
        // mesh. Zero steps leave the mesh as it is and count as success.
        if (!refineOnce(mesh.indices, mesh.positions, mesh.normals, &mesh.tags))
            return false;
    }
    return true;
}

namespace {

// Grid point (i, j) of a patch at the finest level, 0 <= i <= j <= m.
struct GridPoint {
    int i, j;
};

GridPoint midpoint(GridPoint a, GridPoint b)
{
    // The halving is exact: at depth d all corner coordinates are multiples of 2^d, and descend
    // takes midpoints only while d is at least 1.
    return GridPoint{(a.i + b.i) / 2, (a.j + b.j) / 2};
}

// Descends from triangle t of one refinement level to its descendants
// `depth` levels further down; the children of triangle t are 4t ... 4t + 3,
// in the order (c0, e0, e2), (c1, e1, e0), (c2, e2, e1), (e0, e1, e2).
void descend(const std::vector<uint32_t>& refinedIndices, size_t t, int depth, GridPoint g0, GridPoint g1,
             GridPoint g2, int rowLength, std::vector<uint32_t>& rows, size_t rowBase)
{
    if (depth == 0) {
        const GridPoint corners[3] = {g0, g1, g2};
        for (int c = 0; c < 3; ++c) {
            // Row i starts at j = i and so is one shorter than the row before. With rowLength 5,
            // row 0 fills entries 0 to 4, (1, 1) lands on 5 + 1 - 1 = 5 and (4, 4) on 20 + 4 - 10
            // = 14, the last of 15.
            const int row = corners[c].i * rowLength + corners[c].j - corners[c].i * (corners[c].i + 1) / 2;
            rows[rowBase + size_t(row)] = refinedIndices[3 * t + size_t(c)];
        }
        return;
    }
    const GridPoint e0 = midpoint(g0, g1), e1 = midpoint(g1, g2), e2 = midpoint(g2, g0);
    descend(refinedIndices, 4 * t, depth - 1, g0, e0, e2, rowLength, rows, rowBase);
    descend(refinedIndices, 4 * t + 1, depth - 1, g1, e1, e0, rowLength, rows, rowBase);
    descend(refinedIndices, 4 * t + 2, depth - 1, g2, e2, e1, rowLength, rows, rowBase);
    descend(refinedIndices, 4 * t + 3, depth - 1, e0, e1, e2, rowLength, rows, rowBase);
}

}  // namespace

// Triangle p of level1Indices must belong to patch p, and refinedIndices must be that mesh refined
// level more times. The result holds one block per patch, row by row; at level 2 that is 5 * 6 / 2
// = 15 entries.
std::vector<uint32_t> patternVertexMap(const std::vector<uint32_t>& level1Indices,
                                       const PatchList& patches,
                                       const std::vector<uint32_t>& refinedIndices, int level)
{
    const int m = 1 << level;
    const int s = m + 1;
    const size_t rowsPerPatch = size_t(s * (s + 1) / 2);
    // Entries start as ~0u, so a grid point that was never reached can't pass for vertex 0.
    std::vector<uint32_t> rows(patches.size() * rowsPerPatch, ~0u);
    // Patch corners c0, c1, c2 are grid points (0, 0), (0, m), (m, m).
    const GridPoint patchCorners[3] = {{0, 0}, {0, m}, {m, m}};
    for (size_t p = 0; p < patches.size(); ++p) {
        // The patch lists the triangle's corners rotated: find where c0 went.
        int shift = 0;
        while (shift < 3 && level1Indices[3 * p + size_t(shift)] != patches.corner(p, 0))
            ++shift;
        // If the patch starts at the triangle's second corner, shift is 1: that corner gets (0,
        // 0), the third (0, m) and the first (m, m).
        GridPoint g[3];
        for (int c = 0; c < 3; ++c)
            g[(shift + c) % 3] = patchCorners[c];
        descend(refinedIndices, p, level, g[0], g[1], g[2], s, rows, p * rowsPerPatch);
    }
    return rows;
}

float distance(const Vec3& a, const Vec3& b)
{
    return (a - b).length();
}

std::vector<CaptureRoute> captureRoutes()
{
    std::vector<CaptureRoute> routes;
    routes.push_back({"instanced", std::unique_ptr<SurfaceCapture>(new SurfaceCapture())});
    // The evaluated route is added only where asking for it doesn't yield a different route.
    if (ModelBFT::availableRoute(ModelBFT::routeEvaluated) == ModelBFT::routeEvaluated)
        routes.push_back({"evaluated", std::unique_ptr<SurfaceCapture>(new SurfaceCapture())});
    for (CaptureRoute& route : routes)
        if (!route.capture->init(ModelBFT::routeNamed(route.name)))
            return {};
    return routes;
}

void applyCamera(Camera camera, const Vec3& centre, float radius)
{
    const Vec3 direction(0.35f, 0.45f, 0.82f);
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    const Vec3 d = direction / length;
    // halfWidth is the tangent of half the view angle, as it gets multiplied by the near distance.
    // From 2.6 radii away the sphere's outline has a tangent of 1 / sqrt(2.6 * 2.6 - 1), about
    // 0.417, so 0.42 just takes it in.
    float distance = 2.6f * radius, halfWidth = 0.42f, nearPlane = 1.0f * radius;
    if (camera == Camera::close) {
        distance = 1.15f * radius;
        halfWidth = 0.12f;
        nearPlane = 0.01f * radius;
    } else if (camera == Camera::inside) {
        distance = 0.0f;
        halfWidth = 0.7f;
        nearPlane = 0.01f * radius;
    }
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-halfWidth * nearPlane, halfWidth * nearPlane, -halfWidth * nearPlane, halfWidth * nearPlane,
              nearPlane, 6.0f * radius);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Look along -d from centre + distance d: turn d onto +z.
    const float pitch = std::asin(d.y) * 180.0f / float(M_PI);
    const float yaw = std::atan2(d.x, d.z) * 180.0f / float(M_PI);
    // GL applies these calls to a vertex from last to first: centre to the origin, yaw taken out
    // about y, pitch about x, then the move back along the view axis.
    glTranslatef(0.0f, 0.0f, -distance);
    glRotatef(pitch, 1.0f, 0.0f, 0.0f);
    glRotatef(-yaw, 0.0f, 1.0f, 0.0f);
    glTranslatef(-centre.x, -centre.y, -centre.z);
}

// Centre of the bounding box and half its diagonal, which encloses every vertex but needn't be the
// smallest sphere. A box of 2 by 2 by 1 gives radius 1.5. The mesh must have at least one vertex.
void meshSphere(const ModelBFT& model, Vec3& centre, float& radius)
{
    const std::vector<Vec3>& positions = model.getMesh()->positions;
    Vec3 low = positions[0], high = positions[0];
    for (const Vec3& p : positions) {
        low = Vec3(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high = Vec3(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
    }
    centre = (low + high) * 0.5f;
    const Vec3 extent = high - low;
    radius = 0.5f * std::sqrt(extent.x * extent.x + extent.y * extent.y + extent.z * extent.z);
}

void CaptureRoutesTest::SetUp()
{
    ASSERT_TRUE(requireGLContext());
    ASSERT_NE(BFTPool::instance(), nullptr);
    routes = captureRoutes();
    ASSERT_FALSE(routes.empty());
}

}  // namespace ModelGLTestSupport
