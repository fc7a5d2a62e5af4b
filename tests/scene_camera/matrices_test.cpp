// The scene camera's matrices in their translated form against the host
// model: seeded sweeps of the look-at, the perspective and both public
// operations on both title sets (the product through either form of
// Matrix::Multiply), the edge cases of a degenerate camera, the w words that
// must not count, the whole-vector reads from rounded-down addresses, the
// records at the top of the window, the two products the draw state sees
// and the hidden draw step.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "debug/draw_steps.h"
#include "debug/flags.h"
#include "interpolation/draw_state.h"
#include "matrix_math/flags.h"
#include "scene_world.h"
#include "support/differential.h"
#include "support/log_file_capture.h"
#include "support/matrix_hook_calls.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace scene_camera_test;
using test_support::ScopedSwitch;

constexpr uint32_t kOut = 0x40001000u;
constexpr uint32_t kEye = 0x40001100u;
constexpr uint32_t kTarget = 0x40001120u;
constexpr uint32_t kUp = 0x40001140u;
constexpr uint32_t kCanary = 0x5A5A5A5Au;

enum class Operation { kLookAt, kPerspective, kPerspectiveLookAt, kOrthoLookAt };

const char* OperationName(Operation op) {
    switch (op) {
        case Operation::kLookAt: return "LookAt";
        case Operation::kPerspective: return "Perspective";
        case Operation::kPerspectiveLookAt: return "SetPerspectiveLookAt";
        case Operation::kOrthoLookAt: return "SetOrthoLookAt";
    }
    return "";
}

// One camera: the vectors (w words included) and the four floats.
struct Camera {
    V4 eye, target, up;
    float a, b, near, far;  // field of view and aspect, or the view box's width and height
};

// Runs one operation on the world with the camera's vectors at the given
// addresses and returns the model's matrix for it.
M4 RunAndModel(SceneWorld& w, Operation op, const Camera& c, uint32_t out = kOut, uint32_t eye = kEye,
               uint32_t target = kTarget, uint32_t up = kUp, PPCContext* end = nullptr) {
    w.WriteV4(eye, c.eye);
    w.WriteV4(target, c.target);
    w.WriteV4(up, c.up);
    const LookAtInputs in = w.Inputs(eye, target, up);
    PPCContext ctx = w.Context();
    ctx.r3 = out;
    ctx.r4 = eye;
    ctx.r5 = target;
    ctx.r6 = up;
    ctx.f1 = c.a;
    ctx.f2 = c.b;
    ctx.f3 = c.near;
    ctx.f4 = c.far;
    M4 model;
    switch (op) {
        case Operation::kLookAt:
            w.Run(&sub_82597378, ctx);
            model = LookAt(in, w.words());
            break;
        case Operation::kPerspective:
            w.Run(&sub_825972A8, ctx);
            model = Perspective(c.a, c.b, c.near, c.far, w.words());
            break;
        case Operation::kPerspectiveLookAt:
            w.Run(&sub_82597610, ctx);
            model = PerspectiveLookAt(in, c.a, c.b, c.near, c.far, w.words());
            break;
        case Operation::kOrthoLookAt:
            w.Run(&sub_82597518, ctx);
            model = OrthoLookAt(in, c.a, c.b, c.near, c.far, w.words());
            break;
    }
    if (end != nullptr) *end = ctx;
    return model;
}

// A seeded camera: positions within a course, an up vector near y, the
// lens or box in the ranges the scene uses, w words of any bits.
Camera RandomCamera(std::mt19937& rng, Operation op) {
    std::uniform_real_distribution<float> position(-500.0f, 500.0f), tilt(-0.5f, 0.5f);
    std::uniform_int_distribution<uint32_t> any;
    auto w_word = [&] { return std::bit_cast<float>(any(rng)); };
    Camera c;
    c.eye = {position(rng), position(rng) * 0.1f, position(rng), w_word()};
    c.target = {position(rng), position(rng) * 0.1f, position(rng), w_word()};
    c.up = {tilt(rng), 1.0f, tilt(rng), w_word()};
    if (op == Operation::kOrthoLookAt) {
        c.a = std::uniform_real_distribution<float>(1.0f, 800.0f)(rng);
        c.b = std::uniform_real_distribution<float>(1.0f, 800.0f)(rng);
    } else {
        c.a = std::uniform_real_distribution<float>(0.2f, 2.6f)(rng);
        c.b = std::uniform_real_distribution<float>(0.5f, 2.5f)(rng);
    }
    c.near = std::uniform_real_distribution<float>(0.05f, 20.0f)(rng);
    c.far = c.near + std::uniform_real_distribution<float>(1.0f, 5000.0f)(rng);
    return c;
}

