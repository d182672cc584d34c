#pragma once
// The masks of Loop subdivision, shared by the CPU refinement step, the
// stencil rows of the GPU step and the basis function table generator, so
// that all three produce bit-identical weights. Everything is evaluated in
// single precision on purpose: the GPU and the tables work in floats.

#include "mesh/SharpnessTags.h"
#include "prep/CornerType.h"

#include <cmath>
#include <vector>

// Loop's weights (true) or Warren's simplified ones (false), fixed at build time.
constexpr bool useLoopWeights = true;

// Interior vertex of valence k: each ring neighbour gets beta, the vertex
// itself 1 - k * beta. Loop's beta makes the limit surface C2 at regular
// vertices and tangent-continuous at extraordinary ones.
inline float loopBeta(int k)
{
    const float c = 3.0f / 8.0f + 0.25f * std::cos(2.0f * float(M_PI) / float(k));
    return (1.0f / float(k)) * (5.0f / 8.0f - c * c);
}

// Warren's cheaper approximation of the same mask.
inline float warrenBeta(int k)
{
    return k == 3 ? 3.0f / 16.0f : 3.0f / (8.0f * float(k));
}

// Weight of each ring neighbour of an interior vertex of valence k. At the
// regular valence 6 the exact 1/16 is used (the cosine formula rounds away
// from it in floats), so regular regions reproduce the box-spline masks.
inline float interiorNeighbourWeight(int k, bool loopWeights = useLoopWeights)
{
    if (k == 6)
        return 1.0f / 16.0f;
    return loopWeights ? loopBeta(k) : warrenBeta(k);
}

// Weight of an interior vertex itself; 5/8 at valence 6.
inline float interiorCentreWeight(int k, bool loopWeights = useLoopWeights)
{
    if (k == 6)
        return 5.0f / 8.0f;
    return 1.0f - float(k) * interiorNeighbourWeight(k, loopWeights);
}

// Boundary vertex, whatever its valence: 3/4 of itself and 1/8 of each of its
// two boundary neighbours, the cubic B-spline mask along the boundary curve.
// The boundary thus refines as a curve of its own, independent of the
// interior, and two meshes sharing a boundary meet along the same curve.
constexpr float boundaryCentreWeight = 3.0f / 4.0f;
constexpr float boundaryNeighbourWeight = 1.0f / 8.0f;

// Edge point of a boundary edge: its midpoint, the B-spline's edge mask.
constexpr float boundaryEdgeWeight = 1.0f / 2.0f;

// Edge point of an interior edge: 3/8 of each end and 1/8 of each of the two
// vertices opposite the edge, the box-spline mask of regular regions.
constexpr float edgeEndWeight = 3.0f / 8.0f;
constexpr float edgeOppositeWeight = 1.0f / 8.0f;

// Edge points on an interior edge whose end takes the crease weights (see
// usesCreaseWeights) do not use 3/8, 3/8: that end gets "near" and the other
// end "far", which keeps the tangent plane at the crease well defined for any
// valence. With Warren's weights the pair is 1/2, 1/4.
inline float creaseWeightNear(int k, bool loopWeights = useLoopWeights)
{
    if (!loopWeights)
        return 0.5f;
    return 0.25f + 0.25f * std::cos(2.0f * float(M_PI) / float(k - 1));
}

inline float creaseWeightFar(int k, bool loopWeights = useLoopWeights)
{
    if (!loopWeights)
        return 0.25f;
    return 0.5f - 0.25f * std::cos(2.0f * float(M_PI) / float(k - 1));
}

// Whether a corner of the given type and valence takes the crease weights:
// a boundary corner (on the boundary with an interior leading or trailing
// edge) of valence above 7. Every user of the crease pair asks this, through
// LoopMasks::creaseWeightValence where a vertex's tags may set the rule
// instead (SharpnessTags::creaseWeights).
inline bool usesCreaseWeights(int cornerType, int valence)
{
    return (cornerType == CornerBoundary || cornerType == CornerBoundaryEdge) && valence > 7;
}

