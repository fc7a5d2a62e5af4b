// The vehicle record's reset and constructor: over a patterned record every
// word as the record's reset values give it (everything not named keeps what
// memory held), reset twice equal to once, and the native forms against the
// translated ones word for word (record, frame temporaries, r3, f1 and the
// flush bits), under plausible and scrambled title constants.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "car_physics/flags.h"
#include "car_physics/vehicle_record.h"
#include "guest/fp_mode.h"
#include "matrix_math/quaternions.h"
#include "qel_pch.h"
#include "support/once_log_child.h"
#include "support/physics_fixture.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;
using namespace test_support::physics;
namespace v = car_physics::vehicle_record;
namespace vk = car_physics::vehicle_constants;

constexpr uint32_t kRecord = kScratch + 0x2000;
constexpr uint32_t kEntryR1 = kStackTop - 0x100;
constexpr uint32_t kHalfAngle = 0x82001BE4u;  // the quaternion's half-angle factor

// The reset's own title words: the plausible set as a car could have them,
// the scrambled one with values no code would hold as literals.
struct ResetWords {
    uint32_t dt, rate, substep, half;
};
constexpr ResetWords kPlausibleWords{0x3C888889u, 0x42700000u, 0x3A5A740Eu, 0x3F000000u};  // 1/60, 60, 1/1200, 0.5
constexpr ResetWords kScrambledWords{0x7F800001u, 0xC1A30000u, 0x80000003u, 0x3EC40000u};

void WriteResetConstants(const GuestImage& image, ConstantSet set) {
    WriteTitleConstants(image, set);
    const ResetWords& w = set == ConstantSet::kPlausible ? kPlausibleWords : kScrambledWords;
    WriteKWord(image, vk::kDtStart, w.dt);
    WriteKWord(image, vk::kRateStart, w.rate);
    WriteKWord(image, vk::kSubstepStart, w.substep);
    WriteKWord(image, kHalfAngle, w.half);
}

std::string SetName(ConstantSet set) { return set == ConstantSet::kPlausible ? "Plausible" : "Scrambled"; }

// A word per offset that no step writes as it is: a small negative float
// carrying its offset (so a stale +2356 differs from the title's word).
uint32_t PatternWord(uint32_t offset) { return 0xDB000000u | offset; }
constexpr uint32_t kMargin = 32;
constexpr uint32_t kPatterned = v::kRecordSize;

void WritePattern(const GuestImage& image, uint32_t address, uint32_t size) {
    for (uint32_t offset = 0; offset < size + 2 * kMargin; offset += 4)
        image.Write<uint32_t>(address - kMargin + offset, PatternWord(offset));
}

PPCContext EntryContext(uint64_t r3) {
    PPCContext ctx = MakeContext(kEntryR1);
    ctx.fp_control = kDefaultFpControl | guest::kFlushBits;
    ctx.r3 = r3;
    return ctx;
}

PPCContext RunForm(const GuestImage& image, PPCFunc* function, bool native, PPCContext ctx) {
    ScopedSwitch on(FLAGS_native_car_physics_storage_(), native);
    function(ctx, image.base());
    return ctx;
}

// The translated frames below a caller whose r1 lies `depth` under the
// entry: the reset's 240 bytes (three registers saved), SetIdentity's and
// the quaternion's 112 bytes below it (the quaternion's sine and cosine are
// kept), and SinCos's frame below that, which the natives do not keep.
void AddResetFrames(ScratchMask& mask, uint32_t depth) {
    AddFrameWords(mask, kEntryR1, {depth, car_physics::kVehicleResetFrame, 24});
    AddFrameWords(mask, kEntryR1, {depth + 240, 112, 16});
    AddFrameWords(mask, kEntryR1, {depth + 352, 112, 24, GuestFrame::Kind::kUntracked});
}
ScratchMask ResetFrames() {
    ScratchMask mask;
    AddResetFrames(mask, 0);
    return mask;
}
ScratchMask ConstructFrames() {
    ScratchMask mask;
    AddFrameWords(mask, kEntryR1, {0, car_physics::kVehicleConstructFrame, 8});
    AddResetFrames(mask, car_physics::kVehicleConstructFrame);
    return mask;
}

