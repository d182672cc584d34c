#pragma once
// ModelLoader: the entry point of all mesh reading. Picks the reader from the
// file extension (only its first three letters count, case-insensitively)
// and returns the loaded model.
#include "mesh/Model3D.h"

#include <string>

enum ModelFormat {
    FormatObj = 0,
    FormatOff = 1,
    Format3ds = 2,
    FormatFbx = 3,
    FormatUnknown = 4
};

class ModelLoader {
public:
    // The process-wide loader, created on first use.
    static ModelLoader* instance();

    ModelFormat formatOf(const std::string& path) const;
    // A loaded model owned by the caller, or null after the reader's message
    // (or "Model Format not supported yet!" for other formats).
    Model3D* createModel(const std::string& path) const;

    ModelLoader(const ModelLoader&) = delete;
    ModelLoader& operator=(const ModelLoader&) = delete;

private:
    ModelLoader() = default;
};
