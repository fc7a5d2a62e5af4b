// Translated functions: the two-player HUD's car readouts on movie 15. Each
// tick both players' speed digits, gear picture, dial needle, level bar and
// car flag follow their vehicles; before the race each player's dial curve
// and face are chosen by the car's model and dial class.
#include <cstdint>

#include "base/log.h"
#include "guest_frames.h"
#include "hud_widget_steps.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/race_hud.h"

PPC_FUNC(sub_820C0468);  // Vehicle::Get
PPC_FUNC(sub_820C0128);  // Vehicle::GetSpeedKmh
PPC_FUNC(sub_820C0140);  // Vehicle::Float2224
PPC_FUNC(sub_82212118);  // HudGauge::Set
PPC_FUNC(sub_82216118);  // RaceHud::SetBar
PPC_FUNC(sub_82216B08);  // GaugeView::CarClass
PPC_FUNC(sub_8211E1B8);  // UiMovie::Update
PPC_FUNC(sub_82215E58);  // RaceHud::SetSpeedDigits
PPC_FUNC(sub_82215FF8);  // RaceHud::SetPlayerGear
PPC_FUNC(sub_82215F60);  // RaceHud::UpdatePlayerDial
PPC_FUNC(sub_822160A0);  // RaceHud::SetPlayerFlagNode

namespace hws = hud_widget_steps;
namespace h = race_hud::hud;
namespace g = race_hud::gauge;
namespace nd = race_hud::node;
namespace tp = race_hud::two_player;
namespace w = race_hud::words;
namespace rd = race_hud::readouts;
namespace fn = race_hud::fn;

using namespace ppc_ops;

namespace {

// The frames: r29 to r31 saved (the readouts' loop), r31 (the short steps),
// r30 and r31 (the dial), r22 to r31 (the digit row), r27 to r31 with the
// three candidate curves copied to 96(r1) (the dial set-up).
constexpr uint32_t kLoopFrame = 112, kLoopSaved = 3;
constexpr uint32_t kFrame = 112, kSaved = 1, kDialSaved = 2;
constexpr uint32_t kRowFrame = 208, kRowSaved = 10;
constexpr uint32_t kSetUpFrame = 480, kSetUpSaved = 5, kCurveCopy = 96;

namespace sites {
inline constexpr uint32_t kGet = 0x1C, kSpeed = 0x24, kDigits = 0x44, kGear = 0x54, kFloat2224 = 0x5C;
inline constexpr uint32_t kDial = 0x68, kBar = 0x78, kFlag = 0x90;
inline constexpr uint32_t kFind = 0x24, kNode = 0x38, kRowGroup = 0x50, kRowChild = 0x98;
inline constexpr uint32_t kGaugeSet = 0x28, kDialFind = 0x40, kDialNode = 0x54;
inline constexpr uint32_t kClass = 0x28, kEvaluate = 0xB0, kFaceFind = 0xC8, kFaceNode = 0xDC;
inline constexpr uint32_t kUpdateFind = 0x20, kUpdate = 0x30;
}  // namespace sites

// Movie 15 found, then node (2 + player, field) in r3.
uint32_t PlayerNode(PPCContext& ctx, uint8_t* base, uint64_t player, uint32_t field, uint32_t fn_at,
                    uint32_t find_site, uint32_t node_site) {
    const uint32_t movie = hws::FindMovie(ctx, base, h::kReadoutMovie, fn_at + find_site);
    return hws::FindNode(ctx, base, movie, U32(player + tp::kFirstItem), field, fn_at + node_site);
}

}  // namespace

