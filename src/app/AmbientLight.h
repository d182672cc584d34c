#pragma once
#include "app/Light.h"

// Global ambient term of the light model. It leaves setColors to a derived
// class, so it stays abstract.
class AmbientLight : public Light {
public:
    // Loads the ambient colour as the light model's ambient and enables lighting.
    void apply() override;
    void disable() override {}
    void draw() override {}
    virtual void setAmbient(const Vec4& color) { *ambient = color; }
};
