// The cockpit dials posed natively. Each override takes the needle angles
// from the gauge values its car's draw block held at the last logic tick
// (by the curves' own formulas, bit for bit those of ComputeValues2 and
// ComputeValue), poses each needle from its pivot's two matrices and the
// host's cosine and sine, writes that pose into the guest frame's pose slot
// where the translated function writes it and calls the translated
// ModelPart::Draw as the translated function would. Around the draw the
// interpolation layer holds a second pose, made with the car's world matrix
// blended between its last two ticks, as the live pose: on render-only
// passes the needles move with the blended car.
//
// The poses are not word-exact: the host's double cos and sin rounded to
// single and the dot products' order ((l0 r0 + l1 r1) + (l2 r2 + l3 r3) in
// single) differ in the last bits from the title's rotation and products.
// check_native_cockpit_dials measures that on logic passes.
#include "cockpit_dials/cockpit_dials.h"

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <unordered_map>

#include <fmt/core.h>

#include "base/log.h"
#include "cockpit_dials/flags.h"
#include "frame_pacing/pass_facts.h"
#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "guest/once_log.h"
#include "interpolation/blend_state.h"
#include "interpolation/guest_matrices.h"
#include "interpolation/interpolation_math.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/car_model.h"
#include "records/cockpit_panel.h"
#include "records/model_config.h"

namespace {

using Matrix = interpolation::Matrix;

namespace dial_set = ::cockpit_dial_set;
namespace needle_set = ::cockpit_needle_set;
namespace params = ::cockpit_panel_params;
namespace frames = ::cockpit_dials_frames;
namespace sites = ::cockpit_dials_sites;
namespace curve = ::cockpit_dials::curve_pair;
namespace range = ::cockpit_dials::range;

uint32_t Low32(uint64_t reg) { return static_cast<uint32_t>(reg); }

// Guest words; every address is 32-bit, so a record at the top of the window
// wraps word by word as the guest's loads do (the matrices likewise, through
// interpolation::ReadGuestMatrix and WriteGuestMatrix).
uint32_t Word(const uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
float Float(const uint8_t* base, uint32_t address) { return guest::load_be<float>(base, address); }
using interpolation::ReadGuestMatrix;
using interpolation::WriteGuestMatrix;

// l x r, each element (l0 r0 + l1 r1) + (l2 r2 + l3 r3) in single precision.
Matrix Product(const Matrix& l, const Matrix& r) {
    Matrix out;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const float a = l[4 * i] * r[j];
            const float b = l[4 * i + 1] * r[4 + j];
            const float c = l[4 * i + 2] * r[8 + j];
            const float d = l[4 * i + 3] * r[12 + j];
            out[4 * i + j] = (a + b) + (c + d);
        }
    }
    return out;
}

// ---------------------------------------------------------------------------
// Per car: the gauge values of the last logic tick, the world matrix of the
// last capture and the decompositions of the last two captures, taken once
// per capture rather than on every draw.
struct CarDials {
    uint64_t tick;  // logic pass of the last capture; 0 = never captured
    float gauges[6];
    Matrix current;
    std::optional<interpolation::ScaledTransform> from;  // the capture before the last
    std::optional<interpolation::ScaledTransform> to;    // the last capture
    // The last capture came one logic pass after the one before, both
    // decompose, and the move between them is no cut: render-only passes
    // blend from `from` to `to`.
    bool blendable;
};

// Keyed by the draw block's guest address; entries are made on first use,
// zeroed, and kept to the end of the program. A draw block that another car
// takes over keeps its entry: the first render-only frames after that may
// blend the old car's last matrix with the new car's first, unless the move
// between them is a cut (more than 8.0).
std::unordered_map<uint32_t, CarDials>& Cars() {
    static std::unordered_map<uint32_t, CarDials> cars;
    return cars;
}

