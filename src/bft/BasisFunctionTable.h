#pragma once
// One basis function table: its values (TableLayout order, as the table file
// holds them) and the layout values that address them (TableLayout.h). The
// surface programs read the values in one repacked buffer per level, uploaded
// once from here (models/SurfaceResources); a table made by the generator's
// createTableTexture also owns a float texture of its values.

#include <string>
#include <vector>

class DataAsTexture;

class BasisFunctionTable {
public:
    BasisFunctionTable(DataAsTexture* texture, int subdivisionLevel, int maxValence,
                       int oneRingSize, int polyType);
    ~BasisFunctionTable();
    BasisFunctionTable(const BasisFunctionTable&) = delete;
    BasisFunctionTable& operator=(const BasisFunctionTable&) = delete;

    DataAsTexture* texture;     // null for a table read from its file
    std::vector<float> values;  // the file's values, zero-padded to whole near-square texels
    int subdivisionLevel;
    int maxValence;
    int oneRingSize;
    int polyType;
};

// Reads a table file (TableFile.h) and keeps its values. Null when the file
// cannot be opened or is refused (the reader's message).
BasisFunctionTable* readTableFile(const std::string& fileName);
