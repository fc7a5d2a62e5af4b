// The overlay layer's drawer: it builds its fonts and style once, through the
// application's callbacks, when it is made.
#include "kivo/ui/drawers.h"

#include <utility>

namespace kivo::ui {

ImGuiDrawer::ImGuiDrawer(Window* window, size_t order, FontCallback fonts, StyleCallback style)
    : window_(window), order_(order), fonts_(std::move(fonts)), style_(std::move(style)) {
    if (fonts_) fonts_(&font_atlas_);
    if (style_) style_(imgui_style_, kivo_style_);
}

ImGuiDrawer::~ImGuiDrawer() = default;

}  // namespace kivo::ui
