/*
 * Loads a triangle mesh, uploads it to buffer objects and draws it, flat from the CPU copy or bent
 * by bones in a vertex program. Loading has to come first: it sets the mesh, the buffers and the
 * attribute locations that the later calls test or read. The animation is fetched separately and
 * may be absent, so the drawing code checks for it. Each draw picks one of the two routes and then
 * lays the sharpness tags over the faces. The tags of a bent mesh use the bone matrices computed
 * by the skinned route, so they have to be drawn after it.
 */
#include "models/ModelCoarse.h"
#include "models/ModelResources.h"
#include "models/AnimationRegistry.h"
#include "models/ShaderPool.h"
#include "models/SkinningData.h"
#include "models/ViewSettings.h"
#include "framework/GLError.h"
#include "framework/Mat4.h"
#include "gpu/BufferObject.h"
#include "gpu/ProgramObject.h"
#include "gpu/ShaderPackage.h"
#include "mesh/Model3D.h"
#include "mesh/ModelLoader.h"
#include "mesh/TextHelpers.h"

#include <GL/glew.h>

#include <cstdio>

namespace {

// Tag lines and points are drawn at depths scaled by this factor: a pull
// towards the viewer of some 30 steps of a 24-bit depth buffer, enough to win
// against the faces they lie on, yet small enough not to show lines through
// faces in front of them even where the far plane lies at infinity (there the
// depth of distant points crowds near 1).
const double kSharpnessDepthScale = 1.0 - 2e-6;
const float kSharpnessLineWidth = 3.0f;
const float kSharpnessPointSize = 8.0f;

// Sets GL's current colour, which the vertices sent afterwards take on. This is one of the few GL
// calls allowed between glBegin and glEnd, where drawSharpness makes it.
void setSharpnessColour(float sharpness)
{
    if (sharpness >= SharpnessTags::infinite)
        glColor3f(0.85f, 0.05f, 0.05f);
    else
        glColor3f(1.0f, 0.55f, 0.0f);
}

// Both draw routes call this between use() and unuse() of the program they pass.
void setShadingUniforms(const ProgramObject* program, int lightingModel, float smoothness,
                        const ViewSettings& settings)
{
    program->setUniform1i("iLightingModel", lightingModel);
    program->setUniform1f("fSurfaceSmoothness", smoothness);
    program->setUniform1i("bDrawNormals", settings.showNormals ? 1 : 0);
}

}  // namespace

// Null pointers let the destructor run after a load that stopped half-way. A location of -1 is
// GL's answer for an attribute it does not find, so drawSkinned draws nothing until createBuffers
// has filled them in.
ModelCoarse::ModelCoarse()
    : mesh(nullptr), animation(nullptr), positionBuffer(nullptr), normalBuffer(nullptr),
      triangleIndices(nullptr), quadIndices(nullptr), weightLocation(-1), indexLocation(-1),
      boneCountLocation(-1)
{
}

// The animation is not deleted here, because the registry keeps ownership of it.
ModelCoarse::~ModelCoarse()
{
    delete quadIndices;
    delete triangleIndices;
    delete normalBuffer;
    delete positionBuffer;
    delete mesh;
}

bool ModelCoarse::load(const char* path)
{
    if (!fileExists(path)) {
        std::printf("File does not exist %s\n", path);
        return false;
    }
    mesh = ModelLoader::instance()->createModel(path);
    if (!mesh)
        return false;
    // Everything drawn and computed is relative to the centre of the mesh.
    mesh->centreOnExtent();
    // Has to follow the centring: the buffers then hold the same positions that drawFlat and
    // drawSharpness read from the mesh.
    if (!createBuffers())
        return false;
    diffuseTexture.create(*mesh);
    return true;
}

// Unlike the load from a path, this does no centring: positions are taken as the given mesh holds
// them.
bool ModelCoarse::load(const Model3D& loaded, const DiffuseTexture* image)
{
    delete mesh;
    mesh = new Model3D();
    loaded.copyGeometryTo(*mesh);
    if (!createBuffers())
        return false;
    // The materials stay with the mesh read: its images come from there.
    if (image)
        diffuseTexture.share(*image);
    else
        diffuseTexture.create(loaded);
    return true;
}

