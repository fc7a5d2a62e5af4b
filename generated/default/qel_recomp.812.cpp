// Translated functions: the race cameras task's registration and its small
// message handlers. RaceCameras::Register fills the task's handler table
// (at +16 of the task record) with the 34 rows of records/race_cameras.h,
// each handler a member delegate on the task record; the view requests
// write viewport 0's requested mode, which the next RaceCameras::Update
// applies.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it.
//
// Integer code: the flush bits are left as they came.
#include <cstddef>

#include "guest_frames.h"
#include "module_registration.h"
#include "race_cameras_task_steps.h"

PPC_FUNC(sub_820FFE58);  // RacerRecords::At
PPC_FUNC(sub_821594B8);  // RaceCameras::Update

using namespace ppc_ops;
using namespace race_cameras_task_steps;

namespace {

using namespace race_cameras;
namespace reg = module_registration;

// The records' rows as the registration blocks carry them.
struct BlockTable {
    reg::Registration rows[kHandlerRowCount];
};
constexpr BlockTable MakeTable() {
    BlockTable t{};
    for (size_t k = 0; k < kHandlerRowCount; ++k) {
        const HandlerRow& row = kHandlerRows[k];
        t.rows[k] = {row.state, row.message, row.handler, row.next_state};
    }
    return t;
}
constexpr BlockTable kBlocks = MakeTable();

// Register: 7 prologue instructions, then mr r31,r3; li r11,1; stw
// r11,9620(r31); li r30,0 and the two lis/addi pairs of the delegate classes.
constexpr uint32_t kRegisterFrame = 176;
constexpr unsigned kRegisterSaved = 4;
static_assert(reg::kRecordsEnd + 8 * kRegisterSaved + 8 <= kRegisterFrame);
constexpr uint32_t kFirstBlock = fn::kRegister + 4 * (7 + 4 + 4);

constexpr uint32_t kTracksideFrame = 96;
constexpr uint32_t kAfterLastRecord = 0x82152458u;
static_assert(fn::kRequestTrackside < kAfterLastRecord && kAfterLastRecord < fn::kRequestDirector);

}  // namespace

// sub_82159950 RaceCameras::Register(r3 = task record): the table's state
// 1, the 34 rows in order, then the preferred, current and remembered modes
// cleared.
PPC_FUNC_IMPL(__imp__sub_82159950) {
    guest_frames::Open(ctx, base, kRegisterFrame, kRegisterSaved);
    ctx.r31 = ctx.r3;  // mr r31,r3
    ctx.r11 = state::kSetUp;
    PPC_STORE_U32(U32(ctx.r31) + kTableState, ctx.r11);  // stw r11,9620(r31)
    ctx.r30 = 0;
    ctx.r29 = reg::LisAddi(kMemberClass);
    ctx.r28 = reg::LisAddi(game_core::table_delegate::kEmptyClass);
    reg::RegisterAll(ctx, base, kBlocks.rows, kFirstBlock, static_cast<int32_t>(kTable));
    PPC_STORE_U32(U32(ctx.r31) + kPreferredMode, ctx.r30);
    PPC_STORE_U32(U32(ctx.r31) + kCurrentMode, ctx.r30);
    PPC_STORE_U32(U32(ctx.r31) + kRememberedMode, ctx.r30);
    guest_frames::Close(ctx, base, kRegisterFrame, kRegisterSaved);
}

// sub_82159948 RaceCameras::UpdateForward(r3 = task record): state 11's
// tick, a branch to RaceCameras::Update (through its override, so that the
// director's movie call is noted).
PPC_FUNC_IMPL(__imp__sub_82159948) {
    sub_821594B8(ctx, base);  // b sub_821594B8
}

// sub_82153150 RaceCameras::Restart(r3 = task record): the table back to
// state 3, where the next race start message starts the cameras again.
PPC_FUNC_IMPL(__imp__sub_82153150) {
    ctx.r11 = state::kWaitStart;                   // li r11,3
    PPC_STORE_U32(U32(ctx.r3) + kTableState, ctx.r11);  // stw r11,9620(r3)
}

