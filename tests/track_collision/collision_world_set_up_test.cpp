// The course world's set-up and reset: the calls out in their order with
// their registers (recording fakes of the world's creation, buffers, reset
// and the four surface setters), the hooks installed, and the reset native
// against translated on a hand-laid world and without one.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "car_physics/collision_surfaces.h"
#include "car_physics/collision_world.h"
#include "car_physics/flags.h"
#include "guest/fp_mode.h"
#include "qel_pch.h"
#include "support/differential.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/once_log_child.h"
#include "support/scoped_switch.h"
#include "support/title_constants.h"
#include "track_collision/course_world.h"
#include "track_collision/flags.h"

namespace {
namespace QEL_TEST_UNIT {

namespace phys = test_support::physics;
namespace cwd = car_physics::world;
using test_support::ScopedSwitch;

// These are the guest addresses the fakes are bound to and recorded calls are matched against. The
// letters of the four setters pair with the CollisionSurfaceA to CollisionSurfaceD reads further
// down: what kSetA is given for a kind is what CollisionSurfaceA answers for it.
constexpr uint32_t kCreate = 0x820B8D30u;
constexpr uint32_t kReallocate = 0x820B9198u;
constexpr uint32_t kReset = 0x820B85E8u;
constexpr uint32_t kSetA = 0x820BC318u;
constexpr uint32_t kSetB = 0x820BC360u;
constexpr uint32_t kSetC = 0x820BC3A8u;
constexpr uint32_t kSetD = 0x820BC3F0u;

// The surface kinds as the setters take them in r4: one separate bit each, all in the word's top
// byte.
constexpr uint32_t kOpen = 0x02000000u;
constexpr uint32_t kWall = 0x01000000u;
constexpr uint32_t kNoGround = 0x04000000u;

// The world record has 0x1000 bytes before the objects begin; a larger record would run into them
// when the fixture fills both.
constexpr uint32_t kWorld = test_support::kScratch + 0x10000u;
constexpr uint32_t kObjects = test_support::kScratch + 0x11000u;
constexpr uint32_t kEntryR1 = test_support::kStackTop - 0x100u;

// One expected setter call. It names a title word instead of a number, so the same table serves
// both constant sets.
struct Setting {
    uint32_t setter;
    uint32_t kind;
    uint32_t value_word;  // the title word whose value f1 carries
};

// The twelve settings in the order the course gives them.
const std::vector<Setting> kSettings = {
    {kSetC, kOpen, phys::kZeroWord},
    {kSetC, kWall, phys::kZeroWord},
    {kSetC, kNoGround, phys::kZeroWord},
    {kSetD, kOpen, phys::kZeroWord},
    {kSetD, kWall, phys::kOneWord},
    {kSetD, kNoGround, phys::kOneWord},
    {kSetA, kOpen, phys::kZeroWord},
    {kSetA, kWall, phys::course_words::kAveraging},
    {kSetA, kNoGround, phys::course_words::kQuarter},
    {kSetB, kOpen, phys::kZeroWord},
    {kSetB, kWall, phys::kZeroWord},
    {kSetB, kNoGround, phys::kZeroWord},
};

// Comparing bits is stricter than comparing doubles: 0.0 and -0.0 differ here, and a NaN equals
// itself.
uint64_t DoubleBits(double value) { return std::bit_cast<uint64_t>(value); }

// The settings among the recorded calls, from `first`, against the table.
void ExpectSettings(const std::vector<test_support::RecordedCall>& calls, size_t first, phys::ConstantSet set) {
    // The count is exact, so a thirteenth setting or any other trailing call fails too. The assert
    // also returns from this helper before the loop could index past the end.
    ASSERT_EQ(calls.size(), first + kSettings.size());
    for (size_t k = 0; k < kSettings.size(); ++k) {
        const auto& call = calls[first + k];
        const Setting& want = kSettings[k];
        EXPECT_EQ(call.address, want.setter) << "setting " << k;
        // Only the low half of r4 is compared; what the upper 32 bits hold is left open.
        EXPECT_EQ(static_cast<uint32_t>(call.at_entry.r4), want.kind) << "setting " << k;
        // The register holds a double, so the title's value is widened first and f1 must match
        // that widening bit for bit.
        EXPECT_EQ(DoubleBits(call.at_entry.f1), DoubleBits(static_cast<double>(phys::TitleK(want.value_word, set))))
            << "setting " << k;
    }
}

// Anything but kScrambled is named Plausible, so a third set needs its own branch here: gtest
// refuses duplicate test names.
std::string SetName(const testing::TestParamInfo<phys::ConstantSet>& info) {
    return info.param == phys::ConstantSet::kScrambled ? "Scrambled" : "Plausible";
}

class CourseWorldCalls : public testing::TestWithParam<phys::ConstantSet> {
protected:
    CourseWorldCalls() { phys::WriteTitleConstants(image_, GetParam()); }

