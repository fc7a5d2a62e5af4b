// The update's words where they can be told in advance, in both forms: the
// look-at oracle, the eye on the target, the reading of the reciprocal root,
// the passes that stop at the projection and the viewport keys; and the
// native declining (slot 0 not Camera::SetViewportSize, r1 not a multiple of
// 16, native_cameras off), which hands the call to the translated update
// with only the back chain written.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "cameras/flags.h"
#include "cameras/pass_update.h"
#include "matrix_math/transforms.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/library_camera.h"
#include "support/fake_callees.h"
#include "support/scoped_switch.h"
#include "support/title_constants.h"
#include "update_world.h"

namespace {
namespace QEL_TEST_UNIT {

namespace cp = camera_pass;
namespace up = camera_pass_update;
namespace lc = library_camera;
using test_support::FakeCallees;
using test_support::GuestImage;
using test_support::ScopedSwitch;
using test_support::camera::ConstantSet;
using test_support::physics::TitleWordValue;
using namespace test_support::camera_update;

constexpr uint32_t kPlusZero = 0x00000000u, kMinusZero = 0x80000000u, kOneBits = 0x3F800000u;

// A draw-state note on its addresses and site.
struct Note {
    bool copy;
    uint32_t out, a, b, caller;
    bool operator==(const Note&) const = default;
};

void PrintTo(const Note& n, std::ostream* out) {
    *out << (n.copy ? "copy" : "product") << std::hex << " out " << n.out << " a " << n.a << " b " << n.b
         << " site " << n.caller;
}

std::array<uint32_t, 4> WordsAt(const GuestImage& image, uint32_t address) {
    return {image.Read<uint32_t>(address), image.Read<uint32_t>(address + 4), image.Read<uint32_t>(address + 8),
            image.Read<uint32_t>(address + 12)};
}

using FormAndSet = std::tuple<bool, ConstantSet>;  // native, constants

std::string FormAndSetName(const testing::TestParamInfo<FormAndSet>& info) {
    return std::string(std::get<0>(info.param) ? "Native" : "Translated") +
           (std::get<1>(info.param) == ConstantSet::kPlausible ? "WithPlausibleWords" : "WithScrambledWords");
}

class UpdateOracle : public testing::TestWithParam<FormAndSet> {
protected:
    bool Native() const { return std::get<0>(GetParam()); }
    ConstantSet Constants() const { return std::get<1>(GetParam()); }
    uint32_t One() const { return TitleWordValue(lc::words::kOne, Constants()); }
    uint32_t Zero() const { return TitleWordValue(lc::words::kZero, Constants()); }
};

// Eye (0, 0, 0), target (0, 0, 1), up (0, 1, 0, 0): the identity's upper
// rows with the signs of the cross products' zeros, and no translation.
TEST_P(UpdateOracle, LookingAlongZWithYUpGivesTheIdentityRotation) {
    PassSetUp set_up;
    set_up.number = 19;
    const GuestImage image = MakeUpdateImage(set_up, Constants());
    const FormRun run = RunUpdate(image, cp::Pass(19), Native());
    const uint32_t pass = cp::Pass(19);
    using Row = std::array<uint32_t, 4>;
    EXPECT_EQ(WordsAt(image, pass + cp::kDirection), (Row{kPlusZero, kPlusZero, kOneBits, One()}));
    EXPECT_EQ(WordsAt(image, pass + cp::kSide), (Row{kOneBits, kMinusZero, kMinusZero, kMinusZero}));
    const uint32_t look_at = kFrame + up::kLookAt;
    EXPECT_EQ(WordsAt(image, look_at), (Row{kOneBits, kMinusZero, kPlusZero, Zero()}));
    EXPECT_EQ(WordsAt(image, look_at + 16), (Row{kMinusZero, kOneBits, kPlusZero, Zero()}));
    EXPECT_EQ(WordsAt(image, look_at + 32), (Row{kMinusZero, kMinusZero, kOneBits, Zero()}));
    EXPECT_EQ(WordsAt(image, look_at + 48), (Row{kPlusZero, kPlusZero, kPlusZero, One()}));

    // The draw state hears of the look-at's copy into the view (its source
    // the frame's matrix as built), the roll's product inside
    // Matrix::RotateZ, and the view-projection's product, each with its
    // operands and its site.
    const std::vector<Note> expected = {
        {true, pass + cp::kView, 0, look_at, up::kCopySite},
        {false, pass + cp::kView, pass + cp::kView, kFrame - up::kRotationScratchBelow, matrix_math::kRotateZTag},
        {false, pass + cp::kViewProjection, pass + cp::kView, pass + cp::kProjection, up::kMultiplySite},
    };
    std::vector<Note> notes;
    for (const auto& n : run.notes) notes.push_back({n.copy, n.out, n.a, n.b, n.caller});
    EXPECT_EQ(notes, expected);
    ASSERT_FALSE(run.notes.empty());
    for (uint32_t k = 0; k < 16; ++k)
        EXPECT_EQ(std::bit_cast<uint32_t>(run.notes[0].bWords[k]), image.Read<uint32_t>(look_at + 4 * k))
            << "word " << k;
}

// Eye on the target: a zero direction, a zero side vector, zero columns
// (the second, a cross product of zeros, as -0.0), no division by zero.
TEST_P(UpdateOracle, TheEyeOnTheTargetGivesZeroColumns) {
    PassSetUp set_up;
    set_up.number = 0;
    set_up.eye = set_up.target = {3, -4, 5, 1};
    const GuestImage image = MakeUpdateImage(set_up, Constants());
    RunUpdate(image, cp::Pass(0), Native());
    const uint32_t pass = cp::Pass(0);
    using Row = std::array<uint32_t, 4>;
    EXPECT_EQ(WordsAt(image, pass + cp::kDirection), (Row{kPlusZero, kPlusZero, kPlusZero, One()}));
    EXPECT_EQ(WordsAt(image, pass + cp::kSide), (Row{kPlusZero, kPlusZero, kPlusZero, kPlusZero}));
    for (uint32_t row = 0; row < 3; ++row)
        EXPECT_EQ(WordsAt(image, kFrame + up::kLookAt + 16 * row), (Row{kPlusZero, kMinusZero, kPlusZero, Zero()}))
            << "row " << row;
}

// The reciprocal root is the exact quotient rounded once: for the direction
// (x, 0, 0) with x = 0x4025CD68, l = x * x = 0x40D6C4DA, 1/sqrt(l) rounds to
// 0x3EC5A204 and D1.x = x * r' to 0x3F7FFFFF. The quotient of the rounded
// root (0x3EC5A205) would give 0x3F800000.
TEST_P(UpdateOracle, TheDirectionTakesTheExactReciprocalRoot) {
    PassSetUp set_up;
    set_up.number = 2;
    set_up.eye = {0, 0, 0, 1};
    set_up.target = {FromBits(0x4025CD68u), 0, 0, 1};
    const GuestImage image = MakeUpdateImage(set_up, Constants());
    RunUpdate(image, cp::Pass(2), Native());
    EXPECT_EQ(image.Read<uint32_t>(cp::Pass(2) + cp::kDirection), 0x3F7FFFFFu);
}

INSTANTIATE_TEST_SUITE_P(BothFormsAndSets, UpdateOracle,
                         testing::Combine(testing::Bool(), testing::Values(ConstantSet::kPlausible,
                                                                           ConstantSet::kScrambled)),
                         FormAndSetName);

// Per pass number: the viewport key handed to CameraPass::RecordViewport
// (none for passes 3 to 20) and whether the view is built (not for passes 10
// to 18 and 20, whose +16, +144, +464 and +480 keep their words while the
// projection is refreshed).
struct PassRow {
    uint32_t number;
    int key;  // -1: no recording
    bool builds_view;
};

void PrintTo(const PassRow& row, std::ostream* out) { *out << "pass " << row.number; }

const PassRow kPassRows[] = {
    {0, 150, true},   {1, 150, true},   {2, 371, true},   {3, -1, true},    {4, -1, true},    {9, -1, true},
    {10, -1, false},  {11, -1, false},  {12, -1, false},  {17, -1, false},  {18, -1, false},  {19, -1, true},
    {20, -1, false},
};

class UpdateByPass : public testing::TestWithParam<std::tuple<PassRow, bool>> {};

TEST_P(UpdateByPass, RecordsItsViewportAndBuildsItsViewByNumber) {
    const auto& [row, native] = GetParam();
    PassSetUp set_up;
    set_up.number = row.number;
    set_up.eye = {1, 2, 3, 1};
    set_up.target = {-4, 6, 30, 1};
    const uint32_t pass = cp::Pass(row.number);
    const GuestImage image = MakeUpdateImage(set_up, ConstantSet::kScrambled);
    const GuestImage before = image.Clone();
    const FormRun run = RunUpdate(image, pass, native);

    if (row.key < 0) {
        EXPECT_TRUE(run.calls.empty());
    } else {
        ASSERT_EQ(run.calls.size(), 1u);
        EXPECT_EQ(run.calls[0].callee, kRecordViewport);
        EXPECT_EQ(run.calls[0].r3, pass);
        EXPECT_EQ(run.calls[0].r4, static_cast<uint32_t>(row.key));
        EXPECT_EQ(run.calls[0].lr, up::kAfterRecordViewport);
        EXPECT_EQ(run.calls[0].r1, kFrame);
    }
    EXPECT_NE(WordsAt(image, pass + cp::kProjection), WordsAt(before, pass + cp::kProjection));
    for (const uint32_t field : {cp::kView, cp::kView + 48, cp::kViewProjection, cp::kViewProjection + 48,
                                 cp::kDirection, cp::kSide}) {
        if (row.builds_view) {
            EXPECT_NE(WordsAt(image, pass + field), WordsAt(before, pass + field)) << "+" << field;
        } else {
            EXPECT_EQ(WordsAt(image, pass + field), WordsAt(before, pass + field)) << "+" << field;
        }
    }
    EXPECT_EQ(static_cast<uint32_t>(run.ctx.r3), row.builds_view ? pass + cp::kViewProjection : pass);
    EXPECT_EQ(run.ctx.r1, kCallerR1);
}

INSTANTIATE_TEST_SUITE_P(PassNumbers, UpdateByPass, testing::Combine(testing::ValuesIn(kPassRows), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<PassRow, bool>>& info) {
                             return "Pass" + std::to_string(std::get<0>(info.param).number) +
                                    (std::get<1>(info.param) ? "Native" : "Translated");
                         });

// The native declines; the translated update then runs through the override.
struct DeclineRow {
    const char* name;
    bool patch_slot;  // slot 0 not Camera::SetViewportSize
    uint32_t r1;
    bool flag;
};

void PrintTo(const DeclineRow& row, std::ostream* out) { *out << row.name; }

const DeclineRow kDeclines[] = {
    {"SlotZeroIsNotSetViewportSize", true, kCallerR1, true},
    {"TheStackIsNotAlignedTo16", false, kCallerR1 - 8, true},
    {"NativeCamerasIsOff", false, kCallerR1, false},
};

constexpr uint32_t kOtherTable = 0x45001000u;
constexpr uint32_t kOtherSetViewportSize = 0x82F81000u;

class UpdateDeclines : public testing::TestWithParam<DeclineRow> {
protected:
    GuestImage Image(uint32_t pass) const {
        PassSetUp set_up;
        set_up.number = 12;
        GuestImage image = MakeUpdateImage(set_up, ConstantSet::kPlausible);
        if (GetParam().patch_slot) {
            image.Write<uint32_t>(pass + cp::kVtableWord, kOtherTable);
            image.Write<uint32_t>(kOtherTable + lc::kSetViewportSizeSlotOffset, kOtherSetViewportSize);
        }
        return image;
    }
};

TEST_P(UpdateDeclines, TheAdapterWritesNothingButTheBackChain) {
    const DeclineRow& row = GetParam();
    const uint32_t pass = cp::Pass(12);
    const GuestImage image = Image(pass);
    const GuestImage before = image.Clone();
    ScopedSwitch flag(FLAGS_native_cameras_storage_(), row.flag);
    PPCContext ctx = test_support::MakeContext(row.r1);
    ctx.r3 = pass;
    ctx.lr = 0x82123454u;
    const PPCContext entry = ctx;
    EXPECT_FALSE(hooks::CameraPassUpdate(ctx, image.base()));
    EXPECT_EQ(ctx.r1, entry.r1);
    EXPECT_EQ(ctx.lr, entry.lr);
    EXPECT_EQ(ctx.r3, entry.r3);
    const std::vector<uint32_t> changed = test_support::ChangedAddresses(before, image);
    if (row.patch_slot) {
        const uint32_t chain = row.r1 - up::kFrameSize;
        EXPECT_EQ(changed, (std::vector<uint32_t>{chain, chain + 1, chain + 2, chain + 3}));
        EXPECT_EQ(image.Read<uint32_t>(chain), row.r1);
    } else {
        EXPECT_TRUE(changed.empty());
    }
}

TEST_P(UpdateDeclines, TheOverrideThenRunsTheTranslatedUpdate) {
    const DeclineRow& row = GetParam();
    const uint32_t pass = cp::Pass(12);
    const GuestImage image = Image(pass);
    FakeCallees fakes(image);
    fakes.Bind(kOtherSetViewportSize);
    if (row.patch_slot) {
        const FormRun run = RunUpdate(image, pass, row.flag, row.r1);
        const auto calls = fakes.CallsTo(kOtherSetViewportSize);
        ASSERT_EQ(calls.size(), 1u) << "the translated update calls through the slot";
        EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r3), pass);
        EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r4), 1280u);
        EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r5), 720u);
        EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.lr), up::kAfterSetViewportSize);
        EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r1), kCallerR1 - up::kFrameSize);
        EXPECT_EQ(run.ctx.r12, run.ctx.lr) << "the translated prologue ran";
    } else {
        const FormRun run = RunUpdate(image, pass, row.flag, row.r1);
        EXPECT_EQ(run.ctx.r12, run.ctx.lr) << "the translated prologue ran";
        EXPECT_EQ(image.Read<uint32_t>(row.r1 - up::kFrameSize + up::kSavedLr), 0x82123454u) << "the translated update saved LR";
    }
}

INSTANTIATE_TEST_SUITE_P(Declines, UpdateDeclines, testing::ValuesIn(kDeclines),
                         [](const testing::TestParamInfo<DeclineRow>& info) { return info.param.name; });

}  // namespace QEL_TEST_UNIT
}  // namespace
