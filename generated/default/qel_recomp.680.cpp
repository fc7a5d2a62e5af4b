// Translated functions: the library camera. sub_82593278
// Camera::SetFieldOfView and sub_825932E8 Camera::BuildProjection are leaves;
// sub_82593500 Camera::SetViewportSize (a 96-byte frame, assumed), sub_82593568
// Camera::Update (320) and sub_82593908 Camera::Camera (128) keep the camera
// in r31, saved below LR at the caller's r1 - 16.
//
// The angle reduction and the sine and cosine series are carried inline by
// the title wherever a camera needs them (the projection's half angle, the
// field of view, the focal scale): f0 in, f0 out for the reduction; f0 in,
// f12 the cosine series and f11 the sine series out. The reduction's fused
// step is fmsub by the processor's rule, then fneg and frsp; the series runs
// its products and dots in vector mode and its sums in scalar mode.
//
// Update's frame: +80 the negated angle the rotations read, +96 the four dots
// of the position with R's columns, +112 R (identity, rotated about y, x and
// z); each rotation builds its matrix at the frame's r1 - 80. The title also
// computes, between the aspect and the projection, a value from the tangent
// and arctangent of the field of view that it keeps in no word outside the
// function's registers that anything reads; it is left out here as in the
// native form.
//
// f1 is never written (SetFieldOfView reads its argument there).
#include <bit>
#include <cstring>

#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "records/library_camera.h"

using namespace ppc_ops;

