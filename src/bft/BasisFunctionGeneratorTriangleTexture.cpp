// The GPU half of BasisFunctionGeneratorTriangle: uploading a generated table.
#include "bft/BasisFunctionGeneratorTriangle.h"

#include "bft/BasisFunctionTable.h"
#include "gpu/DataAsTexture.h"

#include <algorithm>
#include <cstdio>
#include <vector>

// Rows are fetched texel by texel, so a row length that is not a multiple of
// 4 would make rows straddle texels; such tables are not uploaded.
BasisFunctionTable* BasisFunctionGeneratorTriangle::createTableTexture(int maxValence, int level)
{
    unsigned count = 0;
    float* table = computeTable(maxValence, level, count);
    if (table == nullptr)
        return nullptr;
    const int big = generatedValence(maxValence);
    const int rowLength = oneRingSize(big);
    const int side = powerOfTwoSide(count, true);
    if (side == 0 || rowLength % 4 != 0) {
        if (side != 0)
            std::printf("The One-Ring-Size is not dividable by 4! Creating a texture out of it "
                        "will cause immense trouble in a shader!\nCurrent Valence is %d!\n",
                        big);
        delete[] table;
        return nullptr;
    }
    std::vector<float> square(size_t(side) * side * 4, 0.0f);
    std::copy_n(table, count, square.begin());
    delete[] table;
    DataAsTexture* texture = new DataAsTexture;
    if (!texture->createFloat(GL_TEXTURE_2D, side, side, square.data(), true)) {
        delete texture;
        return nullptr;
    }
    return new BasisFunctionTable(texture, level, big, rowLength, polyType);
}
