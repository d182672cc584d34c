/*
 * Runs a surface route's drawing shaders once with rasterisation off and reads their per-vertex
 * results back to the CPU. init comes before capture: it fixes the route and whether texture
 * coordinates are recorded, and these decide how capture draws and how it steps through the
 * interleaved floats. capture only binds a buffer and leaves the transform feedback itself to the
 * model's draw, then accepts the data when the draw succeeded and the expected number of points
 * was written.
 */
#include "models/surface/SurfaceCapture.h"
#include "models/surface/CornerNormals.h"
#include "models/surface/InstancedSurface.h"
#include "models/ModelBFT.h"
#include "models/ShaderDefinitions.h"
#include "models/surface/SurfaceResources.h"
#include "bft/BFTPool.h"
#include "bft/TrianglePattern.h"
#include "framework/GLError.h"
#include "gpu/FragmentShader.h"
#include "gpu/ProgramObject.h"
#include "gpu/VertexShader.h"

#include <GL/glew.h>

#include <cstdio>

const char* const SurfaceCapture::defaultVertexFile = "bft_via_gpu/bft_via_gpu.vert";
const char* const SurfaceCapture::defaultFragmentFile = "bft_via_gpu/bft_via_gpu.frag";

namespace {

// Recorded per vertex, interleaved: the clip position (equal to the object
// position under identity matrices), the eye-space normal and, when asked
// for, the texture coordinate.
const char* const recordedOutputs[3] = {"gl_Position", "vEyeNormal", "vTexCoord"};

}  // namespace

SurfaceCapture::SurfaceCapture()
    : vertexShader(nullptr), fragmentShader(nullptr), program(nullptr), route(ModelBFT::routeInstanced)
{
}

SurfaceCapture::~SurfaceCapture()
{
    // Deleting null does nothing, so an object whose init was not called or stopped early is
    // destroyed the same way.
    delete vertexShader;
    delete fragmentShader;
    delete program;
}

bool SurfaceCapture::init(ModelBFT::SurfaceRoute surfaceRoute)
{
    if (surfaceRoute == ModelBFT::routeEvaluated)
        return init(SurfaceResources::drawVertexFile, SurfaceResources::drawFragmentFile, surfaceRoute, true);
    return init(defaultVertexFile, defaultFragmentFile, surfaceRoute, true);
}

bool SurfaceCapture::init(const char* vertexFile, const char* fragmentFile, ModelBFT::SurfaceRoute surfaceRoute,
                          bool withTexCoords)
{
    route = surfaceRoute;
    texCoords = withTexCoords;
    // GLEW leaves an entry point null when the driver lacks it, so this test comes before anything
    // is created.
    if (!glTransformFeedbackVaryings || !glBeginTransformFeedback) {
        std::printf("Transform feedback is not supported by your graphics device!\n");
        return false;
    }
    vertexShader = new VertexShader();
    fragmentShader = new FragmentShader();
    program = new ProgramObject();
    // Either route's files with their side and corner normals built in, and
    // the instanced route's with the opened surface's texture coordinates: a
    // capture records surfaces with and without either alike (without,
    // bSideNormals and bCornerNormals 0 leave the surface's own normals).
    ShaderPrelude prelude = ShaderDefinitions::prelude();
    prelude.definitions += InstancedSurface::sideNormalsDefinition;
    prelude.definitions += CornerNormals::cornerNormalsDefinition;
    if (route == ModelBFT::routeInstanced)
        prelude.definitions += InstancedSurface::openedTexCoordsDefinition;
    if (!vertexShader->loadFromFile(ShaderDefinitions::shaderFile(vertexFile).c_str(), prelude)
        || !fragmentShader->loadFromFile(ShaderDefinitions::shaderFile(fragmentFile).c_str(), prelude))
        return false;
    program->attach(vertexShader);
    program->attach(fragmentShader);
    // Varyings take effect at the next link, so they are named before it. A count of 2 leaves out
    // the last name, vTexCoord, which the shader then need not write.
    glTransformFeedbackVaryings(GLuint(program->getHandle()), texCoords ? 3 : 2, recordedOutputs,
                                GL_INTERLEAVED_ATTRIBS);
    return program->link();
}

