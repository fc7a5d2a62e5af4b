// The in-race dialog's runners and its box of UI movie 14: the screen and
// step tables the runners index, the box's nodes, named animations, sound
// and question list set-up, the table of message texts by code, and the
// frames and return addresses the translation chooses. The three records
// themselves (the question list, the switch record and the status) are in
// records/race_dialog.h.
#pragma once

#include <cstdint>

namespace race_dialog::box {

// The functions built here.
namespace fn {
inline constexpr uint32_t kSwitchSubScreen = 0x822185B0u;  // RaceMenus::SwitchSubScreen
inline constexpr uint32_t kUpdate = 0x82218F30u;           // RaceDialog::Update
inline constexpr uint32_t kCloseStep = 0x822186A8u;        // RaceDialog::CloseStep, step 1
inline constexpr uint32_t kMoveStep = 0x82218788u;         // RaceDialog::MoveStep, step 2
inline constexpr uint32_t kSetQuestionText = 0x82218838u;  // RaceDialog::SetQuestionText
inline constexpr uint32_t kSetMessageText = 0x82218918u;   // RaceDialog::SetMessageText
inline constexpr uint32_t kOpenStep = 0x82218C10u;         // RaceDialog::OpenStep, step 0
inline constexpr uint32_t kOpenStepStatus0 = 0x82218C90u;  // its part for message code 0
}  // namespace fn

// The screens, by the switch record's +0. 0 to 4 are the dialog's message,
// question, wait, device and room screens; 5 the finished screen.
inline constexpr uint32_t kScreens[] = {0x82217E20u, 0x82217F40u, 0x82218168u,
                                        0x822183A8u, 0x82218478u, 0x82217D40u};
inline constexpr uint32_t kScreenCount = 6;
inline constexpr uint32_t kFinishedScreen = 5;
// The transition steps, by the switch record's +12.
inline constexpr uint32_t kSteps[] = {fn::kOpenStep, fn::kCloseStep, fn::kMoveStep};
inline constexpr uint32_t kStepCount = 3;
inline constexpr uint32_t kOpen = 0, kClose = 1, kMove = 2;

// The movie library's and the sound's functions reached by address beyond
// those the race results' steps name.
namespace callee {
inline constexpr uint32_t kShowNode = 0x8211AC00u;           // UiMovie::ShowNode (movie, item, field)
inline constexpr uint32_t kLoopNamed = 0x8211DDE0u;          // UiMovie::LoopNamed (movie, id)
inline constexpr uint32_t kSetNodeTextOneArg = 0x8211CBD8u;  // UiMovie::SetNodeTextOneArg (movie, node, id, list)
}  // namespace callee

inline constexpr uint32_t kMovie = 14;

// Nodes of movie 14: item 0's fields, and the children found one level down.
namespace node {
inline constexpr uint32_t kItem = 0;
inline constexpr uint32_t kWait = 0;      // the wait indicator
inline constexpr uint32_t kQuestion = 1;  // child 0 the text, child 1 the two items
inline constexpr uint32_t kMessage = 2;   // child 0 the confirm prompt, child 1 the text
inline constexpr uint32_t kQuestionText = 0, kItems = 1;
inline constexpr uint32_t kItemLabels[2] = {3, 4};  // children of the items
inline constexpr uint32_t kItemStrings[2] = {2, 3};
inline constexpr uint32_t kPrompt = 0, kMessageText = 1;
}  // namespace node

// Named animations of movie 14.
namespace anim {
inline constexpr uint32_t kOpenQuestion = 12, kOpenMessage = 13;
inline constexpr uint32_t kCloseQuestion = 14, kCloseMessage = 15;
inline constexpr uint32_t kWaitLoop = 0;
inline constexpr uint32_t kHighlight = 2;  // plus the item
}  // namespace anim

inline constexpr uint32_t kSound = 5;  // the box opens or closes

// DialogStatus +16 and +20.
namespace layout {
inline constexpr uint32_t kMessage = 0, kQuestion = 1, kWait = 2;
}

// The question list's set-up: 2 items, 2 rows, wrapping, moved by 154,
// 153, 155 and 156, confirmed by 159 and left by 158.
namespace list_setup {
inline constexpr uint32_t kItems = 2, kRows = 2, kWrap = 1;
inline constexpr uint32_t kActions[6] = {154, 153, 155, 156, 159, 158};
}  // namespace list_setup

// The message codes 0 to 11: their string and whether the question starts
// on item 1. Code 7 formats its string with one number; codes 12 and above
// keep the text the open operation set.
struct MessageText {
    uint32_t string;
    bool second_item;
};
inline constexpr MessageText kTexts[] = {
    {62, false}, {75, true},  {69, false}, {70, false}, {76, true},  {77, true},
    {79, true},  {78, false}, {79, true},  {80, false}, {81, false}, {82, false},
};
inline constexpr uint32_t kTextCount = 12;
inline constexpr uint32_t kNumberCode = 7, kNumber = 1340;
static_assert(sizeof(kTexts) / sizeof(kTexts[0]) == kTextCount);

// Frames, and the return addresses chosen inside each function.
namespace frames {
inline constexpr uint32_t kRunner = 112, kRunnerSaved = 2;    // r30, r31
inline constexpr uint32_t kStep = 144, kStepSaved = 4;        // r28 to r31, above the two argument slots
inline constexpr uint32_t kText = 128, kTextSaved = 4;        // r28 to r31
inline constexpr uint32_t kMovieWord = 80;                    // the movie id for UiMovies::Find
inline constexpr uint32_t kNinth = 84, kTenth = 92;           // MenuList::Init's last two arguments
inline constexpr uint32_t kFirstVariadicHome = 24;            // r4's home slot in the caller's frame
}  // namespace frames

}  // namespace race_dialog::box
