/*
 * Refines a mesh with OpenSubdiv stencils in a compute shader and draws the result from the same
 * GPU buffer. build prepares the evaluator, stencil table, vertex buffers and triangle indices
 * once. After that, update uploads the control vertices, skinned on the CPU if asked, and
 * evaluates them; draw and compareWith read what the last update left in refinedBuffer, so update
 * must come first.
 */
#include "OsdGpuSurface.h"

#include "CpuSkinning.h"
#include "OsdSurface.h"

#include "OsdReference.h"
#include "framework/GLError.h"
#include "mesh/Model3D.h"

// OpenSubdiv's GL headers include <GL/gl.h> unless told to use GLEW; GLEW
// is already in through LitTriangles.h, so that include adds nothing, and
// the library loads its own GL entry points.
#include <opensubdiv/far/stencilTable.h>
#include <opensubdiv/far/stencilTableFactory.h>
#include <opensubdiv/osd/glComputeEvaluator.h>
#include <opensubdiv/osd/glVertexBuffer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace OpenSubdiv;

namespace {

// Each vertex holds its position and then its normal, in the control buffer
// as in the refined one; one evaluation sums both.
const int floatsPerVertex = 6;
// Offset 0, length 6 and stride 6, counted in floats; source and destination share it.
const Osd::BufferDescriptor vertexLayout(0, floatsPerVertex, floatsPerVertex);

// Returns a table the caller must delete, or null if no refiner could be made. The refiner is
// needed only while the table and the indices are derived from it.
const Far::StencilTable* createStencils(const Model3D& mesh, int levels, std::vector<uint32_t>& indices)
{
    Far::TopologyRefiner* refiner = createLoopRefiner(mesh.indices, mesh.positions.size(), levels, &mesh.sharpness);
    if (!refiner)
        return nullptr;
    Far::StencilTableFactory::Options options;
    // Only the last level's vertices get stencils, so they are numbered from 0 and the face
    // corners read below index the refined buffer directly.
    options.generateIntermediateLevels = false;
    options.generateOffsets = true;
    const Far::StencilTable* stencils = Far::StencilTableFactory::Create(*refiner, options);
    const Far::TopologyLevel& last = refiner->GetLevel(levels);
    indices.clear();
    // Each Loop step splits a triangle into four: 100 triangles at level 2 become 1600, with 4800
    // indices.
    indices.reserve(size_t(last.GetNumFaces()) * 3);
    for (int f = 0; f < last.GetNumFaces(); ++f) {
        Far::ConstIndexArray corners = last.GetFaceVertices(f);
        for (int c = 0; c < corners.size(); ++c)
            indices.push_back(uint32_t(corners[c]));
    }
    delete refiner;
    return stencils;
}

void interleave(const std::vector<Vec3>& positions, const std::vector<Vec3>& normals, std::vector<float>& out)
{
    out.resize(positions.size() * floatsPerVertex);
    for (size_t v = 0; v < positions.size(); ++v) {
        float* to = &out[v * floatsPerVertex];
        to[0] = positions[v].x;
        to[1] = positions[v].y;
        to[2] = positions[v].z;
        to[3] = normals[v].x;
        to[4] = normals[v].y;
        to[5] = normals[v].z;
    }
}

// Largest difference in a single coordinate, not a distance: an offset of (0.1, 0.2, 0) gives 0.2.
// It steps six floats per vertex but reads three, so a pointer moved on by 3 compares normals.
double largestDifference(const float* gpu, const std::vector<OsdSurface::Point>& cpu)
{
    double largest = 0.0;
    for (size_t v = 0; v < cpu.size(); ++v) {
        const float* g = gpu + v * floatsPerVertex;
        largest = std::max(largest, double(std::fabs(g[0] - cpu[v].x)));
        largest = std::max(largest, double(std::fabs(g[1] - cpu[v].y)));
        largest = std::max(largest, double(std::fabs(g[2] - cpu[v].z)));
    }
    return largest;
}

}  // namespace

OsdGpuSurface::~OsdGpuSurface()
{
    delete refinedBuffer;
    delete controlBuffer;
    delete evaluator;
    delete gpuStencils;
}

