// Translated function: a car entry turned into the physics
// parameters of a car data record (sub_820C27E8): the copies from the entry's
// resolved record, the two axle fills, the gearbox record, the part upgrades
// and set-up values, the axle anchors, the duplicates, the unit conversion
// and the chassis set-up. Scalar floating-point code: the flush bits are
// cleared on entry.
#include <atomic>
#include <bit>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>

#include "base/log.h"
#include "qel_pch.h"

#include "ppc_double_ops.h"
#include "ppc_float_ops.h"

using namespace ppc_ops;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

double K(uint8_t* base, uint32_t low) { return Lfs(base, 0x82000000u | low); }

// One run of consecutive words: car data +to = resolved +from, count words.
struct Copy {
    uint16_t to;
    uint16_t from;
    uint16_t count;
};

// The plain copies of the resolved record into the car data. The crossed
// pairs (+324/+328, +1704/+1708, +1732/+1736, +1752/+1756) and the doubled
// sources (+540 and +544 from +448, +812 and +816 from +512) are the title's.
constexpr Copy kCopies[] = {
    {0, 884, 4},     {28, 948, 1},    {32, 368, 3},    {48, 384, 3},    {80, 400, 3},    {128, 660, 1},
    {132, 620, 1},   {136, 636, 1},   {140, 624, 1},   {144, 640, 1},   {148, 664, 1},   {156, 616, 1},
    {160, 632, 1},   {164, 648, 2},   {172, 708, 3},   {276, 676, 8},   {308, 668, 2},   {316, 968, 2},
    {324, 980, 1},   {328, 976, 1},   {332, 656, 1},   {384, 456, 1},   {456, 504, 2},   {484, 460, 3},
    {540, 448, 1},   {544, 448, 2},   {592, 500, 1},   {596, 488, 3},   {656, 520, 1},   {728, 568, 2},
    {756, 524, 3},   {812, 512, 1},   {816, 512, 2},   {864, 564, 1},   {868, 552, 3},   {1264, 908, 1},
    {1268, 720, 1},  {1272, 1004, 3}, {1420, 1016, 1}, {1536, 724, 3},  {1628, 952, 1},  {1704, 924, 1},
    {1708, 920, 1},  {1712, 912, 2},  {1720, 576, 3},  {1732, 592, 1},  {1736, 588, 1},  {1740, 596, 3},
    {1752, 612, 1},  {1756, 608, 1},  {1760, 416, 3},  {1776, 432, 3},  {1792, 928, 2},  {1820, 936, 3},
    {1832, 956, 3},
};

constexpr uint32_t kCurve = 1292;
constexpr uint32_t kCurveSamples = 32;
constexpr uint32_t kGearboxTable = 0x8260181Cu;
// The gearbox table's rows: its seven pointers end where the physics step
// time at 0x82601838 begins.
constexpr int32_t kGearboxRows = 7;

// The frame: the axle input at +80 (17 words), the anchor vector at +160,
// the saved f31 and the link at the top.
constexpr uint32_t kFrame = 224;
constexpr uint32_t kAxleInput = 80;
constexpr uint32_t kAnchor = 160;

std::atomic<bool> g_curve_logged{false};
std::atomic<bool> g_gearbox_logged{false};

// The car entries whose car data has been warned about (each warned once; a
// bounded set, the front end sets up the same few cars again and again).
std::mutex g_checked_mutex;
std::set<uint32_t> g_checked;
constexpr size_t kCheckedCars = 256;

// The words of the axle input: from the axle block's words +8 to +76, its
// word +40 skipped.
void BuildAxleInput(uint8_t* base, uint32_t input, uint32_t block) {
    for (uint32_t i = 0; i < 8; ++i) PPC_STORE_U32(input + 4 * i, PPC_LOAD_U32(block + 8 + 4 * i));
    for (uint32_t i = 0; i < 8; ++i) PPC_STORE_U32(input + 32 + 4 * i, PPC_LOAD_U32(block + 44 + 4 * i));
    PPC_STORE_U32(input + 64, PPC_LOAD_U32(block + 76));
}