bool ModelCoarse::createBuffers()
{
    const int vertexCount = int(mesh->positions.size());
    // Twelve bytes are three floats, so 100 vertices take 1200 bytes. The normal buffer is sized
    // by the same vertex count, so the mesh must hold at least one normal per position.
    positionBuffer = createBuffer(GL_ARRAY_BUFFER, vertexCount, 12 * size_t(vertexCount),
                                  mesh->positions.data(), GL_FLOAT);
    normalBuffer = createBuffer(GL_ARRAY_BUFFER, vertexCount, 12 * size_t(vertexCount),
                                mesh->normals.data(), GL_FLOAT);
    triangleIndices = createBuffer(GL_ELEMENT_ARRAY_BUFFER, int(mesh->indices.size()),
                                   4 * mesh->indices.size(), mesh->indices.data(), GL_UNSIGNED_INT);
    std::vector<uint32_t> quads;
    mesh->toQuadIndices(quads);
    quadIndices = createBuffer(GL_ELEMENT_ARRAY_BUFFER, int(quads.size()), 4 * quads.size(),
                               quads.data(), GL_UNSIGNED_INT);
    // The skinned program is required even for a mesh that will never be animated; without it
    // loading fails.
    ProgramObject* skinned = catalogueProgram(ShaderPool::slotCoarseSkinned);
    if (!positionBuffer || !normalBuffer || !triangleIndices || !quadIndices || !skinned)
        return false;
    // A location that comes back as -1 does not fail the load. It only stops drawSkinned, while
    // the flat route goes on working.
    weightLocation = skinned->getAttribLocation("vWeight");
    indexLocation = skinned->getAttribLocation("vIndex");
    boneCountLocation = skinned->getAttribLocation("fNumBones");
    return true;
}

// The time argument is ignored, since updateAnimation is what advances the animation.
void ModelCoarse::draw(float, bool animate, int lightingModel, float smoothness, bool overlayPass,
                       const ViewSettings* settings)
{
    if (!mesh || !settings)
        return;
    // The wireframe pass draws in its own colour, without the image.
    const bool textured = settings->texture && !overlayPass && diffuseTexture.get() != nullptr;
    if (animate)
        drawSkinned(lightingModel, smoothness, *settings, textured);
    else
        drawFlat(lightingModel, smoothness, *settings, textured);
    // Passing false when there is no animation keeps shownPosition from following a null pointer.
    if (!overlayPass && settings->creases)
        drawSharpness(animate && animation != nullptr);
}

// Vertex v as drawn: skinned on the CPU with the bone matrices of the last
// skinned draw, blended as common/skinning.glsl blends them.
Vec3 ModelCoarse::shownPosition(uint32_t v, bool skinned) const
{
    const Vec3& p = mesh->positions[v];
    // The test of skinned comes first because animation may be null when it is false. Vertices
    // beyond the skinning data stay at their rest position.
    if (!skinned || int(v) >= animation->getVertexCount())
        return p;
    const std::vector<Mat4>& bones = animation->getBoneMatrixList();
    // Weights and bone indices lie four to a vertex, so those of vertex 5 start at float 20. At
    // most the first two are used here.
    const float* weight = animation->getWeights() + 4 * size_t(v);
    const float* bone = animation->getBoneIndices() + 4 * size_t(v);
    // The counts are stored as floats, so 1.5 separates one bone from two; a count of 0 is treated
    // as 1.
    const int count = animation->getBoneCounts()[v] > 1.5f ? 2 : 1;
    Vec3 sum;
    for (int k = 0; k < count; ++k) {
        const size_t b = size_t(bone[k]);
        // An index outside the bone list gives up the whole blend and returns the rest position,
        // not a half-finished sum.
        if (b >= bones.size())
            return p;
        const Mat4& m = bones[b];
        // Row by row, with the translation in column 3. The sum is not divided by the total
        // weight: bones that take x to 4 and 8 with weights 0.75 and 0.25 give 3 + 2 = 5.
        sum += Vec3(m.at(0, 0) * p.x + m.at(0, 1) * p.y + m.at(0, 2) * p.z + m.at(0, 3),
                    m.at(1, 0) * p.x + m.at(1, 1) * p.y + m.at(1, 2) * p.z + m.at(1, 3),
                    m.at(2, 0) * p.x + m.at(2, 1) * p.y + m.at(2, 2) * p.z + m.at(2, 3)) * weight[k];
    }
    return sum;
}