// sub_82216850 RaceHud::UpdateSpeedReadout(r3 hud): for players 0 and 1 the
// speed digits of km/h times the display factor, the gear, the dial from the
// vehicle's float +2224, the level bar from +2420 and the car flag +3892.
PPC_FUNC_IMPL(__imp__sub_82216850) {
    guest_frames::Open(ctx, base, kLoopFrame, kLoopSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    for (ctx.r30 = 0; U32(ctx.r30) < tp::kPlayers; ctx.r30 = U32(ctx.r30 + 1)) {  // li r30,0 ... cmpwi r30,2; blt
        ctx.r3 = U32(ctx.r30);                                              // mr r3,r30
        Call(ctx, base, &sub_820C0468, fn::kUpdateSpeedReadout + sites::kGet);  // bl Vehicle::Get
        ctx.r29 = U32(ctx.r3);                                              // mr r29,r3
        Call(ctx, base, &sub_820C0128, fn::kUpdateSpeedReadout + sites::kSpeed);  // bl Vehicle::GetSpeedKmh
        ctx.f0 = Lfd(base, w::kSpeedUnit);                                  // lfd f0,-23280(r11)
        ctx.f0 = Frsp(Fmul(ctx.f1, ctx.f0));                                // fmul f0,f1,f0; frsp f0,f0
        ctx.r5 = hws::Truncate(ctx, base, ctx.f0);                          // fctiwz; stfd; lwz r5,84(r1)
        ctx.r4 = U32(ctx.r30);                                              // mr r4,r30
        ctx.r3 = U32(ctx.r31);                                              // mr r3,r31
        Call(ctx, base, &sub_82215E58, fn::kUpdateSpeedReadout + sites::kDigits);  // bl RaceHud::SetSpeedDigits
        ctx.r5 = PPC_LOAD_U32(U32(ctx.r29) + rd::kGear);                    // lwz r5,2252(r29)
        ctx.r4 = U32(ctx.r30);
        ctx.r3 = U32(ctx.r31);
        Call(ctx, base, &sub_82215FF8, fn::kUpdateSpeedReadout + sites::kGear);  // bl RaceHud::SetPlayerGear
        ctx.r3 = U32(ctx.r29);                                              // mr r3,r29
        Call(ctx, base, &sub_820C0140, fn::kUpdateSpeedReadout + sites::kFloat2224);  // bl Vehicle::Float2224
        ctx.r4 = U32(ctx.r30);
        ctx.r3 = U32(ctx.r31);
        Call(ctx, base, &sub_82215F60, fn::kUpdateSpeedReadout + sites::kDial);  // bl RaceHud::UpdatePlayerDial
        ctx.f1 = Lfs(base, U32(ctx.r29) + rd::kLevel);                      // lfs f1,2420(r29)
        ctx.r4 = U32(ctx.r30);
        ctx.r3 = U32(ctx.r31);
        Call(ctx, base, &sub_82216118, fn::kUpdateSpeedReadout + sites::kBar);  // bl RaceHud::SetBar
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r29) + rd::kCarEntry);               // lwz r11,5712(r29)
        ctx.r5 = PPC_LOAD_U32(U32(ctx.r11) + rd::kEntryFlag);               // lwz r5,3892(r11)
        ctx.r4 = U32(ctx.r30);
        ctx.r3 = U32(ctx.r31);
        Call(ctx, base, &sub_822160A0, fn::kUpdateSpeedReadout + sites::kFlag);  // bl RaceHud::SetPlayerFlagNode
    }
    guest_frames::Close(ctx, base, kLoopFrame, kLoopSaved);
}

// sub_82215E58 RaceHud::SetSpeedDigits(r3 hud, r4 player, r5 value): a value
// of at most 999 (unsigned) on the digit group (2 + player, 2) of movie 15.
PPC_FUNC_IMPL(__imp__sub_82215E58) {
    if (U32(ctx.r5) > tp::kSpeedLimit) return;                              // cmplwi r5,999; bgtlr
    guest_frames::Open(ctx, base, kRowFrame, kRowSaved);
    ctx.r26 = U32(ctx.r5);                                                  // mr r26,r5
    ctx.r25 = U32(ctx.r4 + tp::kFirstItem);                                 // addi r25,r4,2
    ctx.r30 = hws::FindMovie(ctx, base, h::kReadoutMovie, fn::kSetSpeedDigits + sites::kFind);  // mr r30,r3
    hws::IntegerRow(ctx, base, tp::kSpeedGroup, fn::kSetSpeedDigits + sites::kRowGroup,
                    fn::kSetSpeedDigits + sites::kRowChild);
    guest_frames::Close(ctx, base, kRowFrame, kRowSaved);
}

