// The draw walk's natives against their translations: the context reset
// behind its override (r3 kept, the flush bits cleared), and the node
// transform with its clip merge on a table of nodes, every word compared,
// the frame's temporaries included (the angle, the conversion doubleword,
// the moved clip, both matrices and RotateZ's rotation below the frame),
// and the products' interpolation notes (key, out, a, b) in the same order;
// one case with the context and the node ending at 2^32.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "guest/fp_mode.h"
#include "guest/register_words.h"
#include "matrix_math/transforms.h"
#include "natives_fixture.h"
#include "qel_pch.h"
#include "records/ui_movie_walk.h"
#include "support/matrix_hook_calls.h"
#include "support/scoped_switch.h"
#include "ui_movies/flags.h"
#include "ui_movies/walk.h"

namespace ui_movie_natives_test {
namespace {
namespace QEL_TEST_UNIT {

namespace wk = ui_movies::walk;
namespace nd = ui_movies::walk::node;
namespace dc = ui_movies::draw_context;

constexpr uint32_t kContext = test_support::kScratch + 0x100;
constexpr uint32_t kNode = test_support::kScratch + 0x400;
// The frame words the walk stores for ApplyTransform (the caller's LR, r31,
// r30), which the native leaves to its caller.
constexpr uint32_t kSavedBytes = 24;

using Rect = std::array<int32_t, 4>;

struct Note {
    uint32_t caller, out, a, b;
    bool operator==(const Note&) const = default;
};

std::vector<Note> NotesOf(test_support::MatrixHookCalls& calls) {
    std::vector<Note> notes;
    for (const auto& call : calls.Multiplies()) notes.push_back({call.caller, call.out, call.a, call.b});
    return notes;
}

class WalkNatives : public NativeTest {
public:
    void SetFloat(uint32_t at, float v) const { image_.Write<uint32_t>(at, std::bit_cast<uint32_t>(v)); }
    void SetWord(uint32_t at, uint32_t v) const { image_.Write<uint32_t>(at, v); }
    void SetRect(uint32_t at, const Rect& r) const {
        for (uint32_t k = 0; k < 4; ++k) SetWord(at + 4 * k, static_cast<uint32_t>(r[k]));
    }
    float K(uint32_t word) const { return test_support::physics::TitleK(word, GetParam()); }

    // A context that is not the identity (a translation, a stretch, a tint)
    // and a neutral node (no clip, white, alpha 1, offsets and rotation ZERO,
    // scale 1.0) at the given places.
    void Start(uint32_t context, uint32_t node) const {
        for (uint32_t w = 0; w < 16; ++w) SetFloat(context + 4 * w, w % 5 == 0 ? 1.0f : 0.0f);
        SetFloat(context + 0, 0.75f);
        SetFloat(context + 48, 100.0f);
        SetFloat(context + 52, -40.0f);
        SetRect(context + dc::kClip, {0, 0, 0, 0});
        for (uint32_t c = 0; c < 4; ++c) SetFloat(context + dc::kColour + 4 * c, c == 1 ? 0.5f : 1.0f);
        for (uint32_t at : {dc::kSlots, dc::kTextList, dc::kWord, dc::kScaled}) SetWord(context + at, 0x11110000u + at);
        for (uint32_t k = 0; k < 27; ++k) SetWord(node + 4 * k, 0);
        const uint32_t zero = std::bit_cast<uint32_t>(K(wk::words::kZero));
        for (uint32_t at : {nd::kOffsetX, nd::kOffsetY, nd::kRotation}) SetWord(node + at, zero);
        SetFloat(node + nd::kScaleX, 1.0f);
        SetFloat(node + nd::kScaleY, 1.0f);
        for (uint32_t c = 0; c < 3; ++c) SetWord(node + nd::kColour + 4 * c, 255);
        SetFloat(node + nd::kAlpha, 1.0f);
    }

