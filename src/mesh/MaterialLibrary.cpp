#include "mesh/MaterialLibrary.h"

#include "mesh/LineReader.h"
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

// The numbers of a line come after its key of keyLength characters.
TextScanner afterKey(const char* line, size_t keyLength)
{
    return TextScanner(line + keyLength, line + std::strlen(line));
}

// The name is the first word after "newmtl", empty when there is none.
void appendMaterial(const char* line, std::vector<NamedMaterial*>& list)
{
    TextScanner scanner = afterKey(line, 6);
    scanner.skipSpace();
    const char* name = scanner.position();
    scanner.skipWord();
    list.push_back(new NamedMaterial(std::string(name, scanner.position()), new Material()));
}

// A colour line keeps the alpha of the last "\td" line read, even one that
// belonged to an earlier material; a missing or unreadable number and the
// ones after it are 0.
void readColour(const char* line, float alpha, Vec4& colour)
{
    float r = 0.0f, g = 0.0f, b = 0.0f;
    TextScanner scanner = afterKey(line, 3);
    if (scanner.readFloat(r) && scanner.readFloat(g))
        scanner.readFloat(b);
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
        // An integer as scanf's "%d" stores it: the digits before a '.', a
        // value beyond int wrapped; 10 when there is none.
        long long read = 10;
        afterKey(line, 3).readInteger(read);
        const int ns = static_cast<int>(read);
        current->shininess = static_cast<float>(ns) / 10.0f * 128.0f;
    } else if (startsWith(line, "\td")) {
        afterKey(line, 2).readFloat(alpha);
        current->ambient.w = alpha;
        current->diffuse.w = alpha;
        current->specular.w = alpha;
    } else if (startsWith(line, "\tKa")) {
        readColour(line, alpha, current->ambient);
    } else if (startsWith(line, "\tKd")) {
        readColour(line, alpha, current->diffuse);
    } else if (startsWith(line, "\tKs")) {
        readColour(line, alpha, current->specular);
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
    LineReader lines(in);
    while (lines.next(line, lineSize) > 0) {
        if (startsWith(line, "newmtl")) {
            appendMaterial(line, list);
            current = list.back()->material;
        } else if (!applyKey(line, current, alpha)) {
            return false;
        }
    }
    return true;
}
