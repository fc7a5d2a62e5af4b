// The save and load screen's dialog of UI movie 44: its layouts, nodes and
// named animations, the seven transitions the draw pass plays, the text
// setters, the tables that turn a message code into texts for each flow, the
// 27 steps the tick calls, and the flows' openings the screen's opening calls.
#pragma once

#include <array>
#include <cstdint>

namespace save_load_dialog {

// Layouts (SaveLoadParams +16 shown, +20 next).
namespace layout {
inline constexpr uint32_t kNone = 0xFFFFFFFFu, kQuestion = 0, kMessage = 1, kWait = 2;
}  // namespace layout

// Named animations of movie 44.
namespace anim {
inline constexpr uint32_t kWaitLoop = 0, kFirstItem = 2, kOpenQuestion = 12, kOpenMessage = 13,
                          kCloseQuestion = 14, kCloseMessage = 15;
}  // namespace anim

// Menu sounds.
namespace sound {
inline constexpr uint32_t kConfirm = 0, kMove = 4, kOpenClose = 5;
}  // namespace sound

// The nodes: (item, field), and the children the setters reach.
namespace node {
inline constexpr uint32_t kItem = 0;
inline constexpr uint32_t kWaitField = 0, kQuestionField = 1, kMessageField = 2;
inline constexpr uint32_t kText = 0, kLabels = 1;                        // children of (0, 1) and (0, 2)
inline constexpr uint32_t kFirstLabel = 3, kSecondLabel = 4, kMark = 8;  // children of the labels' node
inline constexpr uint32_t kPrompt = 0, kMessageText = 1;                 // children of (0, 2)
inline constexpr uint32_t kVisible = 80;
}  // namespace node

// The strings the setters put beside a text.
namespace strings {
inline constexpr uint32_t kFirstLabel = 2, kSecondLabel = 3, kNoticeLabel = 4, kNotice = 107;
inline constexpr uint32_t kRoomNumber = 240;  // the argument of text 66
}  // namespace strings

// The question list: count 2, rows 2, wrap 1; every opening's set-up has
// count 1, rows 1, wrap 0; the actions are the same.
namespace list {
inline constexpr uint32_t kNext = 154, kPrevious = 153, kSideMinus = 155, kSidePlus = 156, kFirst = 159,
                          kSecond = 158;
inline constexpr uint32_t kQuestionCount = 2, kQuestionRows = 2, kQuestionWrap = 1;
inline constexpr uint32_t kRowMoved = 24;  // the list's row movement of the last update
}  // namespace list

// The players' words the load flow's code 0 clears (the first two of four).
inline constexpr uint32_t kPlayerWords = 0x826BAB40u;

// The screen's dialog functions.
namespace fn {
inline constexpr uint32_t kOpenStepSave = 0x821A5668u, kMoveStep = 0x821A5118u, kCloseStep = 0x821A5038u,
                          kOpenStepLoad = 0x821A5980u, kOpenStepReplay = 0x821A5D00u,
                          kOpenStepPlayers = 0x821A6030u, kOpenStepNotice = 0x821A63B0u;
inline constexpr uint32_t kOpenStepSaveCode0 = 0x821A56E8u, kOpenStepLoadCode0 = 0x821A5A00u,
                          kOpenStepReplayCode0 = 0x821A5D7Cu, kOpenStepPlayersCode0 = 0x821A60B4u;
inline constexpr uint32_t kSetQuestionText = 0x821A51C8u, kSetMessageText = 0x821A52C0u,
                          kSetNoticeText = 0x821A5360u;
// The callees.
inline constexpr uint32_t kFindNode = 0x8211A578u, kChild = 0x8259D658u, kShowNode = 0x8211AC00u,
                          kHideNode = 0x8211AC48u, kPlayNamed = 0x8211DAC8u, kLoopNamed = 0x8211DDE0u,
                          kStopNamed = 0x8211DF20u, kUpdate = 0x8211E1B8u, kSetNodeText = 0x8211C7E8u,
                          kSetNodeTextOneArg = 0x8211CBD8u, kClearNodeText = 0x8211CC50u;
inline constexpr uint32_t kListInit = 0x8220BAC0u, kGetSelection = 0x8220BC20u,
                          kGetPreviousSelection = 0x8220BC28u, kSetSelection = 0x8220BC30u;
inline constexpr uint32_t kPlayUi = 0x821103F0u;
inline constexpr uint32_t kAllocBuffers = 0x8228F6B0u, kFreeBuffers = 0x8228F8F8u, kPlayerName = 0x8228F7D0u;
}  // namespace fn

// Transitions 0 to 6 (SaveLoadStep +12, +16).
namespace transition {
inline constexpr uint32_t kSave = 0, kMove = 1, kClose = 2, kLoad = 3, kReplay = 4, kPlayers = 5, kNotice = 6;
inline constexpr std::array<uint32_t, 7> kFunctions = {fn::kOpenStepSave,    fn::kMoveStep,       fn::kCloseStep,
                                                       fn::kOpenStepLoad,    fn::kOpenStepReplay,
                                                       fn::kOpenStepPlayers, fn::kOpenStepNotice};
}  // namespace transition

// The steps 0 to 26 (SaveLoadStep +0), each called with the game message
// queue; all but 26 are the flows'.
inline constexpr std::array<uint32_t, 27> kSteps = {
    0x821A28E0u, 0x821A2AF8u, 0x821A2C98u, 0x821A2EE8u, 0x821A4D30u,  // save: 0-4
    0x821A2FB0u, 0x821A32C0u, 0x821A33E8u, 0x821A3728u, 0x821A4DE0u,  // load: 5-9
    0x821A3868u, 0x821A3950u,                                         // load: 10, 11
    0x821A3A08u, 0x821A3C60u, 0x821A67E8u, 0x821A3DE8u, 0x821A4E60u,  // replay: 12-16
    0x821A3ED8u, 0x821A4228u, 0x821A4450u, 0x821A4810u, 0x821A4EF8u,  // players: 17-21
    0x821A2208u, 0x821A4970u,                                         // players: 22, 23
    0x821A4AC0u, 0x821A4FD8u,                                         // pick: 24, 25
    0x821A2338u,                                                      // 26: return to idle
};
inline constexpr uint32_t kReturnToIdleStep = 26;

// The exit steps: the abort is not taken in them.
inline constexpr std::array<uint32_t, 6> kExitSteps = {4, 9, 16, 21, 25, 26};

// The flows' openings by command (0 to 7), and whether the opening first
// allocates the save buffers.
struct Opening {
    uint32_t function;
    bool buffers;
};
inline constexpr std::array<Opening, 8> kOpenings = {{
    {0x821A5450u, true},   // 0 save the system save
    {0x821A5540u, true},   // 1 load the system save
    {0x821A1D38u, false},  // 2 the replay list
    {0x821A1E18u, false},  // 3 load the listed replay
    {0x821A1ED8u, false},  // 4 the replay notice
    {0x821A1FA8u, false},  // 5 the replay question
    {0x821A2070u, true},   // 6 the two players' saves
    {0x821A2138u, false},  // 7 pick a player
}};

// The abort's target step by command; 21 for command 6 enters at once when
// nothing is shown.
inline constexpr std::array<uint32_t, 8> kAbortTargets = {4, 9, 16, 16, 16, 16, 21, 25};
inline constexpr uint32_t kPlayersExit = 21;

// One message code's texts: the string id (kNoText: none), the item the
// question starts on (kKeep: kept), and the argument the text is formatted
// with.
enum class Argument : uint8_t { kNone, kRoomNumber, kPlayerName };
struct Text {
    int16_t id;
    int8_t start;
    Argument argument;
};
inline constexpr int16_t kNoText = -1;
inline constexpr int8_t kKeep = -1;

namespace texts {
using A = Argument;
inline constexpr Text N{kNoText, kKeep, A::kNone};
constexpr Text T(int16_t id, int8_t start = kKeep, A argument = A::kNone) { return {id, start, argument}; }

inline constexpr std::array<Text, 12> kSave = {T(62), T(61, 1), N,     N,     T(71, 0), T(72, 1),
                                               T(65, 1), T(66, kKeep, A::kRoomNumber), T(63), T(64), T(67),
                                               T(65, 1)};
inline constexpr std::array<Text, 17> kLoad = {T(70),    T(59, 0), T(59, 0), T(102, 0), T(87),    T(60),
                                               T(88),    T(103),   T(61, 1), T(62),     T(63),    T(64),
                                               T(65, 1), T(65, 1), T(65, 1), T(66, 0, A::kRoomNumber),
                                               T(67, 0)};
inline constexpr std::array<Text, 13> kReplay = {T(62), T(89, 1), T(70),  T(90, 1), T(91),  T(92, 1), T(92, 1),
                                                 T(93), T(94),    T(95),  T(98),    T(103), T(92)};
inline constexpr std::array<Text, 14> kPlayers = {T(101),   T(99, kKeep, A::kPlayerName), T(86, 1), T(62),
                                                  T(83, 1), T(84, 0),  T(84, 1), T(85),    T(86, 1),
                                                  T(86, 1), T(100, kKeep, A::kPlayerName), T(88), T(60),
                                                  T(103)};
}  // namespace texts

// A column's text of a code; codes past the column's end have none.
template <size_t kCount>
constexpr Text TextOf(const std::array<Text, kCount>& column, uint32_t code) {
    return code < kCount ? column[code] : texts::N;
}

// The frames: size and the general registers saved from r31 down.
namespace frames {
inline constexpr uint32_t kSetter = 128, kSetterSaved = 4;
inline constexpr uint32_t kSetterHome = 24;  // r4's home slot in the caller's frame
inline constexpr uint32_t kTransition = 160, kTransitionSaved = 4;
inline constexpr uint32_t kNameBuffer = 96;  // the player's name, 16 bytes
inline constexpr uint32_t kIdSlot = 80;      // the movie id handed to UiMovies::Find
inline constexpr uint32_t kFirstAction = 84, kSecondAction = 92;  // MenuList::Init's ninth and tenth
inline constexpr uint32_t kDispatch = 112, kDispatchSaved = 2;
}  // namespace frames

}  // namespace save_load_dialog
