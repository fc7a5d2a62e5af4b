// The handler targets of the "Testing:" lists (render_only_skip,
// render_only_update_handlers): hexadecimal guest addresses separated by
// commas, and the target a message or tick handler is known by.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace frame_pacing {

// The title's two generic member-function thunks: a handler whose handling
// function is one of them is known by the member function they call.
inline constexpr uint32_t kMemberThunkA = 0x8223A3F0;
inline constexpr uint32_t kMemberThunkB = 0x82233460;
// The frame wait's and the start frame's own tick targets: skipping either
// on render-only passes would stop the pacing.
inline constexpr uint32_t kFrameWaitTarget = 0x820920D8;
inline constexpr uint32_t kStartFrameTarget = 0x82091A58;

// Splits at commas, skips empty tokens and reads each as hexadecimal
// (leading blanks and a 0x prefix allowed, reading stops at the first
// non-digit), keeping the low 32 bits. A token with no digit or a value past
// 64 bits is dropped; `flag` names the list in the warning, given once for
// each text of each flag.
std::vector<uint32_t> ParseTargets(std::string_view text, const char* flag);

// A message handler's target: its handling function (slot 0 of the
// functor's table), or the functor's word at +8 when that function is a
// member-function thunk.
uint32_t MessageHandlerTarget(uint8_t* base, uint32_t functor);
// A tick handler's target: the functor's word at +8.
uint32_t TickHandlerTarget(uint8_t* base, uint32_t functor);

// Whether render_only_skip lists the target; the list is parsed again only
// when the flag's text changes. The frame wait's and the start frame's
// targets are refused with a warning.
bool SkipOnRenderOnlyPass(uint32_t target);

// The filter of the Update message on render-only passes: the value of
// render_only_update_handlers, then the race overlays' and the rival logo's
// targets as their redraw flags ask.
std::string RenderOnlyUpdateFilter();
// Whether the filter lists the target (render_only_update_handlers' tokens
// are warned about as that flag's).
bool FilterLists(const std::string& filter, uint32_t target);

// Forgets the parsed list and the warnings given (tests).
void ResetHandlerTargetsForTesting();

}  // namespace frame_pacing
