// Translated functions: the pause menu's frame. Its four blocks made and
// released, the menu opened on UI movie 4 with its opening steps queued, the
// per-tick step runner and the screen dispatcher. The screen and step tables
// are the menu's own (records/pause_menu.h); a screen or step is reached by
// its guest address, so that one built apart or still to come is called the
// same way. Return addresses the title's layout does not fix are chosen
// inside each function.
#include <cstdint>
#include <iterator>

#include <fmt/format.h>

#include "base/title_end.h"
#include "guest_frames.h"
#include "pause_menu_two_steps.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/pause_menu.h"
#include "records/race_dialog.h"

namespace bl = pause_menu::blocks;
namespace ps = pause_menu::settings;
namespace mc = pause_menu::machine;
namespace fn = pause_menu::fn;

using namespace ppc_ops;

namespace {

// r31 saved (the block or cell in hand), r30 (the switch record).
constexpr uint32_t kFrame = 112, kSaved = 2;
constexpr uint32_t kIdSlot = 80;  // Open: the movie id UiMovies::Find reads

// lis r11,hi; lwz rD,lo(r11): one of the four statics.
uint64_t Static(PPCContext& ctx, uint8_t* base, uint32_t at) {
    ctx.r11 = Lis(at);                                                        // lis r11,-32146
    return PPC_LOAD_U32(U32(ctx.r11 + Low(at)));                              // lwz rD,lo(r11)
}

// qel-fix: the title tests only the list's block and writes the others
// through whatever the allocation answered (the switch record at once, the
// cell and settings when the menu opens); a refused block of any of the four
// ends the program with one line before any write through it.
// The four blocks, each through the pause menus' shared step: `site` is
// the bl's address.
void Allocate(PPCContext& ctx, uint8_t* base, uint32_t size, uint32_t at, uint32_t site, const char* what) {
    pause_menu_two_steps::TakeBlock(ctx, base, size, at, bl::kRefusedLine, what, site + 4);
}

// lis r11,hi; lwz r3,lo(r11); li r4,0; li r5,0x8000; bl VirtualFree; li r10,0;
// stw r10,lo(r11).
void Release(PPCContext& ctx, uint8_t* base, uint32_t at, uint32_t site) {
    ctx.r3 = Static(ctx, base, at);
    ctx.r4 = 0;                                                               // li r4,0
    ctx.r5 = bl::kRelease;                                                    // li r5,0; ori r5,r5,32768
    ctx.lr = site + 4;
    PPC_CALL_UNBUILT(site, fn::kVirtualFree);                                 // bl VirtualFree
    ctx.r11 = Lis(at);                                                        // lis r11,-32146
    ctx.r10 = 0;                                                              // li r10,0
    PPC_STORE_U32(U32(ctx.r11 + Low(at)), U32(ctx.r10));                      // stw r10,lo(r11)
}

// The guest address of entry `index` of a table of `count`. The tables are
// the menu's own; an index outside one cannot come from the menu's screens
// and steps, so it ends the program naming it.
uint32_t Entry(const uint32_t* table, uint32_t count, uint32_t index, const char* what) {
    if (index >= count) base::EndTitle(1, fmt::format(fmt::runtime(mc::kOutsideLine), what,
                                                      static_cast<int32_t>(index), count));
    return table[index];
}

}  // namespace