    // Both forms of ApplyTransform(context, node) from r1 = stack: every
    // word but the three the caller saves, r1 and the kept registers; the
    // notes alike. Answers the native's notes.
    std::vector<Note> ExpectSameTransform(uint32_t context, uint32_t node, uint32_t stack) const {
        PPCContext ctx = Entry(context, node);
        ctx.r1 = stack;
        const uint32_t frame = stack - wk::frames::kApplyTransform;
        const test_support::ScratchMask mask{{{stack - kSavedBytes, kSavedBytes}}};
        test_support::MatrixHookCalls calls;
        std::vector<Note> translated, native;
        const auto outcome = test_support::RunTwoForms(
            image_, ctx,
            [&](PPCContext& c, uint8_t* base) {
                __imp__sub_8259E6C8(c, base);
                translated = NotesOf(calls);
            },
            [&](PPCContext& c, uint8_t* base) {
                guest::ClearFlushMode(c);
                ui_movies::ApplyTransform(base, guest::Low(c.r3), guest::Low(c.r4), frame);
                native = NotesOf(calls);
            },
            mask);
        for (const std::string& difference : outcome.differences) {
            // r3 is no result: the translation leaves the product's operand
            // in it, the walk reads nothing from it.
            if (difference.rfind("r3:", 0) != 0) ADD_FAILURE() << difference;
        }
        EXPECT_EQ(native, translated) << "the same products under the same keys";
        return native;
    }
};

TEST_P(WalkNatives, ResetWritesTheTranslationsWordsAndKeepsR3) {
    for (const uint32_t context : {kContext, 0u - dc::kBytes}) {
        SCOPED_TRACE(context);
        for (uint32_t w = 0; w < dc::kBytes / 4; ++w) SetWord(context + 4 * w, 0xA5000000u + w);
        const PPCContext ctx = Entry(context);
        const auto outcome = test_support::RunBothForms(image_, ctx, &sub_8259D930, FLAGS_native_ui_movies_storage_());
        for (const std::string& difference : outcome.differences) {
            if (difference.rfind("flush bits:", 0) != 0) ADD_FAILURE() << difference;
        }
        EXPECT_EQ(outcome.native.fp_control & guest::kFlushBits, 0u) << "the override clears them";
        EXPECT_EQ(outcome.native.r3, ctx.r3) << "r3 as it came, high word and all";
        test_support::ScopedSwitch on(FLAGS_native_ui_movies_storage_(), true);
        PPCContext run = ctx;
        sub_8259D930(run, image_.base());
        EXPECT_EQ(Word(context + dc::kColour + 12), Word(dc::kOne)) << "the title's one, copied";
        EXPECT_EQ(Word(context + 60), wk::kOneBits) << "the literal 1.0";
        EXPECT_EQ(Word(context + dc::kScaled), 0u);
    }
}

struct TransformCase {
    std::string name;
    std::function<void(const WalkNatives&)> change;  // on the start context and the neutral node
    std::vector<uint32_t> keys;                      // the products' keys, in order
};

TEST_P(WalkNatives, TransformWritesTheTranslationsWordsAndNotes) {
    namespace s = wk::sites;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float eps = K(wk::words::kEps);
    const std::vector<TransformCase> cases = {
        {"neutral", {}, {s::kTransformScale}},
        {"clip under none", [](const WalkNatives& t) { t.SetRect(kNode + nd::kClip, {10, 20, 110, 220}); },
         {s::kTransformScale}},
        {"clip (0, 0, 5, 0)", [](const WalkNatives& t) { t.SetRect(kNode + nd::kClip, {0, 0, 5, 0}); },
         {s::kTransformScale}},
        {"clip merged max, min, min, max",
         [](const WalkNatives& t) {
             t.SetRect(kContext + dc::kClip, {10, 20, 110, 220});
             t.SetRect(kNode + nd::kClip, {0, 50, 100, 100});
         },
         {s::kTransformScale}},
        {"clip moved by the third row, one word past the limit",
         [](const WalkNatives& t) {
             t.SetFloat(kContext + 32, 7.9f);
             t.SetFloat(kContext + 36, 3.0e9f);
             t.SetRect(kContext + dc::kClip, {-5, 0, 0, 0});
             t.SetRect(kNode + nd::kClip, {1, 2, 3, INT32_MAX});
         },
         {s::kTransformScale}},
        {"clip moved by a NaN row",
         [nan](const WalkNatives& t) {
             t.SetFloat(kContext + 32, nan);
             t.SetRect(kNode + nd::kClip, {1, 2, 3, 4});
         },
         {s::kTransformScale}},
        {"tint with a negative word",
         [](const WalkNatives& t) {
             t.SetWord(kNode + nd::kColour + 0, 128);
             t.SetWord(kNode + nd::kColour + 8, static_cast<uint32_t>(-3));
             t.SetFloat(kNode + nd::kAlpha, 0.3f);
         },
         {s::kTransformScale}},
        {"NaN offset", [nan](const WalkNatives& t) { t.SetFloat(kNode + nd::kOffsetY, nan); },
         {s::kTransformOffset, s::kTransformScale}},
        {"rotation", [](const WalkNatives& t) { t.SetFloat(kNode + nd::kRotation, -30.0f); },
         {s::kTransformRotation, s::kTransformScale}},
        {"mirrored", [](const WalkNatives& t) { t.SetFloat(kNode + nd::kScaleX, -1.0f); }, {s::kTransformScale}},
        {"both scales at eps",
         [eps](const WalkNatives& t) {
             t.SetFloat(kNode + nd::kScaleX, eps);
             t.SetFloat(kNode + nd::kScaleY, -eps);
         },
         {}},
        {"NaN scale", [nan](const WalkNatives& t) {
             t.SetFloat(kNode + nd::kScaleX, nan);
             t.SetFloat(kNode + nd::kScaleY, 0.0f);
         },
         {}},
        {"pivot at the word's limit", [](const WalkNatives& t) { t.SetWord(kNode + nd::kPivotY, 0x80000000u); },
         {s::kTransformOffset, s::kTransformScale, s::kTransformPivot}},
        {"everything",
         [](const WalkNatives& t) {
             t.SetRect(kContext + dc::kClip, {0, 0, 640, 480});
             t.SetRect(kNode + nd::kClip, {-20, 10, 700, 400});
             t.SetFloat(kNode + nd::kOffsetX, 3.0f);
             t.SetFloat(kNode + nd::kOffsetY, -8.0f);
             t.SetWord(kNode + nd::kPivotX, 5);
             t.SetWord(kNode + nd::kPivotY, static_cast<uint32_t>(-7));
             t.SetFloat(kNode + nd::kRotation, 45.0f);
             t.SetFloat(kNode + nd::kScaleX, 1.5f);
             t.SetFloat(kNode + nd::kScaleY, 0.25f);
             t.SetWord(kNode + nd::kColour + 4, 77);
         },
         {s::kTransformOffset, s::kTransformRotation, s::kTransformScale, s::kTransformPivot}},
    };
    const uint32_t stack = test_support::kStackTop - 0x100;
    for (const TransformCase& c : cases) {
        SCOPED_TRACE(c.name);
        Start(kContext, kNode);
        if (c.change) c.change(*this);
        const std::vector<Note> notes = ExpectSameTransform(kContext, kNode, stack);
        std::vector<uint32_t> keys;
        for (const Note& n : notes) {
            // RotateZ's own product is noted under its key, before the
            // rotation's.
            if (n.caller == matrix_math::kRotateZTag) continue;
            keys.push_back(n.caller);
            if (n.caller == wk::sites::kTransformRotation) {
                EXPECT_EQ(n.a, stack - wk::frames::kApplyTransform + wk::frames::kSecondMatrix);
            }
            EXPECT_EQ(n.out, kContext);
            EXPECT_EQ(n.b, kContext);
        }
        std::vector<uint32_t> want = c.keys;
        // A rotation word of ZERO turns the node where the set's ZERO is
        // above eps.
        const float zero = K(wk::words::kZero);
        const bool turned = std::find(want.begin(), want.end(), s::kTransformRotation) != want.end();
        if (!turned && c.name != "rotation" && !(std::fabs(zero) <= eps)) {
            const auto at = std::find(want.begin(), want.end(), s::kTransformOffset);
            want.insert(at == want.end() ? want.begin() : at + 1, s::kTransformRotation);
        }
        EXPECT_EQ(keys, want);
    }
}

TEST_P(WalkNatives, TransformOfAContextAndNodeEndingAtTheTopOfTheWindow) {
    const uint32_t context = 0u - dc::kBytes, node = context - 0x100;
    Start(context, node);
    SetRect(context + dc::kClip, {10, 20, 110, 220});
    SetRect(node + nd::kClip, {0, 50, 100, 100});
    SetFloat(node + nd::kRotation, 90.0f);
    SetWord(node + nd::kPivotX, 16);
    SetFloat(node + nd::kScaleY, 2.0f);
    ExpectSameTransform(context, node, test_support::kStackTop - 0x100);
    ui_movies::ApplyTransform(image_.base(), context, node, test_support::kStackTop - 0x100 - wk::frames::kApplyTransform);
    const uint32_t clip = context + dc::kClip;
    EXPECT_EQ((Rect{int32_t(Word(clip)), int32_t(Word(clip + 4)), int32_t(Word(clip + 8)), int32_t(Word(clip + 12))}),
              (Rect{10, 20, 100, 220}))
        << "left by max, top by min, right by min, bottom by max";
    EXPECT_EQ(Word(context + dc::kScaled), 1u);
}

INSTANTIATE_TEST_SUITE_P(BothSets, WalkNatives,
                         testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ui_movie_natives_test