// sub_82215F60 RaceHud::UpdatePlayerDial(r3 hud, r4 player, f1 value): the
// player's dial curve evaluated at the value; node (2 + player, 7)'s float
// +36 = the curve's output plus the needle offset.
PPC_FUNC_IMPL(__imp__sub_82215F60) {
    guest_frames::Open(ctx, base, kFrame, kDialSaved);
    ctx.r30 = U32(ctx.r4);                                                  // mr r30,r4
    ctx.r31 = U32(ctx.r3 + Mullw(ctx.r4, h::kEntryBytes));                  // mulli r11,r4,124; add r31,r11,r3
    ctx.r3 = U32(ctx.r31);                                                  // mr r3,r31
    Call(ctx, base, &sub_82212118, fn::kUpdatePlayerDial + sites::kGaugeSet);  // bl HudGauge::Set
    const uint32_t node = PlayerNode(ctx, base, ctx.r30, tp::kNeedle, fn::kUpdatePlayerDial, sites::kDialFind,
                                     sites::kDialNode);
    ctx.f0 = Lfs(base, U32(ctx.r31) + g::kOutput);                          // lfs f0,100(r31)
    ctx.f13 = Lfs(base, w::kNeedleOffset);                                  // lfs f13,-2272(r11)
    hws::StoreNodeFloat(base, node, nd::kAngle, Fadds(ctx.f0, ctx.f13));    // fadds f0,f0,f13; stfs f0,36(r3)
    guest_frames::Close(ctx, base, kFrame, kDialSaved);
}

