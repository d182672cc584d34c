#include "gpu/ShaderPrelude.h"

#include <cstddef>
#include <cstdlib>
#include <vector>

namespace {

struct SourceLine {
    std::string text;        // without its line end
    std::string ending;      // "\n", "\r\n" or "" for a last line without one
};

std::vector<SourceLine> splitLines(const std::string& source)
{
    std::vector<SourceLine> lines;
    std::size_t start = 0;
    while (start < source.size()) {
        const std::size_t end = source.find('\n', start);
        SourceLine line;
        if (end == std::string::npos) {
            line.text = source.substr(start);
            start = source.size();
        } else {
            line.text = source.substr(start, end - start);
            line.ending = "\n";
            start = end + 1;
        }
        if (!line.text.empty() && line.text.back() == '\r') {
            line.text.pop_back();
            line.ending = "\r" + line.ending;
        }
        lines.push_back(line);
    }
    return lines;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t';
}

// Position of the first character after the spaces from position at.
std::size_t skipSpaces(const std::string& text, std::size_t at)
{
    while (at < text.size() && isSpace(text[at]))
        ++at;
    return at;
}

// True when text continues at position at with word, followed by a space, a
// quote or the end of the line.
bool wordAt(const std::string& text, std::size_t at, const char* word)
{
    const std::string w(word);
    if (text.compare(at, w.size(), w) != 0)
        return false;
    const std::size_t after = at + w.size();
    return after == text.size() || isSpace(text[after]) || text[after] == '"';
}

// A preprocessor line "# <directive> ...", the directive's name given.
bool isDirective(const std::string& line, const char* directive, std::size_t* rest = nullptr)
{
    std::size_t at = skipSpaces(line, 0);
    if (at == line.size() || line[at] != '#')
        return false;
    at = skipSpaces(line, at + 1);
    if (!wordAt(line, at, directive))
        return false;
    if (rest != nullptr)
        *rest = at + std::string(directive).size();
    return true;
}

enum class IncludeLine { none, include, malformed };

// Recognises "#pragma include "name"" and hands back the name.
IncludeLine parseInclude(const std::string& line, std::string& name)
{
    std::size_t at = 0;
    if (!isDirective(line, "pragma", &at))
        return IncludeLine::none;
    at = skipSpaces(line, at);
    const std::string include = "include";
    if (!wordAt(line, at, include.c_str()))
        return IncludeLine::none;
    at = skipSpaces(line, at + include.size());
    if (at == line.size() || line[at] != '"')
        return IncludeLine::malformed;
    const std::size_t close = line.find('"', at + 1);
    if (close == std::string::npos || close == at + 1 || skipSpaces(line, close + 1) != line.size())
        return IncludeLine::malformed;
    name = line.substr(at + 1, close - at - 1);
    return IncludeLine::include;
}

// Lines of the header: up to and including the last #version or #extension
// line of the leading run of such lines, blank lines, // comments and include
// directives.
std::size_t headerLineCount(const std::vector<SourceLine>& lines)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& text = lines[i].text;
        const std::size_t at = skipSpaces(text, 0);
        std::string name;
        if (isDirective(text, "version") || isDirective(text, "extension"))
            count = i + 1;
        else if (at != text.size() && text.compare(at, 2, "//") != 0
                 && parseInclude(text, name) == IncludeLine::none)
            break;
    }
    return count;
}

// The number of a "#version N ..." line among the header lines; 110, the
// language's default, when there is none.
int headerVersion(const std::vector<SourceLine>& lines, std::size_t header)
{
    for (std::size_t i = 0; i < header; ++i) {
        std::size_t at = 0;
        if (isDirective(lines[i].text, "version", &at))
            return std::atoi(lines[i].text.c_str() + at);
    }
    return 110;
}

// A "#line" directive after which the next line is line `next` of source
// string `source`. Up to GLSL 1.50 the directive names the line before the
// next one; from 3.30 on it names the next line itself.
std::string lineDirective(int version, std::size_t next, std::size_t source)
{
    const std::size_t named = version >= 330 ? next : next - 1;
    return "#line " + std::to_string(named) + " " + std::to_string(source) + "\n";
}

std::string includePath(const std::string& root, const std::string& name)
{
    if (root.empty())
        return name;
    return root.back() == '/' ? root + name : root + "/" + name;
}

bool containsInclude(const std::string& text)
{
    for (const SourceLine& line : splitLines(text)) {
        std::string name;
        if (parseInclude(line.text, name) != IncludeLine::none)
            return true;
    }
    return false;
}

}  // namespace

bool expandShaderIncludes(const std::string& source, const std::string& includeRoot,
                          const ShaderFileReader& readFile, std::string& expanded,
                          std::string& message, const std::string& definitions)
{
    std::vector<SourceLine> lines = splitLines(source);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string name;
        const IncludeLine kind = parseInclude(lines[i].text, name);
        if (kind == IncludeLine::malformed) {
            message = "Malformed include directive on line " + std::to_string(i + 1) + ": "
                + lines[i].text;
            return false;
        }
        if (kind == IncludeLine::none)
            continue;
        lines[i].text.clear();
        bool seen = false;
        for (const std::string& earlier : names)
            seen = seen || earlier == name;
        if (!seen)
            names.push_back(name);
    }
    if (names.empty() && definitions.empty()) {
        expanded = source;
        return true;
    }

    const std::size_t header = headerLineCount(lines);
    const int version = headerVersion(lines, header);
    expanded.clear();
    for (std::size_t i = 0; i < header; ++i)
        expanded += lines[i].text + lines[i].ending;
    if (header > 0 && lines[header - 1].ending.empty())
        expanded += "\n";
    expanded += definitions;
    if (!definitions.empty() && definitions.back() != '\n')
        expanded += "\n";
    for (std::size_t k = 0; k < names.size(); ++k) {
        const std::string path = includePath(includeRoot, names[k]);
        std::string text;
        if (!readFile(path, text)) {
            message = "Could not read include file " + path + "!";
            return false;
        }
        if (containsInclude(text)) {
            message = "Include file " + path + " names another include file; shared files cannot include!";
            return false;
        }
        expanded += lineDirective(version, 1, k + 1) + text;
        if (!text.empty() && text.back() != '\n')
            expanded += "\n";
    }
    expanded += lineDirective(version, header + 1, 0);
    for (std::size_t i = header; i < lines.size(); ++i)
        expanded += lines[i].text + lines[i].ending;
    return true;
}
