#include "GLTestContext.h"
#include "gpu/ProgramObject.h"
#include "gpu/ShaderPackage.h"
#include "gpu/ComputeShader.h"
#include "gpu/VertexShader.h"
#include "models/ShaderDefinitions.h"
#include "models/ShaderPool.h"
#include "models/surface/SurfaceResources.h"
#include "prep/GpuLayout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// Runs program once for one point with the rasterizer off and returns the
// first words of what it wrote to transform feedback; setUniforms, when
// given, runs with the program in use before the draw.
std::vector<uint32_t> feedbackOfOnePoint(ProgramObject& program, size_t words,
                                         const std::function<void(GLuint)>& setUniforms = nullptr)
{
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_TRANSFORM_FEEDBACK_BUFFER, buffer);
    glBufferData(GL_TRANSFORM_FEEDBACK_BUFFER, GLsizeiptr(words * sizeof(uint32_t)), nullptr, GL_STATIC_READ);
    glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, buffer);
    glEnable(GL_RASTERIZER_DISCARD);
    program.use();
    if (setUniforms)
        setUniforms(GLuint(program.getHandle()));
    glBeginTransformFeedback(GL_POINTS);
    glDrawArrays(GL_POINTS, 0, 1);
    glEndTransformFeedback();
    program.unuse();
    glDisable(GL_RASTERIZER_DISCARD);
    std::vector<uint32_t> seen(words, 0u);
    glGetBufferSubData(GL_TRANSFORM_FEEDBACK_BUFFER, 0, GLsizeiptr(words * sizeof(uint32_t)), seen.data());
    glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
    glDeleteBuffers(1, &buffer);
    return seen;
}

}  // namespace

// Every program of the catalogue compiles and links from the shipped files
// on this driver (a null program means the link failed).
TEST(ShaderProgramsGLTest, EveryCatalogueProgramLinks)
{
    ASSERT_TRUE(requireGLContext());
    ShaderPool* pool = ShaderPool::getInstance();
    ASSERT_NE(pool, nullptr);
    const int slots[] = {0, 1, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 33, 34};
    for (int slot : slots) {
        ShaderPackage* package = pool->getPackage(slot);
        ASSERT_NE(package, nullptr) << "slot " << slot;
        EXPECT_NE(package->getProgram(), nullptr) << "slot " << slot;
    }
}

