// Translated functions: the course route's completion, which the archive
// calls with the route record in r6 once the file is read. The file's three
// tables become guest addresses (the section table's entries, the extras
// table's and the 12 adjustment tables'), the adjustment tables that the race
// data's route options select (word +24, bit i table i) raise a slice's
// limit_low (mode 0) or lower its limit_high (any other mode), the sections'
// slice counts are summed into the record's +4 and the state (+8) set to 2.
//
// Around the title's steps, as host bookkeeping: the read the load noted is
// taken back first and kept for the whole body; a completion no load asked
// for, or one whose buffer a free gave up (released here with VirtualFree,
// 0x82295330), leaves the record alone; the file passes its checks before
// anything of it is written (a refusal ends the title), and each adjustment
// table and each entry's slice are checked just before they are read (an
// invalid one is skipped and counted). r3 = 12 on every path.
#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "track_collision/course_load_end.h"
#include "track_collision/course_reads.h"
#include "track_collision/route_file.h"

namespace {

constexpr uint64_t kGlobalsHigh = 0xFFFFFFFF826C0000ull;  // lis r11,-32148
constexpr int32_t kRaceDataLow = 0x5B2C;                  // 0x826C5B2C
constexpr uint32_t kMemRelease = 0x8000;
constexpr uint32_t kFrame = 160;
constexpr unsigned kSaved = 8;  // r24 to r31

using namespace ppc_ops;
using guest_frames::Close;
using guest_frames::Open;

inline uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// lwz r11,off(r30); add r11,r11,r30; stw r11,off(r30): one word of the file
// relocated.
inline void RelocateAt(PPCContext& ctx, uint8_t* base, uint64_t address) {
    ctx.r11 = PPC_LOAD_U32(address);
    ctx.r11 = ctx.r11 + ctx.r30;
    PPC_STORE_U32(address, ctx.r11);
}

}  // namespace

