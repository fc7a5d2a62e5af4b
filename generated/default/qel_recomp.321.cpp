// Translated functions: the vehicle queries of the race cameras and the car
// sounds (sub_820C0310, sub_820C2248). Scalar floating-point code: each
// clears the flush bits on entry; the dot products are the vector library's.
#include <atomic>
#include <cstdint>

#include "base/log.h"
#include "qel_pch.h"
#include "records/vehicle.h"

#include "ppc_float_ops.h"

using namespace ppc_ops;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

namespace rec = vehicles::record;
namespace wh = vehicles::wheel;

// lis r11,-32148: the data page at 0x826C0000; the slip threshold's guard
// word at +11836 and the threshold at +11832.
constexpr uint64_t kVehicleDataHigh = 0xFFFFFFFF826C0000ull;
constexpr int32_t kSlipGuardLow = 11836;
constexpr int32_t kSlipThresholdLow = 11832;
static_assert(0x826C0000u + kSlipGuardLow == vehicles::kSlipGuardWord);
static_assert(0x826C0000u + kSlipThresholdLow == vehicles::kSlipThreshold);
constexpr int32_t kSlipThresholdScale = 11224;  // 0x82002BD8

// The ranking list on the stack of Race::RacerDistancesAlong: the point with
// w = the zero word at +80, the difference at +96, seven (squared distance,
// racer slot) entries at +112, the collected slots at +168.
constexpr uint32_t kRankFrame = 256;
constexpr uint32_t kPoint = 80;
constexpr uint32_t kDifference = 96;
constexpr uint32_t kEntries = 112;
constexpr uint32_t kSlots = 168;
constexpr uint32_t kEntryCount = 7;

std::atomic<bool> g_racers_clamped_logged{false};
std::atomic<bool> g_rank_clamped_logged{false};

}  // namespace

