// The text queueing and the text list: a queued item as the model has it
// (its node, the context's matrix, colour and clip, the depth from a sum
// past 2^32), the temporary item left cleared, nothing queued without a
// list; a full list of capacity 4 grown to 8 with its items in order, the
// old array deleted; a reserve at the list's own capacity doing nothing and
// an oversized one asking 0xFFFFFFFF; the queued item copy leaving the words
// it does not copy; the matrix copies' keys; the inline text item steps
// alike in both forms, once at the top of the window.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "qel_pch.h"
#include "support/differential.h"
#include "support/matrix_hook_calls.h"
#include "support/scoped_switch.h"
#include "ui_movies/flags.h"
#include "walk_fixture.h"
#include "walk_model.h"

namespace ui_movie_walk_test {
namespace {
namespace QEL_TEST_UNIT {

namespace nd = ui_movies::walk::node;
namespace sites = ui_movies::walk::sites;

constexpr uint32_t kBlocks = test_support::kScratch + 0x100000;

class TextListTest : public WalkTest {
public:
    // A text node with a transform, a tint and a clip; a context with a
    // translation, a clip and a list at kList holding `count` of `capacity`
    // items (each word patterned by its item).
    void Prepare(uint32_t capacity, uint32_t count, uint32_t context = kContext, uint32_t list = kList,
                 uint32_t items = kItems, uint32_t node = kNode) {
        for (uint32_t k = 0; k < 35; ++k) SetWord(node + 4 * k, 0);
        SetWord(node + nd::kTag, ui_movies::tag::kText);
        SetFloat(node + nd::kOffsetX, 30.0f);
        SetFloat(node + nd::kOffsetY, 4.0f);
        SetFloat(node + nd::kScaleX, 1.5f);
        SetFloat(node + nd::kScaleY, 1.0f);
        SetFloat(node + nd::kRotation, 20.0f);
        for (uint32_t c = 0; c < 3; ++c) SetWord(node + nd::kColour + 4 * c, 60 + 70 * c);
        SetFloat(node + nd::kAlpha, 0.8f);
        for (uint32_t k = 0; k < 4; ++k) SetWord(node + nd::kClip + 4 * k, 5 + k);
        SetWord(node + nd::kVisible, 1);
        Run(&sub_8259D930, {context});
        SetFloat(context + 48, 64.0f);
        SetFloat(context + 52, 48.0f);
        for (uint32_t k = 0; k < 4; ++k) SetWord(context + dc::kClip + 4 * k, 100 * k);
        SetWord(context + dc::kTextList, list);
        SetWord(list + 0, items);
        SetWord(list + 4, capacity);
        SetWord(list + 8, count);
        SetWord(items - ti::kHeader, capacity);
        for (uint32_t i = 0; i < capacity; ++i)
            for (uint32_t w = 0; w < ti::kBytes / 4; ++w) SetWord(items + ti::kBytes * i + 4 * w, (i << 16) | w);
    }

