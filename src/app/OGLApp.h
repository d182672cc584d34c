#pragma once
#include "app/CommandLine.h"
#include "app/FrameReport.h"
#include "app/GlutExamine.h"
#include "app/ModelFraming.h"
#include "app/ModelList.h"
#include "app/ViewPanels.h"
#include "app/WidgetContext.h"
#include "app/WidgetPanel.h"
#include "framework/OGLBaseApp.h"
#include "framework/Viewport.h"
#include "models/ViewSettings.h"

#include "CatalogueList.h"

#include <memory>
#include <string>

class BitmapFont;
class BoundingBox;
class Camera;
class FrameStats;
class IModel;
class Material;
class PointLight;
class ShaderPool;
class Timer;
class VSync;

// The demonstration application: the fifteen catalogue meshes and the mesh
// files given on the command line (ModelList), shown in one view or two side
// by side (ViewPanels), with labels, counts, frame rate and widget panels,
// driven by keyboard and mouse. It owns what it creates through unique_ptr;
// the camera and the shader pool are process-wide and not owned.
//
// Source files: OGLAppInit.cpp (start-up, catalogue, tear-down),
// OGLAppOptions.cpp (start options, triangle budget, screenshot),
// OGLAppFrame.cpp (display, idle, overlays), OGLAppInput.cpp (reshape, mouse
// and keys), OGLAppPanel.cpp (the widget panels).
class OGLApp : public OGLBaseApp {
public:
    // The catalogue of content/catalogue.txt: file path and display name of
    // entry i (paths relative to the working directory), null past the list.
    static const int catalogueSize = catalogue::size;
    static const char* cataloguePath(int i);
    static const char* catalogueName(int i);

    OGLApp();
    // Starts as the command line asks (mesh files, first view, crease angle,
    // budget, screenshot).
    explicit OGLApp(const StartOptions& options);
    ~OGLApp() override;

    bool init(int argc, char** argv) override;
    // Nothing to do: the destructor frees everything.
    void release() override;
    void display() override;
    void idle() override;
    void reshape(int width, int height) override;
    void motion(int x, int y) override;
    void mouse(int button, int state, int x, int y) override;
    void keyboardUp(unsigned char key, int x, int y) override;
    void keyboard(unsigned char key, int x, int y) override;
    void special(int key, int x, int y) override;

    // The model a view shows (coarse or surface of the selected entry); null
    // for another kind, an index past the list or an entry that failed to load.
    IModel* modelFor(const ViewSettings& settings) const;
    // The settings a view is drawn and counted with: its own, with the level
    // lowered to the highest whose GPU triangles fit the budget.
    ViewSettings drawnView(const ViewSettings& settings) const;
    // view: examiner, auto-rotation and camera back to the start; stats: the
    // frame statistics restart.
    void resetView(bool view, bool stats);

private:
    // Start-up (OGLAppInit.cpp).
    bool checkCapabilities();
    void printInformation() const;
    void configureExaminer();
    void setupLight();
    void setupGLState();
    bool createFonts();
    void resetCamera();
    // The model loaders throw std::bad_alloc when memory runs out;
    // loadCatalogue reports it and stops loading.
    bool loadCatalogue();
    void printHelp() const;

    // Command-line start (OGLAppOptions.cpp).
    void applyStartOptions();
    // Counts a drawn frame; on the last frame of a screenshot run saves the
    // back buffer and returns true with the exit code to end with.
    bool takeScreenshotIfDue(int& exitCode);

    // Frame (OGLAppFrame.cpp).
    void drawViews(float time, bool wire);
    bool setupScene(bool wire);
    void drawModel(float time, bool wire, const ViewSettings& settings);
    // The model's scale and floor in the current view: its diagonal
    // normalised, made smaller where the model would leave the part of the
    // view shown.
    ModelFraming::Placement framedPlacement(const BoundingBox& box) const;
    void placeModel(const BoundingBox& box, const ModelFraming::Placement& placement) const;
    void advanceRotation(float time, bool wire);
    void drawPanelBackground() const;
    void beginTextOverlay() const;
    void drawLabels() const;
    void bftLabel(const ViewSettings& view, char* text, size_t size) const;
    void drawFrameRate() const;
    void drawCounts() const;
    void reportFrame();

    // Input (OGLAppInput.cpp).
    void changeLevel(int delta);
    void moveLight(float dx, float dy, float dz);
    // A mouse event the widget panels did not take.
    void passToExaminer(const WidgetContext::MouseEvent& event);

    // Panels (OGLAppPanel.cpp). Without show the widgets are laid out and
    // nothing is drawn: auto-sized panels measure their contents in a frame
    // of their own, so one hidden pass before the first visible frame makes
    // that frame complete.
    void drawPanels(bool show);
    void placePanels(int width, int height);
    void drawSettingsPanel();

    StartOptions startOptions;
    Viewport viewports[3];          // whole window, left half, right half
    Camera* camera = nullptr;       // process-wide, not owned
    ShaderPool* shaderPool = nullptr;  // process-wide, not owned; null when it failed to build
    GlutExamine examiner;
    std::unique_ptr<VSync> vsync;
    std::unique_ptr<PointLight> light;
    std::unique_ptr<Material> material;
    std::unique_ptr<Material> wireMaterial;
    std::unique_ptr<BitmapFont> statsFont;
    std::unique_ptr<BitmapFont> labelFont;
    std::unique_ptr<FrameStats> frameStats;
    std::unique_ptr<Timer> animationTimer;
    WidgetContext widgets;
    WidgetPanel settingsPanel{"##settings"};
    ViewPanels views;
    ModelList models;
    FrameReport frameReport;

    // Scene and shading, changed by keys and the settings panel.
    int modelIndex = 0;
    int lightingModel = 4;
    int materialIndex;
    float surfaceSmoothness = 0.075f;
    bool wireframe = false;
    bool culling = false;
    bool showLight = true;
    bool animate = false;
    bool autoRotate = false;
    float rotationAngle = 0.0f;
    bool settingsPanelVisible = true;

    bool previousTimeSet = false;
    float previousTime = 0.0f;    // animation time of the last shaded pass (auto-rotation)
    int drawnFrames = 0;          // frames drawn so far, for the screenshot
    bool panelsLaidOut = false;   // the hidden layout pass of the panels has run
};
