#include "app/WidgetContext.h"

#include <GL/glew.h>
#include <GL/freeglut.h>

#include <imgui.h>
#include <backends/imgui_impl_glut.h>
#include <backends/imgui_impl_opengl2.h>

#include <algorithm>
#include <cstdio>

namespace {

const size_t kMaxPendingEvents = 64;
// A compact proportional face keeps the settings row clear of the frame-rate
// text; ImGui's built-in font stands in when the file is missing.
const char* const kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const float kFontPixels = 12.0f;

// GLUT buttons (left 0, middle 1, right 2) to ImGui's (left 0, right 1, middle 2).
int imguiButton(int glutButton)
{
    switch (glutButton) {
    case GLUT_LEFT_BUTTON: return 0;
    case GLUT_RIGHT_BUTTON: return 1;
    case GLUT_MIDDLE_BUTTON: return 2;
    default: return -1;
    }
}

void loadFont()
{
    ImGuiIO& io = ImGui::GetIO();
    if (std::FILE* f = std::fopen(kFontFile, "rb")) {
        std::fclose(f);
        if (io.Fonts->AddFontFromFileTTF(kFontFile, kFontPixels))
            return;
    }
    io.Fonts->AddFontDefault();
}

void setStyle()
{
    ImGui::StyleColorsLight();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowPadding = ImVec2(4.0f, 4.0f);
    style.WindowMinSize = ImVec2(1.0f, 1.0f);
    style.FramePadding = ImVec2(4.0f, 2.0f);
    style.ItemSpacing = ImVec2(6.0f, 4.0f);
    style.ItemInnerSpacing = ImVec2(4.0f, 4.0f);
    style.FrameBorderSize = 1.0f;
    style.FrameRounding = 2.0f;
}

}  // namespace

WidgetContext::WidgetContext() : context(nullptr), inFrame(false), popupOpen(false)
{
    context = ImGui::CreateContext();
    ImGui::SetCurrentContext(context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.DisplaySize = ImVec2(1.0f, 1.0f);
    setStyle();
    loadFont();
    ImGui_ImplGLUT_Init();
    ImGui_ImplOpenGL2_Init();
}

WidgetContext::~WidgetContext()
{
    makeCurrent();
    if (inFrame)
        ImGui::EndFrame();
    ImGui_ImplOpenGL2_Shutdown();
    ImGui_ImplGLUT_Shutdown();
    ImGui::DestroyContext(context);
}

void WidgetContext::makeCurrent() const
{
    ImGui::SetCurrentContext(context);
}

void WidgetContext::mouse(int button, int state, int modifiers, int x, int y)
{
    pending.push_back(MouseEvent{true, button, state == GLUT_DOWN, modifiers, x, y});
    // Without frames the queue would grow; fold the oldest events in directly,
    // decided by what ImGui knew after the last frame.
    if (pending.size() > kMaxPendingEvents) {
        makeCurrent();
        const MouseEvent oldest = pending.front();
        pending.erase(pending.begin());
        applyEvent(oldest);
        passOn(oldest);
    }
}

void WidgetContext::motion(int x, int y)
{
    const MouseEvent event{false, 0, false, 0, x, y};
    if (!pending.empty()) {
        pending.push_back(event);
        return;
    }
    makeCurrent();
    applyEvent(event);
    passOn(event);
}

void WidgetContext::keyboard(unsigned char key)
{
    makeCurrent();
    ImGuiIO& io = ImGui::GetIO();
    if (key >= 32)
        io.AddInputCharacter(key);
    io.KeysDown[key] = true;
}

void WidgetContext::keyboardUp(unsigned char key)
{
    makeCurrent();
    ImGui::GetIO().KeysDown[key] = false;
}

void WidgetContext::applyEvent(const MouseEvent& event)
{
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(static_cast<float>(event.x), static_cast<float>(event.y));
    if (!event.isButton)
        return;
    io.KeyShift = (event.modifiers & GLUT_ACTIVE_SHIFT) != 0;
    io.KeyCtrl = (event.modifiers & GLUT_ACTIVE_CTRL) != 0;
    io.KeyAlt = (event.modifiers & GLUT_ACTIVE_ALT) != 0;
    const int button = imguiButton(event.button);
    if (button >= 0)
        io.MouseDown[button] = event.down;
}

void WidgetContext::passOn(const MouseEvent& event) const
{
    if (!passThrough)
        return;
    if (event.isButton && event.down && ImGui::GetIO().WantCaptureMouse)
        return;
    passThrough(event);
}

std::vector<WidgetContext::MouseEvent> WidgetContext::takeBatch()
{
    // ImGui samples the button state once per frame: hand it at most one
    // button change per frame, with the pointer moves that came before it.
    size_t used = 0;
    while (used < pending.size())
        if (pending[used++].isButton)
            break;
    std::vector<MouseEvent> batch(pending.begin(), pending.begin() + static_cast<long>(used));
    pending.erase(pending.begin(), pending.begin() + static_cast<long>(used));
    return batch;
}

void WidgetContext::newFrame()
{
    makeCurrent();
    if (inFrame)
        return;
    ImGuiIO& io = ImGui::GetIO();
    const int width = std::max(glutGet(GLUT_WINDOW_WIDTH), 1);
    const int height = std::max(glutGet(GLUT_WINDOW_HEIGHT), 1);
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    const std::vector<MouseEvent> batch = takeBatch();
    for (const MouseEvent& event : batch)
        applyEvent(event);
    ImGui_ImplOpenGL2_NewFrame();
    // Starts ImGui's frame, which finds the window under the pointer and
    // whether ImGui wants the mouse for the events just applied.
    ImGui_ImplGLUT_NewFrame();
    inFrame = true;
    for (const MouseEvent& event : batch)
        passOn(event);
}

void WidgetContext::endFrame(bool draw)
{
    if (!inFrame)
        return;
    makeCurrent();
    popupOpen = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
    inFrame = false;
    if (!draw) {
        ImGui::EndFrame();
        return;
    }
    ImGui::Render();

    // The renderer draws with fixed-function texturing on unit 0: no program,
    // no other texture target may be left active by the scene.
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    GLint activeUnit = GL_TEXTURE0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeUnit);
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE0);
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_TEXTURE_3D);
    glDisable(GL_TEXTURE_RECTANGLE);
    glDisable(GL_TEXTURE_CUBE_MAP);
    ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
    glPopAttrib();
    glActiveTexture(static_cast<GLenum>(activeUnit));
    glUseProgram(static_cast<GLuint>(program));
}

void WidgetContext::render()
{
    endFrame(true);
}

void WidgetContext::discard()
{
    endFrame(false);
}
