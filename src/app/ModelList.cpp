// The application's models. Every call into ModelBFT and ModelCoarse the
// application makes to load and free models is in this file.
#include "app/ModelList.h"

#include "app/CommandLine.h"
#include "app/SurfaceOptions.h"
#include "framework/LoadProgress.h"
#include "mesh/Model3D.h"
#include "mesh/TextHelpers.h"
#include "models/ModelBFT.h"
#include "models/ModelCoarse.h"
#include "models/ViewSettings.h"

#include <cstdio>
#include <utility>

// Held through unique_ptr so an entry never moves: nameList points into the characters of name.
// Members are destroyed in reverse order, so the coarse model goes before the surface whose mesh
// and texture it was loaded from.
struct ModelList::Entry {
    std::string name;
    std::string path;
    std::unique_ptr<ModelBFT> surface;
    std::unique_ptr<ModelCoarse> coarse;
};

ModelList::ModelList(const ModelReadOptions& options, GpuStepRoute gpuStep_) : readOptions(options), gpuStep(gpuStep_)
{
}

// Defined here because unique_ptr can delete an Entry and its models only where their types are
// complete.
ModelList::~ModelList() = default;

std::unique_ptr<Model3D> ModelList::read(const char* path) const
{
    if (!fileExists(path)) {
        std::printf("File does not exist %s\n", path);
        return nullptr;
    }
    // The raw pointer from createModel is owned from here on; a null result stays null for the
    // caller to test.
    return std::unique_ptr<Model3D>(ModelLoader::instance()->createModel(path, readOptions));
}

// The surface reads its mesh here, so that the list's read options apply;
// the progress names the mesh by its file name.
std::unique_ptr<ModelBFT> ModelList::loadSurface(const char* path) const
{
    std::unique_ptr<ModelBFT> surface(new ModelBFT(surfaceOptions(gpuStep)));
    const std::string name(path);
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is the
    // name: "a/b.obj" and "b.obj" both give "b.obj".
    LoadProgress::beginMesh(name.substr(name.find_last_of('/') + 1));
    LoadProgress::report("reading", 0.0);
    std::unique_ptr<Model3D> mesh = read(path);
    // adopt runs only when a mesh was read. release gives up ownership before the call, so the
    // mesh is no longer freed here, whatever adopt returns.
    const bool ready = mesh && surface->adopt(mesh.release(), path);
    // Comes before the result is tested, so a failed load closes its progress too.
    LoadProgress::endMesh();
    if (!ready)
        surface.reset();
    return surface;
}

void ModelList::addCatalogueEntry(const char* path, const char* name)
{
    std::unique_ptr<Entry> entry(new Entry{name, path, nullptr, nullptr});
    entry->surface = loadSurface(path);
    if (entry->surface)
        entry->surface->initAnimation();
    else
        std::printf("Failed to load model for BFT %s!\n", path);

    std::unique_ptr<ModelCoarse> coarse(new ModelCoarse());
    // The surface's mesh serves the coarse model too; where the surface
    // failed, the file is read again for the coarse model, which says why
    // when it fails too.
    bool coarseLoaded = false;
    if (entry->surface) {
        coarseLoaded = coarse->load(*entry->surface->getMesh(), &entry->surface->getDiffuseTexture());
    } else if (std::unique_ptr<Model3D> mesh = read(path)) {
        // Everything drawn and computed is relative to the centre of the mesh.
        mesh->centreOnExtent();
        coarseLoaded = coarse->load(*mesh);
    }
    if (coarseLoaded) {
        coarse->initAnimation();
        entry->coarse = std::move(coarse);
    } else {
        std::printf("Failed to load model for Hybrid %s!\n", path);
    }
    // Reached whether or not the models loaded, which keeps later catalogue entries at their own
    // index.
    add(std::move(entry));
}

// Unlike a catalogue mesh, the file is not read a second time for the coarse model: a failed
// surface already rules the entry out.
bool ModelList::addMeshFile(const std::string& path)
{
    std::unique_ptr<Entry> entry(new Entry{CommandLine::fileNameOf(path), path, nullptr, nullptr});
    entry->surface = loadSurface(path.c_str());
    bool loaded = entry->surface != nullptr;
    if (!loaded) {
        std::printf("Failed to load model for BFT %s!\n", path.c_str());
    } else {
        entry->coarse.reset(new ModelCoarse());
        loaded = entry->coarse->load(*entry->surface->getMesh(), &entry->surface->getDiffuseTexture());
        if (!loaded)
            std::printf("Failed to load model for Hybrid %s!\n", path.c_str());
    }
    if (!loaded) {
        std::printf("%s is left out of the model list.\n", path.c_str());
        return false;
    }
    entry->surface->initAnimation();
    entry->coarse->initAnimation();
    // The size before adding is the new entry's index: after 15 entries the first mesh file gets
    // 15.
    const int index = size();
    add(std::move(entry));
    if (firstMeshFileEntry < 0)
        firstMeshFileEntry = index;
    return true;
}

void ModelList::add(std::unique_ptr<Entry> entry)
{
    // Reserving first means the last push_back needs no memory. If either earlier step throws,
    // neither list has grown, so names and entries stay the same length.
    nameList.reserve(nameList.size() + 1);
    entries.push_back(std::move(entry));
    nameList.push_back(entries.back()->name.c_str());
}

// The list keeps ownership; callers must test the pointer for null.
IModel* ModelList::model(int index, int geometryKind) const
{
    if (index < 0 || index >= size())
        return nullptr;
    const Entry& entry = *entries[size_t(index)];
    if (geometryKind == ViewSettings::GeometryBFT)
        return entry.surface.get();
    if (geometryKind == ViewSettings::GeometryCoarse)
        return entry.coarse.get();
    return nullptr;
}

// The search runs in list order, so of several matching entries the one added earliest wins.
int ModelList::find(const std::string& name) const
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (CommandLine::namesModel(name, entries[i]->name, entries[i]->path))
            return static_cast<int>(i);
    return -1;
}

// An index out of range or an entry without a surface is ignored; the coarse model is left alone.
void ModelList::releaseSurfaceBuffers(int index)
{
    if (index >= 0 && index < size() && entries[size_t(index)]->surface)
        entries[size_t(index)]->surface->releaseEvaluation();
}