// sub_820C0310 Vehicle::MaxSlipWheelValue(r3 vehicle, f1 threshold base):
// f1 = the reported value (+248) of the flagged wheel that slips most, above
// a threshold made once from the first call's argument; else the zero word.
PPC_FUNC_IMPL(__imp__sub_820C0310) {
    EnterScalar(ctx);
    ctx.r12 = ctx.lr;
    PPC_STORE_U32(ctx.r1 - 8, ctx.r12);
    PPC_STORE_U64(ctx.r1 - 32, ctx.r29);
    PPC_STORE_U64(ctx.r1 - 24, ctx.r30);
    PPC_STORE_U64(ctx.r1 - 16, ctx.r31);
    PPC_STORE_F64(ctx.r1 - 48, ctx.f30);
    PPC_STORE_F64(ctx.r1 - 40, ctx.f31);
    const uint32_t caller_r1 = Low(ctx.r1);
    ctx.r1 = caller_r1 - 224;
    PPC_STORE_U32(ctx.r1, caller_r1);
    ctx.r31 = ctx.r3;
    // The threshold: made on the first call, kept for every later one.
    ctx.r11 = kVehicleDataHigh;
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r11) + kSlipGuardLow);
    if ((Low(ctx.r10) & 1u) == 0) {  // rlwinm. r9,r10,0,31,31; bne
        ctx.r10 = Low(ctx.r10) | 1u;
        PPC_STORE_U32(Low(ctx.r11) + kSlipGuardLow, ctx.r10);
        ctx.r9 = kConstantsHigh;
        ctx.f0 = Lfs(base, ctx.r9 + kSlipThresholdScale);
        ctx.f0 = Fmuls(ctx.f0, ctx.f1);
        Stfs(base, Low(ctx.r11) + kSlipThresholdLow, ctx.f0);
    }
    ctx.r11 = kConstantsHigh;
    ctx.f31 = Lfs(base, ctx.r11 + kZero);  // the best slip so far
    ctx.f30 = ctx.f31;                     // its wheel's value
    ctx.r30 = 0;
    ctx.r29 = ctx.r31;  // + 368 per wheel
    do {
        ctx.r11 = PPC_LOAD_U8(Low(ctx.r29) + rec::kSlipFlag);
        if (Low(ctx.r11) != 0) {
            // roll = (spin factor * the wheel record's scale, 0, 0) at +80.
            ctx.r10 = Low(ctx.r30 << 2);
            ctx.r10 = PPC_LOAD_U32(Low(ctx.r10 + ctx.r31) + rec::kWheelRecords);
            ctx.f0 = Lfs(base, Low(ctx.r29) + rec::kWheels + wh::kSpinFactor);
            ctx.f13 = Lfs(base, Low(ctx.r10) + wh::kSpinScale);
            ctx.f0 = Fmuls(ctx.f0, ctx.f13);
            ctx.r11 = kConstantsHigh;
            ctx.r9 = PPC_LOAD_U32(ctx.r11 + kZero);
            Stfs(base, Low(ctx.r1) + 80, ctx.f0);
            PPC_STORE_U32(Low(ctx.r1) + 84, ctx.r9);
            PPC_STORE_U32(Low(ctx.r1) + 88, ctx.r9);
            // v = the body's velocity at the contact point, at +96, copied to +112.
            ctx.r5 = Low(ctx.r29 + rec::kWheels + wh::kContactPoint);
            ctx.r4 = PPC_LOAD_U32(Low(ctx.r31) + rec::kBody);
            ctx.r3 = Low(ctx.r1 + 96);
            ctx.lr = 0x820C0398;
            sub_820B68C0(ctx, base);
            for (uint32_t lane = 0; lane < 16; lane += 4) {  // the inlined Vec4::Copy
                ctx.r11 = PPC_LOAD_U32(Low(ctx.r1) + 96 + lane);
                PPC_STORE_U32(Low(ctx.r1) + 112 + lane, ctx.r11);
            }
            // u = (v . first slip axis, 0, v . second slip axis) at +128.
            ctx.r4 = Low(ctx.r29 + rec::kWheels + wh::kFirstSlipAxis);
            ctx.r3 = Low(ctx.r1 + 112);
            ctx.lr = 0x820C03C8;
            sub_82294170(ctx, base);
            Stfs(base, Low(ctx.r1) + 128, ctx.f1);
            ctx.r4 = Low(ctx.r29 + rec::kWheels + wh::kSecondSlipAxis);
            ctx.r3 = Low(ctx.r1 + 112);
            ctx.lr = 0x820C03D8;
            sub_82294170(ctx, base);
            ctx.r11 = kConstantsHigh;
            ctx.r9 = PPC_LOAD_U32(ctx.r11 + kZero);
            PPC_STORE_U32(Low(ctx.r1) + 132, ctx.r9);
            Stfs(base, Low(ctx.r1) + 136, ctx.f1);
            // s = u - roll at +144; slip = |s|.
            ctx.r5 = Low(ctx.r1 + 80);
            ctx.r4 = Low(ctx.r1 + 128);
            ctx.r3 = Low(ctx.r1 + 144);
            ctx.lr = 0x820C03F8;
            sub_822942E0(ctx, base);
            ctx.r4 = Low(ctx.r1 + 144);
            ctx.r3 = Low(ctx.r1 + 144);
            ctx.lr = 0x820C0404;
            sub_82294170(ctx, base);
            ctx.f0 = Fsqrts(ctx.f1);  // fsqrt; frsp
            ctx.r11 = kVehicleDataHigh;
            ctx.f13 = Lfs(base, Low(ctx.r11) + kSlipThresholdLow);
            if (ctx.f0 > ctx.f13) {      // fcmpu cr6,f0,f13; ble cr6
                if (ctx.f0 > ctx.f31) {  // fcmpu cr6,f0,f31; ble cr6
                    ctx.f31 = ctx.f0;
                    ctx.f30 = Lfs(base, Low(ctx.r29) + rec::kWheels + wh::kReportedValue);
                }
            }
        }
        ctx.r30 = Low(ctx.r30 + 1);
        ctx.r29 = Low(ctx.r29 + rec::kWheelStride);
    } while (static_cast<int32_t>(Low(ctx.r30)) < 4);  // cmpwi cr6,r30,4; blt cr6
    ctx.f1 = ctx.f30;
    ctx.r1 = ctx.r1 + 224;
    ctx.r12 = PPC_LOAD_U32(ctx.r1 - 8);
    ctx.lr = ctx.r12;
    ctx.f30 = PPC_LOAD_F64(ctx.r1 - 48);
    ctx.f31 = PPC_LOAD_F64(ctx.r1 - 40);
    ctx.r29 = PPC_LOAD_U64(ctx.r1 - 32);
    ctx.r30 = PPC_LOAD_U64(ctx.r1 - 24);
    ctx.r31 = PPC_LOAD_U64(ctx.r1 - 16);
}

