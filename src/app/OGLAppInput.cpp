// Window size, mouse and keyboard handling of OGLApp.
#include "app/OGLApp.h"

#include "app/Camera.h"
#include "app/InputRules.h"
#include "app/PointLight.h"
#include "framework/FrameStats.h"
#include "framework/VSync.h"
#include "models/ShaderPool.h"

#include <GL/freeglut.h>

namespace {
const unsigned char kEscape = 27;
const float kLightStep = 0.5f;
// Has to equal the number of names in the settings panel's lighting list, because both change the
// same index. From the last model, 5, the key l gives (5 + 1) % 6 = 0.
const int kLightingModelCount = 6;
}

void OGLApp::reshape(int w, int h)
{
    // A minimised window can report height 0; 1 keeps a width-to-height ratio from dividing by
    // zero.
    if (h == 0)
        h = 1;
    placePanels(w, h);
    viewports[0].set(0, 0, w, h);
    viewports[1].set(0, 0, w / 2, h);
    // The right half takes the rest of the width, so an odd width leaves no gap: 801 gives 400 and
    // 401 columns.
    viewports[2].set(w / 2, 0, w - w / 2, h);
    examiner.reshape(w, h);
}

void OGLApp::placePanels(int w, int h)
{
    const InputRules::PanelAreas areas = InputRules::panelAreas(w, h);
    const InputRules::Area& settings = areas.settings;
    settingsPanel.reshape(w, h);
    settingsPanel.setArea(WidgetPanel::Rect{settings.x, settings.y, settings.width, settings.height});
    views.place(w, h, areas);
}

void OGLApp::motion(int x, int y)
{
    widgets.motion(x, y);
}

void OGLApp::mouse(int button, int state, int x, int y)
{
    widgets.mouse(button, state, modifiers, x, y);
}

// Receives the events the panels left over, during the widgets' frame and not inside the GLUT
// callback. That is why the modifiers travel with the event instead of being asked of GLUT here.
void OGLApp::passToExaminer(const WidgetContext::MouseEvent& event)
{
    if (event.isButton)
        examiner.mouse(event.button, event.down ? GLUT_DOWN : GLUT_UP, event.x, event.y, event.modifiers);
    else
        examiner.motion(event.x, event.y);
}

void OGLApp::keyboardUp(unsigned char key, int, int)
{
    widgets.keyboardUp(key);
}

void OGLApp::keyboard(unsigned char key, int, int)
{
    // The widgets get the key first, but the switch below handles it as well, whether or not a
    // widget used it.
    widgets.keyboard(key);
    switch (key) {
    case kEscape: quit(); break;
    case ' ': animate = !animate; break;
    case 'w': wireframe = !wireframe; break;
    case 'u': autoRotate = !autoRotate; break;
    case 'i': resetView(true, true); break;
    case 'n': views.toggleNormals(); break;
    case 'c': culling = !culling; break;
    case '+': changeLevel(1); break;
    case '-': changeLevel(-1); break;
    case 'l': lightingModel = (lightingModel + 1) % kLightingModelCount; break;
    case 'o': views.stepSingleKind(1); break;
    case 'p': views.stepSingleKind(-1); break;
    default: break;
    }
}

void OGLApp::changeLevel(int delta)
{
    ViewSettings* view = views.levelTarget();
    if (!view || !modelFor(*view))
        return;
    // + asks for the next level, which the triangle budget may hold at its
    // cap (the label then says so); - lowers the level drawn, so it always
    // shows a change.
    const int level = view->getLevel();
    // With level 4 asked and 3 drawn because of the budget, - sets 2. Counting down from the 4
    // would set 3 and change nothing on the screen.
    const int drawnLevel = drawnView(*view).getLevel();
    if (delta > 0 && level < view->maxLevel())
        view->setLevel(level + 1);
    else if (delta < 0 && drawnLevel > 0)
        view->setLevel(drawnLevel - 1);
}

void OGLApp::moveLight(float dx, float dy, float dz)
{
    if (light)
        light->setPosition(light->getPosition() + Vec3(dx, dy, dz));
}

void OGLApp::special(int key, int, int)
{
    switch (key) {
    case GLUT_KEY_F1: views.setSingle(!views.isSingle()); break;
    case GLUT_KEY_F2:
        wireframe = !wireframe;
        // Wireframe changes the cost of a frame, so the statistics start again; the key w switches
        // the mode without this reset.
        resetView(false, true);
        break;
    case GLUT_KEY_F3: views.swap(); break;
    case GLUT_KEY_F4:
        if (vsync)
            vsync->toggle();
        break;
    case GLUT_KEY_F5: resetView(false, true); break;
    case GLUT_KEY_F6: showLight = !showLight; break;
    case GLUT_KEY_F9:
        // The pool is null when loadCatalogue returned before fetching it, for instance without a
        // camera.
        if (shaderPool)
            shaderPool->reload();
        break;
    case GLUT_KEY_F11: settingsPanelVisible = !settingsPanelVisible; break;
    case GLUT_KEY_F12: views.togglePanels(); break;
    case GLUT_KEY_LEFT: moveLight(-kLightStep, 0.0f, 0.0f); break;
    case GLUT_KEY_RIGHT: moveLight(kLightStep, 0.0f, 0.0f); break;
    // The start camera looks along -z, so up moves the light away from the viewer and down brings
    // it closer.
    case GLUT_KEY_UP: moveLight(0.0f, 0.0f, -kLightStep); break;
    case GLUT_KEY_DOWN: moveLight(0.0f, 0.0f, kLightStep); break;
    case GLUT_KEY_PAGE_UP: moveLight(0.0f, kLightStep, 0.0f); break;
    case GLUT_KEY_PAGE_DOWN: moveLight(0.0f, -kLightStep, 0.0f); break;
    default: break;
    }
}

// The two flags are independent: view restores the examiner, the rotation angle and the camera
// together, while stats restarts the measurement after a change that affects frame times. The
// light stays where the user moved it.
void OGLApp::resetView(bool view, bool stats)
{
    if (view) {
        examiner.reset();
        rotationAngle = 0.0f;
        if (camera)
            resetCamera();
    }
    if (stats && frameStats)
        frameStats->reset();
}
