/*
 * Cuts a stream into lines through a block buffer. Both next overloads end in the view one, which
 * has fill top up the block before it looks for a line end. start and end bound the unread
 * characters, and consumed adds up what the calls have used.
 */
#include "mesh/LineReader.h"

#include <algorithm>
#include <cstring>

LineReader::LineReader(std::istream& in_, size_t blockBytes) : in(in_), block(std::max<size_t>(blockBytes, 16)) {}

void LineReader::fill(size_t count)
{
    if (end - start >= count || ended)
        return;
    // The unread tail moves to the front to make room, which overwrites the text of earlier views;
    // the ranges may overlap, hence memmove.
    std::memmove(block.data(), block.data() + start, end - start);
    end -= start;
    start = 0;
    if (block.size() < count)
        block.resize(count);
    while (end < block.size() && !ended) {
        if (!in.good()) {
            ended = true;
            break;
        }
        in.read(block.data() + end, std::streamsize(block.size() - end));
        const std::streamsize got = in.gcount();
        if (got <= 0)
            ended = true;
        end += size_t(std::max<std::streamsize>(got, 0));
    }
}

int LineReader::next(std::string_view& line, int size)
{
    line = std::string_view();
    if (size <= 0)
        return 0;
    // A piece of size - 1 characters and a CR LF after it.
    fill(size_t(size) + 1);
    const char* text = block.data() + start;
    const size_t available = end - start;
    const size_t limit = std::min(size_t(size - 1), available);
    size_t stored = 0;
    while (stored < limit && text[stored] != '\n' && text[stored] != '\r')
        ++stored;
    size_t used = stored;
    // A full piece leaves its line end unread: with size 4, "abc\n" gives "abc" and 3, then an
    // empty line and 1. Only a count of 0 means the end.
    if (stored < limit) {
        // CR LF counts as one line end; a lone CR leaves the next character unread.
        ++used;
        if (text[stored] == '\r' && used < available && text[used] == '\n')
            ++used;
    }
    line = std::string_view(text, stored);
    start += used;
    consumed += used;
    return int(used);
}

int LineReader::next(char* buffer, int size)
{
    std::string_view line;
    const int used = next(line, size);
    if (size > 0) {
        if (!line.empty())
            std::memcpy(buffer, line.data(), line.size());
        buffer[line.size()] = '\0';
    }
    return used;
}
