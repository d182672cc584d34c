#pragma once
// What the device offers for data textures, recorded once per process.
// checkTextureCapabilities needs a current GL context; the first DataAsTexture
// runs it, and the application calls it at start-up to report missing support.

struct TextureCapabilities {
    bool capabilitiesKnown = false;
    bool rectangleSupported = false;
    bool floatSupported = false;  // recorded for information only
    int maxTextureSize = 0;       // GL_MAX_TEXTURE_SIZE
};

// The process-wide record (all false/0 until checkTextureCapabilities ran).
const TextureCapabilities& textureCapabilities();

// Queries the device, fills the record and returns rectangleSupported.
bool checkTextureCapabilities();
