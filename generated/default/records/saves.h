// The save and load screen: its module words, statics, step and parameter
// records, states, commands, handler addresses and the callees it reaches.
#pragma once

#include <cstdint>

namespace save_load_screen {

// Module words after the 9,604-byte handler table (the state is the table's).
namespace module {
inline constexpr uint32_t kState = 9604;
inline constexpr uint32_t kMovieLoaded = 9608;
inline constexpr uint32_t kPreload = 9612;
inline constexpr uint32_t kSize = 9640;
}  // namespace module

// The statics: guest pointers to the three records, 0 when absent.
namespace statics {
inline constexpr uint32_t kStep = 0x826D844Cu;
inline constexpr uint32_t kList = 0x826D8450u;
inline constexpr uint32_t kParams = 0x826D8454u;
}  // namespace statics

// SaveLoadStep, 28 bytes.
namespace step {
inline constexpr uint32_t kCurrent = 0;     // 0 to 26, -1 while a transition plays
inline constexpr uint32_t kNext = 4;        // entered when the transition ends
inline constexpr uint32_t kReserved8 = 8;
inline constexpr uint32_t kPlaying = 12;    // transition 0 to 6, -1 none
inline constexpr uint32_t kQueued = 16;     // -1 none
inline constexpr uint32_t kReserved20 = 20;
inline constexpr uint32_t kPhase = 24;
inline constexpr uint32_t kSize = 28;
}  // namespace step

// SaveLoadParams, 68 bytes.
namespace params {
inline constexpr uint32_t kReserved0 = 0;
inline constexpr uint32_t kResult = 4;
inline constexpr uint32_t kReserved8 = 8;
inline constexpr uint32_t kMessageCode = 12;
inline constexpr uint32_t kLayoutShown = 16;
inline constexpr uint32_t kLayoutNext = 20;
inline constexpr uint32_t kTicks = 24;
inline constexpr uint32_t kAbort = 28;
inline constexpr uint32_t kPendingState = 32;  // kNoPendingState: none
inline constexpr uint32_t kCommand = 36;
inline constexpr uint32_t kReplayIndex = 40;
inline constexpr uint32_t kPlayer = 44;
inline constexpr uint32_t kFirstItem = 48;
inline constexpr uint32_t kAnsweringPlayer = 52;
inline constexpr uint32_t kConfirmShown = 56;
inline constexpr uint32_t kSettingsCopied = 60;
inline constexpr uint32_t kReserved64 = 64;
inline constexpr uint32_t kSize = 68;
inline constexpr uint32_t kNoPendingState = 21;
}  // namespace params

inline constexpr uint32_t kListSize = 72;
inline constexpr uint32_t kListItems = 68;
inline constexpr uint32_t kListPadSlot = 60;

// Module states.
namespace state {
inline constexpr uint32_t kCreated = 0, kLoading = 1, kWaiting = 2, kOpening = 4, kRunning = 5, kReleased = 6,
                          kLeaving = 7, kEmptyOnly = 8, kIdle = 9;
}  // namespace state

// Messages every constructor registers.
namespace message_id {
inline constexpr uint32_t kDraw = 0, kUpdate = 1, kEmpty = 3, kLeave = 4;
}  // namespace message_id

inline constexpr uint32_t kMovie = 44;
inline constexpr uint32_t kMovieResource = 22588;
inline constexpr uint32_t kCommit = 0x1000, kReadWrite = 4, kRelease = 0x8000;
inline constexpr uint32_t kGameModeWord = 0x826032DCu;

// The screen's functions and the callees it reaches.
namespace fn {
inline constexpr uint32_t kConstructMain = 0x821A6E18u, kConstructTitle = 0x821A7470u,
                          kConstructMode9 = 0x821A7AC8u, kConstructMode4 = 0x821A8210u,
                          kConstructMode5 = 0x821A87F0u;
inline constexpr uint32_t kCreate = 0x821A2608u, kLoadMovie = 0x821A1D10u, kWaitForMovie = 0x821A26F0u,
                          kOpen = 0x821A6608u, kOpenCase0 = 0x821A6650u, kTick = 0x821A6AF0u,
                          kDraw = 0x821A64A0u, kRequestAbort = 0x821A1D20u, kLeave = 0x821A4C58u,
                          kRelease = 0x821A1CA0u, kReturnToIdle = 0x821A2338u;
inline constexpr uint32_t kCommandSaveSystem = 0x821A2760u, kCommandLoadSystem = 0x821A2790u,
                          kCommandLoadPlayers = 0x821A27C0u, kCommandReplayLoad = 0x821A27F0u,
                          kCommandReplayList = 0x821A2820u, kCommandReplayNotice = 0x821A2850u,
                          kCommandReplayQuestion = 0x821A2880u, kCommandPickPlayer = 0x821A28B0u;
inline constexpr uint32_t kEmptyHandler = 0x82106540u;
inline constexpr uint32_t kAdd = 0x82106158u;  // MessageHandlers::Add
inline constexpr uint32_t kVirtualAlloc = 0x82295398u, kVirtualFree = 0x82295330u;
inline constexpr uint32_t kMoviesLoad = 0x8211E808u, kMoviesIsLoaded = 0x8211BE98u, kMoviesFind = 0x8211B3F0u,
                          kMoviesUnload = 0x8211E258u, kMovieStopAll = 0x8211DFF8u;
inline constexpr uint32_t kFreeItems = 0x8220BBB0u;  // MenuList::FreeItems
}  // namespace fn

// One command handler: its address and the code it stores.
struct CommandHandler {
    uint32_t handler, code;
};

inline constexpr CommandHandler kCommandHandlers[] = {
    {fn::kCommandSaveSystem, 0},   {fn::kCommandLoadSystem, 1},   {fn::kCommandReplayList, 2},
    {fn::kCommandReplayLoad, 3},   {fn::kCommandReplayNotice, 4}, {fn::kCommandReplayQuestion, 5},
    {fn::kCommandLoadPlayers, 6},  {fn::kCommandPickPlayer, 7},
};

}  // namespace save_load_screen
