// Table-file reader (the CPU half of loading a basis function table).
#include "ScratchDir.h"
#include "bft/TableFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

static void fail(const char* what)
{
    std::fprintf(stderr, "inconsistent table: %s\n", what);
    std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = ScratchDir::instance().write("table.txt", data, size);
    TableFileContents contents;
    if (!readTableFileContents(path, contents))
        return 0;
    if (contents.values == nullptr)
        fail("accepted without a buffer");
    const unsigned long long texels = static_cast<unsigned long long>(contents.width) * contents.height;
    if (contents.capacity != 4 * texels)
        fail("capacity differs from the texture size");
    if (contents.capacity < contents.numFloats / 4 * 4)
        fail("buffer smaller than the count");
    // The whole staging buffer is what the GPU half uploads.
    float sum = 0.0f;
    for (unsigned i = 0; i < contents.capacity; ++i)
        sum += contents.values[i];
    (void)sum;
    return 0;
}
