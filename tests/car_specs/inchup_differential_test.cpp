// The inch-up's two forms against each other: the translated function on one
// copy of an image, the native on another, for every count from -5 to 5, the
// largest, its negation and the most negative, on plausible tires, on tires
// with a shared edge value in each read float in turn, on tires whose old or
// new root argument is negative, on a tire that wraps past 2^32 and on tires
// laid over the constants, under both constant sets.
// Every written byte is compared (the tire's 92, its guards, the rest of
// memory), and r3, f1, the flush bits and the kept registers; only the
// translated form's red-zone temporaries below r1 are masked, since the native
// converts in registers. Each call starts with the flush bits set, as vector
// code may leave them: the translated form clears them on entry, the native's
// caller before the call.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "inchup_fixture.h"
#include "support/edge_values.h"

namespace inchup_test {
namespace {
namespace QEL_TEST_UNIT {

struct TireCase {
    std::string name;
    TireFloats floats;
    uint32_t address = kTire;
    // Title words under the tire's words that the inch-up only writes or
    // never touches, put back after the tire is written: they hold the
    // constants until a store replaces them.
    std::vector<uint32_t> kept_constants = {};
};

// The five read floats by name, for the edge cases.
struct ReadField {
    const char* name;
    float TireFloats::*field;
};
constexpr ReadField kReadFields[] = {
    {"Radius", &TireFloats::radius},         {"Width", &TireFloats::width},
    {"RootScaled", &TireFloats::root_scaled}, {"RimInches", &TireFloats::rim_inches},
    {"Profile", &TireFloats::profile},
};

std::vector<TireCase> TireCases() {
    std::vector<TireCase> cases = {
        {"APlausibleTire", kPlausibleTire},
        // Its width in metres: the grown width rounds to no whole step, so the
        // new width is zero and the profile a division by it.
        {"ATireWhoseWidthRoundsToNoStep", {0.316f, 0.205f, 1.5f, 16.0f, 0.55f}},
        {"AWideTireOnALargeRim", {0.42f, 162.5f, 2.25f, 20.0f, 0.3f}},
        // A negative profile makes the old root's argument negative; a
        // negative radius the new sidewall and with it the new root's.
        {"ATireWhoseOldRootArgumentIsNegative", {0.316f, 102.5f, 1.5f, 16.0f, -10.0f}},
        {"ATireWhoseNewRootArgumentIsNegative", {-40.0f, 102.5f, 1.5f, 16.0f, 0.55f}},
        {"ATireWhoseRootArgumentsAreBothNegative", {-40.0f, 102.5f, 1.5f, 16.0f, -10.0f}},
        {"ATireThatWrapsPast2To32", kPlausibleTire, kWrappingTire},
        // Tires laid over the constant page, so that a store changes a word
        // read later: the new rim replaces the rim step's gain before the
        // growth reads it; the new profile the base double's high word before
        // the size step reads it. Both forms read each constant between the
        // same two stores.
        {"ATireWhoseRimIsTheRimStepGain", kPlausibleTire, words::kRimStepGain - tire::kRimInches},
        {"ATireWhoseProfileIsTheBaseDouble", kPlausibleTire, words::kBaseDouble - tire::kProfile},
        // The new width replaces the width scale before the size step reads
        // it again (the halving constant under +56 kept); the size step's
        // single store replaces the radius scale, read as the outer size's
        // factor before it and as the size step's scale after it.
        {"ATireWhoseWidthIsTheWidthScale", kPlausibleTire, words::kWidthScale - tire::kWidth, {words::kHalf}},
        {"ATireWhoseSizeStepIsTheRadiusScale", kPlausibleTire, words::kRadiusScale - tire::kSizeStep,
         {words::kRadiusScale}},
    };
    for (const ReadField& read : kReadFields)
        for (const auto& edge : test_support::kEdgeFloats) {
            TireCase c{std::string(read.name) + "Is" + std::string(edge.name), kPlausibleTire};
            c.floats.*read.field = edge.value();
            cases.push_back(c);
        }
    return cases;
}

constexpr int32_t kCounts[] = {
    -5, -4, -3, -2, -1, 0, 1, 2, 3, 4, 5, std::numeric_limits<int32_t>::max(), -2147483647,
    std::numeric_limits<int32_t>::min(),  // its negation is itself
};

struct Param {
    TireCase tire;
    ConstantSet set;
};

void PrintTo(const Param& p, std::ostream* os) { *os << p.tire.name; }

std::string CaseName(const testing::TestParamInfo<Param>& info) {
    return info.param.tire.name + (info.param.set == ConstantSet::kPlausible ? "_Plausible" : "_Scrambled");
}

std::vector<Param> Params() {
    std::vector<Param> params;
    for (const ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled})
        for (const TireCase& c : TireCases()) params.push_back({c, set});
    return params;
}

class BothForms : public testing::TestWithParam<Param> {};

TEST_P(BothForms, LeaveTheSameWordsForEveryCount) {
    const Param& p = GetParam();
    const GuestImage image = TireImage(p.set, p.tire.floats, p.tire.address);
    for (const uint32_t word : p.tire.kept_constants) test_support::physics::WriteTitleWord(image, word, p.set);
    for (const int32_t n : kCounts) {
        SCOPED_TRACE("n = " + std::to_string(n));
        PPCContext ctx = CallContext(p.tire.address, n);
        ctx.fp_control |= guest::kFlushBits;
        const auto outcome = test_support::RunTwoForms(image, ctx, RunTranslated, RunNative, RedZoneMask(ctx));
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    }
}

INSTANTIATE_TEST_SUITE_P(InchUp, BothForms, testing::ValuesIn(Params()), CaseName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace inchup_test
