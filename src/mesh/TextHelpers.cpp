#include "mesh/TextHelpers.h"

#include <cstdio>

int readLine(std::istream& in, char* buffer, int size)
{
    if (size <= 0 || !in.good())
        return 0;
    int consumed = 0;
    int stored = 0;
    char c = 0;
    while (stored < size - 1) {
        if (!in.good() || !in.get(c))
            break;
        ++consumed;
        if (c == '\n')
            break;
        if (c == '\r') {
            // CR LF counts as one line end; a lone CR leaves the next character unread.
            if (in.peek() == '\n') {
                in.get();
                ++consumed;
            }
            break;
        }
        buffer[stored++] = c;
    }
    buffer[stored] = '\0';
    return consumed;
}

bool fileExists(const char* path)
{
    if (path == nullptr)
        return false;
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr)
        return false;
    std::fclose(f);
    return true;
}

bool fileExists(const std::string& path)
{
    return fileExists(path.c_str());
}

void directoryOf(const std::string& path, std::string& out)
{
    const size_t slash = path.find_last_of("/\\");
    out = (slash == std::string::npos) ? std::string() : path.substr(0, slash + 1);
}

void toLowerAscii(std::string& text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
}
