#pragma once
// Whether the driver lists an OpenGL extension. Decided from the driver's own
// extension list: with glewExperimental GLEW also reports extensions whose
// entry points merely resolve, which says nothing about support.

bool hasGLExtension(const char* name);
