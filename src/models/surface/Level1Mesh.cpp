/*
 * Draws a surface as one triangle per patch through an index buffer of level-1 vertex numbers,
 * which the first draw builds and later draws reuse. The numbers come from the layout's draw
 * records, are gathered in runs on the CPU and written into one GL buffer, while the program reads
 * positions and normals from two textures of the control points. The buffer does not remember its
 * layout, so release() has to run before a draw with another one, or the old triangles are drawn
 * again.
 */
#include "models/surface/Level1Mesh.h"

#include "bft/TrianglePatternGeometry.h"
#include "framework/GLError.h"
#include "gpu/BufferObject.h"
#include "gpu/DataAsTexture.h"
#include "gpu/ProgramObject.h"
#include "models/surface/ControlPoints.h"
#include "models/surface/SurfaceRenderer.h"
#include "prep/GpuLayout.h"
#include "prep/SurfaceLayout.h"

#include <GL/glew.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// Patches whose corners are built and uploaded at a time.
constexpr uint32_t patchRun = 1u << 16;

}  // namespace

Level1Mesh::Level1Mesh() = default;
Level1Mesh::~Level1Mesh() = default;

bool Level1Mesh::create(const SurfaceLayout& layout)
{
    const uint32_t patches = layout.getPatchCount();
    // The index count, three per patch, has to fit the GLsizei that glDrawElements takes, which
    // allows 715827882 patches. A refusal leaves triangles null, so the next draw tries again.
    if (patches == 0 || patches > uint32_t(std::numeric_limits<GLsizei>::max() / 3))
        return false;
    // The level-0 pattern's one triangle, as patch corners in strip order.
    const std::vector<int> features = SurfaceLayout::patternFeatures(0);
    const TrianglePatternGeometry pattern(0);
    int corners[3];
    // The feature list has two ints per pattern vertex, the first being the feature. Less
    // featureCorner0 it becomes the word offset of that corner within a patch's draw record, used
    // in the loop below.
    for (int k = 0; k < 3; ++k)
        corners[k] = features[2 * pattern.indices[k]] - GpuLayout::featureCorner0;

    std::unique_ptr<BufferObject> created(new BufferObject(GL_ELEMENT_ARRAY_BUFFER));
    const size_t patchBytes = 3 * sizeof(uint32_t);
    if (created->upload(int(patches) * 3, GLsizeiptr(size_t(patches) * patchBytes), nullptr, GL_STATIC_DRAW,
                        GL_UNSIGNED_INT)
        <= 0)
        return false;
    GLint previous = 0;
    // The runs are written through the copy target because the GL_ELEMENT_ARRAY_BUFFER binding
    // belongs to the current vertex array object. The copy binding found here is put back at the
    // end.
    glGetIntegerv(GL_COPY_WRITE_BUFFER_BINDING, &previous);
    glBindBuffer(GL_COPY_WRITE_BUFFER, created->getId());
    std::vector<uint32_t> run;
    for (uint32_t first = 0; first < patches; first += patchRun) {
        // The last run takes what is left: 150000 patches give runs of 65536, 65536 and 18928, the
        // second starting at byte 65536 * 12 = 786432.
        const uint32_t count = std::min(patchRun, patches - first);
        const std::vector<uint32_t> records = layout.drawRecords(first, count);
        run.resize(size_t(count) * 3);
        for (uint32_t p = 0; p < count; ++p)
            for (int k = 0; k < 3; ++k)
                run[3 * size_t(p) + k] = records[size_t(p) * SurfaceLayout::drawWordsPerPatch + corners[k]];
        glBufferSubData(GL_COPY_WRITE_BUFFER, GLintptr(size_t(first) * patchBytes),
                        GLsizeiptr(run.size() * sizeof(uint32_t)), run.data());
    }
    glBindBuffer(GL_COPY_WRITE_BUFFER, GLuint(previous));
    // The member is set only once every run is written, so a non-null triangles means a filled
    // buffer.
    triangles = std::move(created);
    return true;
}

bool Level1Mesh::draw(ProgramObject* program, const ControlPoints& points, const SurfaceLayout& layout,
                      const SurfaceLook& look)
{
    const DataAsTexture* sources[2] = {points.getPositions1(), points.getNormals1()};
    // The order of the tests matters: the index buffer is not built for a draw that lacks its
    // program or a texture.
    if (!program || !sources[0] || !sources[1] || (!triangles && !create(layout)))
        return false;
    const char* samplers[2] = {"VerticesSampler", "NormalsSampler"};
    program->use();
    for (int k = 0; k < 2; ++k) {
        glActiveTexture(GL_TEXTURE0 + GLenum(k));
        glBindTexture(GL_TEXTURE_2D, sources[k]->getId());
        program->setUniform1i(samplers[k], k);
    }
    program->setUniform1i("iLightingModel", look.lightingModel);
    program->setUniform1f("fSurfaceSmoothness", look.smoothness);
    program->setUniform1i("bDrawNormals", look.showNormals ? 1 : 0);
    GLint previous = 0;
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &previous);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, triangles->getId());
    glDrawElements(GL_TRIANGLES, GLsizei(triangles->getCount()), GL_UNSIGNED_INT, nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, GLuint(previous));
    program->unuse();
    // Going down leaves unit 0 as the active one.
    for (int unit = 1; unit >= 0; --unit) {
        glActiveTexture(GL_TEXTURE0 + GLenum(unit));
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    VELTRIA_CHECK_GL();
    return true;
}

void Level1Mesh::release()
{
    triangles.reset();
}

size_t Level1Mesh::getBytes() const
{
    return triangles ? size_t(triangles->getCount()) * sizeof(uint32_t) : 0;
}
