#include "Models.h"

#include "Primitives.h"

#include <cmath>

namespace {

const float pi = 3.14159265358979f;

struct Step {
    Vec3 offset;
    Vec3 scale;
};

// Repeated extrusion of one region: a limb, a branch, a neck.
// Returns the walls of each step.
std::vector<FaceSet> grow(PolyMesh& m, const FaceSet& region, const std::vector<Step>& steps)
{
    std::vector<FaceSet> walls;
    for (const Step& s : steps)
        walls.push_back(m.extrude(region, s.offset, s.scale));
    return walls;
}

Vec3 uniform(float s)
{
    return Vec3(s, s, s);
}

// Turns a model about y (yaw) and then about x (pitch, top towards the viewer),
// so that the program's front view shows it from three quarters.
void turn(PolyMesh& m, float yawDegrees, float pitchDegrees)
{
    const float yaw = yawDegrees * pi / 180.0f, pitch = pitchDegrees * pi / 180.0f;
    m.transform([&](const Vec3& p) {
        const Vec3 q(p.x * std::cos(yaw) + p.z * std::sin(yaw), p.y, -p.x * std::sin(yaw) + p.z * std::cos(yaw));
        return Vec3(q.x, q.y * std::cos(pitch) - q.z * std::sin(pitch), q.y * std::sin(pitch) + q.z * std::cos(pitch));
    });
}

struct FigureShape {
    Vec3 torsoLow, torsoHigh;
    float legLength, legTaper;
    float armLength, armTaper;
    float headScale;
    float belly;
    bool horns;
};

// A standing figure: torso box, legs from the outer bottom faces, arms from the
// upper side faces, neck and head from the top.
PolyMesh figure(const FigureShape& s)
{
    PolyMesh m = Primitives::box(s.torsoLow, s.torsoHigh, 3, 3, 2);
    const Vec3 size = s.torsoHigh - s.torsoLow;
    const float chest = s.torsoHigh.y - size.y / 6.0f;
    // Belly forward, shoulders and waist shaped.
    m.transform([&](const Vec3& p) {
        const float h = (p.y - s.torsoLow.y) / size.y;
        Vec3 q = p;
        if (p.z > 0.0f)
            q.z += s.belly * std::sin(pi * h) * (1.0f - std::fabs(p.x) / size.x);
        q.x *= 0.85f + 0.25f * h;
        return q;
    });
    for (float side : {-1.0f, 1.0f}) {
        FaceSet hip = m.select([&](const Vec3& c, const Vec3& n) {
            return n.y < -0.9f && c.x * side > size.x * 0.2f;
        });
        const float l = s.legLength / 3.0f;
        std::vector<FaceSet> legWalls = grow(m, hip, {{Vec3(side * 0.03f, -l, 0), uniform(s.legTaper)},
                                                      {Vec3(0, -l, 0.03f), uniform(0.95f)},
                                                      {Vec3(0, -l, -0.03f), uniform(0.9f)},
                                                      {Vec3(0, -0.06f, 0), Vec3(1.1f, 1, 1.2f)}});
        const int toe = m.mostFacing(legWalls.back(), Vec3(0, 0, 1));
        m.extrude(FaceSet{toe}, Vec3(0, -0.02f, s.legLength * 0.22f), Vec3(0.9f, 0.7f, 0.9f));

        FaceSet shoulder = m.select([&](const Vec3& c, const Vec3& n) {
            return n.x * side > 0.8f && c.y > chest - 0.01f && std::fabs(c.z) < size.z * 0.6f;
        });
        const float a = s.armLength / 3.0f;
        grow(m, shoulder, {{Vec3(side * a * 0.5f, -a * 0.15f, 0), uniform(0.8f)},
                           {Vec3(side * a, -a * 0.45f, 0), uniform(s.armTaper)},
                           {Vec3(side * a, -a * 0.55f, a * 0.2f), uniform(0.9f)},
                           {Vec3(side * a * 0.35f, -a * 0.2f, 0), Vec3(1.2f, 1.3f, 1.3f)}});
    }
    FaceSet top = m.select([&](const Vec3& c, const Vec3& n) {
        return n.y > 0.9f && std::fabs(c.x) < size.x * 0.2f;
    });
    const float h = s.headScale;
    std::vector<FaceSet> headWalls = grow(m, top, {{Vec3(0, 0.08f * h, 0), Vec3(0.9f, 1, 0.9f)},
                                                   {Vec3(0, 0.12f * h, 0.03f), Vec3(1.5f, 1, 1.6f)},
                                                   {Vec3(0, 0.3f * h, 0.02f), uniform(1.05f)},
                                                   {Vec3(0, 0.1f * h, -0.02f), uniform(0.7f)}});
    // Nose from the middle of the face.
    const int face = m.mostFacing(headWalls[2], Vec3(0, 0, 1));
    m.extrude(FaceSet{face}, Vec3(0, -0.03f * h, 0.08f * h), uniform(0.5f));
    if (s.horns)
        for (float side : {-1.0f, 1.0f}) {
            const int root = m.mostFacing(headWalls[3], Vec3(side, 0.3f, 0));
            grow(m, FaceSet{root}, {{Vec3(side * 0.1f * h, 0.05f * h, 0), uniform(0.7f)},
                                    {Vec3(side * 0.05f * h, 0.12f * h, 0), uniform(0.6f)},
                                    {Vec3(0, 0.1f * h, 0), uniform(0.4f)}});
        }
    m.catmullClark();
    return m;
}

} // namespace