void ModelCoarse::drawSharpness(bool skinned) const
{
    const SharpnessTags& tags = mesh->sharpness;
    if (tags.empty())
        return;
    const uint32_t vertexCount = uint32_t(mesh->positions.size());
    // The state changed below is read first and put back at the end, because the caller may have
    // set its own. It must be read before glBegin, as GL allows no queries inside the pair.
    GLfloat colour[4], lineWidth = 1.0f, pointSize = 1.0f, depthRange[2] = {0.0f, 1.0f};
    GLint depthFunc = GL_LESS;
    glGetFloatv(GL_CURRENT_COLOR, colour);
    glGetFloatv(GL_LINE_WIDTH, &lineWidth);
    glGetFloatv(GL_POINT_SIZE, &pointSize);
    glGetFloatv(GL_DEPTH_RANGE, depthRange);
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    const GLboolean lighting = glIsEnabled(GL_LIGHTING);
    glDisable(GL_LIGHTING);
    glDepthFunc(GL_LEQUAL);
    // Only the far end moves, so the pull grows with depth: in a range of 0 to 1, a depth of 0.5
    // becomes 0.499999 while 0 stays 0.
    glDepthRange(depthRange[0], depthRange[0] + (depthRange[1] - depthRange[0]) * kSharpnessDepthScale);
    glLineWidth(kSharpnessLineWidth);
    glPointSize(kSharpnessPointSize);

    glBegin(GL_LINES);
    for (const SharpEdge& e : tags.edges) {
        // A tag naming a vertex the mesh does not have is skipped, since shownPosition indexes the
        // positions unchecked.
        if (e.a >= vertexCount || e.b >= vertexCount)
            continue;
        setSharpnessColour(e.sharpness);
        const Vec3 a = shownPosition(e.a, skinned), b = shownPosition(e.b, skinned);
        glVertex3f(a.x, a.y, a.z);
        glVertex3f(b.x, b.y, b.z);
    }
    glEnd();
    glBegin(GL_POINTS);
    for (const SharpCorner& c : tags.corners) {
        if (c.vertex >= vertexCount)
            continue;
        setSharpnessColour(c.sharpness);
        const Vec3 p = shownPosition(c.vertex, skinned);
        glVertex3f(p.x, p.y, p.z);
    }
    glEnd();

    glPointSize(pointSize);
    glLineWidth(lineWidth);
    glDepthRange(depthRange[0], depthRange[1]);
    glDepthFunc(GLenum(depthFunc));
    // Lighting is switched back on only if it was on before.
    if (lighting)
        glEnable(GL_LIGHTING);
    glColor4fv(colour);
    VELTRIA_CHECK_GL();
}

// One face normal per triangle, whatever normals the file holds.
void ModelCoarse::drawFlat(int lightingModel, float smoothness, const ViewSettings& settings, bool textured)
{
    ProgramObject* program = catalogueProgram(ShaderPool::slotCoarse);
    if (!program)
        return;
    // A local object, so it lasts until the drawing below is done.
    const DiffuseTexture::Use image(diffuseTexture, {program}, textured);
    const float* uv = mesh->texCoords.data();
    // Null marks the untextured case for the loop. The indices run parallel to the triangle
    // indices, one per corner and not per vertex.
    const uint32_t* uvIndex = image.active() ? mesh->texCoordIndices.data() : nullptr;
    float pointSize = 1.0f;
    glGetFloatv(GL_POINT_SIZE, &pointSize);
    // Triangles take the point size only when the polygon mode draws them as points; the old size
    // is restored below.
    glPointSize(3.0f);
    program->use();
    setShadingUniforms(program, lightingModel, smoothness, settings);
    const std::vector<Vec3>& p = mesh->positions;
    const std::vector<uint32_t>& indices = mesh->indices;
    glBegin(GL_TRIANGLES);
    // An incomplete triangle at the end is dropped: with 8 indices the loop runs for t = 0 and 3
    // and stops at 6, as 6 + 2 is not below 8.
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const Vec3& a = p[indices[t]];
        const Vec3& b = p[indices[t + 1]];
        const Vec3& c = p[indices[t + 2]];
        const Vec3 normal = cross(b - a, c - a).normalized();
        // The normal stays current until it is changed, so one call serves all three corners.
        glNormal3f(normal.x, normal.y, normal.z);
        if (uvIndex) {
            // The coordinate goes before its vertex, because glVertex sends the vertex with
            // whatever is current at that moment.
            glTexCoord2fv(uv + 2 * size_t(uvIndex[t]));
            glVertex3f(a.x, a.y, a.z);
            glTexCoord2fv(uv + 2 * size_t(uvIndex[t + 1]));
            glVertex3f(b.x, b.y, b.z);
            glTexCoord2fv(uv + 2 * size_t(uvIndex[t + 2]));
            glVertex3f(c.x, c.y, c.z);
            continue;
        }
        glVertex3f(a.x, a.y, a.z);
        glVertex3f(b.x, b.y, b.z);
        glVertex3f(c.x, c.y, c.z);
    }
    glEnd();
    program->unuse();
    glPointSize(pointSize);
    VELTRIA_CHECK_GL();
}

