// Translated functions: the save and load screen's module handlers. Create
// allocates the step, list and parameter records into their statics and sets
// their first words; the movie's load and wait; the eight command handlers;
// the abort request; the leave, which unloads movie 44 and, in the front
// end's modes, posts the leave again for the release; the release; and the
// step that returns the screen to idle.
#include <cstdint>
#include <string_view>

#include <fmt/format.h>

#include "base/title_end.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "qel_pch.h"
#include "records/message_tables.h"
#include "records/saves.h"
#include "records/ui_movies.h"

PPC_FUNC(sub_82295398);  // VirtualAlloc
PPC_FUNC(sub_82295330);  // VirtualFree
PPC_FUNC(sub_8211E808);  // UiMovies::Load
PPC_FUNC(sub_8211BE98);  // UiMovies::IsLoaded
PPC_FUNC(sub_8211B3F0);  // UiMovies::Find
PPC_FUNC(sub_8211E258);  // UiMovies::Unload
PPC_FUNC(sub_8211DFF8);  // UiMovie::StopAll
PPC_FUNC(sub_8220BBB0);  // MenuList::FreeItems

namespace sl = save_load_screen;
namespace st = save_load_screen::step;
namespace pr = save_load_screen::params;

using namespace ppc_ops;

namespace {

constexpr uint32_t kFrame = 112;
constexpr unsigned kSaved = 2;  // r31 the module, r30 the queue
constexpr uint32_t kIdSlot = 80;
constexpr uint32_t kMinusOne = 0xFFFFFFFFu;

uint32_t Static(uint8_t* base, uint32_t address) { return PPC_LOAD_U32(address); }

// li r3,0; li r4,size; li r5,4096; li r6,4; bl VirtualAlloc; stw r3,static.
uint32_t Allocate(PPCContext& ctx, uint8_t* base, uint32_t size, uint32_t into, uint32_t site,
                  std::string_view what) {
    ctx.r3 = 0;
    ctx.r4 = size;
    ctx.r5 = sl::kCommit;
    ctx.r6 = sl::kReadWrite;
    Call(ctx, base, &sub_82295398, site);
    const uint32_t block = U32(ctx.r3);
    // qel-fix: the title stores the refused block's 0 and then writes the
    // record's words at the bottom of guest memory; a refused block now ends
    // the program with one line.
    if (block == 0)
        base::EndTitle(1, fmt::format("save and load screen: no memory for the {} ({} bytes); ending the program",
                                      what, size));
    PPC_STORE_U32(into, block);
    return block;
}

// lwz r3,static; li r4,0; li r5,-32768 (clrlwi); bl VirtualFree.
void Free(PPCContext& ctx, uint8_t* base, uint32_t from, uint32_t site) {
    ctx.r3 = PPC_LOAD_U32(from);
    ctx.r4 = 0;
    ctx.r5 = sl::kRelease;
    Call(ctx, base, &sub_82295330, site);
}

// The command handlers' shared body: +36 = code; the state 4 with the movie
// loaded, else 1.
void Command(PPCContext& ctx, uint8_t* base, uint32_t code) {
    const uint32_t module = U32(ctx.r3);
    PPC_STORE_U32(Static(base, sl::statics::kParams) + pr::kCommand, code);
    const uint32_t loaded = PPC_LOAD_U32(module + sl::module::kMovieLoaded);
    PPC_STORE_U32(module + sl::module::kState, loaded != 0 ? sl::state::kOpening : sl::state::kLoading);
}

// The front end's modes, in which the leave posts itself again.
bool PostsLeave(uint32_t mode) { return mode == 2 || mode == 4 || mode == 6 || mode == 8 || mode == 10; }

}  // namespace