PolyMesh QuadModels::guy()
{
    FigureShape s;
    s.torsoLow = Vec3(-0.32f, 0.95f, -0.16f);
    s.torsoHigh = Vec3(0.32f, 1.65f, 0.16f);
    s.legLength = 0.9f;
    s.legTaper = 0.85f;
    s.armLength = 0.75f;
    s.armTaper = 0.85f;
    s.headScale = 1.0f;
    s.belly = 0.02f;
    s.horns = false;
    return figure(s);
}

PolyMesh QuadModels::bigGuy()
{
    FigureShape s;
    s.torsoLow = Vec3(-0.55f, 0.55f, -0.35f);
    s.torsoHigh = Vec3(0.55f, 1.6f, 0.35f);
    s.legLength = 0.5f;
    s.legTaper = 0.95f;
    s.armLength = 0.9f;
    s.armTaper = 1.0f;
    s.headScale = 0.8f;
    s.belly = 0.3f;
    s.horns = true;
    return figure(s);
}

PolyMesh QuadModels::cube()
{
    PolyMesh m = Primitives::box(Vec3(-1, -1, -1), Vec3(1, 1, 1), 3, 3, 3);
    turn(m, 35.0f, 25.0f);
    return m;
}

PolyMesh QuadModels::head()
{
    PolyMesh m = Primitives::box(Vec3(-1, -1, -1), Vec3(1, 1, 1), 6, 6, 6);
    m.transform([](const Vec3& p) {
        const Vec3 q = p.normalized();
        return Vec3(q.x * 0.78f, q.y * (q.y > 0 ? 1.0f : 0.95f), q.z * 0.9f);
    });
    FaceSet neck = m.select([](const Vec3& c, const Vec3& n) {
        return n.y < -0.6f && std::fabs(c.x) < 0.3f && c.z < 0.1f && c.z > -0.5f;
    });
    grow(m, neck, {{Vec3(0, -0.35f, -0.05f), uniform(0.9f)}, {Vec3(0, -0.35f, 0), uniform(1.0f)}});
    m.removeFaces(neck); // open at the neck
    for (float side : {-1.0f, 1.0f}) {
        // Socket: the region shrinks (an extrusion by nothing), sinks, and an eyeball
        // swells out of it again.
        FaceSet eye = m.select([&](const Vec3& c, const Vec3& n) {
            return n.z > 0.6f && c.x * side > 0.15f && c.x * side < 0.55f && c.y > 0.05f && c.y < 0.4f;
        });
        m.extrude(eye, Vec3(0, 0, 0), uniform(0.6f));
        m.extrude(eye, Vec3(0, 0, -0.1f), uniform(0.9f));
        m.extrude(eye, Vec3(0, 0, 0.06f), uniform(0.8f));
    }
    FaceSet nose = m.select([](const Vec3& c, const Vec3& n) {
        return n.z > 0.8f && std::fabs(c.x) < 0.2f && c.y > -0.3f && c.y < 0.05f;
    });
    m.extrude(nose, Vec3(0, -0.05f, 0.22f), Vec3(0.7f, 0.8f, 1));
    FaceSet mouth = m.select([](const Vec3& c, const Vec3& n) {
        return n.z > 0.6f && std::fabs(c.x) < 0.35f && c.y > -0.6f && c.y < -0.35f;
    });
    m.extrude(mouth, Vec3(0, 0, 0), Vec3(0.8f, 0.3f, 1));
    m.extrude(mouth, Vec3(0, 0, -0.08f), uniform(0.9f));
    for (float side : {-1.0f, 1.0f}) {
        FaceSet ear = m.select([&](const Vec3& c, const Vec3& n) {
            return n.x * side > 0.8f && std::fabs(c.y) < 0.2f && std::fabs(c.z + 0.1f) < 0.2f;
        });
        m.extrude(ear, Vec3(side * 0.12f, 0.02f, -0.05f), Vec3(0.4f, 1.1f, 0.9f));
    }
    m.catmullClark();
    return m;
}