namespace {

namespace lc = library_camera;

// lis r11,-32256: the title's words from 0x82000000.
constexpr int32_t kOddSeriesLow = 2496;        // 0x820009C0
constexpr int32_t kEvenSeriesLow = 2544;       // 0x820009F0
constexpr int32_t kHalfLow = 7140;             // 0x82001BE4
constexpr int32_t kReductionScaleLow = 8100;   // 0x82001FA4
constexpr int32_t kReductionStepLow = 8104;    // 0x82001FA8
constexpr int32_t kFieldOfViewScaleLow = 10568;  // 0x82002948
constexpr int32_t kDefaultYLow = 10108;        // 0x8200277C
constexpr int32_t kDefaultNearLow = 8124;      // 0x82001FBC
constexpr int32_t kDefaultFieldOfViewLow = 8132;  // 0x82001FC4
constexpr int32_t kDefaultFarLow = 8136;       // 0x82001FC8
static_assert(static_cast<uint32_t>(kConstantsHigh + kOddSeriesLow) == lc::words::kOddSeries);
static_assert(static_cast<uint32_t>(kConstantsHigh + kEvenSeriesLow) == lc::words::kEvenSeries);
static_assert(static_cast<uint32_t>(kConstantsHigh + kHalfLow) == lc::words::kHalf);
static_assert(static_cast<uint32_t>(kConstantsHigh + kReductionScaleLow) == lc::words::kReductionScale);
static_assert(static_cast<uint32_t>(kConstantsHigh + kReductionStepLow) == lc::words::kReductionStep);
static_assert(static_cast<uint32_t>(kConstantsHigh + kFieldOfViewScaleLow) == lc::words::kFieldOfViewScale);
static_assert(static_cast<uint32_t>(kConstantsHigh + kDefaultYLow) == lc::words::kDefaultY);
static_assert(static_cast<uint32_t>(kConstantsHigh + kDefaultNearLow) == lc::words::kDefaultNear);
static_assert(static_cast<uint32_t>(kConstantsHigh + kDefaultFieldOfViewLow) == lc::words::kDefaultFieldOfView);
static_assert(static_cast<uint32_t>(kConstantsHigh + kDefaultFarLow) == lc::words::kDefaultFar);
static_assert(static_cast<uint32_t>(kConstantsHigh + kOne) == lc::words::kOne);
static_assert(static_cast<uint32_t>(kConstantsHigh + kZero) == lc::words::kZero);

// lis r10,-32255 (0x82010000): the default position's z and the default
// viewport size; lis r10,-32251 (0x82050000): the default aspect.
constexpr uint64_t kWordsHigh1 = 0xFFFFFFFF82010000ull;
constexpr int32_t kDefaultZLow = -29112;       // 0x82008E48
constexpr int32_t kDefaultWidthLow = -24904;   // 0x82009EB8
constexpr int32_t kDefaultHeightLow = -18996;  // 0x8200B5CC
constexpr uint64_t kWordsHigh5 = 0xFFFFFFFF82050000ull;
constexpr int32_t kDefaultAspectLow = -11524;  // 0x8204D2FC
static_assert(static_cast<uint32_t>(kWordsHigh1 + kDefaultZLow) == lc::words::kDefaultZ);
static_assert(static_cast<uint32_t>(kWordsHigh1 + kDefaultWidthLow) == lc::words::kDefaultWidth);
static_assert(static_cast<uint32_t>(kWordsHigh1 + kDefaultHeightLow) == lc::words::kDefaultHeight);
static_assert(static_cast<uint32_t>(kWordsHigh5 + kDefaultAspectLow) == lc::words::kDefaultAspect);

// lis r11,-32256; addi r11,r11,7872: the virtual table.
constexpr int32_t kVtableLow = 7872;
static_assert(static_cast<uint32_t>(kConstantsHigh + kVtableLow) == lc::kVtable);

// lis r10,16457; ori r10,r10,4059: pi rounded to single.
constexpr uint32_t kPiHigh = 16457, kPiLow = 4059;
static_assert((kPiHigh << 16 | kPiLow) == lc::kPiBits);
// lis r9,16256: 1.0.
constexpr uint32_t kOneHigh = 16256;
static_assert(kOneHigh << 16 == lc::kLiteralOne);

// The frames. SetViewportSize's 96 bytes are assumed: no adapter opens it
// and nothing but its own prologue and epilogue touches it. Update's and
// Camera::Camera's are the ones their adapters open.
constexpr uint32_t kViewportFrame = 96;
constexpr unsigned kSaved = 1;  // r31
static_assert(lc::kUpdateFrame == 320 && lc::kConstructFrame == 128);
static_assert(lc::kRotationScratchBelow == 80);  // where each rotation builds its matrix

// Return addresses. Those after Update's first rotation and after
// Camera::Camera's update are the ones the adapters set as LR; the other
// five are assumed: they reach only the callees' LR, which the callees
// save in their own frames' LR slots.
constexpr uint32_t kViewportAfterProjection = 0x82593554u;
constexpr uint32_t kUpdateAfterRotateY = 0x825935ECu;
constexpr uint32_t kUpdateAfterRotateX = 0x8259360Cu;
constexpr uint32_t kUpdateAfterRotateZ = 0x8259362Cu;
constexpr uint32_t kUpdateAfterProjection = 0x82593788u;
constexpr uint32_t kConstructAfterProjection = 0x82593A9Cu;
constexpr uint32_t kConstructAfterUpdate = 0x82593AA4u;
static_assert(kUpdateAfterRotateY == lc::kUpdateReturn && kConstructAfterUpdate == lc::kConstructReturn);

// The reduction of the single in f0, left in f0: s = f0 + (pi with f0's
// sign), k = scale * s, m = fctiwz(k) as a single, f0 = frsp(-(m * step -
// f0)) with the fused step in double precision.
void ReduceF0(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = kConstantsHigh;
    ctx.f13 = Lfs(base, ctx.r11 + kReductionScaleLow);
    ctx.f12 = Lfs(base, ctx.r11 + kReductionStepLow);
    ctx.r10 = kPiHigh << 16 | kPiLow;
    ctx.r9 = std::bit_cast<uint64_t>(ctx.f0) >> 63 << 31;  // the sign of f0
    ctx.r10 = ctx.r10 | ctx.r9;
    ctx.f11 = SingleBitsToDouble(static_cast<uint32_t>(ctx.r10));
    ctx.f11 = Fadds(ctx.f0, ctx.f11);
    ctx.f11 = Fmuls(ctx.f13, ctx.f11);
    ctx.f11 = Fctiwz(ctx.f11);
    ctx.r10 = static_cast<uint32_t>(std::bit_cast<uint64_t>(ctx.f11));
    ctx.f11 = WordToSingle(ctx.r10);
    ctx.f0 = Fmsub(ctx.f11, ctx.f12, ctx.f0);
    ctx.f0 = Fneg(ctx.f0);
    ctx.f0 = Frsp(ctx.f0);
}

// The series of the reduced single in f0: f12 = cosine, f11 = sine. v0 =
// (1, x, x^2, x^3); in vector mode v1 = v0 squared, v2 = x v1, v6 = x^8
// (v1's lane 3 times x^2), v7 and v9 = v1 times x^8 once and twice, v8 and
// v10 = v2 likewise (the second as x^8 times v8); the dots with the tables;
// the sums in scalar mode.
void SeriesF0(PPCContext& ctx, uint8_t* base) {
    ctx.f10 = Fmuls(ctx.f0, ctx.f0);
    ctx.f9 = Fmuls(ctx.f10, ctx.f0);
    ctx.r11 = kConstantsHigh;
    VSetWord(ctx.v[0], 0, PPC_LOAD_U32(ctx.r11 + kOne));
    VSetLane(ctx.v[0], 1, static_cast<float>(ctx.f0));
    VSetLane(ctx.v[0], 2, static_cast<float>(ctx.f10));
    VSetLane(ctx.v[0], 3, static_cast<float>(ctx.f9));
    for (int g = 0; g < 3; ++g) {
        PPC_LOAD_V128(ctx.v[11 + g], ctx.r11 + kOddSeriesLow + 16 * g);
        PPC_LOAD_V128(ctx.v[14 + g], ctx.r11 + kEvenSeriesLow + 16 * g);
    }
    EnterVector(ctx);
    Vpermwi(ctx.v[3], ctx.v[0], 0x55);  // x in every lane
    Vpermwi(ctx.v[5], ctx.v[0], 0xAA);  // x^2
    Vmulfp(ctx.v[1], ctx.v[0], ctx.v[0]);
    Vmulfp(ctx.v[2], ctx.v[3], ctx.v[1]);
    Vpermwi(ctx.v[4], ctx.v[1], 0xFF);  // x^6
    Vmulfp(ctx.v[6], ctx.v[4], ctx.v[5]);
    Vmulfp(ctx.v[7], ctx.v[1], ctx.v[6]);
    Vmulfp(ctx.v[8], ctx.v[2], ctx.v[6]);
    Vmulfp(ctx.v[9], ctx.v[7], ctx.v[6]);
    Vmulfp(ctx.v[10], ctx.v[6], ctx.v[8]);
    Vmsum4fp(ctx.v[20], ctx.v[14], ctx.v[1]);
    Vmsum4fp(ctx.v[21], ctx.v[15], ctx.v[7]);
    Vmsum4fp(ctx.v[22], ctx.v[16], ctx.v[9]);
    Vmsum4fp(ctx.v[23], ctx.v[11], ctx.v[2]);
    Vmsum4fp(ctx.v[24], ctx.v[12], ctx.v[8]);
    Vmsum4fp(ctx.v[25], ctx.v[13], ctx.v[10]);
    QEL_FP_FENCE();
    EnterScalar(ctx);
    ctx.f12 = Fadds(VLane(ctx.v[21], 0), VLane(ctx.v[22], 0));
    ctx.f12 = Fadds(VLane(ctx.v[20], 0), ctx.f12);
    ctx.f11 = Fadds(VLane(ctx.v[24], 0), VLane(ctx.v[25], 0));
    ctx.f11 = Fadds(VLane(ctx.v[23], 0), ctx.f11);
}

// mr r3,r31 and the projection's four operands, the camera's own words.
void ProjectionArguments(PPCContext& ctx) {
    ctx.r7 = ctx.r31 + lc::kNear;
    ctx.r6 = ctx.r31 + lc::kFar;
    ctx.r5 = ctx.r31 + lc::kAspect;
    ctx.r4 = ctx.r31 + lc::kFieldOfView;
    ctx.r3 = ctx.r31;
}

// The aspect, +376 / +380, into +392.
void StoreAspect(PPCContext& ctx, uint8_t* base) {
    ctx.f0 = Lfs(base, ctx.r31 + lc::kViewportWidth);
    ctx.f13 = Lfs(base, ctx.r31 + lc::kViewportHeight);
    ctx.f0 = Fdivs(ctx.f0, ctx.f13);
    Stfs(base, ctx.r31 + lc::kAspect, ctx.f0);
}

// The negated angle word at r31 + `angle` into the frame's +80, then a
// rotation of R in place.
void RotateByNegated(PPCContext& ctx, uint8_t* base, uint32_t angle, PPCFunc* rotation, uint32_t return_address) {
    EnterScalar(ctx);
    ctx.f0 = Lfs(base, ctx.r31 + angle);
    ctx.f0 = Fneg(ctx.f0);
    Stfs(base, ctx.r1 + lc::kUpdateAngleWord, ctx.f0);
    ctx.r5 = ctx.r1 + lc::kUpdateAngleWord;
    ctx.r4 = ctx.r1 + lc::kUpdateRotation;
    ctx.r3 = ctx.r1 + lc::kUpdateRotation;
    ctx.lr = return_address;
    rotation(ctx, base);
}

}  // namespace

