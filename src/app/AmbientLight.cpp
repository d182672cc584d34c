/*
 * Hands the stored ambient colour to GL, so a change shows only after the next apply.
 */
#include "app/AmbientLight.h"

void AmbientLight::apply()
{
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient->data());
    glEnable(GL_LIGHTING);
}
