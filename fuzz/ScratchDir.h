#pragma once
// A private directory for one fuzzing process. The readers take file paths,
// so each input is written to a file here before it is read; the files are
// overwritten by the next input and removed with the directory at exit.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class ScratchDir {
public:
    // The process's directory, created under /dev/shm (memory) on first use.
    static ScratchDir& instance();

    // Writes the bytes to name inside the directory (truncating) and returns its path.
    std::string write(const std::string& name, const uint8_t* data, size_t size);
    std::string write(const std::string& name, const std::string& text);

    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

private:
    ScratchDir();

    std::string dir_;
    std::vector<std::string> written_;
};