// sub_820F9050 TrackRoute::OnLoaded(r6 record).
PPC_FUNC_IMPL(__imp__sub_820F9050) {
    Open(ctx, base, kFrame, kSaved);
    EnterScalar(ctx);
    ctx.r31 = ctx.r6;
    {
        const track_collision::CourseCompletion completion(Low(ctx.r31));
        // qel-fix: a completion checks the file against the read its load
        // noted, and one whose buffer a free gave up touches no record.
        if (!completion.noted()) {
            track_collision::ReportUnnotedCompletion("TrackRoute::OnLoaded", Low(ctx.r31));
            goto done;
        }
        if (completion.stale()) {
            ctx.r3 = completion.buffer();
            ctx.r4 = 0;
            ctx.r5 = 0;
            ctx.r5 = ctx.r5 | kMemRelease;
            ctx.lr = 0x820F9070;
            sub_82295330(ctx, base);  // VirtualFree(the buffer a free gave up)
            goto done;
        }
        // qel-fix: the file's counts and offsets drive every write below;
        // they are checked first, and a refusal ends the title.
        track_collision::AcceptRouteFile(base, Low(ctx.r31), completion);
        ctx.r30 = PPC_LOAD_U32(ctx.r31 + 0);
        // The section table and its section_count entries, the count read
        // again before each.
        RelocateAt(ctx, base, ctx.r30 + 12);
        ctx.r29 = 0;
        ctx.r10 = PPC_LOAD_U32(ctx.r30 + 0);
        Cmpw(ctx.cr6, static_cast<int32_t>(Low(ctx.r10)), 0);
        if (ctx.cr6.gt) {
            do {
                ctx.r10 = PPC_LOAD_U32(ctx.r30 + 12);
                ctx.r9 = Low(ctx.r29) << 2;
                RelocateAt(ctx, base, ctx.r10 + ctx.r9);
                ctx.r29 = Low(ctx.r29) + 1;
                ctx.r10 = PPC_LOAD_U32(ctx.r30 + 0);
                Cmpw(ctx.cr6, static_cast<int32_t>(Low(ctx.r29)), static_cast<int32_t>(Low(ctx.r10)));
            } while (ctx.cr6.lt);
        }
        // The extras table and its extra_count entries (unsigned).
        RelocateAt(ctx, base, ctx.r30 + 16);
        ctx.r29 = 0;
        ctx.r10 = PPC_LOAD_U32(ctx.r30 + 4);
        if (Low(ctx.r10) != 0) {
            do {
                ctx.r10 = PPC_LOAD_U32(ctx.r30 + 16);
                ctx.r9 = Low(ctx.r29) << 2;
                RelocateAt(ctx, base, ctx.r10 + ctx.r9);
                ctx.r29 = Low(ctx.r29) + 1;
                ctx.r10 = PPC_LOAD_U32(ctx.r30 + 4);
            } while (Low(ctx.r29) < Low(ctx.r10));
        }
        // The adjustment list and its 12 tables.
        RelocateAt(ctx, base, ctx.r30 + 20);
        ctx.r29 = 0;
        do {
            ctx.r10 = PPC_LOAD_U32(ctx.r30 + 20);
            ctx.r9 = Low(ctx.r29) << 2;
            RelocateAt(ctx, base, ctx.r10 + ctx.r9);
            ctx.r29 = Low(ctx.r29) + 1;
        } while (Low(ctx.r29) < 12);
        // The tables the route options select, in order.
        ctx.r11 = kGlobalsHigh;
        ctx.r11 = PPC_LOAD_U32(ctx.r11 + kRaceDataLow);
        ctx.r28 = PPC_LOAD_U32(ctx.r11 + 24);
        uint32_t skipped = 0;
        ctx.r29 = 0;
        do {
            ctx.r11 = Low(ctx.r28) >> Low(ctx.r29);
            ctx.r11 = Low(ctx.r11) & 1;
            if (Low(ctx.r11) != 0) {
                ctx.r11 = PPC_LOAD_U32(ctx.r30 + 20);
                ctx.r10 = Low(ctx.r29) << 2;
                ctx.r27 = PPC_LOAD_U32(ctx.r11 + ctx.r10);
                // qel-fix: the table's own pointer and count checked before
                // its entries are read; a table outside the file is skipped
                // and counted.
                if (!track_collision::AdjustmentTableValid(base, Low(ctx.r30), completion.size(), Low(ctx.r27))) {
                    ++skipped;
                    ctx.r26 = 0;
                } else {
                    ctx.r26 = PPC_LOAD_U16(ctx.r27 + 0);
                    ctx.r25 = PPC_LOAD_U16(ctx.r27 + 2);
                }
                ctx.r24 = 0;
                while (Low(ctx.r24) < Low(ctx.r26)) {
                    ctx.r11 = (Low(ctx.r24) << 3) + ctx.r27;
                    ctx.r10 = static_cast<int64_t>(static_cast<int16_t>(PPC_LOAD_U16(ctx.r11 + 4)));
                    ctx.r9 = static_cast<int64_t>(static_cast<int16_t>(PPC_LOAD_U16(ctx.r11 + 6)));
                    Cmpw(ctx.cr6, static_cast<int32_t>(Low(ctx.r10)), 0);
                    Cmpw(ctx.cr7, static_cast<int32_t>(Low(ctx.r9)), 0);
                    if (!ctx.cr6.lt && !ctx.cr7.lt) {
                        // qel-fix: the entry's slice checked as it is applied.
                        if (!track_collision::AdjustmentTargetValid(base, Low(ctx.r30), completion.size(),
                                                                    static_cast<int32_t>(Low(ctx.r10)),
                                                                    static_cast<int32_t>(Low(ctx.r9)))) {
                            ++skipped;
                        } else {
                            ctx.r8 = PPC_LOAD_U32(ctx.r30 + 12);
                            ctx.r10 = Low(ctx.r10) << 2;
                            ctx.r8 = PPC_LOAD_U32(ctx.r8 + ctx.r10);  // the section
                            ctx.r9 = static_cast<int64_t>(static_cast<int32_t>(Low(ctx.r9))) * 84;
                            ctx.r9 = ctx.r9 + ctx.r8;  // its slice, 124 bytes on
                            ctx.f0 = Lfs(base, ctx.r11 + 8);
                            if (Low(ctx.r25) == 0) {
                                ctx.f13 = Lfs(base, ctx.r9 + 148);  // limit_low
                                Fcmpu(ctx.cr6, ctx.f0, ctx.f13);
                                if (ctx.cr6.gt) Stfs(base, ctx.r9 + 148, ctx.f0);
                            } else {
                                ctx.f13 = Lfs(base, ctx.r9 + 152);  // limit_high
                                Fcmpu(ctx.cr6, ctx.f0, ctx.f13);
                                if (ctx.cr6.lt) Stfs(base, ctx.r9 + 152, ctx.f0);
                            }
                        }
                    }
                    ctx.r24 = Low(ctx.r24) + 1;
                }
            }
            ctx.r29 = Low(ctx.r29) + 1;
        } while (Low(ctx.r29) < 12);
        track_collision::ReportSkippedAdjustments(completion, skipped);
        // The slice total: every section's count, signed.
        ctx.r11 = 0;
        PPC_STORE_U32(ctx.r31 + 4, ctx.r11);
        ctx.r29 = 0;
        ctx.r10 = PPC_LOAD_U32(ctx.r30 + 0);
        Cmpw(ctx.cr6, static_cast<int32_t>(Low(ctx.r10)), 0);
        if (ctx.cr6.gt) {
            do {
                ctx.r11 = PPC_LOAD_U32(ctx.r30 + 12);
                ctx.r10 = Low(ctx.r29) << 2;
                ctx.r11 = PPC_LOAD_U32(ctx.r11 + ctx.r10);
                ctx.r11 = static_cast<int64_t>(static_cast<int16_t>(PPC_LOAD_U16(ctx.r11 + 0)));
                ctx.r10 = PPC_LOAD_U32(ctx.r31 + 4);
                ctx.r10 = ctx.r10 + ctx.r11;
                PPC_STORE_U32(ctx.r31 + 4, ctx.r10);
                ctx.r29 = Low(ctx.r29) + 1;
                ctx.r10 = PPC_LOAD_U32(ctx.r30 + 0);
                Cmpw(ctx.cr6, static_cast<int32_t>(Low(ctx.r29)), static_cast<int32_t>(Low(ctx.r10)));
            } while (ctx.cr6.lt);
        }
        ctx.r11 = 2;
        PPC_STORE_U32(ctx.r31 + 8, ctx.r11);
    }
done:
    ctx.r3 = 12;
    Close(ctx, base, kFrame, kSaved);
}
