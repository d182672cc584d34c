#pragma once
// The fifteen catalogue meshes: which shape goes into which file and in which
// layout. Every mesh is checked before it is written; a fault stops the tool.

#include "MeshWriter.h"

#include <string>
#include <vector>

struct CatalogueEntry {
    const char* file;
    PolyMesh (*build)();
    ObjLayout layout;
};

class Catalogue {
public:
    static std::vector<CatalogueEntry> entries();
    // True when entries() builds exactly the files of the program's catalogue
    // list, in its order; prints the mismatch otherwise.
    static bool matchesList();
    // Writes every mesh and the material library into `directory`; with `verbose`
    // prints one table line per mesh. Returns false on the first fault.
    static bool writeAll(const std::string& directory, bool verbose);
};
