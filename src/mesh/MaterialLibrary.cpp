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

// Options of a texture map statement and how many values each takes at most
// (numbers, or "on"/"off"); the file name follows the last option.
struct MapOption {
    const char* name;
    int values;
};
const MapOption mapOptions[] = {{"-blendu", 1}, {"-blendv", 1}, {"-bm", 1}, {"-boost", 1}, {"-cc", 1},
                                {"-clamp", 1}, {"-imfchan", 1}, {"-mm", 2}, {"-o", 3}, {"-s", 3},
                                {"-t", 3}, {"-texres", 1}, {"-type", 1}};

bool isOptionValue(const std::string& word)
{
    float number = 0.0f;
    TextScanner scanner(word.data(), word.data() + word.size());
    return word == "on" || word == "off" || (scanner.readFloat(number) && scanner.atEnd());
}

// The file name of a "map_Kd [options] file" line (after the key), with the
// options skipped; it may hold spaces. Empty when the line names none.
std::string mapFileName(const char* text)
{
    std::string rest = text;
    for (;;) {
        const size_t start = rest.find_first_not_of(" \t");
        if (start == std::string::npos)
            return std::string();
        rest.erase(0, start);
        const size_t wordEnd = rest.find_first_of(" \t");
        const std::string word = rest.substr(0, wordEnd);
        int values = -1;
        for (const MapOption& option : mapOptions)
            if (word == option.name)
                values = option.values;
        if (values < 0 || wordEnd == std::string::npos)
            break;
        rest.erase(0, wordEnd);
        // Up to the option's number of values, as long as they read as values.
        for (int v = 0; v < values; ++v) {
            const size_t valueStart = rest.find_first_not_of(" \t");
            if (valueStart == std::string::npos)
                return std::string();
            const size_t valueEnd = rest.find_first_of(" \t", valueStart);
            if (!isOptionValue(rest.substr(valueStart, valueEnd - valueStart)) || valueEnd == std::string::npos)
                break;
            rest.erase(0, valueEnd);
        }
    }
    const size_t end = rest.find_last_not_of(" \t");
    return rest.substr(0, end + 1);
}

// A "map_Kd" line, indented or not: the image file of the current
// material's diffuse colour, relative to the library's folder. Other
// writers put "\" between folders; both separators are read.
bool isDiffuseMapLine(const char* line)
{
    while (*line == ' ' || *line == '\t')
        ++line;
    return startsWith(line, "map_Kd ") || startsWith(line, "map_Kd\t");
}

void readDiffuseMap(const char* line, const std::string& folder, NamedMaterial& current)
{
    const char* key = std::strstr(line, "map_Kd");
    std::string file = mapFileName(key + 6);
    for (char& c : file)
        if (c == '\\')
            c = '/';
    if (file.empty())
        return;
    current.diffuseMap = (file[0] == '/') ? file : folder + file;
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
    std::string folder;
    directoryOf(path, folder);
    Material* current = nullptr;
    float alpha = 1.0f;
    char line[lineSize];
    LineReader lines(in);
    while (lines.next(line, lineSize) > 0) {
        if (startsWith(line, "newmtl")) {
            appendMaterial(line, list);
            current = list.back()->material;
        } else if (isDiffuseMapLine(line)) {
            if (current == nullptr)
                return false;
            readDiffuseMap(line, folder, *list.back());
        } else if (!applyKey(line, current, alpha)) {
            return false;
        }
    }
    return true;
}
