/*
 * Creates the fragment shader object and records its kind in the inherited type.
 */
#include "gpu/FragmentShader.h"

FragmentShader::FragmentShader()
{
    type = fragmentType;
    handle = glCreateShaderObjectARB(GL_FRAGMENT_SHADER_ARB);
}
