// The steps the racer snapshot block's translated functions share: one row
// of a section's field table moved from one record to another in the
// title's instructions (words through r11, floats through f0, bytes, 64-bit
// words, and the copy routines called with r3 = destination, r4 = source),
// the lane-3 stores of the constructors, the return addresses of the calls,
// and the two-register frame the section functions open.
#pragma once

#include "guest_frames.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "records/racer_snapshot_block.h"

namespace racer_snapshot_steps {

namespace rsb = racer_snapshot_block;

// The return addresses of one function's calls: the function's address
// + 8 x (call number + 1), increasing in code order.
class Returns {
public:
    explicit constexpr Returns(uint32_t function) : next_(function) {}
    uint32_t Next() { return next_ += 8; }

private:
    uint32_t next_;
};

// The section functions' frame: LR at the caller's r1 - 8, r31 (the section
// or block; for a copy the destination) at -16 and r30 (the live record; for
// a copy the source) at -24, in 112 bytes.
inline constexpr uint32_t kTwoSavedFrame = 112;

// r31 := r3, r30 := r4 in the two-register frame.
inline void OpenSection(PPCContext& ctx, uint8_t* base) {
    guest_frames::Open(ctx, base, kTwoSavedFrame, 2);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
}

inline void CloseSection(PPCContext& ctx, uint8_t* base) { guest_frames::Close(ctx, base, kTwoSavedFrame, 2); }

// How many calls moving these rows takes.
template <size_t N>
constexpr uint32_t CallsOf(const rsb::Row (&rows)[N]) {
    uint32_t calls = 0;
    for (const rsb::Row& row : rows) {
        switch (row.move) {
        case rsb::Move::kVector: calls += row.count; break;
        case rsb::Move::kMatrix:
        case rsb::Move::kRun:
        case rsb::Move::kTrackPosition:
        case rsb::Move::kWheel:
        case rsb::Move::kWheelRecord2: calls += 1; break;
        default: break;
        }
    }
    return calls;
}

// addi r3,<to>; addi r4,<from>; bl <callee>.
inline void CallCopy(PPCContext& ctx, uint8_t* base, PPCFunc* callee, uint64_t to, uint64_t from, Returns& returns) {
    ctx.r4 = ppc_ops::U32(from);
    ctx.r3 = ppc_ops::U32(to);
    ctx.lr = returns.Next();
    callee(ctx, base);
}

// One row, from `from` + the row's source offset to `to` + its destination
// offset (`to` and `from` are register values the caller keeps in r31 and
// r30, which the callees preserve).
inline void MoveRow(PPCContext& ctx, uint8_t* base, const rsb::Row& row, uint64_t to, uint32_t to_at, uint64_t from,
                    uint32_t from_at, Returns& returns) {
    using ppc_ops::U32;
    const uint64_t d = U32(to + to_at);
    const uint64_t s = U32(from + from_at);
    switch (row.move) {
    case rsb::Move::kWord:
        for (uint32_t k = 0; k < row.count; ++k) {
            ctx.r11 = PPC_LOAD_U32(s + 4 * k);  // lwz r11
            PPC_STORE_U32(d + 4 * k, ctx.r11);  // stw r11
        }
        break;
    case rsb::Move::kF32:
        for (uint32_t k = 0; k < row.count; ++k) {
            ctx.f0 = ppc_ops::Lfs(base, s + 4 * k);  // lfs f0
            ppc_ops::Stfs(base, d + 4 * k, ctx.f0);  // stfs f0
        }
        break;
    case rsb::Move::kByte:
        for (uint32_t k = 0; k < row.count; ++k) {
            ctx.r11 = PPC_LOAD_U8(s + k);  // lbz r11
            PPC_STORE_U8(d + k, ctx.r11);  // stb r11
        }
        break;
    case rsb::Move::kDword:
        for (uint32_t k = 0; k < row.count; ++k) {
            ctx.r11 = PPC_LOAD_U64(s + 8 * k);  // ld r11
            PPC_STORE_U64(d + 8 * k, ctx.r11);  // std r11
        }
        break;
    case rsb::Move::kVector:
        for (uint32_t k = 0; k < row.count; ++k) CallCopy(ctx, base, sub_822940E0, d + 16 * k, s + 16 * k, returns);
        break;
    case rsb::Move::kMatrix: CallCopy(ctx, base, sub_820AFB78, d, s, returns); break;
    case rsb::Move::kRun:
        ctx.r5 = row.count;  // li r5,<length>
        CallCopy(ctx, base, sub_825A7410, d, s, returns);  // memcpy
        break;
    case rsb::Move::kTrackPosition: CallCopy(ctx, base, sub_820C2150, d, s, returns); break;
    case rsb::Move::kWheel: CallCopy(ctx, base, sub_820B0A50, d, s, returns); break;
    case rsb::Move::kWheelRecord2: CallCopy(ctx, base, sub_820B0CC0, d, s, returns); break;
    }
}

// Save: every row from the live record (r30) to the section (r31).
template <size_t N>
void SaveRows(PPCContext& ctx, uint8_t* base, const rsb::Row (&rows)[N], Returns& returns) {
    for (const rsb::Row& row : rows) MoveRow(ctx, base, row, ctx.r31, row.at, ctx.r30, row.live, returns);
}

// Restore: every row from the section (r31) back to the live record (r30).
template <size_t N>
void RestoreRows(PPCContext& ctx, uint8_t* base, const rsb::Row (&rows)[N], Returns& returns) {
    for (const rsb::Row& row : rows) MoveRow(ctx, base, row, ctx.r30, row.live, ctx.r31, row.at, returns);
}

// Copy: every row from the source section (r30) to the destination (r31) at
// the same offset, less `shift` when the sections are passed from further in.
template <size_t N>
void CopyRows(PPCContext& ctx, uint8_t* base, const rsb::Row (&rows)[N], Returns& returns, uint32_t shift = 0) {
    for (const rsb::Row& row : rows)
        MoveRow(ctx, base, row, ctx.r31, row.at - shift, ctx.r30, row.at - shift, returns);
}

// lis r11,-32256; lfs f0,<low>(r11): low is ppc_ops::kOne for K30,
// ppc_ops::kZero for K34.
inline void LoadLaneConstant(PPCContext& ctx, uint8_t* base, int32_t low) {
    ctx.r11 = ppc_ops::kConstantsHigh;
    ctx.f0 = ppc_ops::Lfs(base, ppc_ops::U32(ctx.r11 + low));
}

// stfs f0,<at + 12>(<record>): lane 3 of the vector at `at`.
inline void StoreLane(PPCContext& ctx, uint8_t* base, uint64_t record, uint32_t at) {
    ppc_ops::Stfs(base, ppc_ops::U32(record + at + rsb::kLaneThree), ctx.f0);
}

// Lane 3 of every vector the rows move (a wheel's and a wheel record's
// vectors included) in the record at `record`, from f0.
template <size_t N>
void StoreLanes(PPCContext& ctx, uint8_t* base, const rsb::Row (&rows)[N], uint64_t record) {
    for (const rsb::Row& row : rows) {
        switch (row.move) {
        case rsb::Move::kVector:
            for (uint32_t k = 0; k < row.count; ++k) StoreLane(ctx, base, record, row.at + 16 * k);
            break;
        case rsb::Move::kWheel:
            for (const uint32_t v : rsb::kWheelVectors) StoreLane(ctx, base, record, row.at + v);
            break;
        case rsb::Move::kWheelRecord2:
            for (const uint32_t v : rsb::kWheelRecord2Vectors) StoreLane(ctx, base, record, row.at + v);
            break;
        default: break;
        }
    }
}

}  // namespace racer_snapshot_steps
