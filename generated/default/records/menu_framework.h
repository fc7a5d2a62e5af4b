// The menu framework's records: the 72-byte menu list (selection, scroll,
// six action ids, its player and its item words), the 68-byte menu input
// (one player's pad as a bounded value), the 28-byte page state (a screen's
// input page and its transition steps; the in-race menus call it their
// switch record), the pads' tables they read, and the addresses of the
// framework's functions and of the callees they reach. All words are
// big-endian; offsets in bytes from the record's start. The frames and the
// return addresses the title's layout does not fix are chosen here.
#pragma once

#include <cstdint>

namespace menu_framework {

// MenuList, 72 bytes.
namespace list {
inline constexpr uint32_t kCount = 0;           // i32 item count
inline constexpr uint32_t kScroll = 4;          // i32 first visible item
inline constexpr uint32_t kScrollBefore = 8;    // i32 first visible item at the start of the last update
inline constexpr uint32_t kRows = 12;           // i32 visible rows (at most the count)
inline constexpr uint32_t kRow = 16;            // i32 selected row, relative to kScroll
inline constexpr uint32_t kRowBefore = 20;      // i32 previous selected row
inline constexpr uint32_t kRowStep = 24;        // i32 -1, 0, +1: the action tests refuse while non-zero
inline constexpr uint32_t kSideStep = 28;       // i32 -1, 0, +1
inline constexpr uint32_t kWrapped = 32;        // u32 1 when the last update's move wrapped
inline constexpr uint32_t kNextAction = 36;
inline constexpr uint32_t kPreviousAction = 40;
inline constexpr uint32_t kSideMinusAction = 44;
inline constexpr uint32_t kSidePlusAction = 48;
inline constexpr uint32_t kFirstAction = 52;
inline constexpr uint32_t kSecondAction = 56;
inline constexpr uint32_t kPlayer = 60;         // u32 player 0-3 whose pad the list reads
inline constexpr uint32_t kWrap = 64;           // u32 non-zero: the selection wraps
inline constexpr uint32_t kItems = 68;          // u32 guest pointer to the item words, or 0
inline constexpr uint32_t kBytes = 72;
static_assert(kItems + 4 == kBytes);
inline constexpr uint32_t kItemBytes = 4;       // one u32 per item; 0 = not selectable
}  // namespace list

// MenuInput, 68 bytes.
namespace input {
inline constexpr uint32_t kValue = 0;           // i32
inline constexpr uint32_t kValueBefore = 4;     // i32 the value before the last read
inline constexpr uint32_t kMove = 8;            // i32 -1, 0, +1: the last read's result
inline constexpr uint32_t kMinimum = 12;        // i32
inline constexpr uint32_t kMaximum = 16;        // i32, inclusive
inline constexpr uint32_t kWrap = 20;           // u32 non-zero: beyond one bound continues at the other
inline constexpr uint32_t kVerticalOff = 24;    // u32 non-zero: no up, down or side step
inline constexpr uint32_t kHorizontal = 28;     // u32 non-zero: left and right move the value
inline constexpr uint32_t kStepActions = 32;    // u32 non-zero: actions 161 and 162 move the value
inline constexpr uint32_t kSideStep = 36;       // i32 -1, 0, +1
inline constexpr uint32_t kWrapped = 40;        // u32 1 when the last read wrapped
inline constexpr uint32_t kPlayer = 64;         // u32 player 0-3 whose pad is read
inline constexpr uint32_t kBytes = 68;
static_assert(kPlayer + 4 == kBytes);
}  // namespace input

// PageState (the switch record), 28 bytes.
namespace page {
inline constexpr uint32_t kPage = 0;            // i32 current input page; -1 while a transition runs
inline constexpr uint32_t kTarget = 4;          // i32 the page after the transition
inline constexpr uint32_t kPrevious = 8;        // i32 previous page (the starting page after a reset)
inline constexpr uint32_t kStep = 12;           // i32 running step; -1 none
inline constexpr uint32_t kQueued = 16;         // i32 step queued after it; -1 none
inline constexpr uint32_t kWord = 20;           // i32 -1 after a reset, 0 when a queued step starts
inline constexpr uint32_t kProgress = 24;       // i32 the running step's progress word
inline constexpr uint32_t kBytes = 28;
static_assert(kProgress + 4 == kBytes);
inline constexpr uint32_t kNone = 0xFFFFFFFFu;  // -1
}  // namespace page

// The pads: the player-to-pad words (players 0 to 3) and the four 8-byte
// entries {u32 ActionMapper, u32 input state}; state 1 is input off.
namespace pads {
inline constexpr uint32_t kPlayerPads = 0x826BABA4u;
inline constexpr uint32_t kEntries = 0x826BAB80u;
inline constexpr uint32_t kEntryBytes = 8;
inline constexpr uint32_t kEntryMapper = 0, kEntryState = 4;
inline constexpr uint32_t kInputOff = 1;
// The mapper's virtual slots the framework asks (r3 mapper, r4 action ->
// the low byte of r3).
inline constexpr uint32_t kSlotPressed = 10, kSlotFired = 12;
}  // namespace pads

// Action ids.
namespace action {
inline constexpr uint32_t kAction152 = 152, kAction160 = 160;
inline constexpr uint32_t kUp = 153, kDown = 154, kLeft = 155, kRight = 156;
inline constexpr uint32_t kStepDown = 161, kStepUp = 162;
inline constexpr uint32_t kAlternateOffset = 14;  // 153 to 156 have 167 to 170
inline constexpr uint32_t kFirstAlternate = 167, kLastAlternate = 170;
}  // namespace action

// The framework's functions and the callees they reach.
namespace fn {
inline constexpr uint32_t kClear = 0x8220BA98u;           // MenuList::Clear (PageState::Reset)
inline constexpr uint32_t kSwitchScreen = 0x8220BA68u;    // MenuList::SwitchScreen
inline constexpr uint32_t kClearSelection = 0x8220BA28u;  // MenuList::ClearSelection (PageState::EndStep)
inline constexpr uint32_t kInit = 0x8220BAC0u;
inline constexpr uint32_t kFreeItems = 0x8220BBB0u;
inline constexpr uint32_t kSetItem = 0x8220BC00u;
inline constexpr uint32_t kGetItem = 0x8220BC10u;
inline constexpr uint32_t kGetSelection = 0x8220BC20u;
inline constexpr uint32_t kGetPreviousSelection = 0x8220BC28u;  // listed with XACT
inline constexpr uint32_t kSetSelection = 0x8220BC30u;
inline constexpr uint32_t kFirstActionFired = 0x8220BD50u;
inline constexpr uint32_t kSecondActionFired = 0x8220BDE0u;
inline constexpr uint32_t kAction152Fired = 0x8220BE70u;
inline constexpr uint32_t kAction160Fired = 0x8220BF00u;
inline constexpr uint32_t kActionFired = 0x8220C020u;
inline constexpr uint32_t kUpdate = 0x8220C1E0u;
inline constexpr uint32_t kInputRead = 0x82186568u;
inline constexpr uint32_t kInputState = 0x821864C8u;
inline constexpr uint32_t kVirtualAlloc = 0x82295398u;  // (r3 0, r4 size, r5 type, r6 protect) -> r3
inline constexpr uint32_t kVirtualFree = 0x82295330u;   // (r3 address, r4 0, r5 free type)
}  // namespace fn

// The allocation of the item words.
inline constexpr uint32_t kCommit = 0x1000u, kReadWrite = 4u, kRelease = 0x8000u;

// MenuList::Init's ninth and tenth arguments (first and second action): the
// argument slots of the caller's frame.
inline constexpr uint32_t kNinthArgument = 84, kTenthArgument = 92;

// Frames and return addresses chosen for the translation.
namespace frame {
inline constexpr uint32_t kInit = 128;         // r31 to r30 saved
inline constexpr uint32_t kFreeItems = 96;     // r31 saved
inline constexpr uint32_t kActionTest = 96;    // r31 saved
inline constexpr uint32_t kActionFired = 112;  // r31 to r30 saved
inline constexpr uint32_t kInputRead = 112;    // r31 to r29 saved
inline constexpr uint32_t kInputState = 96;    // r31 saved
inline constexpr uint32_t kUpdate = 128;       // r31 to r26 saved
}  // namespace frame

}  // namespace menu_framework
