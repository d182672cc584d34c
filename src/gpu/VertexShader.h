#pragma once
// A vertex shader object.

#include "gpu/ShaderObject.h"

class VertexShader : public ShaderObject {
public:
    VertexShader();
};