// sub_82593278 Camera::SetFieldOfView(r3 camera, f1 angle): +368 = the
// reduction of f1 times the factor at 0x82002948.
PPC_FUNC_IMPL(__imp__sub_82593278) {
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kFieldOfViewScaleLow);
    ctx.f0 = Fmuls(ctx.f1, ctx.f0);
    ReduceF0(ctx, base);
    Stfs(base, ctx.r3 + lc::kFieldOfView, ctx.f0);
}

// sub_825932E8 Camera::BuildProjection(r3 camera, r4 fov, r5 aspect, r6 a,
// r7 b): the 4 x 4 projection stored as four rows at (r3 & ~15) + 80.
PPC_FUNC_IMPL(__imp__sub_825932E8) {
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r4);
    ctx.f13 = Lfs(base, ctx.r11 + kHalfLow);
    ctx.f0 = Fmuls(ctx.f0, ctx.f13);
    ReduceF0(ctx, base);
    SeriesF0(ctx, base);
    ctx.f10 = Fdivs(ctx.f12, ctx.f11);  // y
    ctx.f9 = Lfs(base, ctx.r7);         // b
    ctx.f8 = Lfs(base, ctx.r6);         // a
    ctx.f7 = Fsubs(ctx.f9, ctx.f8);
    ctx.f7 = Fdivs(ctx.f9, ctx.f7);     // Q
    ctx.f6 = Lfs(base, ctx.r5);
    ctx.f6 = Fdivs(ctx.f10, ctx.f6);    // y / aspect
    ctx.f5 = Fmuls(ctx.f8, ctx.f7);
    ctx.f5 = Fneg(ctx.f5);              // -(a Q)
    Vspltisw(ctx.v[1], 0);
    Vspltisw(ctx.v[2], 0);
    Vspltisw(ctx.v[3], 0);
    Vspltisw(ctx.v[4], 0);
    VSetWord(ctx.v[1], 0, DoubleToSingleBits(ctx.f6));
    VSetWord(ctx.v[2], 1, DoubleToSingleBits(ctx.f10));
    VSetWord(ctx.v[3], 2, DoubleToSingleBits(ctx.f7));
    ctx.r9 = kOneHigh << 16;
    VSetWord(ctx.v[3], 3, static_cast<uint32_t>(ctx.r9));
    VSetWord(ctx.v[4], 2, DoubleToSingleBits(ctx.f5));
    ctx.r11 = ctx.r3 + lc::kProjection;
    PPC_STORE_V128(ctx.r11, ctx.v[1]);
    PPC_STORE_V128(ctx.r11 + 16, ctx.v[2]);
    PPC_STORE_V128(ctx.r11 + 32, ctx.v[3]);
    PPC_STORE_V128(ctx.r11 + 48, ctx.v[4]);
}