// Sharp and semi-sharp features. An edge or vertex of sharpness s > 0 takes
// the sharp rule; a sharpness of SharpnessTags::infinite or more never
// decreases, a lower one loses 1 per level and is smooth once it reaches 0.
// Between 0 and 1 the sharp and smooth rules are blended by the fraction.
// Boundary edges count as infinitely sharp edges.
constexpr float infiniteSharpness = SharpnessTags::infinite;

inline bool isSemiSharp(float s)
{
    return s > 0.0f && s < infiniteSharpness;
}

// Sharpness of a child edge or vertex with the uniform method.
inline float decrementSharpness(float s)
{
    if (s <= 0.0f)
        return 0.0f;
    if (s >= infiniteSharpness)
        return infiniteSharpness;
    return s > 1.0f ? s - 1.0f : 0.0f;
}

// Sharpness of the child, at end vertex v, of an edge of sharpness s, where
// the semi-sharp edges at v (this one included) number semiSharpCount and
// sum to semiSharpSum. Chaikin's method first moves s a quarter of the way
// towards the mean of the other semi-sharp edges at v, so sharpness varies
// smoothly along a chain of edges.
inline float childEdgeSharpness(float s, CreaseMethod method, float semiSharpSum, int semiSharpCount)
{
    if (method == CreaseMethod::chaikin && isSemiSharp(s) && semiSharpCount > 1) {
        const float othersMean = (semiSharpSum - s) / float(semiSharpCount - 1);
        s = 0.75f * s + 0.25f * othersMean;
    }
    return decrementSharpness(s);
}

// How a vertex moves, by its own sharpness and the number of sharp edges at
// it: smooth (none) and dart (one) take the smooth mask, crease (two) the
// curve mask along its two sharp edges, corner (more, or a sharp vertex)
// stays where it is.
enum class VertexRule { smooth, dart, crease, corner };

inline VertexRule vertexRule(float vertexSharpness, int sharpEdgeCount)
{
    if (vertexSharpness > 0.0f || sharpEdgeCount > 2)
        return VertexRule::corner;
    if (sharpEdgeCount == 2)
        return VertexRule::crease;
    return sharpEdgeCount == 1 ? VertexRule::dart : VertexRule::smooth;
}

inline bool smoothMask(VertexRule rule)
{
    return rule == VertexRule::smooth || rule == VertexRule::dart;
}

// Weight of the parent's rule when a vertex's rule changes between a level
// and the next: the mean sharpness of whatever turns smooth in the step (the
// vertex and its edges), at most 1. edges parent and child sharpness of the
// vertex's n edges.
inline float transitionWeight(float vertexSharpness, float childVertexSharpness, int n, const float* parentEdges,
                              const float* childEdges)
{
    float sum = 0.0f;
    int count = 0;
    if (vertexSharpness > 0.0f && childVertexSharpness <= 0.0f) {
        sum += vertexSharpness;
        ++count;
    }
    for (int e = 0; e < n; ++e) {
        if (parentEdges[e] > 0.0f && childEdges[e] <= 0.0f) {
            sum += parentEdges[e];
            ++count;
        }
    }
    if (count == 0)
        return 0.0f;
    const float weight = sum / float(count);
    return weight > 1.0f ? 1.0f : weight;
}

// The sharp rule of an edge point: the midpoint of the edge.
constexpr float creaseEdgeWeight = 1.0f / 2.0f;
// The curve rule of a crease vertex: 3/4 of itself, 1/8 of each of the two
// neighbours along its sharp edges (the boundary mask above).
constexpr float creaseCentreWeight = 3.0f / 4.0f;
constexpr float creaseNeighbourWeight = 1.0f / 8.0f;