    // Bound without a body of their own, the setters serve only to have their calls recorded.
    void BindSetters() {
        for (const uint32_t setter : {kSetA, kSetB, kSetC, kSetD}) fakes_.BindBody(setter);
    }

    test_support::GuestImage image_;
    // Declared after image_ because it is built from it; members are constructed in declaration
    // order.
    test_support::FakeCallees fakes_{image_};
};

TEST_P(CourseWorldCalls, SetUpCreatesTheWorldInstallsTheHooksThenGivesTheTwelveSettings) {
    // The zeros make the hook checks fail if the reallocation is never called.
    struct {
        uint32_t wall = 0, ground = 0, callback = 0;
    } at_reallocate;
    // The fake stores the record's address in the world global and leaves r3 alone, so the set-up
    // has to pick up kWorld from that global to install the callback in the record.
    fakes_.BindBody(kCreate, [](PPCContext&, uint8_t* base) { guest::store_be<uint32_t>(base, cwd::kWorldGlobal, kWorld); });
    // The hooks are read while the call is running. Read after the set-up returned, they would
    // show that they were installed, but not that it happened before this call.
    fakes_.BindBody(kReallocate, [&](PPCContext&, uint8_t* base) {
        at_reallocate = {guest::load_be<uint32_t>(base, cwd::kWallQueryGlobal),
                         guest::load_be<uint32_t>(base, cwd::kGroundQueryGlobal),
                         guest::load_be<uint32_t>(base, kWorld + cwd::kCallback)};
    });
    BindSetters();

    PPCContext ctx = test_support::MakeContext(kEntryR1);
    ctx.r3 = 0xDEAD0000BEEF0000ull;  // not read
    sub_820FF250(ctx, image_.base());

    const auto calls = fakes_.Calls();
    // Guards the two indexed calls below; the full count, 2 + 12 = 14, is checked by
    // ExpectSettings.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0].address, kCreate);
    EXPECT_EQ(calls[0].at_entry.r3, 50u);
    EXPECT_EQ(calls[0].at_entry.r4, 1000u);
    EXPECT_EQ(calls[0].at_entry.r5, 100u);
    EXPECT_EQ(calls[0].at_entry.r6, 0u);
    EXPECT_EQ(calls[1].address, kReallocate);
    EXPECT_EQ(calls[1].at_entry.r3, 32u);
    ExpectSettings(calls, 2, GetParam());

    // The three hooks are in place before the buffers are made.
    EXPECT_EQ(at_reallocate.wall, 0x820FF1B0u);
    EXPECT_EQ(at_reallocate.ground, 0x820FEBD0u);
    EXPECT_EQ(at_reallocate.callback, 0x820FEAB0u);
    EXPECT_EQ(ctx.r1, kEntryR1);
}

TEST_P(CourseWorldCalls, TranslatedResetResetsTheWorldGivesTheSettingsAndAnswersTheResetsResult) {
    // The reset comes first and twelve setter calls follow, so this answer reaches the final r3
    // only if it is kept across all of them.
    fakes_.BindBody(kReset, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0x5EED0C0Du; });
    BindSetters();
    ScopedSwitch form(FLAGS_native_collision_world_storage_(), false);
    PPCContext ctx = test_support::MakeContext(kEntryR1);
    ctx.r3 = 0x12345678u;  // the course object, not read
    sub_820FEAF8(ctx, image_.base());