// The expected words of the patterned range after a reset, from the record's
// reset values; `constructed` adds what the constructor leaves.
class Expected {
public:
    Expected(const GuestImage& image, bool constructed, const Words4& quaternion)
        : words_(kPatterned / 4 + 2 * kMargin / 4) {
        for (uint32_t i = 0; i < words_.size(); ++i) words_[i] = PatternWord(4 * i);
        const uint32_t one = image.Read<uint32_t>(kOneWord), zero = image.Read<uint32_t>(kZeroWord);
        const Words4 v0 = ReadWords4(image, kZeroVector), v1 = ReadWords4(image, kAxisVector);
        auto vec = [&](uint32_t o, const Words4& w) {
            for (uint32_t lane = 0; lane < 4; ++lane) at(o + 4 * lane) = w[lane];
        };
        auto fill = [&](uint32_t from, uint32_t to, uint32_t word) {
            for (uint32_t o = from; o < to; o += 4) at(o) = word;
        };
        auto matrix = [&](uint32_t o, uint32_t source) {
            for (uint32_t i = 0; i < 64; i += 4) at(o + i) = image.Read<uint32_t>(source + i);
        };
        if (constructed) at(108) = zero;  // the constructor's w lane, stored back by the reset

        for (uint32_t o : {0u, 16u, 32u, 64u, 112u, 128u, 352u, 368u, 384u, 400u, 2464u, 2480u}) vec(o, v0);
        for (uint32_t o : {48u, 52u, 80u, 84u, 88u, 92u, 96u, 104u}) at(o) = zero;
        at(100) = one;
        matrix(144, kIdentity);
        matrix(208, kIdentity);
        at(272) = 0;
        byte(276, 0);
        at(348) = 0;
        fill(280, 336, zero);
        fill(416, 2144, 0);
        fill(2144, 2192, 0);
        for (uint32_t w = 0; w < 4; ++w) vec(v::Wheel(w) + 48, quaternion);
        fill(2192, 2204, zero);
        fill(2204, 2348, 0);
        byte(2249, 1);
        at(2348) = one;
        at(2352) = image.Read<uint32_t>(vk::kDtStart);
        at(2356) = at(2360) = image.Read<uint32_t>(vk::kRateStart);
        at(2364) = image.Read<uint32_t>(vk::kSubstepStart);
        at(2368) = 10;
        at(2372) = 2;
        at(2376) = 0;
        at(2380) = 0x01000000u;
        at(2384) = 0;
        at(2392) = 0;
        at(2396) = one;
        byte(2400, 0);
        byte(2401, 0);
        for (uint32_t o : {2404u, 2408u, 2412u, 2416u, 2428u, 2432u, 2436u}) at(o) = one;
        for (uint32_t o : {2420u, 2440u, 2448u, 2452u}) at(o) = zero;
        byte(2424, 0);
        byte(2444, 0);
        byte(2445, 0);
        byte(2456, 0);
        at(2496) = 0;
        for (uint32_t o : {2500u, 2508u, 2516u, 2520u}) at(o) = zero;
        byte(2504, 0);
        byte(2512, 0);
        at(2524) = 0;
        vec(2528, v1);
        fill(2544, 2624, 0);
        byte(2624, constructed ? 0 : 1);
        byte(2625, 0);
        at(2628) = zero;
        fill(2632, 2664, 0);
        byte(2664, 0);
        fill(2668, 2924, 0);
        at(2924) = at(2356);
        byte(2928, 0);
        at(2932) = zero;
        for (uint32_t o : {2936u, 2940u, 2956u, 2976u, 2980u}) at(o) = one;
        for (uint32_t o : {2944u, 2952u, 2964u, 2968u, 2972u}) at(o) = zero;
        byte(2948, 0);
        byte(2960, 0);
        at(2984) = 0;
        fill(3108, 3132, zero);
        byte(3132, 1);
        fill(3136, 3160, 0);
        for (uint32_t o : {3168u, 3184u, 3200u, 3216u}) vec(o, v1);
        at(3232) = at(3236) = zero;
        byte(3240, 0);
        byte(3241, 0);
        for (uint32_t w = 0; w < 4; ++w) {
            const uint32_t b = v::Wheel(w);
            for (uint32_t o : {292u, 112u, 120u, 220u, 36u, 284u, 288u, 280u}) at(b + o) = zero;
            at(b + 228) = one;
            at(b + 116) = one;
        }
        for (uint32_t o : {2320u, 2324u, 2224u, 2204u, 2208u, 2216u, 2272u}) at(o) = zero;
        for (uint32_t o : {2284u, 2285u, 2286u}) byte(o, 0);
        for (uint32_t o : {3248u, 3312u})
            for (uint32_t i = 0; i < 16; ++i) at(o + 4 * i) = i % 5 == 0 ? 0x3F800000u : 0;
        at(2340) = zero;
        at(2344) = 0;
        if (constructed) fill(336, 348, 0);
    }

