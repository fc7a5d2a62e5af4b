// The draw walk's natives against their translations: the context reset
// behind its override (r3 kept, the flush bits cleared), and the node
// transform with its clip merge on a table of nodes, every word compared,
// the frame's temporaries included (the angle, the conversion doubleword,
// the moved clip, both matrices and RotateZ's rotation below the frame),
// and the products' interpolation notes (key, out, a, b) in the same order;
// one case with the context and the node ending at 2^32. The walk through
// UiMovie::Draw's override, switch off and on, on a decorated small movie
// (clips, a tint, a rotation, a scale, a mirror, a hidden and a NaN-scaled
// node; the list full, one short, absent; a sum past 32 bits; no children):
// every word below r1, the calls handed over with their registers, the notes;
// once with the context and the list ending at 2^32.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "command_list/list_record.h"
#include "command_list/slot_diagnostics.h"
#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "guest/register_words.h"
#include "interpolation/flags.h"
#include "matrix_math/transforms.h"
#include "natives_fixture.h"
#include "qel_pch.h"
#include "records/ui_movie_quads.h"
#include "records/ui_movie_recorders.h"
#include "records/ui_movie_walk.h"
#include "support/fake_callees.h"
#include "support/matrix_hook_calls.h"
#include "support/once_log_child.h"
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