bool OnStack(uint32_t address) {
    return address >= test_support::kStackTop - test_support::kStackSize && address < test_support::kStackTop;
}

class Sweep : public testing::TestWithParam<std::tuple<Operation, ConstantSet, bool>> {};

TEST_P(Sweep, EveryWordEqualsTheModelsAndNothingOutsideTheOutputIsWritten) {
    const auto& [op, set, native_product] = GetParam();
    const ScopedSwitch product(FLAGS_native_matrix_math_storage_(), native_product);
    std::mt19937 rng(0x5CE7Eu + static_cast<uint32_t>(op) * 31u + static_cast<uint32_t>(set));
    SceneWorld w(set);
    for (int i = 0; i < 150; ++i) {
        const Camera c = RandomCamera(rng, op);
        w.Fill(kOut, 64, kCanary);
        const test_support::GuestImage before = w.image().Clone();
        const M4 model = RunAndModel(w, op, c);
        ASSERT_TRUE(SameWords(model, w.ReadM4(kOut))) << "camera " << i;
        const auto changed = test_support::ChangedAddresses(before, w.image(), 64, [](uint32_t a) {
            return !OnStack(a) && (a < kOut || a >= kOut + 64) && (a < kEye || a >= kUp + 16);
        });
        ASSERT_TRUE(changed.empty()) << "camera " << i << " wrote 0x" << std::hex << changed.front();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cameras, Sweep,
    testing::Combine(testing::Values(Operation::kLookAt, Operation::kPerspective, Operation::kPerspectiveLookAt,
                                     Operation::kOrthoLookAt),
                     testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), testing::Bool()),
    [](const auto& info) {
        return std::string(OperationName(std::get<0>(info.param))) + "On" + SetName(std::get<1>(info.param)) +
               (std::get<2>(info.param) ? "WithTheNativeProduct" : "WithTheTranslatedProduct");
    });

// --- the degenerate cameras -------------------------------------------------

struct EdgeCase {
    const char* name;
    Operation op;
    Camera camera;
};
void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

const EdgeCase kEdges[] = {
    {"EyeOnTheTarget", Operation::kLookAt, {{3, 4, 5, 1}, {3, 4, 5, 1}, {0, 1, 0, 0}, 0, 0, 0, 0}},
    {"UpAlongTheView", Operation::kLookAt, {{1, 2, 3, 1}, {1, 12, 3, 1}, {0, 2, 0, 0}, 0, 0, 0, 0}},
    {"UpAgainstTheView", Operation::kLookAt, {{1, 2, 3, 1}, {1, -8, 3, 1}, {0, 1, 0, 0}, 0, 0, 0, 0}},
    {"NearOnFar", Operation::kPerspective, {{}, {}, {}, 1.0f, 1.5f, 10.0f, 10.0f}},
    {"NearAndFarZero", Operation::kPerspective, {{}, {}, {}, 1.0f, 1.5f, 0.0f, 0.0f}},
    {"ZeroAspect", Operation::kPerspective, {{}, {}, {}, 1.0f, 0.0f, 1.0f, 100.0f}},
    {"NearOnFarInTheBox", Operation::kOrthoLookAt, {{0, 5, -20, 1}, {0, 0, 0, 1}, {0, 1, 0, 0}, 40, 30, 7, 7}},
    {"EyeOnTheTargetWithAPerspective", Operation::kPerspectiveLookAt,
     {{3, 4, 5, 1}, {3, 4, 5, 1}, {0, 1, 0, 0}, 1.0f, 1.5f, 1.0f, 100.0f}},
    {"UpAlongTheViewWithABox", Operation::kOrthoLookAt,
     {{1, 2, 3, 1}, {1, 12, 3, 1}, {0, 1, 0, 0}, 40, 30, 1, 100}},
};

class Degenerate : public testing::TestWithParam<std::tuple<EdgeCase, ConstantSet>> {};

TEST_P(Degenerate, TheInfinitiesAndNaNsAreStoredAsTheyCome) {
    const auto& [c, set] = GetParam();
    SceneWorld w(set);
    w.Fill(kOut, 64, kCanary);
    const M4 model = RunAndModel(w, c.op, c.camera);
    EXPECT_TRUE(SameWords(model, w.ReadM4(kOut)));
}