struct Inputs {
    float gauges[6];
    Matrix blended;  // the world matrix to show
    Matrix tick;     // the world matrix of the last capture
    bool blending;   // blended is made by the blend, not the tick's matrix itself
};

constexpr uint32_t kGaugeOffsets[6] = {car_draw_block::kGauge0, car_draw_block::kGauge1, car_draw_block::kGauge2,
                                       car_draw_block::kGauge3, car_draw_block::kGauge4, car_draw_block::kGauge5};

CarDials& EntryFor(uint32_t key) { return Cars()[key]; }

Inputs InputsFor(const uint8_t* base, uint32_t key) {
    CarDials& car = EntryFor(key);
    uint64_t tick_now = 0, render_only_passes = 0;
    frame_pacing::GameMessages_PassCounts(tick_now, render_only_passes);
    if (!(frame_pacing::GameMessages_IsRenderOnlyPass() && car.tick != 0)) {
        for (int i = 0; i < 6; ++i) car.gauges[i] = Float(base, key + kGaugeOffsets[i]);
        if (car.tick != tick_now) {
            const bool consecutive = car.tick != 0 && car.tick + 1 == tick_now;
            car.current = ReadGuestMatrix(base, key + car_draw_block::kWorld);
            car.from = car.to;
            car.to = interpolation::ScaledTransformFromWorldMatrix(car.current);
            // A NaN distance is no blend either.
            car.blendable = consecutive && car.from && car.to &&
                            interpolation::Distance(car.from->position, car.to->position) <=
                                interpolation::kCutDistance;
            car.tick = tick_now;
        }
    }
    Inputs in;
    for (int i = 0; i < 6; ++i) in.gauges[i] = car.gauges[i];
    in.blended = in.tick = car.current;
    const float amount = interpolation::BlendState_Amount();
    in.blending = amount < 1.0f && car.blendable;
    if (in.blending)
        in.blended = interpolation::WorldMatrixFromScaledTransform(interpolation::Blend(*car.from, *car.to, amount));
    return in;
}

