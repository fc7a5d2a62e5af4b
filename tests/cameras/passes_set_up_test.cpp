// What CameraPasses::Init leaves in the 21 passes and the globals, in both
// forms and on both constant sets: each pass's viewport, set-up words,
// planes, field of view, clear values, number and disabled word, read
// against the title's words; the globals cleared but target 12's; the
// passes set up in order, each updated once it holds its new size.
#include <gtest/gtest.h>

#include <bit>
#include <map>
#include <string>
#include <tuple>

#include "passes_fixture.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "support/title_constants.h"

namespace passes_test {
namespace {
namespace QEL_TEST_UNIT {

namespace cp = camera_pass;
namespace cps = camera_passes;
namespace cw = camera_passes::words;
using test_support::camera::CameraImageOptions;
using test_support::camera::ConstantSet;
using test_support::camera::MakeCameraImage;
using test_support::camera::PassWordPattern;

// The set-up image is built with this video size, and a table row whose width and height are 0 is
// checked against it, so both uses must share these constants.
constexpr uint32_t kVideoWidth = 1280, kVideoHeight = 720;
using cw::kCubeNear, cw::kHalfViewFar, cw::kOne, cw::kPass3Far, cw::kWord532, cw::kWord536, cw::kZero;
constexpr uint32_t kScreenFov = cw::kScreenFieldOfView, kOtherFov = cw::kOtherFieldOfView;

// One pass as the set-up leaves it: viewport (0 x 0: the video output's),
// the title words of its near and far plane and field of view (0: the
// constructor's), +552 and the clear colour.
struct PassRow {
    // Also the index passed to camera_pass::Pass to find the pass, and the value its number word
    // must hold.
    uint32_t n;
    // No x is kept because the test expects 0 there for every row. A width or height of 0 is a
    // marker for the video size, not an expected value.
    int32_t y, width, height;
    // Addresses of title words, not the floats themselves. The expected value is looked up for the
    // constant set under test, which lets one row serve both sets. A fov of 0 is never looked up.
    uint32_t near, far, fov;
    uint32_t word552, colour;
};

constexpr uint32_t kBlack = 0xFF000000u;
constexpr PassRow kRows[] = {
    {0, 0, 0, 0, kOne, cw::kPass0Far, 0, 0, kBlack},
    {1, 0, 1024, 288, kOne, kHalfViewFar, kScreenFov, 1, kBlack},
    {2, 288, 1024, 288, kOne, kHalfViewFar, kScreenFov, 1, kBlack},
    {3, 0, 512, 128, kOne, kPass3Far, kScreenFov, 1, kBlack},
    {4, 0, 256, 256, kCubeNear, cw::kPass4FarInMode0, kOtherFov, 0, kBlack},
    {5, 0, 256, 256, kCubeNear, cw::kCommonFar, kOtherFov, 0, kBlack},
    {6, 0, 256, 256, kCubeNear, cw::kCommonFar, kOtherFov, 0, kBlack},
    {7, 0, 256, 256, kCubeNear, cw::kPass7Far, kOtherFov, 0, kBlack},
    {8, 0, 256, 256, kCubeNear, cw::kCommonFar, kOtherFov, 0, kBlack},
    {9, 0, 256, 256, kCubeNear, cw::kCommonFar, kOtherFov, 0, kBlack},
    {10, 0, 1024, 1024, kOne, cw::kCommonFar, kOtherFov, 0, kBlack},
    {11, 0, 512, 512, kOne, cw::kCommonFar, kOtherFov, 0, kBlack},
    {12, 0, 1024, 1024, kOne, cw::kCommonFar, kOtherFov, 0, kBlack},
    {13, 0, 512, 512, kOne, cw::kCommonFar, kOtherFov, 0, kBlack},
    {14, 0, 256, 256, kOne, cw::kCommonFar, kOtherFov, 0, kBlack},
    {15, 0, 256, 256, kOne, cw::kCommonFar, kOtherFov, 0, kBlack},
    {16, 0, 512, 512, kOne, cw::kCommonFar, kOtherFov, 0, kBlack},
    {17, 0, 256, 256, kOne, cw::kCommonFar, kOtherFov, 0, kBlack},
    {18, 0, 256, 256, kOne, cw::kCommonFar, kOtherFov, 0, kBlack},
    {19, 0, 256, 256, kOne, cw::kPass19Far, kOtherFov, 0, 0},
    {20, 0, 1024, 1024, kOne, cw::kCommonFar, kOtherFov, 0, kBlack},
};

// One full set-up per form and constant set, shared by the cases.
const FormRun& SetUpRun(bool native, ConstantSet set) {
    // Keyed by form and constant set, so one process makes at most four set-up runs for all the
    // cases. References into a std::map survive later insertions, so a returned run stays valid
    // while others are added. Callers get it const because a change would leak into other cases.
    static std::map<std::pair<bool, ConstantSet>, FormRun> runs;
    auto found = runs.find({native, set});
    if (found == runs.end()) {
        CameraImageOptions options;
        options.constants = set;
        options.width = kVideoWidth;
        options.height = kVideoHeight;
        // Starting from a mode other than 0 gives the later checks for 0 their meaning: on an
        // image already at 0 they would pass even if the set-up never wrote the word.
        options.mode = 1;  // Init clears it
        const GuestImage image = MakeCameraImage(options);
        found = runs.emplace(std::pair{native, set}, RunForm(image, StartContext(), native, &sub_8209F9B8)).first;
    }
    return found->second;
}

using Case = std::tuple<PassRow, bool, ConstantSet>;

class PassAfterSetUp : public testing::TestWithParam<Case> {};

TEST_P(PassAfterSetUp, HoldsItsRowOfTheTable) {
    const auto& [row, native, set] = GetParam();
    const GuestImage& image = SetUpRun(native, set).image;
    const uint32_t pass = cp::Pass(row.n);
    // Both helpers give raw 32-bit words, so floats are compared bit for bit, with no tolerance
    // and no trouble from scrambled values that might not compare equal as floats.
    const auto word = [&](uint32_t field) { return image.Read<uint32_t>(pass + field); };
    const auto title = [&](uint32_t address) { return test_support::physics::TitleWordValue(address, set); };
    const uint32_t width = row.width != 0 ? static_cast<uint32_t>(row.width) : kVideoWidth;
    const uint32_t height = row.height != 0 ? static_cast<uint32_t>(row.height) : kVideoHeight;

    EXPECT_EQ(word(cp::kViewportX), 0u);
    EXPECT_EQ(word(cp::kViewportY), static_cast<uint32_t>(row.y));
    EXPECT_EQ(word(cp::kViewportWidth), width);
    EXPECT_EQ(word(cp::kViewportHeight), height);
    // The size is held twice, as an integer and as a single. For a width of 1024 the integer word
    // is 0x00000400 and this one is 0x44800000.
    EXPECT_EQ(word(cp::kViewportWidthF), std::bit_cast<uint32_t>(static_cast<float>(width)));
    EXPECT_EQ(word(cp::kViewportHeightF), std::bit_cast<uint32_t>(static_cast<float>(height)));
    EXPECT_EQ(word(cp::kWord512), 0u);
    EXPECT_EQ(word(cp::kZoom), title(cw::kZoom));
    EXPECT_EQ(word(cp::kWord520), title(kOne));
    // Pass 0 takes a title word of its own here; the other twenty share the word used for +520.
    EXPECT_EQ(word(cp::kWord524), title(row.n == 0 ? cw::kPass0Word524 : kOne));
    EXPECT_EQ(word(cp::kWord528), title(kZero));
    EXPECT_EQ(word(cp::kWord532), title(kWord532));
    EXPECT_EQ(word(cp::kWord536), title(kWord536));
    EXPECT_EQ(word(cp::kWord540), title(kWord536));
    // The default planes and the planes in use must both hold the row's words after set-up, so a
    // change that writes just one pair fails here.
    EXPECT_EQ(word(cp::kDefaultNear), title(row.near));
    EXPECT_EQ(word(cp::kDefaultFar), title(row.far));
    EXPECT_EQ(word(cp::kNear), title(row.near));
    EXPECT_EQ(word(cp::kFar), title(row.far));
    EXPECT_EQ(word(cp::kWord552), row.word552);
    EXPECT_EQ(word(cp::kWord556), 0u);
    EXPECT_EQ(word(cp::kWord560), 1u);
    EXPECT_EQ(word(cp::kClearColour), row.colour);
    EXPECT_EQ(word(cp::kWord568), 1u);
    EXPECT_EQ(word(cp::kClearDepth), 0u);
    EXPECT_EQ(word(cp::kColourSurface), 0u);
    EXPECT_EQ(word(cp::kDepthSurface), 0u);
    EXPECT_EQ(word(cp::kNumber), row.n);
    EXPECT_EQ(word(cp::kEnabled), 0u);
    // The constructor's aspect is not the set-up's to change.
    EXPECT_EQ(word(cp::kAspect), kConstructedMark | cp::kAspect);
    // Pass 0 has to be split off before the lookup below, because its row holds 0 in place of an
    // address. Its field of view must still be the value the constructor left.
    if (row.n == 0) {
        EXPECT_EQ(word(cp::kFieldOfView), kConstructedFieldOfView);
    } else if (row.n != 4) {  // pass 4's is the mode's (below)
        EXPECT_EQ(word(cp::kFieldOfView), title(row.fov));
    }
}

// Test names must be unique within the suite and made of letters and digits, so the pass, the form
// and the constant set all go in, as in Pass7NativelyOnScrambledWords.
std::string CaseName(const testing::TestParamInfo<Case>& info) {
    const auto& [row, native, set] = info.param;
    return "Pass" + std::to_string(row.n) + (native ? "Natively" : "Translated") +
           (set == ConstantSet::kPlausible ? "OnPlausibleWords" : "OnScrambledWords");
}

// 21 rows by two forms by two constant sets gives 84 cases.
INSTANTIATE_TEST_SUITE_P(EveryPass, PassAfterSetUp,
                         testing::Combine(testing::ValuesIn(kRows), testing::Bool(),
                                          testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
                         CaseName);

// For checks on a run as a whole rather than on one pass; the parameters are the form and the
// constant set, which pick the shared run.
class SetUp : public testing::TestWithParam<std::tuple<bool, ConstantSet>> {};

TEST_P(SetUp, ClearsTheGlobalsButTarget12) {
    const auto& [native, set] = GetParam();
    const GuestImage& image = SetUpRun(native, set).image;
    // The word must still hold the pattern for its address, so a set-up that clears the whole
    // block without a gap fails here.
    EXPECT_EQ(image.Read<uint32_t>(cps::kTarget12), PassWordPattern(cps::kTarget12));
    // The end address is exclusive, and the step is one 32-bit word.
    for (uint32_t word = cps::kMode; word < cps::kGlobalsEnd; word += 4) {
        if (word == cps::kTarget12) continue;
        EXPECT_EQ(image.Read<uint32_t>(word), 0u) << std::hex << word;
    }
}

TEST_P(SetUp, GivesPass4TheFieldOfViewOfMode0) {
    const auto& [native, set] = GetParam();
    const GuestImage& image = SetUpRun(native, set).image;
    // What Camera::SetFieldOfView makes of the mode-0 angle on a camera of its own.
    GuestImage expected = MakeCameraImage({set});
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = test_support::kScratch;
    // The mode-0 angle is read from the same title word that many rows use as their far plane, so
    // changing that word's address affects both. The register holds a double, and widening a
    // single to it is exact.
    ctx.f1 = static_cast<double>(test_support::physics::TitleK(cw::kCommonFar, set));
    sub_82593278(ctx, expected.base());
    // The expected word comes from running the camera function on a scratch camera, so no
    // worked-out angle is written here and the check holds on both constant sets.
    EXPECT_EQ(image.Read<uint32_t>(cp::Pass(4) + cp::kFieldOfView),
              expected.Read<uint32_t>(test_support::kScratch + cp::kFieldOfView));
}

TEST_P(SetUp, UpdatesEachPassInOrderOnceItHoldsItsSize) {
    const auto& [native, set] = GetParam();
    const FormRun& run = SetUpRun(native, set);
    // An assertion that stops the test, because the loop indexes the updates by pass number.
    ASSERT_EQ(run.updates.size(), cp::kCount);
    for (uint32_t n = 0; n < cp::kCount; ++n) {
        const UpdateSeen& seen = run.updates[n];
        EXPECT_EQ(seen.pass, cp::Pass(n));
        EXPECT_EQ(seen.number, n);
        // The integer and float widths must already agree when the update runs; checking the
        // finished image alone would not show a size written too late.
        EXPECT_EQ(seen.width_float, std::bit_cast<uint32_t>(static_cast<float>(static_cast<int32_t>(seen.width))));
        // The image starts in mode 1, so a 0 here shows that the mode was cleared before the first
        // pass was updated, not merely by the end.
        EXPECT_EQ(seen.mode, 0u);
        EXPECT_EQ(seen.flush, 0u);  // the constructor's vector mode is not carried into the pass's scalar steps
    }
    // Each pass: constructed, updated, given its surfaces, before the next.
    std::vector<std::pair<uint32_t, uint32_t>> order;
    // Other logged calls are dropped, so new ones in between do not disturb this check. In the
    // three kept, r3 is the pass.
    for (const LoggedCall& call : run.log)
        if (call.callee == kConstruct || call.callee == kUpdate || call.callee == kSetUpSurfaces)
            order.emplace_back(call.callee, call.r3);
    // 3 x 21 = 63 entries, which keeps the highest index below, 3 x 20 + 2 = 62, in range.
    ASSERT_EQ(order.size(), 3 * cp::kCount);
    for (uint32_t n = 0; n < cp::kCount; ++n) {
        // Pass n owns entries 3n to 3n + 2: pass 4's construction, update and surface set-up must
        // be entries 12, 13 and 14. Constructing all the passes first would fail at entry 1.
        EXPECT_EQ(order[3 * n], std::pair(kConstruct, cp::Pass(n)));
        EXPECT_EQ(order[3 * n + 1], std::pair(kUpdate, cp::Pass(n)));
        EXPECT_EQ(order[3 * n + 2], std::pair(kSetUpSurfaces, cp::Pass(n)));
    }
}

TEST_P(SetUp, SharesPass0sNearPlaneWithTheWordSetNearWrites) {
    const auto& [native, set] = GetParam();
    const GuestImage& image = SetUpRun(native, set).image;
    // Read through the fixed address instead of a pass and field offset, so the two ways of naming
    // the word must lead to the same value, the near plane in row 0.
    EXPECT_EQ(image.Read<uint32_t>(cp::kPass0Near), test_support::physics::TitleWordValue(kOne, set));
}

INSTANTIATE_TEST_SUITE_P(BothForms, SetUp,
                         testing::Combine(testing::Bool(),
                                          testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
                         [](const testing::TestParamInfo<std::tuple<bool, ConstantSet>>& info) {
                             // Both parameters go into the name, which keeps the four cases
                             // distinct.
                             return std::string(std::get<0>(info.param) ? "Natively" : "Translated") +
                                    (std::get<1>(info.param) == ConstantSet::kPlausible ? "OnPlausibleWords"
                                                                                         : "OnScrambledWords");
                         });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace passes_test
