#pragma once
// ModelLoader: the entry point of all mesh reading. Picks the reader from the
// file extension, case-insensitively: OBJ and OFF by the first three letters
// of the extension (".objx" is OBJ), every other format by its whole
// extension, read through Assimp when Assimp knows it.
#include "mesh/Model3D.h"

#include <string>

enum ModelFormat {
    FormatObj = 0,
    FormatOff = 1,
    FormatPly = 2,
    FormatStl = 3,
    FormatGltf = 4,    // .gltf and .glb
    FormatAssimp = 5,  // any other extension Assimp imports (.3ds, .fbx, .dae, ...)
    FormatUnknown = 6
};

class ModelLoader {
public:
    // The process-wide loader, created on first use.
    static ModelLoader* instance();

    ModelFormat formatOf(const std::string& path) const;
    // A loaded model owned by the caller, or null after the reader's message
    // (or "Model Format not supported yet!" for other formats). A mesh read
    // without sharpness tags gets the edges of the crease angle, when set.
    Model3D* createModel(const std::string& path) const;

    // Edges whose triangles meet at more than degrees become infinitely
    // sharp in every mesh read without tags (see CreaseAngle); a negative
    // value (the default) marks nothing.
    void setCreaseAngle(float degrees) { creaseAngle_ = degrees; }
    float creaseAngle() const { return creaseAngle_; }

    ModelLoader(const ModelLoader&) = delete;
    ModelLoader& operator=(const ModelLoader&) = delete;

private:
    ModelLoader() = default;

    float creaseAngle_ = -1.0f;
};
