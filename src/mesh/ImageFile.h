#pragma once
// ImageFile: a PNG or JPEG image (or another format stb_image reads) decoded
// into RGBA bytes, from a file or from the bytes of an image embedded in a
// mesh file. Rows are stored bottom row first, so that texel (0, 0) is the
// image's lower-left corner, where texture coordinate (0, 0) lies. No
// OpenGL: TextureImage uploads the result.
//
// Every failure prints one message naming the file (or the embedded image)
// and leaves the image empty.
#include <cstddef>
#include <string>
#include <vector>

class ImageFile {
public:
    // The largest side accepted: the largest texture this machine's driver
    // takes, and a bound on what a damaged header can make us allocate.
    static constexpr int maxSide = 16384;
    // The largest encoded image read, in bytes.
    static constexpr size_t maxFileBytes = size_t(256) << 20;
    // A damaged header can claim far more pixels than the file holds; the
    // decoders then fill the rest at full cost (a 157-byte JPEG decoded to
    // 3849 x 4112 pixels in 0.7 s). No real image packs more than about
    // pixelsPerByte pixels into a byte (a plain colour does), so an image
    // claiming more, and more than alwaysAllowedPixels, is refused unread.
    static constexpr size_t pixelsPerByte = 16384;
    static constexpr size_t alwaysAllowedPixels = size_t(1) << 20;

    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;  // width * height * 4 bytes, RGBA

    // Reads and decodes the file; false (with "Image file does not exist:
    // <path>!", "Could not read image file <path>: <reason>", "Image file
    // <path> is too large (<w> x <h>)!" or "Image file <path> declares <w> x
    // <h> pixels in <n> bytes!") when it cannot.
    bool load(const std::string& path);
    // Decodes an encoded image held in memory; name stands for it in messages.
    bool decode(const std::string& name, const unsigned char* bytes, size_t size);
    bool empty() const { return pixels.empty(); }
    void clear();
};