    uint32_t Word(int32_t offset) const { return words_[(offset + kMargin) / 4]; }
    size_t Count() const { return words_.size(); }

private:
    uint32_t& at(uint32_t offset) { return words_[(offset + kMargin) / 4]; }
    // A byte store into the big-endian word that holds it.
    void byte(uint32_t offset, uint8_t value) {
        uint32_t& w = at(offset & ~3u);
        const uint32_t shift = 8 * (3 - (offset & 3u));
        w = (w & ~(0xFFu << shift)) | (uint32_t{value} << shift);
    }
    std::vector<uint32_t> words_;
};

// The wheels' orientation as the shared math routine forms it, away from
// the record.
Words4 ReferenceQuaternion(const GuestImage& image, double* f1) {
    const uint32_t out = kScratch + 0x100;
    *f1 = matrix_math::QuaternionFromAxisAngle(image.base(), out, kAxisVector,
                                               std::bit_cast<float>(image.Read<uint32_t>(kOneWord)),
                                               kScratch + 0x800);
    return ReadWords4(image, out);
}

void ExpectRecord(const GuestImage& image, const Expected& expected) {
    for (uint32_t i = 0; i < expected.Count(); ++i) {
        const int32_t offset = static_cast<int32_t>(4 * i) - static_cast<int32_t>(kMargin);
        EXPECT_EQ(image.Read<uint32_t>(kRecord + offset), expected.Word(offset)) << "record " << offset;
    }
}

struct Form {
    const char* name;
    bool native;
};
constexpr Form kForms[] = {{"Translated", false}, {"Native", true}};

class VehicleRecordLayout : public testing::TestWithParam<std::tuple<ConstantSet, Form>> {};

TEST_P(VehicleRecordLayout, ResetWritesTheResetValuesAndNothingElse) {
    const auto [set, form] = GetParam();
    GuestImage image;
    WriteResetConstants(image, set);
    WritePattern(image, kRecord, kPatterned);
    double f1 = 0;
    Expected expected(image, false, ReferenceQuaternion(image, &f1));

    const PPCContext after = RunForm(image, sub_820B0EE8, form.native, EntryContext(kRecord));

    ExpectRecord(image, expected);
    EXPECT_EQ(static_cast<uint32_t>(after.r3), kRecord + v::kDrawMatrix);
    EXPECT_EQ(std::bit_cast<uint64_t>(after.f1), std::bit_cast<uint64_t>(f1));
    EXPECT_EQ(after.r1, kEntryR1);
    EXPECT_EQ(after.fp_control & guest::kFlushBits, 0u);
    // The identity the reset built in its frame stays there.
    const uint32_t frame = kEntryR1 - car_physics::kVehicleResetFrame + car_physics::kResetIdentityScratch;
    EXPECT_EQ(ReadWords4(image, frame + 16), (Words4{0, 0x3F800000u, 0, 0}));
}

// The constructor leaves the reset's record with the object pointers and
// reset_mark at 0 and, of its own w lanes, only ground_normal's.
TEST_P(VehicleRecordLayout, ConstructorResetsAndClearsTheMarkAndPointers) {
    const auto [set, form] = GetParam();
    GuestImage image;
    WriteResetConstants(image, set);
    WritePattern(image, kRecord, kPatterned);
    double f1 = 0;
    Expected expected(image, true, ReferenceQuaternion(image, &f1));

    const PPCContext after = RunForm(image, sub_820B42C8, form.native, EntryContext(kRecord));

    ExpectRecord(image, expected);
    EXPECT_EQ(static_cast<uint32_t>(after.r3), kRecord);
    EXPECT_EQ(std::bit_cast<uint64_t>(after.f1), std::bit_cast<uint64_t>(f1));
    EXPECT_EQ(after.r1, kEntryR1);
}

TEST_P(VehicleRecordLayout, ResettingTwiceEqualsResettingOnce) {
    const auto [set, form] = GetParam();
    GuestImage once;
    WriteResetConstants(once, set);
    WritePattern(once, kRecord, kPatterned);
    GuestImage twice;
    WriteResetConstants(twice, set);
    WritePattern(twice, kRecord, kPatterned);
    RunForm(once, sub_820B0EE8, form.native, EntryContext(kRecord));
    RunForm(twice, sub_820B0EE8, form.native, EntryContext(kRecord));
    // A step in between: the rate and the counters move.
    twice.Write<uint32_t>(kRecord + v::kInvDt, 0x42C80000u);
    twice.Write<uint32_t>(kRecord + v::kStepCount, 77);
    twice.Write<uint32_t>(kRecord + v::kCarData, kRecord + 3376);
    RunForm(twice, sub_820B0EE8, form.native, EntryContext(kRecord));
    for (uint32_t o = 0; o < v::kRecordSize; o += 4)
        ASSERT_EQ(twice.Read<uint32_t>(kRecord + o), once.Read<uint32_t>(kRecord + o)) << "record " << o;
}

