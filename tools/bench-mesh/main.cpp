// veltria-bench-mesh <output.obj>
// Writes the benchmark's mid-sized mesh: the catalogue's Guy after one
// Catmull-Clark step, split into triangles along the shorter diagonal of each
// quad. The result is closed, of genus 0, with 5,568 triangles, and keeps a
// mix of valences (the split quads give 4 to 8 around the new vertices, the
// Guy's own irregular vertices stay), so the benchmark sees more than the
// regular valence-6 case. The output is the same on every run.
#include "MeshCheck.h"
#include "MeshWriter.h"
#include "Models.h"

#include <cstdio>
#include <map>
#include <string>

namespace {

std::string valenceList(const std::map<int, int>& valences)
{
    std::string text;
    for (const auto& v : valences)
        text += (text.empty() ? "" : ",") + std::to_string(v.first) + "x" + std::to_string(v.second);
    return text.empty() ? "-" : text;
}

PolyMesh benchMesh()
{
    PolyMesh mesh = QuadModels::guy();
    mesh.catmullClark();
    mesh.triangulate();
    return mesh;
}

// A mesh the benchmark can use: sound for the readers, closed and facing outwards.
bool checked(const PolyMesh& mesh, const MeshReport& report)
{
    bool ok = report.faults.empty();
    for (const std::string& fault : report.faults)
        std::printf("fault: %s\n", fault.c_str());
    if (report.boundaryLoops != 0 || mesh.signedVolume() <= 0.0f) {
        std::printf("fault: the mesh is not closed or faces inwards\n");
        ok = false;
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::printf("usage: veltria-bench-mesh <output.obj>\n");
        return 2;
    }
    const PolyMesh mesh = benchMesh();
    const MeshReport report = MeshCheck::inspect(mesh, MeshWriter::positionKeys(mesh));
    std::printf("%d vertices, %d triangles, %s, genus %d, parts %d, valences %s\n", report.vertices,
                report.triangles, report.boundaryLoops ? "open" : "closed", report.genus, report.components,
                valenceList(report.interiorValences).c_str());
    if (!checked(mesh, report))
        return 1;
    ObjLayout layout;
    const char* title = "Veltria benchmark mesh: Guy, one Catmull-Clark step, triangulated";
    if (!MeshWriter::writeObj(argv[1], mesh, layout, title))
        return 1;
    return 0;
}