// The products noted, in order (and, for `copies`, the copies after them,
// in order).
std::vector<Note> NotesOf(test_support::MatrixHookCalls& calls, bool copies = false) {
    std::vector<Note> notes;
    for (const auto& call : calls.Multiplies()) notes.push_back({call.caller, call.out, call.a, call.b});
    if (copies) {
        for (const auto& call : calls.Copies()) notes.push_back({call.caller, call.out, call.a, call.b});
    }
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

// A call a walk handed over: what the callee sees of the registers.
struct Handed {
    uint32_t function, lr, r1, r3, r4, r5;
    uint64_t r6;
    uint64_t kept[6];  // r26 to r31
    bool operator==(const Handed&) const = default;
};

class DrawNatives : public WalkNatives {
public:
    static constexpr uint32_t kMovie = test_support::kScratch + 0x10000;
    static constexpr uint32_t kSlots = test_support::kScratch + 0x800;
    static constexpr uint32_t kCapacity = 4;

    DrawNatives() {
        // The quad builders record what they were handed and store below r1
        // as a callee's prologue would, then leave garbage in r3 to r6.
        for (const uint32_t function : {wk::fn::kDrawPicture, wk::fn::kDrawPrimitive}) {
            fakes_.BindBody(function, [this, function](PPCContext& ctx, uint8_t* base) {
                Handed h{function, guest::Low(ctx.lr), guest::Low(ctx.r1), guest::Low(ctx.r3),
                         guest::Low(ctx.r4), guest::Low(ctx.r5), ctx.r6, {}};
                for (unsigned k = 0; k < 6; ++k) h.kept[k] = ctx.gpr(26 + k);
                (FLAGS_native_ui_movies_storage_().get() ? native_ : translated_).push_back(h);
                PPC_STORE_U32(guest::Low(ctx.r1) - 8, guest::Low(ctx.lr));
                PPC_STORE_U64(guest::Low(ctx.r1) - 16, ctx.r31);
                ctx.r3 = ctx.r4 = ctx.r5 = ctx.r6 = 0xDEAD0000DEADull;
            });
        }
        fakes_.BindBody(ui_movies::fn::kOperatorNewArray, [this](PPCContext& ctx, uint8_t*) {
            const uint32_t bytes = guest::Low(ctx.r3);
            ctx.r3 = next_block_;
            next_block_ += (bytes + 15) & ~15u;
        });
        fakes_.BindBody(ui_movies::fn::kOperatorDeleteArray, [](PPCContext&, uint8_t*) {});
    }

    // The movie at `at`, a reset context and a list of kCapacity patterned
    // items holding `count`.
    uint32_t Place(const mf::MoviePlan& plan, uint32_t at, uint32_t context, uint32_t list, uint32_t items,
                   uint32_t count) {
        file_ = mf::BuildMovieFile(plan);
        mf::Place(image_, at, mf::FixedUp(file_.bytes, at));
        ui_movies::ResetDrawContext(image_.base(), context);
        SetWord(list + 0, items);
        SetWord(list + 4, kCapacity);
        SetWord(list + 8, count);
        for (uint32_t w = 0; w < kCapacity * ui_movies::text_item::kBytes / 4; ++w) SetWord(items + 4 * w, 0x7E000000u + w);
        return at + file_.scenes[0];
    }
    uint32_t Node(uint32_t at, uint32_t scene, uint32_t index) const { return at + file_.nodes[scene][index]; }

    // Draw through its override both ways from r1 = stack: every word, the
    // kept registers, the calls handed over and the matrix notes alike.
    void ExpectSameDraw(uint32_t context, uint32_t scene, uint32_t list, uint32_t stack, bool hands_over = true) {
        PPCContext ctx = Entry(context, scene);
        ctx.r5 = kGarbage | kSlots;
        ctx.r6 = kGarbage | list;
        ctx.r7 = kGarbage | 0xFFFFFFFFu;
        ctx.r1 = stack;
        for (unsigned k = 26; k < 32; ++k) ctx.gpr(k) = 0x1234000000000000ull | k;
        translated_.clear();
        native_.clear();
        test_support::MatrixHookCalls calls;
        std::vector<Note> notes[2];
        const auto outcome = test_support::RunTwoForms(
            image_, ctx,
            [&](PPCContext& c, uint8_t* base) {
                next_block_ = kBlocks;
                test_support::ScopedSwitch off(FLAGS_native_ui_movies_storage_(), false);
                sub_8259FA00(c, base);
                notes[0] = NotesOf(calls, true);
            },
            [&](PPCContext& c, uint8_t* base) {
                next_block_ = kBlocks;
                test_support::ScopedSwitch on(FLAGS_native_ui_movies_storage_(), true);
                sub_8259FA00(c, base);
                notes[1] = NotesOf(calls, true);
            });
        for (const std::string& difference : outcome.differences) {
            // r3: Draw has no result (the walk's answer is no caller's).
            if (difference.rfind("r3:", 0) != 0) ADD_FAILURE() << difference;
        }
        EXPECT_EQ(native_, translated_) << "the same calls handed over, with the same registers";
        EXPECT_EQ(notes[1], notes[0]) << "the same products and copies noted";
        EXPECT_EQ(!translated_.empty(), hands_over);
    }

    static constexpr uint32_t kBlocks = test_support::kScratch + 0x200000;
    mf::MovieFile file_;
    test_support::FakeCallees fakes_{image_};
    std::vector<Handed> translated_, native_;
    uint32_t next_block_ = kBlocks;
};

// The small movie with a clip, a tint and an offset at the root, a rotated,
// clipped group, a scaled sub-scene, a mirrored picture, a hidden and a
// NaN-scaled node among the rest.
template <class Test>
void Decorate(Test& t, uint32_t root, uint32_t at) {
    t.SetRect(root + nd::kClip, {0, 0, 640, 480});
    t.SetWord(root + nd::kColour, 200);
    t.SetFloat(root + nd::kOffsetX, 12.0f);
    const uint32_t group = t.Node(at, 0, 3), sub = t.Node(at, 0, 5);
    t.SetFloat(group + nd::kRotation, 30.0f);
    t.SetRect(group + nd::kClip, {10, 20, 300, 200});
    t.SetWord(group + nd::kPivotX, 8);
    t.SetFloat(sub + nd::kScaleX, 2.0f);
    t.SetFloat(sub + nd::kAlpha, 0.5f);
    t.SetRect(sub + nd::kClip, {0, 50, 100, 100});
    t.SetFloat(t.Node(at, 1, 0) + nd::kScaleX, -1.0f);
    t.SetWord(t.Node(at, 0, 4) + nd::kVisible, 0);
    t.SetFloat(t.Node(at, 0, 1) + nd::kScaleY, std::numeric_limits<float>::quiet_NaN());
}

struct DrawCase {
    std::string name;
    uint32_t count;                                       // the list's count at the draw
    std::function<void(DrawNatives&, uint32_t, uint32_t)> change;  // (root, movie)
};

TEST_P(DrawNatives, WalkWritesTheTranslationsWords) {
    const std::vector<DrawCase> cases = {
        {"decorated", 0, Decorate<DrawNatives>},
        {"list full: the translation grows it, the next text is queued natively", kCapacity, Decorate<DrawNatives>},
        {"list one short", kCapacity - 1, Decorate<DrawNatives>},
        {"no list", 0, Decorate<DrawNatives>},
        {"a sum past 32 bits", 0,
         [](DrawNatives& t, uint32_t root, uint32_t at) {
             Decorate(t, root, at);
             t.SetWord(t.Node(at, 0, 5) + nd::kLayer, 0xFFFFFFF0u);
         }},
        {"a root with no children", 0,
         [](DrawNatives& t, uint32_t root, uint32_t) {
             t.SetWord(root + nd::kChildCount, 0);
             t.SetFloat(root + nd::kOffsetY, 5.0f);
         }},
    };
    const uint32_t list = test_support::kScratch + 0x200, items = test_support::kScratch + 0x1010;
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t root = Place(mf::SmallMovie(), kMovie, kContext, list, items, c.count);
        if (c.change) c.change(*this, root, kMovie);
        const uint32_t text_list = c.name == "no list" ? 0u : list;
        ExpectSameDraw(kContext, root, text_list, test_support::kStackTop - 0x100, c.name != "a root with no children");
    }
}

