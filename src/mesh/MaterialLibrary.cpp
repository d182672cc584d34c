#include "mesh/MaterialLibrary.h"

#include "mesh/TextHelpers.h"

#include <cstdio>
#include <cstring>
#include <fstream>

namespace {

const int lineSize = 1024;

bool startsWith(const char* line, const char* prefix)
{
    return std::strncmp(line, prefix, std::strlen(prefix)) == 0;
}

void appendMaterial(const char* line, std::vector<NamedMaterial*>& list)
{
    char name[lineSize] = "";
    std::sscanf(line, "newmtl %1023s", name);
    list.push_back(new NamedMaterial(name, new Material()));
}

// A colour line keeps the alpha of the last "\td" line read, even one that
// belonged to an earlier material.
void readColour(const char* line, const char* pattern, float alpha, Vec4& colour)
{
    float r = 0.0f, g = 0.0f, b = 0.0f;
    std::sscanf(line, pattern, &r, &g, &b);
    colour = Vec4(r, g, b, alpha);
}

// Applies one key line to the current material; false when the line is a
// key but there is no current material.
bool applyKey(const char* line, Material* current, float& alpha)
{
    static const char* const acceptedOnly[] = {"\tNi", "\tTr", "\tTf", "\tillum", "\tKe"};
    const bool isKey = startsWith(line, "\tNs") || startsWith(line, "\td") || startsWith(line, "\tKa") ||
                       startsWith(line, "\tKd") || startsWith(line, "\tKs");
    bool accepted = false;
    for (const char* key : acceptedOnly)
        accepted = accepted || startsWith(line, key);
    if (!isKey && !accepted)
        return true;  // unknown lines are ignored
    if (current == nullptr)
        return false;
    if (startsWith(line, "\tNs")) {
        int ns = 10;
        std::sscanf(line, "\tNs %d", &ns);
        current->shininess = static_cast<float>(ns) / 10.0f * 128.0f;
    } else if (startsWith(line, "\td")) {
        std::sscanf(line, "\td %f", &alpha);
        current->ambient.w = alpha;
        current->diffuse.w = alpha;
        current->specular.w = alpha;
    } else if (startsWith(line, "\tKa")) {
        readColour(line, "\tKa %f %f %f", alpha, current->ambient);
    } else if (startsWith(line, "\tKd")) {
        readColour(line, "\tKd %f %f %f", alpha, current->diffuse);
    } else if (startsWith(line, "\tKs")) {
        readColour(line, "\tKs %f %f %f", alpha, current->specular);
    }
    return true;
}

}  // namespace

bool readMaterialLibrary(const std::string& path, std::vector<NamedMaterial*>& list)
{
    if (!fileExists(path)) {
        std::printf("Mtl-File does not exist: %s!\n", path.c_str());
        return false;
    }
    if (!list.empty()) {
        std::printf("Why is the destination vector not empty? Aborting...\n");
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::printf("Could not open file %s!", path.c_str());
        return false;
    }
    Material* current = nullptr;
    float alpha = 1.0f;
    char line[lineSize];
    while (readLine(in, line, lineSize) > 0) {
        if (startsWith(line, "newmtl")) {
            appendMaterial(line, list);
            current = list.back()->material;
        } else if (!applyKey(line, current, alpha)) {
            return false;
        }
    }
    return true;
}
