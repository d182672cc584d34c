/*
 * Screens the start of a file for a PLY header that a parser can read to its end.
 * plyHeaderIsWellFormed loads one block of at most headerLimit bytes, cuts it into lines and
 * passes those between the first and end_header to isHeaderLine, which judges each by its words
 * alone. Nothing is carried from line to line, so a property before its element is accepted.
 */
#include "mesh/PlyHeader.h"

#include <fstream>
#include <sstream>
#include <vector>

namespace {

const size_t headerLimit = 65536;

bool isScalarType(const std::string& word)
{
    static const char* const types[] = {"char",  "uchar", "short",  "ushort", "int",    "uint",
                                        "float", "double", "int8",  "uint8",  "int16",  "uint16",
                                        "int32", "uint32", "float32", "float64"};
    for (const char* type : types)
        if (word == type)
            return true;
    return false;
}

bool isCount(const std::string& word)
{
    // The cap of ten digits admits 4294967295; a sign or a decimal point fails.
    return !word.empty() && word.size() <= 10 && word.find_first_not_of("0123456789") == std::string::npos;
}

// Whether one header line (without its line end) is a line the format defines.
bool isHeaderLine(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    // A blank line has no keyword and is refused.
    if (words.empty())
        return false;
    const std::string& key = words[0];
    if (key == "comment" || key == "obj_info")
        return true;
    if (key == "format")
        return words.size() == 3
               && (words[1] == "ascii" || words[1] == "binary_little_endian" || words[1] == "binary_big_endian");
    if (key == "element")
        return words.size() == 3 && isCount(words[2]);
    if (key == "property" && words.size() == 3)
        return isScalarType(words[1]);
    if (key == "property" && words.size() == 5)
        return words[1] == "list" && isScalarType(words[2]) && isScalarType(words[3]);
    return false;
}

}  // namespace

bool plyHeaderIsWellFormed(const std::string& path, std::string& reason)
{
    std::ifstream in(path, std::ios::binary);
    std::string head(headerLimit, '\0');
    in.read(&head[0], std::streamsize(head.size()));
    // A short file yields fewer bytes than asked for. One that cannot be opened yields none, so
    // the magic test below returns true and leaves it to the reader.
    head.resize(size_t(in.gcount()));
    // Assimp takes the magic word in any case ("pLy" too).
    std::string magic = head.substr(0, 3);
    for (char& c : magic)
        c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (magic != "ply")
        return true;
    size_t start = 0;
    for (int number = 1;; ++number) {
        // The end_header line needs its own LF inside the block; without one it counts as missing.
        const size_t end = head.find('\n', start);
        if (end == std::string::npos) {
            reason = "the PLY header has no end_header line";
            return false;
        }
        std::string line = head.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        start = end + 1;
        // Stricter than the magic test: "pLy" or "plyx" gets this far and is refused here.
        if (number == 1 ? line != "ply" : false) {
            reason = "the PLY header does not start with a \"ply\" line";
            return false;
        }
        if (number == 1)
            continue;
        if (line == "end_header")
            return true;
        if (!isHeaderLine(line)) {
            reason = "PLY header line " + std::to_string(number) + " is not one the format defines";
            return false;
        }
    }
}