// sub_821A2608 SaveLoadScreen::Create(r3 module): +9608 = 0; the step record
// (28), list (72) and parameters (68) allocated into their statics; the step
// words 0, 0, 0 at +0/+4/+8, -1 at +12 and +20, 0 at +24; the list's item and
// pad words 0 when the list was given; the parameters' +0, +56, +60 = 0 and
// +32 = 21; then the state 1 when preloaded, else 9.
PPC_FUNC_IMPL(__imp__sub_821A2608) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = ctx.r3;
    const uint32_t module = U32(ctx.r31);
    PPC_STORE_U32(module + sl::module::kMovieLoaded, 0);
    const uint32_t step = Allocate(ctx, base, st::kSize, sl::statics::kStep, sl::fn::kCreate + 0x30, "step record");
    PPC_STORE_U32(step + st::kCurrent, 0);
    PPC_STORE_U32(step + st::kNext, 0);
    PPC_STORE_U32(step + st::kReserved8, 0);
    PPC_STORE_U32(step + st::kPlaying, kMinusOne);
    PPC_STORE_U32(step + st::kReserved20, kMinusOne);
    PPC_STORE_U32(step + st::kPhase, 0);
    const uint32_t list = Allocate(ctx, base, sl::kListSize, sl::statics::kList, sl::fn::kCreate + 0x70, "list");
    if (list != 0) {
        PPC_STORE_U32(list + sl::kListItems, 0);
        PPC_STORE_U32(list + sl::kListPadSlot, 0);
    }
    const uint32_t params = Allocate(ctx, base, pr::kSize, sl::statics::kParams, sl::fn::kCreate + 0xA0, "parameters");
    PPC_STORE_U32(params + pr::kReserved0, 0);
    PPC_STORE_U32(params + pr::kConfirmShown, 0);
    PPC_STORE_U32(params + pr::kSettingsCopied, 0);
    PPC_STORE_U32(params + pr::kPendingState, pr::kNoPendingState);
    const uint32_t preload = PPC_LOAD_U32(module + sl::module::kPreload);
    PPC_STORE_U32(module + sl::module::kState, preload != 0 ? sl::state::kLoading : sl::state::kIdle);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_821A1D10 SaveLoadScreen::LoadMovie(r3 module): UiMovies::Load(44,
// 22588), a tail call.
PPC_FUNC_IMPL(__imp__sub_821A1D10) {
    ctx.r3 = sl::kMovie;
    ctx.r4 = sl::kMovieResource;
    sub_8211E808(ctx, base);
}

// sub_821A26F0 SaveLoadScreen::WaitForMovie(r3 module): +9608 = 1 once
// UiMovies::IsLoaded(44); with the movie loaded, the state 9 when preloaded,
// else 4 (a command came while the movie was not loaded).
PPC_FUNC_IMPL(__imp__sub_821A26F0) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = ctx.r3;
    const uint32_t module = U32(ctx.r31);
    if (PPC_LOAD_U32(module + sl::module::kMovieLoaded) == 0) {
        ctx.r3 = sl::kMovie;
        Call(ctx, base, &sub_8211BE98, sl::fn::kWaitForMovie + 0x28);
        if ((ctx.r3 & 0xFF) != 0) PPC_STORE_U32(module + sl::module::kMovieLoaded, 1);
    }
    if (PPC_LOAD_U32(module + sl::module::kMovieLoaded) != 0) {
        const uint32_t preload = PPC_LOAD_U32(module + sl::module::kPreload);
        PPC_STORE_U32(module + sl::module::kState, preload != 0 ? sl::state::kIdle : sl::state::kOpening);
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// The command handlers (r3 module): the code, then the state.
PPC_FUNC_IMPL(__imp__sub_821A2760) { Command(ctx, base, 0); }  // SaveLoadScreen::CommandSaveSystem
PPC_FUNC_IMPL(__imp__sub_821A2790) { Command(ctx, base, 1); }  // SaveLoadScreen::CommandLoadSystem
PPC_FUNC_IMPL(__imp__sub_821A2820) { Command(ctx, base, 2); }  // SaveLoadScreen::CommandReplayList
PPC_FUNC_IMPL(__imp__sub_821A27F0) { Command(ctx, base, 3); }  // SaveLoadScreen::CommandReplayLoad
PPC_FUNC_IMPL(__imp__sub_821A2850) { Command(ctx, base, 4); }  // SaveLoadScreen::CommandReplayNotice
PPC_FUNC_IMPL(__imp__sub_821A2880) { Command(ctx, base, 5); }  // SaveLoadScreen::CommandReplayQuestion
PPC_FUNC_IMPL(__imp__sub_821A27C0) { Command(ctx, base, 6); }  // SaveLoadScreen::CommandLoadPlayers
PPC_FUNC_IMPL(__imp__sub_821A28B0) { Command(ctx, base, 7); }  // SaveLoadScreen::CommandPickPlayer

// sub_821A1D20 SaveLoadScreen::RequestAbort(r3 module): the parameters' +28
// = 1.
PPC_FUNC_IMPL(__imp__sub_821A1D20) { PPC_STORE_U32(Static(base, sl::statics::kParams) + pr::kAbort, 1); }

// sub_821A4C58 SaveLoadScreen::Leave(r3 module, r4 queue): the state 7; movie
// 44 found, its animations stopped and the movie unloaded; in game modes 2,
// 4, 6, 8 and 10 message 4 posted so that the release follows.
PPC_FUNC_IMPL(__imp__sub_821A4C58) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    PPC_STORE_U32(U32(ctx.r31) + sl::module::kState, sl::state::kLeaving);
    PPC_STORE_U32(U32(ctx.r1) + kIdSlot, sl::kMovie);
    ctx.r3 = ui_movies::table::kAddress;
    ctx.r4 = U32(ctx.r1) + kIdSlot;
    Call(ctx, base, &sub_8211B3F0, sl::fn::kLeave + 0x2C);
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r3));
    Call(ctx, base, &sub_8211DFF8, sl::fn::kLeave + 0x34);
    ctx.r3 = sl::kMovie;
    Call(ctx, base, &sub_8211E258, sl::fn::kLeave + 0x3C);
    if (PostsLeave(PPC_LOAD_U32(sl::kGameModeWord)))
        game_core::PostMessage(base, U32(ctx.r30), sl::message_id::kLeave, 0, 0);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_821A1CA0 SaveLoadScreen::Release(r3 module): the list's item words
// freed, the three records released, the three statics 0.
PPC_FUNC_IMPL(__imp__sub_821A1CA0) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r3 = PPC_LOAD_U32(sl::statics::kList);
    Call(ctx, base, &sub_8220BBB0, sl::fn::kRelease + 0x18);
    Free(ctx, base, sl::statics::kStep, sl::fn::kRelease + 0x2C);
    Free(ctx, base, sl::statics::kList, sl::fn::kRelease + 0x40);
    Free(ctx, base, sl::statics::kParams, sl::fn::kRelease + 0x54);
    PPC_STORE_U32(sl::statics::kStep, 0);
    PPC_STORE_U32(sl::statics::kList, 0);
    PPC_STORE_U32(sl::statics::kParams, 0);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_821A2338 SaveLoadScreen::ReturnToIdle (step 26; r3 queue): the pending
// state 9, which the tick applies in the same tick.
PPC_FUNC_IMPL(__imp__sub_821A2338) {
    PPC_STORE_U32(Static(base, sl::statics::kParams) + pr::kPendingState, sl::state::kIdle);
}