PolyMesh QuadModels::monsterFrog()
{
    // Modelled as the right half (x >= 0) and mirrored; the open seam lies on x = 0.
    PolyMesh m = Primitives::box(Vec3(0.0f, 0.0f, -0.6f), Vec3(0.55f, 0.45f, 0.6f), 2, 2, 3);
    m.removeFaces(m.select([](const Vec3&, const Vec3& n) { return n.x < -0.9f; }));
    // Round the box, widen the head end and let the back slope down to the rear.
    m.transform([](const Vec3& p) {
        const float front = (p.z + 0.6f) / 1.2f;
        const Vec3 round = Vec3(p.x / 0.55f, (p.y - 0.22f) / 0.23f, p.z / 0.6f).normalized();
        Vec3 q = p * 0.5f + Vec3(round.x * 0.55f, 0.22f + round.y * 0.23f, round.z * 0.6f) * 0.5f;
        q.x *= 1.0f + 0.15f * front;
        if (q.y > 0.2f)
            q.y = 0.2f + (q.y - 0.2f) * (0.6f + 0.6f * front);
        return q;
    });
    const FaceSet eye = m.select([](const Vec3& c, const Vec3& n) { return n.y > 0.5f && c.x > 0.2f && c.z > 0.2f; });
    const FaceSet arm = m.select([](const Vec3& c, const Vec3& n) { return n.y < -0.5f && c.x > 0.2f && c.z > 0.2f; });
    const FaceSet hip = m.select([](const Vec3& c, const Vec3& n) { return n.x > 0.5f && c.z < -0.2f && c.y < 0.25f; });
    const FaceSet warts = m.select([](const Vec3& c, const Vec3& n) { return n.y > 0.7f && c.x > 0.2f && c.z < 0.2f; });
    grow(m, eye, {{Vec3(0.04f, 0.1f, 0.02f), uniform(0.8f)}, {Vec3(0, 0.08f, 0), uniform(1.25f)},
                  {Vec3(0, 0.08f, 0), uniform(0.55f)}});
    std::vector<FaceSet> armWalls = grow(m, arm, {{Vec3(0.04f, -0.08f, 0.06f), uniform(0.6f)},
                                                  {Vec3(0.02f, -0.07f, 0.03f), uniform(0.9f)}});
    m.extrude(FaceSet{m.mostFacing(armWalls.back(), Vec3(0, 0, 1))}, Vec3(0, -0.01f, 0.1f), Vec3(1.2f, 0.6f, 1));
    // Hind leg folded along the body: thigh out, shin forward, foot out flat.
    std::vector<FaceSet> legWalls = grow(m, hip, {{Vec3(0.15f, 0.0f, 0.0f), uniform(1.0f)},
                                                  {Vec3(0.05f, -0.02f, 0.3f), uniform(0.7f)},
                                                  {Vec3(0.0f, -0.08f, -0.15f), uniform(0.9f)}});
    m.extrude(FaceSet{m.mostFacing(legWalls.back(), Vec3(1, 0, 0))}, Vec3(0.2f, -0.04f, 0.05f), Vec3(1, 0.5f, 1.4f));
    for (int f : warts)
        m.extrude(FaceSet{f}, Vec3(0, 0.07f, -0.02f), uniform(0.4f));
    m.mirrorX();
    m.catmullClark();
    turn(m, -30.0f, 20.0f);
    return m;
}

