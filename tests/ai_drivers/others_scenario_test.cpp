// Two cars over 120 ticks on scripted trajectories, driven as the table
// update and the path updates drive them: each tick both cars move, the pair
// is compared once (AiDriver::CompareWith) and each driver builds its
// reaction list (AiDriver::ReactToOthers). The same script runs in both
// forms; every tick's records and lists are copied into a log in guest
// memory, so that a difference at any tick shows, not only at the end.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "ai_drivers/others.h"
#include "ai_drivers/records.h"
#include "ai_drivers/resets.h"
#include "ai_others_guest.h"
#include "others_fixture.h"
#include "support/physics_fixture.h"

namespace others_test {
namespace {
namespace QEL_TEST_UNIT {

namespace dr = ai_drivers::driver;
namespace ot = ai_drivers::other;

constexpr uint32_t kA = 0, kB = 2;
constexpr int kTicks = 120;
constexpr uint32_t kLog = 0x44690000u;  // per tick: both records, both lists
constexpr uint32_t kLogRecordWords = ot::kSize / 4, kLogListWords = 8;
constexpr uint32_t kLogTick = 4 * (2 * kLogRecordWords + 2 * kLogListWords);

// Where a car is at a tick, in metres along the straight route.
struct Place {
    int16_t section, slice;
    float along;
};
Place At(double metres) {
    const double slice_total = std::floor(metres / kRouteStep);
    const auto slice = static_cast<int>(slice_total);
    return {static_cast<int16_t>(slice / kSlices), static_cast<int16_t>(slice % kSlices),
            static_cast<float>(metres - slice_total * kRouteStep - 1.0)};
}
// A starts behind, passes B near tick 35, B passes A back near tick 60 and
// is passed again near tick 85; B changes lanes for ticks 60 to 89 and signals a pass now
// and then; from tick 80 B's pace state follows A.
double MetresA(int t) { return 6.0 + 0.8 * t; }
double MetresB(int t) { return 14.0 + 0.62 * t + 10.0 * std::sin(t / 8.0); }

struct Forms {
    Form compare, react;
};

void RunScript(const Forms& forms, PPCContext& ctx, uint8_t* base) {
    const PPCContext start = ctx;
    auto put = [base](uint32_t address, auto value) { guest::store_be(base, address, value); };
    const uint32_t table = guest::load_be<uint32_t>(base, ai_drivers::kDriverTableWord);
    const uint32_t a = table + ai_drivers::kDriverSize * kA, b = table + ai_drivers::kDriverSize * kB;
    put(Word(0), kB);
    put(Word(1), int32_t{12});  // the entry limit
    for (int t = 0; t < kTicks; ++t) {
        for (const auto& [slot, driver, metres, speed] :
             {std::tuple{kA, a, MetresA(t), 172.8f}, std::tuple{kB, b, MetresB(t), 133.9f}}) {
            const Place p = At(metres);
            const uint32_t car = AiImage::Vehicle(slot);
            put(car + ai_drivers::vehicle::kTrackPosition + 4, p.section);
            put(car + ai_drivers::vehicle::kTrackPosition + 6, p.slice);
            put(driver + dr::kAlongOffset, p.along);
            put(driver + dr::kSpeedKmh, speed + static_cast<float>(t % 5));
        }
        put(b + dr::kLane, static_cast<int16_t>(t >= 60 && t < 90 ? 1 : 0));
        put(AiImage::CarInput(kB), uint32_t{t % 17 < 3 ? 0x00020000u : 0u});
        put(AiImage::CarInput(kA), uint32_t{t % 23 < 2 ? 0x00020000u : 0u});
        if (t == 80) {
            put(b + dr::kState, int32_t{2});
            put(b + dr::kTargetMask, uint16_t{1u << kA});
        }
        ctx = start;
        ctx.r3 = a;
        ctx.r4 = Word(0);
        forms.compare(ctx, base);
        for (const auto& [driver, limit] : {std::pair{a, Word(1)}, std::pair{b, Word(1)}}) {
            ctx = start;
            ctx.r3 = driver;
            ctx.r4 = limit;
            forms.react(ctx, base);
        }
        uint32_t at = kLog + kLogTick * static_cast<uint32_t>(t);
        for (const uint32_t record : {a + dr::kOthers + ot::kSize * kB, b + dr::kOthers + ot::kSize * kA})
            for (uint32_t w = 0; w < kLogRecordWords; ++w, at += 4)
                put(at, guest::load_be<uint32_t>(base, record + 4 * w));
        for (const uint32_t list : {a + dr::kReactionList, b + dr::kReactionList})
            for (uint32_t w = 0; w < kLogListWords; ++w, at += 4) put(at, guest::load_be<uint32_t>(base, list + 4 * w));
    }
}

class TwoCars : public testing::TestWithParam<ConstantSet> {
protected:
    OthersImage image{GetParam()};
    void SetUp() override {
        image.PlaceRacer({.slot = kA, .half_length = 2.0f, .skill14 = 0, .skill16 = 60});
        image.PlaceRacer({.slot = kB, .half_length = 2.5f, .vehicle_flags = 0x4, .skill14 = 3, .skill16 = 20});
        image.PlaceRace({static_cast<int32_t>(kA), static_cast<int32_t>(kB)});
        ai_drivers::ClearOthers(image.image().base(), image.Driver(kA));
        ai_drivers::ClearOthers(image.image().base(), image.Driver(kB));
    }
    static test_support::ScratchMask Frames() {
        test_support::ScratchMask mask = CompareFrames();
        for (const auto& range : ReactFrames().ranges) mask.ranges.push_back(range);
        return mask;
    }
};

const Forms kTranslated{Translated(&ai_guest::AiDriver_CompareWith), Translated(&ai_guest::AiDriver_ReactToOthers)};
const Forms kNative{NativeCompareWith(), NativeReactToOthers()};

TEST_P(TwoCars, EveryTickAgreesInBothForms) {
    ExpectSame(image.Compare(
        OthersImage::Entry(0), [](PPCContext& c, uint8_t* base) { RunScript(kTranslated, c, base); },
        [](PPCContext& c, uint8_t* base) { RunScript(kNative, c, base); }, Frames()));
}

INSTANTIATE_TEST_SUITE_P(Constants, TwoCars, testing::Values(ConstantSet::kScrambled, ConstantSet::kPlausible),
                         [](const testing::TestParamInfo<ConstantSet>& info) {
                             return std::string(info.param == ConstantSet::kScrambled ? "Scrambled" : "Plausible");
                         });

// On the plausible constants the script holds passes both ways, each flagged
// for one tick; the gap is the mirror of the other record's at every tick.
TEST(TwoCarsMeaning, PassesAreFlaggedOnceAndTheRecordsMirror) {
    OthersImage image(ConstantSet::kPlausible);
    image.PlaceRacer({.slot = kA, .half_length = 2.0f});
    image.PlaceRacer({.slot = kB, .half_length = 2.5f, .vehicle_flags = 0x4});
    image.PlaceRace({static_cast<int32_t>(kA), static_cast<int32_t>(kB)});
    ai_drivers::ClearOthers(image.image().base(), image.Driver(kA));
    ai_drivers::ClearOthers(image.image().base(), image.Driver(kB));
    for (const Forms& forms : {kTranslated, kNative}) {
        auto run =
            image.RunOne(OthersImage::Entry(0), [&](PPCContext& c, uint8_t* base) { RunScript(forms, c, base); });
        int a_passed = 0, b_passed = 0, a_reacts = 0, b_reacts = 0;
        uint16_t previous = 0;
        for (int t = 0; t < kTicks; ++t) {
            const uint32_t at = kLog + kLogTick * static_cast<uint32_t>(t);
            const uint32_t mine = at, theirs = at + 4 * kLogRecordWords;
            const uint16_t flags = run.image.Read<uint16_t>(mine + ot::kRelationFlags);
            const uint16_t mirrored = run.image.Read<uint16_t>(theirs + ot::kRelationFlags);
            EXPECT_EQ(run.image.Read<uint32_t>(mine + ot::kGap) ^ 0x80000000u,
                      run.image.Read<uint32_t>(theirs + ot::kGap))
                << t;
            // A passing B shows as 0x4 in A's record and 0x2 in B's, together.
            EXPECT_EQ((flags & 0x4) != 0, (mirrored & 0x2) != 0) << t;
            EXPECT_EQ((flags & 0x2) != 0, (mirrored & 0x4) != 0) << t;
            EXPECT_EQ(previous & flags & 0x6, 0) << "a pass flagged on two ticks running at " << t;
            const uint32_t lists = theirs + 4 * kLogRecordWords;
            a_reacts += run.image.Read<int32_t>(lists) == static_cast<int32_t>(kB);
            b_reacts += run.image.Read<int32_t>(lists + 4 * kLogListWords) == static_cast<int32_t>(kA);
            a_passed += (flags & 0x4) != 0;
            b_passed += (flags & 0x2) != 0;
            previous = flags;
        }
        EXPECT_GE(a_passed, 1);
        EXPECT_GE(b_passed, 1);
        // Both drivers react to the other car on some ticks and not on others.
        EXPECT_GT(a_reacts, 0);
        EXPECT_LT(a_reacts, kTicks);
        EXPECT_GT(b_reacts, 0);
        EXPECT_LT(b_reacts, kTicks);
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace others_test
