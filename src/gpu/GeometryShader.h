#pragma once
// A geometry shader object. Needs GL_EXT_geometry_shader4 or
// GL_ARB_geometry_shader4 (tested once per process); without either the
// constructor prints a notice and the handle stays 0, so loading fails.

#include "gpu/ShaderObject.h"

class GeometryShader : public ShaderObject {
public:
    GeometryShader();

    static bool isSupported();
};
