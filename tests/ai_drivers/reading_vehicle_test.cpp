// AiDriver::ReadVehicle, AiDriver::ReadVehicleOwnSlice and AiDriver::UpdateLane
// on a straight two-section route (slices 2 apart along +z, the across
// vector +x, two lanes 8 wide): what each word means on the plausible
// constants, the cases the forms must agree on, the car off the route's
// sections, and a record whose vehicle is missing.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "ai_drivers/records.h"
#include "reading_fixture.h"
#include "support/physics_fixture.h"

namespace reading_test {
namespace {
namespace QEL_TEST_UNIT {

namespace dr = ai_drivers::driver;
namespace v = ai_drivers::vehicle;
using test_support::physics::WriteK;

constexpr uint32_t kSpeedFactorWord = 0x820029E0u;  // the speed's km/h per m/s
constexpr uint32_t kZeroWord = 0x82000A34u;
constexpr uint32_t kMinusZero = 0x80000000u;

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

// The plausible image with the speed factor the shared sets leave out.
ReadingImage Plausible() {
    ReadingImage image(ConstantSet::kPlausible);
    WriteK(image.image(), kSpeedFactorWord, 3.6f);
    return image;
}

void SetOrientation(const ReadingImage& image, uint32_t car, uint32_t x, uint32_t z) {
    const uint32_t body = image.image().Read<uint32_t>(car + v::kBody);
    image.image().Write<uint32_t>(body + test_support::ai::kBodyOrientation + 0, x);
    image.image().Write<uint32_t>(body + test_support::ai::kBodyOrientation + 8, z);
}

// --- the heading ----------------------------------------------------------

struct Heading {
    const char* name;
    uint32_t x, z;     // the orientation's first row
    uint32_t heading;  // on the plausible constants
};

void PrintTo(const Heading& h, std::ostream* os) { *os << h.name; }

const Heading kHeadings[] = {
    {"RowAlongZIsZero", Bits(0.0f), Bits(1.0f), Bits(0.0f)},
    {"RowAlongXIsAQuarterTurn", Bits(1.0f), Bits(0.0f), Bits(1.5707964f)},
    {"RowAgainstXIsMinusAQuarterTurn", Bits(-1.0f), Bits(0.0f), Bits(-1.5707964f)},
    {"RowAgainstZIsPi", Bits(0.0f), Bits(-1.0f), Bits(3.1415927f)},
    // Both components equal to the zero word: the zero word, no arc tangent
    // (which would give -pi for -0, -0).
    {"MinusZeroRowIsTheZeroWord", kMinusZero, kMinusZero, Bits(0.0f)},
    {"ZeroRowIsTheZeroWord", Bits(0.0f), Bits(0.0f), Bits(0.0f)},
};

class ReadVehicleHeading : public testing::TestWithParam<Heading> {};

TEST_P(ReadVehicleHeading, FollowsTheOrientationsFirstRow) {
    ReadingImage image = Plausible();
    const uint32_t car = image.PlaceOwnCar({});
    image.PlaceRaceWithPlayer();
    SetOrientation(image, car, GetParam().x, GetParam().z);
    for (const Form& form : {TranslatedKeepingF1(&__imp__sub_821467F0), NativeReadVehicle()}) {
        const auto run = image.RunOne(image.Entry(), form);
        EXPECT_EQ(run.image.Read<uint32_t>(image.Driver() + dr::kHeading), GetParam().heading);
    }
}

// With the scrambled zero word, only a row of exactly that word skips the
// arc tangent.
TEST_P(ReadVehicleHeading, BothFormsAgree) {
    ReadingImage image(ConstantSet::kScrambled);
    const uint32_t car = image.PlaceOwnCar({});
    image.PlaceRaceWithPlayer();
    SetOrientation(image, car, GetParam().x, GetParam().z);
    ExpectSame(image.Compare(image.Entry(image.Slice(0, 2)), TranslatedKeepingF1(&__imp__sub_821467F0),
                             NativeReadVehicle(), ReadVehicleFrames()));
}

INSTANTIATE_TEST_SUITE_P(Rows, ReadVehicleHeading, testing::ValuesIn(kHeadings),
                         [](const testing::TestParamInfo<Heading>& info) { return std::string(info.param.name); });

TEST(ReadVehicleHeadingZeroWord, ARowOfTheScrambledZeroWordTakesIt) {
    ReadingImage image(ConstantSet::kScrambled);
    const uint32_t car = image.PlaceOwnCar({});
    image.PlaceRaceWithPlayer();
    const uint32_t zero = image.image().Read<uint32_t>(kZeroWord);
    SetOrientation(image, car, zero, zero);
    for (const Form& form : {TranslatedKeepingF1(&__imp__sub_821467F0), NativeReadVehicle()}) {
        const auto run = image.RunOne(image.Entry(), form);
        EXPECT_EQ(run.image.Read<uint32_t>(image.Driver() + dr::kHeading), zero);
    }
}

// --- the words of one read ------------------------------------------------

class ReadVehicleWords : public testing::Test {
protected:
    void SetUp() override {
        // On section 0, slice 1 (centre z = 2), 1.25 across and 0.75 along;
        // heading -pi/2 (the first row against x).
        car_ = image_.PlaceOwnCar({.speed = 25.0f, .heading_x = -1.0f, .heading_z = 0.0f, .yaw_rate = 0.5f,
                                   .yaw_factor = 2.0f, .section = 0, .slice = 1,
                                   .position = {1.25f, 0.5f, 2.75f, 7.0f}});
        image_.FillRecord();
        image_.PlaceRaceWithPlayer();
        image_.image().Write<float>(image_.Driver() + dr::kHalfWidth, 1.0f);
        image_.image().Write<float>(image_.Driver() + dr::kHalfLength, 2.0f);
        WriteK(image_.image(), 0x82008E60u, 0.25f);  // the yaw scale
    }
    ReadingImage image_ = Plausible();
    uint32_t car_ = 0;
};

TEST_F(ReadVehicleWords, AgainstAReferenceSlice) {
    const uint32_t d = image_.Driver();
    for (const Form& form : {TranslatedKeepingF1(&__imp__sub_821467F0), NativeReadVehicle()}) {
        const auto run = image_.RunOne(image_.Entry(image_.Slice(1, 2)), form);
        const auto& g = run.image;
        EXPECT_EQ(g.Read<float>(d + dr::kPosition + 0), 1.25f);
        EXPECT_EQ(g.Read<float>(d + dr::kPosition + 4), 0.5f);
        EXPECT_EQ(g.Read<float>(d + dr::kPosition + 8), 2.75f);
        EXPECT_EQ(g.Read<float>(d + dr::kPosition + 12), 1.0f);  // the one word, not the car's w
        EXPECT_EQ(g.Read<float>(d + dr::kSpeedKmh), 25.0f * 3.6f);
        EXPECT_EQ(g.Read<float>(d + dr::kYawTerm), 0.25f);  // 0.5 x 2 x 0.25
        EXPECT_EQ(g.Read<float>(d + dr::kSpeedCapA), 2.0f);
        EXPECT_EQ(g.Read<float>(d + dr::kSpeedCapB), 2.0f);
        EXPECT_EQ(g.Read<float>(d + dr::kHeading), -1.5707964f);
        EXPECT_EQ(g.Read<float>(d + dr::kCarValue320), 0.53125f);
        EXPECT_EQ(g.Read<float>(d + dr::kCarValue316), -0.4375f);
        EXPECT_EQ(g.Read<float>(d + dr::kLateralOffset), 1.25f);
        // The road heads pi; pi + pi/2 wraps once to -pi/2.
        EXPECT_NEAR(g.Read<float>(d + dr::kHeadingError), -1.5707964f, 1e-6);
        // Across a heading error of a quarter turn the car's length counts.
        EXPECT_NEAR(g.Read<float>(d + dr::kCrossHalfWidth), 2.0f, 1e-6);
        EXPECT_EQ(g.Read<float>(d + dr::kAlongOffset), 0.75f);
        EXPECT_EQ(g.Read<int32_t>(d + dr::kTargetIndex), -1);
        EXPECT_EQ(g.Read<float>(d + dr::kGapToPlayer), 12.5f);
    }
}

TEST_F(ReadVehicleWords, WithoutAReferenceSliceTheOffsetIsZeroAndTheWidthsStay) {
    const uint32_t d = image_.Driver();
    const uint32_t error = image_.image().Read<uint32_t>(d + dr::kHeadingError);
    const uint32_t cross = image_.image().Read<uint32_t>(d + dr::kCrossHalfWidth);
    for (const Form& form : {TranslatedKeepingF1(&__imp__sub_821467F0), NativeReadVehicle()}) {
        const auto run = image_.RunOne(image_.Entry(0), form);
        EXPECT_EQ(run.image.Read<uint32_t>(d + dr::kLateralOffset), Bits(0.0f));
        EXPECT_EQ(run.image.Read<uint32_t>(d + dr::kHeadingError), error);
        EXPECT_EQ(run.image.Read<uint32_t>(d + dr::kCrossHalfWidth), cross);
        EXPECT_EQ(run.image.Read<float>(d + dr::kAlongOffset), 0.75f);
    }
}

TEST_F(ReadVehicleWords, OwnSliceIsTheSliceTheCarIsOn) {
    const uint32_t d = image_.Driver();
    for (const Form& form : {TranslatedKeepingF1(&__imp__sub_821469D0), NativeReadVehicleOwnSlice()}) {
        const auto run = image_.RunOne(image_.Entry(), form);
        EXPECT_EQ(run.image.Read<float>(d + dr::kLateralOffset), 1.25f);
        EXPECT_EQ(run.image.Read<float>(d + dr::kAlongOffset), 0.75f);
        EXPECT_NEAR(run.image.Read<float>(d + dr::kHeadingError), -1.5707964f, 1e-6);
    }
}

// r3: IsFree's answer when the speed is below the stuck limit, else the last
// car looked up in the racer walk, zero-extended in both forms.
TEST_F(ReadVehicleWords, LeavesTheLastCallsAnswerInR3) {
    struct Case {
        float speed;
        uint64_t r3;
    };
    for (const Case c : {Case{1.0f, 1u}, Case{25.0f, AiImage::Vehicle(kPlayerSlot)}}) {
        image_.image().Write<float>(car_ + v::kSpeed, c.speed);
        image_.image().Write<uint32_t>(image_.Driver() + dr::kState, 0);
        for (PPCFunc* translated : {&__imp__sub_821467F0, &__imp__sub_821469D0}) {
            const Form native = translated == &__imp__sub_821467F0 ? NativeReadVehicle() : NativeReadVehicleOwnSlice();
            const auto outcome =
                image_.Compare(image_.Entry(image_.Slice(0, 0)), TranslatedKeepingF1(translated), native,
                               translated == &__imp__sub_821467F0 ? ReadVehicleFrames() : OwnSliceFrames());
            ExpectSame(outcome);
            EXPECT_EQ(outcome.translated.r3, c.r3) << c.speed;
            EXPECT_EQ(outcome.native.r3, c.r3) << c.speed;
        }
    }
}

// --- the car's section off the route ----------------------------------------

struct Section {
    const char* name;
    int16_t section, slice;
    bool on_route;
};

void PrintTo(const Section& s, std::ostream* os) { *os << s.name; }

const Section kSections[] = {
    {"FirstSection", 0, 3, true},
    {"LastSection", 1, 2, true},
    {"NoSection", -1, 2, false},          // 65,535 as the table is indexed
    {"SectionOfTheRoutesCount", 2, 0, false},
    {"SectionFarPastTheRoute", 0x7FFF, 0, false},
    {"NegativeSlice", 1, -1, true},       // the slice before it, as the title takes it
};

class CarSection : public testing::TestWithParam<Section> {
protected:
    void Place(ReadingImage& image) const {
        image.PlaceOwnCar({.section = GetParam().section, .slice = GetParam().slice});
        image.PlaceRaceWithPlayer();
        image.FillRecord();
    }
};

TEST_P(CarSection, BothFormsAgree) {
    ReadingImage image(ConstantSet::kScrambled);
    Place(image);
    ExpectSame(image.Compare(image.Entry(), TranslatedKeepingF1(&__imp__sub_821469D0), NativeReadVehicleOwnSlice(),
                             OwnSliceFrames()));
    ExpectSame(image.Compare(image.Entry(image.Slice(0, 2)), TranslatedKeepingF1(&__imp__sub_821467F0),
                             NativeReadVehicle(), ReadVehicleFrames()));
}

// Off the route's sections the reading takes no slice: the offsets of a
// missing reference slice (the lateral offset the zero word, the heading
// error and cross width kept) and no offset along the car's own.
TEST_P(CarSection, OwnSliceReadsNoSliceOffTheSections) {
    ReadingImage image(ConstantSet::kScrambled);
    Place(image);
    const uint32_t d = image.Driver();
    const uint32_t zero = image.image().Read<uint32_t>(kZeroWord);
    const uint32_t error = image.image().Read<uint32_t>(d + dr::kHeadingError);
    const uint32_t cross = image.image().Read<uint32_t>(d + dr::kCrossHalfWidth);
    for (const Form& form : {TranslatedKeepingF1(&__imp__sub_821469D0), NativeReadVehicleOwnSlice()}) {
        const auto run = image.RunOne(image.Entry(), form);
        if (GetParam().on_route) {
            EXPECT_NE(run.image.Read<uint32_t>(d + dr::kHeadingError), error);
            EXPECT_NE(run.image.Read<uint32_t>(d + dr::kAlongOffset), zero);
        } else {
            EXPECT_EQ(run.image.Read<uint32_t>(d + dr::kLateralOffset), zero);
            EXPECT_EQ(run.image.Read<uint32_t>(d + dr::kHeadingError), error);
            EXPECT_EQ(run.image.Read<uint32_t>(d + dr::kCrossHalfWidth), cross);
            EXPECT_EQ(run.image.Read<uint32_t>(d + dr::kAlongOffset), zero);
        }
        EXPECT_EQ(run.image.Read<int32_t>(d + dr::kTargetIndex), -1);
    }
}

// ReadVehicle with a reference slice (which Observe passes once the path
// holds two entries): the lateral offset and heading error are read against
// it wherever the car is, and off the route's sections the car is along no
// slice of its own (the zero word), as ReadVehicleOwnSlice leaves it.
TEST_P(CarSection, ReadVehicleIsAlongNoSliceOffTheSections) {
    ReadingImage image(ConstantSet::kScrambled);
    Place(image);
    const uint32_t d = image.Driver();
    const uint32_t zero = image.image().Read<uint32_t>(kZeroWord);
    const uint32_t error = image.image().Read<uint32_t>(d + dr::kHeadingError);
    for (const Form& form : {TranslatedKeepingF1(&__imp__sub_821467F0), NativeReadVehicle()}) {
        const auto run = image.RunOne(image.Entry(image.Slice(0, 2)), form);
        EXPECT_NE(run.image.Read<uint32_t>(d + dr::kLateralOffset), zero);
        EXPECT_NE(run.image.Read<uint32_t>(d + dr::kHeadingError), error);
        if (GetParam().on_route) {
            EXPECT_NE(run.image.Read<uint32_t>(d + dr::kAlongOffset), zero);
        } else {
            EXPECT_EQ(run.image.Read<uint32_t>(d + dr::kAlongOffset), zero);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Positions, CarSection, testing::ValuesIn(kSections),
                         [](const testing::TestParamInfo<Section>& info) { return std::string(info.param.name); });

// A section whose table entry is 0xFFFFFF84 puts its slice 0 at address 0
// (0xFFFFFF84 + 124 wraps): the own slice's address is 0, and the car is
// along no slice (the zero word), however the reference slice is given.
TEST(OwnSliceAtAddressZero, IsAlongNoSlice) {
    ReadingImage image(ConstantSet::kScrambled);
    image.PlaceOwnCar({.section = 1, .slice = 0});
    image.PlaceRaceWithPlayer();
    image.FillRecord();
    const uint32_t table = image.image().Read<uint32_t>(test_support::ai::RouteAddress(image.image()) + 12);
    image.image().Write<uint32_t>(table + 4 * 1, 0xFFFFFF84u);
    const uint32_t d = image.Driver();
    const uint32_t zero = image.image().Read<uint32_t>(kZeroWord);
    struct Pair {
        PPCFunc* translated;
        Form native;
        test_support::ScratchMask mask;
        uint32_t reference;
    };
    const std::vector<Pair> pairs = {
        {&__imp__sub_821467F0, NativeReadVehicle(), ReadVehicleFrames(), image.Slice(0, 2)},
        {&__imp__sub_821469D0, NativeReadVehicleOwnSlice(), OwnSliceFrames(), 0}};
    for (const Pair& pair : pairs) {
        const auto ctx = image.Entry(pair.reference);
        ExpectSame(image.Compare(ctx, TranslatedKeepingF1(pair.translated), pair.native, pair.mask));
        for (const Form& form : {TranslatedKeepingF1(pair.translated), pair.native}) {
            EXPECT_EQ(image.RunOne(ctx, form).image.Read<uint32_t>(d + dr::kAlongOffset), zero);
        }
    }
}

// --- the lane and the clamped position --------------------------------------

struct Lane {
    const char* name;
    int16_t section, slice;
    float x;               // across the road (its centre at x = 0, 8 wide)
    int16_t lane;          // on the plausible constants; -1: a slice past its section's, whatever lies there
    int16_t clamped_section, clamped_slice;
};

void PrintTo(const Lane& l, std::ostream* os) { *os << l.name; }

const Lane kLanes[] = {
    {"LeftLane", 0, 2, -2.0f, 0, 0, 2},
    {"RightLane", 1, 1, 2.0f, 1, 1, 1},
    {"PastTheRightEdge", 1, 3, 9.0f, 1, 1, 3},
    // The lane is read at the position as it stands, before the clamping.
    {"SlicePastTheSectionCarriesOn", 0, 5, 2.0f, -1, 1, 1},
    {"PastTheRoutesEndClampsToTheLastSlice", 1, 9, 2.0f, -1, 1, 3},
    {"BeforeTheStartClampsToTheFirstSlice", 0, -3, -2.0f, 0, 0, 0},
};

class UpdateLaneCases : public testing::TestWithParam<Lane> {
protected:
    void Place(ReadingImage& image) const {
        const Lane& l = GetParam();
        image.PlaceOwnCar({.section = l.section, .slice = l.slice, .position = {l.x, 0.0f, 4.0f, 1.0f}});
        image.FillRecord();
    }
};

TEST_P(UpdateLaneCases, LaneAndClampedPosition) {
    ReadingImage image = Plausible();
    Place(image);
    const uint32_t d = image.Driver();
    const Lane& l = GetParam();
    const uint32_t word = static_cast<uint32_t>(static_cast<uint16_t>(l.clamped_section)) << 16 |
                          static_cast<uint16_t>(l.clamped_slice);
    for (const Form& form : {TranslatedKeepingF1(&__imp__sub_82144EF8), NativeUpdateLane()}) {
        const auto run = image.RunOne(image.Entry(), form);
        if (l.lane >= 0) {
            EXPECT_EQ(run.image.Read<int16_t>(d + dr::kLane), l.lane);
        }
        EXPECT_EQ(run.image.Read<uint32_t>(d + dr::kRouteSection), word);
        // The frame word the clamped position passed through, and r3 at it.
        EXPECT_EQ(run.image.Read<uint32_t>(kEntryR1 - 48u), word);
        EXPECT_EQ(run.ctx.r3, kEntryR1 - 48u);
    }
}

TEST_P(UpdateLaneCases, BothFormsAgree) {
    ReadingImage image(ConstantSet::kScrambled);
    Place(image);
    ExpectSame(image.Compare(image.Entry(), TranslatedKeepingF1(&__imp__sub_82144EF8), NativeUpdateLane(),
                             UpdateLaneFrames()));
}

INSTANTIATE_TEST_SUITE_P(Points, UpdateLaneCases, testing::ValuesIn(kLanes),
                         [](const testing::TestParamInfo<Lane>& info) { return std::string(info.param.name); });

// --- no vehicle ------------------------------------------------------------

// The reading functions after ReadCar read the vehicle without a test: with
// the vehicle word 0 they read page 0 (clean, as the title finds it) and
// write only the record and their frames, nothing below 0x1000.
TEST(ReadingWithoutVehicle, WritesNothingOnPageZero) {
    ReadingImage image(ConstantSet::kScrambled);
    image.PlaceRaceWithPlayer();
    image.FillRecord();
    image.image().Write<uint32_t>(image.Driver() + dr::kVehicle, 0);
    struct Pair {
        PPCFunc* translated;
        Form native;
        test_support::ScratchMask mask;
    };
    const std::vector<Pair> pairs = {{&__imp__sub_821467F0, NativeReadVehicle(), ReadVehicleFrames()},
                                     {&__imp__sub_821469D0, NativeReadVehicleOwnSlice(), OwnSliceFrames()},
                                     {&__imp__sub_82144EF8, NativeUpdateLane(), UpdateLaneFrames()}};
    for (const Pair& pair : pairs) {
        const auto ctx = image.Entry(image.Slice(0, 1));
        ExpectSame(image.Compare(ctx, TranslatedKeepingF1(pair.translated), pair.native, pair.mask));
        for (const Form& form : {TranslatedKeepingF1(pair.translated), pair.native}) {
            const auto run = image.RunOne(ctx, form);
            EXPECT_EQ(ChangedBytes(image.image(), run.image, 0, kPageZero), 0u);
        }
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace reading_test
