#pragma once
#include "framework/Vec3.h"
#include "framework/Vec4.h"

#include <GL/glew.h>

// Base of the fixed-function OpenGL lights. Every light takes the next light
// enum (GL_LIGHT0 for the first light constructed in the process, then
// GL_LIGHT1, ...); OpenGL offers eight. Colours and the position are owned
// vectors, zero when constructed; attenuation starts as (1, 0, 0)
// (constant, linear, quadratic).
class Light {
public:
    Light();
    virtual ~Light();
    Light(const Light&) = delete;
    Light& operator=(const Light&) = delete;

    // Loads the light into OpenGL and switches it on.
    virtual void apply() = 0;
    // Switches the light off.
    virtual void disable() = 0;
    // Shows the light source in the scene.
    virtual void draw() = 0;
    virtual void setColors(const Vec4& ambientColor, const Vec4& diffuseColor, const Vec4& specularColor) = 0;

    GLenum getLightId() const { return lightId; }

protected:
    void copyColors(const Vec4& ambientColor, const Vec4& diffuseColor, const Vec4& specularColor);
    // Colours and the three attenuation factors for lightId.
    void loadColorsAndAttenuation() const;

    GLenum lightId;
    Vec4* ambient;
    Vec4* diffuse;
    Vec4* specular;
    Vec4* position;
    Vec3 attenuation;
};
