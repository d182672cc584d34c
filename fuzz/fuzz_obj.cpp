// OBJ reader with its material library: the input is the OBJ text, optionally
// followed by a "#mtl" line and the text of the library the OBJ names.
#include "ObjInput.h"
#include "mesh/ModelLoader.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = writeObjFiles(data, size);
    Model3D* model = ModelLoader::instance()->createModel(path);
    if (model != nullptr) {
        checkLoadedModel(*model);
        std::vector<uint32_t> quads;
        model->toQuadIndices(quads);
        delete model;
    }
    return 0;
}