// sub_82593500 Camera::SetViewportSize(r3 camera, r4 width, r5 height):
// +376 and +380 the unsigned words as singles, +392 their quotient, then the
// projection.
PPC_FUNC_IMPL(__imp__sub_82593500) {
    guest_frames::Open(ctx, base, kViewportFrame, kSaved);
    ctx.r31 = ctx.r3;
    EnterScalar(ctx);
    ctx.f0 = UnsignedWordToSingle(ctx.r4);
    Stfs(base, ctx.r31 + lc::kViewportWidth, ctx.f0);
    ctx.f13 = UnsignedWordToSingle(ctx.r5);
    Stfs(base, ctx.r31 + lc::kViewportHeight, ctx.f13);
    StoreAspect(ctx, base);
    ProjectionArguments(ctx);
    ctx.lr = kViewportAfterProjection;
    sub_825932E8(ctx, base);
    guest_frames::Close(ctx, base, kViewportFrame, kSaved);
}

// sub_82593568 Camera::Update(r3 camera) -> r3 camera + 144.
PPC_FUNC_IMPL(__imp__sub_82593568) {
    guest_frames::Open(ctx, base, lc::kUpdateFrame, kSaved);
    ctx.r31 = ctx.r3;
    // R = the identity.
    ctx.r11 = 0;
    ctx.r10 = kOneHigh << 16;
    for (uint32_t k = 0; k < 16; ++k)
        PPC_STORE_U32(ctx.r1 + lc::kUpdateRotation + 4 * k, k % 5 == 0 ? ctx.r10 : ctx.r11);
    RotateByNegated(ctx, base, lc::kAngleY, &sub_820A67F8, kUpdateAfterRotateY);
    RotateByNegated(ctx, base, lc::kAngleX, &sub_820A65F0, kUpdateAfterRotateX);
    RotateByNegated(ctx, base, lc::kAngleZ, &sub_820A2D30, kUpdateAfterRotateZ);

    // The position dotted with R's columns, the dots at +96 and their
    // negations in R's last row (its w kept).
    for (int i = 0; i < 4; ++i) PPC_LOAD_V128(ctx.v[i], ctx.r1 + lc::kUpdateRotation + 16 * i);
    PPC_LOAD_V128(ctx.v[4], ctx.r31 + lc::kPosition);
    EnterVector(ctx);
    Vmrghw(ctx.v[6], ctx.v[0], ctx.v[2]);
    Vmrghw(ctx.v[7], ctx.v[1], ctx.v[3]);
    Vmrglw(ctx.v[8], ctx.v[0], ctx.v[2]);
    Vmrglw(ctx.v[9], ctx.v[1], ctx.v[3]);
    Vmrghw(ctx.v[10], ctx.v[6], ctx.v[7]);  // column 0
    Vmrglw(ctx.v[11], ctx.v[6], ctx.v[7]);  // column 1
    Vmrghw(ctx.v[12], ctx.v[8], ctx.v[9]);  // column 2
    Vmrglw(ctx.v[13], ctx.v[8], ctx.v[9]);  // column 3
    for (int j = 0; j < 4; ++j) Vmsum4fp(ctx.v[14 + j], ctx.v[10 + j], ctx.v[4]);
    Vmrghw(ctx.v[18], ctx.v[14], ctx.v[15]);
    Vmrghw(ctx.v[19], ctx.v[16], ctx.v[17]);
    Vsldoi8(ctx.v[5], ctx.v[18], ctx.v[19]);  // (d0, d1, d2, d3)
    Vspltisw(ctx.v[20], -1);
    Vslw(ctx.v[20], ctx.v[20], ctx.v[20]);  // the sign bit of every lane
    Vxor(ctx.v[21], ctx.v[5], ctx.v[20]);
    for (int k = 0; k < 3; ++k) VSetWord(ctx.v[3], k, VWord(ctx.v[21], k));
    QEL_FP_FENCE();
    PPC_STORE_V128(ctx.r1 + lc::kUpdateTranslation, ctx.v[5]);
    PPC_STORE_V128(ctx.r1 + lc::kUpdateRotation + 48, ctx.v[3]);

    // The camera matrix from R, the view matrix from the camera matrix.
    ctx.r4 = ctx.r1 + lc::kUpdateRotation;
    ctx.r3 = ctx.r31 + lc::kCameraMatrix;
    ctx.lr = lc::kCopyCameraSite;
    sub_820A0AC0(ctx, base);
    ctx.r4 = ctx.r31 + lc::kCameraMatrix;
    ctx.r3 = ctx.r31 + lc::kView;
    ctx.lr = lc::kCopyViewSite;
    sub_820A0AC0(ctx, base);

    EnterScalar(ctx);
    StoreAspect(ctx, base);
    ProjectionArguments(ctx);
    ctx.lr = kUpdateAfterProjection;
    sub_825932E8(ctx, base);

    ctx.r5 = ctx.r31 + lc::kProjection;
    ctx.r4 = ctx.r31 + lc::kView;
    ctx.r3 = ctx.r31 + lc::kViewProjection;
    ctx.lr = lc::kMultiplySite;
    sub_8209BD50(ctx, base);

    // The focal scale: (+380 * half) / sine * cosine of the half angle.
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r31 + lc::kFieldOfView);
    ctx.f13 = Lfs(base, ctx.r11 + kHalfLow);
    ctx.f0 = Fmuls(ctx.f0, ctx.f13);
    ReduceF0(ctx, base);
    SeriesF0(ctx, base);
    ctx.r11 = kConstantsHigh;
    ctx.f13 = Lfs(base, ctx.r11 + kHalfLow);
    ctx.f10 = Lfs(base, ctx.r31 + lc::kViewportHeight);
    ctx.f10 = Fmuls(ctx.f10, ctx.f13);
    ctx.f10 = Fdivs(ctx.f10, ctx.f11);
    ctx.f10 = Fmuls(ctx.f10, ctx.f12);
    Stfs(base, ctx.r31 + lc::kFocalScale, ctx.f10);
    ctx.r3 = ctx.r31 + lc::kViewProjection;
    guest_frames::Close(ctx, base, lc::kUpdateFrame, kSaved);
}

