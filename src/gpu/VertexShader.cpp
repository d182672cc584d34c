/*
 * Creates the shader object on construction, which needs a current GL context.
 */
#include "gpu/VertexShader.h"

VertexShader::VertexShader()
{
    type = vertexType;
    handle = glCreateShaderObjectARB(GL_VERTEX_SHADER_ARB);
}