// sub_82215FF8 RaceHud::SetPlayerGear(r3 hud, r4 player, r5 gear): node
// (2 + player, 4)'s picture: 6 for a negative gear, 5 for 0, 7 for 6, the gear
// minus 1 otherwise.
PPC_FUNC_IMPL(__imp__sub_82215FF8) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r5);                                                  // mr r31,r5
    const uint32_t node = PlayerNode(ctx, base, ctx.r4, tp::kGear, fn::kSetPlayerGear, sites::kFind, sites::kNode);
    const int32_t gear = static_cast<int32_t>(U32(ctx.r31));
    if (gear < 0) ctx.r11 = 6;                                              // cmpwi r31,0; bge; li r11,6
    else if (gear == 0) ctx.r11 = 5;                                        // bne; li r11,5
    else if (gear == 6) ctx.r11 = 7;                                        // cmpwi r31,6; bne; li r11,7
    else ctx.r11 = U32(ctx.r31 - 1);                                        // addi r11,r31,-1
    hws::StoreNode(base, node, nd::kPicture, U32(ctx.r11));                 // stw r11,108(r3)
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_822160A0 RaceHud::SetPlayerFlagNode(r3 hud, r4 player, r5 word): node
// (2 + player, 6)'s visible word = the word.
PPC_FUNC_IMPL(__imp__sub_822160A0) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r5);                                                  // mr r31,r5
    const uint32_t node = PlayerNode(ctx, base, ctx.r4, tp::kFlag, fn::kSetPlayerFlagNode, sites::kFind, sites::kNode);
    hws::StoreNode(base, node, nd::kVisible, U32(ctx.r31));                 // stw r31,80(r3)
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_822158E8 RaceHud::SetUpPlayer(r3 hud, r4 player, r5 car entry)
// (SetUpPlayerDials): the dial table's row of the entry's model names the
// candidate curve copied into the player's dial block, evaluated once at the
// empty value; the row's face for the car's dial class goes to node
// (2 + player, 8).
PPC_FUNC_IMPL(__imp__sub_822158E8) {
    guest_frames::Open(ctx, base, kSetUpFrame, kSetUpSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                  // mr r30,r4
    ctx.r29 = U32(ctx.r5);                                                  // mr r29,r5
    ctx.r28 = PPC_LOAD_U32(U32(ctx.r29) + tp::kEntryModel);                 // lwz r28,12(r29)
    ctx.r3 = U32(ctx.r29);                                                  // mr r3,r29
    Call(ctx, base, &sub_82216B08, fn::kSetUpPlayer + sites::kClass);       // bl GaugeView::CarClass
    ctx.r27 = U32(ctx.r3);                                                  // mr r27,r3
    for (uint32_t c = 0; c < 3; ++c)
        for (uint32_t k = 0; k < g::kBytes; k += 4) {
            ctx.r11 = PPC_LOAD_U32(tp::kCurves[c] + k);                     // lwz r11,k(curve)
            PPC_STORE_U32(U32(ctx.r1) + kCurveCopy + g::kBytes * c + k, U32(ctx.r11));  // stw r11,96+k(r1)
        }
    // qel-fix: the model word comes from the car entry, which a replay image
    // brings from a file; a model past the dial table (or a row naming no
    // candidate) read whatever follows, so it takes row 0 (curve 0).
    if (U32(ctx.r28) >= tp::kDialRows) {
        base::Log(base::LogLevel::kWarning, "RaceHud::SetUpPlayer: car model {} has no dial row; row 0 is used",
                  static_cast<int32_t>(U32(ctx.r28)));
        ctx.r28 = 0;
    }
    ctx.r28 = U32(tp::kDialTable + Mullw(ctx.r28, tp::kDialRowBytes));     // lis; addi; slwi r11,r28,4; add r28
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r28));                                   // lwz r11,0(r28)
    if (U32(ctx.r11) >= 3) {
        base::Log(base::LogLevel::kWarning, "RaceHud::SetUpPlayer: a dial row names curve {}; curve 0 is used",
                  static_cast<int32_t>(U32(ctx.r11)));
        ctx.r11 = 0;
    }
    ctx.r10 = U32(ctx.r1 + kCurveCopy + Mullw(ctx.r11, g::kBytes));         // mulli r11,r11,112; addi r10,r1,96; add
    ctx.r9 = U32(ctx.r31 + Mullw(ctx.r30, h::kEntryBytes));                 // mulli r9,r30,124; add r9,r9,r31
    for (uint32_t k = 0; k < g::kBytes; k += 4)
        PPC_STORE_U32(U32(ctx.r9 + k), PPC_LOAD_U32(U32(ctx.r10 + k)));     // lwz; stw
    ctx.r3 = U32(ctx.r9);                                                   // mr r3,r9
    ctx.f1 = Lfs(base, w::kZero);                                           // lfs f1,2612(r11)
    Call(ctx, base, &sub_82212118, fn::kSetUpPlayer + sites::kEvaluate);    // bl HudGauge::Set
    const uint32_t face = PlayerNode(ctx, base, ctx.r30, tp::kFace, fn::kSetUpPlayer, sites::kFaceFind,
                                     sites::kFaceNode);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r28 + 4 + 4 * ctx.r27));                 // slwi r11,r27,2; add; lwz r11,4(r11)
    hws::StoreNode(base, face, nd::kPicture, U32(ctx.r11));                 // stw r11,108(r3)
    guest_frames::Close(ctx, base, kSetUpFrame, kSetUpSaved);
}

// sub_82215D58 RaceHud::UpdateMovie15(r3 hud, r4 hold): UiMovie::Update on
// movie 15 with the hold argument; the answer is returned.
PPC_FUNC_IMPL(__imp__sub_82215D58) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r4);                                                  // mr r31,r4
    ctx.r3 = hws::FindMovie(ctx, base, h::kReadoutMovie, fn::kUpdateMovie15 + sites::kUpdateFind);
    ctx.r4 = U32(ctx.r31);                                                  // mr r4,r31
    Call(ctx, base, &sub_8211E1B8, fn::kUpdateMovie15 + sites::kUpdate);    // bl UiMovie::Update
    guest_frames::Close(ctx, base, kFrame, kSaved);
}
