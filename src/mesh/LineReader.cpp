#include "mesh/LineReader.h"

#include <algorithm>
#include <cstring>

LineReader::LineReader(std::istream& in_, size_t blockBytes) : in(in_), block(std::max<size_t>(blockBytes, 16)) {}

void LineReader::fill(size_t count)
{
    if (end - start >= count || ended)
        return;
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

int LineReader::next(char* buffer, int size)
{
    if (size <= 0)
        return 0;
    // A piece of size - 1 characters and a CR LF after it.
    fill(size_t(size) + 1);
    int used = 0;
    int stored = 0;
    const char* text = block.data() + start;
    const size_t available = end - start;
    while (stored < size - 1 && size_t(used) < available) {
        const char c = text[used++];
        if (c == '\n')
            break;
        if (c == '\r') {
            // CR LF counts as one line end; a lone CR leaves the next character unread.
            if (size_t(used) < available && text[used] == '\n')
                ++used;
            break;
        }
        buffer[stored++] = c;
    }
    buffer[stored] = '\0';
    start += size_t(used);
    consumed += size_t(used);
    return used;
}
