// One frame of OGLApp: the views with their optional wireframe pass, model
// placement, and the overlays (panel background, labels, frame rate, counts).
#include "app/OGLApp.h"

#include "app/BitmapFont.h"
#include "app/Camera.h"
#include "app/FrameRateText.h"
#include "app/InputRules.h"
#include "app/MaterialPresets.h"
#include "app/ModelFraming.h"
#include "app/PointLight.h"
#include "framework/FrameStats.h"
#include "framework/GLError.h"
#include "framework/Material.h"
#include "framework/Timer.h"
#include "mesh/BoundingBox.h"
#include "models/IModel.h"
#include "models/surface/CullView.h"

#include <GL/glew.h>
#include <GL/freeglut.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Every model is scaled so that its box diagonal has this length (less where
// it would not fit its view) and lifted so that its lowest point sits at
// kFloorHeight.
const float kModelDiagonal = 28.0f;
const float kFloorHeight = 2.3f;
// A step of half a second turns the model by 6 degrees.
const float kAutoRotationDegreesPerSecond = 12.0f;

// Overlay positions in window pixels from the lower left corner. Labels at 80 and the first count
// line at 90 start in the darker strip that drawPanelBackground leaves between 70 and 105; the
// frame rate at 46 starts in the lighter band.
const float kLabelY = 80.0f;
const float kLabelCharWidth = 14.0f;
const float kCountsY = 90.0f;
const float kCountsRightInset = 160.0f;
const float kFrameRateX = 830.0f;
const float kFrameRateY = 46.0f;
const float kResetHintX = 680.0f;

}  // namespace

// Both views share modelIndex and differ only in geometry kind, so selecting another model changes
// both.
IModel* OGLApp::modelFor(const ViewSettings& settings) const
{
    return models.model(modelIndex, settings.geometryKind);
}

void OGLApp::idle()
{
    if (animate) {
        const float t = animationTimer ? animationTimer->elapsedSeconds() : 0.0f;
        // One model is updated per call: the left view's, or the right view's when the left has
        // none.
        IModel* model = modelFor(views.left());
        if (!model)
            model = modelFor(views.right());
        if (model)
            model->updateAnimation(t);
    }
    // Posted even when nothing animates, so frames follow one another and the frame statistics
    // keep running.
    glutPostRedisplay();
}

