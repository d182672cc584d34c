/*
 * Builds the catalogue's meshes from a table of build functions, checks each one and writes it as
 * OBJ or OFF. writeAll() first compares the table with the program's own list, then writes the
 * material library, then takes the entries in order through writeEntry(). It stops at the first
 * failure, and files written before that stay on disk.
 */
#include "Catalogue.h"

#include "CatalogueList.h"
#include "MeshCheck.h"
#include "Models.h"

#include <cstdio>
#include <string>

namespace {

// Used both as the reference inside the OBJ layouts and as the name of the file writeAll()
// creates, so the two agree.
const char* const materialLibrary = "catalogue.mtl";

// A null material leaves the library and material fields at their defaults.
ObjLayout layout(bool normals, bool texcoords, const char* material)
{
    ObjLayout l;
    l.normals = normals;
    l.texcoords = texcoords;
    if (material) {
        l.materialLibrary = materialLibrary;
        l.material = material;
    }
    return l;
}

bool endsWith(const std::string& text, const std::string& tail)
{
    // The length test comes first because the subtraction is unsigned and would wrap for a text
    // shorter than the tail.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Writes valence and count pairs: {4: 2, 6: 10} becomes "4x2,6x10", and an empty map "-".
std::string valenceList(const std::map<int, int>& valences)
{
    std::string text;
    for (const auto& v : valences)
        text += (text.empty() ? "" : ",") + std::to_string(v.first) + "x" + std::to_string(v.second);
    return text.empty() ? "-" : text;
}

void printLine(const CatalogueEntry& entry, const MeshReport& r)
{
    std::printf("%-34s faces %5d  vertices %5d  %-7s genus %d  parts %d  largest valence %2d\n"
                "    interior valences %s\n    boundary valences %s\n",
                entry.file, r.faces, r.vertices, r.boundaryLoops ? "open" : "closed", r.genus, r.components,
                r.largestValence, valenceList(r.interiorValences).c_str(), valenceList(r.boundaryValences).c_str());
}

bool writeEntry(const std::string& directory, const CatalogueEntry& entry, bool verbose)
{
    const PolyMesh mesh = entry.build();
    MeshReport report = MeshCheck::inspect(mesh, MeshWriter::positionKeys(mesh));
    // The sign of the volume tells the winding only when the surface is closed, so open meshes
    // skip this test. It adds to the report's faults and must stay ahead of the check that refuses
    // to write.
    if (report.boundaryLoops == 0 && mesh.signedVolume() < 0.0f)
        report.faults.push_back("closed mesh faces inwards");
    if (verbose)
        printLine(entry, report);
    if (!report.faults.empty()) {
        std::printf("%s: %zu faults\n", entry.file, report.faults.size());
        for (const std::string& fault : report.faults)
            std::printf("  %s\n", fault.c_str());
        return false;
    }
    const std::string path = directory + "/" + entry.file;
    // The file name's ending picks the format; an OFF file is written without the entry's layout.
    if (endsWith(path, ".off"))
        return MeshWriter::writeOff(path, mesh);
    return MeshWriter::writeObj(path, mesh, entry.layout, std::string("Veltria catalogue: ") + entry.file);
}

} // namespace

std::vector<CatalogueEntry> Catalogue::entries()
{
    // The order matters: matchesList() compares file names position by position, so a new mesh
    // goes at the same place in both lists.
    return {
        {"guy3_quad.obj", QuadModels::guy, layout(false, false, nullptr)},
        {"bigguy_00_quad.obj", QuadModels::bigGuy, layout(true, true, "skin")},
        {"cube_quad.obj", QuadModels::cube, layout(false, false, nullptr)},
        {"head_quad.obj", QuadModels::head, layout(true, false, nullptr)},
        {"monsterfrog_mapped_00_quad.obj", QuadModels::monsterFrog, layout(false, true, "frog")},
        {"shipquads_quad.obj", QuadModels::ship, layout(false, false, nullptr)},
        {"subdbox_quad.obj", QuadModels::subdBox, layout(false, false, nullptr)},
        {"tree_quad.obj", QuadModels::tree, layout(true, false, nullptr)},
        {"hose_quad.obj", QuadModels::hose, layout(false, false, nullptr)},
        {"geosphere.obj", TriangleModels::geosphere, layout(true, false, nullptr)},
        {"sphereval5.obj", TriangleModels::sphereValence5, layout(false, false, nullptr)},
        {"teapot.obj", TriangleModels::teapot, layout(true, false, nullptr)},
        {"hand.off", TriangleModels::hand, layout(false, false, nullptr)},
        {"tweety.obj", TriangleModels::tweety, layout(true, true, "canary")},
        {"robot.obj", TriangleModels::robot, layout(false, false, nullptr)},
    };
}

bool Catalogue::matchesList()
{
    const std::vector<CatalogueEntry> built = entries();
    bool same = built.size() == size_t(catalogue::size);
    // Differing sizes leave the flag false, so the loop does not start and cannot read past the
    // end of the shorter list.
    for (size_t i = 0; same && i < built.size(); ++i)
        same = std::string(built[i].file) == catalogue::entries[i].file;
    if (!same)
        std::printf("the meshes built differ from content/catalogue.txt (files or order)\n");
    return same;
}

bool Catalogue::writeAll(const std::string& directory, bool verbose)
{
    if (!matchesList())
        return false;
    if (!MeshWriter::writeMaterialLibrary(directory + "/" + materialLibrary))
        return false;
    for (const CatalogueEntry& entry : entries())
        if (!writeEntry(directory, entry, verbose))
            return false;
    return true;
}
