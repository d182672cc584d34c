// The formats read through Assimp, through the loader's choice by extension:
// one executable per extension (FUZZ_EXTENSION, e.g. "stl"), so that every
// input is read as the format its corpus holds.
#include "ObjInput.h"
#include "ScratchDir.h"
#include "mesh/ModelLoader.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = ScratchDir::instance().write("model." FUZZ_EXTENSION, data, size);
    Model3D* model = ModelLoader::instance()->createModel(path);
    if (model != nullptr) {
        checkLoadedModel(*model);
        delete model;
    }
    return 0;
}
