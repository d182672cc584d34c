#pragma once
// Turns one fuzz input into the files of an OBJ model and its material
// library, and checks what a successful mesh load must hold.
#include <cstddef>
#include <cstdint>
#include <string>

class Model3D;

// The line that separates the OBJ text from the MTL text in an input; an
// input without it has an empty library.
extern const char* const objMtlSeparator;

// Splits data at the first separator into the OBJ and the MTL text.
void splitObjInput(const uint8_t* data, size_t size, std::string& obj, std::string& mtl);

// Replaces '/' and '\' from every "mtllib" to the end of its line by '_', so
// a library name in fuzzed text resolves inside the scratch directory and can
// never name a device or a file elsewhere (reading /dev/zero would never end).
void confineLibraryNames(std::string& obj);

// Writes model.obj, naming model.mtl, and model.mtl into the scratch
// directory; returns the OBJ path.
std::string writeObjFiles(const uint8_t* data, size_t size);

// Aborts (a fuzzer finding) unless the loaded model is consistent: whole
// triangles, every index below the vertex count, finite positions and one
// normal per position.
void checkLoadedModel(const Model3D& model);