    void ExpectItemAsModel(uint32_t item, const ModelItem& want) const {
        EXPECT_EQ(Word(item + ti::kNode), want.node);
        for (uint32_t w = 0; w < 16; ++w) EXPECT_EQ(Word(item + ti::kMatrix + 4 * w), want.matrix[w]) << w;
        EXPECT_EQ(Word(item + ti::kDepth), want.depth);
        for (uint32_t w = 0; w < 8; ++w) EXPECT_EQ(Word(item + ti::kColour + 4 * w), want.colour_and_clip[w]) << w;
    }

};

TEST_P(TextListTest, QueuedItemCarriesTheComposedContextAndTheDepth) {
    for (const uint64_t sum : {uint64_t{0}, uint64_t{57}, (uint64_t{1} << 32) + 3}) {
        Prepare(8, 2);
        SetWord(kContext + dc::kColour + 12, std::bit_cast<uint32_t>(0.5f));
        // The model's walk composes a neutral container first: give the
        // container nothing to do by running the model on the node alone.
        ContextWords want_context = ContextAt(kContext);
        WalkModel model(image_, GetParam(), kModelScratch);
        model.ApplyTransform(want_context, kNode);
        ModelItem want{kNode, {}, 0, {}};
        for (uint32_t w = 0; w < 16; ++w) want.matrix[w] = want_context[w];
        want.depth = std::bit_cast<uint32_t>(static_cast<float>(
            static_cast<double>(static_cast<int64_t>(sum)) *
            static_cast<double>(K(ui_movies::walk::words::kDepthScale))));
        for (uint32_t w = 0; w < 4; ++w) want.colour_and_clip[w] = want_context[20 + w];
        for (uint32_t w = 0; w < 4; ++w) want.colour_and_clip[4 + w] = want_context[16 + w];

        Run(&sub_8259F770, {kContext, 0x40C00000u, kNode, sum}, kStack);
        EXPECT_EQ(Word(kList + 8), 3u);
        ExpectItemAsModel(kItems + 2 * ti::kBytes, want);
        EXPECT_EQ(Word(kItems + 2 * ti::kBytes + 4), (2u << 16) | 1) << "+4 to +15 stay";
        EXPECT_EQ(Word(kItems + 2 * ti::kBytes + 116), (2u << 16) | 29) << "+116 on stay";
        EXPECT_EQ(Word(kItems + 3 * ti::kBytes), 3u << 16) << "the next slot stays";
        const ContextWords after = ContextAt(kContext);
        for (uint32_t w = 0; w < kContextWords; ++w) EXPECT_EQ(after[w], want_context[w]) << w;
        // The temporary item, cleared: node 0, the identity, the start value
        // in its depth; its colour and clip as queued.
        const uint32_t temporary = kStack - wk::frames::kQueueText + wk::frames::kTemporaryItem;
        EXPECT_EQ(Word(temporary + ti::kNode), 0u);
        for (uint32_t w = 0; w < 16; ++w)
            EXPECT_EQ(Word(temporary + ti::kMatrix + 4 * w), w % 5 == 0 ? 0x3F800000u : 0u) << w;
        EXPECT_EQ(Word(temporary + ti::kDepth), test_support::physics::TitleWordValue(ti::kStartValue, GetParam()));
        for (uint32_t w = 0; w < 8; ++w) EXPECT_EQ(Word(temporary + ti::kColour + 4 * w), want.colour_and_clip[w]);
    }
}

TEST_P(TextListTest, NoListQueuesNothingButTheNodeIsComposed) {
    Prepare(8, 2);
    SetWord(kContext + dc::kTextList, 0);
    ContextWords want = ContextAt(kContext);
    WalkModel model(image_, GetParam(), kModelScratch);
    model.ApplyTransform(want, kNode);
    const uint32_t temporary = kStack - wk::frames::kQueueText + wk::frames::kTemporaryItem;
    SetWord(temporary, 0x5EED5EEDu);
    Run(&sub_8259F770, {kContext, 0x40C00000u, kNode, 9}, kStack);
    EXPECT_EQ(Word(kList + 8), 2u);
    EXPECT_EQ(Word(kItems + 2 * ti::kBytes), 2u << 16);
    EXPECT_EQ(Word(temporary), 0x5EED5EEDu) << "no item made";
    const ContextWords after = ContextAt(kContext);
    for (uint32_t w = 0; w < kContextWords; ++w) EXPECT_EQ(after[w], want[w]) << w;
}

TEST_P(TextListTest, FullListOfFourGrowsToEightWithItsItemsInOrder) {
    AllocateFrom(kBlocks);
    Prepare(4, 4);
    Run(&sub_8259F770, {kContext, 0x40C00000u, kNode, 1}, kStack);
    ASSERT_EQ(requested_, std::vector<uint32_t>{8 * ti::kBytes + ti::kHeader});
    EXPECT_EQ(Word(kBlocks), 8u) << "the block's count word";
    const uint32_t items = kBlocks + ti::kHeader;
    EXPECT_EQ(Word(kList + 0), items);
    EXPECT_EQ(Word(kList + 4), 8u);
    EXPECT_EQ(Word(kList + 8), 5u);
    for (uint32_t i = 0; i < 4; ++i) {
        const uint32_t item = items + ti::kBytes * i;
        EXPECT_EQ(Word(item + ti::kNode), i << 16) << i;
        for (uint32_t w = 4; w < 29; ++w) EXPECT_EQ(Word(item + 4 * w), (i << 16) | w) << i << " word " << w;
    }
    EXPECT_EQ(Word(items + 4 * ti::kBytes + ti::kNode), kNode) << "the new item after them";
    // The slots past the count made empty: node 0, the identity, the start
    // value in +80 to +96.
    const uint32_t start = test_support::physics::TitleWordValue(ti::kStartValue, GetParam());
    for (uint32_t i = 5; i < 8; ++i) {
        const uint32_t item = items + ti::kBytes * i;
        EXPECT_EQ(Word(item + ti::kNode), 0u);
        EXPECT_EQ(Word(item + ti::kMatrix), 0x3F800000u);
        for (uint32_t w = 0; w < 5; ++w) EXPECT_EQ(Word(item + ti::kDepth + 4 * w), start) << i;
    }
    // The old array cleared from its count word and freed.
    EXPECT_EQ(freed_, std::vector<uint32_t>{kItems - ti::kHeader});
    EXPECT_EQ(Word(kItems + ti::kNode), 0u);
}

TEST_P(TextListTest, ReserveAtItsCapacityDoesNothingAndAnOversizedOneAsksTheMost) {
    AllocateFrom(kBlocks);
    Prepare(4, 1);
    Run(&sub_8259EC58, {kList, 4});
    EXPECT_TRUE(requested_.empty());
    EXPECT_EQ(Word(kList + 0), kItems);

    // A smaller capacity keeps the first items only; the count stays.
    Run(&sub_8259EC58, {kList, 2});
    ASSERT_EQ(requested_, std::vector<uint32_t>{2 * ti::kBytes + ti::kHeader});
    EXPECT_EQ(Word(kList + 4), 2u);
    EXPECT_EQ(Word(kList + 8), 1u);
    EXPECT_EQ(Word(kBlocks + ti::kHeader + ti::kBytes + 4 * 20), (1u << 16) | 20);
    for (uint32_t w = 0; w < 2 * ti::kBytes / 4; ++w)
        EXPECT_EQ(Word(kBlocks + ti::kHeader + 2 * ti::kBytes + 4 * w), 0u) << "past the block, word " << w;

    // 0x2000000 items would not fit in 32 bits: the most is asked; a
    // refused block leaves no items.
    fakes_.BindBody(ui_movies::fn::kOperatorNewArray, [this](PPCContext& ctx, uint8_t*) {
        requested_.push_back(static_cast<uint32_t>(ctx.r3));
        ctx.r3 = 0;
    });
    SetWord(kList + 0, 0);
    SetWord(kList + 4, 0);
    requested_.clear();
    Run(&sub_8259EC58, {kList, wk::kOversizedItems});
    EXPECT_EQ(requested_, std::vector<uint32_t>{0xFFFFFFFFu});
    EXPECT_EQ(Word(kList + 0), 0u);
    EXPECT_EQ(Word(kList + 4), wk::kOversizedItems);
}

TEST_P(TextListTest, CopyQueuedTakesTheNodeMatrixAndNineWordsWithTheirKey) {
    test_support::MatrixHookCalls hooks;
    Prepare(4, 0);
    const uint32_t to = kItems, from = kItems + 2 * ti::kBytes;
    hooks.Copies();
    EXPECT_EQ(Run(&sub_8259E620, {to, from}), to);
    const auto copies = hooks.Copies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].caller, sites::kCopyQueuedMatrix);
    EXPECT_EQ(copies[0].out, to + ti::kMatrix);
    for (uint32_t w = 0; w < 32; ++w) {
        const bool copied = w == 0 || (w >= 4 && w < 29);
        EXPECT_EQ(Word(to + 4 * w), copied ? (2u << 16) | w : w) << w;
    }
    // QueueText's own copy of the context's matrix.
    Prepare(4, 0);
    hooks.Copies();
    Run(&sub_8259F770, {kContext, 0, kNode, 0}, kStack);
    const auto queued = hooks.Copies();
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0].caller, sites::kQueueTextMatrix);
    EXPECT_EQ(queued[0].b, kContext);
    EXPECT_EQ(queued[1].caller, sites::kCopyQueuedMatrix);
}

