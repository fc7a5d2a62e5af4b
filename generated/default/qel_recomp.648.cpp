// Translated functions: the curve pair. CurvePair::SetUpperLimit
// (sub_820CE7D8) and CurvePair::SetUpperLimit2 (sub_820CE7F0) copy a source's
// upper position limit and branch to CurvePair::Build (sub_820CE430) or
// CurvePair::Build2 (sub_820CE600), which sample the source's 32 values into
// table A, find the peak and the step bounds and branch to
// CurvePair::Evaluate (sub_820CE1D8) with no step; Evaluate moves the peak by
// a step count, resamples table A over the moved points into table B and
// keeps the largest product.
//
// Frames: the limits and the builds have none (they end in a branch to the
// next function; the builds convert through the doubleword below r1), and
// Evaluate is a leaf with a 352-byte frame holding its conversion
// doubleword at +80 and the 32 moved points (position, value) at +96.
// Scalar code: the builds and Evaluate clear the flush bits on entry.
#include <bit>
#include <cstdint>

#include "qel_pch.h"

#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"

using namespace ppc_ops;

namespace {

// The curve pair's fields: table A's rows at +0, table B's at +512, 16 bytes
// a row (position, value, product, filler).
constexpr int32_t kTableB = 512;
constexpr int32_t kRowSize = 16;
constexpr int32_t kPosition = 0, kValue = 4, kProduct = 8;
constexpr int32_t kRows = 32;
constexpr int32_t kPeakIndex = 1024, kSampleCount = 1028, kLowerStep = 1032, kUpperStep = 1036;
constexpr int32_t kLowerLimit = 1040, kUpperLimit = 1044, kScale = 1048;
constexpr int32_t kMovedPeak = 1052, kBestProduct = 1056, kBestPosition = 1060;
constexpr int32_t kStepBound = 20;

// The sources: the upper limit at +12 (the first layout) or +20 (the
// second); the first build's samples at +0 of its argument with the scale at
// +128 (the first layout's +24 and +152), the second's samples at +28 and
// its scale at +24.
constexpr int32_t kSourceUpperLimit = 12, kSourceSamples = 24;
constexpr int32_t kSourceUpperLimit2 = 20;
constexpr int32_t kBuildSamples = 0, kBuildScale = 128;
constexpr int32_t kBuild2Samples = 28, kBuild2Scale = 24;

// Words of the constant page at 0x82000000 (lis r11,-32256).
constexpr int32_t kPositionStep = 13076;   // 0x82003314 (P1)
constexpr int32_t kProductScale = 13184;   // 0x82003380 (P2)
constexpr int32_t kExtrapolation = 8680;   // 0x820021E8 (P3)
constexpr int32_t kThreshold = 8748;       // 0x8200222C (P4): missing below it; limits to steps
constexpr int32_t kShiftPerStep = 10764;   // 0x82002A0C (P5)
constexpr int32_t kLowerLimitWord = 13188; // 0x82003384

// Evaluate's frame: the conversion doubleword and the moved points.
constexpr uint32_t kEvaluateFrame = 352;
constexpr int32_t kEvaluateSlot = 80;
constexpr int32_t kPoints = 96;
constexpr int32_t kPointSize = 8;
// The builds' conversion doubleword below r1.
constexpr int32_t kBuildSlot = -16;

// fctiwz fT,fT; stfiwx fT into slot(r1); lwz rT,slot(r1): a value truncated
// to a signed word.
uint64_t WordOfValue(PPCContext& ctx, uint8_t* base, int32_t slot, double& f) {
    f = Fctiwz(f);
    Stfiwx(base, ctx.r1 + slot, f);
    return PPC_LOAD_U32(ctx.r1 + slot);
}

// The build shared by both layouts, from r3 = curve pair and r4 = its
// argument; `samples` and `scale` are the argument's displacements.
void BuildBody(PPCContext& ctx, uint8_t* base, int32_t samples, int32_t scale) {
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;  // lis r11,-32256
    // qel-fix: the curve pair lies in its callers' stack frames and the
    // title leaves +1024 as it was when no measured value exceeds K34, so
    // that the step bounds and Evaluate index table A with stack garbage;
    // each build starts from peak index 0.
    ctx.r10 = 0;
    PPC_STORE_U32(ctx.r3 + kPeakIndex, ctx.r10);

    // Both tables, 64 rows of four words, filled with the K34 word.
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);  // lwz r10,2612(r11)
    ctx.r9 = ctx.r3;                          // mr r9,r3
    ctx.ctr = 2 * kRows;                      // li r8,64; mtctr r8
    do {
        PPC_STORE_U32(ctx.r9 + 0, ctx.r10);
        PPC_STORE_U32(ctx.r9 + 4, ctx.r10);
        PPC_STORE_U32(ctx.r9 + 8, ctx.r10);
        PPC_STORE_U32(ctx.r9 + 12, ctx.r10);
        ctx.r9 = U32(ctx.r9 + kRowSize);  // addi r9,r9,16
        ctx.ctr = U32(ctx.ctr - 1);
    } while (U32(ctx.ctr) != 0);  // bdnz

