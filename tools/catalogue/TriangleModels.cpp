#include "Models.h"

#include "NewellTeapot.h"
#include "Primitives.h"

#include <cmath>

namespace {

const float pi = 3.14159265358979f;

Vec3 uniform(float s)
{
    return Vec3(s, s, s);
}

// A straight rod from a to b with rings about as far apart as the rod is wide,
// closed by triangle fans (centre valence = segments).
PolyMesh rod(const Vec3& a, const Vec3& b, float radius, int segments, const Vec3& normalHint)
{
    const float length = (b - a).length();
    const int rings = std::max(2, (int)std::lround(length / (radius * 1.2f)) + 1);
    std::vector<Vec3> path, radii;
    for (int k = 0; k < rings; ++k) {
        path.push_back(a + (b - a) * ((float)k / (rings - 1)));
        radii.push_back(Vec3(radius, radius, 0));
    }
    return Primitives::tube(path, radii, segments, normalHint, TubeEnd::Fan, TubeEnd::Fan);
}

PolyMesh ball(const Vec3& centre, float radius, int frequency)
{
    PolyMesh m = Primitives::geodesicSphere(frequency, radius);
    m.transform([&](const Vec3& p) { return p + centre; });
    return m;
}

} // namespace

PolyMesh TriangleModels::geosphere()
{
    return Primitives::geodesicSphere(4, 1.0f);
}

PolyMesh TriangleModels::sphereValence5()
{
    return Primitives::geodesicSphere(2, 1.0f);
}

PolyMesh TriangleModels::teapot()
{
    return NewellTeapot::build(4);
}

PolyMesh TriangleModels::hand()
{
    // Palm box; each finger grows from an inset top face so the fingers stand apart.
    PolyMesh m = Primitives::box(Vec3(-0.4f, 0.0f, -0.12f), Vec3(0.4f, 0.85f, 0.12f), 4, 3, 1);
    m.transform([](const Vec3& p) { return Vec3(p.x, p.y + 0.06f * std::fabs(p.x) * -p.x, p.z); });
    FaceSet knuckles = m.select([](const Vec3&, const Vec3& n) { return n.y > 0.9f; });
    m.inset(knuckles, 0.12f);
    const float lengths[4] = {0.36f, 0.47f, 0.5f, 0.45f};
    for (int f : knuckles) {
        const Vec3 c = m.faceCentre(f);
        const int finger = std::min(3, std::max(0, (int)((c.x + 0.4f) / 0.2f)));
        const float l = lengths[finger] / 3.0f;
        const float spread = c.x * 0.25f;
        m.extrude(FaceSet{f}, Vec3(spread * l, l * 1.1f, 0), uniform(0.92f));
        m.extrude(FaceSet{f}, Vec3(spread * l, l, -0.04f), uniform(0.9f));
        m.extrude(FaceSet{f}, Vec3(0, l * 0.8f, -0.06f), uniform(0.85f));
        m.extrude(FaceSet{f}, Vec3(0, l * 0.25f, -0.02f), uniform(0.6f));
    }
    FaceSet thumb = m.select([](const Vec3& c, const Vec3& n) { return n.x > 0.9f && c.y < 0.3f; });
    const Vec3 out(0.2f, 0.12f, -0.1f);
    m.extrude(thumb, out, uniform(0.85f));
    m.extrude(thumb, out + Vec3(0, 0.08f, -0.02f), uniform(0.9f));
    m.extrude(thumb, Vec3(0.12f, 0.15f, -0.08f), uniform(0.85f));
    m.extrude(thumb, Vec3(0.04f, 0.06f, -0.02f), uniform(0.6f));
    FaceSet wrist = m.select([](const Vec3&, const Vec3& n) { return n.y < -0.9f; });
    m.extrude(wrist, Vec3(0, -0.3f, 0), Vec3(0.75f, 1, 0.9f));
    m.extrude(wrist, Vec3(0, -0.25f, 0), uniform(1.0f));
    m.catmullClark();
    m.triangulate();
    return m;
}