// Limit masks. Loop subdivision converges at each vertex to a point and a
// tangent plane that are fixed linear combinations of the vertex and its
// ring: the left eigenvectors of the subdivision matrix of the one-ring for
// the eigenvalue 1 (the position) and for the two subdominant eigenvalues
// (the tangents). Rings are listed counter-clockwise seen from the front, so
// that tangent 1 x tangent 2 points to the front like the faces' normals.
// Tangent magnitudes follow OpenSubdiv's convention (scaled to be alike over
// a regular mesh); only their directions matter for normals.

// Smooth vertex of valence k (interior, or a dart): the vertex keeps
// 1 - k w and each ring neighbour gets w = 1 / (k + 3 / (8 beta)), beta the
// neighbour weight of the refinement mask; 1/12 at the regular valence.
inline float limitNeighbourWeight(int k, bool loopWeights = useLoopWeights)
{
    if (k == 6)
        return 1.0f / 12.0f;
    const double beta = interiorNeighbourWeight(k, loopWeights);
    return float(1.0 / (double(k) + 3.0 / (8.0 * beta)));
}

inline float limitCentreWeight(int k, bool loopWeights = useLoopWeights)
{
    if (k == 6)
        return 0.5f;
    return 1.0f - float(k) * limitNeighbourWeight(k, loopWeights);
}

// Smooth tangents: the ring's first two Fourier components, neighbour i of k
// weighed by cos(2 pi i / k) and sin(2 pi i / k); the vertex weighs 0.
inline float smoothTangentWeight(int k, int i, bool second)
{
    if (k == 6) {
        constexpr float half = 0.5f, root3by2 = 0.866025403784438647f;
        const float cosines[6] = {1.0f, half, -half, -1.0f, -half, half};
        const float sines[6] = {0.0f, root3by2, root3by2, 0.0f, -root3by2, -root3by2};
        return second ? sines[i] : cosines[i];
    }
    const double angle = 2.0 * M_PI * double(i) / double(k);
    return float(second ? std::sin(angle) : std::cos(angle));
}

// Crease vertex (two sharp edges; boundary vertices count their boundary
// edges): the crease and the boundary refine as a cubic B-spline curve, whose
// limit point is 1/6, 2/3, 1/6 of the two crease neighbours and the vertex,
// and whose tangent is 3/2 (leading - trailing neighbour), the leading one
// first in counter-clockwise order.
constexpr float creaseLimitCentreWeight = 2.0f / 3.0f;
constexpr float creaseLimitNeighbourWeight = 1.0f / 6.0f;
constexpr float creaseTangentWeight = 1.5f;

// Tangent across a crease, pointing from it into the faces that span the
// counter-clockwise sector from the leading to the trailing crease edge,
// which has interiorCount edges inside: weights of the vertex (centre), the
// two crease neighbours (ends) and interior neighbour i = 1 .. interiorCount.
// Sectors of 0, 1 and 2 interior edges take the regular masks; larger ones
// take OpenSubdiv's ends -3 sin(theta), interior -6 (cos(theta) - 1)
// sin(i theta), theta = pi / (interiorCount + 1), which leave the vertex out
// and are not an eigenvector of our rules there: the limit masks take
// sectorCrossTangentMask below instead.
struct CrossTangentMask {
    float centre;
    float ends;
    std::vector<float> interior;
};

inline CrossTangentMask crossTangentMask(int interiorCount)
{
    CrossTangentMask mask{0.0f, 0.0f, std::vector<float>(size_t(interiorCount), 0.0f)};
    if (interiorCount == 0) {
        mask.centre = -6.0f;
        mask.ends = 3.0f;
    } else if (interiorCount == 1) {
        mask.centre = -3.0f;
        mask.interior[0] = 3.0f;
    } else if (interiorCount == 2) {
        constexpr float root3 = 1.73205080756887729f;
        mask.centre = -root3;
        mask.ends = -0.5f * root3;
        mask.interior[0] = mask.interior[1] = root3;
    } else {
        const double theta = M_PI / double(interiorCount + 1);
        mask.ends = float(-3.0 * std::sin(theta));
        const double scale = -6.0 * (std::cos(theta) - 1.0);
        for (int i = 1; i <= interiorCount; ++i)
            mask.interior[size_t(i - 1)] = float(scale * std::sin(double(i) * theta));
    }
    return mask;
}