bool SurfaceCapture::capture(ModelBFT& model, const SurfaceSettings& settings, int level,
                             std::vector<Vec3>& positions, std::vector<Vec3>& normals,
                             std::vector<float>* texCoordsOut)
{
    positions.clear();
    normals.clear();
    if (texCoordsOut)
        texCoordsOut->clear();
    // Four floats of position, three of normal and two of texture coordinate: 9 per vertex, or 7
    // without the last. This must match the varyings named in init, or vertices after the first
    // would be read from the wrong place.
    const size_t floatsPerVertex = 4 + 3 + (texCoords ? 2 : 0);
    BFTPool* pool = BFTPool::instance();
    TrianglePattern* pattern = pool ? pool->getTrianglePattern(level) : nullptr;
    // The surface of the settings is built before the capture's state is set:
    // building it can run render-to-texture passes (the control points of the
    // opened texture coordinates), which would draw nothing under the
    // rasterizer discard below.
    if (!program || !pattern || !model.getSurface(settings))
        return false;
    // With 6 pattern vertices and 10 patches, 60 points are expected; at 9 floats each that is 540
    // floats.
    const size_t vertexCount = size_t(pattern->vertexCount) * model.getPatches().size();
    std::vector<float> recorded(vertexCount * floatsPerVertex, 0.0f);

    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_TRANSFORM_FEEDBACK_BUFFER, buffer);
    glBufferData(GL_TRANSFORM_FEEDBACK_BUFFER, GLsizeiptr(recorded.size() * sizeof(float)), nullptr,
                 GL_STATIC_READ);
    glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, buffer);
    GLuint query = 0;
    glGenQueries(1, &query);

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glEnable(GL_RASTERIZER_DISCARD);
    glBeginQuery(GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN, query);
    // The evaluated route draws from stored results, so evaluation runs first and a failure there
    // skips the draw. Failure is only noted here, so that the query, the discard and the matrices
    // are put back either way.
    const bool drawn = route == ModelBFT::routeEvaluated
        ? model.evaluateSurface(settings, level)
            && model.drawEvaluated(settings, program, level, false, 0, 0.5f, true)
        : model.drawPatches(settings, program, level, false, 0, 0.5f, true);
    glEndQuery(GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN);
    glDisable(GL_RASTERIZER_DISCARD);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();

    // One point is one primitive, so this count compares directly with vertexCount. Asking for the
    // result waits until the GPU has finished the draw.
    GLuint written = 0;
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &written);
    glGetBufferSubData(GL_TRANSFORM_FEEDBACK_BUFFER, 0, GLsizeiptr(recorded.size() * sizeof(float)),
                       recorded.data());
    glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
    glBindBuffer(GL_TRANSFORM_FEEDBACK_BUFFER, 0);
    glDeleteQueries(1, &query);
    glDeleteBuffers(1, &buffer);
    VELTRIA_CHECK_GL();
    // Tested after the GL objects are deleted, so a failure keeps none of them and leaves the
    // output vectors empty, as cleared at the start.
    if (!drawn || written != vertexCount)
        return false;

    positions.reserve(vertexCount);
    normals.reserve(vertexCount);
    for (size_t v = 0; v < vertexCount; ++v) {
        // Floats 0 to 3 are the position, whose w is dropped, 4 to 6 the normal, 7 and 8 the
        // texture coordinate. At 9 floats per vertex, vertex 2 starts at float 18.
        const float* f = &recorded[v * floatsPerVertex];
        positions.push_back(Vec3(f[0], f[1], f[2]));
        normals.push_back(Vec3(f[4], f[5], f[6]));
        if (texCoordsOut)
            texCoordsOut->insert(texCoordsOut->end(), {texCoords ? f[7] : 0.0f, texCoords ? f[8] : 0.0f});
    }
    return true;
}
