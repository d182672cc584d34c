#include "app/WidgetPanel.h"

#include <GL/glew.h>
#include <GL/freeglut.h>

#include <imgui.h>
#include <backends/imgui_impl_glut.h>
#include <backends/imgui_impl_opengl2.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

const size_t kMaxPendingEvents = 64;
// A compact proportional face keeps the settings row clear of the frame-rate
// text; ImGui's built-in font stands in when the file is missing.
const char* const kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const float kFontPixels = 12.0f;
const float kSliderWidth = 140.0f;
const int kMaxVisibleOptions = 24;
const ImGuiWindowFlags kGroupFlags =
    ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
    ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize |
    ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoFocusOnAppearing;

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
    // Groups hug their widgets, so a bottom anchor puts them right at the edge.
    style.WindowMinSize = ImVec2(1.0f, 1.0f);
    style.FramePadding = ImVec2(4.0f, 2.0f);
    style.ItemSpacing = ImVec2(6.0f, 4.0f);
    style.ItemInnerSpacing = ImVec2(4.0f, 4.0f);
    style.FrameBorderSize = 1.0f;
    style.FrameRounding = 2.0f;
}

}  // namespace

WidgetPanel::WidgetPanel()
    : context(nullptr),
      window{0, 0, 0, 0},
      layout(Vertical),
      anchor(AnchorTop),
      inFrame(false),
      inGroup(false),
      groupOpen(false),
      groupCount(0),
      itemCount(0),
      popupOpen(false)
{
    ImGuiContext* previous = ImGui::GetCurrentContext();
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
    ImGui::SetCurrentContext(previous);
}

WidgetPanel::~WidgetPanel()
{
    ImGuiContext* previous = ImGui::GetCurrentContext();
    makeCurrent();
    if (inFrame)
        ImGui::EndFrame();
    ImGui_ImplOpenGL2_Shutdown();
    ImGui_ImplGLUT_Shutdown();
    ImGui::DestroyContext(context);
    ImGui::SetCurrentContext(previous == context ? nullptr : previous);
}

void WidgetPanel::makeCurrent() const
{
    ImGui::SetCurrentContext(context);
}

void WidgetPanel::reshape(int width, int height)
{
    window = Rect{0, 0, width, height};
}

void WidgetPanel::mouse(int button, int state, int modifiers, int x, int y)
{
    pending.push_back(MouseEvent{true, button, state == GLUT_DOWN, modifiers, x, y});
    // Without frames the queue would grow; fold the oldest events in directly.
    if (pending.size() > kMaxPendingEvents) {
        makeCurrent();
        applyEvent(pending.front());
        pending.erase(pending.begin());
    }
}

void WidgetPanel::motion(int x, int y)
{
    if (pending.empty()) {
        makeCurrent();
        ImGui::GetIO().MousePos = ImVec2(static_cast<float>(x), static_cast<float>(y));
        return;
    }
    pending.push_back(MouseEvent{false, 0, false, 0, x, y});
}

void WidgetPanel::keyboard(unsigned char key, int, int)
{
    makeCurrent();
    ImGuiIO& io = ImGui::GetIO();
    if (key >= 32)
        io.AddInputCharacter(key);
    io.KeysDown[key] = true;
}

void WidgetPanel::keyboardUp(unsigned char key, int, int)
{
    makeCurrent();
    ImGui::GetIO().KeysDown[key] = false;
}

void WidgetPanel::applyEvent(const MouseEvent& event)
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

void WidgetPanel::applyPendingInput()
{
    // ImGui samples the button state once per frame: hand it at most one
    // button change per frame, with the pointer moves that came before it.
    size_t used = 0;
    while (used < pending.size()) {
        const MouseEvent& event = pending[used++];
        applyEvent(event);
        if (event.isButton)
            break;
    }
    pending.erase(pending.begin(), pending.begin() + static_cast<long>(used));
}

