#pragma once
#include "app/Light.h"

// Positional light (w = 1) with attenuation; drawn as a small yellow sphere.
// Its position is handed to OpenGL while the modelview matrix holds the
// camera's view only, so it stays fixed in the world.
class PointLight : public Light {
public:
    void apply() override;
    void disable() override;
    // Yellow sphere of radius 0.4 at the light's position; lighting is enabled afterwards.
    void draw() override;
    void setColors(const Vec4& ambientColor, const Vec4& diffuseColor, const Vec4& specularColor) override;

    void setAttenuation(float constant, float linear, float quadratic);
    Vec3 getPosition() const;
    // Stores (x, y, z, 1).
    void setPosition(const Vec3& p);
};
