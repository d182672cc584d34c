#pragma once
// The application's shader folder and the constants the surface programs
// share with the C++ side (prep/GpuLayout.h), as the #define lines every
// shader file the application loads receives through its prelude.

#include "gpu/ShaderPrelude.h"

#include <string>

namespace ShaderDefinitions {

// The folder the application's shader files and their shared files lie in,
// relative to the working directory. Every other name of a shader file is
// relative to it.
extern const char* const shaderRoot;

// The path of a shader file named relative to the shader folder, below
// rootDirectory ("" for the working directory).
std::string shaderFile(const char* relative, const std::string& rootDirectory = std::string());

// One "#define NAME value" line per shared constant.
std::string layoutDefinitions();

// What every application shader loaded from the working directory is built
// with: the shader folder as its include root, and layoutDefinitions().
ShaderPrelude prelude();

}  // namespace ShaderDefinitions