// sub_82152400 RaceCameras::RequestTrackside(r3 = task record): viewport
// 0's request 4. In split screen the split ends and the followed racer is
// racer 1 when the last racer record's +3924 is 2, else racer 0; the player
// slot becomes 0. Last, the current mode is remembered.
PPC_FUNC_IMPL(__imp__sub_82152400) {
    guest_frames::Open(ctx, base, kTracksideFrame, 1);
    ctx.r31 = ctx.r3;
    ctx.r10 = ViewportTable(ctx, base);
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r10) + viewport::TableEntry(0));  // lwz r9,0(r10)
    ctx.r8 = mode::kTrackside;                                      // li r8,4
    PPC_STORE_U32(U32(ctx.r9) + view::kRequestedMode, ctx.r8);       // stw r8,1860(r9)
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r10) + viewport_table::kSplitScreen);       // lwz r9,8(r10)
    if (U32(ctx.r9) != 0) {
        ctx.r8 = 0;
        PPC_STORE_U32(U32(ctx.r10) + viewport_table::kSplitScreen, ctx.r8);  // stw r8,8(r10)
        ctx.r11 = RaceData(ctx, base);
        ctx.r3 = Field(ctx.r11, race_data::kRacerRecords);         // addis/addi r3,r11,367336
        ctx.r4 = ~uint64_t{0};                                      // li r4,-1
        Call(ctx, base, sub_820FFE58, kAfterLastRecord);            // RacerRecords::At(records, last)
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + race::kRacerRecordWord3924);  // lwz r11,3924(r3)
        ctx.r10 = U32(ctx.r11) == 2 ? 1 : 0;                        // cmpwi r11,2; li r10,1/0
        PPC_STORE_U32(U32(ctx.r31) + kFollowedRacer, ctx.r10);
        ctx.r9 = 0;
        PPC_STORE_U32(Field(ctx.r31, kPlayerSlot), ctx.r9);
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + kCurrentMode);      // lwz r11,9628(r31)
    PPC_STORE_U32(U32(ctx.r31) + kRememberedMode, ctx.r11);   // stw r11,9632(r31)
    guest_frames::Close(ctx, base, kTracksideFrame, 1);
}

// sub_821524B8 RaceCameras::RequestDirector(r3 = task record): viewport 0's
// request 5; the current mode is remembered.
PPC_FUNC_IMPL(__imp__sub_821524B8) {
    ctx.r11 = ViewportTable(ctx, base);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + viewport::TableEntry(0));
    ctx.r10 = mode::kDirector;
    PPC_STORE_U32(U32(ctx.r11) + view::kRequestedMode, ctx.r10);
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r3) + kCurrentMode);
    PPC_STORE_U32(U32(ctx.r3) + kRememberedMode, ctx.r9);
}

// sub_821524D8 RaceCameras::RequestStageView(r3 = task record): viewport
// 0's request 3.
PPC_FUNC_IMPL(__imp__sub_821524D8) {
    ctx.r11 = ViewportTable(ctx, base);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + viewport::TableEntry(0));
    ctx.r10 = mode::kStageView;
    PPC_STORE_U32(U32(ctx.r11) + view::kRequestedMode, ctx.r10);
}

// sub_82153160 RaceCameras::RequestStageViewIfAllowed(r3 = task record):
// only in race mode 1 with a race set-up word other than 8, 9 and 10:
// viewport 0's request 3, remembering the current mode unless it is 3.
PPC_FUNC_IMPL(__imp__sub_82153160) {
    ctx.r11 = RaceData(ctx, base);
    ctx.r10 = PPC_LOAD_U32(Field(ctx.r11, race::kWord670448));  // addis r10,r11,10; lwz r10,15088(r10)
    if (U32(ctx.r10) != 1) return;
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + race::kSetupFirstWord);    // lwz r10,4(r11)
    if (U32(ctx.r10) == 8 || U32(ctx.r10) == 9 || U32(ctx.r10) == 10) return;
    ctx.r11 = ViewportTable(ctx, base);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + viewport::TableEntry(0));
    ctx.r10 = mode::kStageView;
    PPC_STORE_U32(U32(ctx.r11) + view::kRequestedMode, ctx.r10);
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r3) + kCurrentMode);
    if (U32(ctx.r9) == mode::kStageView) return;
    PPC_STORE_U32(U32(ctx.r3) + kRememberedMode, ctx.r9);
}