INSTANTIATE_TEST_SUITE_P(Cameras, Degenerate,
                         testing::Combine(testing::ValuesIn(kEdges),
                                          testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "On" +
                                    SetName(std::get<1>(info.param));
                         });

// What the degenerate cameras mean, with the plausible words.
TEST(DegenerateMeaning, AnEyeOnItsTargetGivesZeroRowsAndANegatedZeroTranslation) {
    SceneWorld w(ConstantSet::kPlausible);
    RunAndModel(w, Operation::kLookAt, kEdges[0].camera);
    for (uint32_t e = 0; e < 12; ++e) EXPECT_EQ(w.image().Read<uint32_t>(kOut + 4 * e), 0u) << e;
    for (uint32_t e = 12; e < 15; ++e) EXPECT_EQ(w.image().Read<uint32_t>(kOut + 4 * e), 0x80000000u) << e;
    EXPECT_EQ(w.image().Read<float>(kOut + 60), 1.0f);
}

TEST(DegenerateMeaning, UpAlongTheViewZeroesRightAndUpButKeepsTheForwardColumn) {
    SceneWorld w(ConstantSet::kPlausible);
    RunAndModel(w, Operation::kLookAt, kEdges[1].camera);
    const M4 m = w.ReadM4(kOut);
    for (uint32_t row = 0; row < 3; ++row) {
        EXPECT_EQ(m[4 * row + 0], 0.0f);
        EXPECT_EQ(m[4 * row + 1], 0.0f);
    }
    EXPECT_FLOAT_EQ(m[4 * 1 + 2], 1.0f);  // forward = +y
    EXPECT_FLOAT_EQ(m[4 * 3 + 2], -2.0f);  // -(f . eye)
}

TEST(DegenerateMeaning, NearOnFarStoresInfinities) {
    SceneWorld w(ConstantSet::kPlausible);
    RunAndModel(w, Operation::kPerspective, kEdges[3].camera);
    EXPECT_EQ(w.image().Read<uint32_t>(kOut + 40), 0x7F800000u);  // far / 0
    EXPECT_EQ(w.image().Read<uint32_t>(kOut + 56), 0xFF800000u);  // -(near far / 0)
}

// --- what is read ------------------------------------------------------------

// The w words of eye, target and up: any bits give the same matrix.
class WWords : public testing::TestWithParam<Operation> {};

