/*
 * Creates a geometry shader object where the driver lists either extension, and otherwise returns
 * from the constructor before a handle is made.
 */
#include "gpu/GeometryShader.h"

#include "gpu/GLExtensions.h"

#include <cstdio>

bool GeometryShader::isSupported()
{
    // The first answer is kept, so the first call needs a current GL context.
    static bool tested = false;
    static bool supported = false;
    if (!tested) {
        supported = hasGLExtension("GL_EXT_geometry_shader4")
            || hasGLExtension("GL_ARB_geometry_shader4");
        tested = true;
    }
    return supported;
}

GeometryShader::GeometryShader()
{
    type = geometryType;
    if (!isSupported()) {
        std::fputs("GeometryShaders are not supported by your Graphics device!", stdout);
        return;
    }
    handle = glCreateShaderObjectARB(GL_GEOMETRY_SHADER_EXT);
}