bool OsdGpuSurface::build(const Model3D& mesh, int levels)
{
    // The library calls GL through entry points it loads itself, and only the
    // evaluator's constructor loads them: it comes before any other GL object.
    if (!createEvaluator())
        return false;
    std::vector<uint32_t> indices;
    const Far::StencilTable* stencils = createStencils(mesh, levels, indices);
    if (!stencils) {
        std::printf("OsdGpuSurface: OpenSubdiv refuses the mesh\n");
        return false;
    }
    // Both the count and the byte sizes must be taken before the CPU table is deleted below.
    const int refinedCount = stencils->GetNumStencils();
    // Size and offset take 8 bytes per stencil, index and weight 4 bytes each per entry: 1000
    // stencils with 7000 entries make 64000 bytes. gpuBytes does not include this sum.
    tableBytes = size_t(refinedCount) * 8 + stencils->GetControlIndices().size() * 4 +
                 stencils->GetWeights().size() * 4;
    // The storage buffers are a copy: the CPU table is not kept.
    gpuStencils = Osd::GLStencilTableSSBO::Create(stencils);
    delete stencils;
    // The unskinned pose is copied, so update can start from it each time and does not need the
    // mesh again.
    controlPositions = mesh.positions;
    controlNormals = mesh.normals;
    controlBuffer = Osd::GLVertexBuffer::Create(floatsPerVertex, int(controlPositions.size()));
    refinedBuffer = Osd::GLVertexBuffer::Create(floatsPerVertex, refinedCount);
    if (!controlBuffer || !refinedBuffer) {
        std::printf("OsdGpuSurface: OpenSubdiv's vertex buffers could not be created\n");
        return false;
    }
    triangles.setIndices(indices);
    VELTRIA_CHECK_GL();
    return true;
}

bool OsdGpuSurface::createEvaluator()
{
    if (!GLEW_VERSION_4_3 && !GLEW_ARB_compute_shader) {
        std::printf("OsdGpuSurface: the driver has no compute shaders\n");
        return false;
    }
    // The two empty descriptors stand for the derivatives, which are not evaluated; normals are
    // refined as ordinary vertex data instead.
    evaluator = Osd::GLComputeEvaluator::Create(vertexLayout, vertexLayout, Osd::BufferDescriptor(),
                                                 Osd::BufferDescriptor());
    if (!evaluator) {
        std::printf("OsdGpuSurface: OpenSubdiv's compute evaluator could not be compiled\n");
        return false;
    }
    return true;
}

// Does nothing until build has made the buffers. Skinning reads the stored control pose and writes
// to separate arrays, so movements do not add up from frame to frame.
void OsdGpuSurface::update(const SkinningData* skinning, bool /*suSh*/)
{
    if (!refinedBuffer)
        return;
    const std::vector<Vec3>* positions = &controlPositions;
    const std::vector<Vec3>* normals = &controlNormals;
    if (skinning) {
        skinVertices(*skinning, controlPositions, controlNormals, skinnedPositions, &skinnedNormals);
        positions = &skinnedPositions;
        normals = &skinnedNormals;
    }
    interleave(*positions, *normals, interleaved);
    // The arguments after the data are the first vertex and a number of vertices, not floats or
    // bytes.
    controlBuffer->UpdateData(interleaved.data(), 0, int(positions->size()));
    Osd::GLComputeEvaluator::EvalStencils(controlBuffer, vertexLayout, refinedBuffer, vertexLayout, gpuStencils,
                                          evaluator);
    // The evaluator writes through a storage buffer; the draw reads the same
    // buffer as vertex arrays.
    glMemoryBarrier(GL_VERTEX_ATTRIB_ARRAY_BARRIER_BIT | GL_BUFFER_UPDATE_BARRIER_BIT);
}

bool OsdGpuSurface::draw(int lightingModel, float smoothness) const
{
    if (!refinedBuffer)
        return false;
    return triangles.drawInterleaved(refinedBuffer->BindVBO(), lightingModel, smoothness);
}

// Returns -1 if nothing is built or the vertex counts differ; a real result is never negative.
// Vertices are paired by number, so both surfaces must order them alike.
double OsdGpuSurface::compareWith(const OsdSurface& cpu, bool normalsToo) const
{
    if (!refinedBuffer)
        return -1.0;
    const size_t count = size_t(refinedBuffer->GetNumVertices());
    if (cpu.positions().size() != count || cpu.normals().size() != count)
        return -1.0;
    std::vector<float> evaluated(count * floatsPerVertex);
    glBindBuffer(GL_ARRAY_BUFFER, refinedBuffer->BindVBO());
    // Reads the buffer back to the CPU. The buffer-update bit of the barrier in update makes the
    // shader's writes visible to this call.
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(evaluated.size() * sizeof(float)), evaluated.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    VELTRIA_CHECK_GL();
    double largest = largestDifference(evaluated.data(), cpu.positions());
    if (normalsToo)
        largest = std::max(largest, largestDifference(evaluated.data() + 3, cpu.normals()));
    return largest;
}

// 24 bytes per control and refined vertex plus the index buffer. The triangles object adds no
// vertex bytes, as its own vertex buffers are not filled here.
size_t OsdGpuSurface::gpuBytes() const
{
    const size_t vertexBytes = floatsPerVertex * sizeof(float);
    const size_t control = controlBuffer ? size_t(controlBuffer->GetNumVertices()) : 0;
    const size_t refined = refinedBuffer ? size_t(refinedBuffer->GetNumVertices()) : 0;
    return (control + refined) * vertexBytes + triangles.gpuBytes();
}