// The inline text item steps run natively with native_ui_movies_game set:
// a queue that grows its list leaves the same words either way, at the top
// of the window too.
TEST_P(TextListTest, InlineItemStepsAlikeInBothForms) {
    for (const bool top : {false, true}) {
        SCOPED_TRACE(top ? "at the top" : "low");
        const uint32_t context = top ? 0u - dc::kBytes : kContext;
        const uint32_t list = context - 16, items = list - 4 * ti::kBytes, node = items - 256;
        AllocateFrom(top ? 0u - 0x10000u : kBlocks);
        Prepare(4, 4, context, list, items, node);
        PPCContext ctx = test_support::MakeContext(top ? 0u - 0x20000u : kStack);
        ctx.r3 = context;
        ctx.r5 = node;
        ctx.r6 = 11;
        const uint32_t first_block = next_block_;
        auto form = [this, first_block](bool native) {
            return [this, first_block, native](PPCContext& c, uint8_t* b) {
                next_block_ = first_block;
                test_support::ScopedSwitch set(FLAGS_native_ui_movies_game_storage_(), native);
                __imp__sub_8259F770(c, b);
            };
        };
        const auto outcome = test_support::RunTwoForms(image_, ctx, form(false), form(true));
        EXPECT_TRUE(outcome.differences.empty()) << (outcome.differences.empty() ? "" : outcome.differences.front());
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, TextListTest, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ui_movie_walk_test