void OGLApp::display()
{
    VELTRIA_CHECK_GL();
    if (frameStats)
        frameStats->tick();
    // With no area nothing is drawn or swapped, and the frame does not count towards the
    // screenshot, though the statistics have already ticked.
    if (width == 0 || height == 0)
        return;

    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const float t = animationTimer ? animationTimer->elapsedSeconds() : 0.0f;

    // The second pass draws the same views again as lines over the filled result, without clearing
    // in between.
    const int passCount = wireframe ? 2 : 1;
    for (int pass = 0; pass < passCount; ++pass)
        drawViews(t, pass == 1);

    // The views may leave line mode, lighting and a half-window viewport behind; the overlays need
    // filled polygons and the whole window.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_1D);
    viewports[0].apply();
    VELTRIA_CHECK_GL();

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit is one pixel. The near plane lies just in front of z = 0, so overlay geometry needs
    // a negative z.
    glOrtho(0.0, width, 0.0, height, 1e-9, 9000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    VELTRIA_CHECK_GL();

    if (settingsPanelVisible) {
        // The order matters: drawLabels sets up the text projection and turns the depth test off,
        // and drawFrameRate relies on both.
        drawPanelBackground();
        drawLabels();
        drawFrameRate();
        drawCounts();
    }
    glEnable(GL_DEPTH_TEST);
    if (!panelsLaidOut) {
        drawPanels(false);
        panelsLaidOut = true;
    }
    drawPanels(true);

    int exitCode = 0;
    // Must come before the swap, after which the contents of the back buffer are undefined. All
    // overlays are drawn by now, so the picture includes them.
    const bool lastFrame = takeScreenshotIfDue(exitCode);
    glutSwapBuffers();
    VELTRIA_CHECK_GL();
    if (frameReport.isOn())
        reportFrame();
    // Quitting waits until the last frame has been swapped and reported.
    if (lastFrame)
        quit(exitCode);
}

// The frame report also says whether the panels still hold mouse events to
// replay, and the frame-rate lines the frame showed.
void OGLApp::reportFrame()
{
    const bool pending = widgets.hasPendingInput();
    frameReport.swapped(pending, frameStats ? FrameRateText::lines(*frameStats) : std::vector<std::string>());
}

// Each view sets its viewport before anything else, because framedPlacement later reads it back
// from OpenGL. The colour is set after setupScene, so none left by the light marker carries over
// to the model.
void OGLApp::drawViews(float time, bool wire)
{
    glPolygonMode(GL_FRONT_AND_BACK, wire ? GL_LINE : GL_FILL);
    if (views.isSingle()) {
        viewports[0].apply();
        setupScene(wire);
        glColor3f(1.0f, 1.0f, 1.0f);
        drawModel(time, wire, views.left());
        VELTRIA_CHECK_GL();
        return;
    }
    viewports[1].apply();
    setupScene(wire);
    glColor3f(1.0f, 1.0f, 1.0f);
    drawModel(time, wire, views.left());
    VELTRIA_CHECK_GL();
    viewports[2].apply();
    setupScene(wire);
    glColor3f(1.0f, 1.0f, 1.0f);
    drawModel(time, wire, views.right());
    VELTRIA_CHECK_GL();
}

bool OGLApp::setupScene(bool wire)
{
    if (!camera) {
        std::printf("No camera available! ");
        return false;
    }
    // Both matrices stay loaded for the model; framedPlacement reads them back as the camera's.
    camera->applyProjection();
    camera->applyView();

    GLint polygonModes[2] = {GL_FILL, GL_FILL};
    // The query returns the front and back modes. They are saved so that the light marker is drawn
    // filled even in the line pass, and restored below.
    glGetIntegerv(GL_POLYGON_MODE, polygonModes);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_1D);
    // The light is placed with the camera's view only: it stays fixed in the
    // world while the examiner turns the models.
    if (light) {
        // Hiding the marker with showLight does not switch the light off.
        light->apply();
        if (showLight)
            light->draw();
    } else {
        glDisable(GL_LIGHTING);
    }
    glLineWidth(1.0f);
    glPointSize(1.0f);
    glPolygonMode(GL_FRONT, static_cast<GLenum>(polygonModes[0]));
    glPolygonMode(GL_BACK, static_cast<GLenum>(polygonModes[1]));
    // The line pass culls whatever the setting, so edges of faces turned away are not drawn.
    if (culling || wire)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
    return true;
}

void OGLApp::drawModel(float time, bool wire, const ViewSettings& settings)
{
    IModel* model = modelFor(settings);
    if (!model)
        return;
    const BoundingBox* box = model->getBoundingBox();
    // Must be computed before placeModel, while the modelview matrix still holds the camera's view
    // alone. Without a box the value goes unused: placeModel is skipped and the model keeps its
    // own coordinates and scale.
    const ModelFraming::Placement placement = box ? framedPlacement(*box) : ModelFraming::Placement{1.0f, kFloorHeight};
    glPushMatrix();
    // A vertex is turned by the auto-rotation, then by the half turn, then by
    // the examiner, and placed last.
    if (box)
        placeModel(*box, placement);
    examiner.applyTransform();
    glRotatef(180.0f, 0.0f, 1.0f, 0.0f);
    advanceRotation(time, wire);
    glRotatef(rotationAngle, 0.0f, 1.0f, 0.0f);

    if (wire) {
        glDisable(GL_LIGHTING);
        glColor3f(0.0f, 0.0f, 0.0f);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.0f, 1.0f);
        MaterialPresets::apply(*wireMaterial);
    } else {
        MaterialPresets::apply(*material);
    }
    // The surface culls with the transforms this view is drawn with, handed
    // down as values.
    const SurfaceView transforms = SurfaceView::current();
    // A copy, so neither the lowered level nor the pointer set next reaches the view's own
    // settings. That pointer refers to a local and is good only until this function returns.
    ViewSettings drawn = drawnView(settings);
    drawn.view = &transforms;
    model->draw(time, animate, lightingModel, surfaceSmoothness, wire, &drawn);
    // The offset only keeps the lines of this pass off the filled surface.
    if (wire)
        glDisable(GL_POLYGON_OFFSET_FILL);
    glPopMatrix();
}