INSTANTIATE_TEST_SUITE_P(Sets, VehicleRecordLayout,
                         testing::Combine(testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                                          testing::ValuesIn(kForms)),
                         [](const auto& info) {
                             return SetName(std::get<0>(info.param)) + std::get<1>(info.param).name;
                         });

// Translated against native from one image: record, frame temporaries (only
// back chains, LR and saved-register words masked), r3, f1, flush bits.
class VehicleRecordForms : public testing::TestWithParam<ConstantSet> {};

TEST_P(VehicleRecordForms, ResetAgrees) {
    GuestImage image;
    WriteResetConstants(image, GetParam());
    WritePattern(image, kRecord, kPatterned);
    WritePattern(image, kEntryR1 - 1024, 1024 - 2 * kMargin);
    EXPECT_SAME_FORMS(image, EntryContext(kRecord), sub_820B0EE8, FLAGS_native_car_physics_storage_(), ResetFrames());
}

TEST_P(VehicleRecordForms, ConstructorAgreesWithGarbageInTheUpperHalfOfR3) {
    GuestImage image;
    WriteResetConstants(image, GetParam());
    WritePattern(image, kRecord, kPatterned);
    WritePattern(image, kEntryR1 - 1024, 1024 - 2 * kMargin);
    for (uint64_t r3 : {uint64_t{kRecord}, uint64_t{0xDEADBEEF00000000ull | kRecord}})
        EXPECT_SAME_FORMS(image, EntryContext(r3), sub_820B42C8, FLAGS_native_car_physics_storage_(),
                          ConstructFrames());
}

// Records whose zeroed ranges cross the window's last view at 0xE0000000.
TEST_P(VehicleRecordForms, AgreeAcrossTheLastView) {
    for (uint32_t record : {0xDFFFFA00u, 0xDFFFF700u}) {
        SCOPED_TRACE(record);
        GuestImage image;
        WriteResetConstants(image, GetParam());
        EXPECT_SAME_FORMS(image, EntryContext(record), sub_820B42C8, FLAGS_native_car_physics_storage_(),
                          ConstructFrames());
        RunForm(image, sub_820B42C8, true, EntryContext(record));
        EXPECT_EQ(image.Read<uint32_t>(record + v::kSubstepCount), car_physics::kResetSubstepCount);
        EXPECT_EQ(image.Read<uint32_t>(record + v::Wheel(3) + 4), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, VehicleRecordForms, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         [](const auto& info) { return SetName(info.param); });

// The switch picks the form: the translated constructor leaves its back
// chain in the guest stack, the native writes no frame word.
TEST(VehicleRecordSwitch, SelectsTheTranslatedOrTheNativeConstructor) {
    GuestImage image;
    WriteResetConstants(image, ConstantSet::kPlausible);
    const uint32_t back_chain = kEntryR1 - car_physics::kVehicleConstructFrame;
    image.Write<uint32_t>(back_chain, 0x5A5A5A5Au);
    RunForm(image, sub_820B42C8, true, EntryContext(kRecord));
    EXPECT_EQ(image.Read<uint32_t>(back_chain), 0x5A5A5A5Au);
    RunForm(image, sub_820B42C8, false, EntryContext(kRecord));
    EXPECT_EQ(image.Read<uint32_t>(back_chain), kEntryR1);
}

// Each native logs its first call once; the constructor's native calls the
// reset's native, which logs its own line.
TEST(VehicleRecordOnceLog, EachNativeLogsItsFirstCallOnce) {
    const std::string log = LogOfAChild("QEL_VEHICLE_RECORD_LOG", "vehicle-record", [] {
        GuestImage image;
        WriteResetConstants(image, ConstantSet::kPlausible);
        RunForm(image, sub_820B42C8, true, EntryContext(kRecord));
        RunForm(image, sub_820B42C8, true, EntryContext(kRecord));
        RunForm(image, sub_820B0EE8, true, EntryContext(kRecord));
    });
    auto count = [&](const std::string& text) {
        size_t n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("native running (game): sub_820B42C8 Vehicle::Vehicle"), 1u);
    EXPECT_EQ(count("native running (game): sub_820B0EE8 Vehicle::Reset"), 1u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