// The exact tangent across a boundary (or across an interior crease, one
// sector at a time) for a sector of n faces whose interior edge points weigh
// their end at the vertex `near` and their other end `far` (3/8 and 3/8, or
// the crease weights). The ring's subdivision matrix has the left eigenvector
//   interior i = 1 .. n - 1: sin(i pi / n),  ends: e,  vertex: c,
// for the eigenvalue lambda = far + cos(pi / n) / 4: the interior columns
// hold far s_i + (s_{i-1} + s_{i+1}) / 8 = lambda s_i (s_0 = s_n = 0); the
// end columns (boundary edge point 1/2 + 1/2, the vertex's boundary
// neighbour 1/8) give lambda e = e / 2 + (c + s_1) / 8; the vertex column
// (3/4 of itself, 1/2 of both boundary edge points, near of each interior
// edge point) gives lambda c = 3/4 c + e + near sum(s_i). The second gives
// e = (lambda - 3/4) c - near sum, which in the first leaves
//   c ((lambda - 1/2)(lambda - 3/4) - 1/8) = s_1 / 8 + (lambda - 1/2) near sum,
// whose factor vanishes only at lambda = 1 or 1/4, for no whole n. Scaled
// like the regular mask (interior weights -6 (cos - 1) sin(i theta)), the
// vector is the exact cross tangent; the tangent along the boundary is that
// of the B-spline above, as the boundary curve refines on its own. Sectors of
// up to three faces keep the regular masks, which are these eigenvectors
// (one face: the only one there is; two and three faces: scaled alike).
inline CrossTangentMask sectorCrossTangentMask(int faces, double nearWeight = edgeEndWeight,
                                               double farWeight = edgeEndWeight)
{
    const int interiorCount = faces - 1;
    if (faces <= 3 && nearWeight == double(edgeEndWeight) && farWeight == double(edgeEndWeight))
        return crossTangentMask(interiorCount);
    const double theta = M_PI / double(faces);
    const double lambda = farWeight + 0.25 * std::cos(theta);
    double sum = 0.0;
    for (int i = 1; i <= interiorCount; ++i)
        sum += std::sin(double(i) * theta);
    const double s1 = std::sin(theta);
    const double c = (s1 / 8.0 + (lambda - 0.5) * nearWeight * sum) / ((lambda - 0.5) * (lambda - 0.75) - 0.125);
    const double e = (lambda - 0.75) * c - nearWeight * sum;
    const double scale = -6.0 * (std::cos(theta) - 1.0);
    CrossTangentMask mask{float(scale * c), float(scale * e), std::vector<float>(size_t(interiorCount))};
    for (int i = 1; i <= interiorCount; ++i)
        mask.interior[size_t(i - 1)] = float(scale * std::sin(double(i) * theta));
    return mask;
}

// The same at a boundary vertex of valence k above 7, whose interior edges
// take the crease weights (usesCreaseWeights): k - 1 faces, near and far the
// crease pair.
inline CrossTangentMask creaseWeightCrossTangentMask(int k, bool loopWeights = useLoopWeights)
{
    return sectorCrossTangentMask(k - 1, creaseWeightNear(k, loopWeights), creaseWeightFar(k, loopWeights));
}

// Corner (a sharp vertex, or more than two sharp edges): the vertex is its
// own limit; the tangents run along its first two edges in
// counter-clockwise order, 3 (neighbour - vertex) each.
constexpr float cornerTangentWeight = 3.0f;

