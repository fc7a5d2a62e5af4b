// Translated functions: the car-input table's creation, clearing and release
// (sub_82102258 CarInputs::Create, sub_821022B0 CarInputs::ClearAll,
// sub_82102300 CarInputs::Destroy) and the input recordings' three
// operations (sub_82102968 InputRecording::HasRoom, sub_821029A8
// InputRecording::Append, sub_82102A28 InputRecording::Next).
//
// The table's three routines walk the seven slots from slot 0 in a 112-byte
// frame (LR at the caller's r1 - 8, r31 and r30 saved below it): r31 is the
// slot's word, r30 the slots left. A record is cleared by the AI drivers'
// native CarInput::Clear while native_ai_drivers is on, else by the clear's
// own stores (+0 to +17 zeroed, +18 and +19 kept); the bytes are the same.
// A record is freed by the title's free, whose override hands the block to
// the native heap layer first.
//
// The recordings' operations are leaves without a frame. Recording n starts
// at block + 1,080,004 n and its position word is its +1,080,000; a record is
// the recording + 20 position. Every address is a 32-bit sum. The positions
// are compared unsigned with the capacity, so any position of 54,000 or more
// (one loaded from a save included) refuses. A record moves as five words,
// all five read before the first store. An append to a full recording
// writes one error line per race and recording, the latches rearmed by
// CarInputs::Create.
//
// Integer code throughout: the flush bits are left as they came.
#include "qel_pch.h"

#include "ai_drivers/flags.h"
#include "ai_drivers/reading.h"
#include "guest_frames.h"
#include "ppc_int_ops.h"
#include "racer_controllers/recordings.h"
#include "records/race_data.h"

using namespace ppc_ops;

// operator new and free.
PPC_FUNC(sub_825A6880);
PPC_FUNC(sub_825A9B58);

namespace {

namespace rd = race_data;
namespace ci = race_data::car_input;
namespace rec = race_data::recordings;

// lis r11,-32148: the car-input table at 0x826C5B30 and the recordings'
// pointer at 0x826C5B4C.
constexpr uint64_t kGlobalsHigh = 0xFFFFFFFF826C0000ull;
constexpr int32_t kTableLow = static_cast<int32_t>(rd::kCarInputTable & 0xFFFFu);
constexpr int32_t kRecordingsLow = static_cast<int32_t>(rd::kRecordingsPointer & 0xFFFFu);
static_assert((rd::kCarInputTable & 0xFFFF0000u) == 0x826C0000u && kTableLow < 0x8000);
static_assert((rd::kRecordingsPointer & 0xFFFF0000u) == 0x826C0000u && kRecordingsLow < 0x8000);

// lis r10,16; ori r10,r10,31428: a recording's size. addis 16 and the
// displacement 31424 reach its position word.
constexpr uint64_t kRecordingSizeHigh = 16;
constexpr uint64_t kRecordingSizeLow = 31428;
constexpr uint64_t kPositionHigh = 16;
constexpr int32_t kPositionLow = 31424;
static_assert((kRecordingSizeHigh << 16 | kRecordingSizeLow) == rec::kRecordingSize);
static_assert((kPositionHigh << 16) + kPositionLow == rec::kPosition);

constexpr uint32_t kTableFrame = 112;
constexpr unsigned kTableSaved = 2;  // r31, r30

// r31 := the table's first word, r30 := 7 (lis r11,-32148; addi r31,r11,23344; li r30,7).
void StartSlots(PPCContext& ctx) {
    ctx.r11 = kGlobalsHigh;
    ctx.r31 = U32(ctx.r11 + kTableLow);
    ctx.r30 = ci::kTableSlots;
}

// addic. r30,r30,-1; addi r31,r31,4; bne: true while slots are left.
bool NextSlot(PPCContext& ctx) {
    ctx.r30 = ctx.r30 - 1;
    ctx.r31 = ctx.r31 + 4;
    return U32(ctx.r30) != 0;
}

// The record at r3 cleared: the flag word, the five 16-bit values and the
// bytes +14 to +17; r3 kept.
void ClearRecord(PPCContext& ctx, uint8_t* base) {
    if (FLAGS_native_ai_drivers_storage_().get()) {
        ai_drivers::ClearCarInput(base, U32(ctx.r3));
        return;
    }
    ctx.r11 = 0;                                        // li r11,0
    PPC_STORE_U32(U32(ctx.r3) + ci::kBits, ctx.r11);    // stw r11,0(r3)
    PPC_STORE_U16(U32(ctx.r3) + ci::kThrottle, ctx.r11);  // sth r11,4(r3)
    PPC_STORE_U16(U32(ctx.r3) + ci::kBrake, ctx.r11);
    PPC_STORE_U16(U32(ctx.r3) + ci::kSteering, ctx.r11);
    PPC_STORE_U16(U32(ctx.r3) + ci::kPedal3, ctx.r11);
    PPC_STORE_U16(U32(ctx.r3) + ci::kStick2, ctx.r11);
    PPC_STORE_U8(U32(ctx.r3) + ci::kSettings1, ctx.r11);  // stb r11,14(r3)
    PPC_STORE_U8(U32(ctx.r3) + ci::kSettings2, ctx.r11);
    PPC_STORE_U8(U32(ctx.r3) + ci::kSettings0, ctx.r11);
    PPC_STORE_U8(U32(ctx.r3) + ci::kFromWheel, ctx.r11);
}

// r11 := recording r of the block (lis r11,-32148; lwz r11,23372(r11); lis
// r10,16; ori r10,r10,31428; mullw r10,r,r10; add r11,r10,r11), r10 := its
// position word's address high part (addis r10,r11,16), r9 := the position
// (lwz r9,31424(r10)).
void LoadRecording(PPCContext& ctx, uint8_t* base, uint64_t recording) {
    ctx.r11 = kGlobalsHigh;
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + kRecordingsLow);
    ctx.r10 = kRecordingSizeHigh << 16;
    ctx.r10 = ctx.r10 | kRecordingSizeLow;
    ctx.r10 = U32(U32(recording) * U32(ctx.r10));
    ctx.r11 = U32(ctx.r10 + ctx.r11);
    ctx.r10 = U32(ctx.r11 + (kPositionHigh << 16));
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r10) + kPositionLow);
}