    ctx.r8 = PPC_LOAD_U32(ctx.r4 + scale);
    PPC_STORE_U32(ctx.r3 + kScale, ctx.r8);
    ctx.r8 = PPC_LOAD_U32(ctx.r11 + kLowerLimitWord);
    PPC_STORE_U32(ctx.r3 + kLowerLimit, ctx.r8);
    ctx.r8 = 0;
    PPC_STORE_U32(ctx.r3 + kSampleCount, ctx.r8);

    ctx.f0 = Lfs(base, ctx.r11 + kZero);            // the running maximum
    ctx.f13 = Lfs(base, ctx.r11 + kPositionStep);
    ctx.f12 = Lfs(base, ctx.r11 + kProductScale);
    ctx.f11 = Lfs(base, ctx.r11 + kExtrapolation);
    ctx.f10 = Lfs(base, ctx.r11 + kThreshold);
    ctx.f9 = Lfs(base, ctx.r3 + kScale);
    ctx.r10 = 0;                                     // i
    ctx.r9 = ctx.r3;                                 // row i
    ctx.r8 = U32(ctx.r4 + samples);                  // sample i
    do {
        ctx.f8 = Lfs(base, ctx.r8 + 0);
        ctx.r7 = U32(ctx.r10 + 1);                                 // addi r7,r10,1
        ctx.f7 = WordToSingleThrough(base, ctx.r1 + kBuildSlot, ctx.r7);  // i + 1
        ctx.f7 = Fmuls(ctx.f7, ctx.f13);                           // the position
        if (ctx.f8 < ctx.f10) {  // fcmpu cr6,f8,f10; bge cr6
            // A missing sample: extrapolated from the two rows before it.
            // qel-fix: for samples 0 and 1 those rows would lie before the
            // record, in the caller's stack; they count as rows of value
            // K34.
            if (S32(ctx.r10) >= 1)
                ctx.f6 = Lfs(base, ctx.r9 - kRowSize + kValue);      // lfs f6,-12(r9)
            else
                ctx.f6 = Lfs(base, ctx.r11 + kZero);
            if (S32(ctx.r10) >= 2)
                ctx.f5 = Lfs(base, ctx.r9 - 2 * kRowSize + kValue);  // lfs f5,-28(r9)
            else
                ctx.f5 = Lfs(base, ctx.r11 + kZero);
            ctx.f6 = Fmsubs(ctx.f6, ctx.f11, ctx.f5);
            ctx.f5 = Lfs(base, ctx.r11 + kZero);
            if (!(ctx.f6 > ctx.f5)) ctx.f6 = ctx.f5;  // fcmpu cr6,f6,f5; bgt cr6; fmr f6,f5
            Stfs(base, ctx.r9 + kPosition, ctx.f7);
            Stfs(base, ctx.r9 + kValue, ctx.f6);
            ctx.f6 = Fmuls(ctx.f7, ctx.f6);
            ctx.f6 = Fmuls(ctx.f6, ctx.f12);
            Stfs(base, ctx.r9 + kProduct, ctx.f6);
        } else {
            // A measured sample.
            ctx.r7 = PPC_LOAD_U32(ctx.r3 + kSampleCount);
            ctx.r7 = U32(ctx.r7 + 1);
            PPC_STORE_U32(ctx.r3 + kSampleCount, ctx.r7);
            ctx.f6 = Fmuls(ctx.f9, ctx.f8);  // the value
            Stfs(base, ctx.r9 + kPosition, ctx.f7);
            Stfs(base, ctx.r9 + kValue, ctx.f6);
            ctx.f5 = Fmuls(ctx.f6, ctx.f7);
            ctx.f5 = Fmuls(ctx.f5, ctx.f12);
            Stfs(base, ctx.r9 + kProduct, ctx.f5);
            if (ctx.f6 > ctx.f0) {  // fcmpu cr6,f6,f0; ble cr6
                ctx.f0 = ctx.f6;
                PPC_STORE_U32(ctx.r3 + kPeakIndex, ctx.r10);
            }
        }
        ctx.r10 = U32(ctx.r10 + 1);
        ctx.r9 = U32(ctx.r9 + kRowSize);
        ctx.r8 = U32(ctx.r8 + 4);
    } while (S32(ctx.r10) < kRows);  // cmpwi cr6,r10,32; blt cr6

