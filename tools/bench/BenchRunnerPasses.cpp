// veltria-bench: our frame pass by pass, and the candidate surface program
// (--surface-variant) against the catalogue's.

#include "BenchRunner.h"

#include "OsdSurface.h"

#include "models/ModelBFT.h"
#include "models/SkinningData.h"
#include "models/ViewSettings.h"

#include <GL/glew.h>

#include <functional>
#include <vector>

namespace {

// The surface the candidate program draws: the mesh's tags followed, texture
// coordinates linear.
SurfaceSettings candidateSurface(bool suSh)
{
    SurfaceSettings settings;
    settings.suSh = suSh;
    return settings;
}

}  // namespace

// Our frame with the candidate program in place of the catalogue's surface program.
void BenchRunner::drawVariant(ModelBFT& model, int level, bool animate, bool suSh)
{
    const SurfaceSettings surface = candidateSurface(suSh);
    scene.drawFrame(*model.getBoundingBox(), [&] {
        model.updateControlPoints(surface, animate);
        variant.draw(model, surface, level, BenchScene::lightingModel, BenchScene::smoothness);
    });
}

// How often the vertex program runs in one surface pass: the pattern's strip
// repeats vertices, and a driver whose vertex cache misses shades them again.
long long BenchRunner::countSurfaceInvocations(ModelBFT& model, int level, bool suSh)
{
    if (!GLEW_ARB_pipeline_statistics_query)
        return -1;
    const ViewSettings settings = surfaceSettings(level, suSh);
    GLuint query = 0;
    glGenQueries(1, &query);
    scene.drawFrame(*model.getBoundingBox(), [&] {
        glBeginQuery(GL_VERTEX_SHADER_INVOCATIONS_ARB, query);
        model.drawUniform(level, &settings, BenchScene::lightingModel, BenchScene::smoothness);
        glEndQuery(GL_VERTEX_SHADER_INVOCATIONS_ARB);
    });
    GLuint64 invocations = 0;
    glGetQueryObjectui64v(query, GL_QUERY_RESULT, &invocations);
    glDeleteQueries(1, &query);
    return (long long)invocations;
}

// The surface pass alone, catalogue and candidate program in alternating
// order over the same level-1 textures, in process time between glFinish
// calls: the steadiest figure on a busy machine.
void BenchRunner::measureVariantSurface(ModelBFT& model, SettingFigures& figures)
{
    const ViewSettings settings = surfaceSettings(figures.level, figures.suSh);
    const SurfaceSettings surface = candidateSurface(figures.suSh);
    std::vector<double> catalogueMs, candidateMs;
    for (int i = 0; i < options.frames * options.runs; ++i) {
        nextTime(model, figures.animate);
        scene.drawFrame(*model.getBoundingBox(), [&] {
            model.updateControlPoints(surface, figures.animate);
            for (int k = 0; k < 2; ++k) {
                const bool candidate = (i + k) % 2 == 1;
                glFinish();
                const double start = processCpuMs();
                if (candidate)
                    variant.draw(model, surface, figures.level, BenchScene::lightingModel, BenchScene::smoothness);
                else
                    model.drawUniform(figures.level, &settings, BenchScene::lightingModel, BenchScene::smoothness);
                glFinish();
                (candidate ? candidateMs : catalogueMs).push_back(processCpuMs() - start);
            }
        });
    }
    figures.variantSurfaceMs = spreadOf(candidateMs).median;
    figures.catalogueSurfaceMs = spreadOf(catalogueMs).median;
}

// Bit-for-bit comparison of the candidate's output with the catalogue
// program's, over the level-1 textures of both normal routes.
void BenchRunner::checkVariant(ModelBFT& model, int level)
{
    for (int suSh = 1; suSh >= 0; --suSh) {
        const SurfaceSettings surface = candidateSurface(suSh != 0);
        model.updateControlPoints(surface, false);
        const long long differing = variant.countDifferences(model, surface, level);
        std::fprintf(report, "variant %s, SuSh %s: %lld pattern vertices differ from the catalogue program's\n",
                     variant.getVertexFile().c_str(), onOff(suSh != 0), differing);
    }
}

// Our frame with each pass bracketed by the pass timer (the passes of
// ModelBFT::draw, called one by one).
void BenchRunner::drawOursTimed(ModelBFT& model, int level, bool animate, bool suSh)
{
    const ViewSettings settings = surfaceSettings(level, suSh);
    scene.drawFrame(*model.getBoundingBox(), [&] {
        model.drawFrame(animate, &settings, BenchScene::lightingModel, BenchScene::smoothness,
                        [&](FramePass pass, bool begin) {
                            if (begin)
                                passTimer.begin(pass);
                            else
                                passTimer.end(pass);
                        });
    });
    passTimer.endFrame();
}

void BenchRunner::measurePasses(ModelBFT& model, OsdSurface& osd, SettingFigures& figures)
{
    passTimer.reset();
    for (int f = 0; f < options.frames; ++f) {
        nextTime(model, figures.animate);
        drawOursTimed(model, figures.level, figures.animate, figures.suSh);
    }
    for (int p = 0; p < PassTimer::passCount; ++p) {
        figures.passQueryMs[p] = passTimer.queryMs(FramePass(p));
        figures.passFinishMs[p] = passTimer.finishMs(FramePass(p));
        figures.passProcessMs[p] = passTimer.processMs(FramePass(p));
    }
    SkinningData* skinning = figures.animate ? model.getAnimation() : nullptr;
    const BoundingBox& box = *model.getBoundingBox();
    double updateMs = 0.0, drawMs = 0.0;
    for (int f = 0; f < options.frames; ++f) {
        nextTime(model, figures.animate);
        glFinish();
        const double start = nowMs();
        if (skinning)
            skinning->computeMatrices();
        osd.update(skinning, figures.suSh);
        glFinish();
        updateMs += nowMs() - start;
        scene.drawFrame(box, [&] {
            glFinish();
            const double drawStart = nowMs();
            osd.draw(BenchScene::lightingModel, BenchScene::smoothness);
            glFinish();
            drawMs += nowMs() - drawStart;
        });
    }
    figures.osdUpdateMs = updateMs / options.frames;
    figures.osdDrawMs = drawMs / options.frames;
}
