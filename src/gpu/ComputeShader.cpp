#include "gpu/ComputeShader.h"
#include "gpu/GLExtensions.h"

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
