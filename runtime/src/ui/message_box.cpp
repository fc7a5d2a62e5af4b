// Message boxes that never hold up a run nobody watches.
#include "kivo/ui/message_box.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "kivo/sdl/sdl3_api.h"

namespace kivo {
namespace {

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

bool RunningUnderCi() {
    const char* value = std::getenv("CI");
    if (!value) return false;
    const std::string_view ci(value);
    return ci == "true" || ci == "1";
}

struct BoxKind {
    Uint32 sdl_flags;
    const char* title;
};

BoxKind KindOf(SimpleMessageBoxType type) {
    switch (type) {
        case SimpleMessageBoxType::kInfo:
            return {SDL_MESSAGEBOX_INFORMATION, "Information"};
        case SimpleMessageBoxType::kWarning:
            return {SDL_MESSAGEBOX_WARNING, "Warning"};
        case SimpleMessageBoxType::kError:
            break;
    }
    // An unknown type is shown as an error: the text matters more than its kind.
    return {SDL_MESSAGEBOX_ERROR, "Error"};
}

}  // namespace

bool CanShowMessageBox() { return (IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY")) && !RunningUnderCi(); }

void ShowSimpleMessageBox(SimpleMessageBoxType type, std::string_view text) {
    const BoxKind kind = KindOf(type);
    const std::string message(text);
    if (CanShowMessageBox() && SDL_ShowSimpleMessageBox(kind.sdl_flags, kind.title, message.c_str(), nullptr)) return;
    // Nobody to click, or no box to show: the text goes where someone will read it.
    std::fprintf(stderr, "%s: %s\n", kind.title, message.c_str());
    std::fflush(stderr);
}

}  // namespace kivo
