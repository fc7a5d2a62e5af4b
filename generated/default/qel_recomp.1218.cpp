// Translated functions: the panel's race-time digits, its item display and
// the row commit. A packed race time shows as seven digit pictures of movie
// 12 from a base field (digit + 1, or digit + 2 for the lap rows), 60
// minutes or more as 59:59.999; an item shows its name and picture on movie
// 10, the id -1 hides the whole movie.
#include <atomic>
#include <cstdint>

#include "base/log.h"
#include "base/report_limit.h"
#include "guest_frames.h"
#include "hud_widget_steps.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/race_hud_panel.h"

PPC_FUNC(sub_8211C7E8);  // UiMovie::SetNodeText

namespace hws = hud_widget_steps;
namespace rp = race_hud::panel;
namespace nd = race_hud::node;
namespace dg = race_hud_panel::digits;
namespace it = race_hud_panel::item;
namespace fn = race_hud_panel::fn;

using namespace ppc_ops;

namespace {

// The digits: r26 to r31 saved. ShowItem: r28 to r31 saved.
constexpr uint32_t kDigitsFrame = 128, kDigitsSaved = 6;
constexpr uint32_t kItemFrame = 112, kItemSaved = 4;

std::atomic<uint32_t> g_bad_items{0};

// The group's value r29 from its last field r30 down, `count` digits: each
// node (-1, field) of movie 12 (r31) shows value mod 10 + offset (r26), the
// value divided by 10 for the field before it.
void ShowGroup(PPCContext& ctx, uint8_t* base, uint32_t count, uint32_t site) {
    for (uint32_t k = 0; k < count; ++k) {
        ctx.r28 = U32(hws::Remainder10(ctx.r29) + ctx.r26);                 // divw; mulli; subf; add r28,r11,r26
        const uint32_t node = hws::FindNode(ctx, base, ctx.r31, nd::kTopLevel, U32(ctx.r30 - k), site + 0x1C * k);
        hws::StoreNode(base, node, nd::kPicture, U32(ctx.r28));             // stw r28,108(r3)
        ctx.r29 = Divw(ctx.r29, 10);                                        // divw r29,r29,r10
    }
}

// The seven digits of the time at r4 from the base field r5, each digit d
// shown as d + offset.
void ShowTimeDigits(PPCContext& ctx, uint8_t* base, uint32_t offset, uint32_t function) {
    guest_frames::Open(ctx, base, kDigitsFrame, kDigitsSaved);
    ctx.r31 = PPC_LOAD_U32(U32(ctx.r3) + rp::kMovie12);                     // lwz r31,632(r3)
    ctx.r27 = U32(ctx.r5);                                                  // mr r27,r5
    ctx.r26 = offset;                                                       // li r26,offset
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r4));                                    // lwz r11,0(r4)
    ctx.r10 = (U32(ctx.r11) & dg::kMinutesMask) >> 16;                      // rlwinm r10,r11,16,17,31
    ctx.r7 = 0;                                                             // the seconds
    ctx.r8 = 0;                                                             // the milliseconds
    if (U32(ctx.r10) > dg::kMostMinutes) {                                  // cmplwi r10,59; ble
        ctx.r10 = dg::kMostMinutes;                                         // li r10,59
        ctx.r7 = 59;                                                        // li r7,59
        ctx.r8 = 999;                                                       // li r8,999
    } else {
        ctx.r7 = (U32(ctx.r11) >> dg::kSecondsShift) & dg::kSecondsMask;    // rlwinm r7,r11,22,26,31
        ctx.r8 = U32(ctx.r11) & dg::kMillisMask;                            // clrlwi r8,r11,22
    }
    PPC_STORE_U32(U32(ctx.r1) + 80, U32(ctx.r7));                           // stw r7,80(r1)
    PPC_STORE_U32(U32(ctx.r1) + 84, U32(ctx.r8));                           // stw r8,84(r1)
    ctx.r29 = U32(ctx.r10);                                                 // mr r29,r10
    ctx.r30 = U32(ctx.r27 + 1);                                             // addi r30,r27,1
    ShowGroup(ctx, base, 2, function + 0x40);
    ctx.r29 = PPC_LOAD_U32(U32(ctx.r1) + 80);                               // lwz r29,80(r1)
    ctx.r30 = U32(ctx.r27 + 3);                                             // addi r30,r27,3
    ShowGroup(ctx, base, 2, function + 0x80);
    ctx.r29 = PPC_LOAD_U32(U32(ctx.r1) + 84);                               // lwz r29,84(r1)
    ctx.r30 = U32(ctx.r27 + 6);                                             // addi r30,r27,6
    ShowGroup(ctx, base, 3, function + 0xC0);
    guest_frames::Close(ctx, base, kDigitsFrame, kDigitsSaved);
}

}  // namespace

// sub_82212100 HudRow::Commit(r3 row): +8 = +0, +36 = 1.
PPC_FUNC_IMPL(__imp__sub_82212100) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + race_hud::bar::kLevel);            // lwz r11,0(r3)
    PPC_STORE_U32(U32(ctx.r3) + race_hud::bar::kTrail, U32(ctx.r11));       // stw r11,8(r3)
    ctx.r10 = 1;                                                            // li r10,1
    PPC_STORE_U32(U32(ctx.r3) + race_hud::bar::kOwnerB, U32(ctx.r10));      // stw r10,36(r3)
}

