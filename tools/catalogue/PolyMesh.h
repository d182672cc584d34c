#pragma once
// Polygon mesh for modelling the catalogue: a list of positions and a list of
// counter-clockwise faces (triangles, quads or larger polygons for caps that are
// poked later), with the box-modelling edits the shapes are written with.
// Every edit keeps the orientation of the faces it touches, so a consistently
// oriented input stays consistently oriented.

#include "framework/Vec3.h"

#include <functional>
#include <vector>

typedef std::vector<int> Polygon;
typedef std::vector<int> FaceSet;

class PolyMesh {
public:
    std::vector<Vec3> positions;
    std::vector<Polygon> faces;

    int addVertex(const Vec3& p);
    int addFace(const Polygon& face);
    int addQuad(int a, int b, int c, int d) { return addFace(Polygon{a, b, c, d}); }
    int addTriangle(int a, int b, int c) { return addFace(Polygon{a, b, c}); }
    // Appends a disjoint copy of another mesh (a separate part of a model).
    void append(const PolyMesh& other);

    Vec3 faceCentre(int face) const;
    // Area-weighted normal of a face (length = twice the area for triangles).
    Vec3 faceNormal(int face) const;
    Vec3 regionCentre(const FaceSet& region) const;
    Vec3 regionNormal(const FaceSet& region) const;

    // Region extrusion: the faces of `region` are lifted to copies of their
    // vertices moved by `move`, and a wall of quads joins the region's outline to
    // the lifted faces. The face ids of the region stay valid (they are the caps).
    // Returns the ids of the new wall faces.
    FaceSet extrude(const FaceSet& region, const std::function<Vec3(const Vec3&)>& move);
    // Extrusion by an offset, with the cap scaled about its centre.
    FaceSet extrude(const FaceSet& region, const Vec3& offset, float scale = 1.0f);
    FaceSet extrude(const FaceSet& region, const Vec3& offset, const Vec3& scale);
    // Each face shrinks towards its centre by `amount` (0..1); a ring of quads fills the gap.
    void inset(const FaceSet& region, float amount);
    // Splits the ring of quads that crosses the edge (a, b) in the middle of every rung.
    // Returns the number of quads split.
    int loopCut(int a, int b, float t = 0.5f);
    // Replaces each face by a fan of triangles around a new centre vertex.
    void poke(const FaceSet& region);
    // Removes faces and the vertices no other face uses (vertex numbers change).
    void removeFaces(FaceSet region);
    // Mirrors the mesh across x = 0: vertices with |x| <= eps are the seam and are shared.
    void mirrorX(float eps = 1e-5f);
    // Merges vertices closer than eps and drops faces that collapse.
    void weld(float eps);
    // Drops vertices that no face uses, renumbering the faces.
    void compact();
    // One Catmull-Clark step (boundary edges kept sharp); the result is all quads.
    void catmullClark();
    // Splits every face into triangles; quads along their shorter diagonal.
    void triangulate();
    // Moves every vertex (or the vertices of a region) through a function.
    void transform(const std::function<Vec3(const Vec3&)>& f);
    void transformRegion(const FaceSet& region, const std::function<Vec3(const Vec3&)>& f);
    // Reverses the orientation of every face.
    void flip();
    // Volume enclosed by the faces (positive when a closed mesh faces outwards).
    float signedVolume() const;
    // Unit normal per vertex: area-weighted average of the triangles of the faces.
    std::vector<Vec3> smoothNormals() const;

    // The face that holds the directed edge (a, b), or -1.
    int faceWithEdge(int a, int b) const;
    // The face among `candidates` whose normal points most along `direction`.
    int mostFacing(const FaceSet& candidates, const Vec3& direction) const;
    // Faces whose centre and unit normal satisfy a predicate.
    FaceSet select(const std::function<bool(const Vec3& centre, const Vec3& normal)>& pick) const;
    std::vector<int> regionVertices(const FaceSet& region) const;
};