// sub_8220D7E8 PauseMenu::Create: the movie cell (4 bytes), settings (160),
// list (72; +68 and +60 cleared) and switch record (28; MenuList::Clear to
// screen 0), in that order.
PPC_FUNC_IMPL(__imp__sub_8220D7E8) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    Allocate(ctx, base, bl::kCellSize, bl::kCell, fn::kCreate + 0x1C, "movie cell");
    Allocate(ctx, base, bl::kSettingsSize, bl::kSettings, fn::kCreate + 0x38, "settings block");
    Allocate(ctx, base, bl::kListSize, bl::kList, fn::kCreate + 0x54, "menu list");
    if (U32(ctx.r31) != 0) {                                                  // cmplwi r31,0; beq
        ctx.r11 = 0;                                                          // li r11,0
        PPC_STORE_U32(U32(ctx.r31) + bl::kListItems, U32(ctx.r11));           // stw r11,68(r31)
        PPC_STORE_U32(U32(ctx.r31) + bl::kListPadSlot, U32(ctx.r11));         // stw r11,60(r31)
    }
    Allocate(ctx, base, bl::kSwitchSize, bl::kSwitch, fn::kCreate + 0x7C, "switch record");
    ctx.r3 = ctx.r31;                                                         // mr r3,r31
    ctx.r4 = 0;                                                               // li r4,0
    ctx.lr = fn::kCreate + 0x94;
    PPC_CALL_UNBUILT(fn::kCreate + 0x90, fn::kListClear);                     // bl MenuList::Clear
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_8220C4C8 PauseMenu::Destroy: nothing while the cell's static is 0;
// otherwise the list's item words, then the cell, settings, list and switch
// record released, each static 0 after its block.
PPC_FUNC_IMPL(__imp__sub_8220C4C8) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r10 = Static(ctx, base, bl::kCell);
    if (U32(ctx.r10) != 0) {                                                  // cmplwi r10,0; beq
        ctx.r3 = Static(ctx, base, bl::kList);
        ctx.lr = fn::kDestroy + 0x28;
        PPC_CALL_UNBUILT(fn::kDestroy + 0x24, fn::kFreeItems);                // bl MenuList::FreeItems
        Release(ctx, base, bl::kCell, fn::kDestroy + 0x38);
        Release(ctx, base, bl::kSettings, fn::kDestroy + 0x50);
        Release(ctx, base, bl::kList, fn::kDestroy + 0x68);
        Release(ctx, base, bl::kSwitch, fn::kDestroy + 0x80);
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_8220FA88 PauseMenu::Open(r3 the movie cell, r4 kind, r5 restriction
// flag): kind and flag into the settings; UI movie 4 found into the cell and
// its pose reset; the settings loaded; steps 1 and 2 queued before screen 0;
// sound 6.
PPC_FUNC_IMPL(__imp__sub_8220FA88) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r11 = Static(ctx, base, bl::kSettings);
    PPC_STORE_U32(U32(ctx.r11) + ps::kKind, U32(ctx.r4));                     // stw r4,132(r11)
    PPC_STORE_U32(U32(ctx.r11) + ps::kRestricted, U32(ctx.r5));               // stw r5,156(r11)
    ctx.r10 = pause_menu::kMovie;                                             // li r10,4
    PPC_STORE_U32(U32(ctx.r1) + kIdSlot, U32(ctx.r10));                       // stw r10,80(r1)
    ctx.r3 = Lis(fn::kMovieTable);                                            // lis r3,-32148
    ctx.r3 = U32(ctx.r3 + Low(fn::kMovieTable));                              // addi r3,r3,23756
    ctx.r4 = U32(ctx.r1) + kIdSlot;                                           // addi r4,r1,80
    ctx.lr = fn::kOpen + 0x3C;
    PPC_CALL_UNBUILT(fn::kOpen + 0x38, fn::kMoviesFind);                      // bl UiMovies::Find
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r3));                                       // lwz r3,0(r3)
    PPC_STORE_U32(U32(ctx.r31), U32(ctx.r3));                                 // stw r3,0(r31)
    ctx.lr = fn::kOpen + 0x48;
    PPC_CALL_UNBUILT(fn::kOpen + 0x44, fn::kResetPose);                       // bl UiMovie::ResetPose
    ctx.lr = fn::kOpen + 0x4C;
    PPC_CALL_UNBUILT(fn::kOpen + 0x48, fn::kLoadSettings);                    // bl PauseMenu::LoadSettings
    ctx.r3 = Static(ctx, base, bl::kSwitch);
    ctx.r4 = 0;                                                               // li r4,0
    ctx.r5 = mc::kOpenStep;                                                   // li r5,1
    ctx.r6 = mc::kIdleStep;                                                   // li r6,2
    ctx.lr = fn::kOpen + 0x64;
    PPC_CALL_UNBUILT(fn::kOpen + 0x60, fn::kSwitchScreen);                    // bl MenuList::SwitchScreen
    ctx.r3 = pause_menu::kOpenSound;                                          // li r3,6
    ctx.lr = fn::kOpen + 0x6C;
    PPC_CALL_UNBUILT(fn::kOpen + 0x68, fn::kPlayUi);                          // bl Sounds::PlayUi
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_8220FB10 PauseMenu::Update(r3 the movie cell): with no step running
// the movie advances (hold 0) and the record is left alone; otherwise the
// running step runs (an index below -1 counts as finished) and the record
// moves on by its answer. While screen 4 is current the dialog's step runner
// follows.
PPC_FUNC_IMPL(__imp__sub_8220FB10) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = Static(ctx, base, bl::kSwitch);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + mc::kStep);                         // lwz r11,12(r30)
    const int32_t step = static_cast<int32_t>(U32(ctx.r11));
    if (step == -1) {                                                         // cmpwi cr6,r11,-1; bne cr6
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r31));                                  // lwz r3,0(r31)
        ctx.r4 = 0;                                                           // li r4,0
        ctx.lr = fn::kUpdate + 0x34;
        PPC_CALL_UNBUILT(fn::kUpdate + 0x30, fn::kMovieUpdate);               // bl UiMovie::Update
    } else {
        if (step < -1) {                                                      // bge cr6
            ctx.r4 = 1;                                                       // li r4,1
        } else {
            // rlwinm r10,r11,2,0,29; lwzx r10,r10,r9; mtctr r10; addi r3,r30,24; bctrl
            const uint32_t target = Entry(mc::kSteps, std::size(mc::kSteps), U32(ctx.r11), "step");
            ctx.r3 = U32(ctx.r30) + mc::kProgress;                            // addi r3,r30,24
            ctx.lr = fn::kUpdate + 0x5C;
            PPC_CALL_UNBUILT(fn::kUpdate + 0x58, target);                     // bctrl
            ctx.r4 = U32(ctx.r3);                                             // mr r4,r3
        }
        ctx.r3 = ctx.r30;                                                     // mr r3,r30
        ctx.lr = fn::kUpdate + 0x68;
        PPC_CALL_UNBUILT(fn::kUpdate + 0x64, fn::kClearSelection);            // bl MenuList::ClearSelection
    }
    ctx.r30 = Static(ctx, base, bl::kSwitch);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + mc::kScreen);                       // lwz r11,0(r30)
    if (U32(ctx.r11) == mc::kQuestionScreen) {                                // cmpwi cr6,r11,4; bne cr6
        ctx.lr = fn::kUpdate + 0x80;
        PPC_CALL_UNBUILT(fn::kUpdate + 0x7C, fn::kDialogUpdate);              // bl RaceDialog::Update
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_8220F638 PauseMenu::Choice (RunScreen): 0 while a step runs (screen
// -1); otherwise the current screen runs with the caller's registers and its
// answer is returned.
PPC_FUNC_IMPL(__imp__sub_8220F638) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r11 = Static(ctx, base, bl::kSwitch);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + mc::kScreen);                       // lwz r11,0(r11)
    if (U32(ctx.r11) == mc::kNone) {                                          // cmpwi cr6,r11,-1; bne cr6
        ctx.r3 = 0;                                                           // li r3,0
    } else {
        const uint32_t target = Entry(mc::kScreens, std::size(mc::kScreens), U32(ctx.r11), "screen");
        ctx.lr = fn::kRunScreen + 0x38;
        PPC_CALL_UNBUILT(fn::kRunScreen + 0x34, target);                      // bctrl
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}