// qel-fix: the title fills the car data from the game's car files without a
// look at what it fills; a gear count outside 1 to 8, an idle speed not below
// the maximum engine speed or a torque curve that ends above 0 make the car
// physics misbehave without a word. Each is reported, naming the car entry,
// once per entry. The gear count is rejected (the gearbox's tables hold eight
// forward gears): an error line, and the car takes the nearest count, 1 or 8.
// The other values are warned about and left as they are.
void CheckCarData(uint8_t* base, uint32_t cd, uint32_t car) {
    std::string problems;
    const uint32_t gears = PPC_LOAD_U32(cd + 1268);
    const bool rejected = gears < 1 || gears > 8;
    if (rejected) {
        const uint32_t used = gears < 1 ? 1 : 8;
        PPC_STORE_U32(cd + 1268, used);
        problems += fmt::format("; gear count {} is outside 1 to 8 and is rejected ({} used)", gears, used);
    }
    const float idle = PPC_LOAD_F32(cd + 1628);
    const float top = PPC_LOAD_F32(cd + 1272);
    if (!(idle < top)) problems += fmt::format("; idle engine speed {} is not below the maximum engine speed {}", idle, top);
    const float last = PPC_LOAD_F32(cd + kCurve + 4 * (kCurveSamples - 1));
    if (last != 0.0f) problems += fmt::format("; the torque curve ends in {}, not 0", last);
    if (problems.empty()) return;
    {
        std::lock_guard lock(g_checked_mutex);
        if (g_checked.size() >= kCheckedCars || !g_checked.insert(car).second) return;
    }
    base::Log(rejected ? base::LogLevel::kError : base::LogLevel::kWarning, "Vehicle::SetUpFromSpec: car entry 0x{:08X}{}",
              car, problems);
}

// The z correction of an axle anchor: when the entry's set-up step is
// non-zero, the change of the sine from the car entry's angle to the
// car data's, times the axle length; else the zero word.
double AnchorCorrection(PPCContext& ctx, uint8_t* base, uint32_t step, uint32_t spec_angle, uint32_t angle,
                        uint32_t length, uint32_t return1, uint32_t return2) {
    if (PPC_LOAD_U8(step) == 0) return K(base, 0x0A34);
    ctx.f1 = Fmuls(ctx.f31, Lfs(base, spec_angle));
    ctx.lr = return1;
    sub_825A88A0(ctx, base);
    ctx.f30 = Frsp(ctx.f1);
    ctx.f1 = Fmuls(Lfs(base, angle), ctx.f31);
    ctx.lr = return2;
    sub_825A88A0(ctx, base);
    ctx.f0 = Frsp(ctx.f1);
    ctx.f13 = Lfs(base, length);
    ctx.f12 = Fmuls(ctx.f30, ctx.f13);
    return Fmsubs(ctx.f0, ctx.f13, ctx.f12);
}

}  // namespace

