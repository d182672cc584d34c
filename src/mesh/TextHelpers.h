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
