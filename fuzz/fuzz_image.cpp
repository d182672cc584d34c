// PNG and JPEG decoding (the CPU half of an image texture), from memory as
// an image embedded in a mesh file is decoded.
#include "mesh/ImageFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ImageFile image;
    if (!image.decode("fuzz input", data, size)) {
        if (!image.empty() || image.width != 0 || image.height != 0) {
            std::fprintf(stderr, "a failed decode keeps pixels\n");
            std::abort();
        }
        return 0;
    }
    // Every pixel byte must be readable; the sum keeps the reads.
    unsigned sum = 0;
    for (unsigned char byte : image.pixels)
        sum += byte;
    if (image.width < 1 || image.height < 1 || image.width > ImageFile::maxSide || image.height > ImageFile::maxSide
        || image.pixels.size() != size_t(image.width) * size_t(image.height) * 4) {
        std::fprintf(stderr, "inconsistent image (%u)\n", sum);
        std::abort();
    }
    return 0;
}
