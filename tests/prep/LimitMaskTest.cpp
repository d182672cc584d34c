// The limit masks of LoopScheme.h against the subdivision rules they come
// from: a limit mask is a left eigenvector of the subdivision matrix of the
// vertex's one-ring (eigenvalue 1 for the position, the subdominant ones for
// the tangents), so applying the mask after one more step must give the same
// point, and the same tangent scaled by the eigenvalue. The matrices are
// built here from the refinement weights alone, in double precision.
#include "prep/scheme/LoopScheme.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Matrix = std::vector<std::vector<double>>;

// One-ring of an interior vertex of valence k: row 0 the vertex point, row
// 1 + i the edge point towards ring vertex i.
// loopWeights chooses the vertex mask with Loop's weights or Warren's.
Matrix interiorRing(int k, bool loopWeights = useLoopWeights)
{
    Matrix s(size_t(k) + 1, std::vector<double>(size_t(k) + 1, 0.0));
    s[0][0] = interiorCentreWeight(k, loopWeights);
    for (int i = 0; i < k; ++i) {
        s[0][size_t(i) + 1] = interiorNeighbourWeight(k, loopWeights);
        std::vector<double>& row = s[size_t(i) + 1];
        row[0] = edgeEndWeight;
        row[size_t(i) + 1] = edgeEndWeight;
        row[size_t((i + 1) % k) + 1] = edgeOppositeWeight;
        row[size_t((i + k - 1) % k) + 1] = edgeOppositeWeight;
    }
    return s;
}

// One-ring of a boundary vertex of valence k (k - 1 faces), ring vertices
// 0 .. k - 1 counter-clockwise from the leading boundary edge; the interior
// edge points take the crease weights where usesCreaseWeights says so.
Matrix boundaryRing(int k)
{
    Matrix s(size_t(k) + 1, std::vector<double>(size_t(k) + 1, 0.0));
    s[0][0] = boundaryCentreWeight;
    s[0][1] = s[0][size_t(k)] = boundaryNeighbourWeight;
    s[1][0] = s[1][1] = s[size_t(k)][0] = s[size_t(k)][size_t(k)] = boundaryEdgeWeight;
    const bool crease = usesCreaseWeights(CornerBoundary, k);
    for (int i = 1; i + 1 < k; ++i) {
        std::vector<double>& row = s[size_t(i) + 1];
        row[0] = crease ? creaseWeightNear(k) : edgeEndWeight;
        row[size_t(i) + 1] = crease ? creaseWeightFar(k) : edgeEndWeight;
        row[size_t(i)] = row[size_t(i) + 2] = edgeOppositeWeight;
    }
    return s;
}

// The largest deviation of mask^T S from lambda mask^T, relative to the
// mask's largest weight.
double eigenResidual(const Matrix& s, const std::vector<double>& mask, double lambda)
{
    double worst = 0.0, largest = 0.0;
    for (size_t c = 0; c < s.size(); ++c) {
        double sum = 0.0;
        for (size_t r = 0; r < s.size(); ++r)
            sum += mask[r] * s[r][c];
        worst = std::max(worst, std::fabs(sum - lambda * mask[c]));
        largest = std::max(largest, std::fabs(mask[c]));
    }
    return worst / largest;
}

constexpr double tolerance = 1e-6;

} // namespace

TEST(LimitMask, SmoothMasksAreEigenvectorsOfTheInteriorRing)
{
    for (int k = 3; k <= 18; ++k) {
        const Matrix s = interiorRing(k);
        std::vector<double> position(size_t(k) + 1, limitNeighbourWeight(k));
        position[0] = limitCentreWeight(k);
        EXPECT_LT(eigenResidual(s, position, 1.0), tolerance) << "valence " << k;
        const double lambda = 3.0 / 8.0 + 0.25 * std::cos(2.0 * M_PI / k);
        for (bool second : {false, true}) {
            std::vector<double> tangent(size_t(k) + 1, 0.0);
            for (int i = 0; i < k; ++i)
                tangent[size_t(i) + 1] = smoothTangentWeight(k, i, second);
            EXPECT_LT(eigenResidual(s, tangent, lambda), tolerance) << "valence " << k << " tangent " << second;
        }
    }
}

