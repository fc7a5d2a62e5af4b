// Translated functions: the results page's boards on movie 17: the race
// time with the five empty board rows, the leaderboard rows around the
// player once the read has ended, and the replay slot rows of item 14. Each
// reaches the results record through 0x82814E10.
#include <atomic>
#include <cstdint>

#include "base/log.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "race_end_steps.h"
#include "race_results_steps.h"
#include "records/race_end_screen_records.h"
#include "records/race_results.h"

namespace st = race_results::statics;
namespace fl = race_results::flow;
namespace sr = race_results::stored;
namespace tx = race_end_ui::texts;
namespace c2 = race_results::callee2;
namespace ui = race_results_steps::ui;

using namespace ppc_ops;
using race_end_steps::EnterPage;
using race_results_steps::CallAddress;
using race_results_steps::NodeStep;
using race_results_steps::SetText;

namespace {

// r24 to r31 saved; the row time's three words at 80(r1), 84(r1), 88(r1); a
// gamer tag's copy at 96(r1) (16 bytes and its end).
constexpr uint32_t kFrame = 192, kSaved = 8, kMinutes = 80, kSeconds = 84, kMillis = 88, kTag = 96;

// lwz r11,24(r31); lwz r10,4(r31): (-1, 17) shown with the race time
// (string 528 with its minutes, seconds and milliseconds).
void ShowTime(PPCContext& ctx, uint8_t* base, uint32_t site) {
    NodeStep(ctx, base, tx::kShowNode, ctx.r30, ui::kTopLevel, tx::kTimeNode, site);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + fl::kTime);                       // lwz r11,4(r31)
    SetText(ctx, base, ctx.r30, ui::kTopLevel, tx::kTimeNode, tx::kTimeString,
            {(U32(ctx.r11) >> 16) & 0x7FFFu, (U32(ctx.r11) >> 10) & 0x3Fu, U32(ctx.r11) & 0x3FFu}, site + 0x30);
}

// mr r3,node; li r4,index; bl UiMovie::Child: r3 the child.
uint32_t Child(PPCContext& ctx, uint8_t* base, uint32_t node, uint32_t index, uint32_t site) {
    ctx.r3 = node;
    ctx.r4 = index;
    CallAddress(ctx, base, tx::kChild, site);
    return U32(ctx.r3);
}

// mr r3,movie; mr r4,node; li r5,id; r6 on the arguments; bl
// UiMovie::SetNodeText.
void SetNodeText(PPCContext& ctx, uint8_t* base, uint32_t node, uint32_t id, std::initializer_list<uint32_t> args,
                 uint32_t site) {
    ctx.r3 = U32(ctx.r30);
    ctx.r4 = node;
    ctx.r5 = id;
    int r = 6;
    for (uint32_t a : args) ctx.gpr(r++) = a;
    CallAddress(ctx, base, ui::kSetNodeText, site);
}

// The first board row drawn into for a board of n rows with the player on
// row p; -1: nothing is shown.
int32_t FirstBoardRow(int32_t n, int32_t p) {
    if (n > 4) return 0;
    if (n == 1) return 2;
    if (n == 2) return p == 0 ? 2 : 1;
    if (n == 3 || n == 4) return p == 0 ? 2 : p == 1 ? 1 : 0;
    return -1;
}

void RowsCapped(uint32_t n, uint32_t read) {
    static constinit std::atomic<uint8_t> once{0};
    if (once.exchange(1, std::memory_order_relaxed) != 0) return;
    base::Log(base::LogLevel::kWarning,
              "results board: the leaderboard view claims {} rows and {} read; at most {} rows are drawn", n, read,
              tx::kMostRows);
}

}  // namespace

