// Translated functions: the race UI's set-up and the movie set of each race
// HUD kind. The set-up resets the UI movie table, loads the race's string
// banks and the movies of its kind, keeps the menus' and screens' pointers
// in the UI block, sets up the HUD panel and creates the gauge HUD.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/race_hud.h"
#include "records/race_ui_setup.h"

PPC_FUNC(sub_8211AD00);  // ui_movies::ResetMovieTable (UiMovies::Reset)
PPC_FUNC(sub_8210A8D0);  // Strings::LoadBanks
PPC_FUNC(sub_8211E808);  // UiMovies::Load
PPC_FUNC(sub_82215260);  // HudPanel::Init (the panel set-up)
PPC_FUNC(sub_82216A60);  // RaceHud::CreateGaugeHud
PPC_FUNC(sub_82211BE8);  // RaceUi::MovieMaskFor
PPC_FUNC(sub_82211C1C);  // the kind-0 mask

namespace su = race_ui_setup;
namespace fn = race_ui_setup::fn;
namespace ui = race_hud::ui;

using namespace ppc_ops;

namespace {

// SetUp: r28 to r31 saved (the table, the movie, the mask and kind, the block).
constexpr uint32_t kSetUpFrame = 128, kSetUpSaved = 4;

namespace sites {
inline constexpr uint32_t kReset = 0x18, kBanks = 0x2C, kMask = 0x38, kLoad = 0x64;
inline constexpr uint32_t kPanel = 0xC4, kGauge = 0xCC;
}  // namespace sites
static_assert(fn::kSetUp + sites::kGauge < fn::kResume);

// lis r3,hi; ori r3,r3,lo: a mask as the kind's case builds it.
void LoadMask(PPCContext& ctx, uint32_t mask) {
    ctx.r3 = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(mask & 0xFFFF0000u)));  // lis r3,hi
    ctx.r3 = ctx.r3 | (mask & 0xFFFFu);                                                              // ori r3,r3,lo
}

}  // namespace

// sub_82211C1C: the kind-0 case of the mask dispatch, a function of its own
// in the title's table: lis r3,64; ori r3,r3,20063; blr.
PPC_FUNC_IMPL(__imp__sub_82211C1C) { LoadMask(ctx, su::kKindZeroMask); }

// sub_82211BE8 RaceUi::MovieMaskFor(r3 block, r4 kind): a kind above 10
// (unsigned) gives 0; otherwise the kind's case gives its mask.
PPC_FUNC_IMPL(__imp__sub_82211BE8) {
    const uint32_t kind = U32(ctx.r4);
    if (kind > su::kLastKind) {                                             // cmplwi cr6,r4,10; bgt cr6
        ctx.r3 = 0;                                                         // li r3,0; blr
        return;
    }
    if (kind == 0) {                                                        // mtctr r0; bctr: the kind-0 case
        sub_82211C1C(ctx, base);
        return;
    }
    uint32_t mask = su::kMasks[kind];
    // qel-fix: kind 5 opens the pause menu of movie 4, which the set it shares
    // with kind 4 lacks; without it the pause menu waits on a movie that never loads.
    if (kind == su::kPauseMenuKind) mask |= su::kPauseMenuMovieBit;
    LoadMask(ctx, mask);
}

// sub_82211DA0 RaceUi::SetUp (RaceUi::Init)(r3 block, r4 kind): the movie
// table reset; string banks 0, 1, 2, 3 and 5 loaded; every movie d (0 to 22)
// of the kind's mask loaded, ascending, from word d of the resource table;
// the seven menu and screen pointers copied to +1012..+1036; the panel set
// up (block + 16, 0); the gauge HUD created at +1004; +8 = 0.
PPC_FUNC_IMPL(__imp__sub_82211DA0) {
    guest_frames::Open(ctx, base, kSetUpFrame, kSetUpSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                  // mr r30,r4
    Call(ctx, base, &sub_8211AD00, fn::kSetUp + sites::kReset);            // bl ui_movies::ResetMovieTable
    ctx.r11 = Lis(su::kStringsWord);                                        // lis r11,-32148
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r11 + Low(su::kStringsWord)));            // lwz r3,23604(r11)
    ctx.r4 = su::kBankMask;                                                 // li r4,47
    Call(ctx, base, &sub_8210A8D0, fn::kSetUp + sites::kBanks);            // bl Strings::LoadBanks
    ctx.r4 = U32(ctx.r30);                                                  // mr r4,r30
    ctx.r3 = U32(ctx.r31);                                                  // mr r3,r31
    Call(ctx, base, &sub_82211BE8, fn::kSetUp + sites::kMask);             // bl RaceUi::MovieMaskFor
    ctx.r30 = U32(ctx.r3);                                                  // mr r30,r3
    ctx.r11 = Lis(su::kMovieResourceTable);                                 // lis r11,-32255
    ctx.r28 = U32(ctx.r11 + Low(su::kMovieResourceTable));                  // addi r28,r11,-11944
    static_assert(Built(su::kMovieResourceTable) == su::kMovieResourceTable);
    ctx.r29 = 0;                                                            // li r29,0
    do {
        ctx.r11 = (U32(ctx.r30) >> U32(ctx.r29)) & 1;                       // srw r11,r30,r29; clrlwi r11,r11,31
        if (U32(ctx.r11) != 0) {                                            // cmpwi cr6,r11,0; beq cr6
            ctx.r4 = PPC_LOAD_U32(U32(ctx.r28));                            // lwz r4,0(r28)
            ctx.r3 = U32(ctx.r29);                                          // mr r3,r29
            Call(ctx, base, &sub_8211E808, fn::kSetUp + sites::kLoad);     // bl UiMovies::Load
        }
        ctx.r29 = U32(ctx.r29 + 1);                                         // addi r29,r29,1
        ctx.r28 = U32(ctx.r28 + 4);                                         // addi r28,r28,4
    } while (static_cast<int32_t>(U32(ctx.r29)) < static_cast<int32_t>(su::kMovieCount));  // cmpwi cr6,r29,23; blt cr6
    uint32_t to = ui::kMenus;
    for (uint32_t from : su::kMenuStatics) {
        ctx.r11 = Lis(from);                                                // lis r11,hi
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r11 + Low(from)));                   // lwz r10,lo(r11)
        PPC_STORE_U32(U32(ctx.r31 + to), U32(ctx.r10));                     // stw r10,to(r31)
        to += 4;
    }
    ctx.r4 = 0;                                                             // li r4,0
    ctx.r3 = U32(ctx.r31 + ui::kPanel);                                     // addi r3,r31,16
    Call(ctx, base, &sub_82215260, fn::kSetUp + sites::kPanel);            // bl HudPanel::Init
    ctx.r3 = U32(ctx.r31 + ui::kGaugeView);                                 // addi r3,r31,1004
    Call(ctx, base, &sub_82216A60, fn::kSetUp + sites::kGauge);            // bl RaceHud::CreateGaugeHud
    ctx.r11 = 0;                                                            // li r11,0
    PPC_STORE_U32(U32(ctx.r31 + ui::kFlags), U32(ctx.r11));                 // stw r11,8(r31)
    guest_frames::Close(ctx, base, kSetUpFrame, kSetUpSaved);
}