// qel-fix: the recording number is the local player number, 0 to 3, and
// only recordings 0 and 1 exist: recording 2 lies over the snapshot objects
// after them and 3 or more past the block's end. A number above 1
// (unsigned, so 0xFFFFFFFF too) is refused with r3 = 0 and an error line,
// before any address is formed. (cmplwi cr6,r,1; bgt cr6.)
bool RefusedRecording(PPCContext& ctx, uint64_t recording, const char* function) {
    if (U32(recording) <= rec::kRecordingCount - 1) return false;
    racer_controllers::ReportRecordingRefused(function, U32(recording));
    ctx.r3 = 0;
    return true;
}

// Five words from `from` to `to` through r8 to r4, all read first.
void MoveRecord(PPCContext& ctx, uint8_t* base, uint64_t to, uint64_t from) {
    ctx.r8 = PPC_LOAD_U32(U32(from) + 0);  // lwz r8,0(from)
    ctx.r7 = PPC_LOAD_U32(U32(from) + 4);
    ctx.r6 = PPC_LOAD_U32(U32(from) + 8);
    ctx.r5 = PPC_LOAD_U32(U32(from) + 12);
    ctx.r4 = PPC_LOAD_U32(U32(from) + 16);
    PPC_STORE_U32(U32(to) + 0, ctx.r8);  // stw r8,0(to)
    PPC_STORE_U32(U32(to) + 4, ctx.r7);
    PPC_STORE_U32(U32(to) + 8, ctx.r6);
    PPC_STORE_U32(U32(to) + 12, ctx.r5);
    PPC_STORE_U32(U32(to) + 16, ctx.r4);
}

}  // namespace

// sub_82102258 CarInputs::Create(): for slot 0 to 6 a 20-byte record from
// operator new, its address stored in the slot, the record cleared. r3 the
// last record.
PPC_FUNC_IMPL(__imp__sub_82102258) {
    // qel-fix: a new table means a new race: each recording's full line
    // (see InputRecording::Append) may be written once more.
    racer_controllers::RearmRecordingFullLines();
    guest_frames::Open(ctx, base, kTableFrame, kTableSaved);
    StartSlots(ctx);
    do {
        ctx.r3 = ci::kSize;  // li r3,20
        ctx.lr = 0x82102280;
        sub_825A6880(ctx, base);  // operator new
        // qel-fix: the title stored a 0 from a failed operator new in the
        // slot and cleared through it; every reader of the table then wrote
        // the racer's input into low guest memory. The title ends here with
        // one line naming the record and its size instead.
        if (U32(ctx.r3) == 0) racer_controllers::EndForCarInput((U32(ctx.r31) - rd::kCarInputTable) / 4);
        PPC_STORE_U32(U32(ctx.r31) + 0, ctx.r3);  // stw r3,0(r31)
        ClearRecord(ctx, base);
    } while (NextSlot(ctx));
    guest_frames::Close(ctx, base, kTableFrame, kTableSaved);
}