PolyMesh QuadModels::ship()
{
    PolyMesh m = Primitives::box(Vec3(-1.5f, -0.3f, -0.45f), Vec3(1.5f, 0.2f, 0.45f), 8, 2, 2);
    m.transform([](const Vec3& p) {
        const float f = p.x / 1.5f;
        float width = 1.0f;
        if (f > 0.1f)
            width = 1.0f - 0.92f * std::pow((f - 0.1f) / 0.9f, 1.5f);
        if (f < -0.6f)
            width = 1.0f - 0.2f * (-f - 0.6f) / 0.4f;
        const float keel = p.y < 0.0f ? 0.55f + 0.45f * (p.y + 0.3f) / 0.3f : 1.0f;
        const float bow = std::max(f, 0.0f);
        const float lift = p.y < 0.0f ? 0.1f * f * f + 0.3f * bow * bow * bow : 0.12f * f * f + 0.1f * bow * bow;
        return Vec3(p.x + (p.y > 0.0f ? 0.2f * bow * bow : 0.0f), p.y + lift, p.z * width * keel);
    });
    // Deckhouse with straight walls and an overhanging roof; short steps at the
    // edges keep them crisp when the hull is smoothed.
    FaceSet cabin = m.select([](const Vec3& c, const Vec3& n) {
        return n.y > 0.8f && c.x > -0.8f && c.x < 0.0f;
    });
    grow(m, cabin, {{Vec3(0, 0.02f, 0), Vec3(0.85f, 1, 0.75f)}, {Vec3(0, 0.28f, 0), uniform(1.0f)},
                    {Vec3(0, 0.03f, 0), Vec3(1.1f, 1, 1.15f)}, {Vec3(0, 0.03f, 0), uniform(0.92f)}});
    FaceSet bridge = m.select([](const Vec3& c, const Vec3& n) {
        return n.y > 0.8f && c.y > 0.5f && c.x > -0.4f && c.x < 0.0f;
    });
    grow(m, bridge, {{Vec3(0, 0.02f, 0), Vec3(0.85f, 1, 0.8f)}, {Vec3(0, 0.18f, 0), uniform(1.0f)},
                     {Vec3(0, 0.03f, 0), uniform(1.1f)}});
    // Funnel: a straight stack with a rim, hollow at the top.
    FaceSet funnel = m.select([](const Vec3& c, const Vec3& n) {
        return n.y > 0.8f && c.y > 0.5f && c.x < -0.4f;
    });
    grow(m, funnel, {{Vec3(0, 0.02f, 0), Vec3(0.45f, 1, 0.5f)}, {Vec3(-0.04f, 0.4f, 0), uniform(1.0f)},
                     {Vec3(0, 0.04f, 0), uniform(1.15f)}, {Vec3(0, 0.0f, 0), uniform(0.7f)},
                     {Vec3(0, -0.15f, 0), uniform(0.9f)}});
    FaceSet mast = m.select([](const Vec3& c, const Vec3& n) {
        return n.y > 0.8f && c.x > 0.45f && c.x < 0.7f;
    });
    grow(m, mast, {{Vec3(0, 0.05f, 0), Vec3(0.25f, 1, 0.25f)}, {Vec3(0, 1.1f, 0), uniform(0.7f)}});
    m.catmullClark();

    // A sail beside the mast: an open sheet whose head is a fan of quads, so the
    // head is a boundary vertex joined to the whole foot.
    PolyMesh sail;
    const Vec3 head(0.65f, 1.5f, 0.0f), tack(0.72f, 0.45f, 0.0f), clew(1.3f, 0.5f, 0.0f);
    const int columns = 8, rows = 4;
    const int apex = sail.addVertex(head);
    std::vector<std::vector<int>> grid(rows + 1);
    for (int r = 1; r <= rows; ++r)
        for (int j = 0; j <= columns; ++j) {
            const float u = (float)j / columns, v = (float)r / rows;
            Vec3 p = head + ((tack + (clew - tack) * u) - head) * v;
            p.z += 0.12f * std::sin(pi * u) * std::sin(pi * v * 0.5f + 0.3f);
            grid[r].push_back(sail.addVertex(p));
        }
    for (int j = 0; j < columns; j += 2)
        sail.addQuad(apex, grid[1][j], grid[1][j + 1], grid[1][j + 2]);
    for (int r = 1; r < rows; ++r)
        for (int j = 0; j < columns; ++j)
            sail.addQuad(grid[r][j], grid[r + 1][j], grid[r + 1][j + 1], grid[r][j + 1]);
    m.append(sail);
    return m;
}

