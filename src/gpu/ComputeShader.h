#pragma once
// A compute shader object (OpenGL 4.3 or GL_ARB_compute_shader). Create one
// only where computeShadersSupported() says so.

#include "gpu/ShaderObject.h"

#include <cstdint>

class ComputeShader : public ShaderObject {
public:
    ComputeShader();
};

// Whether the driver runs compute shaders writing shader storage buffers:
// OpenGL 4.3, or GL_ARB_compute_shader with GL_ARB_shader_storage_buffer_object,
// decided from the driver's own version and extension strings.
bool computeShadersSupported();

// Whether compute shaders run (computeShadersSupported) and can store to
// images (OpenGL 4.2 or GL_ARB_shader_image_load_store).
bool computeImagesSupported();

// Runs the compute program in use with count invocations: work groups of
// groupSize, laid out in rows of at most 65535 groups (the smallest limit a
// driver may set on a dimension), so the shader numbers an invocation
// gl_GlobalInvocationID.x + gl_GlobalInvocationID.y * gl_NumWorkGroups.x * groupSize.
// Does nothing for count 0.
void dispatchInvocations(uint32_t count, uint32_t groupSize);
