/*
 * Loads basis function tables from text files and creates triangle patterns, then hands both out
 * by level. instance() loads the shared pool on demand; load() fills two vectors whose index is
 * the level, and the getters look up in them. The pool keeps ownership, so callers must not delete
 * what they get, and a new load() invalidates earlier pointers.
 */
#include "bft/BFTPool.h"

#include "bft/BasisFunctionTable.h"
#include "bft/TrianglePattern.h"
#include "framework/GLError.h"

#include <cstdio>

namespace {

// Tables generated with Warren's weights are stored under "_warren" names.
constexpr bool useWarrenTableFiles = false;

const char* defaultTablePrefix = "content/textures/bft/triangle/bft_tri_level_";

} // namespace

BFTPool* BFTPool::instance()
{
    static BFTPool pool(defaultTablePrefix);
    // Tested on every call, so after a failure the next request reads the files again.
    if (!pool.loaded && !pool.load()) {
        std::printf("Failed to initialized the BFT-Pool!\n");
        return nullptr;
    }
    return &pool;
}

BFTPool::BFTPool(const std::string& tablePrefix_) : tablePrefix(tablePrefix_)
{
}

BFTPool::~BFTPool()
{
    clear();
}

void BFTPool::clear()
{
    for (BasisFunctionTable* table : tables)
        delete table;
    for (TrianglePattern* pattern : patterns)
        delete pattern;
    tables.clear();
    patterns.clear();
    loaded = false;
}

bool BFTPool::load()
{
    // Also frees what an earlier load() left behind when it stopped halfway.
    clear();
    for (int level = 0; level < tableCount; ++level) {
        char suffix[32];
        // Level 3 with the default prefix gives
        // "content/textures/bft/triangle/bft_tri_level_3.txt".
        std::snprintf(suffix, sizeof suffix, useWarrenTableFiles ? "%d_warren.txt" : "%d.txt",
                      level);
        BasisFunctionTable* table = readTableFile(tablePrefix + suffix);
        if (table == nullptr) {
            std::printf("One Of the BFT-Triangle Files could not be loaded correctly!\n");
            return false;
        }
        tables.push_back(table);
    }
    for (int level = 0; level < patternCount; ++level) {
        TrianglePattern* pattern = TrianglePattern::create(level);
        if (pattern == nullptr) {
            std::printf("Failed to create Patch!\n");
            return false;
        }
        patterns.push_back(pattern);
    }
    // Set only once both vectors are complete; the early returns above leave it false.
    loaded = true;
    VELTRIA_CHECK_GL();
    return true;
}

// Positions hold levels 0 .. 4 in order; an empty position falls back to the
// first table whose header names the level.
BasisFunctionTable* BFTPool::getTable(int level) const
{
    if (level < 0 || level >= tableCount) {
        std::printf("The BFT-Value (for triangles) required has not been read in!\n"
                    "Please increase the BFT-Textures to read in!\n");
        return nullptr;
    }
    if (size_t(level) < tables.size() && tables[level] != nullptr)
        return tables[level];
    for (BasisFunctionTable* table : tables)
        if (table != nullptr && table->subdivisionLevel == level)
            return table;
    return nullptr;
}

TrianglePattern* BFTPool::getTrianglePattern(int level) const
{
    // Checked against the patterns actually created, so before load() every level gives null,
    // without a message.
    if (level < 0 || size_t(level) >= patterns.size())
        return nullptr;
    return patterns[level];
}
