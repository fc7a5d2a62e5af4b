// The shared edge floats (signed zeros, denormals, infinities, NaNs with
// payloads) in every float the other cars' functions compute with, one field
// at a time, each run in both forms on the scrambled constants with the
// flush bits set on entry.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>

#include "ai_drivers/others.h"
#include "ai_drivers/records.h"
#include "ai_others_guest.h"
#include "others_fixture.h"
#include "support/edge_values.h"

namespace others_test {
namespace {
namespace QEL_TEST_UNIT {

namespace dr = ai_drivers::driver;
namespace ot = ai_drivers::other;
using test_support::EdgeFloat;

// Slot kA owns the record under test and kB is the car it describes, so the record sits in driver
// 1's block at index 4. Keeping the two slots different means that a swap of owner and subject
// lands on another address.
constexpr uint32_t kA = 1, kB = 4;

// Where the edge value goes, and which function then runs.
enum class Field {
    // The order matters: the test body picks a scenario by comparing enumerators with <= and >=. A
    // new Update field must therefore stand no later than kUpdateOverlap, a Plan field no later
    // than kPlanBehindContact and a Compare field no later than kCompareLastGap; whatever follows
    // runs the reaction scenario.
    kUpdateOldGap,
    kUpdateOldStep,
    kUpdateGap,
    kUpdateOverlap,
    kPlanAheadGap,
    kPlanAheadClosing,
    kPlanAheadSpeed,
    kPlanAheadContact,
    kPlanStep,
    kPlanBehindGap,
    kPlanBehindContact,
    kCompareAlongA,
    kCompareAlongB,
    kCompareHalfLength,
    kCompareLastGap,
    kReactState3Gap,
    kReactState2Gap,
    kReactSortGap,
    kReactSpeed,
};

// The list that feeds the instantiation. An enumerator missing here compiles but never runs, so
// extend it together with the enum and Name.
const Field kFields[] = {
    Field::kUpdateOldGap,   Field::kUpdateOldStep,     Field::kUpdateGap,         Field::kUpdateOverlap,
    Field::kPlanAheadGap,   Field::kPlanAheadClosing,  Field::kPlanAheadSpeed,    Field::kPlanAheadContact,
    Field::kPlanStep,       Field::kPlanBehindGap,     Field::kPlanBehindContact, Field::kCompareAlongA,
    Field::kCompareAlongB,  Field::kCompareHalfLength, Field::kCompareLastGap,    Field::kReactState3Gap,
    Field::kReactState2Gap, Field::kReactSortGap,      Field::kReactSpeed};

// The result becomes the first part of the test name, so it has to be unique and use only letters,
// digits and underscores, as gtest demands. The switch has no default, which lets a compiler warn
// about an unhandled enumerator.
const char* Name(Field f) {
    switch (f) {
        case Field::kUpdateOldGap:
            return "UpdateOldGap";
        case Field::kUpdateOldStep:
            return "UpdateOldStep";
        case Field::kUpdateGap:
            return "UpdateGap";
        case Field::kUpdateOverlap:
            return "UpdateOverlap";
        case Field::kPlanAheadGap:
            return "PlanAheadGap";
        case Field::kPlanAheadClosing:
            return "PlanAheadClosing";
        case Field::kPlanAheadSpeed:
            return "PlanAheadSpeed";
        case Field::kPlanAheadContact:
            return "PlanAheadContact";
        case Field::kPlanStep:
            return "PlanStep";
        case Field::kPlanBehindGap:
            return "PlanBehindGap";
        case Field::kPlanBehindContact:
            return "PlanBehindContact";
        case Field::kCompareAlongA:
            return "CompareAlongA";
        case Field::kCompareAlongB:
            return "CompareAlongB";
        case Field::kCompareHalfLength:
            return "CompareHalfLength";
        case Field::kCompareLastGap:
            return "CompareLastGap";
        case Field::kReactState3Gap:
            return "ReactState3Gap";
        case Field::kReactState2Gap:
            return "ReactState2Gap";
        case Field::kReactSortGap:
            return "ReactSortGap";
        case Field::kReactSpeed:
            return "ReactSpeed";
    }
    return "";
}

class EdgeFloats : public testing::TestWithParam<std::tuple<Field, EdgeFloat>> {};

// Each case builds a plain, finite scenario for one function, then overwrites a single 32-bit word
// with the edge value and compares both forms. The overwrite has to come last, since WriteOther
// and PlaceRacer write whole groups of fields and would replace it.
TEST_P(EdgeFloats, BothFormsAgree) {
    const auto [field, edge] = GetParam();
    const uint32_t bits = edge.bits;
    OthersImage image(ConstantSet::kScrambled);
    image.FillRecords();
    const uint32_t e = image.Record(kA, kB);
    // Writes the raw bits as an integer. Going through a float could quiet a signalling NaN on
    // some hosts and lose the exact pattern under test.
    auto put = [&](uint32_t address, uint32_t value) { image.image().Write<uint32_t>(address, value); };

    if (field <= Field::kUpdateOverlap) {
        // The stored gap is -20 and the new one -18, a change of 2 against a stored step of 1. The
        // new values travel by address, so the edge value for them goes into Word(0) or Word(1)
        // and not into a register.
        image.WriteOther(e, {.gap = -20.0f, .step = 1.0f, .relation = 1});
        image.image().Write<float>(Word(0), -18.0f);
        image.image().Write<float>(Word(1), 3.0f);
        if (field == Field::kUpdateOldGap) put(e + ot::kGap, bits);
        if (field == Field::kUpdateOldStep) put(e + ot::kGapStep, bits);
        if (field == Field::kUpdateGap) put(Word(0), bits);
        if (field == Field::kUpdateOverlap) put(Word(1), bits);
        ExpectSame(image.Compare(OthersImage::Entry(e, Word(0), Word(1)), Translated(&ai_guest::AiOther_Update),
                                 NativeUpdate()));
        return;
    }
    if (field <= Field::kPlanBehindContact) {
        // True just for kPlanBehindGap and kPlanBehindContact. They run with gap 10 and relation
        // 3, while the other Plan fields, kPlanStep included, run with gap -10 and relation 1.
        const bool behind = field >= Field::kPlanBehindGap;
        image.PlaceRacer({.slot = kA, .skill14 = 0, .skill16 = 40});
        image.WriteOther(e, {.gap = behind ? 10.0f : -10.0f,
                             .closing = 0.5f,
                             .speed = 50.0f,
                             .contact = 10.0f,
                             .relation = static_cast<uint16_t>(behind ? 3 : 1)});
        image.image().Write<float>(Word(0), 1.5f);
        if (field == Field::kPlanAheadGap || field == Field::kPlanBehindGap) put(e + ot::kGap, bits);
        if (field == Field::kPlanAheadClosing) put(e + ot::kClosingRate, bits);
        if (field == Field::kPlanAheadSpeed) put(e + ot::kOtherSpeed, bits);
        if (field == Field::kPlanAheadContact || field == Field::kPlanBehindContact) put(e + ot::kContactTime, bits);
        if (field == Field::kPlanStep) put(Word(0), bits);
        // The second argument is the address of the skill block inside driver kA, where PlaceRacer
        // stored 0 at byte 14 and 40 at byte 16. The step goes in by address, and the last two
        // arguments are zero.
        ExpectSame(image.Compare(OthersImage::Entry(e, image.Driver(kA) + dr::kSkill, Word(0), 0, 0),
                                 Translated(&ai_guest::AiOther_PlanReaction), NativePlanReaction()));
        return;
    }
    if (field <= Field::kCompareLastGap) {
        // Both cars stand in section 1, at slices 10 and 7, three slices apart with offsets 0.25
        // and -0.5. The earlier gap of 6 in the record gives kCompareLastGap an ordinary value to
        // replace.
        image.PlaceRacer({.slot = kA, .section = 1, .slice = 10, .along = 0.25f});
        image.PlaceRacer({.slot = kB, .section = 1, .slice = 7, .along = -0.5f});
        image.WriteOther(e, {.gap = 6.0f, .relation = 3});
        if (field == Field::kCompareAlongA) put(image.Driver(kA) + dr::kAlongOffset, bits);
        if (field == Field::kCompareAlongB) put(image.Driver(kB) + dr::kAlongOffset, bits);
        if (field == Field::kCompareHalfLength) put(image.Driver(kB) + dr::kHalfLength, bits);
        if (field == Field::kCompareLastGap) put(e + ot::kGap, bits);
        image.image().Write<uint32_t>(Word(0), kB);
        // CompareWith takes the other car as the address of a slot number, hence Word(0).
        // CompareFrames masks stack words of the call itself and of the mirror call below it.
        ExpectSame(image.Compare(OthersImage::Entry(image.Driver(kA), Word(0)),
                                 Translated(&ai_guest::AiDriver_CompareWith), NativeCompareWith(), CompareFrames()));
        return;
    }
    // The reactions: the target car in state 3 or 2, or a tie in the sort.
    const bool sort = field == Field::kReactSortGap;
    // Gives the seven slots default racers first; the next call then rewrites kA in full, so it
    // has to follow this loop.
    for (uint32_t slot = 0; slot < 7; ++slot) image.PlaceRacer({.slot = slot});
    // kReactState2Gap gives state 2, kReactSortGap and kReactSpeed give state 0, and
    // kReactState3Gap falls through to state 3. The mask names kB as 1 << 4 = 0x10, except in the
    // sort case, where it is empty.
    image.PlaceRacer({.slot = kA,
                      .speed = 120.0f,
                      .state = field == Field::kReactState2Gap       ? 2
                               : sort || field == Field::kReactSpeed ? 0
                                                                     : 3,
                      .target_mask = static_cast<uint16_t>(sort ? 0 : 1u << kB),
                      .skill14 = 0});
    image.WriteOther(e, {.gap = -7.0f, .closing = 0.5f, .contact = 10.0f, .relation = 2});
    // A second record with the same relation and a finite gap of -3 stands beside the record of
    // kB, whose -7 the edge value replaces in the gap cases.
    image.WriteOther(image.Record(kA, 2), {.gap = -3.0f, .relation = 2});
    if (field == Field::kReactSpeed)
        put(image.Driver(kA) + dr::kSpeedKmh, bits);
    else
        put(e + ot::kGap, bits);
    image.PlaceRace({2, 1, 4});
    image.image().Write<int32_t>(Word(0), 20);
    ExpectSame(image.Compare(OthersImage::Entry(image.Driver(kA), Word(0)),
                             Translated(&ai_guest::AiDriver_ReactToOthers), NativeReactToOthers(), ReactFrames()));
}

// Runs each field with each edge value, so a value added to kEdgeFloats is tried in the whole list
// without further changes here.
INSTANTIATE_TEST_SUITE_P(Fields, EdgeFloats,
                         testing::Combine(testing::ValuesIn(kFields), testing::ValuesIn(test_support::kEdgeFloats)),
                         [](const testing::TestParamInfo<std::tuple<Field, EdgeFloat>>& info) {
                             // Joins both names, for example "UpdateGap_" followed by the name of
                             // the edge value, so a failing case can be selected with a gtest
                             // filter.
                             return std::string(Name(std::get<0>(info.param))) + "_" +
                                    std::string(std::get<1>(info.param).name);
                         });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace others_test
