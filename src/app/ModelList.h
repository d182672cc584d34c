#pragma once
// ModelList: the models the application can show, one entry per catalogue
// mesh and per mesh file given, in that order. An entry owns its subdivision
// surface (ModelBFT) and its coarse input mesh (ModelCoarse) together; either
// is null when it failed to load. Catalogue entries always take their place,
// so entry i is catalogue mesh i; a mesh file joins only when both of its
// models load.
//
// Every mesh is read with the same read options (the crease angle of meshes
// without tags), and every surface computes its GPU step by the same route. Loading may throw std::bad_alloc when memory runs out; an
// entry is then not added and the entries loaded so far stay.

#include "mesh/ModelLoader.h"
#include "models/surface/GpuStepRoute.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

class IModel;
class Model3D;
class ModelBFT;
class ModelCoarse;

class ModelList {
public:
    explicit ModelList(const ModelReadOptions& options = ModelReadOptions(),
                       GpuStepRoute gpuStep = GpuStepRoute::compute);
    ~ModelList();
    ModelList(const ModelList&) = delete;
    ModelList& operator=(const ModelList&) = delete;

    // A catalogue mesh: path and display name. Failures are printed and leave
    // null models in the entry.
    void addCatalogueEntry(const char* path, const char* name);
    // A mesh file given on the command line, shown under its file name; false
    // (after the readers' messages and "... is left out of the model list.")
    // when either model fails.
    bool addMeshFile(const std::string& path);

    int size() const { return static_cast<int>(entries.size()); }
    // The model of entry index of the view's geometry kind (ViewSettings::
    // GeometryBFT or GeometryCoarse); null for another kind, an index out of
    // range or a model that failed to load.
    IModel* model(int index, int geometryKind) const;
    // The display names, for a combo box; valid until the next entry is added.
    const std::vector<const char*>& names() const { return nameList; }
    // The first entry whose display name, path or file name is name; -1 if none.
    int find(const std::string& name) const;
    // The index of the first mesh file that joined; -1 if none.
    int firstMeshFile() const { return firstMeshFileEntry; }
    // The evaluated surfaces of entry index are freed (rebuilt when next drawn).
    void releaseSurfaceBuffers(int index);

private:
    struct Entry;

    // The mesh file read with the list's options, as the models read it: a
    // missing file says so; null after the reader's message.
    std::unique_ptr<Model3D> read(const char* path) const;
    std::unique_ptr<ModelBFT> loadSurface(const char* path) const;
    void add(std::unique_ptr<Entry> entry);

    ModelReadOptions readOptions;
    GpuStepRoute gpuStep;
    std::deque<std::unique_ptr<Entry>> entries;
    std::vector<const char*> nameList;
    int firstMeshFileEntry = -1;
};
