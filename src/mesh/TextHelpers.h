#pragma once
// Small text and path routines shared by the file readers.
#include <istream>
#include <string>

// Reads one line into buffer (at most size - 1 characters, zero-terminated).
// A line ends at LF, CR or CR LF; the end characters are consumed but not
// stored. A longer line is returned in pieces of size - 1 characters.
// Returns the number of characters consumed (at least 1 for an empty line),
// 0 at the end of the input.
int readLine(std::istream& in, char* buffer, int size);

// True when path is not null and the file can be opened for reading.
bool fileExists(const char* path);
bool fileExists(const std::string& path);

// The part of path up to and including the last '/' or '\'; empty when
// there is none.
void directoryOf(const std::string& path, std::string& out);

// Replaces the letters A to Z by a to z in place; other bytes stay.
void toLowerAscii(std::string& text);

// Reads a line the way the C library's scanf conversions read it in the C
// locale, with std::from_chars instead of the library's locale-aware and
// far slower parsers. Each call is one piece of a scanf format; a failing
// call leaves the value untouched, as a failing conversion does, and what it
// has consumed stays consumed. The line ends at end or at its first '\0'.
class TextScanner {
public:
    TextScanner(const char* begin, const char* end);

    // A blank in a format: skips any whitespace, also none.
    void skipSpace();
    // "%s" without storing: skips whitespace, then the word after it; false
    // when the line holds no further word.
    bool skipWord();
    // A plain character of a format: consumed when it is the next one.
    bool literal(char c);
    // "%f": whitespace, an optional sign, then a decimal or hexadecimal
    // number, "inf", "infinity" or "nan" (any case). As the C library's
    // scanf does, an exponent letter without digits is consumed and ignored,
    // "nan" takes no "(...)" after it, and a value beyond the float range
    // becomes infinite or zero.
    bool readFloat(float& value);
    // "%d" with a sign and decimal digits; a value beyond the range of
    // long long is stored as the nearest of LLONG_MIN and LLONG_MAX.
    bool readInteger(long long& value);

    const char* position() const { return p_; }
    bool atEnd() const { return p_ == end_; }

private:
    const char* p_;
    const char* end_;
};

// A whole word (nothing before or after the number, whitespace at its start
// allowed) as strtoll and strtof read it in base 10: true only when every
// character is part of the number. readWholeInteger saturates as strtoll
// does; readWholeFloat takes "nan(...)" and gives infinity or zero beyond
// the float range.
bool readWholeInteger(const char* begin, const char* end, long long& value);
bool readWholeFloat(const char* begin, const char* end, float& value);