void ModelCoarse::drawSkinned(int lightingModel, float smoothness, const ViewSettings& settings, bool textured)
{
    ProgramObject* program = catalogueProgram(ShaderPool::slotCoarseSkinned);
    // A location of -1 turned into an unsigned index would be invalid, so one missing attribute
    // ends the draw.
    if (!animation || !program || weightLocation < 0 || indexLocation < 0 || boneCountLocation < 0)
        return;
    // Must precede the matrix upload below; shownPosition later reads the bones of this same pose.
    animation->computeMatrices();
    const DiffuseTexture::Use image(diffuseTexture, {program}, textured);
    program->use();
    setShadingUniforms(program, lightingModel, smoothness, settings);
    program->setUniformMatrix4fv("MatBones[0]", animation->getBoneCount(), false,
                                 animation->getBoneMatrices());
    if (image.active()) {
        drawSkinnedCorners();
        program->unuse();
        VELTRIA_CHECK_GL();
        return;
    }

    // With no array buffer bound, the pointers below are read as addresses in client memory. With
    // one bound they would be taken as offsets into it.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableVertexAttribArray(GLuint(weightLocation));
    glEnableVertexAttribArray(GLuint(indexLocation));
    glEnableVertexAttribArray(GLuint(boneCountLocation));
    glVertexAttribPointer(GLuint(weightLocation), 4, GL_FLOAT, GL_FALSE, 0, animation->getWeights());
    glVertexAttribPointer(GLuint(indexLocation), 4, GL_FLOAT, GL_FALSE, 0, animation->getBoneIndices());
    glVertexAttribPointer(GLuint(boneCountLocation), 1, GL_FLOAT, GL_FALSE, 0, animation->getBoneCounts());

    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    // Each pointer call records the buffer bound at that moment, so every bind has to come
    // directly before its own pointer call. The null pointers mean offset 0.
    glBindBuffer(GL_ARRAY_BUFFER, normalBuffer->getId());
    glNormalPointer(GL_FLOAT, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, positionBuffer->getId());
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, triangleIndices->getId());
    glDrawElements(GL_TRIANGLES, triangleIndices->getCount(), GL_UNSIGNED_INT, nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    // Arrays left enabled would make later draws fetch from the animation's memory.
    glDisableVertexAttribArray(GLuint(weightLocation));
    glDisableVertexAttribArray(GLuint(indexLocation));
    glDisableVertexAttribArray(GLuint(boneCountLocation));
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    program->unuse();
    VELTRIA_CHECK_GL();
}

// A vertex shared by corners with different texture coordinates (a seam)
// cannot be one element of a vertex array, so the textured skinned mesh is
// sent corner by corner: the vertex's normal and skinning attributes, then
// the corner's texture coordinate.
void ModelCoarse::drawSkinnedCorners() const
{
    // The caller has already put the program in use and set its uniforms, which GL does not allow
    // between glBegin and glEnd.
    const size_t skinned = size_t(animation->getVertexCount());
    const float* weights = animation->getWeights();
    const float* bones = animation->getBoneIndices();
    const float* counts = animation->getBoneCounts();
    glBegin(GL_TRIANGLES);
    for (size_t i = 0; i < mesh->indices.size(); ++i) {
        const uint32_t v = mesh->indices[i];
        if (v < skinned) {
            glVertexAttrib4fv(GLuint(weightLocation), weights + 4 * size_t(v));
            glVertexAttrib4fv(GLuint(indexLocation), bones + 4 * size_t(v));
            glVertexAttrib1f(GLuint(boneCountLocation), counts[v]);
        }
        const Vec3& n = mesh->normals[v];
        const Vec3& p = mesh->positions[v];
        glNormal3f(n.x, n.y, n.z);
        // Looked up by corner i, not by vertex v, which is what lets two corners at one vertex
        // differ.
        glTexCoord2fv(mesh->texCoords.data() + 2 * size_t(mesh->texCoordIndices[i]));
        glVertex3f(p.x, p.y, p.z);
    }
    glEnd();
}

const BoundingBox* ModelCoarse::getBoundingBox() const
{
    return mesh ? mesh->boundingBox : nullptr;
}

const std::vector<Vec3>* ModelCoarse::getVertices() const
{
    return mesh ? &mesh->positions : nullptr;
}

// The settings are only tested for null. Three indices make a triangle, so 12 indices count as 4.
int ModelCoarse::getPatchCount(const ViewSettings* settings) const
{
    return settings && mesh ? int(mesh->indices.size() / 3) : 0;
}

int ModelCoarse::getGpuTriangleCount(const ViewSettings* settings) const
{
    return getPatchCount(settings);
}

bool ModelCoarse::initAnimation()
{
    AnimationRegistry* registry = AnimationRegistry::getInstance();
    if (!registry || !mesh)
        return false;
    // The result is not tested, so true does not promise an animation; the code that uses it
    // checks for null.
    animation = registry->lookup(this);
    return true;
}

// Reports success without an animation too. The matrices for the new time are computed when the
// mesh is next drawn skinned.
bool ModelCoarse::updateAnimation(float time)
{
    if (animation)
        animation->update(time);
    return true;
}