// sub_82213860 HudPanel::SetTimeDigits(r3 panel, r4 address of a packed
// time, r5 base field): digit pictures d + 1.
PPC_FUNC_IMPL(__imp__sub_82213860) { ShowTimeDigits(ctx, base, 1, fn::kTimeDigits); }

// sub_82213968 HudPanel::ShowTimeRow (SetTimeDigitsAlt)(r3 panel, r4 address
// of a packed time, r5 base field): digit pictures d + 2.
PPC_FUNC_IMPL(__imp__sub_82213968) { ShowTimeDigits(ctx, base, 2, fn::kTimeDigitsAlt); }

// sub_82213638 HudPanel::ShowItem(r3 panel, r4 item id or -1): every PRM,
// PIC and TXT chunk of movie 10's working scene shown (hidden for -1); then
// nodes (-1, 19), (5, 0) and (-1, 5) shown, the text node given string id +
// 4650 and the picture node the item's picture: its signed byte +34 below
// 48, else id - 262.
PPC_FUNC_IMPL(__imp__sub_82213638) {
    guest_frames::Open(ctx, base, kItemFrame, kItemSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                  // mr r30,r4
    // qel-fix: the id indexes the data tables' items and their strings
    // unchecked; an id past the item count is shown as no item.
    if (U32(ctx.r30) != it::kNone) {
        const uint32_t tables = PPC_LOAD_U32(it::kTables);
        const uint32_t count = PPC_LOAD_U32(tables + it::kItemCount);
        if (U32(ctx.r30) >= count) {
            if (base::AdmitReport(g_bad_items, [] {
                    base::Log(base::LogLevel::kWarning, "HudPanel::ShowItem: further bad items are not logged");
                }))
                base::Log(base::LogLevel::kWarning, "HudPanel::ShowItem: item {} is past the {} items; none is shown",
                          static_cast<int32_t>(U32(ctx.r30)), count);
            ctx.r30 = it::kNone;
        }
    }
    ctx.r29 = U32(ctx.r30) != it::kNone ? 1u : 0u;                          // subfic; addze: shown
    ctx.r28 = PPC_LOAD_U32(U32(ctx.r31) + rp::kMovie10);                    // lwz r28,604(r31)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r28) + it::kScene);                      // lwz r11,16(r28)
    // qel-fix: movie 10 not loaded (word 0) has no scene; walking page 0's zero chunks never ends.
    // A movie whose load was never requested or has not arrived (its file
    // missing from the archive) has a record but no scene yet (+16 is 0):
    // the same walk through page 0, so it is skipped too.
    for (; U32(ctx.r28) != 0 && U32(ctx.r11) != 0;) {
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r11));                               // lwz r10,0(r11)
        if (U32(ctx.r10) == it::kTrm) break;                                // cmpw r10,r9; beq
        if (U32(ctx.r10) == it::kPrm || U32(ctx.r10) == it::kPic || U32(ctx.r10) == it::kTxt)
            PPC_STORE_U32(U32(ctx.r11) + nd::kVisible, U32(ctx.r29));       // stw r29,80(r11)
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + it::kChunkSize);              // lwz r10,4(r11)
        ctx.r11 = U32(ctx.r11 + ctx.r10);                                   // add r11,r11,r10
    }
    if (U32(ctx.r30) != it::kNone) {                                        // cmpwi r30,-1; beq
        const uint32_t text = hws::FindNode(ctx, base, ctx.r28, nd::kTopLevel, it::kTextField, fn::kShowItem + 0x7C);
        ctx.r29 = text;                                                     // mr r29,r3
        const uint32_t picture = hws::FindNode(ctx, base, ctx.r28, it::kPictureItem, 0, fn::kShowItem + 0x8C);
        PPC_STORE_U32(U32(ctx.r1) + 80, picture);                           // stw r3,80(r1)
        const uint32_t frame = hws::FindNode(ctx, base, ctx.r28, nd::kTopLevel, it::kFrameField, fn::kShowItem + 0x9C);
        hws::StoreNode(base, U32(ctx.r29), nd::kVisible, 1u);               // li r11,1; stw r11,80(r29)
        hws::StoreNode(base, picture, nd::kVisible, 1u);
        hws::StoreNode(base, frame, nd::kVisible, 1u);
        ctx.r3 = U32(ctx.r28);                                              // mr r3,r28
        ctx.r4 = U32(ctx.r29);                                              // mr r4,r29
        ctx.r5 = U32(ctx.r30 + race_hud_modes::rows::kFirstName);           // addi r5,r30,4650
        hws::LoggedCall(ctx, base, race_hud_panel::labels::kSetNodeText, &sub_8211C7E8, fn::kShowItem + 0xCC);
        hws::ItemPicture(ctx, base, U32(ctx.r30), fn::kShowItem + 0xD4);
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r1) + 80);                           // lwz r10,80(r1)
        hws::StoreNode(base, U32(ctx.r10), nd::kPicture, U32(ctx.r11));     // stw r11,108(r10)
    }
    guest_frames::Close(ctx, base, kItemFrame, kItemSaved);
}
