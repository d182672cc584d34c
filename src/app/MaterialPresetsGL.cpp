// The OpenGL half of MaterialPresets: loading a material into the fixed-function state.
#include "app/MaterialPresets.h"

#include <GL/glew.h>

void MaterialPresets::apply(const Material& material)
{
    glMaterialfv(GL_FRONT, GL_AMBIENT, material.ambient.data());
    glMaterialfv(GL_FRONT, GL_DIFFUSE, material.diffuse.data());
    glMaterialfv(GL_FRONT, GL_SPECULAR, material.specular.data());
    glMaterialf(GL_FRONT, GL_SHININESS, material.shininess);
}
