#pragma once
// Helpers of the shader GL tests: a temporary directory of shader files that
// is removed with its content afterwards, stdout capture, and minimal sources
// in the dialect of the shipped shaders.

#include <functional>
#include <string>

class TemporaryDirectory {
public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::string& path() const { return root; }
    // Writes text to root/relativePath, creating folders on the way; returns the full path.
    std::string write(const std::string& relativePath, const std::string& text) const;
    void remove(const std::string& relativePath) const;

private:
    std::string root;
};

// Everything the call prints to stdout.
std::string capturedOutput(const std::function<void()>& call);

extern const char* const kPlainVertexSource;
extern const char* const kPlainFragmentSource;
