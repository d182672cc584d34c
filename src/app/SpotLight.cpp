/*
 * Sends a cone-shaped light to OpenGL in apply; position, direction and cutoff set before then are
 * merely stored.
 */
#include "app/SpotLight.h"

#include <GL/freeglut.h>

// OpenGL treats a cutoff of 180 as no cone, shining in all directions; other cutoffs must lie
// between 0 and 90.
SpotLight::SpotLight() : direction(new Vec4()), cutoff(180.0f)
{
}

SpotLight::~SpotLight()
{
    delete direction;
}

void SpotLight::apply()
{
    glDisable(lightId);
    glLightfv(lightId, GL_POSITION, position->data());
    glLightfv(lightId, GL_SPOT_DIRECTION, direction->data());
    glLightf(lightId, GL_SPOT_CUTOFF, cutoff);
    loadColorsAndAttenuation();
    glEnable(GL_LIGHTING);
    glEnable(lightId);
}

void SpotLight::disable()
{
    glDisable(lightId);
}

void SpotLight::draw()
{
    glDisable(GL_LIGHTING);
    glPushMatrix();
    glTranslatef(position->x, position->y, position->z);
    glutSolidCone(4.0, 6.0, 40, 10);
    glPopMatrix();
}

void SpotLight::setColors(const Vec4& ambientColor, const Vec4& diffuseColor, const Vec4& specularColor)
{
    copyColors(ambientColor, diffuseColor, specularColor);
}