// The walk's edge cases as small scenes of six pictures (and a sub-scene
// of two), native against translated, with the nodes handed to the quad
// builders in order: a child range (first 2, count 3 draws 4, 3, 2), a
// count of 0 and a negative one, scales at eps and -eps and just above, a
// NaN scale, an unknown tag, a group's range over the enclosing scene's
// table and a nested scene's over its own, siblings with offsets.
TEST_P(DrawNatives, TheWalksEdgeCasesHandOverWhatTheTranslationDoes) {
    namespace tg = ui_movies::tag;
    struct Case {
        std::string name;
        std::function<void(DrawNatives&, uint32_t root, uint32_t at)> change;
        std::vector<uint32_t> handed;  // node indices of scene 0 (8, 9: the sub-scene's 0, 1)
    };
    const auto range = [](uint32_t node, int32_t first, int32_t count) {
        return [=](DrawNatives& t, uint32_t root, uint32_t at) {
            const uint32_t n = node == 0xFFu ? root : t.Node(at, 0, node);
            t.SetWord(n + nd::kFirstChild, static_cast<uint32_t>(first));
            t.SetWord(n + nd::kChildCount, static_cast<uint32_t>(count));
        };
    };
    const float eps = K(wk::words::kEps);
    const std::vector<Case> cases = {
        {"the whole table, last to first", {}, {9, 8, 5, 4, 3, 2, 1, 0}},
        {"first 2, count 3", range(0xFF, 2, 3), {4, 3, 2}},
        {"count 0", range(0xFF, 2, 0), {}},
        {"a negative count", range(0xFF, 2, -1), {}},
        {"scale x at eps, scale y at -eps, scale x just above eps",
         [eps](DrawNatives& t, uint32_t, uint32_t at) {
             t.SetFloat(t.Node(at, 0, 1) + nd::kScaleX, eps);
             t.SetFloat(t.Node(at, 0, 2) + nd::kScaleY, -eps);
             t.SetFloat(t.Node(at, 0, 3) + nd::kScaleX, std::nextafter(eps, 1.0f));
         },
         {9, 8, 5, 4, 3, 0}},
        {"a NaN scale and a hidden node",
         [](DrawNatives& t, uint32_t, uint32_t at) {
             t.SetFloat(t.Node(at, 0, 0) + nd::kScaleY, std::numeric_limits<float>::quiet_NaN());
             t.SetWord(t.Node(at, 0, 4) + nd::kVisible, 0);
         },
         {9, 8, 5, 3, 2, 1}},
        {"an unknown tag",
         [](DrawNatives& t, uint32_t, uint32_t at) { t.SetWord(t.Node(at, 0, 2), 0x58595A00u); },
         {9, 8, 5, 4, 3, 1, 0}},
        {"a group over entries 3 and 4 of the enclosing table",
         [](DrawNatives& t, uint32_t, uint32_t at) {
             t.SetWord(t.Node(at, 0, 5), tg::kGroup);
             t.SetWord(t.Node(at, 0, 5) + nd::kFirstChild, 3);
             t.SetWord(t.Node(at, 0, 5) + nd::kChildCount, 2);
         },
         {9, 8, 4, 3, 4, 3, 2, 1, 0}},
        {"the nested scene's range over its own table", range(6, 1, 1), {9, 5, 4, 3, 2, 1, 0}},
        {"siblings offset alike",
         [](DrawNatives& t, uint32_t, uint32_t at) {
             for (const uint32_t k : {1u, 2u}) t.SetFloat(t.Node(at, 0, k) + nd::kOffsetX, 10.0f);
         },
         {9, 8, 5, 4, 3, 2, 1, 0}},
    };
    mf::MoviePlan plan;
    plan.scenes.resize(2);
    for (uint32_t k = 0; k < 6; ++k) plan.scenes[0].nodes.push_back({.tag = mf::kPicture, .id = 10 + k, .frames = 1});
    plan.scenes[0].nodes.push_back({.tag = mf::kScene, .id = 16, .layer = 2, .scene = 1});
    plan.scenes[1].nodes = {{.tag = mf::kPicture, .id = 20, .frames = 1}, {.tag = mf::kPicture, .id = 21, .frames = 1}};
    const uint32_t list = test_support::kScratch + 0x200, items = test_support::kScratch + 0x1010;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t root = Place(plan, kMovie, kContext, list, items, 0);
        if (c.change) c.change(*this, root, kMovie);
        ExpectSameDraw(kContext, root, list, test_support::kStackTop - 0x100, !c.handed.empty());
        std::vector<uint32_t> nodes;
        for (const Handed& h : translated_) nodes.push_back(h.r5);
        std::vector<uint32_t> want;
        for (const uint32_t k : c.handed) want.push_back(k < 8 ? Node(kMovie, 0, k) : Node(kMovie, 1, k - 8));
        EXPECT_EQ(nodes, want);
    }
}

