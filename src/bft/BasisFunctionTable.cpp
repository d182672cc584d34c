#include "bft/BasisFunctionTable.h"

#include "bft/TableFile.h"
#include "gpu/DataAsTexture.h"

#include <cstdio>

BasisFunctionTable::BasisFunctionTable(DataAsTexture* texture_, int subdivisionLevel_,
                                       int maxValence_, int oneRingSize_, int polyType_)
    : texture(texture_), subdivisionLevel(subdivisionLevel_), maxValence(maxValence_),
      oneRingSize(oneRingSize_), polyType(polyType_)
{
}

BasisFunctionTable::~BasisFunctionTable()
{
    delete texture;
}

BasisFunctionTable* readTableFile(const std::string& fileName)
{
    TableFileContents contents;
    if (!readTableFileContents(fileName, contents))
        return nullptr;
    DataAsTexture* texture = new DataAsTexture;
    if (!texture->createFloat(GL_TEXTURE_RECTANGLE, contents.width, contents.height,
                              contents.values, true)) {
        std::printf("Failed to Create Texture out of BasisFunctionTable!");
        delete texture;
        return nullptr;
    }
    return new BasisFunctionTable(texture, contents.subdivisionLevel, contents.maxValence,
                                  contents.oneRingSize, contents.polyType);
}
