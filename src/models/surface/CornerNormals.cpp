/*
 * Uploads the corner records into two buffer textures when a bind first needs them, then points a
 * program's corner samplers at them, or at units the draw already uses when there are none.
 */
#include "models/surface/CornerNormals.h"

#include "gpu/BufferTexture.h"
#include "gpu/ProgramObject.h"

#include <GL/glew.h>

const char* const CornerNormals::cornerNormalsDefinition = "#define CORNER_NORMALS 1\n";

CornerNormals::CornerNormals(const CornerFaces& faces_) : faces(faces_) {}

CornerNormals::~CornerNormals() = default;

bool CornerNormals::make() const
{
    // The upload is tried once: a failure is not repeated on every later draw, while empty faces
    // leave tried clear and are looked at again.
    if (!tried && !faces.empty()) {
        tried = true;
        words.reset(new BufferTexture());
        weights.reset(new BufferTexture());
        const std::vector<uint32_t>& w = faces.getWords();
        const std::vector<float>& f = faces.getWeights();
        if (!words->create(GL_R32UI, w.size() * sizeof(uint32_t), w.data())
            || !weights->create(GL_RG32F, f.size() * sizeof(float), f.data())) {
            // Both are dropped together, so bind finds either the full pair or nothing.
            words.reset();
            weights.reset();
        }
    }
    return words && weights;
}

int CornerNormals::bind(const CornerNormals* corners, ProgramObject* program, bool limit, int firstUnit,
                        int unsignedUnit, int floatUnit, const BufferTexture* points)
{
    const bool on = corners && corners->make();
    // A program without the corner normals (every surface without corners
    // but in a capture) needs nothing: one look-up instead of five.
    if (!on && program->getUniformLocation("bCornerNormals") < 0)
        return 0;
    program->setUniform1i("bCornerNormals", on ? 1 : 0);
    program->setUniform1i("bCornerLimit", limit ? 1 : 0);
    program->setUniform1i("CornerSampler", on ? firstUnit : unsignedUnit);
    program->setUniform1i("CornerWeightSampler", on ? firstUnit + 1 : floatUnit);
    // With firstUnit 8 and points given, the records take units 8 and 9, the positions 10, and 3
    // is returned; without points this sampler falls back to floatUnit and 2 is returned.
    program->setUniform1i("CornerPointSampler", on && points ? firstUnit + 2 : floatUnit);
    if (!on)
        return 0;
    corners->words->bind(firstUnit);
    corners->weights->bind(firstUnit + 1);
    if (!points)
        return 2;
    points->bind(firstUnit + 2);
    return 3;
}

size_t CornerNormals::getBytes() const
{
    // Zero until a bind has made the textures, and after a failed upload.
    return (words ? words->getBytes() : 0) + (weights ? weights->getBytes() : 0);
}
