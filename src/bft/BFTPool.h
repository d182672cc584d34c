#pragma once
// The process-wide holder of the basis function tables of levels 0 to 4,
// read from their files at start-up, and the triangle tessellation patterns
// of levels 0 to 6. Created on first request (which needs the GL context),
// destroyed at process exit with everything it owns.

#include "prep/GpuLayout.h"

#include <string>
#include <vector>

class BasisFunctionTable;
class TrianglePattern;

class BFTPool {
public:
    static constexpr int tableCount = GpuLayout::levelCount;
    static constexpr int patternCount = 7;

    // The pool, loaded; null after printing "Failed to initialized the
    // BFT-Pool!\n" when loading fails. A later request retries from scratch.
    static BFTPool* instance();

    // A pool reading "<tablePrefix><level>.txt" (used directly by tests).
    explicit BFTPool(const std::string& tablePrefix);
    ~BFTPool();
    BFTPool(const BFTPool&) = delete;
    BFTPool& operator=(const BFTPool&) = delete;

    // Reads the five tables and creates the seven patterns; stops at the
    // first failure with its message and leaves the pool not loaded.
    bool load();
    bool isLoaded() const { return loaded; }

    // The table read for level (its position, whatever its header says);
    // prints a message and returns null for level 5 and above.
    BasisFunctionTable* getTable(int level) const;
    // The pattern of level 0 .. 6; null outside.
    TrianglePattern* getTrianglePattern(int level) const;

private:
    void clear();

    std::string tablePrefix;
    std::vector<BasisFunctionTable*> tables;
    std::vector<TrianglePattern*> patterns;
    bool loaded = false;
};
