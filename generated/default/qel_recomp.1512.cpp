// Translated functions: the in-race UI block's creation and destruction.
// The block (1,040 bytes of committed pages, its address at 0x826D84F0) is
// made with the in-race menus' blocks, then set up for the race's kind; on
// the way out the menus go first, then the block's shutdown, then its pages.
#include <cstdint>

#include "base/log.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/race_hud.h"

PPC_FUNC(sub_82295398);  // VirtualAlloc
PPC_FUNC(sub_82295330);  // VirtualFree
PPC_FUNC(sub_8220D7E8);  // PauseMenu::Create
PPC_FUNC(sub_82210868);  // RaceMenus::Create3
PPC_FUNC(sub_8221B1F0);  // PostRaceMenu::Create
PPC_FUNC(sub_82219138);  // RaceMenus::AllocBuffer
PPC_FUNC(sub_8221F390);  // RaceSummary::Create
PPC_FUNC(sub_8221FA30);  // EndBanner::Create (RaceOutcomeScreen::Create)
PPC_FUNC(sub_82217D70);  // RaceMenus::CreateBlocks (RaceDialog::Create)
PPC_FUNC(sub_8221BDD0);  // ResultsFlow::Create (RaceResultsScreen::Create)
PPC_FUNC(sub_82211DA0);  // RaceUi::Init (RaceUi::SetUp)
PPC_FUNC(sub_8220C4C8);  // PauseMenu::Destroy
PPC_FUNC(sub_8220FC98);  // RaceMenus::Destroy3
PPC_FUNC(sub_8221A3E8);  // PostRaceMenu::Destroy
PPC_FUNC(sub_82219170);  // RaceMenus::FreeBuffer
PPC_FUNC(sub_8221F3C8);  // RaceSummary::Free
PPC_FUNC(sub_8221FA68);  // EndBanner::Free
PPC_FUNC(sub_82217CD0);  // RaceMenus::ReleaseBlocks
PPC_FUNC(sub_8221BE30);  // ResultsFlow::Free
PPC_FUNC(sub_82211B98);  // RaceUi::Shutdown

namespace ui = race_hud::ui;
namespace lc = race_hud::lifecycle;
namespace fn = race_hud::fn;

using namespace ppc_ops;

namespace {

// r31 saved.
constexpr uint32_t kFrame = 112, kSaved = 1;

// lis r11,hi; lwz r3,lo(r11): the block's address.
void LoadBlock(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = Lis(ui::kPointer);                                            // lis r11,-32146
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r11 + Low(ui::kPointer)));                // lwz r3,-31504(r11)
}

// li r11,0; lis r10,hi; stw r11,lo(r10).
void ClearBlockWord(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = 0;                                                            // li r11,0
    ctx.r10 = Lis(ui::kPointer);                                            // lis r10,-32146
    PPC_STORE_U32(U32(ctx.r10 + Low(ui::kPointer)), U32(ctx.r11));          // stw r11,-31504(r10)
}

}  // namespace

// sub_82211F40 RaceUi::Create(r3 kind): the block allocated (VirtualAlloc 0,
// 1040, commit, read-write) and its address stored at 0x826D84F0; the pause
// menu, the third in-race menu, the race end menu, the menus' buffer, the
// race summary, the end banner, the menus' state blocks and the results flow
// created in that order; then RaceUi::Init(block, kind).
PPC_FUNC_IMPL(__imp__sub_82211F40) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r3 = 0;                                                             // li r3,0
    ctx.r4 = ui::kBytes;                                                    // li r4,1040
    ctx.r5 = lc::kCommit;                                                   // li r5,4096
    ctx.r6 = lc::kReadWrite;                                                // li r6,4
    Call(ctx, base, &sub_82295398, fn::kUiCreate + lc::sites::kAlloc);      // bl VirtualAlloc
    ctx.r11 = Lis(ui::kPointer);                                            // lis r11,-32146
    PPC_STORE_U32(U32(ctx.r11 + Low(ui::kPointer)), U32(ctx.r3));           // stw r3,-31504(r11)
    // qel-fix: the title takes the block as made; without it the race runs
    // without its HUD (the race states skip a missing UI) rather than set up
    // a block at address 0.
    const bool made = U32(ctx.r3) != 0;
    if (!made)
        base::Log(base::LogLevel::kError, "in-race UI: can't allocate its {}-byte block; the race runs without its HUD",
                  ui::kBytes);
    uint32_t site = fn::kUiCreate + lc::sites::kFirstCreate;
    for (PPCFunc* create : {&sub_8220D7E8, &sub_82210868, &sub_8221B1F0, &sub_82219138, &sub_8221F390,
                            &sub_8221FA30, &sub_82217D70, &sub_8221BDD0}) {
        Call(ctx, base, create, site);                                      // bl the creation
        site += lc::sites::kCallStride;
    }
    if (made) {
        LoadBlock(ctx, base);
        ctx.r4 = U32(ctx.r31);                                              // mr r4,r31
        Call(ctx, base, &sub_82211DA0, fn::kUiCreate + lc::sites::kInit);   // bl RaceUi::Init
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82211D18 RaceUi::Destroy(): the pause menu, the third in-race menu,
// the race end menu, the menus' buffer, the race summary, the end banner, the
// menus' state blocks and the results flow released in that order;
// RaceUi::Shutdown(block); a block there is freed (VirtualFree, release) and
// 0x826D84F0 cleared.
PPC_FUNC_IMPL(__imp__sub_82211D18) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    uint32_t site = fn::kUiDestroy + lc::sites::kFirstRelease;
    for (PPCFunc* release : {&sub_8220C4C8, &sub_8220FC98, &sub_8221A3E8, &sub_82219170, &sub_8221F3C8,
                             &sub_8221FA68, &sub_82217CD0, &sub_8221BE30}) {
        Call(ctx, base, release, site);                                     // bl the release
        site += lc::sites::kCallStride;
    }
    LoadBlock(ctx, base);
    Call(ctx, base, &sub_82211B98, fn::kUiDestroy + lc::sites::kShutdown);  // bl RaceUi::Shutdown
    LoadBlock(ctx, base);
    if (U32(ctx.r3) != 0) {                                                 // cmplwi r3,0; beq
        ctx.r4 = 0;                                                         // li r4,0
        ctx.r5 = lc::kRelease;                                              // li r5,-32768; clrldi
        Call(ctx, base, &sub_82295330, fn::kUiDestroy + lc::sites::kFree);  // bl VirtualFree
        ClearBlockWord(ctx, base);
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}