TEST_P(WWords, TheWWordsOfEyeTargetAndUpDoNotCount) {
    SceneWorld w(ConstantSet::kScrambled);
    Camera c{{12, 3, -40, 1}, {-5, 1, 30, 1}, {0.1f, 1, -0.2f, 0}, 1.1f, 1.4f, 0.5f, 800};
    if (GetParam() == Operation::kOrthoLookAt) c.a = 300, c.b = 200;
    RunAndModel(w, GetParam(), c);
    const M4 plain = w.ReadM4(kOut);
    for (uint32_t bits : {0x7FC00001u, 0xFF800000u, 0x00000001u, 0x7F800001u}) {
        Camera odd = c;
        odd.eye.w = odd.target.w = odd.up.w = std::bit_cast<float>(bits);
        w.Fill(kOut, 64, kCanary);
        RunAndModel(w, GetParam(), odd);
        EXPECT_TRUE(SameWords(plain, w.ReadM4(kOut))) << std::hex << bits;
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, WWords,
                         testing::Values(Operation::kLookAt, Operation::kPerspectiveLookAt, Operation::kOrthoLookAt),
                         [](const auto& info) { return std::string(OperationName(info.param)); });

// Unaligned eye and up: the whole-vector reads take the 16 bytes at the
// address rounded down, while the difference takes the eye's floats at the
// address itself. Each vector sits 4, 8 or 12 bytes into a block whose other
// words are a second, different vector.
TEST(Alignment, WholeVectorReadsRoundTheAddressDownAndTheDifferenceDoesNot) {
    for (uint32_t offset : {4u, 8u, 12u}) {
        SCOPED_TRACE(offset);
        SceneWorld w(ConstantSet::kPlausible);
        const uint32_t eye = 0x40002000u + offset, target = 0x40002040u + offset, up = 0x40002080u + offset;
        for (uint32_t k = 0; k < 32; ++k) {  // the blocks around the vectors
            w.image().Write<float>(0x40002000u + 4 * k, 1.0f + 0.375f * static_cast<float>(k));
            w.image().Write<float>(0x40002080u + 4 * k, (k % 4 == 1) ? 1.0f : 0.0625f * static_cast<float>(k));
        }
        const LookAtInputs in = w.Inputs(eye, target, up);
        PPCContext ctx = w.Context();
        ctx.r3 = kOut;
        ctx.r4 = eye;
        ctx.r5 = target;
        ctx.r6 = up;
        w.Run(&sub_82597378, ctx);
        EXPECT_TRUE(SameWords(LookAt(in, w.words()), w.ReadM4(kOut)));
        // And not the same as reading the eye whole from its own address.
        LookAtInputs exact = in;
        exact.eye_vector = w.ReadV4(eye);
        exact.up_vector = w.ReadV4(up);
        EXPECT_FALSE(SameWords(LookAt(exact, w.words()), w.ReadM4(kOut)));
    }
}

// The top of the window: the output matrix crossing 2^32 (rows at
// 0xFFFFFFE0, 0xFFFFFFF0, 0 and 0x10), and apart from it the eye and up in
// the window's last blocks with the target's z and w past the top.
struct Placement {
    const char* name;
    uint32_t out, eye, target, up;
};
void PrintTo(const Placement& p, std::ostream* os) { *os << p.name; }

class WindowTop : public testing::TestWithParam<std::tuple<Placement, Operation>> {};

TEST_P(WindowTop, TheAddressesWrapAtTwoToTheThirtySecond) {
    const auto& [p, op] = GetParam();
    SceneWorld w(ConstantSet::kScrambled);
    const Camera c{{12, 3, -40, 1}, {-5, 1, 30, 1}, {0.1f, 1, -0.2f, 0}, 1.1f, 1.4f, 0.5f, 800};
    w.Fill(p.out, 64, kCanary);
    const M4 model = RunAndModel(w, op, c, p.out, p.eye, p.target, p.up);
    EXPECT_TRUE(SameWords(model, w.ReadM4(p.out)));
}

const Placement kPlacements[] = {
    {"OutputCrossingTheTop", 0xFFFFFFE0u, 0xFFFFFF80u, 0xFFFFFFA0u, 0xFFFFFFC0u},
    {"TargetCrossingTheTop", kOut, 0xFFFFFFE0u, 0xFFFFFFF8u, 0xFFFFFFC0u},
};

INSTANTIATE_TEST_SUITE_P(
    Placements, WindowTop,
    testing::Combine(testing::ValuesIn(kPlacements),
                     testing::Values(Operation::kLookAt, Operation::kPerspective, Operation::kPerspectiveLookAt,
                                     Operation::kOrthoLookAt)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "In" + OperationName(std::get<1>(info.param));
    });

// --- the draw step -------------------------------------------------------------

struct Note {
    uint32_t out, a, b, caller;
    bool operator==(const Note&) const = default;
};
void PrintTo(const Note& n, std::ostream* os) {
    *os << std::hex << "{out " << n.out << ", a " << n.a << ", b " << n.b << ", caller " << n.caller << "}";
}

class Products : public testing::TestWithParam<std::tuple<Operation, bool>> {};

TEST_P(Products, TheDrawStateSeesTwoMultipliesWithTheirCallSites) {
    const auto& [op, native_product] = GetParam();
    const ScopedSwitch product(FLAGS_native_matrix_math_storage_(), native_product);
    SceneWorld w(ConstantSet::kPlausible);
    test_support::MatrixHookCalls hooks;
    const Camera c{{12, 3, -40, 1}, {-5, 1, 30, 1}, {0, 1, 0, 0}, 1.1f, 1.4f, 0.5f, 800};
    PPCContext end;
    RunAndModel(w, op, c, kOut, kEye, kTarget, kUp, &end);
    const uint32_t frame = static_cast<uint32_t>(w.Context().r1) - sc::sites::kPublicFrame;
    const bool ortho = op == Operation::kOrthoLookAt;
    const std::vector<Note> expected = {
        {kOut, frame + sc::sites::kPublicView, frame + sc::sites::kPublicProjection,
         ortho ? sc::sites::kOrthoViewTimesProjection : sc::sites::kPerspectiveViewTimesProjection},
        {kOut, kOut, sc::words::kPostProjection, ortho ? sc::sites::kOrthoTimesPost : sc::sites::kPerspectiveTimesPost},
    };
    std::vector<Note> seen;
    for (const auto& call : hooks.Multiplies()) seen.push_back({call.out, call.a, call.b, call.caller});
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(end.r1, w.Context().r1);
}

INSTANTIATE_TEST_SUITE_P(Operations, Products,
                         testing::Combine(testing::Values(Operation::kPerspectiveLookAt, Operation::kOrthoLookAt),
                                          testing::Bool()),
                         [](const auto& info) {
                             return std::string(OperationName(std::get<0>(info.param))) +
                                    (std::get<1>(info.param) ? "WithTheNativeProduct" : "WithTheTranslatedProduct");
                         });

// Hidden by --debug_hide, a public operation writes nothing (the caller's
// output stays) and leaves r3; the other one still runs. Reached through the
// function table's entry, as the scene's draw step calls it.
PPCFunc* TableEntry(uint32_t address) {
    for (const PPCFuncMapping* row = qel::kFunctionTable; row->host != nullptr; ++row)
        if (row->guest == address) return row->host;
    return nullptr;
}

TEST(HiddenStep, AHiddenOperationLeavesTheOutputAsItWasAndTheOtherRuns) {
    for (const auto& [hidden, other] : {std::pair{sc::fn::kSetPerspectiveLookAt, sc::fn::kSetOrthoLookAt},
                                        std::pair{sc::fn::kSetOrthoLookAt, sc::fn::kSetPerspectiveLookAt}}) {
        SCOPED_TRACE(std::to_string(hidden));
        const test_support::ScopedText hide(FLAGS_debug_hide_storage_(), fmt::format("{:08X}", hidden));
        debug::ResetDrawStepsForTesting();
        SceneWorld w(ConstantSet::kPlausible);
        test_support::MatrixHookCalls hooks;
        const Camera c{{12, 3, -40, 1}, {-5, 1, 30, 1}, {0, 1, 0, 0}, 1.1f, 1.4f, 0.5f, 800};
        w.WriteV4(kEye, c.eye);
        w.WriteV4(kTarget, c.target);
        w.WriteV4(kUp, c.up);
        w.Fill(kOut, 64, kCanary);
        for (uint32_t address : {hidden, other}) {
            PPCFunc* entry = TableEntry(address);
            ASSERT_NE(entry, nullptr);
            const test_support::GuestImage before = w.image().Clone();
            PPCContext ctx = w.Context();
            ctx.r3 = kOut;
            ctx.r4 = kEye;
            ctx.r5 = kTarget;
            ctx.r6 = kUp;
            ctx.f1 = c.a;
            ctx.f2 = c.b;
            ctx.f3 = c.near;
            ctx.f4 = c.far;
            w.Run(entry, ctx);
            const bool runs = address == other;
            EXPECT_EQ(hooks.Multiplies().size(), runs ? 2u : 0u);
            if (!runs) {
                EXPECT_TRUE(test_support::ChangedAddresses(before, w.image()).empty());
                EXPECT_EQ(ctx.r3, kOut);
            } else {
                EXPECT_NE(w.image().Read<uint32_t>(kOut), kCanary);
            }
        }
        debug::ResetDrawStepsForTesting();
    }
}

// The per-frame state finder's watch brackets each public operation: a
// watched word of the output it writes is logged with the operation's
// address and the draw steps' label.
TEST(StateWatch, AWatchedOutputWordIsLoggedWithTheOperationsStep) {
    for (uint32_t step : {sc::fn::kSetPerspectiveLookAt, sc::fn::kSetOrthoLookAt}) {
        SCOPED_TRACE(std::to_string(step));
        const ScopedSwitch find(FLAGS_find_per_frame_state_storage_(), true);
        debug::ResetDrawStepsForTesting();
        debug::WatchLights(kOut, 1);  // the output's first 48 bytes
        SceneWorld w(ConstantSet::kPlausible);
        w.Fill(kOut, 64, kCanary);
        test_support::LogFileCapture log;
        const Camera c{{12, 3, -40, 1}, {-5, 1, 30, 1}, {0, 1, 0, 0}, 1.1f, 1.4f, 0.5f, 800};
        RunAndModel(w, step == sc::fn::kSetOrthoLookAt ? Operation::kOrthoLookAt : Operation::kPerspectiveLookAt, c);
        const std::string text = log.Text();
        EXPECT_NE(text.find(fmt::format("draw step part {:08X} wrote {:08X}:", step, kOut)), std::string::npos)
            << text;
        debug::ResetDrawStepsForTesting();
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
