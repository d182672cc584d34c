/*
 * Places groups of ImGui widgets at the top or bottom left of a window rectangle, inside one ImGui
 * window per panel. open() starts that window, begin() only resets the group's state, and the
 * first widget fixes the group's position through nextItem() and placeGroup(). end() measures the
 * finished group, and that height places a bottom-anchored group in the next frame. A widget
 * issued outside a group draws nothing.
 */
#include "app/WidgetPanel.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>

namespace {

const float kSliderWidth = 140.0f;
const int kMaxVisibleOptions = 24;
const ImGuiWindowFlags kPanelFlags =
    ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
    ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize |
    ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoFocusOnAppearing;

}  // namespace

WidgetPanel::WidgetPanel(const char* windowName)
    : name(windowName),
      window{0, 0, 0, 0},
      area{0, 0, 0, 0},
      layout(Vertical),
      anchor(AnchorTop),
      isOpen(false),
      inGroup(false),
      groupPlaced(false),
      groupCount(0),
      itemCount(0),
      groupTop(0.0f),
      groupIndent(0.0f)
{
}

void WidgetPanel::reshape(int width, int height)
{
    window = Rect{0, 0, width, height};
}

void WidgetPanel::open()
{
    // Without a context isOpen stays false, so begin() starts no group and no widget call reaches
    // ImGui.
    if (isOpen || !ImGui::GetCurrentContext())
        return;
    const float displayHeight = ImGui::GetIO().DisplaySize.y;
    // ImGui counts y from the top, the area from the bottom: on a display 768 high, an area at y
    // 700 with height 68 opens at 768 - 768 = 0.
    ImGui::SetNextWindowPos(
        ImVec2(static_cast<float>(area.x), displayHeight - static_cast<float>(area.y + area.height)),
        ImGuiCond_Always);
    // Auto-sized to the widgets, never smaller than the area.
    ImGui::SetNextWindowSizeConstraints(
        ImVec2(static_cast<float>(std::max(area.width, 1)), static_cast<float>(std::max(area.height, 1))),
        ImVec2(FLT_MAX, FLT_MAX));
    ImGui::Begin(name, nullptr, kPanelFlags);
    isOpen = true;
    groupCount = 0;
}

void WidgetPanel::close()
{
    if (!isOpen)
        return;
    end();
    ImGui::End();
    isOpen = false;
}

void WidgetPanel::begin()
{
    if (!isOpen)
        return;
    if (inGroup)
        end();
    // Placement waits for the first widget, so setLayout() can still change the anchor.
    inGroup = true;
    groupPlaced = false;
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
    // A group without widgets keeps its stored height but still counts, so later groups keep their
    // index in groupHeights.
    if (groupPlaced) {
        // The cursor stands one item spacing below the group's last line.
        const float height = ImGui::GetCursorScreenPos().y - ImGui::GetStyle().ItemSpacing.y - groupTop;
        if (groupHeights.size() <= static_cast<size_t>(groupCount))
            groupHeights.resize(static_cast<size_t>(groupCount) + 1, ImGui::GetFrameHeight());
        groupHeights[static_cast<size_t>(groupCount)] = height;
        if (groupIndent != 0.0f)
            ImGui::Unindent(groupIndent);
    }
    inGroup = false;
    groupPlaced = false;
    ++groupCount;
}

void WidgetPanel::placeGroup()
{
    const ImVec2 padding = ImGui::GetStyle().WindowPadding;
    const float displayHeight = ImGui::GetIO().DisplaySize.y;
    const float left = static_cast<float>(window.x) + padding.x;
    if (anchor == AnchorBottom) {
        const size_t index = static_cast<size_t>(groupCount);
        // Until a height has been measured, one frame height stands in. With a display 768 high,
        // window.y 0, padding 4 and height 40, the top is 768 - 0 - 4 - 40 = 724.
        const float height = index < groupHeights.size() ? groupHeights[index] : ImGui::GetFrameHeight();
        groupTop = displayHeight - static_cast<float>(window.y) - padding.y - height;
    } else {
        groupTop = displayHeight - static_cast<float>(window.y + window.height) + padding.y;
    }
    ImGui::SetCursorScreenPos(ImVec2(left, groupTop));
    // Every line of the group starts at its left edge, not at the window's.
    groupIndent = left - (ImGui::GetWindowPos().x + padding.x);
    // ImGui reads an indent of 0 as its default spacing, so zero is skipped here and in end().
    if (groupIndent != 0.0f)
        ImGui::Indent(groupIndent);
    groupPlaced = true;
}

bool WidgetPanel::nextItem()
{
    if (!inGroup)
        return false;
    if (!groupPlaced)
        placeGroup();
    else if (layout == Horizontal)
        ImGui::SameLine();
    ++itemCount;
    return true;
}

void WidgetPanel::label(const char* text)
{
    if (!nextItem())
        return;
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(text);
}

bool WidgetPanel::checkButton(const char* text, bool* value)
{
    if (!nextItem())
        return false;
    // The ID comes from the position, because combos and sliders have fixed labels: the third
    // widget of the third group gets 2 * 1000 + 3 = 2003.
    ImGui::PushID(groupCount * 1000 + itemCount);
    const bool changed = ImGui::Checkbox(text, value);
    ImGui::PopID();
    return changed;
}

bool WidgetPanel::comboBox(const char* const* options, int optionCount, int* selected)
{
    if (!nextItem())
        return false;
    // Wide enough for the longest option and the arrow button.
    float widest = 0.0f;
    for (int i = 0; i < optionCount; ++i)
        widest = std::max(widest, ImGui::CalcTextSize(options[i]).x);
    const ImGuiStyle& style = ImGui::GetStyle();
    // The arrow button is one frame height wide. With text 100, frame height 16 and padding and
    // spacing 4, the width is 100 + 16 + 8 + 4 = 128.
    ImGui::SetNextItemWidth(widest + ImGui::GetFrameHeight() + style.FramePadding.x * 2.0f + style.ItemInnerSpacing.x);
    ImGui::PushID(groupCount * 1000 + itemCount);
    const bool changed =
        ImGui::Combo("##combo", selected, options, optionCount, std::min(optionCount, kMaxVisibleOptions));
    ImGui::PopID();
    return changed;
}

bool WidgetPanel::horizontalSlider(float minValue, float maxValue, float* value)
{
    if (!nextItem())
        return false;
    ImGui::SetNextItemWidth(kSliderWidth);
    ImGui::PushID(groupCount * 1000 + itemCount);
    const bool changed = ImGui::SliderFloat("##slider", value, minValue, maxValue, "%.3f");
    ImGui::PopID();
    return changed;
}
