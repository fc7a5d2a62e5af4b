// SceneCamera::Prepare against the host model: the light view of a camera
// over a floor, under a ceiling and between the two, the shadow distance's
// cut, the degenerate inputs stored as they come, the two clip distances in
// either order, the switch of the math library's natives, the point list's
// storage on the title's heap, a hidden draw step and a camera record across
// the top of the window.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "debug/draw_steps.h"
#include "debug/flags.h"
#include "light_fit_model.h"
#include "matrix_math/flags.h"
#include "memory/crt_allocators.h"
#include "memory/flags.h"
#include "memory/heap_testing.h"
#include "qel_pch.h"
#include "records/scene_camera.h"
#include "records/scene_camera_light.h"
#include "support/arena_allocators.h"
#include "support/differential.h"
#include "support/fake_callees.h"
#include "support/fresh_heap.h"
#include "support/guest_image.h"
#include "support/log_file_capture.h"
#include "support/matrix_hook_calls.h"
#include "support/scoped_switch.h"
#include "support/title_constants.h"
#include "support/title_end_catcher.h"

namespace {
namespace QEL_TEST_UNIT {

using light_fit_model::Inputs;
using light_fit_model::Mat;
using light_fit_model::Vec;
using test_support::GuestImage;
using test_support::ScopedSwitch;
using test_support::physics::ConstantSet;
namespace lf = scene_camera_light;

// Runs the guest function sub_82598768 on a prepared memory image and compares the 16 words it
// stores with the host model's or with a second run's. MakeImage puts the title constants, camera
// record and light into guest memory, and ContextFor loads the remaining inputs into registers, so
// both need the same Inputs and addresses. The heap has to be set up before the call, because the
// fitting allocates its point list. Some tests run the model alone, to show that a fixture reaches
// its branch; the later ones check allocation, draw steps, matrix products, logging and address
// wrap.
constexpr uint32_t kCamera = 0x40100000u;
constexpr uint32_t kOut = 0x40200000u;
constexpr uint32_t kLight = 0x40300000u;
// Start of the fake allocator's arena, used where the native heap is switched off; its first block
// begins exactly here, which the release check relies on.
constexpr uint32_t kArena = 0x50000000u;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Rolls the camera about its own view axis by mixing columns 0 and 1 of the view. Column 2, the
// view direction, stays as it was, so a roll changes which corner rays reach a plane without
// turning the camera elsewhere.
Mat RolledView(Vec eye, Vec target, float roll) {
    const Mat v = light_fit_model::LookAtView(eye, target);
    const float c = std::cos(roll), s = std::sin(roll);
    Mat out = v;
    for (int i = 0; i < 4; ++i) {  // v x Rz
        // Both lines read from v and not from out, since the second still needs column 0 as it was
        // before the rotation.
        out[4 * i + 0] = v[4 * i + 0] * c - v[4 * i + 1] * s;
        out[4 * i + 1] = v[4 * i + 0] * s + v[4 * i + 1] * c;
    }
    return out;
}

// A camera 10 above the floor looking down at 50 degrees, 1 to 200, the
// light from above and to the side; floor 0, ceiling 30.
Inputs OverTheFloor() {
    // The base that the other fixtures alter. The shadow distance 60 is below the far clip 200, so
    // the frustum is cut at 60, and the apex distance is 60 * 0.5 = 30, above the least apex 5.
    // Changing one of these numbers can move the derived cases onto another branch.
    Inputs in{};
    in.camera.view = RolledView({0.0f, 10.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 8.4f, 1.0f}, 0.0f);
    in.camera.field_of_view = 1.0f;
    in.camera.width = 640.0f;
    in.camera.height = 480.0f;
    in.camera.clip_a = 1.0f;
    in.camera.clip_b = 200.0f;
    in.light = {0.3f, -1.0f, 0.2f, 0.0f};
    in.ceiling = 30.0f;
    in.floor = 0.0f;
    in.shadow_distance = 60.0f;
    in.min_apex = 5.0f;
    in.apex_factor = 0.5f;
    return in;
}

// The element address is a 32-bit sum, so a matrix placed near 2^32 continues at address 0, as the
// top-of-the-window test needs.
void WriteMatrix(const GuestImage& image, uint32_t at, const Mat& m) {
    for (uint32_t e = 0; e < 16; ++e) image.Write<float>(at + 4 * e, m[e]);
}

// The words the scene camera reads beyond the shared set: none; the set
// holds them all. The stack is cleared so that a frustum corner whose planes
// do not meet keeps zeros, as the model has it.
GuestImage MakeImage(ConstantSet set, const Inputs& in, uint32_t camera = kCamera, uint32_t light = kLight) {
    GuestImage image;
    test_support::physics::WriteTitleConstants(image, set);
    // Clears the whole stack range, not just one frame, because the model takes 0 for the x, y and
    // z of a corner that has no intersection. Leftover words there would show up as differences in
    // the output.
    for (uint32_t a = test_support::kStackTop - test_support::kStackSize; a < test_support::kStackTop; a += 4)
        image.Write<uint32_t>(a, 0);
    WriteMatrix(image, camera + lf::kCameraView, in.camera.view);
    image.Write<float>(camera + lf::kCameraFieldOfView, in.camera.field_of_view);
    image.Write<float>(camera + lf::kCameraWidth, in.camera.width);
    image.Write<float>(camera + lf::kCameraHeight, in.camera.height);
    image.Write<float>(camera + lf::kCameraClipA, in.camera.clip_a);
    image.Write<float>(camera + lf::kCameraClipB, in.camera.clip_b);
    for (uint32_t i = 0; i < 4; ++i) image.Write<float>(light + 4 * i, in.light[i]);
    return image;
}

// The first three arguments are addresses in r3 to r5 and the five heights and distances go in f1
// to f5. The camera's lens values and the light are not passed here; the fitting reads them from
// the image, so a change to Inputs after MakeImage reaches the registers alone.
PPCContext ContextFor(const Inputs& in, uint32_t out = kOut, uint32_t camera = kCamera, uint32_t light = kLight) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = out;
    ctx.r4 = camera;
    ctx.r5 = light;
    ctx.f1 = in.ceiling;
    ctx.f2 = in.floor;
    ctx.f3 = in.shadow_distance;
    ctx.f4 = in.min_apex;
    ctx.f5 = in.apex_factor;
    return ctx;
}

// Reads the matrix as bit patterns, so that equal NaNs compare equal and -0 differs from +0. A
// float comparison would get both the other way round.
std::vector<uint32_t> Words(const GuestImage& image, uint32_t at) {
    std::vector<uint32_t> words;
    for (uint32_t e = 0; e < 16; ++e) words.push_back(image.Read<uint32_t>(at + 4 * e));
    return words;
}

std::vector<uint32_t> Words(const Mat& m) {
    std::vector<uint32_t> words;
    for (float value : m) words.push_back(std::bit_cast<uint32_t>(value));
    return words;
}

// One call on a fresh native heap.
std::vector<uint32_t> Prepared(ConstantSet set, const Inputs& in, uint32_t out = kOut, uint32_t camera = kCamera) {
    // The image is declared before the heap built on it, so the heap is torn down first. The words
    // are copied out, and callers may compare them after both are gone.
    GuestImage image = MakeImage(set, in, camera);
    test_support::FreshHeap heap(image);
    PPCContext ctx = ContextFor(in, out, camera);
    sub_82598768(ctx, image.base());
    return Words(image, out);
}

std::string SetName(ConstantSet set) { return set == ConstantSet::kPlausible ? "plausible" : "scrambled"; }

// ---- The edge list, each case in both sets against the model ----

struct EdgeCase {
    // The name becomes part of a gtest test name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    // A function and not a stored value, so each use builds its own Inputs and may change them
    // freely.
    Inputs (*inputs)();
};
// gtest finds this by overload and prints the name in place of the struct's raw bytes.
void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

Inputs Plain() { return OverTheFloor(); }
Inputs LightAlongTheView() {
    Inputs in = OverTheFloor();
    // The view direction in world space: row 2's column of the view's rotation.
    const Mat& v = in.camera.view;
    // With row vectors, the view-space z of a world direction is its dot product with column 2,
    // that is elements 2, 6 and 10. Taken as a vector, that column is the world direction the
    // camera looks in.
    in.light = {v[2], v[6], v[10], 0.0f};
    return in;
}
Inputs ThreeRaysOnTheFloor() {
    Inputs in = OverTheFloor();
    // A flatter view, with the target 14 away instead of 8.4, and a roll lift one corner ray clear
    // of the floor within the shorter distance 40. Three hits are not enough for the floor to pull
    // in the far corners.
    in.camera.view = RolledView({0.0f, 10.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 14.0f, 1.0f}, 0.35f);
    in.shadow_distance = 40.0f;
    return in;
}
Inputs UnderTheCeiling() {
    Inputs in = OverTheFloor();
    // The target is 10 above the eye, so the camera looks up as steeply as the base camera looks
    // down. The ceiling is 6 above the eye, and the floor is moved to -1000, out of reach of the
    // rays.
    in.camera.view = RolledView({0.0f, 10.0f, 0.0f, 1.0f}, {0.0f, 20.0f, 8.4f, 1.0f}, 0.0f);
    in.ceiling = 16.0f;
    in.floor = -1000.0f;
    return in;
}
Inputs BetweenFloorAndCeiling() {
    Inputs in = OverTheFloor();
    // The ceiling sits 2 above the eye while the camera still looks down: the four rays end on the
    // floor as before, but the ceiling is now close enough to count in the height margins.
    in.ceiling = 12.0f;
    return in;
}
Inputs ShadowBeyondTheFar() {
    Inputs in = OverTheFloor();
    // Far beyond the far clip, so the frustum keeps the camera's own 200.
    in.shadow_distance = 1.0e6f;
    return in;
}
Inputs NaNShadowDistance() {
    Inputs in = OverTheFloor();
    // The NaN becomes the far distance instead of being replaced by the camera's far, and the
    // stored words must carry it through as the model does.
    in.shadow_distance = kNaN;
    return in;
}
Inputs LeastApexWins() {
    Inputs in = OverTheFloor();
    // Above the 30 that the apex factor gives, so the least apex decides and n is 500.
    in.min_apex = 500.0f;
    return in;
}
Inputs NearEqualsFar() {
    Inputs in = OverTheFloor();
    // Near and far both come out as 50, because the shadow distance 60 does not cut below that.
    // The frustum then has no depth.
    in.camera.clip_a = in.camera.clip_b = 50.0f;
    return in;
}
// Unordered clip distances: +388 counts as the larger, so near is the NaN.
Inputs NaNClipDistance() {
    Inputs in = OverTheFloor();
    in.camera.clip_a = kNaN;
    return in;
}
Inputs ZeroLight() {
    Inputs in = OverTheFloor();
    // A light without length has no direction, so normalising it is degenerate; the resulting
    // words are compared as they come.
    in.light = {0.0f, 0.0f, 0.0f, 0.0f};
    return in;
}
Inputs SingularView() {
    Inputs in = OverTheFloor();
    // Copies row 0 over row 1. Two equal rows make the determinant zero, so the view has no true
    // inverse.
    for (int j = 0; j < 4; ++j) in.camera.view[4 * 1 + j] = in.camera.view[4 * 0 + j];
    return in;
}
Inputs LightWithAW() {
    Inputs in = OverTheFloor();
    in.light[3] = 7.0f;  // scaled by the normaliser; never enters a sum
    return in;
}

// Used twice: as parameters of PrepareEdges and in the loop that compares the two forms of the
// matrix library. A new entry is covered by both, but its path is checked only if
// EachCaseTakesItsPath gets a line for it.
const EdgeCase kEdges[] = {
    {"Plain", Plain},
    {"LightAlongTheView", LightAlongTheView},
    {"ThreeRaysOnTheFloor", ThreeRaysOnTheFloor},
    {"UnderTheCeiling", UnderTheCeiling},
    {"BetweenFloorAndCeiling", BetweenFloorAndCeiling},
    {"ShadowBeyondTheFar", ShadowBeyondTheFar},
    {"NaNShadowDistance", NaNShadowDistance},
    {"LeastApexWins", LeastApexWins},
    {"NearEqualsFar", NearEqualsFar},
    {"NaNClipDistance", NaNClipDistance},
    {"ZeroLight", ZeroLight},
    {"SingularView", SingularView},
    {"LightWithAW", LightWithAW},
};

// The tuple order, set then case, must match the Combine call and the name generator below.
class PrepareEdges : public ::testing::TestWithParam<std::tuple<ConstantSet, EdgeCase>> {};

TEST_P(PrepareEdges, StoresTheModelsWords) {
    const auto [set, edge] = GetParam();
    const Inputs in = edge.inputs();
    GuestImage image = MakeImage(set, in);
    const auto model = light_fit_model::Prepare(light_fit_model::ReadWords(image), in);
    test_support::FreshHeap heap(image);
    PPCContext ctx = ContextFor(in);
    // Cloned after the heap is set up and right before the call, so that the differences are those
    // of the call alone.
    const GuestImage before = image.Clone();
    sub_82598768(ctx, image.base());
    EXPECT_EQ(Words(image, kOut), Words(model.out));
    // Nothing outside the output, the stack and the point list's block is
    // written.
    const uint32_t heap_block = heap.RangeBase();
    // The subtractions are unsigned, so one comparison tests both ends of a range: kOut + 60 gives
    // 60 and is inside, while kOut - 4 wraps to 0xFFFFFFFC and counts as outside.
    const auto outside = test_support::ChangedAddresses(before, image, 16, [&](uint32_t a) {
        return a - kOut >= 64 && a - (test_support::kStackTop - test_support::kStackSize) >= test_support::kStackSize &&
               a - heap_block >= lf::kFirstBlock;
    });
    // The streamed operands are evaluated only when the expectation fails, so front() is not
    // called on an empty list.
    EXPECT_TRUE(outside.empty()) << std::hex << outside.front() << " heap " << heap_block;
}

INSTANTIATE_TEST_SUITE_P(SceneCamera, PrepareEdges,
                         ::testing::Combine(::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                                            ::testing::ValuesIn(kEdges)),
                         [](const auto& info) {
                             // Gives names such as plausible_Plain or scrambled_ZeroLight, which
                             // can be used in a test filter.
                             return SetName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
                         });

// ---- The fixtures reach what they are named for (plausible set) ----

light_fit_model::Result ModelOf(const Inputs& in) {
    // The guest function is not run here; the image only supplies the title words that the model
    // reads.
    GuestImage image = MakeImage(ConstantSet::kPlausible, in);
    return light_fit_model::Prepare(light_fit_model::ReadWords(image), in);
}

TEST(PrepareFixtures, EachCaseTakesItsPath) {
    const auto floor = ModelOf(OverTheFloor());
    // All four far corner rays meet plane A, the floor, and that is what lets the floor pull the
    // far corners in.
    EXPECT_EQ(floor.count_a, 4);
    EXPECT_EQ(floor.pulled_plane, 1);
    const auto three = ModelOf(ThreeRaysOnTheFloor());
    EXPECT_EQ(three.count_a, 3);
    // The ceiling must stay below four hits as well, or it would do the pulling and the case would
    // no longer show the frustum left alone.
    EXPECT_LT(three.count_b, 4);
    EXPECT_EQ(three.pulled_plane, 0);
    const auto ceiling = ModelOf(UnderTheCeiling());
    EXPECT_EQ(ceiling.count_b, 4);
    EXPECT_LT(ceiling.count_a, 4);
    EXPECT_EQ(ceiling.pulled_plane, 2);
    const auto between = ModelOf(BetweenFloorAndCeiling());
    EXPECT_EQ(between.count_a, 4);
    EXPECT_EQ(between.pulled_plane, 1);
    // Both entries must be set, as this fixture is there to reach the floor margin and the ceiling
    // margin in one call.
    EXPECT_TRUE(between.margin_hit[0] && between.margin_hit[1]);
    EXPECT_EQ(ModelOf(ShadowBeyondTheFar()).far_distance, 200.0f);
    EXPECT_TRUE(std::isnan(ModelOf(NaNShadowDistance()).far_distance));
    EXPECT_EQ(ModelOf(LeastApexWins()).n, 500.0f);
    const auto unordered = ModelOf(NaNClipDistance());
    // NaN is unequal to itself, so it needs isnan. The other clip distance, 200, is taken as the
    // far one and then cut to the shadow distance 60.
    EXPECT_TRUE(std::isnan(unordered.near_distance));
    EXPECT_EQ(unordered.far_distance, 60.0f);
    EXPECT_EQ(floor.n, 30.0f);  // far 60 times the factor 0.5
    // The light along the view: a and c are zero, every point at x = z = 0.
    const auto along = ModelOf(LightAlongTheView());
    for (const Vec& p : along.light_points) EXPECT_EQ(p[0], 0.0f);
    EXPECT_EQ(along.tx, 0.0f);
}

// The pulled-in floor ends the far corners on the floor: in world space
// their y is the floor's height (the model's own meaning check).
TEST(PrepareFixtures, FourRaysEndTheFarCornersOnTheFloor) {
    const Inputs in = OverTheFloor();
    const auto model = ModelOf(in);
    // The same camera with the floor out of reach, as a baseline whose far corners stay at the
    // shadow distance.
    const auto without = [&] {
        Inputs far_floor = in;
        far_floor.floor = -1000.0f;
        return ModelOf(far_floor);
    }();
    EXPECT_EQ(without.pulled_plane, 0);
    // With the floor the light-space points differ from those without it
    // in the four far corners only.
    for (int c = 0; c < 4; ++c) EXPECT_EQ(model.light_points[c], without.light_points[c]) << c;
    for (int c = 4; c < 8; ++c) EXPECT_NE(model.light_points[c], without.light_points[c]) << c;
}

// ---- Orders, distances and the math library's switch ----

class PrepareWords : public ::testing::TestWithParam<ConstantSet> {};

TEST_P(PrepareWords, ClipDistancesInEitherOrderGiveTheSameWords) {
    Inputs in = OverTheFloor();
    const auto forward = Prepared(GetParam(), in);
    // The fitting sorts the two distances itself: 1 and 200 must give the same bits as 200 and 1.
    std::swap(in.camera.clip_a, in.camera.clip_b);
    EXPECT_EQ(Prepared(GetParam(), in), forward);
}

TEST_P(PrepareWords, AShadowDistanceBeyondTheFarUsesTheCamerasFar) {
    Inputs in = OverTheFloor();
    // Starts exactly at the limit, shadow distance equal to far, then goes past it and to
    // infinity. The three must agree bit for bit, so infinity must not enter the arithmetic.
    in.shadow_distance = in.camera.clip_b;
    const auto at_far = Prepared(GetParam(), in);
    in.shadow_distance = 1.0e6f;
    EXPECT_EQ(Prepared(GetParam(), in), at_far);
    in.shadow_distance = kInf;
    EXPECT_EQ(Prepared(GetParam(), in), at_far);
}

TEST_P(PrepareWords, TheMathLibrarysNativesGiveTheSameWords) {
    for (const EdgeCase& edge : kEdges) {
        SCOPED_TRACE(edge.name);
        const Inputs in = edge.inputs();
        GuestImage image = MakeImage(GetParam(), in);
        test_support::FreshHeap heap(image);
        const PPCContext ctx = ContextFor(in);
        const uint32_t bottom = test_support::kStackTop - test_support::kStackSize;
        // Masks the stack from its bottom up to r1, the scratch area of the called frames, where
        // the two forms may leave different words. Stack above r1 and the rest of memory are still
        // compared.
        const test_support::ScratchMask stack{{{bottom, static_cast<uint32_t>(ctx.r1) - bottom}}};
        const auto outcome = test_support::RunBothFormsOnFreshHeaps(heap, image, ctx, sub_82598768,
                                                                    FLAGS_native_matrix_math_storage_(), stack);
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    }
}

INSTANTIATE_TEST_SUITE_P(SceneCamera, PrepareWords, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         [](const auto& info) { return SetName(info.param); });

// ---- The point list's storage ----

TEST(PreparePointList, OneBlockOf128BytesIsTakenAndGivenBack) {
    const Inputs in = OverTheFloor();
    GuestImage image = MakeImage(ConstantSet::kPlausible, in);
    // With the native heap off, the allocation goes through the title's operator new and delete,
    // which the arena stands in for and records.
    ScopedSwitch heap_switch{FLAGS_native_heap_storage_(), false};
    test_support::FakeCallees fakes(image);
    test_support::ArenaAllocators arena(image, fakes, {kArena, 0x10000u, 0xA5A5A5A5u}, {lf::kOperatorNew},
                                        {lf::kOperatorDelete});
    PPCContext ctx = ContextFor(in);
    sub_82598768(ctx, image.base());
    // Exactly one request, with room for the eight points of 16 bytes, 8 * 16 = 128; a list that
    // grew step by step would show more requests.
    EXPECT_EQ(arena.Requests(), std::vector<uint32_t>{lf::kFirstBlock});
    EXPECT_EQ(arena.Releases(), std::vector<uint32_t>{kArena});
    // The block held the eight light-space points when the box was taken.
    const auto model = light_fit_model::Prepare(light_fit_model::ReadWords(image), in);
    // The block has already been released here, so the check relies on the arena leaving its
    // contents in place. Points lie 16 bytes apart, four floats each.
    for (uint32_t p = 0; p < lf::kPointCount; ++p)
        for (uint32_t i = 0; i < 4; ++i)
            EXPECT_EQ(image.Read<uint32_t>(kArena + 16 * p + 4 * i), std::bit_cast<uint32_t>(model.light_points[p][i]))
                << p << " " << i;
    EXPECT_EQ(Words(image, kOut), Words(model.out));
}

TEST(PreparePointList, TheNativeHeapsFreeRangesAreAsBefore) {
    const Inputs in = OverTheFloor();
    GuestImage image = MakeImage(ConstantSet::kPlausible, in);
    test_support::FreshHeap heap(image);
    // A neighbour on each side, so that a block released wrongly shows.
    const auto first = memory::crt::OperatorNew(image.base(), 256);
    const auto last = memory::crt::OperatorNew(image.base(), 256);
    ASSERT_TRUE(first && last);
    // Taken with both neighbours still allocated; they stay so during the call, which leaves the
    // fitting as the one user of the heap between the two snapshots.
    const auto before = memory::testing::FreeRanges();
    PPCContext ctx = ContextFor(in);
    sub_82598768(ctx, image.base());
    EXPECT_EQ(memory::testing::FreeRanges(), before);
}

TEST(PreparePointListDeathTest, ARefusedBlockEndsTheProgramWithOneLine) {
    const Inputs in = OverTheFloor();
    GuestImage image = MakeImage(ConstantSet::kPlausible, in);
    ScopedSwitch heap_switch{FLAGS_native_heap_storage_(), false};
    test_support::FakeCallees fakes(image);
    test_support::ArenaAllocators arena(image, fakes, {kArena, 0x10000u, {}}, {lf::kOperatorNew},
                                        {lf::kOperatorDelete});
    arena.RefuseAll();
    PPCContext ctx = ContextFor(in);
    // The call runs in a child process, since it ends the program. The text is a regular
    // expression matched against stderr, hence the escaped parentheses.
    EXPECT_EXIT(sub_82598768(ctx, image.base()), ::testing::ExitedWithCode(1),
                "SceneCamera::Prepare: operator new\\(128\\) gave no point list storage; ending the program");
}

TEST(PreparePointList, ARefusedBlockStoresNothingThroughAddressZero) {
    const Inputs in = OverTheFloor();
    GuestImage image = MakeImage(ConstantSet::kPlausible, in);
    ScopedSwitch heap_switch{FLAGS_native_heap_storage_(), false};
    test_support::FakeCallees fakes(image);
    test_support::ArenaAllocators arena(image, fakes, {kArena, 0x10000u, {}}, {lf::kOperatorNew},
                                        {lf::kOperatorDelete});
    arena.RefuseAll();
    const GuestImage before = image.Clone();
    // Turns the end of the program into an exception, so that guest memory can be inspected
    // afterwards in this same process, which a death test does not allow.
    test_support::TitleEndCatcher catcher;
    PPCContext ctx = ContextFor(in);
    try {
        sub_82598768(ctx, image.base());
        // Reached only if the call returns normally, which would mean it carried on without a
        // block.
        ADD_FAILURE() << "the fitting went on without its points";
    } catch (const test_support::TitleEnded& ended) {
        EXPECT_EQ(ended.exit_code, 1);
    }
    // Points stored through a null block would land here; the first 64 bytes cover four of the
    // eight points.
    for (uint32_t a = 0; a < 64; a += 4) EXPECT_EQ(image.Read<uint32_t>(a), before.Read<uint32_t>(a)) << a;
    EXPECT_EQ(Words(image, kOut), Words(before, kOut));
}

// ---- The draw step ----

PPCFunc* TableEntry(uint32_t address) {
    // The table ends with a row whose host pointer is null. An address that is not in the table
    // gives nullptr.
    for (const PPCFuncMapping* row = qel::kFunctionTable; row->host != nullptr; ++row)
        if (row->guest == address) return row->host;
    return nullptr;
}

TEST(PrepareDrawStep, AHiddenStepLeavesTheOutputAsItWas) {
    const Inputs in = OverTheFloor();
    // The step is named by the guest function's address in hex.
    test_support::ScopedText hide{FLAGS_debug_hide_storage_(), "82598768"};
    debug::ResetDrawStepsForTesting();
    // The direct symbol and the function table's row are both tried, because hiding has to work
    // whichever way the fitting is called.
    for (PPCFunc* entry : {&sub_82598768, TableEntry(lf::kPrepare)}) {
        ASSERT_NE(entry, nullptr);
        GuestImage image = MakeImage(ConstantSet::kPlausible, in);
        // Sixteen different non-zero words, so that a stored zero or a shifted copy would be
        // noticed.
        for (uint32_t e = 0; e < 16; ++e) image.Write<uint32_t>(kOut + 4 * e, 0xC0DE0000u + e);
        test_support::FreshHeap heap(image);
        const GuestImage before = image.Clone();
        PPCContext ctx = ContextFor(in);
        entry(ctx, image.base());
        EXPECT_TRUE(test_support::ChangedAddresses(before, image).empty());
        EXPECT_EQ(ctx.r3, kOut);
    }
    debug::ResetDrawStepsForTesting();
}

TEST(PrepareDrawStep, TheTableEntryRunsTheFitting) {
    const Inputs in = OverTheFloor();
    debug::ResetDrawStepsForTesting();
    GuestImage image = MakeImage(ConstantSet::kScrambled, in);
    test_support::FreshHeap heap(image);
    PPCContext ctx = ContextFor(in);
    TableEntry(lf::kPrepare)(ctx, image.base());
    EXPECT_EQ(Words(image, kOut), Words(light_fit_model::Prepare(light_fit_model::ReadWords(image), in).out));
}

// The draw state sees the six products in the body's order, each with its
// call site, the last two writing the caller's output.
TEST(PrepareDrawStep, TheDrawStateSeesEveryMultiplyWithItsCallSite) {
    const Inputs in = OverTheFloor();
    GuestImage image = MakeImage(ConstantSet::kPlausible, in);
    test_support::FreshHeap heap(image);
    test_support::MatrixHookCalls hooks;
    PPCContext ctx = ContextFor(in);
    // The callee's frame lies kFrame below the caller's r1, so it is worked out before the call;
    // the expected matrix addresses are offsets into it.
    const uint32_t frame = static_cast<uint32_t>(ctx.r1) - lf::kFrame;
    sub_82598768(ctx, image.base());
    namespace fr = lf::frame;
    struct Seen {
        uint32_t out, a, b, caller;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen;
    for (const auto& call : hooks.Multiplies()) seen.push_back({call.out, call.a, call.b, call.caller});
    // Read top to bottom, the list builds view * rotation * translation * perspective * (axes *
    // range) * post. Vectors are rows, so the leftmost factor acts first and the order cannot be
    // changed. kMatrix, kAxes and kOut each serve as both input and output of a product, so a
    // multiply must cope with its result overlapping its first operand.
    const std::vector<Seen> expected{
        {frame + fr::kMatrix, frame + fr::kLightRotation, frame + fr::kTranslation, lf::site::kAfterLightTranslation},
        {frame + fr::kMatrix, frame + fr::kMatrix, frame + fr::kLightPerspective, lf::site::kAfterLightPerspective},
        {frame + fr::kAxes, frame + fr::kAxes, frame + fr::kRange, lf::site::kAfterRange},
        {frame + fr::kMatrix, frame + fr::kMatrix, frame + fr::kAxes, lf::site::kAfterAxes},
        {kOut, kCamera + lf::kCameraView, frame + fr::kMatrix, lf::site::kAfterView},
        {kOut, kOut, lf::kPostProjection, lf::site::kAfterPostProjection},
    };
    // Stops the test on a wrong count, because the loop below indexes expected by the size of
    // seen.
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_TRUE(seen[i] == expected[i]) << i;
}

// The per-frame state finder's watch brackets the fitting: a watched word of
// its output is logged with Prepare's address and the draw steps' label.
TEST(PrepareDrawStep, AWatchedOutputWordIsLoggedWithTheStep) {
    const Inputs in = OverTheFloor();
    const ScopedSwitch find(FLAGS_find_per_frame_state_storage_(), true);
    debug::ResetDrawStepsForTesting();
    debug::WatchLights(kOut, 1);  // the output's first 48 bytes
    GuestImage image = MakeImage(ConstantSet::kPlausible, in);
    test_support::FreshHeap heap(image);
    // Capture has to begin before the call, or the line looked for would be missed.
    test_support::LogFileCapture log;
    PPCContext ctx = ContextFor(in);
    sub_82598768(ctx, image.base());
    const std::string text = log.Text();
    EXPECT_NE(text.find(fmt::format("draw step part {:08X} wrote {:08X}:", lf::kPrepare, kOut)), std::string::npos)
        << text;
    debug::ResetDrawStepsForTesting();
}

// ---- The top of the window ----

TEST(PrepareTopOfTheWindow, ACameraRecordAndAnOutputAcross2To32) {
    const Inputs in = OverTheFloor();
    for (ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        SCOPED_TRACE(SetName(set));
        // The view from 0xFFFFFF10, the lens words wrapped to 0x70 .. 0x84;
        // the output's last two rows at 0 .. 31.
        constexpr uint32_t kHighCamera = 0xFFFFFF00u, kHighOut = 0xFFFFFFE0u;
        // Expected words come from a run at the ordinary addresses, so the placement is the only
        // thing that differs between the two.
        const auto expected = Prepared(set, in);
        GuestImage image = MakeImage(set, in, kHighCamera);
        test_support::FreshHeap heap(image);
        PPCContext ctx = ContextFor(in, kHighOut, kHighCamera);
        sub_82598768(ctx, image.base());
        // Words adds its offsets in 32 bits too: element 8 is read at 0xFFFFFFE0 + 32, which wraps
        // to 0.
        EXPECT_EQ(Words(image, kHighOut), expected);
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
