/*
 * Keeps the input files of the process in one temporary directory, which the single static
 * instance creates and its destructor empties and removes.
 */
#include "ScratchDir.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

ScratchDir& ScratchDir::instance()
{
    static ScratchDir dir;
    return dir;
}

ScratchDir::ScratchDir()
{
    // Memory-backed when available: a file is written per input.
    char pattern[] = "/dev/shm/veltria-fuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    dir_ = pattern;
}

ScratchDir::~ScratchDir()
{
    // rmdir removes only an empty directory, so the files go first. An abort skips static
    // destructors and leaves the directory behind.
    for (const std::string& path : written_)
        unlink(path.c_str());
    rmdir(dir_.c_str());
}

std::string ScratchDir::write(const std::string& name, const uint8_t* data, size_t size)
{
    const std::string path = dir_ + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || (size > 0 && std::fwrite(data, 1, size, file) != size)) {
        std::perror(path.c_str());
        std::abort();
    }
    std::fclose(file);
    // The same name is written again for each input, so a path is recorded only once.
    if (std::find(written_.begin(), written_.end(), path) == written_.end())
        written_.push_back(path);
    return path;
}

std::string ScratchDir::write(const std::string& name, const std::string& text)
{
    return write(name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}
