#pragma once
#include "app/Light.h"

// Positional light restricted to a cone about its direction; drawn as a cone.
class SpotLight : public Light {
public:
    SpotLight();
    ~SpotLight() override;

    void apply() override;
    void disable() override;
    // Solid cone at the light's position; lighting stays disabled afterwards.
    void draw() override;
    void setColors(const Vec4& ambientColor, const Vec4& diffuseColor, const Vec4& specularColor) override;

    void setPosition(const Vec4& p) { *position = p; }
    void setDirection(const Vec4& d) { *direction = d; }
    void setCutoff(float degrees) { cutoff = degrees; }

private:
    Vec4* direction;
    float cutoff;  // degrees
};
