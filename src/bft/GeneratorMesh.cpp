#include "bft/GeneratorMesh.h"

#include "bft/TriangleConfiguration.h"
#include "prep/LoopScheme.h"
#include "prep/TriangleTopology.h"

#include <algorithm>
#include <map>
#include <utility>

namespace {

void addScaled(float* dst, const float* src, float weight, int length)
{
    for (int k = 0; k < length; ++k)
        dst[k] += weight * src[k];
}

int next(int i) { return (i + 1) % 3; }
int previous(int i) { return (i + 2) % 3; }

} // namespace

GeneratorMesh::GeneratorMesh(const TriangleConfiguration& configuration, int rowLength_,
                             int gridSide_)
    : rowLength(rowLength_), gridSide(gridSide_)
{
    weights.assign(size_t(configuration.pointCount) * rowLength, 0.0f);
    for (int k = 0; k < configuration.pointCount; ++k)
        weights[size_t(k) * rowLength + k] = 1.0f;
    const std::vector<int>& ids = configuration.triangles;
    for (size_t t = 0; t < ids.size(); t += 3) {
        Triangle* triangle = new Triangle;
        for (int i = 0; i < 3; ++i) {
            triangle->topology.vertex[i] = uint32_t(ids[t + i]);
            triangle->gridIndex[i] = -1;
        }
        triangles.push_back(triangle);
    }
    if (!triangles.empty()) {
        int* grid = triangles[0]->gridIndex;
        grid[0] = 0;
        grid[1] = gridSide - 1;
        grid[2] = gridSide * gridSide - 1;
    }
}

GeneratorMesh::~GeneratorMesh()
{
    for (Triangle* t : triangles)
        delete t;
}

// neighbour[i] is the first other triangle, in the fan list of vertex[i],
// that also holds vertex[i + 1].
void GeneratorMesh::linkNeighbours()
{
    TriangleTopology topology;
    std::vector<std::vector<MeshTriangle*>> fans(vertexCount());
    for (Triangle* t : triangles)
        for (uint32_t v : t->topology.vertex)
            fans[v].push_back(&t->topology);
    for (Triangle* t : triangles) {
        MeshTriangle& mt = t->topology;
        for (int i = 0; i < 3; ++i) {
            const uint32_t a = mt.vertex[i];
            const uint32_t b = mt.vertex[next(i)];
            for (MeshTriangle* other : fans[a]) {
                if (other != &mt && topology.containsVertex(*other, b)) {
                    mt.neighbour[i] = other;
                    mt.neighbourEdge[i] = int16_t((topology.vertexIndexIn(*other, a) + 2) % 3);
                    break;
                }
            }
        }
    }
}

bool GeneratorMesh::classifyCorners()
{
    TriangleTopology topology;
    for (Triangle* t : triangles)
        for (int i = 0; i < 3; ++i)
            if (!topology.classifyCorner(t->topology, i))
                return false;
    return true;
}

// Interior vertex: beta for each of the n ring vertices, 1 - n beta for the
// vertex itself; the regular case uses the exact 1/16 and 5/8.
void GeneratorMesh::interiorPoint(const MeshTriangle& t, int i, float* out) const
{
    TriangleTopology topology;
    const uint32_t a = t.vertex[i];
    std::vector<uint32_t> ring;
    const MeshTriangle* cur = &t;
    do {
        ring.push_back(cur->vertex[next(topology.vertexIndexIn(*cur, a))]);
        cur = topology.turnForward(*cur, a);
    } while (cur != nullptr && cur != &t && int(ring.size()) <= TriangleTopology::maxWalkSteps);
    const int n = int(ring.size());
    const float beta = interiorNeighbourWeight(n);
    addScaled(out, weightsOf(a), interiorCentreWeight(n), rowLength);
    for (uint32_t v : ring)
        addScaled(out, weightsOf(v), beta, rowLength);
}

// Boundary vertex: 3/4 of itself and 1/8 of each of its two boundary
// neighbours, found by walking to the end of the fan in both directions. A
// lone corner (valence 2) uses the other two corners of its triangle.
void GeneratorMesh::boundaryPoint(const MeshTriangle& t, int i, float* out) const
{
    TriangleTopology topology;
    const uint32_t a = t.vertex[i];
    const MeshTriangle* last = &t;
    for (int steps = 0; steps < TriangleTopology::maxWalkSteps; ++steps) {
        const MeshTriangle* nxt = topology.turnForward(*last, a);
        if (nxt == nullptr)
            break;
        last = nxt;
    }
    const uint32_t b1 = last->vertex[next(topology.vertexIndexIn(*last, a))];
    last = &t;
    for (int steps = 0; steps < TriangleTopology::maxWalkSteps; ++steps) {
        const MeshTriangle* nxt = topology.turnBackward(*last, a);
        if (nxt == nullptr)
            break;
        last = nxt;
    }
    const uint32_t b2 = last->vertex[previous(topology.vertexIndexIn(*last, a))];
    addScaled(out, weightsOf(a), 0.75f, rowLength);
    addScaled(out, weightsOf(b1), 0.125f, rowLength);
    addScaled(out, weightsOf(b2), 0.125f, rowLength);
}

void GeneratorMesh::computeVertexPoints(std::vector<float>& out) const
{
    std::vector<bool> done(vertexCount(), false);
    for (const Triangle* t : triangles) {
        const MeshTriangle& mt = t->topology;
        for (int i = 0; i < 3; ++i) {
            const uint32_t v = mt.vertex[i];
            if (done[v])
                continue;
            done[v] = true;
            float* dst = &out[size_t(v) * rowLength];
            if (mt.cornerType[i] == CornerInterior)
                interiorPoint(mt, i, dst);
            else
                boundaryPoint(mt, i, dst);
        }
    }
}