    const auto calls = fakes_.Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0].address, kReset);
    ExpectSettings(calls, 1, GetParam());
    EXPECT_EQ(ctx.r3, 0x5EED0C0Du);
    EXPECT_EQ(ctx.r1, kEntryR1);
}

INSTANTIATE_TEST_SUITE_P(Sets, CourseWorldCalls,
                         testing::Values(phys::ConstantSet::kScrambled, phys::ConstantSet::kPlausible), SetName);

struct ResetCase {
    const char* name;
    bool world;         // a world record behind 0x826C2D88
    bool car_physics;   // native_car_physics: the forms of the reset and the setters the translated reset calls
};

class ResetWorldForms : public testing::TestWithParam<ResetCase> {
protected:
    ResetWorldForms() {
        phys::WriteTitleConstants(image_, phys::ConstantSet::kScrambled);
        // The surfaces' sixteen entries and the world's words hold what an
        // earlier race left.
        for (uint32_t a = 0x826C2DF0u; a <= 0x826C2E2Cu; a += 4) image_.Write<uint32_t>(a, 0x3F000000u + a);
        // Without a world the surfaces are still seeded above, because the settings are expected
        // to be given in that case as well.
        if (!GetParam().world) return;
        image_.Write<uint32_t>(cwd::kWorldGlobal, kWorld);
        // Each word gets a value made from its offset, such as 0x7A000004 at +4, so a word changed
        // in one form only shows up in the comparison. The count and the object pointer must
        // follow this fill, which covers the whole record.
        for (uint32_t k = 0; k < cwd::kWorldSize; k += 4) image_.Write<uint32_t>(kWorld + k, 0x7A000000u + k);
        image_.Write<uint32_t>(kWorld + cwd::kObjectCount, 3);
        image_.Write<uint32_t>(kWorld + cwd::kObjects, kObjects);
        // Three objects are filled, to agree with the count of 3 written above.
        for (uint32_t k = 0; k < 3 * cwd::kObjectSize; k += 4) image_.Write<uint32_t>(kObjects + k, 0x6B000000u + k);
    }

    // The flush bits go in set and are expected clear on return, so a form that leaves the mode
    // alone is caught. The odd f1 likewise makes a difference in that register visible.
    PPCContext Entry() const {
        PPCContext ctx = test_support::MakeContext(kEntryR1);
        ctx.fp_control |= guest::kFlushBits;
        ctx.r3 = 0xC0FFEE0012345678ull;  // the course object, not read
        ctx.f1 = 3.5;
        return ctx;
    }

    test_support::GuestImage image_;
};

// Every word of guest memory, r3, f1 and the flush bits alike; of the stack
// only the translated frames below the entry r1 (no word of them is kept).
TEST_P(ResetWorldForms, NativeMatchesTranslated) {
    ScopedSwitch physics(FLAGS_native_car_physics_storage_(), GetParam().car_physics);
    // The mask runs from the bottom of the stack up to the entry r1, which lies 0x100 below the
    // top. Its length is therefore kStackSize - 0x100, and the words from the entry r1 upward are
    // still compared.
    const uint32_t stack_low = test_support::kStackTop - test_support::kStackSize;
    const test_support::ScratchMask frames{{{stack_low, kEntryR1 - stack_low}}};
    const auto outcome = test_support::RunBothForms(image_, Entry(), &sub_820FEAF8,
                                                    FLAGS_native_collision_world_storage_(), frames);
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    // Each form is held to this fixed answer as well, since two forms that were wrong in the same
    // way would show no difference.
    const uint64_t answer = GetParam().world ? car_physics::kSurfacesObject : 0;
    EXPECT_EQ(outcome.native.r3, answer);
    EXPECT_EQ(outcome.translated.r3, answer);
    EXPECT_EQ(outcome.native.fp_control & guest::kFlushBits, 0u);
}