PolyMesh QuadModels::subdBox()
{
    // A square frame: 16 quads, a square profile around a square path (genus 1).
    const float path[4][2] = {{1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
    const float profile[4][2] = {{0.6f, -0.5f}, {1.5f, -0.5f}, {1.5f, 0.5f}, {0.6f, 0.5f}};
    PolyMesh m;
    for (const auto& p : path)
        for (const auto& q : profile)
            m.addVertex(Vec3(p[0] * q[0], p[1] * q[0], q[1]));
    auto vertex = [](int i, int j) { return (i % 4) * 4 + j % 4; };
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m.addQuad(vertex(i, j), vertex(i, j + 1), vertex(i + 1, j + 1), vertex(i + 1, j));
    if (m.signedVolume() < 0.0f)
        m.flip();
    // Holding loops close to every edge of the frame keep it box-like when smoothed:
    // two cuts across each path side and two across each profile side.
    const float t = 0.08f;
    for (int i = 0; i < 4; ++i) {
        const int a = vertex(i, 0), b = vertex(i + 1, 0);
        const int split = (int)m.positions.size();
        m.loopCut(a, b, t);
        m.loopCut(b, split, t / (1.0f - t));
    }
    for (int j = 0; j < 4; ++j) {
        const int a = vertex(0, j), b = vertex(0, j + 1);
        const int split = (int)m.positions.size();
        m.loopCut(a, b, t);
        m.loopCut(b, split, t / (1.0f - t));
    }
    return m;
}

namespace {

// A branch of three tapering segments from one face, bending upwards; with
// depth left, a side branch leaves the middle segment.
void branch(PolyMesh& m, int face, Vec3 direction, float length, int depth)
{
    const Vec3 side = cross(direction, Vec3(0, 1, 0)).normalized();
    for (int segment = 0; segment < 3; ++segment) {
        direction = (direction + Vec3(0, 0.12f, 0)).normalized();
        const FaceSet walls = m.extrude(FaceSet{face}, direction * (length / 3.0f), uniform(0.78f));
        if (depth > 0 && segment == 1) {
            const Vec3 out = side * (depth % 2 == 0 ? 1.0f : -1.0f);
            branch(m, m.mostFacing(walls, out), (out + direction).normalized(), length * 0.55f, depth - 1);
        }
    }
    m.extrude(FaceSet{face}, direction * (length * 0.08f), uniform(0.4f));
}

} // namespace

PolyMesh QuadModels::tree()
{
    PolyMesh m = Primitives::box(Vec3(-0.25f, 0, -0.25f), Vec3(0.25f, 0.3f, 0.25f), 2, 1, 2);
    const FaceSet top = m.select([](const Vec3&, const Vec3& n) { return n.y > 0.9f; });
    // Roots: one lower side face per side spreads out along the ground.
    for (const Vec3& d : {Vec3(1, 0, 0), Vec3(-1, 0, 0), Vec3(0, 0, 1), Vec3(0, 0, -1)}) {
        FaceSet root = m.select([&](const Vec3& c, const Vec3& n) {
            return dot(n, d) > 0.9f && dot(c, Vec3(d.z, 0, -d.x)) > 0.0f;
        });
        grow(m, root, {{d * 0.15f + Vec3(0, -0.08f, 0), uniform(0.7f)}, {d * 0.15f + Vec3(0, -0.05f, 0), uniform(0.6f)}});
    }
    std::vector<FaceSet> trunk = grow(m, top, {{Vec3(0, 0.5f, 0), uniform(0.85f)}, {Vec3(0.05f, 0.5f, 0), uniform(0.9f)}});
    // A low branch from one side of the trunk.
    branch(m, m.mostFacing(trunk[1], Vec3(0, 0, 1)), Vec3(0, 0.6f, 1).normalized(), 0.8f, 1);
    // The crown: each of the four top faces becomes a limb with side branches.
    const Vec3 limbs[4] = {Vec3(-1, 0.9f, -0.6f), Vec3(1, 0.8f, -0.8f), Vec3(-0.8f, 0.9f, 1), Vec3(0.9f, 1.1f, 0.7f)};
    for (int f : top) {
        const Vec3 c = m.faceCentre(f) - m.regionCentre(top);
        int k = (c.x > 0 ? 1 : 0) + (c.z > 0 ? 2 : 0);
        branch(m, f, limbs[k].normalized(), 1.3f - 0.1f * (float)k, 2);
    }
    m.catmullClark();
    return m;
}

PolyMesh QuadModels::hose()
{
    // A garden hose: a ribbed tube in a lazy S, with a wider coupling at one end.
    std::vector<Vec3> path, radii;
    const int rings = 64;
    for (int k = 0; k < rings; ++k) {
        const float t = (float)k / (rings - 1);
        path.push_back(Vec3(-1.8f + 3.6f * t, 0.7f * std::sin(2.0f * pi * t), 0.6f * std::sin(pi * t)));
        float r = (k % 2 == 0) ? 0.16f : 0.18f;
        if (k >= rings - 4)
            r = 0.24f;
        radii.push_back(Vec3(r, r, 0));
    }
    return Primitives::tube(path, radii, 12, Vec3(0, 0, 1), TubeEnd::Open, TubeEnd::Open);
}
