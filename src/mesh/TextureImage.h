#pragma once
// A texture of RGBA bytes on the 2D target with a full chain of mipmaps
// (sampled bilinearly within the nearest level), repeated outside [0, 1]: a PNG or JPEG file, an image embedded in a mesh
// file (see ImageFile), or pixels made by the program (the checker).
// TextureTGA keeps its own upload rules; this class is for images that
// colour a surface, drawn minified far more often than not.
#include "mesh/Texture.h"

#include <string>
#include <vector>

class ImageFile;

class TextureImage : public Texture {
public:
    // Each load replaces any texture loaded before and prints the reason
    // when it fails (ImageFile's messages). The texture binding of the 2D
    // target and the unpack alignment are restored.
    bool load(const std::string& path) override;
    // An encoded image in memory; name stands for it in messages.
    bool loadEncoded(const std::string& name, const std::vector<unsigned char>& bytes);
    // width * height RGBA pixels, bottom row first.
    bool loadPixels(int width, int height, const std::vector<unsigned char>& rgba);
    // The built-in checker: 8 x 8 squares of light and dark grey over the
    // unit square, the light squares tinted towards red along u and towards
    // blue along v, so that the direction of the parameterisation shows.
    bool loadChecker();

private:
    bool upload(const ImageFile& image);
};