// What the settings mean: each kind's four parameters read back as the
// course gives them, on the scrambled words.
TEST_P(ResetWorldForms, TheNativeResetLeavesTheCoursesParameters) {
    const uint32_t result = track_collision::TrackCollisionResetWorld(image_.base());
    EXPECT_EQ(result, GetParam().world ? car_physics::kSurfacesObject : 0u);
    auto k = [](uint32_t word) { return phys::TitleK(word, phys::ConstantSet::kScrambled); };
    uint8_t* base = image_.base();
    // Two of the parameters are the zero word for all three kinds; the other two vary by kind and
    // are checked one by one below.
    for (const uint32_t kind : {kOpen, kWall, kNoGround}) {
        EXPECT_EQ(car_physics::CollisionSurfaceB(base, kind), k(phys::kZeroWord)) << std::hex << kind;
        EXPECT_EQ(car_physics::CollisionSurfaceC(base, kind), k(phys::kZeroWord)) << std::hex << kind;
    }
    EXPECT_EQ(car_physics::CollisionSurfaceA(base, kOpen), k(phys::kZeroWord));
    EXPECT_EQ(car_physics::CollisionSurfaceA(base, kWall), k(phys::course_words::kAveraging));
    EXPECT_EQ(car_physics::CollisionSurfaceA(base, kNoGround), k(phys::course_words::kQuarter));
    EXPECT_EQ(car_physics::CollisionSurfaceD(base, kOpen), k(phys::kZeroWord));
    EXPECT_EQ(car_physics::CollisionSurfaceD(base, kWall), k(phys::kOneWord));
    EXPECT_EQ(car_physics::CollisionSurfaceD(base, kNoGround), k(phys::kOneWord));
    // The fixture left a fill pattern in this word, so the default can only be there if the reset
    // wrote it.
    if (GetParam().world) {
        EXPECT_EQ(image_.Read<uint32_t>(kWorld + cwd::kHitRecords), cwd::kDefaultHitRecords);
    }
}

constexpr ResetCase kResetCases[] = {
    {"WorldWithNativeCarPhysics", true, true},
    {"WorldWithTranslatedCarPhysics", true, false},
    {"NoWorldWithNativeCarPhysics", false, true},
    {"NoWorldWithTranslatedCarPhysics", false, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, ResetWorldForms, testing::ValuesIn(kResetCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CourseWorldNatives, LogTheirLabelsOnce) {
    // A label is logged once per process, so the calls run in a child, where earlier tests cannot
    // have used it up. Three rounds must still give a count of 1.
    const std::string text = test_support::LogOfAChild("QEL_COURSE_WORLD_ONCE_LOG", "course-world-once", [] {
        test_support::GuestImage image;
        phys::WriteTitleConstants(image, phys::ConstantSet::kScrambled);
        for (int k = 0; k < 3; ++k) {
            track_collision::TrackCollisionResetWorld(image.base());
            track_collision::RacersCarsCollide(image.base(), test_support::kScratch);
        }
    });
    const auto labels = test_support::NativeLabelCounts(text);
    for (const char* label : {"sub_820FEAF8 TrackCollision::ResetWorld", "sub_820FEFF8 Racers::CarsCollide"}) {
        const auto found = labels.find(label);
        // Stops before the end iterator could be dereferenced, and prints the whole log to show
        // what was written instead.
        ASSERT_NE(found, labels.end()) << label << "\n" << text;
        EXPECT_EQ(found->second, 1) << label;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
