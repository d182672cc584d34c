#pragma once
// One basis function table on the GPU: a float texture holding the table's
// values (4 per texel, packed row by row) and the layout values a shader
// needs to address it (TableLayout.h). Owns its texture. Needs a GL context.

#include <string>

class DataAsTexture;

class BasisFunctionTable {
public:
    BasisFunctionTable(DataAsTexture* texture, int subdivisionLevel, int maxValence,
                       int oneRingSize, int polyType);
    ~BasisFunctionTable();
    BasisFunctionTable(const BasisFunctionTable&) = delete;
    BasisFunctionTable& operator=(const BasisFunctionTable&) = delete;

    DataAsTexture* texture;
    int subdivisionLevel;
    int maxValence;
    int oneRingSize;
    int polyType;
};

// Reads a table file (TableFile.h) and uploads it as a rectangle RGBA float
// texture of the near-square size of its value count. Null when the file
// cannot be opened or is refused (the reader's message), or when the upload
// fails ("Failed to Create Texture out of BasisFunctionTable!").
BasisFunctionTable* readTableFile(const std::string& fileName);