void WidgetPanel::newFrame()
{
    makeCurrent();
    if (inFrame)
        return;
    ImGuiIO& io = ImGui::GetIO();
    const int width = std::max(glutGet(GLUT_WINDOW_WIDTH), 1);
    const int height = std::max(glutGet(GLUT_WINDOW_HEIGHT), 1);
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    applyPendingInput();
    ImGui_ImplOpenGL2_NewFrame();
    ImGui_ImplGLUT_NewFrame();
    inFrame = true;
    groupCount = 0;
}

void WidgetPanel::begin()
{
    if (!inFrame)
        newFrame();
    makeCurrent();
    if (inGroup)
        end();
    inGroup = true;
    groupOpen = false;
    layout = Vertical;
    anchor = AnchorTop;
    itemCount = 0;
}

void WidgetPanel::setLayout(Layout groupLayout, Anchor groupAnchor)
{
    layout = groupLayout;
    anchor = groupAnchor;
}

void WidgetPanel::end()
{
    if (!inGroup)
        return;
    makeCurrent();
    if (groupOpen)
        ImGui::End();
    inGroup = false;
    groupOpen = false;
    ++groupCount;
}

void WidgetPanel::render()
{
    if (!inFrame)
        return;
    makeCurrent();
    end();
    popupOpen = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
    ImGui::Render();
    inFrame = false;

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

void WidgetPanel::discard()
{
    if (!inFrame)
        return;
    makeCurrent();
    end();
    popupOpen = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
    ImGui::EndFrame();
    inFrame = false;
}

void WidgetPanel::placeGroup()
{
    const float displayHeight = ImGui::GetIO().DisplaySize.y;
    const float left = static_cast<float>(window.x);
    if (anchor == AnchorBottom)
        ImGui::SetNextWindowPos(ImVec2(left, displayHeight - static_cast<float>(window.y)), ImGuiCond_Always,
                                ImVec2(0.0f, 1.0f));
    else
        ImGui::SetNextWindowPos(ImVec2(left, displayHeight - static_cast<float>(window.y + window.height)),
                                ImGuiCond_Always, ImVec2(0.0f, 0.0f));
    char name[32];
    std::snprintf(name, sizeof(name), "##group%d", groupCount);
    ImGui::Begin(name, nullptr, kGroupFlags);
    groupOpen = true;
}

void WidgetPanel::nextItem()
{
    if (!groupOpen)
        placeGroup();
    if (layout == Horizontal && itemCount > 0)
        ImGui::SameLine();
    ++itemCount;
}

void WidgetPanel::label(const char* text)
{
    if (!inGroup)
        return;
    makeCurrent();
    nextItem();
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(text);
}

bool WidgetPanel::checkButton(const char* text, bool* value)
{
    if (!inGroup)
        return false;
    makeCurrent();
    nextItem();
    ImGui::PushID(itemCount);
    const bool changed = ImGui::Checkbox(text, value);
    ImGui::PopID();
    return changed;
}

bool WidgetPanel::comboBox(const char* const* options, int optionCount, int* selected)
{
    if (!inGroup)
        return false;
    makeCurrent();
    nextItem();
    // Wide enough for the longest option and the arrow button.
    float widest = 0.0f;
    for (int i = 0; i < optionCount; ++i)
        widest = std::max(widest, ImGui::CalcTextSize(options[i]).x);
    const ImGuiStyle& style = ImGui::GetStyle();
    ImGui::SetNextItemWidth(widest + ImGui::GetFrameHeight() + style.FramePadding.x * 2.0f + style.ItemInnerSpacing.x);
    ImGui::PushID(itemCount);
    const bool changed =
        ImGui::Combo("##combo", selected, options, optionCount, std::min(optionCount, kMaxVisibleOptions));
    ImGui::PopID();
    return changed;
}

bool WidgetPanel::horizontalSlider(float minValue, float maxValue, float* value)
{
    if (!inGroup)
        return false;
    makeCurrent();
    nextItem();
    ImGui::SetNextItemWidth(kSliderWidth);
    ImGui::PushID(itemCount);
    const bool changed = ImGui::SliderFloat("##slider", value, minValue, maxValue, "%.3f");
    ImGui::PopID();
    return changed;
}
