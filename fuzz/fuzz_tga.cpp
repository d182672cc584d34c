// TGA decoding (the CPU half of a TGA texture).
#include "ScratchDir.h"
#include "mesh/TgaImage.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = ScratchDir::instance().write("image.tga", data, size);
    TgaImage image;
    if (!image.load(path)) {
        if (image.pixels != nullptr || image.byteCount() != 0) {
            std::fprintf(stderr, "a failed load keeps pixels\n");
            std::abort();
        }
        return 0;
    }
    // Every pixel byte must be readable; the sum keeps the reads.
    unsigned sum = 0;
    for (size_t i = 0; i < image.byteCount(); ++i)
        sum += image.pixels[i];
    if (image.pixels == nullptr || image.width < 1 || image.height < 1 ||
        (image.bytesPerPixel != 3 && image.bytesPerPixel != 4)) {
        std::fprintf(stderr, "inconsistent image (%u)\n", sum);
        std::abort();
    }
    image.hasPowerOfTwoSides();
    return 0;
}
