#pragma once
// The settings that change what a model's surface is, and the key under which
// the model keeps the surface built for them: two views whose settings name
// the same key draw the same surface; views with different keys draw
// different kept surfaces side by side, and no draw changes another's.
//
// ViewSettings says more (level, culling, shading): those only change how a
// kept surface is drawn, not what it is.

#include "mesh/UvInterpolation.h"
#include "models/ViewSettings.h"

struct SurfaceSettings {
    bool creases = true;  // the mesh's sharpness tags apply
    bool limit = false;   // every vertex at its limit, with the exact limit normal
    bool suSh = false;    // level-1 normals subdivided with the positions (else recomputed from them)
    UvInterpolation uvInterpolation = UvInterpolation::linear;  // how texture coordinates are refined

    static SurfaceSettings of(const ViewSettings& view)
    {
        SurfaceSettings settings;
        settings.creases = view.creases;
        settings.limit = view.limit;
        settings.suSh = !view.firstStepWithoutSuSh;
        settings.uvInterpolation = view.uvInterpolation;
        return settings;
    }
    // What the control points depend on: the limit and the texture rule do
    // not change them.
    SurfaceSettings controlPointKey() const
    {
        SurfaceSettings key = *this;
        key.limit = false;
        key.uvInterpolation = UvInterpolation::linear;
        return key;
    }
    int packed() const
    {
        return (creases ? 1 : 0) | (limit ? 2 : 0) | (suSh ? 4 : 0) | (int(uvInterpolation) << 3);
    }
    bool operator==(const SurfaceSettings& other) const { return packed() == other.packed(); }
    bool operator<(const SurfaceSettings& other) const { return packed() < other.packed(); }
};
