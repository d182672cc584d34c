#pragma once
// Writes test inputs to files (the readers take paths) in a fresh directory
// per test, removed again when the test ends.
#include <gtest/gtest.h>

#include <string>

class ScratchFileTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the bytes as given (no line-end translation) and returns the path.
    std::string writeFile(const std::string& name, const std::string& bytes);

    std::string dir;
};

// Runs fn with stdout captured and returns what it printed.
template <typename Fn>
std::string printedBy(Fn fn)
{
    ::testing::internal::CaptureStdout();
    fn();
    std::fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
}
