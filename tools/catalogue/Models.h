#pragma once
// The shapes of the catalogue, each built by box modelling from the primitives.

#include "PolyMesh.h"

class QuadModels {
public:
    static PolyMesh guy();
    static PolyMesh bigGuy();
    static PolyMesh cube();
    static PolyMesh head();
    static PolyMesh monsterFrog();
    static PolyMesh ship();
    static PolyMesh subdBox();
    static PolyMesh tree();
    static PolyMesh hose();
};

class TriangleModels {
public:
    static PolyMesh geosphere();
    static PolyMesh sphereValence5();
    static PolyMesh teapot();
    static PolyMesh hand();
    static PolyMesh tweety();
    static PolyMesh robot();
};
