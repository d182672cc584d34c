#pragma once
// Reader of Wavefront material libraries (MTL).
#include "mesh/NamedMaterial.h"

#include <string>
#include <vector>

// Appends one NamedMaterial per "newmtl" line of the file to list, which must
// be empty. Keys other than "newmtl" are recognised only when they start with
// a tab: "\tNs" (shininess = Ns / 10 * 128), "\td" (alpha of all three
// colours), "\tKa", "\tKd", "\tKs" (colours with the last alpha read); "\tNi",
// "\tTr", "\tTf", "\tillum" and "\tKe" are accepted without effect.
// "map_Kd [options] file", indented or not, names the image of the diffuse
// colour (NamedMaterial::diffuseMap: the file relative to the library's
// folder, unless absolute; the options are skipped). Returns
// false when the file is missing, list is not empty, or a key comes before
// the first "newmtl" (materials read until then stay in list).
bool readMaterialLibrary(const std::string& path, std::vector<NamedMaterial*>& list);
