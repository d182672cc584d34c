/*
 * Hands out OpenGL light numbers in order of construction and holds the colours and attenuation
 * that derived lights load through the shared helpers.
 */
#include "app/Light.h"

namespace {
int lightsConstructed = 0;
}

Light::Light()
    : lightId(GL_LIGHT0 + lightsConstructed),
      ambient(new Vec4()),
      diffuse(new Vec4()),
      specular(new Vec4()),
      position(new Vec4()),
      attenuation(1.0f, 0.0f, 0.0f)
{
    // The count never goes down, so destroying a light does not free its number.
    ++lightsConstructed;
}

Light::~Light()
{
    delete position;
    delete specular;
    delete diffuse;
    delete ambient;
}

void Light::copyColors(const Vec4& ambientColor, const Vec4& diffuseColor, const Vec4& specularColor)
{
    *ambient = ambientColor;
    *diffuse = diffuseColor;
    *specular = specularColor;
}

// The position is left out: OpenGL transforms it by the modelview matrix current at the call, so
// the moment of loading matters.
void Light::loadColorsAndAttenuation() const
{
    glLightfv(lightId, GL_AMBIENT, ambient->data());
    glLightfv(lightId, GL_DIFFUSE, diffuse->data());
    glLightfv(lightId, GL_SPECULAR, specular->data());
    glLightf(lightId, GL_CONSTANT_ATTENUATION, attenuation.x);
    glLightf(lightId, GL_LINEAR_ATTENUATION, attenuation.y);
    glLightf(lightId, GL_QUADRATIC_ATTENUATION, attenuation.z);
}
