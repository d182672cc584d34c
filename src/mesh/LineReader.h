#pragma once
// Lines of a stream, as readLine (TextHelpers.h) splits them, read through a
// buffer of its own a block at a time instead of character by character:
// the same counts, the same pieces of lines longer than the buffer given,
// the same line ends (LF, CR LF, lone CR).

#include <cstddef>
#include <istream>
#include <string_view>
#include <vector>

class LineReader {
public:
    static constexpr size_t defaultBlockBytes = size_t(1) << 20;

    // blockBytes is raised to what the longest line piece needs when next
    // asks for more.
    explicit LineReader(std::istream& in, size_t blockBytes = defaultBlockBytes);

    // Copies the next line (at most size - 1 characters, zero-terminated) to
    // buffer and returns the characters consumed, line end included; 0 at
    // the end of the stream (buffer then holds "").
    int next(char* buffer, int size);
    // The same line without a copy: line views the reader's block and stays
    // valid until the next call.
    int next(std::string_view& line, int size);
    // Characters consumed so far.
    size_t offset() const { return consumed; }

private:
    // Makes at least count characters available unless the stream ends first.
    void fill(size_t count);

    std::istream& in;
    std::vector<char> block;
    size_t start = 0;  // first unread character of block
    size_t end = 0;    // one past the last character read into block
    size_t consumed = 0;
    bool ended = false;
};
