#include "gpu/TextureLayout.h"

#include <cmath>

std::size_t texelCount(std::size_t floatCount, bool fourComponents)
{
    return floatCount / (fourComponents ? 4u : 3u);
}

// log2 of the maximum texture size as whole number of doublings. The quotient
// log10(max) / 0.30103 lands just below the exact value for powers of two
// (0.30103 is slightly larger than log10(2)), so it is rounded to four decimals
// before truncation: 16384 gives 14, not 13.
static int maxSideExponent(int maxTextureSize)
{
    if (maxTextureSize < 1)
        return 0;
    const double exponent = std::log10(static_cast<double>(maxTextureSize)) / 0.30103;
    const double rounded = std::floor(exponent * 10000.0 + 0.5) / 10000.0;
    return static_cast<int>(rounded);
}

int powerOfTwoSide(std::size_t floatCount, bool fourComponents, int maxTextureSize)
{
    const unsigned long long texels = texelCount(floatCount, fourComponents);
    const int exponentLimit = maxSideExponent(maxTextureSize);
    for (int i = 0; i < exponentLimit && i < 31; ++i) {
        const unsigned long long side = 1ull << i;
        if (texels <= side * side)
            return static_cast<int>(side);
    }
    return 0;
}

void nearSquareSize(std::size_t floatCount, bool fourComponents, int& width, int& height)
{
    const unsigned long long texels = texelCount(floatCount, fourComponents);
    unsigned long long c = static_cast<unsigned long long>(std::sqrt(static_cast<double>(texels)));
    // Correct the floating-point root for large counts so that c is exactly floor(sqrt).
    while (c > 0 && c * c > texels)
        --c;
    while ((c + 1) * (c + 1) <= texels)
        ++c;
    unsigned long long w = c + 1;
    unsigned long long h = c;
    if (w * h < texels)
        ++h;
    if (w * h < texels)
        ++w;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
}