PolyMesh TriangleModels::tweety()
{
    // A canary with a big round head on a small pear of a body. Regions are picked
    // on the plain box first: extrusions keep those face ids valid.
    PolyMesh m = Primitives::box(Vec3(-0.4f, -0.6f, -0.35f), Vec3(0.4f, 0.1f, 0.35f), 2, 2, 2);
    const FaceSet top = m.select([](const Vec3&, const Vec3& n) { return n.y > 0.9f; });
    const FaceSet tail = m.select([](const Vec3& c, const Vec3& n) { return n.z < -0.9f && c.y < -0.2f; });
    FaceSet wings[2], feet[2];
    for (int s = 0; s < 2; ++s) {
        const float side = s == 0 ? -1.0f : 1.0f;
        wings[s] = m.select([&](const Vec3& c, const Vec3& n) { return n.x * side > 0.9f && c.y > -0.3f && c.z > 0.0f; });
        feet[s] = m.select([&](const Vec3& c, const Vec3& n) { return n.y < -0.9f && c.x * side > 0.0f && c.z > 0.0f; });
    }
    m.extrude(top, Vec3(0, 0.08f, 0), uniform(0.7f));
    m.extrude(top, Vec3(0, 0.25f, 0.05f), Vec3(2.7f, 1, 3.0f));
    const FaceSet face = m.extrude(top, Vec3(0, 0.75f, 0), uniform(1.1f));
    m.extrude(top, Vec3(0, 0.35f, -0.02f), uniform(0.6f));
    // A tuft of feathers on top.
    for (int f : top)
        m.extrude(FaceSet{f}, Vec3(0, 0.16f, -0.03f), uniform(0.3f));
    // The beak grows from the two front faces of the head.
    FaceSet beak;
    for (int f : face)
        if (m.faceNormal(f).normalized().z > 0.8f)
            beak.push_back(f);
    m.extrude(beak, Vec3(0, -0.12f, 0.14f), Vec3(0.45f, 0.35f, 1));
    m.extrude(beak, Vec3(0, -0.03f, 0.1f), uniform(0.4f));
    for (int s = 0; s < 2; ++s) {
        const float side = s == 0 ? -1.0f : 1.0f;
        m.extrude(wings[s], Vec3(side * 0.08f, -0.15f, -0.1f), Vec3(0.4f, 1.2f, 1.1f));
        m.extrude(feet[s], Vec3(0, -0.18f, 0.05f), uniform(0.5f));
        m.extrude(feet[s], Vec3(0, -0.05f, 0.12f), Vec3(1.6f, 0.5f, 1.8f));
    }
    m.extrude(tail, Vec3(0, -0.1f, -0.3f), Vec3(0.6f, 0.3f, 1));
    m.catmullClark();
    m.triangulate();
    // Big eyes sit on the face, half sunk into it.
    for (float side : {-1.0f, 1.0f})
        m.append(ball(Vec3(side * 0.25f, 0.85f, 0.92f), 0.2f, 2));
    return m;
}

PolyMesh TriangleModels::robot()
{
    PolyMesh m = Primitives::box(Vec3(-0.5f, 0.0f, -0.3f), Vec3(0.5f, 1.0f, 0.3f), 2, 2, 1);
    for (float side : {-1.0f, 1.0f}) {
        // The inset keeps the face id on the inner face: that is where the leg grows.
        FaceSet leg = m.select([&](const Vec3& c, const Vec3& n) { return n.y < -0.9f && c.x * side > 0.0f; });
        m.inset(leg, 0.25f);
        std::vector<FaceSet> walls;
        walls.push_back(m.extrude(leg, Vec3(0, -0.4f, 0), uniform(1.0f)));
        walls.push_back(m.extrude(leg, Vec3(0, -0.4f, 0), uniform(1.0f)));
        walls.push_back(m.extrude(leg, Vec3(0, -0.12f, 0), Vec3(1.2f, 1, 1.2f)));
        m.extrude(FaceSet{m.mostFacing(walls[2], Vec3(0, 0, 1))}, Vec3(0, 0, 0.2f), uniform(1.0f));
    }
    m.triangulate();
    // Neck, head, eyes, arms and antenna are separate parts; their round ends are
    // fans of 3 to 12 triangles.
    m.append(rod(Vec3(0, 0.95f, 0), Vec3(0, 1.2f, 0), 0.12f, 12, Vec3(1, 0, 0)));
    PolyMesh head = Primitives::box(Vec3(-0.35f, 1.15f, -0.25f), Vec3(0.35f, 1.6f, 0.25f), 2, 2, 2);
    head.triangulate();
    m.append(head);
    m.append(rod(Vec3(-0.15f, 1.45f, 0.2f), Vec3(-0.15f, 1.45f, 0.32f), 0.07f, 7, Vec3(1, 0, 0)));
    m.append(rod(Vec3(0.15f, 1.45f, 0.2f), Vec3(0.15f, 1.45f, 0.32f), 0.07f, 8, Vec3(1, 0, 0)));
    m.append(rod(Vec3(0.0f, 1.55f, 0.0f), Vec3(0.0f, 1.85f, 0.0f), 0.03f, 3, Vec3(1, 0, 0)));
    m.append(rod(Vec3(-0.45f, 0.85f, 0), Vec3(0.45f, 0.85f, 0), 0.1f, 9, Vec3(0, 0, 1)));
    m.append(rod(Vec3(-0.62f, 0.9f, 0), Vec3(-0.62f, 0.3f, 0.1f), 0.09f, 10, Vec3(1, 0, 0)));
    m.append(rod(Vec3(0.62f, 0.9f, 0), Vec3(0.62f, 0.3f, 0.1f), 0.09f, 11, Vec3(1, 0, 0)));
    for (float side : {-1.0f, 1.0f})
        for (float finger : {-0.04f, 0.04f})
            m.append(rod(Vec3(side * 0.62f, 0.3f, 0.1f + finger), Vec3(side * 0.62f, 0.15f, 0.12f + finger * 2),
                         0.025f, 4, Vec3(1, 0, 0)));
    return m;
}