// sub_82593908 Camera::Camera(r3 camera) -> r3 camera: the table, the w
// words, the default position, angles, planes, viewport and field of view,
// then the projection and the first update.
PPC_FUNC_IMPL(__imp__sub_82593908) {
    guest_frames::Open(ctx, base, lc::kConstructFrame, kSaved);
    ctx.r31 = ctx.r3;
    ctx.r11 = kConstantsHigh + kVtableLow;
    PPC_STORE_U32(ctx.r31 + lc::kVtableWord, ctx.r11);
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kOne);
    ctx.f13 = Lfs(base, ctx.r11 + kZero);
    for (uint32_t w = lc::kFirstVectorW; w <= lc::kLastVectorW; w += 16) Stfs(base, ctx.r31 + w, ctx.f0);
    ctx.r10 = kWordsHigh1;
    ctx.f12 = Lfs(base, ctx.r11 + kDefaultYLow);
    ctx.f11 = Lfs(base, ctx.r10 + kDefaultZLow);
    Stfs(base, ctx.r31 + lc::kPosition + 0, ctx.f13);
    Stfs(base, ctx.r31 + lc::kPosition + 4, ctx.f12);
    Stfs(base, ctx.r31 + lc::kPosition + 8, ctx.f11);
    Stfs(base, ctx.r31 + lc::kPosition + 12, ctx.f0);
    Stfs(base, ctx.r31 + lc::kAngles + 0, ctx.f13);
    Stfs(base, ctx.r31 + lc::kAngles + 4, ctx.f13);
    Stfs(base, ctx.r31 + lc::kAngles + 8, ctx.f13);
    Stfs(base, ctx.r31 + lc::kAngles + 12, ctx.f0);
    ctx.f12 = Lfs(base, ctx.r11 + kDefaultNearLow);
    Stfs(base, ctx.r31 + lc::kNear, ctx.f12);
    ctx.f11 = Lfs(base, ctx.r11 + kDefaultFarLow);
    Stfs(base, ctx.r31 + lc::kFar, ctx.f11);
    ctx.f10 = Lfs(base, ctx.r10 + kDefaultWidthLow);
    Stfs(base, ctx.r31 + lc::kViewportWidth, ctx.f10);
    ctx.f9 = Lfs(base, ctx.r10 + kDefaultHeightLow);
    Stfs(base, ctx.r31 + lc::kViewportHeight, ctx.f9);
    ctx.r9 = kWordsHigh5;
    ctx.f8 = Lfs(base, ctx.r9 + kDefaultAspectLow);
    Stfs(base, ctx.r31 + lc::kAspect, ctx.f8);
    ctx.f0 = Lfs(base, ctx.r11 + kDefaultFieldOfViewLow);
    ReduceF0(ctx, base);
    Stfs(base, ctx.r31 + lc::kFieldOfView, ctx.f0);
    ProjectionArguments(ctx);
    ctx.lr = kConstructAfterProjection;
    sub_825932E8(ctx, base);
    ctx.r3 = ctx.r31;
    ctx.lr = kConstructAfterUpdate;
    sub_82593568(ctx, base);
    ctx.r3 = ctx.r31;
    guest_frames::Close(ctx, base, lc::kConstructFrame, kSaved);
}
