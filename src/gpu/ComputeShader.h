#pragma once
// A compute shader object (OpenGL 4.3 or GL_ARB_compute_shader). Create one
// only where computeShadersSupported() says so.

#include "gpu/ShaderObject.h"

class ComputeShader : public ShaderObject {
public:
    ComputeShader();
};

// Whether the driver runs compute shaders writing shader storage buffers:
// OpenGL 4.3, or GL_ARB_compute_shader with GL_ARB_shader_storage_buffer_object,
// decided from the driver's own version and extension strings.
bool computeShadersSupported();