// sub_821022B0 CarInputs::ClearAll(): the seven records of the table
// cleared, slot 0 first. r3 the last record.
PPC_FUNC_IMPL(__imp__sub_821022B0) {
    guest_frames::Open(ctx, base, kTableFrame, kTableSaved);
    StartSlots(ctx);
    do {
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + 0);  // lwz r3,0(r31)
        ClearRecord(ctx, base);
    } while (NextSlot(ctx));
    guest_frames::Close(ctx, base, kTableFrame, kTableSaved);
}

// sub_82102300 CarInputs::Destroy(): the seven records freed, slot 0
// first; the slots keep their words. r3 as the last free leaves it.
PPC_FUNC_IMPL(__imp__sub_82102300) {
    guest_frames::Open(ctx, base, kTableFrame, kTableSaved);
    StartSlots(ctx);
    do {
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + 0);  // lwz r3,0(r31)
        ctx.lr = 0x82102324;
        sub_825A9B58(ctx, base);  // free
    } while (NextSlot(ctx));
    guest_frames::Close(ctx, base, kTableFrame, kTableSaved);
}

// sub_82102968 InputRecording::HasRoom(r3 recording number) -> r3: 1 when
// the recording's position is below 54,000, else 0.
PPC_FUNC_IMPL(__imp__sub_82102968) {
    if (RefusedRecording(ctx, ctx.r3, "InputRecording::HasRoom")) return;
    LoadRecording(ctx, base, ctx.r3);
    if (U32(ctx.r9) < rec::kCapacity) {  // cmplwi cr6,r9,54000; bge cr6
        ctx.r3 = 1;                      // li r3,1
        return;
    }
    ctx.r3 = 0;  // li r3,0
}

// sub_821029A8 InputRecording::Append(r3 input, r4 recording number) -> r3:
// with room, the input's 20 bytes copied to record [position], the position
// raised by 1 and r3 = 1; without, r3 = 0 and nothing written but the
// full line.
PPC_FUNC_IMPL(__imp__sub_821029A8) {
    if (RefusedRecording(ctx, ctx.r4, "InputRecording::Append")) return;
    LoadRecording(ctx, base, ctx.r4);
    if (U32(ctx.r9) >= rec::kCapacity) {  // cmplwi cr6,r9,54000; blt cr6
        // qel-fix: the title dropped the input without a sign, so a race
        // past 30 minutes kept only its first 30 and its saved replay was
        // cut short unnoticed. The input is still dropped (the recording has
        // no room for more), with one line per race and recording.
        racer_controllers::ReportRecordingFull(base, U32(ctx.r4));
        ctx.r3 = 0;
        return;
    }
    ctx.r12 = Mulli(ctx.r9, ci::kSize);         // mulli r12,r9,20
    ctx.r12 = U32(ctx.r12 + ctx.r11);           // add r12,r12,r11: the record
    MoveRecord(ctx, base, ctx.r12, ctx.r3);
    ctx.r9 = ctx.r9 + 1;                        // addi r9,r9,1
    PPC_STORE_U32(U32(ctx.r10) + kPositionLow, ctx.r9);  // stw r9,31424(r10)
    ctx.r3 = 1;
}

// sub_82102A28 InputRecording::Next(r3 input, r4 recording number) -> r3:
// below the end, record [position] copied into the input, the position
// raised by 1 and r3 = 1; at or past it, r3 = 0 and the input kept.
PPC_FUNC_IMPL(__imp__sub_82102A28) {
    if (RefusedRecording(ctx, ctx.r4, "InputRecording::Next")) return;
    LoadRecording(ctx, base, ctx.r4);
    if (U32(ctx.r9) >= rec::kCapacity) {  // cmplwi cr6,r9,54000; blt cr6
        ctx.r3 = 0;
        return;
    }
    ctx.r12 = Mulli(ctx.r9, ci::kSize);
    ctx.r12 = U32(ctx.r12 + ctx.r11);
    MoveRecord(ctx, base, ctx.r3, ctx.r12);
    ctx.r9 = ctx.r9 + 1;
    PPC_STORE_U32(U32(ctx.r10) + kPositionLow, ctx.r9);
    ctx.r3 = 1;
}