// Per-face tangents at a corner (a vertex that stays where it is: an
// infinite sharpness of its own, or three infinitely sharp edges or more,
// boundary edges counting). Each face meets the corner with a tangent plane
// of its own; these masks give, for one face, two tangents whose cross
// product is that face's normal at the corner.
//
// Write d_p = r_p - v for the ring vertices r_p. The corner stays, so every
// step maps the d_p linearly to the next level's (edge point minus v): an
// infinitely sharp edge takes the midpoint, d' = d / 2; an edge inside a
// sector takes near v + far r_p + (r_{p-1} + r_{p+1}) / 8, and as near + far
// + 1/4 = 1, d_p' = far d_p + (d_{p-1} + d_{p+1}) / 8. After K steps
//   d_p(K) = sum over the modes m of lambda_m^K R_pm X_m,
// X_m the left eigenvectors applied to the ring (masks) and R the right
// ones. The face between d_p and d_{p+1} has the normal direction of
// d_p(K) x d_{p+1}(K) for large K, the sum over pairs of modes of
//   (lambda_a lambda_b)^K (R_pa R_{p+1,b} - R_pb R_{p+1,a}) X_a x X_b,
// led by the pair of largest lambda_a lambda_b whose factor does not vanish.
// Both edges of a face converge in direction to the dominant mode; the
// normal is the dominant mode crossed with the difference of the face's two
// edges in the next mode.
struct FaceCornerTangents {
    // Weights of the vertex (index 0) and of ring position p (index p + 1).
    std::vector<double> first, second;
};

// A corner without sharp edges, ring r_0 .. r_{k-1} counter-clockwise, the
// face between r_j and r_{j+1}. The ring map is circulant: mode m (Fourier)
// has lambda_m = 3/8 + cos(2 pi m / k) / 4. The dominant m = 0 (5/8) moves
// every d_p alike along X_0 = mean(r) - v; next come m = +-1, the pair
// X_c = sum cos(2 pi p / k) d_p, X_s = sum sin(2 pi p / k) d_p, with R_p =
// (cos, sin)(2 pi p / k). The leading term is X_0 x (Y_{j+1} - Y_j), Y_p =
// cos(2 pi p / k) X_c + sin(2 pi p / k) X_s, whose weight of r_m is
// cos(2 pi (m - j - 1) / k) - cos(2 pi (m - j) / k) (the vertex 0: the
// cosines of a whole turn sum to 0).
inline FaceCornerTangents interiorCornerFaceTangents(int k, int j)
{
    FaceCornerTangents t{std::vector<double>(size_t(k) + 1, 0.0), std::vector<double>(size_t(k) + 1, 0.0)};
    t.first[0] = -1.0;
    for (int m = 0; m < k; ++m) {
        t.first[size_t(m) + 1] = 1.0 / double(k);
        t.second[size_t(m) + 1] = std::cos(2.0 * M_PI * double(m - j - 1) / double(k))
                                  - std::cos(2.0 * M_PI * double(m - j) / double(k));
    }
    return t;
}

