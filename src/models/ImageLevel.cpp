/*
 * Picks one mipmap level for a whole draw from the mesh's average texel density and its distance
 * from the eye. measure must run first: it stores the density, a bounding sphere and the level
 * count, which levelFor combines with the matrices of a draw.
 */
#include "models/ImageLevel.h"

#include "mesh/Model3D.h"

#include <algorithm>
#include <cmath>

namespace {

float triangleArea(const Vec3& a, const Vec3& b, const Vec3& c)
{
    return 0.5f * cross(b - a, c - a).length();
}

}  // namespace

void ImageLevel::measure(const Model3D& mesh, int imageWidth, int imageHeight)
{
    *this = ImageLevel();
    if (mesh.positions.empty() || imageWidth < 1 || imageHeight < 1
        || mesh.texCoordIndices.size() != mesh.indices.size())
        return;
    double area = 0.0, texelArea = 0.0;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        area += triangleArea(mesh.positions[mesh.indices[t]], mesh.positions[mesh.indices[t + 1]],
                             mesh.positions[mesh.indices[t + 2]]);
        const float* uv[3];
        for (int k = 0; k < 3; ++k)
            uv[k] = &mesh.texCoords[2 * size_t(mesh.texCoordIndices[t + k])];
        const double du1 = uv[1][0] - uv[0][0], dv1 = uv[1][1] - uv[0][1];
        const double du2 = uv[2][0] - uv[0][0], dv2 = uv[2][1] - uv[0][1];
        // The cross product is signed, so mirrored triangles need fabs. Corners (0,0), (1,0),
        // (0,1) on a 256 x 256 image cover 32768 texels.
        texelArea += 0.5 * std::fabs(du1 * dv2 - du2 * dv1) * imageWidth * imageHeight;
    }
    if (!(area > 0.0) || !(texelArea > 0.0))
        return;
    // The root turns a ratio of areas into one of lengths.
    texelsPerUnit = float(std::sqrt(texelArea / area));
    Vec3 low = mesh.positions[0], high = mesh.positions[0];
    for (const Vec3& p : mesh.positions) {
        low = Vec3(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high = Vec3(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
    }
    centre = (low + high) * 0.5f;
    for (const Vec3& p : mesh.positions)
        radius = std::max(radius, (p - centre).length());
    // Counts the halvings down to 1, rounding down as mipmap sizes do: 300 takes 8.
    int side = std::max(imageWidth, imageHeight);
    while (side > 1) {
        side /= 2;
        ++levels;
    }
}

int ImageLevel::levelFor(const float* modelview, const float* projection, float viewportHeight) const
{
    if (!(texelsPerUnit > 0.0f) || !(viewportHeight > 0.0f) || !(projection[5] > 0.0f))
        return perFragment;
    const float* m = modelview;
    const float eyeZ = m[2] * centre.x + m[6] * centre.y + m[10] * centre.z + m[14];
    float scale = 0.0f;
    // The longest column is the largest axis scale, applied to both the density and the sphere's
    // radius.
    for (int column = 0; column < 3; ++column)
        scale = std::max(scale, Vec3(m[4 * column], m[4 * column + 1], m[4 * column + 2]).length());
    if (!(scale > 0.0f))
        return perFragment;
    // Pixels per unit of eye-space length at depth z: the projection's
    // vertical scale over z (perspective), or alone (orthographic, whose w
    // does not depend on depth).
    const float pixelsPerUnit = 0.5f * viewportHeight * projection[5];
    const float texelsPerEyeUnit = texelsPerUnit / scale;
    if (projection[11] == 0.0f)
        return nearestLevel(std::log2(texelsPerEyeUnit / pixelsPerUnit));
    // The eye looks down negative z, so distances are negated depths.
    const float near = -eyeZ - radius * scale, far = -eyeZ + radius * scale;
    // The sphere reaches the eye plane, where no finite ratio exists for the logarithm.
    if (!(near > 0.0f))
        return perFragment;
    const int nearLevel = nearestLevel(std::log2(texelsPerEyeUnit * near / pixelsPerUnit));
    const int farLevel = nearestLevel(std::log2(texelsPerEyeUnit * far / pixelsPerUnit));
    // Levels 2 and 3 give 2, the finer; 2 and 4 differ too much for one level.
    return farLevel - nearLevel <= 1 ? nearLevel : perFragment;
}

// GL's nearest level for lambda: 0 up to 0.5, then the level nearest to it,
// within the image's levels.
int ImageLevel::nearestLevel(float lambda) const
{
    // Ties go to the finer level: 1.5 gives ceil(2.0) - 1 = 1, while 1.6 gives ceil(2.1) - 1 = 2.
    const int level = lambda <= 0.5f ? 0 : int(std::ceil(lambda + 0.5f)) - 1;
    return std::min(level, levels - 1);
}
