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

// How a mesh file is read, passed to each load: meshes read with different
// options live side by side.
struct ModelReadOptions {
    // Edges whose triangles meet at more than this many degrees become
    // infinitely sharp in a mesh read without sharpness tags (see
    // CreaseAngle); a negative value marks nothing.
    float creaseAngle = -1.0f;
};

class ModelLoader {
public:
    // The process-wide loader, created on first use.
    static ModelLoader* instance();

    ModelFormat formatOf(const std::string& path) const;
    // A loaded model owned by the caller, or null after the reader's message
    // (or "Model Format not supported yet!" for other formats). A vertex
    // position with an infinite or NaN coordinate refuses the mesh with a
    // message naming the file and the cause. A mesh read
    // without sharpness tags gets the edges of the options' crease angle.
    Model3D* createModel(const std::string& path, const ModelReadOptions& options = ModelReadOptions()) const;

    ModelLoader(const ModelLoader&) = delete;
    ModelLoader& operator=(const ModelLoader&) = delete;

private:
    ModelLoader() = default;
};
