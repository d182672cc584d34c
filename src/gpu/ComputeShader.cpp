/*
 * Tests the driver for compute support, creates the shader object only where that test passes, and
 * turns a flat invocation count into a two-dimensional dispatch.
 */
#include "gpu/ComputeShader.h"
#include "gpu/GLExtensions.h"

#include <algorithm>
#include <cstdio>

ComputeShader::ComputeShader()
{
    type = computeType;
    if (computeShadersSupported())
        handle = glCreateShader(GL_COMPUTE_SHADER);
}

bool computeShadersSupported()
{
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0, minor = 0;
    if (version != nullptr && std::sscanf(version, "%d.%d", &major, &minor) == 2
        && (major > 4 || (major == 4 && minor >= 3)))
        return true;
    return hasGLExtension("GL_ARB_compute_shader") && hasGLExtension("GL_ARB_shader_storage_buffer_object");
}

bool computeImagesSupported()
{
    if (!computeShadersSupported())
        return false;
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0, minor = 0;
    if (version != nullptr && std::sscanf(version, "%d.%d", &major, &minor) == 2
        && (major > 4 || (major == 4 && minor >= 2)))
        return true;
    return hasGLExtension("GL_ARB_shader_image_load_store");
}

void dispatchInvocations(uint32_t count, uint32_t groupSize)
{
    const GLuint groups = (count + groupSize - 1) / groupSize;
    if (groups == 0)
        return;
    const GLuint columns = std::min<GLuint>(groups, 65535);
    // Rows are rounded up, so more groups than needed may run: 10,000,000 invocations in groups of
    // 64 need 156,250 groups, which become 65535 by 3, or 196,605. The shader must therefore skip
    // invocation numbers at or beyond count.
    glDispatchCompute(columns, (groups + columns - 1) / columns, 1);
}
