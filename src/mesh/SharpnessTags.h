#pragma once
// SharpnessTags: the edges and vertices of a mesh that subdivision keeps
// sharp, and how their sharpness decreases from one level to the next.
// Vertex numbers are those of the mesh's positions. A sharpness of
// `infinite` or more never decreases (the edge or corner stays sharp at
// every level); a sharpness s below it keeps the sharp rule for about s
// levels, a fractional part blending the sharp and smooth rules. A mesh cut
// open along its sharp edges also carries the rules that make its cut
// vertices refine as the vertices they stand for (creaseWeights, slitDarts).
#include <cstdint>
#include <vector>

enum class CreaseMethod { uniform, chaikin };

struct SharpEdge {
    unsigned a;
    unsigned b;
    float sharpness;
};

struct SharpCorner {
    unsigned vertex;
    float sharpness;
};

// A boundary vertex of valence above 7 weighs its interior edges with the
// crease weights of its valence. A rule set here replaces what the vertex's
// own fan says: the crease weights of `valence`, or none when it is 0. A mesh
// cut open from another one (SideSplit) sets it on copies whose fan differs
// from their vertex's, so that each copy refines as the vertex did.
struct CreaseWeightRule {
    unsigned vertex;
    int valence;
};

struct SharpnessTags {
    static constexpr float infinite = 10.0f;

    std::vector<SharpEdge> edges;
    std::vector<SharpCorner> corners;
    CreaseMethod method = CreaseMethod::uniform;
    // Vertices keep their numbers from one level to the next, and so their rules.
    std::vector<CreaseWeightRule> creaseWeights;
    // Boundary vertices that stand for a dart (an interior vertex with one
    // sharp edge) of a mesh cut open along that edge (SideSplit): the slit's
    // two edges lead to the two copies of the dart's neighbour, which keep
    // one place. Such a vertex takes the smooth rule of the dart's closed fan,
    // each copy with half the neighbour's weight, so the cut changes nothing.
    std::vector<unsigned> slitDarts;

    bool empty() const { return edges.empty() && corners.empty() && creaseWeights.empty() && slitDarts.empty(); }

    // The tags of the mesh's kept vertices (used), renumbered by number:
    // what joins or names a vertex that is not kept is dropped.
    void keepVertices(const std::vector<bool>& used, const std::vector<uint32_t>& number)
    {
        std::vector<SharpEdge> keptEdges;
        for (const SharpEdge& e : edges)
            if (used[e.a] && used[e.b])
                keptEdges.push_back({number[e.a], number[e.b], e.sharpness});
        edges.swap(keptEdges);
        std::vector<SharpCorner> keptCorners;
        for (const SharpCorner& c : corners)
            if (used[c.vertex])
                keptCorners.push_back({number[c.vertex], c.sharpness});
        corners.swap(keptCorners);
        std::vector<CreaseWeightRule> keptRules;
        for (const CreaseWeightRule& r : creaseWeights)
            if (used[r.vertex])
                keptRules.push_back({number[r.vertex], r.valence});
        creaseWeights.swap(keptRules);
        std::vector<unsigned> keptDarts;
        for (unsigned v : slitDarts)
            if (used[v])
                keptDarts.push_back(number[v]);
        slitDarts.swap(keptDarts);
    }
};
