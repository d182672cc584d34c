#pragma once
// A fragment shader object.

#include "gpu/ShaderObject.h"

class FragmentShader : public ShaderObject {
public:
    FragmentShader();
};
