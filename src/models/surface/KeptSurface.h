#pragma once
// What a model keeps for one SurfaceSettings key: the patch inputs and both
// routes of the surface built for those settings, over control points kept
// per crease and SuSh setting (SurfacePoints, shared by the keys that differ
// only in the limit). Drawing one kept surface changes no other.
//
// Where creases apply and the mesh opens along infinitely sharp edges
// (SideSplit), the kept surface holds a second one, of the opened mesh (the
// side surface): same faces, same patches and pattern rows, with one-sided
// normals along the opened edges. Both routes draw the positions of the
// surface and the normals of the side surface at the same patch and
// pattern vertex: the evaluated route from the side surface's evaluated
// vertices, the instanced route summing them as it draws, from the same
// side patch inputs. At corners for good each face's own normal is taken
// instead (CornerNormals.h), on both routes.

#include "models/surface/FramePass.h"
#include "models/surface/SurfaceSettings.h"

#include <cstdint>
#include <memory>
#include <vector>

class ControlPoints;
class CornerFaces;
class CornerNormals;
class EvaluatedSurface;
class InstancedSurface;
class PatchInputs;
class ProgramObject;
class SkinningData;
class SurfacePreparation;
class SurfaceRenderer;
class SurfaceResources;
struct SurfaceLook;
class UvSource;
class UvSurface;

// The control points of one crease and SuSh setting: those of the mesh and,
// with a side surface, those of the opened mesh, brought up to date together.
class SurfacePoints {
public:
    SurfacePoints(std::unique_ptr<ControlPoints> points, std::unique_ptr<ControlPoints> sidePoints, bool suSh);
    ~SurfacePoints();
    SurfacePoints(const SurfacePoints&) = delete;
    SurfacePoints& operator=(const SurfacePoints&) = delete;

    // ControlPoints::bringUpToDate of both; true when a pass ran.
    bool bringUpToDate(bool skinned, SkinningData* animation, const PassObserver& observer = PassObserver());
    // ControlPoints::update of both, whatever changed.
    void update(bool skinned, SkinningData* animation, const PassObserver& observer = PassObserver());
    ControlPoints& getPoints() { return *points; }
    const ControlPoints& getPoints() const { return *points; }
    // Null without a side surface.
    ControlPoints* getSidePoints() { return sidePoints.get(); }
    bool getSuSh() const { return suSh; }

private:
    std::unique_ptr<ControlPoints> points;
    std::unique_ptr<ControlPoints> sidePoints;
    const bool suSh;
};

class KeptSurface {
public:
    // The preparation and control points of the opened mesh, for a side surface.
    struct Sides {
        const SurfacePreparation* preparation = nullptr;
        ControlPoints* points = nullptr;
        // EvaluatedSurface::setSides.
        const std::vector<uint8_t>* turns = nullptr;
        // The faces of the infinitely sharp vertices (CornerFaces.h), each
        // with its own normal on both routes; null: none.
        const CornerFaces* corners = nullptr;
    };
    // level0FromLevel1: EvaluatedSurface's option. sides: null or incomplete
    // for a surface without side surface. uvSource: the texture coordinates
    // of the settings' rule on the evaluated route (UvSurface); null: none.
    KeptSurface(const SurfacePreparation& preparation, ControlPoints& points, SurfaceResources& resources,
                const SurfaceSettings& settings, bool level0FromLevel1, const Sides& sides,
                UvSource* uvSource = nullptr);
    ~KeptSurface();
    KeptSurface(const KeptSurface&) = delete;
    KeptSurface& operator=(const KeptSurface&) = delete;

    const SurfaceSettings& getSettings() const { return settings; }
    EvaluatedSurface& getEvaluated() { return *evaluated; }
    const EvaluatedSurface& getEvaluated() const { return *evaluated; }
    InstancedSurface& getInstanced() { return *instanced; }
    const InstancedSurface& getInstanced() const { return *instanced; }
    // The instanced route's draw with the texture coordinates it can take
    // (UvSurface::bindInstanced).
    bool drawInstanced(ProgramObject* program, int level, const SurfaceLook& look, bool asPoints);
    // The side surface's evaluated route; null without one.
    const EvaluatedSurface* getSideEvaluated() const { return sideEvaluated.get(); }
    // GPU bytes of the evaluated route and the patch inputs, the side
    // surface's included.
    size_t getBytes() const;
    // Frees what the routes keep per level.
    void release();

private:
    const SurfaceSettings settings;
    std::unique_ptr<PatchInputs> inputs;
    std::unique_ptr<EvaluatedSurface> evaluated;
    std::unique_ptr<InstancedSurface> instanced;
    std::unique_ptr<PatchInputs> sideInputs;
    std::unique_ptr<EvaluatedSurface> sideEvaluated;
    std::unique_ptr<UvSurface> uvs;
    std::unique_ptr<CornerNormals> corners;
};
