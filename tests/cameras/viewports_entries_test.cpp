// The placements Viewport::Update gives the axis, straight-down and overhead
// entries, checked word by word against the values they must hold (not only
// form against form), in both forms; and the once-lines of the viewport
// natives.
#include <gtest/gtest.h>

#include <bit>
#include <map>
#include <string>
#include <tuple>

#include "cameras/flags.h"
#include "qel_pch.h"
#include "support/once_log_child.h"
#include "support/scoped_switch.h"
#include "viewports_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace viewports_test;

// The centre and the user's eye, exact in single precision.
constexpr float kCentre[4] = {10.0f, 20.0f, 30.0f, 7.0f};
// Every lane differs from the centre's, so an entry that takes its eye from the wrong source fails
// in all four lanes. A step of 1 is exact as well: 96 - 1 = 95.
constexpr float kUserEye[4] = {-4.0f, 5.5f, 96.0f, 3.0f};

// The two vectors are written after the image is made, because its seeded fill covers the whole
// viewport record. The view kind is 0 throughout.
GuestImage PlacementImage(ConstantSet set, uint32_t mode) {
    GuestImage image = MakeViewportImage(set, mode, 0, 21);
    for (uint32_t i = 0; i < 4; ++i) {
        image.Write<float>(kViewport + vp::kCentre + 4 * i, kCentre[i]);
        image.Write<float>(kViewport + vp::kEye + 4 * i, kUserEye[i]);
    }
    return image;
}

// Both forms are entered through the same function, and the switch decides which one runs. It is
// set back when this function returns, so the next case starts from the old state.
void RunUpdate(const GuestImage& image, bool native) {
    test_support::ScopedSwitch cameras{FLAGS_native_cameras_storage_(), native};
    PPCContext ctx = MakeContext();
    ctx.r3 = kViewport;
    sub_820AAE40(ctx, image.base());
}

enum class From { kCentre, kUserEye };

// One row gives the complete expected placement of an entry. The up string has one letter for each
// of x, y, z and w, so "zuzz" means (zero, one, zero, zero).
struct PlacementCase {
    std::string name;
    uint32_t entry;
    uint32_t mode;
    From eye;
    uint32_t lane;    // the target's lane moved by u from the eye
    int sign;         // +1 or -1
    const char* up;   // the up vector's words: z, u or g (the float at 0x82001BE0)
};

class ViewportPlacement : public testing::TestWithParam<std::tuple<PlacementCase, bool>> {};

TEST_P(ViewportPlacement, EyeAtItsSourceTargetOneStepAlongItsAxisAndItsOwnUp) {
    const auto& [c, native] = GetParam();
    for (ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        SCOPED_TRACE(testing::Message() << "set " << static_cast<int>(set));
        const GuestImage image = PlacementImage(set, c.mode);
        // The target's w is expected to keep its seeded value, which can only be checked against a
        // copy made before the update.
        const GuestImage before = image.Clone();
        RunUpdate(image, native);

        const float* eye = c.eye == From::kCentre ? kCentre : kUserEye;
        // The step is read from the image, not written as 1, so that the check follows whatever
        // word the constant set holds there.
        const float u = image.Read<float>(vp::kOne);
        for (uint32_t i = 0; i < 4; ++i)
            EXPECT_EQ(image.Read<float>(EntryWord(c.entry, vp::kEntryEye + 4 * i)), eye[i]) << "eye lane " << i;
        for (uint32_t i = 0; i < 3; ++i) {
            // Only the case's own lane moves. For entry 3, with lane 0, sign -1 and a u of 1, the
            // target is (10 - 1, 20, 30) = (9, 20, 30).
            const float want = i != c.lane ? eye[i] : c.sign > 0 ? eye[i] + u : eye[i] - u;
            EXPECT_EQ(image.Read<float>(EntryWord(c.entry, vp::kEntryTarget + 4 * i)), want) << "target lane " << i;
        }
        EXPECT_EQ(image.Read<uint32_t>(EntryWord(c.entry, vp::kEntryTarget + 12)),
                  before.Read<uint32_t>(EntryWord(c.entry, vp::kEntryTarget + 12)))
            << "the target's w is kept";
        // The up vector is compared as raw words, so a zero of the wrong sign would fail. A letter
        // missing from the map makes at() throw and the test fail, so a typing error in a row
        // cannot pass unseen.
        const std::map<char, uint32_t> words = {{'z', image.Read<uint32_t>(vp::kZero)},
                                                {'u', image.Read<uint32_t>(vp::kOne)},
                                                {'g', image.Read<uint32_t>(vp::kRearScale)}};
        for (uint32_t i = 0; i < 4; ++i)
            EXPECT_EQ(image.Read<uint32_t>(EntryWord(c.entry, vp::kEntryUp + 4 * i)), words.at(c.up[i]))
                << "up lane " << i;
    }
}

