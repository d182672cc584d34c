#include "mesh/TextHelpers.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <limits>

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

namespace {

// isspace of the C locale.
bool isSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

const char* skipSpaces(const char* p, const char* end)
{
    while (p != end && isSpace(*p))
        ++p;
    return p;
}

// Whether the unsigned number [p, end) that from_chars found out of the float
// range is large (infinite) rather than small (zero). Written as
// 0.d1d2... * base^lead * radix^exponent with d1 the first non-zero digit,
// it exceeds 1 exactly when lead * (digit bits) + exponent > 0; an
// out-of-range value is never close to 1.
bool exceedsOne(const char* p, const char* end, bool hex)
{
    long long lead = 0;
    bool point = false, found = false;
    for (; p != end && (*p == '.' || (hex ? isHexDigit(*p) : isDigit(*p))); ++p) {
        if (*p == '.')
            point = true;
        else if (found)
            lead += point ? 0 : 1;
        else if (*p != '0') {
            found = true;
            lead += point ? 0 : 1;
        } else if (point) {
            --lead;
        }
    }
    long long exponent = 0;
    if (p != end && lowerAscii(*p) == (hex ? 'p' : 'e')) {
        ++p;
        const bool negative = p != end && *p == '-';
        if (p != end && (*p == '+' || *p == '-'))
            ++p;
        for (; p != end && isDigit(*p); ++p)
            exponent = std::min<long long>(exponent * 10 + (*p - '0'), 1LL << 40);
        if (negative)
            exponent = -exponent;
    }
    return lead * (hex ? 4 : 1) + exponent > 0;
}

// The end of the hexadecimal number at p (after "0x"): digits with at most
// one '.', then an exponent when a 'p', an optional sign and digits follow.
// from_chars is given no more, as it takes "p+-1" for an exponent.
const char* hexNumberEnd(const char* p, const char* end)
{
    bool point = false;
    for (; p != end && (isHexDigit(*p) || (*p == '.' && !point)); ++p)
        point = point || *p == '.';
    if (p == end || lowerAscii(*p) != 'p')
        return p;
    const char* q = p + 1;
    if (q != end && (*q == '+' || *q == '-'))
        ++q;
    if (q == end || !isDigit(*q))
        return p;
    while (q != end && isDigit(*q))
        ++q;
    return q;
}

// After a number without exponent, scanf has also consumed an exponent letter
// (and a sign after it) that no digits followed.
const char* skipBareExponent(const char* number, const char* next, const char* end, char letter)
{
    for (const char* q = number; q != next; ++q) {
        if (lowerAscii(*q) == letter)
            return next;
    }
    if (next != end && lowerAscii(*next) == letter) {
        ++next;
        if (next != end && (*next == '+' || *next == '-'))
            ++next;
    }
    return next;
}

// A float at p (after any whitespace): the end of what it takes, nullptr
// when it takes nothing. asScanf chooses scanf's reading over strtof's where
// they differ (a bare exponent letter, "nan(...)", "infin", "0x" alone).
const char* parseFloat(const char* p, const char* end, float& value, bool asScanf)
{
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    if (p == end || *p == '+' || *p == '-')
        return nullptr;
    float v = 0.0f;
    const char* next = nullptr;
    const bool hex = end - p >= 2 && p[0] == '0' && lowerAscii(p[1]) == 'x';
    const char* digits = hex ? p + 2 : p;
    if (hex && !(digits != end && (isHexDigit(*digits) || (*digits == '.' && digits + 1 != end &&
                                                            isHexDigit(digits[1]))))) {
        // No hexadecimal digits: strtof reads the "0" alone; scanf reads
        // "0x." as 0 and fails on anything else.
        if (!asScanf)
            next = p + 1;
        else if (digits != end && *digits == '.')
            next = digits + 1;
        else
            return nullptr;
    } else {
        const std::from_chars_result r =
            hex ? std::from_chars(digits, hexNumberEnd(digits, end), v, std::chars_format::hex)
                : std::from_chars(digits, end, v, std::chars_format::general);
        if (r.ec == std::errc::invalid_argument)
            return nullptr;
        next = r.ptr;
        if (r.ec == std::errc::result_out_of_range)
            v = exceedsOne(digits, r.ptr, hex) ? std::numeric_limits<float>::infinity() : 0.0f;
        if (asScanf && v != v) {
            // scanf takes the letters "nan" alone.
            v = std::numeric_limits<float>::quiet_NaN();
            next = p + 3;
        } else if (asScanf && next - p == 3 && lowerAscii(*p) == 'i' && next != end && lowerAscii(*next) == 'i') {
            return nullptr;  // scanf fails on "inf" followed by less than "inity"
        } else if (asScanf && (hex || isDigit(*p) || *p == '.')) {
            next = skipBareExponent(digits, next, end, hex ? 'p' : 'e');
        }
    }
    value = negative ? -v : v;
    return next;
}

// A base-10 integer at p (after any whitespace), saturated to long long.
const char* parseInteger(const char* p, const char* end, long long& value)
{
    if (p != end && *p == '+') {
        ++p;
        if (p == end || !isDigit(*p))
            return nullptr;
    }
    long long v = 0;
    const std::from_chars_result r = std::from_chars(p, end, v);
    if (r.ec == std::errc::invalid_argument)
        return nullptr;
    if (r.ec == std::errc::result_out_of_range)
        v = (*p == '-') ? LLONG_MIN : LLONG_MAX;
    value = v;
    return r.ptr;
}

}  // namespace

TextScanner::TextScanner(const char* begin, const char* end) : p_(begin), end_(end)
{
    const void* zero = begin == end ? nullptr : std::memchr(begin, '\0', size_t(end - begin));
    if (zero != nullptr)
        end_ = static_cast<const char*>(zero);
}

void TextScanner::skipSpace()
{
    p_ = skipSpaces(p_, end_);
}

bool TextScanner::skipWord()
{
    skipSpace();
    if (p_ == end_)
        return false;
    while (p_ != end_ && !isSpace(*p_))
        ++p_;
    return true;
}

bool TextScanner::literal(char c)
{
    if (p_ == end_ || *p_ != c)
        return false;
    ++p_;
    return true;
}

bool TextScanner::readFloat(float& value)
{
    skipSpace();
    const char* next = parseFloat(p_, end_, value, true);
    if (next == nullptr)
        return false;
    p_ = next;
    return true;
}

bool TextScanner::readInteger(long long& value)
{
    skipSpace();
    const char* next = parseInteger(p_, end_, value);
    if (next == nullptr)
        return false;
    p_ = next;
    return true;
}

bool readWholeInteger(const char* begin, const char* end, long long& value)
{
    long long v = 0;
    const char* next = parseInteger(skipSpaces(begin, end), end, v);
    if (next != end)
        return false;
    value = v;
    return true;
}

bool readWholeFloat(const char* begin, const char* end, float& value)
{
    float v = 0.0f;
    const char* next = parseFloat(skipSpaces(begin, end), end, v, false);
    if (next != end)
        return false;
    value = v;
    return true;
}
