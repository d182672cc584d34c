#pragma once
// A generator of basis function tables for one polygon type. It produces the
// table files the program reads at start-up (tools/bft-tables); the program
// itself computes the limit tables with it when a level is first drawn at its
// limit. Results are owned by the caller; failures are printed.

#include "mesh/PolyType.h"

#include <string>

class BasisFunctionGenerator {
public:
    BasisFunctionGenerator() = default;
    virtual ~BasisFunctionGenerator() = default;

    // Computes the table for maxValence and level and writes it to fileName.
    virtual bool saveTable(const std::string& fileName, int maxValence, int level) = 0;
    // The table as a new[] array of count floats, or null.
    virtual float* computeTable(int maxValence, int level, unsigned& count) = 0;
    // Row length of a table for maxValence.
    virtual int oneRingSize(int maxValence) const = 0;

    int polyType = PolyTypeUndefined;
};