// The switch flipped between two draws of one movie (the root composed into
// the movie's context again at each): both orders leave what two translated
// draws leave.
TEST_P(DrawNatives, SwitchFlippedBetweenTwoDrawsOfOneMovie) {
    const uint32_t list = test_support::kScratch + 0x200, items = test_support::kScratch + 0x1010;
    const uint32_t root = Place(mf::SmallMovie(), kMovie, kContext, list, items, kCapacity - 2);
    Decorate(*this, root, kMovie);
    PPCContext ctx = Entry(kContext, root);
    ctx.r5 = kSlots;
    ctx.r6 = list;
    ctx.r7 = 0xFFFFFFFFu;
    const auto twice = [&](bool first, bool second) {
        return [&, first, second](PPCContext& c, uint8_t* base) {
            next_block_ = kBlocks;
            for (const bool native : {first, second}) {
                test_support::ScopedSwitch form(FLAGS_native_ui_movies_storage_(), native);
                PPCContext call = ctx;
                sub_8259FA00(call, base);
                c.r3 = call.r3;
            }
        };
    };
    for (const bool first : {false, true}) {
        SCOPED_TRACE(first ? "native, then translated" : "translated, then native");
        const auto outcome = test_support::RunTwoForms(image_, ctx, twice(false, false), twice(first, !first));
        for (const std::string& difference : outcome.differences) {
            if (difference.rfind("r3:", 0) != 0) ADD_FAILURE() << difference;
        }
    }
}