// Each of the ten rows runs in both forms, twenty tests in all. Entries 4 and 5 look along y, so
// their up vector lies along z; an up along y would be parallel to the view and fix no
// orientation. Entry 2 needs a mode of 0 or 1 here, because any other leaves it unplaced.
INSTANTIATE_TEST_SUITE_P(
    Viewports, ViewportPlacement,
    testing::Combine(
        testing::Values(PlacementCase{"Entry2InMode1LooksAlongPlusX", 2, 1, From::kCentre, 0, +1, "zuzz"},
                        PlacementCase{"Entry3LooksAlongMinusX", 3, 0, From::kCentre, 0, -1, "zuzz"},
                        PlacementCase{"Entry4LooksAlongPlusYWithUpG", 4, 0, From::kCentre, 1, +1, "zzgz"},
                        PlacementCase{"Entry5LooksAlongMinusY", 5, 1, From::kCentre, 1, -1, "zzuz"},
                        PlacementCase{"Entry6LooksAlongPlusZ", 6, 0, From::kCentre, 2, +1, "zuzz"},
                        PlacementCase{"Entry7LooksAlongMinusZ", 7, 2, From::kCentre, 2, -1, "zuzz"},
                        PlacementCase{"Entry8LooksDownFromTheEye", 8, 0, From::kUserEye, 2, -1, "zuzu"},
                        PlacementCase{"Entry12LooksDownFromTheEye", 12, 1, From::kUserEye, 2, -1, "zuzu"},
                        PlacementCase{"Entry16LooksDownFromTheEye", 16, 0, From::kUserEye, 2, -1, "zuzu"},
                        PlacementCase{"Entry19LooksDownFromTheEye", 19, 2, From::kUserEye, 2, -1, "zuzu"}),
        testing::Bool()),
    [](const auto& info) {
        return std::get<0>(info.param).name + (std::get<1>(info.param) ? "Natively" : "Translated");
    });

class ViewportOverhead : public testing::TestWithParam<bool> {};

TEST_P(ViewportOverhead, StandsAboveTheCentreAtTheScaledHeightLookingStraightDown) {
    const GuestImage image = PlacementImage(ConstantSet::kScrambled, 0);
    // This replaces the seeded overhead scale, so that the expected height can be worked out: with
    // a kHalfScale of 0.5 it would be 300 * 0.5 = 150.
    image.Write<float>(kViewport + vp::kOverheadScale, 300.0f);
    RunUpdate(image, GetParam());
    const uint32_t z = image.Read<uint32_t>(vp::kZero), u = image.Read<uint32_t>(vp::kOne);
    const float s = 300.0f * image.Read<float>(vp::kHalfScale);
    const uint32_t px = std::bit_cast<uint32_t>(kCentre[0]), pz = std::bit_cast<uint32_t>(kCentre[2]);
    // The twelve words are eye, target and up in the order they lie in the entry. The height
    // replaces the centre's y of 20, and both w lanes hold u, not the centre's 7. The view runs
    // down y, so the up vector points along z.
    const uint32_t want[12] = {px, std::bit_cast<uint32_t>(s), pz, u, px, z, pz, u, z, z, u, u};
    for (uint32_t i = 0; i < 12; ++i)
        EXPECT_EQ(image.Read<uint32_t>(EntryWord(vp::kOverheadEntry, vp::kEntryEye + 4 * i)), want[i]) << "word " << i;
}

INSTANTIATE_TEST_SUITE_P(Viewports, ViewportOverhead, testing::Bool(),
                         [](const auto& info) { return info.param ? "Natively" : "Translated"; });

// --- Once-lines -------------------------------------------------------------

std::map<std::string, int> ViewportLines(bool native) {
    // A line that is written once per process can only be counted in a fresh one. In the test
    // program itself an earlier test may already have called these functions and used the line up.
    const std::string text = test_support::LogOfAChild("QEL_VIEWPORTS_ONCE_LOG", "viewports-once", [&] {
        const GuestImage image = MakeViewportImage(ConstantSet::kPlausible, 0, 0, 22);
        test_support::ScopedSwitch cameras{FLAGS_native_cameras_storage_(), native};
        // The second round repeats every call, so a native that logged each time would be counted
        // twice.
        for (int round = 0; round < 2; ++round) {
            for (PPCFunc* f : {sub_820AAE48, sub_820AAF68, sub_820AAE40, sub_820AAE90, sub_820AA2D0}) {
                // All five functions get the same full set of registers, and each reads the ones
                // it needs: up to four vectors, 16 bytes apart in kInputs, and a zoom or roll in
                // f1.
                PPCContext ctx = MakeContext();
                ctx.r3 = kViewport;
                ctx.r4 = kInputs;
                ctx.r5 = kInputs + 16;
                ctx.r6 = kInputs + 32;
                ctx.r7 = kInputs + 48;
                ctx.f1 = 0.5;
                f(ctx, image.base());
            }
        }
    });
    // Other natives may write lines during the same calls, so only labels that contain
    // "Viewport::" are kept.
    std::map<std::string, int> lines;
    for (const auto& [label, count] : test_support::NativeLabelCounts(text))
        if (label.find("Viewport::") != std::string::npos) lines[label] = count;
    return lines;
}

// Six lines are expected from five functions: Viewport::UpdateEntries is not called by the loop
// and is reached only from inside the others. Comparing whole maps also fails on an extra label.
TEST(ViewportOnceLines, EachNativeWritesItsLineOnceWhateverCallsItAgain) {
    const std::map<std::string, int> expected = {
        {"sub_820AAE48 Viewport::Set", 1},      {"sub_820AAF68 Viewport::LookAt", 1},
        {"sub_820AAE40 Viewport::Update", 1},   {"sub_820AA550 Viewport::UpdateEntries", 1},
        {"sub_820AAE90 Viewport::SetZoom", 1},  {"sub_820AA2D0 Viewport::SetRoll", 1}};
    EXPECT_EQ(ViewportLines(true), expected);
}

TEST(ViewportOnceLines, NoneIsWrittenWithTheSwitchOff) { EXPECT_TRUE(ViewportLines(false).empty()); }

}  // namespace QEL_TEST_UNIT
}  // namespace