// sub_820C2248 Race::RacerDistancesAlong(r3 point, r4 rank): r3 = the vehicle
// of the local players' car at that rank by squared distance from the point,
// nearest first. The partial sort's scan reaches entry n - 1 (n the racer
// count) as in the title, so when fewer than n cars are local players' the
// untouched entries (the zero word, racer slot 0) rank with them.
PPC_FUNC_IMPL(__imp__sub_820C2248) {
    EnterScalar(ctx);
    ctx.r12 = ctx.lr;
    PPC_STORE_U32(ctx.r1 - 8, ctx.r12);
    PPC_STORE_U64(ctx.r1 - 56, ctx.r26);
    PPC_STORE_U64(ctx.r1 - 48, ctx.r27);
    PPC_STORE_U64(ctx.r1 - 40, ctx.r28);
    PPC_STORE_U64(ctx.r1 - 32, ctx.r29);
    PPC_STORE_U64(ctx.r1 - 24, ctx.r30);
    PPC_STORE_U64(ctx.r1 - 16, ctx.r31);
    const uint32_t caller_r1 = Low(ctx.r1);
    ctx.r1 = caller_r1 - kRankFrame;
    PPC_STORE_U32(ctx.r1, caller_r1);
    ctx.r31 = ctx.r3;  // the point
    ctx.r30 = ctx.r4;  // the rank
    ctx.lr = 0x820C2274;
    sub_821705F8(ctx, base);
    ctx.r29 = Low(ctx.r3);  // n
    // qel-fix: the list has seven entries; a larger racer count would collect
    // and rank past them, over the caller's frame.
    if (static_cast<int32_t>(Low(ctx.r29)) > static_cast<int32_t>(kEntryCount)) {
        if (!g_racers_clamped_logged.exchange(true)) {
            base::Log(base::LogLevel::kWarning,
                      "Race::RacerDistancesAlong: {} racers; only the first {} are ranked",
                      static_cast<int32_t>(Low(ctx.r29)), kEntryCount);
        }
        ctx.r29 = kEntryCount;
    }
    // 1: seven entries (0, slot 0); the point with w = the zero word.
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    ctx.r9 = 0;
    for (uint32_t entry = 0; entry < kEntryCount; ++entry) {
        PPC_STORE_U32(Low(ctx.r1) + kEntries + 8 * entry, ctx.r10);
        PPC_STORE_U32(Low(ctx.r1) + kEntries + 8 * entry + 4, ctx.r9);
    }
    ctx.r8 = PPC_LOAD_U32(Low(ctx.r31) + 0);
    ctx.r7 = PPC_LOAD_U32(Low(ctx.r31) + 4);
    ctx.r6 = PPC_LOAD_U32(Low(ctx.r31) + 8);
    PPC_STORE_U32(Low(ctx.r1) + kPoint + 0, ctx.r8);
    PPC_STORE_U32(Low(ctx.r1) + kPoint + 4, ctx.r7);
    PPC_STORE_U32(Low(ctx.r1) + kPoint + 8, ctx.r6);
    PPC_STORE_U32(Low(ctx.r1) + kPoint + 12, ctx.r10);
    // 2: the slots of the local players' cars; m in r28.
    ctx.r28 = 0;
    for (ctx.r27 = 0; static_cast<int32_t>(Low(ctx.r27)) < static_cast<int32_t>(Low(ctx.r29));
         ctx.r27 = Low(ctx.r27 + 1)) {
        ctx.r3 = ctx.r27;
        ctx.lr = 0x820C22E0;
        sub_82170578(ctx, base);
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + rec::kCarFlags);
        if ((Low(ctx.r11) & rec::kLocalPlayerBits) != 0) {
            PPC_STORE_U32(Low(ctx.r1) + kSlots + 4 * Low(ctx.r28), ctx.r27);
            ctx.r28 = Low(ctx.r28 + 1);
        }
    }
    // 3: entry j = (|point - body position|^2, slot) for the j-th collected slot.
    for (ctx.r27 = 0; Low(ctx.r27) < Low(ctx.r28); ctx.r27 = Low(ctx.r27 + 1)) {
        ctx.r26 = PPC_LOAD_U32(Low(ctx.r1) + kSlots + 4 * Low(ctx.r27));
        ctx.r3 = ctx.r26;
        ctx.lr = 0x820C2320;
        sub_82170578(ctx, base);
        ctx.r3 = PPC_LOAD_U32(Low(ctx.r3) + rec::kBody);
        ctx.lr = 0x820C2328;
        sub_820B67D8(ctx, base);
        ctx.r5 = ctx.r3;
        ctx.r4 = Low(ctx.r1 + kPoint);
        ctx.r3 = Low(ctx.r1 + kDifference);
        ctx.lr = 0x820C2338;
        sub_822942E0(ctx, base);
        ctx.r4 = Low(ctx.r1 + kDifference);
        ctx.r3 = Low(ctx.r1 + kDifference);
        ctx.lr = 0x820C2344;
        sub_82294170(ctx, base);
        ctx.r11 = Low(ctx.r1 + kEntries + 8 * Low(ctx.r27));
        Stfs(base, Low(ctx.r11) + 0, ctx.f1);
        PPC_STORE_U32(Low(ctx.r11) + 4, ctx.r26);
    }
    // 4: m passes; pass i brings the smallest of entries i to n - 1 to i (the
    // first met of equal values).
    for (ctx.r27 = 0; Low(ctx.r27) < Low(ctx.r28); ctx.r27 = Low(ctx.r27 + 1)) {
        ctx.r11 = Low(ctx.r1 + kEntries + 8 * Low(ctx.r27));  // the best so far
        ctx.f0 = Lfs(base, Low(ctx.r11) + 0);
        for (ctx.r10 = Low(ctx.r27 + 1); static_cast<int32_t>(Low(ctx.r10)) < static_cast<int32_t>(Low(ctx.r29));
             ctx.r10 = Low(ctx.r10 + 1)) {
            ctx.r9 = Low(ctx.r1 + kEntries + 8 * Low(ctx.r10));
            ctx.f13 = Lfs(base, Low(ctx.r9) + 0);
            if (ctx.f13 < ctx.f0) {  // fcmpu cr6,f13,f0; bge cr6
                ctx.r11 = ctx.r9;
                ctx.f0 = ctx.f13;
            }
        }
        ctx.r9 = Low(ctx.r1 + kEntries + 8 * Low(ctx.r27));
        ctx.r8 = PPC_LOAD_U32(Low(ctx.r9) + 0);
        ctx.r7 = PPC_LOAD_U32(Low(ctx.r9) + 4);
        ctx.r6 = PPC_LOAD_U32(Low(ctx.r11) + 0);
        ctx.r5 = PPC_LOAD_U32(Low(ctx.r11) + 4);
        PPC_STORE_U32(Low(ctx.r9) + 0, ctx.r6);
        PPC_STORE_U32(Low(ctx.r9) + 4, ctx.r5);
        PPC_STORE_U32(Low(ctx.r11) + 0, ctx.r8);
        PPC_STORE_U32(Low(ctx.r11) + 4, ctx.r7);
    }
    // 5: the vehicle of the racer at the rank.
    // qel-fix: a rank of 7 or more (or a negative one) lies outside the list;
    // it answers racer slot 0's vehicle, as every unfilled entry does.
    if (Low(ctx.r30) >= kEntryCount) {
        if (!g_rank_clamped_logged.exchange(true)) {
            base::Log(base::LogLevel::kWarning,
                      "Race::RacerDistancesAlong: rank {} is outside the {} entries; racer slot 0's vehicle is answered",
                      static_cast<int32_t>(Low(ctx.r30)), kEntryCount);
        }
        ctx.r3 = 0;
    } else {
        ctx.r3 = PPC_LOAD_U32(Low(ctx.r1) + kEntries + 8 * Low(ctx.r30) + 4);
    }
    ctx.lr = 0x820C23D0;
    sub_82170578(ctx, base);
    ctx.r1 = ctx.r1 + kRankFrame;
    ctx.r12 = PPC_LOAD_U32(ctx.r1 - 8);
    ctx.lr = ctx.r12;
    ctx.r26 = PPC_LOAD_U64(ctx.r1 - 56);
    ctx.r27 = PPC_LOAD_U64(ctx.r1 - 48);
    ctx.r28 = PPC_LOAD_U64(ctx.r1 - 40);
    ctx.r29 = PPC_LOAD_U64(ctx.r1 - 32);
    ctx.r30 = PPC_LOAD_U64(ctx.r1 - 24);
    ctx.r31 = PPC_LOAD_U64(ctx.r1 - 16);
}
