#pragma once
#include "framework/Vec4.h"

// Front-face surface material in OpenGL terms. A new material has ambient
// (0.2, 0.2, 1.0, 1.0), diffuse (0.8, 0.8, 0.8, 1.0), specular (0, 0, 0, 1)
// and shininess 0; material libraries keep these for every colour they omit.
class Material {
public:
    Vec4 ambient;
    Vec4 diffuse;
    Vec4 specular;
    float shininess;  // OpenGL units, 0 ... 128

    Material()
        : ambient(0.2f, 0.2f, 1.0f, 1.0f),
          diffuse(0.8f, 0.8f, 0.8f, 1.0f),
          specular(0.0f, 0.0f, 0.0f, 1.0f),
          shininess(0.0f) {}
};
