// The draw context's clip merge, copy and the node transform: the merge's
// max, min, min, max; the transform of a table of nodes against the host
// model (clips taken, merged and moved by the context's third row, the (0,
// 0, 5, 0) and reversed clips kept as they are, tints, a NaN offset, the
// rotation, the scaled flag, the pivot); the products' interpolation keys in
// order; the copy of all 112 bytes.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "support/matrix_hook_calls.h"
#include "walk_fixture.h"
#include "walk_model.h"

namespace ui_movie_walk_test {
namespace {
namespace QEL_TEST_UNIT {

namespace nd = ui_movies::walk::node;
namespace sites = ui_movies::walk::sites;

constexpr uint32_t kOther = test_support::kScratch + 0x200;

using Rect = std::array<int32_t, 4>;

class ContextTest : public WalkTest {
public:
    void SetRect(uint32_t at, const Rect& r) const {
        for (uint32_t k = 0; k < 4; ++k) SetWord(at + 4 * k, static_cast<uint32_t>(r[k]));
    }
    Rect RectAt(uint32_t at) const {
        Rect r{};
        for (uint32_t k = 0; k < 4; ++k) r[k] = static_cast<int32_t>(Word(at + 4 * k));
        return r;
    }
    // A neutral node: no clip, white, alpha 1, offsets ZERO, pivot 0,
    // rotation ZERO, scale 1.0.
    void NeutralNode() const {
        for (uint32_t k = 0; k < 27; ++k) SetWord(kNode + 4 * k, 0);
        const uint32_t zero = std::bit_cast<uint32_t>(K(wk::words::kZero));
        SetWord(kNode + nd::kOffsetX, zero);
        SetWord(kNode + nd::kOffsetY, zero);
        SetWord(kNode + nd::kRotation, zero);
        SetFloat(kNode + nd::kScaleX, 1.0f);
        SetFloat(kNode + nd::kScaleY, 1.0f);
        for (uint32_t c = 0; c < 3; ++c) SetWord(kNode + nd::kColour + 4 * c, 255);
        SetFloat(kNode + nd::kAlpha, 1.0f);
    }
    // A context that is not the identity: a translation and a tint.
    void StartContext() {
        Run(&sub_8259D930, {kContext});
        SetFloat(kContext + 48, 100.0f);
        SetFloat(kContext + 52, -40.0f);
        SetFloat(kContext + 0, 0.75f);
        SetFloat(kContext + dc::kColour + 4, 0.5f);
    }
};

TEST_P(ContextTest, MergeClipTakesMaxMinMinMax) {
    struct Case {
        Rect have, with, want;
    };
    const std::vector<Case> cases = {
        {{10, 20, 110, 220}, {0, 50, 100, 100}, {10, 20, 100, 220}},
        {{0, 50, 100, 100}, {10, 20, 110, 220}, {10, 20, 100, 220}},
        {{-5, -5, -1, -1}, {-10, 3, 2, -20}, {-5, -5, -1, -1}},
        {{INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN}, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SetRect(kContext + dc::kClip, c.have);
        SetRect(kOther, c.with);
        Run(&sub_8259D730, {kContext + dc::kClip, kOther});
        EXPECT_EQ(RectAt(kContext + dc::kClip), c.want);
        EXPECT_EQ(RectAt(kOther), c.with) << "the node's rectangle stays";
    }
}

struct NodeCase {
    std::string name;
    std::function<void(ContextTest&)> change;  // on the neutral node and the start context
};

// Each case against the model: the context's 28 words after the transform.
TEST_P(ContextTest, ApplyTransformComposesAsTheModel) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<NodeCase> cases = {
        {"neutral", {}},
        {"clip under none", [](ContextTest& t) { t.SetRect(kNode + nd::kClip, {10, 20, 110, 220}); }},
        {"clip (0, 0, 5, 0)", [](ContextTest& t) { t.SetRect(kNode + nd::kClip, {0, 0, 5, 0}); }},
        {"reversed clip", [](ContextTest& t) { t.SetRect(kNode + nd::kClip, {110, 220, 10, 20}); }},
        {"clip merged",
         [](ContextTest& t) {
             t.SetRect(kContext + dc::kClip, {10, 20, 110, 220});
             t.SetRect(kNode + nd::kClip, {0, 50, 100, 100});
         }},
        {"clip moved by the third row",
         [](ContextTest& t) {
             t.SetFloat(kContext + 32, 7.9f);
             t.SetFloat(kContext + 36, -3.5f);
             t.SetRect(kNode + nd::kClip, {1, 2, 3, 4});
         }},
        {"clip moved by a NaN row",
         [nan](ContextTest& t) {
             t.SetFloat(kContext + 32, nan);
             t.SetFloat(kContext + 36, 3.0e9f);
             t.SetRect(kNode + nd::kClip, {1, 2, 3, 4});
         }},
        {"tint",
         [](ContextTest& t) {
             t.SetWord(kNode + nd::kColour + 0, 128);
             t.SetWord(kNode + nd::kColour + 8, static_cast<uint32_t>(-3));
             t.SetFloat(kNode + nd::kAlpha, 0.3f);
         }},
        {"offset", [](ContextTest& t) { t.SetFloat(kNode + nd::kOffsetX, 12.5f); }},
        {"NaN offset", [nan](ContextTest& t) { t.SetFloat(kNode + nd::kOffsetY, nan); }},
        {"rotation", [](ContextTest& t) { t.SetFloat(kNode + nd::kRotation, -30.0f); }},
        {"scale", [](ContextTest& t) {
             t.SetFloat(kNode + nd::kScaleX, 2.0f);
             t.SetFloat(kNode + nd::kScaleY, -0.5f);
         }},
        {"pivot",
         [](ContextTest& t) {
             t.SetWord(kNode + nd::kPivotX, 32);
             t.SetWord(kNode + nd::kPivotY, 0x80000000u);
         }},
        {"everything",
         [](ContextTest& t) {
             t.SetFloat(kNode + nd::kOffsetX, 3.0f);
             t.SetFloat(kNode + nd::kOffsetY, -8.0f);
             t.SetWord(kNode + nd::kPivotX, 5);
             t.SetWord(kNode + nd::kPivotY, static_cast<uint32_t>(-7));
             t.SetFloat(kNode + nd::kRotation, 45.0f);
             t.SetFloat(kNode + nd::kScaleX, 1.5f);
             t.SetRect(kNode + nd::kClip, {4, 5, 6, 7});
         }},
    };
    for (const NodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        NeutralNode();
        StartContext();
        if (c.change) c.change(*this);
        ContextWords want = ContextAt(kContext);
        WalkModel model(image_, GetParam(), kModelScratch);
        model.ApplyTransform(want, kNode);
        Run(&sub_8259E6C8, {kContext, kNode});
        const ContextWords got = ContextAt(kContext);
        for (uint32_t w = 0; w < kContextWords; ++w) EXPECT_EQ(got[w], want[w]) << "word " << w;
    }
}

// The clips as the quad builders will see them: (0, 0, 5, 0) is a clip (a
// word is non-zero) taken as it stands; a reversed one is not reordered.
TEST_P(ContextTest, NodeClipsAreTakenAsTheyStand) {
    for (const Rect& r : {Rect{0, 0, 5, 0}, Rect{110, 220, 10, 20}, Rect{10, 20, 110, 220}}) {
        NeutralNode();
        Run(&sub_8259D930, {kContext});
        SetRect(kNode + nd::kClip, r);
        Run(&sub_8259E6C8, {kContext, kNode});
        EXPECT_EQ(RectAt(kContext + dc::kClip), r);
    }
}

TEST_P(ContextTest, ScaledFlagOnlyForAScaleOtherThanOne) {
    const float one = K(wk::words::kOne), eps = K(wk::words::kEps);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float sx, sy;
        bool scaled;
    };
    for (const Case& c : {Case{one, one, false}, Case{2.0f, one, true}, Case{one, -1.0f, true},
                          Case{-one, one, true}, Case{nan, one, true}, Case{eps, eps, false}}) {
        NeutralNode();
        Run(&sub_8259D930, {kContext});
        SetFloat(kNode + nd::kScaleX, c.sx);
        SetFloat(kNode + nd::kScaleY, c.sy);
        Run(&sub_8259E6C8, {kContext, kNode});
        EXPECT_EQ(Word(kContext + dc::kScaled), c.scaled ? 1u : 0u) << c.sx << " " << c.sy;
    }
    // Never cleared by a later node.
    NeutralNode();
    SetFloat(kNode + nd::kScaleX, one);
    SetFloat(kNode + nd::kScaleY, one);
    SetWord(kContext + dc::kScaled, 1);
    Run(&sub_8259E6C8, {kContext, kNode});
    EXPECT_EQ(Word(kContext + dc::kScaled), 1u);
}

// The products go into the context in place, in the order offset, rotation
// (the rotation's own product first), scale, pivot back, each keyed by its
// call's return address; the copies by theirs.
TEST_P(ContextTest, ProductsAndCopiesCarryTheirInterpolationKeys) {
    test_support::MatrixHookCalls hooks;
    NeutralNode();
    Run(&sub_8259D930, {kContext});
    SetFloat(kNode + nd::kOffsetX, 2.0f);
    SetFloat(kNode + nd::kRotation, 10.0f);
    SetFloat(kNode + nd::kScaleX, 2.0f);
    SetWord(kNode + nd::kPivotY, 9);
    const uint32_t stack = kStack;
    const uint32_t frame = stack - wk::frames::kApplyTransform;
    hooks.Multiplies();
    Run(&sub_8259E6C8, {kContext, kNode}, stack);
    const auto products = hooks.Multiplies();
    ASSERT_EQ(products.size(), 5u);
    const uint32_t keys[] = {sites::kTransformOffset, 0x820A2F28u, sites::kTransformRotation, sites::kTransformScale,
                             sites::kTransformPivot};
    const uint32_t left[] = {frame + wk::frames::kFirstMatrix, 0, frame + wk::frames::kSecondMatrix,
                             frame + wk::frames::kFirstMatrix, frame + wk::frames::kSecondMatrix};
    for (size_t k = 0; k < products.size(); ++k) {
        EXPECT_EQ(products[k].caller, keys[k]) << k;
        if (k == 1) continue;  // the rotation's own product, in its frame
        EXPECT_EQ(products[k].out, kContext) << k;
        EXPECT_EQ(products[k].a, left[k]) << k;
        EXPECT_EQ(products[k].b, kContext) << k;
    }
    hooks.Copies();
    Run(&sub_8259D9F8, {kOther, kContext});
    const auto copies = hooks.Copies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].caller, sites::kCopyContextMatrix);
    EXPECT_EQ(copies[0].out, kOther);
}

// All 112 bytes, whatever they hold; the destination in r3; the words
// around it stay.
TEST_P(ContextTest, CopyTakesTheWholeContext) {
    for (const uint32_t to : {kOther, 0u - dc::kBytes}) {
        for (uint32_t k = 0; k < kContextWords; ++k) SetWord(kContext + 4 * k, 0x7F800001u + 0x01010101u * k);
        SetWord(to - 4, 0xABCDEF01u);
        EXPECT_EQ(Run(&sub_8259D9F8, {to, kContext}), to);
        for (uint32_t k = 0; k < kContextWords; ++k) EXPECT_EQ(Word(to + 4 * k), Word(kContext + 4 * k)) << k;
        EXPECT_EQ(Word(to - 4), 0xABCDEF01u);
        if (to != 0u - dc::kBytes) {
            EXPECT_EQ(Word(to + dc::kBytes), 0u);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, ContextTest, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ui_movie_walk_test