ModelFraming::Placement OGLApp::framedPlacement(const BoundingBox& box) const
{
    // A diagonal of 14 gives a preferred scale of 2, one of 56 gives 0.5; framed may then lower
    // it.
    const float diagonal = (box.max - box.min).length();
    // A box of one point has no size to normalise; leave its scale alone.
    const float preferred = diagonal > 0.0f ? kModelDiagonal / diagonal : 1.0f;
    // The camera's matrices are loaded; the model's own go on top of them.
    Mat4 projection, view;
    glGetFloatv(GL_PROJECTION_MATRIX, projection.m);
    glGetFloatv(GL_MODELVIEW_MATRIX, view.m);
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // A band covering 100 rows of an 800-row viewport starting at 0 would put the bottom at -1 + 2
    // * 100 / 800 = -0.75. The band is counted whether or not the settings panel is visible, so
    // hiding the panel does not resize the model.
    const ModelFraming::Window window{projection * view,
                                      ModelFraming::visibleBottom(viewport[1], viewport[3],
                                                                  InputRules::settingsBandHeight)};
    return ModelFraming::framed(box, ModelFraming::Placement{preferred, kFloorHeight}, window);
}

// OpenGL applies the last call first: centre to the origin, scale, then lift. A box 10 high at
// scale 2 on a floor of 2.3 is lifted by 12.3, and its bottom, 10 below the centre, lands at 2.3.
// extentOf in ModelFraming.cpp repeats this arithmetic to predict the fit, so the two must change
// together.
void OGLApp::placeModel(const BoundingBox& box, const ModelFraming::Placement& placement) const
{
    const float s = placement.preferredScale;
    const Vec3 centre = (box.min + box.max) * 0.5f;
    glTranslatef(0.0f, (box.max.y - box.min.y) * s * 0.5f + placement.floorHeight, 0.0f);
    glScalef(s, s, s);
    glTranslatef(-centre.x, -centre.y, -centre.z);
}

void OGLApp::advanceRotation(float time, bool wire)
{
    // One previous time for all views and passes: the first shaded view of a
    // frame takes the time step, so the angle advances once per frame.
    if (!previousTimeSet) {
        // The first call gets a step of zero instead of a jump by the time already elapsed.
        previousTime = time;
        previousTimeSet = true;
    }
    const float dt = time - previousTime;
    // The time is taken over even while auto-rotation is off, so switching it on continues from
    // the current angle without catching up.
    if (!wire)
        previousTime = time;
    if (autoRotate)
        rotationAngle += dt * kAutoRotationDegreesPerSecond;
}

// The lighter band has the same width but is nearer (z -0.8 against -1) and drawn later, so it
// covers the darker one up to 70 and leaves the strip up to 105.
void OGLApp::drawPanelBackground() const
{
    const float w = static_cast<float>(width);
    glColor3f(0.7f, 0.7f, 0.7f);
    glBegin(GL_QUADS);
    glVertex3f(0.0f, 0.0f, -1.0f);
    glVertex3f(w, 0.0f, -1.0f);
    glVertex3f(w, 105.0f, -1.0f);
    glVertex3f(0.0f, 105.0f, -1.0f);
    glEnd();
    glColor3f(0.9f, 0.9f, 0.9f);
    glBegin(GL_QUADS);
    glVertex3f(0.0f, 0.0f, -0.8f);
    glVertex3f(w, 0.0f, -0.8f);
    glVertex3f(w, 70.0f, -0.8f);
    glVertex3f(0.0f, 70.0f, -0.8f);
    glEnd();
}

// The shift by -1 brings text drawn at z = 0 between the near and far planes. The depth test stays
// off on return; drawCounts and display turn it on again.
void OGLApp::beginTextOverlay() const
{
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColor3f(0.0f, 0.0f, 0.0f);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, width, 0.0, height, 0.001, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -1.0f);
}