// sub_820C27E8 Vehicle::SetUpFromSpec(r3 car data, r4 car entry).
PPC_FUNC_IMPL(__imp__sub_820C27E8) {
    EnterScalar(ctx);
    ctx.r12 = ctx.lr;
    PPC_STORE_U32(ctx.r1 - 8, ctx.r12);
    PPC_STORE_U64(ctx.r1 - 48, ctx.r29);
    PPC_STORE_U64(ctx.r1 - 40, ctx.r30);
    PPC_STORE_U64(ctx.r1 - 32, ctx.r31);
    PPC_STORE_F64(ctx.r1 - 64, ctx.f30);
    PPC_STORE_F64(ctx.r1 - 56, ctx.f31);
    const uint32_t caller_r1 = Low(ctx.r1);
    ctx.r1 = caller_r1 - kFrame;
    PPC_STORE_U32(ctx.r1, caller_r1);
    const uint32_t frame = Low(ctx.r1);
    ctx.r31 = ctx.r3;  // the car data
    ctx.r30 = ctx.r4;  // the car entry
    const uint32_t cd = Low(ctx.r31);
    const uint32_t car = Low(ctx.r30);

    // 1: the entry's resolved record.
    ctx.r3 = car;
    ctx.lr = 0x820C2810;
    sub_820C4550(ctx, base);
    ctx.r29 = Low(ctx.r3);
    const uint32_t resolved = Low(ctx.r29);

    // 2: the plain copies, and the two one words.
    for (const Copy& c : kCopies) {
        for (uint32_t i = 0; i < c.count; ++i) PPC_STORE_U32(cd + c.to + 4 * i, PPC_LOAD_U32(resolved + c.from + 4 * i));
    }
    ctx.r11 = PPC_LOAD_U32(0x82000A30u);
    PPC_STORE_U32(cd + 1772, ctx.r11);
    PPC_STORE_U32(cd + 1788, ctx.r11);

    // 3: the nine-entry table, its first column made positive.
    ctx.f0 = K(base, 0x0A34);
    for (uint32_t i = 0; i < 9; ++i) {
        ctx.f13 = Lfs(base, resolved + 736 + 4 * i);
        if (ctx.f13 < ctx.f0) ctx.f13 = Fneg(ctx.f13);
        Stfs(base, cd + 1428 + 4 * i, ctx.f13);
        PPC_STORE_U32(cd + 1464 + 4 * i, PPC_LOAD_U32(resolved + 772 + 4 * i));
        PPC_STORE_U32(cd + 1500 + 4 * i, PPC_LOAD_U32(resolved + 808 + 4 * i));
        PPC_STORE_U32(cd + 1632 + 4 * i, PPC_LOAD_U32(resolved + 844 + 4 * i));
    }

    // 4: the curve, the word before it, its second pass, the block behind it.
    for (uint32_t i = 0; i < kCurveSamples; ++i) PPC_STORE_U32(cd + kCurve + 4 * i, PPC_LOAD_U32(resolved + 1020 + 4 * i));
    Stfs(base, cd + 1288, Frsp(static_cast<double>(PPC_LOAD_U32(resolved + 8))));
    {
        ctx.f0 = Fmuls(Lfs(base, cd + 1280), K(base, 0x2CE8));
        int32_t n = static_cast<int32_t>(std::bit_cast<uint64_t>(Fctiwz(ctx.f0)));  // fctiwz
        // qel-fix: N comes from the car files and reaches 2^31; the title
        // copies on past the 32 samples over the rest of the car data and the
        // guest memory behind it. The pass stops at the curve's end, logged
        // once with the car entry.
        if (n > static_cast<int32_t>(kCurveSamples)) {
            if (!g_curve_logged.exchange(true)) {
                base::Log(base::LogLevel::kWarning,
                          "Vehicle::SetUpFromSpec: car entry 0x{:08X} asks for {} torque curve samples; the curve holds {}",
                          car, n, kCurveSamples);
            }
            n = static_cast<int32_t>(kCurveSamples);
        }
        for (int32_t i = 0; i < n; ++i) PPC_STORE_U32(cd + kCurve + 4 * i, PPC_LOAD_U32(resolved + 1020 + 4 * i));
    }
    for (uint32_t i = 0; i < 4; ++i) PPC_STORE_U32(cd + 1548 + 4 * i, PPC_LOAD_U32(resolved + 1148 + 4 * i));
    for (uint32_t i = 0; i < 3; ++i) PPC_STORE_U32(cd + 1616 + 4 * i, PPC_LOAD_U32(resolved + 1168 + 4 * i));
    PPC_STORE_U32(cd + 1612, PPC_LOAD_U32(resolved + 1180));
    PPC_STORE_U32(cd + 1608, PPC_LOAD_U32(resolved + 1188));
    PPC_STORE_U8(cd + 1604, PPC_LOAD_U32(resolved + 1164) != 0 ? 1 : 0);
    PPC_STORE_U8(cd + 1605, PPC_LOAD_U32(resolved + 1184) != 0 ? 1 : 0);

    // 5: the two axles.
    BuildAxleInput(base, frame + kAxleInput, resolved + 1196);
    ctx.r3 = cd;
    ctx.r4 = frame + kAxleInput;
    ctx.r5 = 1;
    ctx.lr = 0x820C2B58;
    sub_820AEE98(ctx, base);
    BuildAxleInput(base, frame + kAxleInput, resolved + 1288);
    ctx.r3 = cd;
    ctx.r4 = frame + kAxleInput;
    ctx.r5 = 0;
    ctx.lr = 0x820C2BE0;
    sub_820AEE98(ctx, base);

    // 6: the gearbox record chosen by the index at +176.
    {
        int32_t index = static_cast<int32_t>(PPC_LOAD_U32(cd + 176));
        // qel-fix: the index comes from the car files and was used unchecked,
        // reading a pointer from whatever follows the table; it is clamped to
        // the table's rows, logged once with the car entry and field.
        if (index < 0 || index >= kGearboxRows) {
            const int32_t clamped = index < 0 ? 0 : kGearboxRows - 1;
            if (!g_gearbox_logged.exchange(true)) {
                base::Log(base::LogLevel::kWarning,
                          "Vehicle::SetUpFromSpec: car entry 0x{:08X} field +712 of its record holds gearbox {}; row {} is used",
                          car, index, clamped);
            }
            index = clamped;
        }
        ctx.r11 = PPC_LOAD_U32(kGearboxTable + 4 * static_cast<uint32_t>(index));
        const uint32_t p = Low(ctx.r11);
        PPC_STORE_U32(cd + 184, PPC_LOAD_U32(p + 4));
        PPC_STORE_U32(cd + 188, PPC_LOAD_U32(p + 8));
        for (uint32_t i = 0; i < 16; ++i) PPC_STORE_U32(cd + 192 + 4 * i, PPC_LOAD_U32(p + 12 + 4 * i));
        PPC_STORE_U32(cd + 256, PPC_LOAD_U32(p + 76));
        PPC_STORE_U32(cd + 260, PPC_LOAD_U32(p + 80));
    }

    // 7: the installed parts, then the set-up values.
    ctx.r3 = cd;
    ctx.r4 = car;
    ctx.lr = 0x820C2CA0;
    sub_820C0D28(ctx, base);
    ctx.r3 = cd;
    ctx.r4 = car;
    ctx.r5 = resolved;
    ctx.lr = 0x820C2CB0;
    sub_820C05C8(ctx, base);

    // 8: flag 0x2 of the entry.
    if ((PPC_LOAD_U32(car + 3888) & 0x2u) != 0) {
        PPC_STORE_U32(cd + 168, PPC_LOAD_U32(cd + 164));
        Stfs(base, cd + 84, Fmuls(K(base, 0x1070), Lfs(base, cd + 84)));
    }

    // 9: the axle anchors.
    ctx.f31 = K(base, 0x2948);
    {
        const double d1 = AnchorCorrection(ctx, base, car + 80, resolved + 448, cd + 544, cd + 388, 0x820C2D10,
                                           0x820C2D24);
        const double h = K(base, 0x2BC0);
        Stfs(base, frame + kAnchor + 0, Fmuls(Lfs(base, cd + 4), h));
        PPC_STORE_U32(frame + kAnchor + 4, PPC_LOAD_U32(cd + 1736));
        ctx.f0 = Fnmsubs(Lfs(base, cd + 8), h, Lfs(base, car + 3876));
        Stfs(base, frame + kAnchor + 8, Fadds(d1, ctx.f0));
        PPC_STORE_U32(frame + kAnchor + 12, PPC_LOAD_U32(0x82000A34u));
        ctx.r3 = cd + 336;
        ctx.r4 = frame + kAnchor;
        ctx.lr = 0x820C2D78;
        sub_822940E0(ctx, base);
    }
    {
        const double d2 = AnchorCorrection(ctx, base, car + 81, resolved + 512, cd + 816, cd + 660, 0x820C2D9C,
                                           0x820C2DB0);
        const double h = K(base, 0x2BC0);
        Stfs(base, frame + kAnchor + 0, Fmuls(K(base, 0x1BE8), Lfs(base, cd + 4)));
        PPC_STORE_U32(frame + kAnchor + 4, PPC_LOAD_U32(cd + 1756));
        ctx.f0 = Fnmsubs(Lfs(base, cd + 12), h, Lfs(base, car + 3880));
        Stfs(base, frame + kAnchor + 8, Fadds(d2, ctx.f0));
        PPC_STORE_U32(frame + kAnchor + 12, PPC_LOAD_U32(0x82000A34u));
        ctx.r3 = cd + 608;
        ctx.r4 = frame + kAnchor;
        ctx.lr = 0x820C2E04;
        sub_822940E0(ctx, base);
    }

    // 10: the duplicates, in the title's order.
    PPC_STORE_U32(cd + 1808, PPC_LOAD_U32(cd + 1704));
    PPC_STORE_U32(cd + 1812, PPC_LOAD_U32(cd + 1712));
    PPC_STORE_U32(cd + 1816, PPC_LOAD_U32(cd + 1716));
    PPC_STORE_U32(cd + 264, PPC_LOAD_U32(cd + 132));
    PPC_STORE_U32(cd + 268, PPC_LOAD_U32(cd + 136));
    PPC_STORE_U32(cd + 272, PPC_LOAD_U32(cd + 148));
    for (uint32_t i = 0; i < 9; ++i) PPC_STORE_U32(cd + 1564 + 4 * i, PPC_LOAD_U32(cd + 1428 + 4 * i));
    PPC_STORE_U32(cd + 1424, PPC_LOAD_U32(cd + 1420));
    PPC_STORE_U32(cd + 1600, PPC_LOAD_U32(cd + 1536));

    CheckCarData(base, cd, car);

    // 11: the unit conversion and the chassis set-up.
    ctx.r3 = cd;
    ctx.lr = 0x820C2E68;
    sub_820AF018(ctx, base);
    ctx.r3 = cd;
    ctx.lr = 0x820C2E70;
    sub_820AF1C0(ctx, base);

    ctx.r1 = caller_r1;
    ctx.f30 = PPC_LOAD_F64(ctx.r1 - 64);
    ctx.f31 = PPC_LOAD_F64(ctx.r1 - 56);
    ctx.r29 = PPC_LOAD_U64(ctx.r1 - 48);
    ctx.r30 = PPC_LOAD_U64(ctx.r1 - 40);
    ctx.r31 = PPC_LOAD_U64(ctx.r1 - 32);
    ctx.lr = PPC_LOAD_U32(ctx.r1 - 8);
}