// The needle matrix of a pivot (its matrices A at `pivot` and B 64 bytes on)
// turned by `angle`: (B x Rz) x A.
Matrix OnDash(const uint8_t* base, uint32_t pivot, float angle) {
    const Matrix a = ReadGuestMatrix(base, pivot);
    const Matrix b = ReadGuestMatrix(base, pivot + 64);
    const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
    const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
    const Matrix r = {c, s, 0.0f, 0.0f, -s, c, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    return Product(Product(b, r), a);
}

// ---------------------------------------------------------------------------
// The angles, by the curves' own formulas.

float Zero(const uint8_t* base) { return Float(base, ::cockpit_dials::k::kC0); }

// a + t (b - a), as the title's fused multiply-add: one rounding to single
// of the double fma.
float Along(float t, float span, float from) {
    return static_cast<float>(std::fma(static_cast<double>(t), static_cast<double>(span), static_cast<double>(from)));
}

// ComputeValues2's two needle angles from gauge values 0 and 1.
std::array<float, 2> NeedleAngles(const uint8_t* base, uint32_t set, const Inputs& in) {
    const float k = Zero(base);
    const uint32_t t = Word(base, set + needle_set::kCurveTable);
    const uint32_t sel = Word(base, Word(base, set + needle_set::kParams)) != 0 ? 8 : 0;
    std::array<float, 2> out;

    const float g0 = in.gauges[0];
    const float lo = Float(base, t + curve::kA0 + sel), hi = Float(base, t + curve::kB0 + sel);
    const float a = Float(base, t + curve::kOutA), b = Float(base, t + curve::kOutB);
    if (g0 < k) {
        out[0] = k;
    } else if (g0 > hi) {
        out[0] = b;
    } else if (g0 < lo) {
        out[0] = (g0 / lo) * a;
    } else {
        out[0] = Along((g0 - lo) / (hi - lo), b - a, a);
    }

    const float g1 = in.gauges[1];
    const float e0 = Float(base, t + curve::kPoint0), a0 = Float(base, t + curve::kPoint0 + 4);
    const float e1 = Float(base, t + curve::kPoint1), a1 = Float(base, t + curve::kPoint1 + 4);
    const float e2 = Float(base, t + curve::kPoint2), a2 = Float(base, t + curve::kPoint2 + 4);
    if (g1 < e0) {
        out[1] = a0;
    } else if (g1 > e2) {
        out[1] = a2;
    } else if (g1 < e1) {
        out[1] = Along((g1 - e0) / (e1 - e0), a1 - a0, a0);
    } else {
        out[1] = Along((g1 - e1) / (e2 - e1), a2 - a1, a1);
    }
    return out;
}

// ComputeValue's angle of a dial by its curve and kind.
float DialAngle(const uint8_t* base, uint32_t curve_address, uint32_t kind, const Inputs& in) {
    const float k = Zero(base);
    if (curve_address == 0) return k;
    const float v = kind <= 3 ? in.gauges[2 + kind] : k;
    const float p0 = Float(base, curve_address + range::kR0), p1 = Float(base, curve_address + range::kR1);
    const float p2 = Float(base, curve_address + range::kR2), p3 = Float(base, curve_address + range::kR3);
    float value;
    if (v < p0) {
        value = p2;
    } else if (v > p1) {
        value = p3;
    } else {
        value = (p3 - p2) * ((v - p0) / (p1 - p0));  // not offset by p2, as the title's
    }
    return value * Float(base, ::cockpit_dials::k::kDialScale);
}

// Dial 1 of a kind-5 car: gauge value 2 by the signed formula.
float SignedDialAngle(const uint8_t* base, const Inputs& in) {
    namespace ck = ::cockpit_panel_k;
    const float v = in.gauges[2];
    if (v > Zero(base)) {
        const float top = Float(base, ck::kSignedTop);
        return v > Float(base, ck::kOne) ? top : v * top;
    }
    if (static_cast<double>(v) < guest::load_be<double>(base, ck::kSignedLimit)) return Float(base, ck::kSignedBottom);
    return (v * Float(base, ck::kSignedScale)) * Float(base, ck::kSignedBottom);
}

// ---------------------------------------------------------------------------
// The check against the translated code, on logic passes.

struct CheckState {
    uint64_t angles = 0;
    uint64_t poses = 0;
    float maxAngleError = 0.0f;
    float maxPoseError = 0.0f;
    std::chrono::steady_clock::time_point lastLog = std::chrono::steady_clock::now();
};
CheckState g_check;

// A NaN difference leaves the maximum as it was.
void Raise(float& maximum, float difference) {
    if (difference > maximum) maximum = difference;
}

struct Check {
    // ComputeValues2 on the needle set's curve table, into two words of the
    // scratch below the frame.
    static void NeedleAngles(PPCContext& ctx, uint8_t* base, uint32_t set, uint32_t draw_block,
                             const std::array<float, 2>& angles) {
        const uint64_t saved_r1 = ctx.r1;
        const uint32_t entry = Low32(saved_r1);
        ctx.r1 = Low32(entry - 1376u);
        ctx.r3 = Word(base, set + needle_set::kCurveTable);
        ctx.r4 = draw_block;
        ctx.r5 = Word(base, set + needle_set::kParams);
        ctx.r6 = Low32(entry - 1248u);
        ctx.r7 = Low32(entry - 1244u);
        ctx.lr = sites::kNeedleValues;
        __imp__sub_820D3740(ctx, base);
        ctx.r1 = saved_r1;
        const float t0 = Float(base, Low32(entry - 1248u)), t1 = Float(base, Low32(entry - 1244u));
        g_check.angles += 2;
        Raise(g_check.maxAngleError, std::fabs(angles[0] - t0));
        Raise(g_check.maxAngleError, std::fabs(angles[1] - t1));
    }

    // ComputeValue on a dial's curve and kind.
    static void DialAngle(PPCContext& ctx, uint8_t* base, uint32_t curve_address, uint32_t kind,
                          uint32_t draw_block, uint32_t site, float angle) {
        const uint64_t saved_r1 = ctx.r1;
        ctx.r1 = Low32(Low32(saved_r1) - 2320u);
        ctx.r3 = curve_address;
        ctx.r4 = kind;
        ctx.r5 = draw_block;
        ctx.lr = site;
        __imp__sub_820D3688(ctx, base);
        ctx.r1 = saved_r1;
        g_check.angles += 1;
        Raise(g_check.maxAngleError, std::fabs(angle - static_cast<float>(ctx.f1)));
    }

    // The title's pose of the same pivot and angle with the tick's matrix,
    // made with the translated RotateZ and Multiply bodies in the scratch
    // F - 640 .. F - 320 below the frame F.
    static void Pose(PPCContext& ctx, uint8_t* base, uint32_t frame, uint32_t pivot, float angle,
                     const Matrix& tick, const Matrix& pose, const sites::Pose& at) {
        const uint64_t saved_r1 = ctx.r1;
        const uint32_t f = frame;
        ctx.r1 = Low32(f - 640u);
        const Matrix identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        WriteGuestMatrix(base, Low32(f - 448u), identity);
        guest::store_be<float>(base, Low32(f - 320u), angle);
        auto call = [&](PPCFunc* body, uint32_t r3, uint32_t r4, uint32_t r5, uint32_t site) {
            ctx.r3 = r3;
            ctx.r4 = r4;
            ctx.r5 = r5;
            ctx.lr = site;
            body(ctx, base);
        };
        call(&__imp__sub_820A2D30, Low32(f - 512u), Low32(f - 448u), Low32(f - 320u), at.rotate);
        call(&__imp__sub_8209BD50, Low32(f - 448u), Low32(pivot + 64u), Low32(f - 512u), at.multiply_turned);
        call(&__imp__sub_8209BD50, Low32(f - 384u), Low32(f - 448u), pivot, at.multiply_posed);
        WriteGuestMatrix(base, Low32(f - 448u), tick);
        call(&__imp__sub_8209BD50, Low32(f - 512u), Low32(f - 384u), Low32(f - 448u), at.multiply_world);
        const Matrix title = ReadGuestMatrix(base, Low32(f - 512u));
        ctx.r1 = saved_r1;
        g_check.poses += 1;
        for (int i = 0; i < 16; ++i) Raise(g_check.maxPoseError, std::fabs(pose[i] - title[i]));
    }

    // Every 2 s: the line (when the level shows it), then the counters and
    // maxima start again, whether or not the line was written. NaN
    // differences never raise a maximum (Raise).
    static void MaybeLog() {
        const auto now = std::chrono::steady_clock::now();
        if (now - g_check.lastLog < std::chrono::nanoseconds(2'000'000'000)) return;
        g_check.lastLog = now;
        if (base::LevelEnabled(base::LogLevel::kInfo)) {
            base::WriteLogLine(base::LogLevel::kInfo, "qel",
                               fmt::format("cockpit dials check: {} angles (max error {:.7f}), {} poses (max error "
                                           "{:.7f})",
                                           g_check.angles, g_check.maxAngleError, g_check.poses,
                                           g_check.maxPoseError));
        }
        g_check.angles = 0;
        g_check.poses = 0;
        g_check.maxAngleError = 0.0f;
        g_check.maxPoseError = 0.0f;
    }
};

// ---------------------------------------------------------------------------
// The needle draws.

struct DrawCall {
    PPCContext& ctx;
    uint8_t* base;
    uint32_t set;
    uint32_t draw_block;
    uint32_t pass;
    uint32_t frame;
    bool checking;
    const Inputs& in;
};

// One needle: its pose into the slot, the blended pose as the live pose
// around the translated ModelPart::Draw of the needle part.
void PoseAndDraw(DrawCall& call, uint32_t pivot_offset, uint32_t needle_offset, float angle, const sites::Pose& at,
                 uint32_t return_address) {
    PPCContext& ctx = call.ctx;
    // The pose is scalar code: the draw before it left the flush bits set.
    guest::ClearFlushMode(ctx);
    const uint32_t pivot = Low32(uint64_t{call.set} + pivot_offset);
    const Matrix n = OnDash(call.base, pivot, angle);
    const Matrix pose = Product(n, call.in.tick);
    const Matrix live = call.in.blending ? Product(n, call.in.blended) : pose;
    if (call.checking) Check::Pose(ctx, call.base, call.frame, pivot, angle, call.in.tick, pose, at);
    const uint32_t slot = Low32(uint64_t{call.frame} + frames::kPoseSlot);
    WriteGuestMatrix(call.base, slot, pose);
    interpolation::BlendState_SetLivePose(live.data());
    const uint64_t saved_r1 = ctx.r1;
    // The translated pose ends in the vector products: the draw starts with
    // the flush bits set.
    if ((ctx.fp_control & guest::kFlushBits) != guest::kFlushBits) guest::SetFlushMode(ctx);
    ctx.r1 = call.frame;
    ctx.r3 = Low32(uint64_t{call.set} + needle_offset);
    ctx.r4 = Low32(uint64_t{call.pass} + camera_pass::kViewProjection);
    ctx.r5 = slot;
    ctx.r6 = 0;
    ctx.r7 = 0;
    ctx.lr = return_address;
    sub_820D06F0(ctx, call.base);  // ModelPart::Draw
    interpolation::BlendState_SetLivePose(nullptr);
    ctx.r1 = saved_r1;
}

// The entry both share: false, with nothing done, when there is no pass.
std::optional<DrawCall> Open(PPCContext& ctx, uint8_t* base, uint32_t frame_size, Inputs& storage) {
    // qel-fix: an absent camera pass (0) would hand on 144 as the view. The
    // translated functions draw nothing then; the native does the same: no
    // angle, no capture, no store, no draw.
    const uint32_t pass = Low32(ctx.r5);
    if (pass == 0) return std::nullopt;
    const uint32_t old_r1 = Low32(ctx.r1);
    const uint32_t frame = old_r1 - frame_size;
    guest::store_be<uint32_t>(base, frame, old_r1);  // the back-chain word
    const uint32_t draw_block = Low32(ctx.r4);
    storage = InputsFor(base, draw_block);
    const bool checking =
        FLAGS_check_native_cockpit_dials_storage_().get() && !frame_pacing::GameMessages_IsRenderOnlyPass();
    return DrawCall{ctx, base, Low32(ctx.r3), draw_block, pass, frame, checking, storage};
}

void DrawTwoNeedles(PPCContext& ctx, uint8_t* base) {
    QEL_LOG_ONCE("sub_820E42E8 CockpitDials::DrawTwoNeedles");
    Inputs in;
    auto call = Open(ctx, base, frames::kTwoNeedlesFrame, in);
    if (!call) return;
    guest::ClearFlushMode(ctx);  // the angles are scalar code
    const std::array<float, 2> angles = NeedleAngles(base, call->set, in);
    if (call->checking) Check::NeedleAngles(ctx, base, call->set, call->draw_block, angles);
    static constexpr uint32_t kPivots[2] = {needle_set::Part(needle_set::kPivot0) + cockpit_panel_set::kPivotA,
                                            needle_set::Part(needle_set::kPivot1) + cockpit_panel_set::kPivotA};
    static constexpr uint32_t kNeedles[2] = {needle_set::Part(needle_set::kNeedle0),
                                             needle_set::Part(needle_set::kNeedle1)};
    static_assert(kPivots[0] == 32 && kPivots[1] == 272 && kNeedles[0] == 496 && kNeedles[1] == 736);
    for (int i = 0; i < 2; ++i)
        PoseAndDraw(*call, kPivots[i], kNeedles[i], angles[i], sites::kNeedles[i], frames::kNeedleDrawReturns[i]);
    if (call->checking) Check::MaybeLog();
}

void DrawSevenDials(PPCContext& ctx, uint8_t* base) {
    QEL_LOG_ONCE("sub_820E45A8 CockpitDials::DrawSevenDials");
    Inputs in;
    auto call = Open(ctx, base, frames::kSevenDialsFrame, in);
    if (!call) return;
    const uint32_t set = call->set;
    for (uint32_t k = 0; k < dial_set::kDialCount; ++k) {
        const uint32_t p = Word(base, set + dial_set::kParams);
        if (Word(base, p + params::DialPresent(k)) == 0) continue;
        const uint32_t model = Word(base, set + dial_set::IndicatorModel(k));
        if (model == 0) continue;
        guest::ClearFlushMode(ctx);  // the angle is scalar code
        const bool signed_formula = k == dial_set::kSignedDial &&
                                    static_cast<int32_t>(Word(base, set + dial_set::kKind)) == dial_set::kSignedKind;
        float angle;
        if (signed_formula) {
            guest::store_be<uint32_t>(base, Low32(uint64_t{model} + cockpit_panel_model::kEntryWord),
                                      Word(base, set + dial_set::kSpecialEntry));
            angle = SignedDialAngle(base, in);
        } else {
            guest::store_be<uint32_t>(base, Low32(uint64_t{model} + cockpit_panel_model::kEntryWord),
                                      Word(base, set + dial_set::Entry(k)));
            const uint32_t curve_address = Word(base, set + dial_set::Curve(k));
            const uint32_t kind = Word(base, p + params::DialKind(k));
            angle = DialAngle(base, curve_address, kind, in);
            if (call->checking)
                Check::DialAngle(ctx, base, curve_address, kind, call->draw_block, sites::kDialValues[k], angle);
        }
        const uint32_t pivot = dial_set::Part(k) + cockpit_panel_set::kPivotA;
        PoseAndDraw(*call, pivot, dial_set::Part(dial_set::kNeedleParts[k]), angle, sites::kDials[k],
                    frames::kDialDrawReturns[k]);
    }
    if (call->checking) Check::MaybeLog();
}

}  // namespace

// The overrides sub_820E42E8 and sub_820E45A8: with the switch off, the
// translated functions run alone.
QEL_OVERRIDE(sub_820E42E8, native_cockpit_dials, (&DrawTwoNeedles))
QEL_OVERRIDE(sub_820E45A8, native_cockpit_dials, (&DrawSevenDials))

namespace cockpit_dials {

constexpr std::array<guest::OverrideRow, kOverrideCount> kRows = {{
    {0x820E42E8u, "sub_820E42E8 CockpitDials::DrawTwoNeedles", &__imp__sub_820E42E8, &DrawTwoNeedles,
     &FLAGS_native_cockpit_dials_storage_},
    {0x820E45A8u, "sub_820E45A8 CockpitDials::DrawSevenDials", &__imp__sub_820E45A8, &DrawSevenDials,
     &FLAGS_native_cockpit_dials_storage_},
}};
static_assert(guest::AddressesUnique(kRows));
const std::array<guest::OverrideRow, kOverrideCount> kOverrides = kRows;

void ResetForTesting(std::chrono::steady_clock::time_point last_log) {
    Cars().clear();
    g_check = CheckState{};
    g_check.lastLog = last_log;
}

CheckTotals CheckTotalsForTesting() {
    return {g_check.angles, g_check.poses, g_check.maxAngleError, g_check.maxPoseError};
}

size_t CarCountForTesting() { return Cars().size(); }

void LookUpForBench(uint32_t draw_block) { (void)EntryFor(draw_block); }

}  // namespace cockpit_dials