void OGLApp::drawLabels() const
{
    beginTextOverlay();
    labelFont->select();
    const float halfWidth = static_cast<float>(viewports[0].width) * 0.5f;
    for (int i = 0; i < views.count(); ++i) {
        const ViewSettings& view = views.view(i);
        char text[64];
        if (!modelFor(view))
            std::snprintf(text, sizeof(text), "N/A");
        else if (view.geometryKind == ViewSettings::GeometryBFT)
            bftLabel(view, text, sizeof(text));
        else
            std::snprintf(text, sizeof(text), "Input/Coarse-Mesh");
        // Centring assumes kLabelCharWidth per character. "Input/Coarse-Mesh" has 17, half of
        // which rounds down to 8, so it starts 112 pixels left of the middle. With two views the
        // labels start 15 pixels into each half instead.
        const int halfLength = static_cast<int>(std::strlen(text)) / 2;
        const float x = views.isSingle() ? halfWidth - static_cast<float>(halfLength) * kLabelCharWidth
                                       : 15.0f + static_cast<float>(i) * halfWidth;
        labelFont->drawOutlinedText(text, x, kLabelY, 0.0f);
    }
    labelFont->deselect();
}

// A view that asks for level 6 but is drawn at 4 reads "BFT-Level 4 (+1), capped from 6". Text
// longer than size is cut off by snprintf.
void OGLApp::bftLabel(const ViewSettings& view, char* text, size_t size) const
{
    // A level lowered by the triangle budget names the level asked for.
    const int drawnLevel = drawnView(view).getLevel();
    if (drawnLevel < view.getLevel())
        std::snprintf(text, size, "BFT-Level %d (+1), capped from %d", drawnLevel, view.getLevel());
    else
        std::snprintf(text, size, "BFT-Level %d (+1)", view.getLevel());
}

void OGLApp::drawFrameRate() const
{
    statsFont->select();
    glColor3f(0.0f, 0.0f, 0.0f);
    const float lineHeight = static_cast<float>(statsFont->getPixelHeight() + 4);
    if (frameStats) {
        const std::vector<std::string> lines = FrameRateText::lines(*frameStats);
        for (size_t i = 0; i < lines.size(); ++i)
            statsFont->drawText(kFrameRateX, kFrameRateY - static_cast<float>(i) * lineHeight, 0.0f,
                                lines[i].c_str());
    }
    statsFont->drawText(kResetHintX, kFrameRateY - 2.0f * lineHeight, 0.0f, "F5 To Reset Frame-Stats");
    statsFont->deselect();
}

void OGLApp::drawCounts() const
{
    beginTextOverlay();
    statsFont->select();
    const float lineHeight = static_cast<float>(statsFont->getPixelHeight() + 4);
    const float halfWidth = static_cast<float>(viewports[0].width) * 0.5f;
    for (int i = 0; i < views.count(); ++i) {
        const ViewSettings& view = views.view(i);
        IModel* model = modelFor(view);
        if (!model)
            continue;
        // Counts start 160 pixels before the right edge of their view: in a window 1000 wide at
        // 840 for a single view, at 340 and 840 for two.
        const float x = views.isSingle() ? static_cast<float>(viewports[0].width) - kCountsRightInset
                                       : static_cast<float>(i + 1) * halfWidth - kCountsRightInset;
        // Counting with the drawn settings makes the numbers match the picture when the budget
        // lowers the level.
        const ViewSettings drawn = drawnView(view);
        char text[64];
        if (view.geometryKind != ViewSettings::GeometryCoarse)
            std::snprintf(text, sizeof(text), "#Patches: %d", model->getPatchCount(&drawn));
        else
            std::snprintf(text, sizeof(text), "#%s: %d", "Triangles", model->getPatchCount(&drawn));
        statsFont->drawText(x, kCountsY, 0.0f, text);
        std::snprintf(text, sizeof(text), "#GPU Triangles: %lld", model->getDrawnTriangleCount(&drawn));
        statsFont->drawText(x, kCountsY - lineHeight, 0.0f, text);
    }
    statsFont->deselect();
    // Undoes the change made by beginTextOverlay. A view without a model only skips its own text,
    // so this line is reached either way.
    glEnable(GL_DEPTH_TEST);
}