    // The step bounds from the peak's position.
    ctx.r10 = PPC_LOAD_U32(ctx.r3 + kPeakIndex);
    ctx.r10 = Rlwinm(ctx.r10, 4, 0, 27);  // slwi r10,r10,4
    ctx.r10 = U32(ctx.r10 + ctx.r3);
    ctx.f0 = Lfs(base, ctx.r10 + kPosition);
    ctx.f13 = Lfs(base, ctx.r3 + kLowerLimit);
    ctx.f13 = Fsubs(ctx.f13, ctx.f0);
    ctx.f13 = Fmuls(ctx.f13, ctx.f10);
    ctx.r9 = WordOfValue(ctx, base, kBuildSlot, ctx.f13);
    if (S32(ctx.r9) < -kStepBound) ctx.r9 = SignWord(-kStepBound);  // cmpwi cr6,r9,-20; bge cr6; li r9,-20
    PPC_STORE_U32(ctx.r3 + kLowerStep, ctx.r9);
    ctx.f12 = Lfs(base, ctx.r3 + kUpperLimit);
    ctx.f12 = Fsubs(ctx.f12, ctx.f0);
    ctx.f12 = Fmuls(ctx.f12, ctx.f10);
    ctx.r9 = WordOfValue(ctx, base, kBuildSlot, ctx.f12);
    if (S32(ctx.r9) > kStepBound) ctx.r9 = kStepBound;  // cmpwi cr6,r9,20; ble cr6; li r9,20
    PPC_STORE_U32(ctx.r3 + kUpperStep, ctx.r9);

    ctx.r4 = 0;                // li r4,0
    sub_820CE1D8(ctx, base);   // b CurvePair::Evaluate
}

}  // namespace