// A sector of n faces between two infinitely sharp edges d_0 and d_n (the
// leading and trailing one counter-clockwise; the same edge when the corner
// has only one), far the weight of a ring vertex in the edge points inside
// (3/8, or the crease weights' far one); face i lies between d_i and
// d_{i+1}. The ends keep lambda = 1/2 (d_0 and d_n are left eigenvectors
// themselves); inside, mode m = 1 .. n - 1 has lambda_m = far + cos(m pi /
// n) / 4, R_pm = sin(p m pi / n) inside and 0 at the ends, and the left
// eigenvector X_m = sum sin(p m pi / n) d_p + e_m (d_0 + (-1)^(m+1) d_n),
// e_m = sin(m pi / n) / (8 (lambda_m - 1/2)) (the end columns: lambda e =
// e / 2 + s_1 / 8). The ends' modes reach the inside as the response
// H_p = alpha_p d_0 + alpha_{n-p} d_n, alpha solving
// (1/2 - far) alpha_p = (alpha_{p-1} + alpha_{p+1}) / 8, alpha_0 = 1,
// alpha_n = 0. By the order of lambda_1, lambda_2 and 1/2:
//   - lambda_1 <= 1/2 (n <= 3 with 3/8): the ends lead, every face has the
//     normal d_0 x d_n (at lambda_1 = 1/2, n = 3, a Jordan block adds
//     K 2^-K (d_0 + d_n) inside, which changes no face's direction);
//   - else the first face is d_0 x X_1 and the last X_1 x d_n; inside,
//     - lambda_2 > 1/2 (n >= 7 with 3/8): X_2 x X_1 (the factor
//       2 sin a sin b (cos b - cos a), a = i pi / n, b = a + pi / n, is
//       negative);
//     - lambda_2 = 1/2 (n = 6 with 3/8, every n with the crease weights): a
//       Jordan block, mode 2 gains K 2^-K (d_0 - d_n), which leads:
//       (d_0 - d_n) x X_1;
//     - lambda_2 < 1/2: X_1 x (sin(i pi / n) H_{i+1} - sin((i + 1) pi / n) H_i).
inline FaceCornerTangents sectorCornerFaceTangents(int n, int i, double farWeight = edgeEndWeight)
{
    const size_t size = size_t(n) + 2;
    FaceCornerTangents t{std::vector<double>(size, 0.0), std::vector<double>(size, 0.0)};
    auto edge = [&](std::vector<double>& w, int p, double x) {
        w[size_t(p) + 1] += x;
        w[0] -= x;
    };
    auto mode = [&](std::vector<double>& w, int m, double scale) {
        const double lambda = farWeight + 0.25 * std::cos(double(m) * M_PI / double(n));
        for (int p = 1; p < n; ++p)
            edge(w, p, scale * std::sin(double(p * m) * M_PI / double(n)));
        const double end = std::sin(double(m) * M_PI / double(n)) / (8.0 * (lambda - 0.5));
        edge(w, 0, scale * end);
        edge(w, n, scale * (m % 2 == 1 ? end : -end));
    };
    constexpr double tie = 1e-9;
    const double lambda1 = farWeight + 0.25 * std::cos(M_PI / double(n));
    const double lambda2 = farWeight + 0.25 * std::cos(2.0 * M_PI / double(n));
    if (n < 2 || lambda1 <= 0.5 + tie) {
        edge(t.first, 0, 1.0);
        edge(t.second, n, 1.0);
    } else if (i == 0) {
        edge(t.first, 0, 1.0);
        mode(t.second, 1, 1.0);
    } else if (i == n - 1) {
        mode(t.first, 1, 1.0);
        edge(t.second, n, 1.0);
    } else if (lambda2 > 0.5 + tie) {
        mode(t.first, 2, 1.0);
        mode(t.second, 1, 1.0);
    } else if (lambda2 >= 0.5 - tie) {
        edge(t.first, 0, 1.0);
        edge(t.first, n, -1.0);
        mode(t.second, 1, 1.0);
    } else {
        mode(t.first, 1, 1.0);
        // alpha = a + x b with a = (1, 0, ...), b = (0, 1, ...) under the
        // recurrence, x chosen so that alpha_n = 0.
        std::vector<double> a(size_t(n) + 1), b(size_t(n) + 1);
        a[0] = 1.0, a[1] = 0.0, b[0] = 0.0, b[1] = 1.0;
        const double c = 8.0 * (0.5 - farWeight);
        for (int p = 1; p < n; ++p) {
            a[size_t(p) + 1] = c * a[size_t(p)] - a[size_t(p) - 1];
            b[size_t(p) + 1] = c * b[size_t(p)] - b[size_t(p) - 1];
        }
        const double x = -a[size_t(n)] / b[size_t(n)];
        auto alpha = [&](int p) { return a[size_t(p)] + x * b[size_t(p)]; };
        const double si = std::sin(double(i) * M_PI / double(n)), sj = std::sin(double(i + 1) * M_PI / double(n));
        edge(t.second, 0, si * alpha(i + 1) - sj * alpha(i));
        edge(t.second, n, si * alpha(n - i - 1) - sj * alpha(n - i));
    }
    return t;
}
