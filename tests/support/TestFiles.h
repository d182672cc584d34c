#pragma once
// Files the tests read, write and damage: whole files as strings, and bytes
// of a fixed pseudo-random sequence for readers to choke on.
#include <string>

namespace testsupport {

// The whole file; empty when it cannot be read.
std::string readFile(const std::string& path);
// Replaces the file by text; false when it cannot be written.
bool writeFile(const std::string& path, const std::string& text);
// size bytes of a linear congruential sequence started at seed (line ends
// included), the same on every run.
std::string garbage(size_t size, unsigned seed);

}  // namespace testsupport