TEST_P(DrawNatives, WalkWithTheContextAndListEndingAtTheTopOfTheWindow) {
    const uint32_t context = 0u - dc::kBytes, list = context - 16, items = list - kCapacity * 128;
    const uint32_t movie = (items - 0x8000) & ~15u;
    const uint32_t root = Place(mf::SmallMovie(), movie, context, list, items, 0);
    Decorate(*this, root, movie);
    ExpectSameDraw(context, root, list, test_support::kStackTop - 0x100);
}

INSTANTIATE_TEST_SUITE_P(BothSets, DrawNatives,
                         testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

// The whole draw, walk and quads together, through Draw's override with the
// switch off and on: the decorated small movie's real picture and primitive
// draws, their recorders and the clip resets writing into a pattern-filled
// command list, the renderer's hand-over a recording fake. Every byte, the
// frames below r1 too, agrees, and so do the hand-overs (head, layer word,
// depth, r1, LR) in order.
class WholeDraw : public WalkNatives {
public:
    struct Layout {
        uint32_t movie, context, text_list, items, text_capacity, list, storage, capacity, stack;
    };
    struct Call {
        uint32_t head, layer, depth, r1, lr;
        bool operator==(const Call&) const = default;
    };
    // How much the draw takes: slots, texts and stack bytes below r1.
    struct Extent {
        uint32_t slots = 0, texts = 0, stack = 0;
    };

    static constexpr uint32_t kRenderer = test_support::kScratch + 0x300000;
    static constexpr uint32_t kTable = kRenderer + 0x100;
    static constexpr uint32_t kHandOver = 0x82FF3240u;                     // no title code: the fake's
    static constexpr uint32_t kSlots = test_support::kScratch + 0x301000;  // {array, capacity, count}
    static constexpr uint32_t kSlotArray = kSlots + 0x10;
    static constexpr uint32_t kTextures = kSlots + 0x40;  // two texture records
    static constexpr uint32_t kStackBottom = test_support::kStackTop - test_support::kStackSize;
    static constexpr uint32_t kCanaryBytes = 0x400;  // below the stack's range
    static constexpr uint32_t kCanary = 0xCA11AB1Eu;

    WholeDraw() {
        SetWord(um::table::kRendererWord, kRenderer);
        SetWord(kRenderer, kTable);
        SetWord(kTable + 4 * ui_movies::quad_chunk::kRendererSlot, kHandOver);
        fakes_.Bind(kHandOver, [this](PPCContext& ctx, uint8_t*) {
            const bool native = FLAGS_native_ui_movies_storage_().get();
            calls_[native].push_back({guest::Low(ctx.r4), guest::Low(ctx.r5),
                                      std::bit_cast<uint32_t>(static_cast<float>(ctx.f1)), guest::Low(ctx.r1),
                                      guest::Low(ctx.lr)});
            // A quad's hand-over: the translated recorder's prologue left
            // its caller's return address (SubmitQuad's) in r12 (mflr r12);
            // the native recorder entry never puts it there.
            namespace qs = ui_movies::sites;
            const uint32_t lr = guest::Low(ctx.lr), r12 = guest::Low(ctx.r12);
            if (lr == qs::kTexturedHandOver || lr == qs::kUntexturedHandOver)
                title_recorder_[native].push_back(r12 == qs::kSubmitTextured || r12 == qs::kSubmitUntextured);
        });
        // Slot 0 a 128 x 64 texture, slot 1 one without a height.
        SetWord(kSlots + 0, kSlotArray);
        SetWord(kSlots + 4, 512);
        SetWord(kSlots + 8, 2);
        const uint32_t textures[2][3] = {{0xBEEF0001u, 128, 64}, {0xBEEF0002u, 256, 0}};
        for (uint32_t k = 0; k < 2; ++k) {
            SetWord(kSlotArray + 4 * k, kTextures + 16 * k);
            for (uint32_t w = 0; w < 3; ++w) SetWord(kTextures + 16 * k + 4 * w, textures[k][w]);
        }
    }
    uint32_t Node(uint32_t at, uint32_t scene, uint32_t index) const { return at + file_.nodes[scene][index]; }

    // The ordinary places, with room for `extent`.
    static Layout Ordinary(const Extent& extent) {
        const uint32_t base = test_support::kScratch + 0x200000;
        return {base,
                base + 0x10000,
                base + 0x10100,
                base + 0x11000,
                std::max(extent.texts, 8u),
                base + 0x20000,
                base + 0x21000,
                std::max(extent.slots + 64, 256u),
                test_support::kStackTop - 0x100};
    }

    // Everything laid out as `l` says, the lists patterned; answers the root.
    uint32_t Lay(const Layout& l) {
        file_ = mf::BuildMovieFile(mf::SmallMovie());
        mf::Place(image_, l.movie, mf::FixedUp(file_.bytes, l.movie));
        const uint32_t root = l.movie + file_.scenes[0];
        Decorate(*this, root, l.movie);
        // The primitive drawn (at the top and in the group), the picture in
        // the sub-scene showing slot 1's texture.
        SetFloat(Node(l.movie, 0, 1) + nd::kScaleY, 1.0f);
        SetWord(Node(l.movie, 1, 0) + ui_movies::picture::kFrames, 1);
        ui_movies::ResetDrawContext(image_.base(), l.context);
        SetWord(l.text_list + 0, l.items);
        SetWord(l.text_list + 4, l.text_capacity);
        SetWord(l.text_list + 8, 0);
        for (uint32_t w = 0; w < l.text_capacity * ui_movies::text_item::kBytes / 4; ++w)
            SetWord(l.items + 4 * w, 0x7E000000u + w);
        namespace cl = command_list;
        SetWord(um::table::kListWord, l.list);
        SetWord(l.list + cl::kVtable, cl::kClassTable);
        SetWord(l.list + cl::kCapacity, l.capacity);
        SetWord(l.list + cl::kUsed, 0);
        for (const uint32_t field :
             {cl::kWriteBase, cl::kChunkStart, cl::kChunkEnd, cl::kWritePointer, cl::kChunkOrigin})
            SetWord(l.list + field, l.storage);
        image_.Write<uint8_t>(l.list + cl::kOpenFlag, 0);
        SetWord(cl::kOpenChunkCount, 0);
        for (uint32_t w = 0; w < 4 * l.capacity; ++w) SetWord(l.storage + 4 * w, 0xC0DE0000u ^ (w * 0x01010101u));
        for (uint32_t at = kStackBottom - kCanaryBytes; at < kStackBottom; at += 4) SetWord(at, kCanary);
        for (uint32_t at = kStackBottom; at < test_support::kStackTop; at += 4) SetWord(at, 0x57AC0000u ^ at);
        return root;
    }

    PPCContext Entry(const Layout& l, uint32_t root) const {
        PPCContext ctx = WalkNatives::Entry(l.context, root);
        ctx.r5 = kGarbage | kSlots;
        ctx.r6 = kGarbage | l.text_list;
        ctx.r7 = kGarbage | 0xFFFFFFFFu;
        ctx.r1 = l.stack;
        for (unsigned k = 24; k < 32; ++k) ctx.gpr(k) = 0x1234000000000000ull | k;
        ctx.f31 = -1234.5;
        return ctx;
    }

    // One translated draw at the ordinary places: what it takes.
    Extent Measure() {
        const Layout l = Ordinary({});
        const uint32_t root = Lay(l);
        PPCContext ctx = Entry(l, root);
        test_support::ScopedSwitch off(FLAGS_native_ui_movies_storage_(), false);
        sub_8259FA00(ctx, image_.base());
        Extent e{Word(l.list + command_list::kUsed), Word(l.text_list + 8), 0};
        for (uint32_t at = kStackBottom; at < l.stack; at += 4) {
            if (Word(at) != (0x57AC0000u ^ at)) {
                e.stack = l.stack - at;
                break;
            }
        }
        calls_[0].clear();
        return e;
    }

    // Both forms of the draw laid out as `l`: every byte (the frames below
    // r1 too); the hand-overs; nothing written below the stack's range.
    void ExpectSameDraw(const Layout& l) {
        const uint32_t root = Lay(l);
        const PPCContext ctx = Entry(l, root);
        for (int form = 0; form < 2; ++form) {
            calls_[form].clear();
            title_recorder_[form].clear();
        }
        const auto draw = [&](bool native) {
            return [&, native](PPCContext& c, uint8_t* base) {
                test_support::ScopedSwitch form(FLAGS_native_ui_movies_storage_(), native);
                sub_8259FA00(c, base);
                for (uint32_t at = kStackBottom - kCanaryBytes; at < kStackBottom; at += 4)
                    ASSERT_EQ(guest::load_be<uint32_t>(base, at), kCanary) << (native ? "native" : "translated");
            };
        };
        const auto outcome = test_support::RunTwoForms(image_, ctx, draw(false), draw(true));
        for (const std::string& difference : outcome.differences) {
            if (difference.rfind("r3:", 0) != 0) ADD_FAILURE() << difference;
        }
        EXPECT_EQ(calls_[1], calls_[0]) << "the same hand-overs in the same order";
        EXPECT_EQ(calls_[0].size(), 15u) << "five quads, each clipped under the root, and two resets after each";
        EXPECT_EQ(title_recorder_[0], std::vector<bool>(5, true)) << "the translated draw's quads";
        EXPECT_EQ(title_recorder_[1], std::vector<bool>(5, command_list::SlotDiagnosticsOn()))
            << "the native draw's quads through the title's recorders only while a slot diagnostic is on";
    }

    mf::MovieFile file_;
    test_support::FakeCallees fakes_{image_};
    std::vector<Call> calls_[2];
    std::vector<bool> title_recorder_[2];  // per quad's hand-over: through the title's recorder
};

TEST_P(WholeDraw, BothFormsAgreeWithTheRecordsAtTheEdgesOfTheWindow) {
    const Extent e = Measure();
    ASSERT_GT(e.slots, 0u);
    ASSERT_GT(e.texts, 0u);
    ASSERT_GT(e.stack, 1088u) << "a picture's frame at the least";
    const uint32_t length = static_cast<uint32_t>(file_.bytes.size());
    struct Case {
        const char* name;
        std::function<void(Layout&)> place;
    };
    const Case cases[] = {
        {"the ordinary places", [](Layout&) {}},
        {"the movie ending at 2^32", [&](Layout& l) { l.movie = (0u - length) & ~15u; }},
        {"the text list's items ending at 2^32",
         [&](Layout& l) {
             l.text_capacity = e.texts;
             l.items = 0u - e.texts * ui_movies::text_item::kBytes;
             l.text_list = l.items - 16;
         }},
        {"the command list's chunks ending at 2^32",
         [&](Layout& l) {
             l.capacity = e.slots + 1;  // room for every chunk and no more
             l.storage = 0u - 16 * e.slots;
             l.list = l.storage - 0x40;
         }},
        {"the deepest frame 16 bytes above the stack's bottom",
         [&](Layout& l) { l.stack = kStackBottom + ((e.stack + 15) & ~15u) + 16; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Layout l = Ordinary(e);
        c.place(l);
        ExpectSameDraw(l);
    }
}

// With log_slot_callers on, the native walk's quads all go through the
// title's recorders and RecordResets' translation, whose words (every byte,
// the whole stack below r1 with nothing left out, and the command list's
// chunks) are the translated draw's.
TEST_P(WholeDraw, WithSlotCallersLoggedEveryQuadGoesThroughTheTitlesRecorders) {
    const Extent e = Measure();
    test_support::ScopedSwitch slot_callers(FLAGS_log_slot_callers_storage_(), true);
    for (const bool edge : {false, true}) {
        SCOPED_TRACE(edge ? "the command list's chunks ending at 2^32" : "the ordinary places");
        Layout l = Ordinary(e);
        if (edge) {
            l.capacity = e.slots + 1;
            l.storage = 0u - 16 * e.slots;
            l.list = l.storage - 0x40;
        }
        ExpectSameDraw(l);
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, WholeDraw, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

// The walk's lines of a child that draws a movie of texts, a group and a
// sub-scene twice natively, with one clip merged, and resets a context.
TEST(WalkOnceLines, EachInlineStepLogsItsLabelOnceAndTheResetNone) {
    const std::map<std::string, int> all =
        test_support::NativeLabelCounts(test_support::LogOfAChild("QEL_WALK_ONCE_LOG", "walk-once", [] {
            ui_movies::ForgetWalkFirstCallsForTesting();
            test_support::GuestImage image;
            test_support::physics::WriteTitleConstants(image, ConstantSet::kPlausible);
            mf::MoviePlan plan;
            plan.scenes.resize(2);
            plan.scenes[0].nodes = {{.tag = mf::kText, .id = 1, .text_id = 1},
                                    {.tag = mf::kGroup, .id = 2, .first = 0, .count = 1},
                                    {.tag = mf::kScene, .id = 3, .scene = 1}};
            plan.scenes[1].nodes = {{.tag = mf::kText, .id = 4, .text_id = 2}};
            const mf::MovieFile file = mf::BuildMovieFile(plan);
            mf::Place(image, kNode, mf::FixedUp(file.bytes, kNode));
            const uint32_t list = kContext + 0x200, items = kContext + 0x400;
            image.Write<uint32_t>(list + 0, items);
            image.Write<uint32_t>(list + 4, 8);
            image.Write<uint32_t>(list + 8, 0);
            const uint32_t root = kNode + file.scenes[0];
            for (uint32_t k = 0; k < 4; ++k) {
                image.Write<uint32_t>(root + nd::kClip + 4 * k, k < 2 ? 0 : 100);
                image.Write<uint32_t>(kNode + file.nodes[0][0] + nd::kClip + 4 * k, k < 2 ? 5 : 50);
            }
            test_support::ScopedSwitch on(FLAGS_native_ui_movies_storage_(), true);
            PPCContext ctx = test_support::MakeContext();
            ctx.r3 = kContext;
            sub_8259D930(ctx, image.base());
            for (int pass = 0; pass < 2; ++pass) {
                ctx.r3 = kContext;
                ctx.r4 = root;
                ctx.r5 = 0;
                ctx.r6 = list;
                ctx.r7 = 0xFFFFFFFFu;
                sub_8259FA00(ctx, image.base());
            }
        }));
    std::map<std::string, int> walk;
    for (const auto& [label, count] : all) {
        if (label.find("UiMovie::") != std::string::npos || label.find("DrawContext::") != std::string::npos ||
            label.find("TextList::") != std::string::npos || label.find("TextItem::") != std::string::npos ||
            label.find("8259D730") != std::string::npos)
            walk[label] = count;
    }
    EXPECT_EQ(walk, (std::map<std::string, int>{
                        {"sub_8259FA00 UiMovie::Draw", 1},
                        {"sub_8259F848 UiMovie::DrawNode", 1},
                        {"sub_8259D9F8 DrawContext::Copy", 1},
                        {"sub_8259F770 UiMovie::QueueText", 1},
                        {"sub_8259F700 TextList::Append", 1},
                        {"sub_8259E620 TextItem::CopyQueued", 1},
                        {"sub_8259E6C8 UiMovie::ApplyTransform", 1},
                        {"sub_8259D730 (merged into UiMovie::ApplyTransform)", 1},
                    }));
}

INSTANTIATE_TEST_SUITE_P(BothSets, WalkNatives,
                         testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ui_movie_natives_test
