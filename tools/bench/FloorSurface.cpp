#include "FloorSurface.h"

#include "mesh/Model3D.h"
#include "mesh/ModelLoader.h"
#include "prep/refine/LoopRefinement.h"

bool FloorSurface::build(const std::string& path, int steps)
{
    Model3D* mesh = ModelLoader::instance()->createModel(path);
    if (!mesh)
        return false;
    // The surface models draw their mesh about the centre of its extent; the
    // floor is placed the same way so that the two pictures can be compared.
    mesh->centreOnExtent();
    bool ok = true;
    for (int s = 0; s < steps && ok; ++s)
        ok = refineOnce(mesh);
    if (ok) {
        triangles.setIndices(mesh->indices);
        static_assert(sizeof(Vec3) == 3 * sizeof(float), "Vec3 holds three packed floats");
        triangles.setVertices(&mesh->positions[0].x, &mesh->normals[0].x, mesh->positions.size());
    }
    delete mesh;
    return ok;
}

bool FloorSurface::draw(int lightingModel, float smoothness) const
{
    return triangles.draw(lightingModel, smoothness);
}
