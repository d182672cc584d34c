/*
 * Creates, frees and loads basis function tables: readTableFile makes one without a texture, fills
 * in the file's values and hands it to the caller, who has to delete it.
 */
#include "bft/BasisFunctionTable.h"

#include "bft/TableFile.h"
#include "gpu/DataAsTexture.h"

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
    BasisFunctionTable* table = new BasisFunctionTable(nullptr, contents.subdivisionLevel, contents.maxValence,
                                                       contents.oneRingSize, contents.polyType);
    // Copies capacity floats, padding included, so the table keeps them after contents is gone.
    table->values.assign(contents.values, contents.values + contents.capacity);
    return table;
}