// sub_820CE1D8 CurvePair::Evaluate(r3 curve pair, r4 step count n): the peak
// moved to v = (m + 1) P1 + P5 n, kept within +1040 and +1044, into +1052;
// table A's first k rows (k = +1028, the measured count; m = +1024) moved
// along two straight lines that meet where row m lands, at v; table A
// resampled over those points into table B's first k rows, and the largest
// product and its position into +1056 and +1060 (K34 when no product
// exceeds it). Rows k to 31 of table B are left.
PPC_FUNC_IMPL(__imp__sub_820CE1D8) {
    EnterScalar(ctx);
    {
        const uint32_t caller_r1 = U32(ctx.r1);  // stwu r1,-352(r1)
        ctx.r1 = caller_r1 - kEvaluateFrame;
        PPC_STORE_U32(ctx.r1, caller_r1);
    }
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r3 + kPeakIndex);    // m
    ctx.r9 = PPC_LOAD_U32(ctx.r3 + kSampleCount);   // k
    ctx.f13 = Lfs(base, ctx.r11 + kPositionStep);
    ctx.f12 = Lfs(base, ctx.r11 + kShiftPerStep);
    ctx.f11 = Lfs(base, ctx.r11 + kProductScale);

    // The moved peak.
    ctx.f0 = WordToSingleThrough(base, ctx.r1 + kEvaluateSlot, ctx.r4);  // n
    ctx.f0 = Fmuls(ctx.f12, ctx.f0);
    ctx.r8 = U32(ctx.r10 + 1);
    ctx.f10 = WordToSingleThrough(base, ctx.r1 + kEvaluateSlot, ctx.r8);  // m + 1
    ctx.f0 = Fmadds(ctx.f10, ctx.f13, ctx.f0);
    ctx.f10 = Lfs(base, ctx.r3 + kLowerLimit);
    if (ctx.f10 > ctx.f0) {  // fcmpu cr6,f10,f0; ble cr6
        ctx.f0 = ctx.f10;
    } else {
        ctx.f10 = Lfs(base, ctx.r3 + kUpperLimit);
        if (ctx.f0 > ctx.f10) ctx.f0 = ctx.f10;  // fcmpu cr6,f0,f10; ble cr6; fmr f0,f10
    }
    Stfs(base, ctx.r3 + kMovedPeak, ctx.f0);
    ctx.f10 = Fsubs(ctx.f0, ctx.f13);  // d
    ctx.r8 = PPC_LOAD_U32(ctx.r11 + kZero);
    PPC_STORE_U32(ctx.r3 + kBestProduct, ctx.r8);
    PPC_STORE_U32(ctx.r3 + kBestPosition, ctx.r8);
    ctx.f9 = WordToSingleThrough(base, ctx.r1 + kEvaluateSlot, ctx.r10);  // m
    ctx.f8 = WordToSingleThrough(base, ctx.r1 + kEvaluateSlot, ctx.r9);   // k
    ctx.f7 = Fmsubs(ctx.f8, ctx.f13, ctx.f10);                 // k P1 - d

    if (S32(ctx.r9) <= 0) {  // cmpwi cr6,r9,0; ble cr6
        ctx.r1 = U32(ctx.r1 + kEvaluateFrame);
        return;
    }

    // The moved points: below the peak a straight line from P1 to v, above
    // it one from v to (k + 1) P1; each keeps its row's value.
    ctx.r8 = 0;                             // j
    ctx.r7 = U32(ctx.r1 + kPoints);         // point j
    ctx.r6 = ctx.r3;                        // row j of table A
    do {
        if (S32(ctx.r8) < S32(ctx.r10)) {  // cmpw cr6,r8,r10; blt cr6
            ctx.f6 = WordToSingleThrough(base, ctx.r1 + kEvaluateSlot, ctx.r8);
            ctx.f6 = Fmuls(ctx.f6, ctx.f10);
            ctx.f6 = Fdivs(ctx.f6, ctx.f9);
        } else if (S32(ctx.r8) == S32(ctx.r10)) {  // beq cr6
            ctx.f6 = ctx.f10;
        } else {
            ctx.r5 = U32(ctx.r8 - ctx.r10);  // subf r5,r10,r8
            ctx.f6 = WordToSingleThrough(base, ctx.r1 + kEvaluateSlot, ctx.r5);
            ctx.f6 = Fmuls(ctx.f7, ctx.f6);
            ctx.r5 = U32(ctx.r9 - ctx.r10);  // subf r5,r10,r9
            ctx.f5 = WordToSingleThrough(base, ctx.r1 + kEvaluateSlot, ctx.r5);
            ctx.f6 = Fdivs(ctx.f6, ctx.f5);
            ctx.f6 = Fadds(ctx.f6, ctx.f10);
        }
        ctx.f6 = Fadds(ctx.f6, ctx.f13);
        Stfs(base, ctx.r7 + kPosition, ctx.f6);
        ctx.f5 = Lfs(base, ctx.r6 + kValue);
        Stfs(base, ctx.r7 + kValue, ctx.f5);
        ctx.r8 = U32(ctx.r8 + 1);
        ctx.r7 = U32(ctx.r7 + kPointSize);
        ctx.r6 = U32(ctx.r6 + kRowSize);
    } while (S32(ctx.r8) < S32(ctx.r9));  // cmpw cr6,r8,r9; blt cr6

    // Table B: each row j < k at table A's position j, its value read off
    // the segment of moved points around it (row j's own value when no
    // segment holds it).
    ctx.r8 = 0;        // j
    ctx.r6 = ctx.r3;   // row j of table A; table B's row is 512 on
    do {
        ctx.f6 = Lfs(base, ctx.r6 + kPosition);  // the target
        ctx.f5 = Lfs(base, ctx.r6 + kValue);
        ctx.r4 = 1;                               // p
        ctx.r7 = U32(ctx.r1 + kPoints);           // point p - 1
        while (S32(ctx.r4) < S32(ctx.r9)) {       // cmpw cr6,r4,r9; bge cr6
            ctx.f4 = Lfs(base, ctx.r7 + kPosition);
            ctx.f3 = Lfs(base, ctx.r7 + kPointSize + kPosition);
            if (ctx.f4 <= ctx.f6 && ctx.f6 < ctx.f3) {  // fcmpu cr6,f4,f6; bgt; fcmpu cr6,f6,f3; bge
                ctx.f2 = Lfs(base, ctx.r7 + kValue);
                ctx.f1 = Lfs(base, ctx.r7 + kPointSize + kValue);
                ctx.f0 = Fsubs(ctx.f6, ctx.f4);
                ctx.f12 = Fsubs(ctx.f3, ctx.f4);
                ctx.f0 = Fdivs(ctx.f0, ctx.f12);
                ctx.f12 = Fsubs(ctx.f1, ctx.f2);
                ctx.f5 = Fmadds(ctx.f0, ctx.f12, ctx.f2);
                break;
            }
            ctx.r4 = U32(ctx.r4 + 1);
            ctx.r7 = U32(ctx.r7 + kPointSize);
        }
        Stfs(base, ctx.r6 + kTableB + kPosition, ctx.f6);
        Stfs(base, ctx.r6 + kTableB + kValue, ctx.f5);
        ctx.f4 = Fmuls(ctx.f6, ctx.f5);
        ctx.f4 = Fmuls(ctx.f4, ctx.f11);
        Stfs(base, ctx.r6 + kTableB + kProduct, ctx.f4);
        ctx.f3 = Lfs(base, ctx.r3 + kBestProduct);
        if (ctx.f4 > ctx.f3) {  // fcmpu cr6,f4,f3; ble cr6
            Stfs(base, ctx.r3 + kBestProduct, ctx.f4);
            Stfs(base, ctx.r3 + kBestPosition, ctx.f6);
        }
        ctx.r8 = U32(ctx.r8 + 1);
        ctx.r6 = U32(ctx.r6 + kRowSize);
    } while (S32(ctx.r8) < S32(ctx.r9));  // cmpw cr6,r8,r9; blt cr6

    ctx.r1 = U32(ctx.r1 + kEvaluateFrame);  // addi r1,r1,352
}

