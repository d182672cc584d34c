/*
 * Stores a light's position and attenuation and sends them to OpenGL in apply, so a moved light
 * takes effect with the next apply.
 */
#include "app/PointLight.h"

#include <GL/freeglut.h>

void PointLight::apply()
{
    glLightfv(lightId, GL_POSITION, position->data());
    loadColorsAndAttenuation();
    glEnable(GL_LIGHTING);
    glEnable(lightId);
}

void PointLight::disable()
{
    glDisable(lightId);
}

void PointLight::draw()
{
    // While lighting is on, OpenGL takes the colour from the material, and glColor3f would
    // normally not make the sphere yellow.
    glDisable(GL_LIGHTING);
    glPushMatrix();
    glTranslatef(position->x, position->y, position->z);
    glColor3f(1.0f, 1.0f, 0.0f);
    glutSolidSphere(0.4, 20, 20);
    glPopMatrix();
    glEnable(GL_LIGHTING);
}

void PointLight::setColors(const Vec4& ambientColor, const Vec4& diffuseColor, const Vec4& specularColor)
{
    copyColors(ambientColor, diffuseColor, specularColor);
}

void PointLight::setAttenuation(float constant, float linear, float quadratic)
{
    attenuation = Vec3(constant, linear, quadratic);
}

Vec3 PointLight::getPosition() const
{
    return Vec3(position->x, position->y, position->z);
}

void PointLight::setPosition(const Vec3& p)
{
    *position = Vec4(p.x, p.y, p.z, 1.0f);
}