// sub_8221D3D0 RaceResultsScreen::ShowTimeBoard(): (-1, 16) hidden while
// +316 is set; the race time; the five board rows shown with their labels
// (533, 534, 531) and the icon of child 0 of child 2 on frame 0.
PPC_FUNC_IMPL(__imp__sub_8221D3D0) {
    const uint32_t f = tx::kShowTimeBoard;
    EnterPage(ctx, base, kFrame, kSaved);
    if (PPC_LOAD_U32(U32(ctx.r31) + fl::kUploaded) != 0)                    // lwz r11,316(r31); cmpwi
        NodeStep(ctx, base, ui::kHideNode, ctx.r30, ui::kTopLevel, tx::kRankNode, f + 0x30);
    ShowTime(ctx, base, f + 0x44);
    for (uint32_t i = 0; i < tx::kBoardRows; ++i) {                         // r29 the row node's field
        ctx.r29 = tx::kBoardFirst + i;
        ctx.r28 = NodeStep(ctx, base, ui::kFindNode, ctx.r30, ui::kTopLevel, U32(ctx.r29), f + 0xA0);
        NodeStep(ctx, base, tx::kShowNode, ctx.r30, ui::kTopLevel, U32(ctx.r29), f + 0xB4);
        SetNodeText(ctx, base, Child(ctx, base, U32(ctx.r28), 0, f + 0xC0), tx::kRankLabel, {}, f + 0xD0);
        SetNodeText(ctx, base, Child(ctx, base, U32(ctx.r28), 1, f + 0xDC), tx::kNameLabel, {}, f + 0xEC);
        const uint32_t icon = Child(ctx, base, Child(ctx, base, U32(ctx.r28), 2, f + 0xF8), 0, f + 0x104);
        ctx.r11 = 0;                                                        // li r11,0
        PPC_STORE_U32(icon + ui::kPicture, U32(ctx.r11));                   // stw r11,108(r3)
        SetNodeText(ctx, base, Child(ctx, base, U32(ctx.r28), 6, f + 0x110), tx::kTimeLabel, {}, f + 0x120);
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_8221E1A0 RaceResultsScreen::ShowBoardRows (ResultsFlow::
// FillLeaderboardRows)(): the player's row p and the board's n rows; from
// the first board row s the rows around the player (the player on board row
// 2 whenever rows above exist): rank, gamer tag, icon and time, until the
// board's rows end or a row has no rank, no columns, no value or no time.
PPC_FUNC_IMPL(__imp__sub_8221E1A0) {
    const uint32_t f = tx::kShowBoardRows;
    EnterPage(ctx, base, kFrame, kSaved);
    CallAddress(ctx, base, c2::kFindPlayerRank, f + 0x24);                  // bl Leaderboards::FindPlayerRank
    ctx.r29 = U32(ctx.r3);                                                  // mr r29,r3: p
    ctx.r11 = Lis(st::kLeaderboard);                                        // lis r11,hi
    ctx.r27 = PPC_LOAD_U32(U32(ctx.r11 + Low(st::kLeaderboard)));           // lwz r27,lo(r11): the read
    ctx.r28 = 0xFFFFFFFFu;                                                  // li r28,-1: n
    if (U32(ctx.r27) != 0) {                                                // cmpwi r27,0; beq
        ctx.r27 = PPC_LOAD_U32(U32(ctx.r27) + 4);                           // lwz r27,4(r27): the view
        ctx.r28 = PPC_LOAD_U32(U32(ctx.r27) + tx::kViewRows);               // lwz r28,4(r27)
    }
    const int32_t p = S32(ctx.r29), n = S32(ctx.r28);
    ctx.r26 = p >= 2 ? U32(p - 2) : 0u;                                     // k: the statistics' next row
    const int32_t s = FirstBoardRow(n, p);
    if (s < 0) {
        guest_frames::Close(ctx, base, kFrame, kSaved);
        return;
    }
    if (PPC_LOAD_U32(U32(ctx.r31) + fl::kUploaded) != 0)                    // lwz r11,316(r31); cmpwi
        NodeStep(ctx, base, tx::kShowNode, ctx.r30, ui::kTopLevel, tx::kRankNode, f + 0xB0);
    ShowTime(ctx, base, f + 0xC4);
    if (p == -1 || n == -1) {                                               // cmpwi r29,-1; cmpwi r28,-1
        guest_frames::Close(ctx, base, kFrame, kSaved);
        return;
    }
    // qel-fix: the view's counts come from the network. The title walked
    // the rows up to the board's row count whatever the view had read, and
    // past the read's 100-row buffer; the walk now stops at the rows read and
    // at 100, with one warning line when the view claimed more.
    const uint32_t read = PPC_LOAD_U32(U32(ctx.r27) + tx::kViewRead);
    uint32_t limit = U32(n);
    if (read < limit) limit = read;
    if (limit > tx::kMostRows) limit = tx::kMostRows;
    if (limit < U32(n)) RowsCapped(U32(n), read);
    const uint32_t rows = PPC_LOAD_U32(U32(ctx.r27) + tx::kViewRowsAt);     // lwz r25,12(r27)
    for (int32_t i = s; i <= 4; ++i) {
        if ((p == 0 && i < 2) || (p == 1 && i < 1)) continue;               // the empty rows above the player
        if (U32(ctx.r26) >= U32(n)) break;                                  // cmpw r26,r28; bge
        if (U32(ctx.r26) >= limit) break;
        ctx.r25 = U32(rows + tx::kRowBytes * U32(ctx.r26));                 // mulli; add: the row
        ctx.r24 = PPC_LOAD_U32(U32(ctx.r25) + tx::kRowRank);                // lwz r24,8(r25)
        if (U32(ctx.r24) == 0xFFFFFFFFu) break;                             // cmpwi r24,-1; beq
        const uint32_t field = tx::kBoardFirst + U32(i);
        const uint32_t node = NodeStep(ctx, base, ui::kFindNode, ctx.r30, ui::kTopLevel, field, f + 0x150);
        NodeStep(ctx, base, tx::kShowNode, ctx.r30, ui::kTopLevel, field, f + 0x164);
        SetNodeText(ctx, base, Child(ctx, base, node, 0, f + 0x170), tx::kRankString, {U32(ctx.r24)}, f + 0x184);
        // qel-fix: a gamer tag from the network fills its 16 bytes with no
        // end when it is 16 characters long, and the conversion read on past
        // the row. The tag is copied with an end of its own and the copy
        // converted.
        for (uint32_t b = 0; b < tx::kTagBytes; ++b)
            PPC_STORE_U8(U32(ctx.r1) + kTag + b, PPC_LOAD_U8(U32(ctx.r25) + tx::kRowTag + b));
        PPC_STORE_U8(U32(ctx.r1) + kTag + tx::kTagBytes, 0);
        ctx.r4 = Child(ctx, base, node, 1, f + 0x190);
        ctx.r5 = U32(ctx.r1) + kTag;                                        // the tag's copy
        ctx.r3 = U32(ctx.r30);                                              // mr r3,r30
        CallAddress(ctx, base, tx::kSetNodeTextShiftJis, f + 0x1A0);        // bl UiMovie::SetNodeTextShiftJis
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r25) + tx::kRowColumns);             // lwz r11,44(r25)
        if (U32(ctx.r11) == 0) break;                                       // cmpwi r11,0; beq: no columns
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) + tx::kColumnValue);             // lwz r3,40(r11)
        if (U32(ctx.r3) == 0xFFFFFFFFu) break;                              // cmpwi r3,-1; beq
        CallAddress(ctx, base, tx::kMessageIndex, f + 0x1C4);               // bl OnlineCodes::MessageIndex
        ctx.r24 = U32(ctx.r3);                                              // mr r24,r3
        const uint32_t icon = Child(ctx, base, Child(ctx, base, node, 2, f + 0x1D0), 0, f + 0x1DC);
        PPC_STORE_U32(icon + ui::kPicture, U32(ctx.r24));                   // stw r24,108(r3)
        for (uint32_t w : {kMinutes, kSeconds, kMillis}) PPC_STORE_U32(U32(ctx.r1) + w, 0);
        ctx.r6 = U32(ctx.r1) + kMillis;                                     // addi r6,r1,88
        ctx.r5 = U32(ctx.r1) + kSeconds;                                    // addi r5,r1,84
        ctx.r4 = U32(ctx.r1) + kMinutes;                                    // addi r4,r1,80
        ctx.r3 = U32(ctx.r26);                                              // mr r3,r26
        CallAddress(ctx, base, race_results::fn::kRowTime, f + 0x20C);      // bl the row time
        const uint32_t m = PPC_LOAD_U32(U32(ctx.r1) + kMinutes), sec = PPC_LOAD_U32(U32(ctx.r1) + kSeconds);
        const uint32_t ms = PPC_LOAD_U32(U32(ctx.r1) + kMillis);
        if (m == 0 && sec == 0 && ms == 0) break;                           // or; or; cmpwi; beq
        SetNodeText(ctx, base, Child(ctx, base, node, 6, f + 0x230), tx::kTimeString, {m, sec, ms}, f + 0x244);
        ctx.r26 = U32(ctx.r26 + 1);                                         // addi r26,r26,1
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_8221D4E8 RaceResultsScreen::DrawReplayRows(): the texts of children 5
// to 13 of node (14, 2) cleared; up to nine rows from the list's first
// visible row, each string 471 with the replay's id or 472 for none; the
// arrows (14, 7) and (14, 8) by the rows above and below.
PPC_FUNC_IMPL(__imp__sub_8221D4E8) {
    const uint32_t f = tx::kDrawReplayRows;
    EnterPage(ctx, base, kFrame, kSaved);
    ctx.r11 = Lis(sr::kBuffers);                                            // lis r11,hi
    ctx.r29 = PPC_LOAD_U32(U32(ctx.r11 + Low(sr::kBuffers)));               // lwz r29,lo(r11): SaveBuffers
    ctx.r28 = PPC_LOAD_U32(U32(ctx.r29) + sr::kCount);                      // lwz r28,20(r29): n
    ctx.r27 = U32(ctx.r28) < tx::kReplayVisible ? U32(ctx.r28) : tx::kReplayVisible;  // visible
    ctx.r26 = PPC_LOAD_U32(U32(ctx.r31) + fl::kSlots + 4);                  // lwz r26,140(r31): first
    const uint32_t group = NodeStep(ctx, base, ui::kFindNode, ctx.r30, tx::kReplayItem, tx::kReplayGroup, f + 0x40);
    ctx.r25 = group;
    for (uint32_t i = 0; i < tx::kReplayVisible; ++i) {
        ctx.r4 = Child(ctx, base, U32(ctx.r25), tx::kReplayFirstChild + i, f + 0x54);
        ctx.r3 = U32(ctx.r30);                                              // mr r3,r30
        CallAddress(ctx, base, tx::kClearNodeText, f + 0x60);                // bl UiMovie::ClearNodeText
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r29) + sr::kArray);                      // lwz r11,12(r29): the entries
    for (uint32_t i = 0; i < U32(ctx.r27); ++i) {
        const uint32_t entry = U32(ctx.r11 + sr::kBytes * (U32(ctx.r26) + i));  // mulli; add
        const uint32_t id = PPC_LOAD_U32(entry + tx::kReplayId);            // lwz r10,28(entry)
        const uint32_t child = Child(ctx, base, U32(ctx.r25), tx::kReplayFirstChild + i, f + 0x90);
        if (id != 0) SetNodeText(ctx, base, child, tx::kReplayIdString, {id}, f + 0xA8);
        else SetNodeText(ctx, base, child, tx::kReplayEmptyString, {}, f + 0xB8);
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r29) + sr::kArray);                  // lwz r11,12(r29)
    }
    bool up = true, down = true;
    if (U32(ctx.r28) <= tx::kReplayVisible) {
        up = down = false;
    } else if (U32(ctx.r26) == 0) {
        up = false;
    } else if (U32(ctx.r26) == U32(ctx.r28) - tx::kReplayVisible) {
        down = false;
    }
    NodeStep(ctx, base, up ? tx::kShowNode : ui::kHideNode, ctx.r30, tx::kReplayItem, tx::kUpArrow, f + 0x110);
    NodeStep(ctx, base, down ? tx::kShowNode : ui::kHideNode, ctx.r30, tx::kReplayItem, tx::kDownArrow, f + 0x124);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}
