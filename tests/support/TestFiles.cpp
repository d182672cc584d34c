/*
 * Reads and writes whole files in binary mode, so line ends stay as they are, and makes repeatable
 * junk bytes.
 */
#include "TestFiles.h"

#include <fstream>
#include <sstream>

namespace testsupport {

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool writeFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

std::string garbage(size_t size, unsigned seed)
{
    std::string bytes(size, '\0');
    unsigned state = seed;
    for (char& c : bytes) {
        state = state * 1103515245u + 12345u;
        // The low bits of such a sequence repeat after short periods, so bits 16 to 23 are taken:
        // seed 1 starts with 0xC6.
        c = static_cast<char>(state >> 16);
    }
    return bytes;
}

}  // namespace testsupport
