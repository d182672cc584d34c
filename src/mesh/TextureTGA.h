#pragma once
// A texture read from an uncompressed 24- or 32-bit TGA file (see TgaImage),
// uploaded as RGB or RGBA bytes with linear filtering.
#include "mesh/Texture.h"

class TgaImage;

class TextureTGA : public Texture {
public:
    // Replaces any texture loaded before. The texture binding of the target
    // and the unpack alignment are restored.
    bool load(const std::string& path) override;

private:
    void upload(const TgaImage& image);
};