// Edge (p, q) = (vertex[i], vertex[i + 1]): the midpoint on a boundary edge;
// otherwise 1/8 of the two opposite vertices and 3/8 of each end, except that
// an end which is a crease corner of valence above 7 takes the near weight
// and gives the far weight to the other end (averaged when both ends are).
void GeneratorMesh::edgePoint(const MeshTriangle& t, int i, float* out) const
{
    const uint32_t p = t.vertex[i];
    const uint32_t q = t.vertex[next(i)];
    const MeshTriangle* across = t.neighbour[i];
    if (across == nullptr) {
        addScaled(out, weightsOf(p), 0.5f, rowLength);
        addScaled(out, weightsOf(q), 0.5f, rowLength);
        return;
    }
    TriangleTopology topology;
    const uint32_t f1 = t.vertex[previous(i)];
    const uint32_t f2 = across->vertex[next(topology.vertexIndexIn(*across, p))];
    addScaled(out, weightsOf(f1), 0.125f, rowLength);
    addScaled(out, weightsOf(f2), 0.125f, rowLength);
    const int kp = t.valence[i];
    const int kq = t.valence[next(i)];
    const bool pSpecial = isCreaseCorner(t.cornerType[i], kp) && kp > 7;
    const bool qSpecial = isCreaseCorner(t.cornerType[next(i)], kq) && kq > 7;
    float wp = 0.375f;
    float wq = 0.375f;
    if (pSpecial && qSpecial) {
        wp = 0.5f * creaseWeightNear(kp) + 0.5f * creaseWeightFar(kq);
        wq = 0.5f * creaseWeightNear(kq) + 0.5f * creaseWeightFar(kp);
    } else if (pSpecial) {
        wp = creaseWeightNear(kp);
        wq = creaseWeightFar(kp);
    } else if (qSpecial) {
        wp = creaseWeightFar(kq);
        wq = creaseWeightNear(kq);
    }
    addScaled(out, weightsOf(p), wp, rowLength);
    addScaled(out, weightsOf(q), wq, rowLength);
}

// Edge points are appended in the order the triangles meet their edges; each
// triangle becomes (v0, e0, e2), (v1, e1, e0), (v2, e2, e1), (e0, e1, e2), and
// the children inside the central triangle get the grid indices halfway
// between their parent's corners.
void GeneratorMesh::splitTriangles(std::vector<float>& newWeights)
{
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> edgeNumbers;
    std::vector<Triangle*> children;
    children.reserve(triangles.size() * 4);
    for (Triangle* t : triangles) {
        const MeshTriangle& mt = t->topology;
        uint32_t e[3];
        for (int i = 0; i < 3; ++i) {
            const uint32_t a = mt.vertex[i];
            const uint32_t b = mt.vertex[next(i)];
            const auto key = std::make_pair(std::min(a, b), std::max(a, b));
            const auto found = edgeNumbers.find(key);
            if (found != edgeNumbers.end()) {
                e[i] = found->second;
                continue;
            }
            e[i] = uint32_t(newWeights.size() / rowLength);
            newWeights.resize(newWeights.size() + rowLength, 0.0f);
            edgePoint(mt, i, &newWeights[size_t(e[i]) * rowLength]);
            edgeNumbers[key] = e[i];
        }
        const uint32_t* v = mt.vertex;
        const uint32_t corners[4][3] = {
            {v[0], e[0], e[2]}, {v[1], e[1], e[0]}, {v[2], e[2], e[1]}, {e[0], e[1], e[2]}};
        const int* g = t->gridIndex;
        const bool inGrid = g[0] >= 0 && g[1] >= 0 && g[2] >= 0;
        const int g01 = (g[0] + g[1]) / 2, g12 = (g[1] + g[2]) / 2, g02 = (g[0] + g[2]) / 2;
        const int grids[4][3] = {
            {g[0], g01, g02}, {g[1], g12, g01}, {g[2], g02, g12}, {g01, g12, g02}};
        for (int c = 0; c < 4; ++c) {
            Triangle* child = new Triangle;
            for (int i = 0; i < 3; ++i) {
                child->topology.vertex[i] = corners[c][i];
                child->gridIndex[i] = inGrid ? grids[c][i] : -1;
            }
            children.push_back(child);
        }
    }
    for (Triangle* t : triangles)
        delete t;
    triangles.swap(children);
}

bool GeneratorMesh::subdivide()
{
    linkNeighbours();
    if (!classifyCorners())
        return false;
    std::vector<float> newWeights(weights.size(), 0.0f);
    computeVertexPoints(newWeights);
    splitTriangles(newWeights);
    weights.swap(newWeights);
    return true;
}

int GeneratorMesh::extractRows(float* block) const
{
    std::vector<int> vertexAt(size_t(gridSide) * gridSide, -1);
    for (const Triangle* t : triangles) {
        const int* g = t->gridIndex;
        if (g[0] < 0 || g[1] < 0 || g[2] < 0)
            continue;
        for (int i = 0; i < 3; ++i)
            vertexAt[g[i]] = int(t->topology.vertex[i]);
    }
    int rows = 0;
    for (int vertex : vertexAt) {
        if (vertex < 0)
            continue;
        std::copy_n(weightsOf(uint32_t(vertex)), rowLength, block + size_t(rows) * rowLength);
        ++rows;
    }
    return rows;
}
