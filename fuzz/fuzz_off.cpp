// OFF reader, through the loader's choice by extension.
#include "ObjInput.h"
#include "ScratchDir.h"
#include "mesh/ModelLoader.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = ScratchDir::instance().write("model.off", data, size);
    Model3D* model = ModelLoader::instance()->createModel(path);
    // Null means the loader refused the input, which is a valid outcome. A loaded model belongs to
    // this function and is deleted after the check.
    if (model != nullptr) {
        checkLoadedModel(*model);
        delete model;
    }
    return 0;
}