// The scheme's rules with Warren's weights: beta 3/16 at valence 3 and
// 3/(8k) above (1/16 at valence 6), the crease pair 1/2, 1/4, and a limit
// position mask that is an eigenvector of Warren's interior ring.
TEST(LimitMask, WarrenWeightsKeepTheirRulesAndLimit)
{
    EXPECT_FLOAT_EQ(interiorNeighbourWeight(3, false), 3.0f / 16.0f);
    EXPECT_FLOAT_EQ(interiorNeighbourWeight(6, false), 1.0f / 16.0f);
    for (int k = 3; k <= 18; ++k) {
        if (k > 3) {
            EXPECT_FLOAT_EQ(interiorNeighbourWeight(k, false), 3.0f / (8.0f * float(k))) << "valence " << k;
        }
        EXPECT_FLOAT_EQ(interiorCentreWeight(k, false) + float(k) * interiorNeighbourWeight(k, false), 1.0f)
            << "valence " << k;
        EXPECT_FLOAT_EQ(creaseWeightNear(k, false), 0.5f) << "valence " << k;
        EXPECT_FLOAT_EQ(creaseWeightFar(k, false), 0.25f) << "valence " << k;
        std::vector<double> position(size_t(k) + 1, limitNeighbourWeight(k, false));
        position[0] = limitCentreWeight(k, false);
        EXPECT_LT(eigenResidual(interiorRing(k, false), position, 1.0), tolerance) << "valence " << k;
    }
}

// The boundary refines as a cubic B-spline of its own: its limit point and
// tangent hold for every valence, with or without the crease weights.
TEST(LimitMask, BoundaryCurveMasksHoldForEveryValence)
{
    for (int k = 2; k <= 18; ++k) {
        const Matrix s = boundaryRing(k);
        std::vector<double> position(size_t(k) + 1, 0.0), along(size_t(k) + 1, 0.0);
        position[0] = creaseLimitCentreWeight;
        position[1] = position[size_t(k)] = creaseLimitNeighbourWeight;
        along[1] = creaseTangentWeight;
        along[size_t(k)] = -creaseTangentWeight;
        EXPECT_LT(eigenResidual(s, position, 1.0), tolerance) << "valence " << k;
        EXPECT_LT(eigenResidual(s, along, 0.5), tolerance) << "valence " << k;
    }
}

// The cross tangent of a boundary vertex of every valence is the ring's
// eigenvector of eigenvalue far + cos(pi / n) / 4 over its n = k - 1 faces
// (far 3/8, or the crease weight above valence 7); with one face (k = 2)
// the regular mask of eigenvalue 1/4.
TEST(LimitMask, CrossTangentIsAnEigenvectorAtEveryValence)
{
    struct Case {
        int k;
        double lambda;
    };
    std::vector<Case> cases = {{2, 0.25}};
    for (int k = 3; k <= 18; ++k) {
        const double far = usesCreaseWeights(CornerBoundary, k) ? creaseWeightFar(k) : edgeEndWeight;
        cases.push_back({k, far + 0.25 * std::cos(M_PI / (k - 1))});
    }
    for (const Case& c : cases) {
        const CrossTangentMask cross = c.k > 7 ? creaseWeightCrossTangentMask(c.k) : sectorCrossTangentMask(c.k - 1);
        std::vector<double> mask(size_t(c.k) + 1, 0.0);
        mask[0] = cross.centre;
        mask[1] = mask[size_t(c.k)] = cross.ends;
        for (int i = 1; i + 1 < c.k; ++i)
            mask[size_t(i) + 1] = cross.interior[size_t(i) - 1];
        EXPECT_LT(eigenResidual(boundaryRing(c.k), mask, c.lambda), tolerance) << "valence " << c.k;
        if (c.k == 2)
            continue;
        // Pointing into the faces: the interior weights are positive.
        EXPECT_GT(cross.interior[0], 0.0f) << "valence " << c.k;
    }
}
