#pragma once
// Text files of basis function tables. Layout, line by line: seven comment
// lines; "iMaxValence=N", "typePoly=P", "iSubdivisionLevel=L",
// "uiNumFloats=C"; one empty line; C lines of one float each in table order
// (TableLayout.h), written with 9 significant digits so that every value reads
// back bit for bit. The reader takes any number of digits (older files hold 6). The reader is the CPU half of loading a table: it fills a
// zeroed staging buffer of width * height RGBA texels (near-square size of
// C / 4 texels) that the GPU half uploads unchanged.

#include <string>

// Creates or truncates fileName and writes the table; false only when the
// file cannot be opened.
bool writeTableFile(const std::string& fileName, int maxValence, int polyType, int level,
                    const float* values, unsigned count);

// A table file as read: header values and the staging buffer.
class TableFileContents {
public:
    TableFileContents() = default;
    ~TableFileContents() { delete[] values; }
    TableFileContents(const TableFileContents&) = delete;
    TableFileContents& operator=(const TableFileContents&) = delete;

    // Largest count accepted: 2^24 floats (64 MB, a 2049 x 2048 texture),
    // above a level-6 table of valence 18 (8751600 floats) and 27 times the
    // largest table the pool loads (N = 18, L = 4: 624240 floats).
    static constexpr unsigned maxNumFloats = 1u << 24;

    // Drops any previous buffer and allocates width * height * 4 zeros for
    // count floats; false when count exceeds maxNumFloats.
    bool allocate(unsigned count);

    int maxValence = 0;
    int polyType = -1;         // -1 until a "typePoly=" line was read
    int subdivisionLevel = 0;
    int oneRingSize = -1;      // -1 unless the file is a triangle table
    unsigned numFloats = 0;
    int width = 0;             // texels
    int height = 0;
    float* values = nullptr;   // width * height * 4 floats, null before "uiNumFloats="
    unsigned capacity = 0;     // floats in values
};

// Reads fileName into contents. Returns false when the file cannot be opened
// (no message), on a typePoly other than 0 or 1 ("Invalid PolyType found in
// file!"), and when the header lacks the count or the type, the count's buffer
// cannot be allocated (above maxNumFloats), or the type is not a triangle
// table ("Invalid Texsize, Invalid PolyType or Invalid OneRingSize!"). A
// value line that does not parse as a number keeps its slot 0. Value lines
// before "uiNumFloats=" and beyond the buffer are ignored, so a file can never
// write outside the staging buffer. Header values are not compared with each
// other.
bool readTableFileContents(const std::string& fileName, TableFileContents& contents);
