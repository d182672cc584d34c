#pragma once
// The constants the surface programs share with the C++ side
// (prep/GpuLayout.h), as the #define lines every shader file loaded by the
// application receives, and the application's shader folder.

#include <string>

namespace ShaderDefinitions {

// The folder the application's shader files and their shared files lie in,
// relative to the working directory.
extern const char* const shaderRoot;

// One "#define NAME value" line per shared constant.
std::string layoutDefinitions();

// Hands the shader folder and the definitions to every shader loaded from
// now on (ShaderObject::setSharedSource). Called before the models load
// their programs; repeating it changes nothing.
void install();

}  // namespace ShaderDefinitions