// sub_820CE430 CurvePair::Build(r3 curve pair, r4 samples): 32 samples at
// r4 + 4i, the scale at r4 + 128. Both tables filled with K34; a sample
// below P4 is missing and extrapolated as fma(A[i-1], P3, -A[i-2]), at
// least K34; a measured one counts in +1028 and gives value scale x sample,
// the first largest of them the peak index +1024; then the step bounds
// +1032 and +1036 from the peak's position, and Evaluate(r3, 0).
PPC_FUNC_IMPL(__imp__sub_820CE430) { BuildBody(ctx, base, kBuildSamples, kBuildScale); }

// sub_820CE600 CurvePair::Build2(r3 curve pair, r4 source): as
// CurvePair::Build with the scale at source +24 and the samples at +28.
PPC_FUNC_IMPL(__imp__sub_820CE600) { BuildBody(ctx, base, kBuild2Samples, kBuild2Scale); }

// sub_820CE7D8 CurvePair::SetUpperLimit(r3 curve pair, r4 source): the
// source's +12 word into +1044, then CurvePair::Build(r3, source + 24).
PPC_FUNC_IMPL(__imp__sub_820CE7D8) {
    ctx.r11 = PPC_LOAD_U32(ctx.r4 + kSourceUpperLimit);  // lwz r11,12(r4)
    PPC_STORE_U32(ctx.r3 + kUpperLimit, ctx.r11);        // stw r11,1044(r3)
    ctx.r4 = ctx.r4 + kSourceSamples;                    // addi r4,r4,24
    sub_820CE430(ctx, base);                             // b CurvePair::Build
}

// sub_820CE7F0 CurvePair::SetUpperLimit2(r3 curve pair, r4 source): the
// source's +20 word into +1044, then CurvePair::Build2(r3, source).
PPC_FUNC_IMPL(__imp__sub_820CE7F0) {
    ctx.r11 = PPC_LOAD_U32(ctx.r4 + kSourceUpperLimit2);  // lwz r11,20(r4)
    PPC_STORE_U32(ctx.r3 + kUpperLimit, ctx.r11);         // stw r11,1044(r3)
    sub_820CE600(ctx, base);                              // b CurvePair::Build2
}