// A probe program loaded as the application loads its files writes every
// shared constant it sees to transform feedback; the values must be the C++
// ones. The real programs are checked where GL reports what they were built
// with: the compute work-group size and the bone matrices of the skinning.
TEST(ShaderProgramsGLTest, ProgramsSeeTheSharedLayout)
{
    ASSERT_TRUE(requireGLContext());
    ShaderPool* pool = ShaderPool::getInstance();
    ASSERT_NE(pool, nullptr);

    const std::string path = testing::TempDir() + "veltria_layout_probe.vert";
    {
        std::ofstream file(path);
        file << "#version 150 compatibility\n"
                "flat out uvec4 probe0;\nflat out uvec4 probe1;\nflat out uvec4 probe2;\n"
                "flat out uvec4 probe3;\nflat out uvec4 probe4;\n"
                "void main()\n{\n"
                "    probe0 = uvec4(LEVEL_COUNT, RECORD_TEXELS, MAX_CONTROL_POINTS, CONTROL_POINT_TEXELS);\n"
                "    probe1 = uvec4(LIMIT_ROWS, BOUNDS_TEXELS, NO_JOB, WORK_GROUP_SIZE);\n"
                "    probe2 = uvec4(ROWS_PER_INVOCATION, BONE_COUNT, FEATURE_CORNER0, FEATURE_EDGE0);\n"
                "    probe3 = uvec4(FEATURE_INSIDE, SEAM_TEXELS, SEAM_OWNER_SHIFT, SEAM_SAME_DIRECTION);\n"
                "    probe4 = uvec4(SEAM_FEATURE_MASK, DRAW_RECORD_TEXELS, SURFACE_FLOATS, DIFFUSE_MAP_UNIT);\n"
                "    gl_Position = vec4(0.0, 0.0, 0.0, 1.0);\n}\n";
    }
    VertexShader vertex;
    ASSERT_TRUE(vertex.loadFromFile(path.c_str(), ShaderDefinitions::prelude()));
    ProgramObject program;
    program.attach(&vertex);
    const char* outputs[] = {"probe0", "probe1", "probe2", "probe3", "probe4"};
    glTransformFeedbackVaryings(GLuint(program.getHandle()), 5, outputs, GL_INTERLEAVED_ATTRIBS);
    ASSERT_TRUE(program.link());

    const uint32_t expected[20] = {
        uint32_t(GpuLayout::levelCount), uint32_t(GpuLayout::recordTexels), uint32_t(GpuLayout::maxControlPoints),
        uint32_t(GpuLayout::controlPointTexels), uint32_t(GpuLayout::limitRowsPerVertex),
        uint32_t(GpuLayout::boundsTexels),
        GpuLayout::noJob, uint32_t(GpuLayout::workGroupSize), uint32_t(GpuLayout::rowsPerInvocation),
        uint32_t(GpuLayout::boneCount), uint32_t(GpuLayout::featureCorner0), uint32_t(GpuLayout::featureEdge0),
        uint32_t(GpuLayout::featureInside), uint32_t(GpuLayout::seamTexelsPerPatch),
        uint32_t(GpuLayout::seamOwnerShift), GpuLayout::seamSameDirection, GpuLayout::seamFeatureMask,
        uint32_t(GpuLayout::drawRecordTexels), uint32_t(GpuLayout::surfaceFloats),
        uint32_t(GpuLayout::diffuseMapUnit)};
    EXPECT_EQ(feedbackOfOnePoint(program, 20), std::vector<uint32_t>(expected, expected + 20));

    // The lit programs' image sampler is bound to its unit by the shader itself.
    for (int slot : {int(ShaderPool::slotCoarse), int(ShaderPool::slotCoarseSkinned), int(ShaderPool::slotBftViaGpu)}) {
        SCOPED_TRACE(slot);
        const ProgramObject* lit = pool->getPackage(slot)->getProgram();
        ASSERT_NE(lit, nullptr);
        GLint unit = -1;
        glGetUniformiv(GLuint(lit->getHandle()), lit->getUniformLocation("DiffuseMapSampler"), &unit);
        EXPECT_EQ(unit, GpuLayout::diffuseMapUnit);
    }

    // The skinning programs hold boneCount matrices.
    for (int slot : {int(ShaderPool::slotBuffersToTextureSkinned), int(ShaderPool::slotCoarseSkinned)}) {
        SCOPED_TRACE(slot);
        const ProgramObject* skinned = pool->getPackage(slot)->getProgram();
        ASSERT_NE(skinned, nullptr);
        const GLuint handle = GLuint(skinned->getHandle());
        GLint count = 0;
        glGetProgramiv(handle, GL_ACTIVE_UNIFORMS, &count);
        GLint size = 0;
        for (GLint u = 0; u < count; ++u) {
            char name[64];
            GLint uniformSize = 0;
            GLenum type = 0;
            glGetActiveUniform(handle, GLuint(u), sizeof(name), nullptr, &uniformSize, &type, name);
            if (std::string(name).rfind("MatBones", 0) == 0)
                size = uniformSize;
        }
        EXPECT_EQ(size, GpuLayout::boneCount);
    }

    // The evaluation programs run work groups of workGroupSize.
    if (!computeShadersSupported())
        return;
    SurfaceResources resources;
    const SurfaceResources::Programs* programs = resources.programs();
    ASSERT_NE(programs, nullptr);
    for (ProgramObject* evaluation : {programs->evaluation, programs->insideEvaluation}) {
        ASSERT_NE(evaluation, nullptr);
        GLint size[3] = {};
        glGetProgramiv(GLuint(evaluation->getHandle()), GL_COMPUTE_WORK_GROUP_SIZE, size);
        EXPECT_EQ(size[0], GpuLayout::workGroupSize);
        EXPECT_EQ(size[1], 1);
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Vertex numbers travel through float stencil rows and attributes, exact
// below 2^24. The shared conversion must return every such number, the odd
// ones from 2^23 on too (adding 0.5 first rounds those to the next even one,
// which gave meshes of more than 2^23 refined vertices wrong normals).
TEST(ShaderProgramsGLTest, StoredVertexNumbersConvertExactly)
{
    ASSERT_TRUE(requireGLContext());
    ASSERT_NE(ShaderPool::getInstance(), nullptr);
    const std::string path = testing::TempDir() + "veltria_vertex_number_probe.vert";
    {
        std::ofstream file(path);
        file << "#version 150 compatibility\n"
                "#pragma include \"common/texel_addressing.glsl\"\n"
                "uniform vec4 uStored;\n"
                "flat out ivec4 probe;\n"
                "void main()\n{\n"
                "    probe = ivec4(storedVertex(uStored.x), storedVertex(uStored.y), storedVertex(uStored.z),\n"
                "                  storedVertex(uStored.w));\n"
                "    gl_Position = vec4(0.0, 0.0, 0.0, 1.0);\n}\n";
    }
    VertexShader vertex;
    ASSERT_TRUE(vertex.loadFromFile(path.c_str(), ShaderDefinitions::prelude()));
    ProgramObject program;
    program.attach(&vertex);
    const char* outputs[] = {"probe"};
    glTransformFeedbackVaryings(GLuint(program.getHandle()), 1, outputs, GL_INTERLEAVED_ATTRIBS);
    ASSERT_TRUE(program.link());
    const uint32_t numbers[4] = {7u, (1u << 23) + 1u, (1u << 23) + 12345u, (1u << 24) - 1u};
    EXPECT_EQ(feedbackOfOnePoint(program, 4,
                                 [&](GLuint handle) {
                                     glUniform4f(glGetUniformLocation(handle, "uStored"), float(numbers[0]),
                                                 float(numbers[1]), float(numbers[2]), float(numbers[3]));
                                 }),
              std::vector<uint32_t>(numbers, numbers + 4));
}
