// The quads' natives against their translations: the two recorders and
// UiMovie::SubmitQuad run with native_ui_movies off and on from one image (a
// pattern-filled command list, a recording fake behind the renderer's
// hand-over, the flush bits set and garbage above the argument words), on
// both title-word sets. Every guest byte (the stack below r1 too), r3, f1
// and the kept registers agree, and so do the renderer's calls (head, layer
// word, depth, r1, LR, the back-chain word at r1 and r25 to r31).
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "command_list/allocation.h"
#include "command_list/chunks.h"
#include "command_list/list_record.h"
#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "interpolation/flags.h"
#include "qel_pch.h"
#include "records/ui_movie_quads.h"
#include "support/constant_set_name.h"
#include "support/differential.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/once_log_child.h"
#include "support/scoped_switch.h"
#include "support/title_constants.h"
#include "ui_movies/flags.h"
#include "ui_movies/quads.h"
#include "ui_movie_quad_steps.h"

namespace ui_movie_natives_test {
namespace {

namespace um = ui_movies;
namespace q = ui_movies::quad;
namespace qc = ui_movies::quad_chunk;
namespace cl = command_list;
using test_support::physics::ConstantSet;

constexpr uint32_t kList = test_support::kScratch + 0x00200000u;
constexpr uint32_t kBuffer = test_support::kScratch + 0x00210000u;
constexpr uint32_t kOtherList = test_support::kScratch + 0x00220000u;
constexpr uint32_t kRenderer = test_support::kScratch + 0x00230000u;
constexpr uint32_t kTable = kRenderer + 0x100u;
constexpr uint32_t kQuad = test_support::kScratch + 0x00240000u;
constexpr uint32_t kArrays = test_support::kScratch + 0x00241000u;
constexpr uint32_t kHandOver = 0x82FF3200u;  // no title code: the fake's
constexpr uint32_t kCapacity = 256;
constexpr uint32_t kPatternSlots = 96;
constexpr uint64_t kGarbage = 0x5A5A5A5A00000000ull;
constexpr uint32_t kLayer = 0x00012345u;
constexpr uint32_t kContext = test_support::kScratch + 0x00260000u;
constexpr uint32_t kNode = test_support::kScratch + 0x00261000u;
constexpr uint32_t kSlotRecord = test_support::kScratch + 0x00262000u;
constexpr uint32_t kSlotArray = test_support::kScratch + 0x00262100u;
constexpr uint32_t kRecord = test_support::kScratch + 0x00262200u;

// One call of the renderer's hand-over as the fake saw it, with r25 to r31
// (what a renderer's prologue would save).
struct HandOver {
    const uint8_t* base;
    uint32_t renderer, head, layer, depth_bits, r1, lr, back_chain, caller_chain;
    std::array<uint64_t, 7> kept;
    bool operator==(const HandOver& o) const {
        return renderer == o.renderer && head == o.head && layer == o.layer && depth_bits == o.depth_bits &&
               r1 == o.r1 && lr == o.lr && back_chain == o.back_chain && caller_chain == o.caller_chain &&
               kept == o.kept;
    }
};

std::ostream& operator<<(std::ostream& out, const HandOver& h) {
    return out << std::hex << "{renderer " << h.renderer << ", head " << h.head << ", layer " << h.layer
               << ", depth " << h.depth_bits << ", r1 " << h.r1 << ", lr " << h.lr << ", back chain " << h.back_chain
               << ", caller chain " << h.caller_chain << ", r25 " << h.kept[0] << ", r26 " << h.kept[1] << ", r27 "
               << h.kept[2] << ", r28 " << h.kept[3] << ", r29 " << h.kept[4] << ", r30 " << h.kept[5] << ", r31 "
               << h.kept[6] << "}";
}

struct QuadShape {
    uint32_t texture = 0;
    uint32_t mode = 0;
    uint32_t clipped = 0;
    uint32_t scaled = 0;
    uint32_t vertices = 4;
};

class QuadNatives : public testing::TestWithParam<ConstantSet> {
protected:
    QuadNatives() {
        test_support::physics::WriteTitleConstants(image_, GetParam());
        image_.Write<uint32_t>(um::table::kRendererWord, kRenderer);
        image_.Write<uint32_t>(kRenderer, kTable);
        image_.Write<uint32_t>(kTable + 4 * qc::kRendererSlot, kHandOver);
        fakes_.Bind(kHandOver, [this](PPCContext& ctx, uint8_t* base) {
            const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
            calls_.push_back({base, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4),
                              static_cast<uint32_t>(ctx.r5), std::bit_cast<uint32_t>(static_cast<float>(ctx.f1)), r1,
                              static_cast<uint32_t>(ctx.lr), guest::load_be<uint32_t>(base, r1),
                              guest::load_be<uint32_t>(base, guest::load_be<uint32_t>(base, r1)),
                              {}});
            calls_.back().kept = {ctx.r25, ctx.r26, ctx.r27, ctx.r28, ctx.r29, ctx.r30, ctx.r31};
            ctx.r3 = 0x0BADF00Du;  // what a renderer leaves
        });
        PlaceList(kList, kBuffer, kCapacity, 0);
        WriteQuad({});
    }

    // The list at `list` with its buffer filled with a pattern, `used` slots taken.
    void PlaceList(uint32_t list, uint32_t buffer, uint32_t capacity, uint32_t used) const {
        image_.Write<uint32_t>(um::table::kListWord, list);
        image_.Write<uint32_t>(list + cl::kVtable, cl::kClassTable);
        image_.Write<uint32_t>(list + cl::kCapacity, capacity);
        image_.Write<uint32_t>(list + cl::kUsed, used);
        for (uint32_t field : {cl::kWriteBase, cl::kChunkStart, cl::kChunkEnd, cl::kWritePointer, cl::kChunkOrigin})
            image_.Write<uint32_t>(list + field, buffer);
        image_.Write<uint8_t>(list + cl::kOpenFlag, 0);
        image_.Write<uint32_t>(cl::kOpenChunkCount, 0);
        for (uint32_t i = 0; i < 4 * kPatternSlots && buffer + 4 * i != 0; ++i)
            image_.Write<uint32_t>(buffer + 4 * i, 0xC0DE0000u ^ (i * 0x01010101u));
    }

    // The quad at kQuad and its arrays, the words varied per vertex (one
    // colour above 255 so that only its low byte may reach the vertex).
    void WriteQuad(const QuadShape& shape, uint32_t quad = kQuad, uint32_t arrays = kArrays) const {
        const uint32_t positions = arrays, colours = arrays + 0x400, coords = arrays + 0x800;
        image_.Write<uint32_t>(quad + q::kMode, shape.mode);
        image_.Write<uint32_t>(quad + q::kVertexCount, shape.vertices);
        image_.Write<uint32_t>(quad + q::kTexture, shape.texture);
        image_.Write<uint32_t>(quad + q::kPositions, positions);
        image_.Write<uint32_t>(quad + q::kColours, colours);
        image_.Write<uint32_t>(quad + q::kCoords, coords);
        image_.Write<uint32_t>(quad + q::kClipped, shape.clipped);
        const int16_t clip[4] = {-3, 40, 600, 20};
        for (uint32_t k = 0; k < 4; ++k) image_.Write<int16_t>(quad + q::kClipX0 + 2 * k, clip[k]);
        image_.Write<uint32_t>(quad + q::kScaled, shape.scaled);
        for (uint32_t i = 0; i < shape.vertices && i < 16; ++i) {
            for (uint32_t w = 0; w < 4; ++w) {
                image_.Write<float>(positions + 16 * i + 4 * w, 10.5f * i - 3.25f * w);
                image_.Write<uint32_t>(colours + 16 * i + 4 * w, 0x40u * w + i + (w == 0 ? 0x300u : 0u));
                image_.Write<float>(coords + 16 * i + 4 * w, 0.125f * i + w);
            }
        }
    }

    static PPCContext Entry(uint32_t quad = kQuad, uint32_t layer = kLayer, float depth = 0.75f) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kGarbage | quad;
        ctx.r4 = kGarbage | layer;
        ctx.f1 = depth;
        ctx.lr = 0x8259F338u;
        ctx.fp_control |= guest::kFlushBits;
        // The caller's registers that the frames save, each its own word.
        for (unsigned k = 24; k < 32; ++k) ctx.gpr(k) = 0x4321000000000000ull | (k * 0x01010101u);
        ctx.f31 = -1234.5;
        return ctx;
    }

    // Both forms from `entry`; answers the outcome (differences already failed).
    test_support::DifferentialOutcome ExpectSame(PPCFunc* function, const PPCContext& entry,
                                                 const test_support::ScratchMask& mask = {}) {
        calls_.clear();
        test_support::DifferentialOutcome outcome =
            test_support::RunBothForms(image_, entry, function, FLAGS_native_ui_movies_storage_(), mask);
        for (const std::string& difference : outcome.differences)
            if (difference.rfind("flush bits:", 0) != 0) ADD_FAILURE() << difference;
        std::map<const uint8_t*, std::vector<HandOver>> by_image;
        std::vector<const uint8_t*> order;
        for (const HandOver& call : calls_) {
            if (!by_image.contains(call.base)) order.push_back(call.base);
            by_image[call.base].push_back(call);
        }
        if (order.size() == 2) {
            EXPECT_EQ(by_image[order[0]], by_image[order[1]]);
        } else {
            EXPECT_TRUE(order.empty()) << "hand-overs on one image only";
        }
        hand_overs_ = order.empty() ? std::vector<HandOver>{} : by_image[order.back()];
        return outcome;
    }

    // A draw context at kContext (a matrix with a translation, `clip`, a
    // colour scale, the scaled flag, a slot array whose slot 1 holds a
    // texture record `width` x 128) and the head of a node at kNode (a
    // position, scales, a rotation, its colour, layer word 7).
    void PlaceScene(const std::array<uint32_t, 4>& clip, uint32_t width) const {
        namespace dc = ui_movies::draw_context;
        PlaceList(kList, kBuffer, kCapacity, 0);
        for (uint32_t k = 0; k < 16; ++k)
            image_.Write<float>(kContext + dc::kMatrix + 4 * k, k % 5 == 0 ? 2.0f : 0.25f * k);
        for (uint32_t k = 0; k < 4; ++k) image_.Write<uint32_t>(kContext + dc::kClip + 4 * k, clip[k]);
        for (uint32_t k = 0; k < 4; ++k) image_.Write<float>(kContext + dc::kColour + 4 * k, 0.2f + 0.3f * k);
        image_.Write<uint32_t>(kContext + dc::kSlots, kSlotRecord);
        image_.Write<uint32_t>(kContext + dc::kScaled, 1);
        image_.Write<uint32_t>(kSlotRecord + ui_movies::slot_array::kArray, kSlotArray);
        image_.Write<uint32_t>(kSlotRecord + ui_movies::slot_array::kCount, 3);
        image_.Write<uint32_t>(kSlotArray + 4, kRecord);
        image_.Write<uint32_t>(kSlotArray + 8, 0);
        image_.Write<uint32_t>(kRecord + ui_movies::texture_record::kTexture, 0x4ABC0000u);
        image_.Write<uint32_t>(kRecord + ui_movies::texture_record::kWidth, width);
        image_.Write<uint32_t>(kRecord + ui_movies::texture_record::kHeight, 128);
        image_.Write<float>(kNode + ui_movies::node::kPositionX, 30.0f);
        image_.Write<float>(kNode + ui_movies::node::kPositionX + 4, 40.0f);
        for (uint32_t at = 20; at < 40; at += 4) image_.Write<float>(kNode + at, at == 28 ? 0.5f : 1.0f);
        for (uint32_t at = ui_movies::node::kColour; at <= ui_movies::node::kAlpha; at += 4)
            image_.Write<float>(kNode + at, 0.75f);
        image_.Write<uint32_t>(kNode + ui_movies::node::kLayer, 7);
    }

    // Which form drew a node (switch on, on image_): the translation's
    // epilogue takes the caller's LR back through r12, the native never
    // holds it there (both store it below r1).
    bool DrawnNatively(PPCFunc* draw, const PPCContext& entry) const {
        test_support::ScopedSwitch form(FLAGS_native_ui_movies_storage_(), true);
        PPCContext ctx = entry;
        ctx.r12 = 0;
        draw(ctx, image_.base());
        EXPECT_EQ(ctx.lr, entry.lr);
        EXPECT_EQ(ctx.r1, entry.r1);
        return static_cast<uint32_t>(ctx.r12) != static_cast<uint32_t>(entry.lr);
    }

    static PPCContext DrawEntry(uint32_t sum, uint32_t stack = 0) {
        PPCContext entry = Entry(kContext);
        if (stack != 0) entry.r1 = stack;
        entry.r5 = kGarbage | kNode;
        entry.r6 = 0xFFFFFFFF00000000ull | sum;
        return entry;
    }

    // Whether the switch-on run recorded natively: the entry clears the flush
    // bits only then (a declined quad runs the translation, which keeps them).
    static bool RecordedNatively(const test_support::DifferentialOutcome& outcome) {
        return (outcome.native.fp_control & guest::kFlushBits) == 0;
    }

    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    std::vector<HandOver> calls_;
    std::vector<HandOver> hand_overs_;  // the last image's
};

std::string SetName(const testing::TestParamInfo<ConstantSet>& info) { return test_support::physics::SetName(info); }

// Each recorder and the submission in every render mode (7 has no table),
// clipped or not, scaled or not, textured and not.
TEST_P(QuadNatives, EveryModeAndClipGivesTheTranslationsChunk) {
    struct Form {
        const char* name;
        PPCFunc* function;
        uint32_t texture;
    };
    const Form forms[] = {{"textured recorder", &sub_8259DAD0, 0x4ABC0000u},
                          {"untextured recorder", &sub_8259E098, 0},
                          {"submit textured", &sub_8259EBE8, 0x4ABC0000u},
                          {"submit untextured", &sub_8259EBE8, 0}};
    for (const Form& form : forms) {
        for (uint32_t mode : {0u, 1u, 2u, 3u, 4u, 7u}) {
            for (uint32_t clipped : {0u, 1u}) {
                SCOPED_TRACE(testing::Message() << form.name << ", mode " << mode << ", clipped " << clipped);
                PlaceList(kList, kBuffer, kCapacity, 3);
                WriteQuad({form.texture, mode, clipped, mode & 1u, 4});
                const bool resets = form.function == &sub_8259EBE8 && clipped != 0;
                const auto outcome = ExpectSame(form.function, Entry());
                if (form.function != &sub_8259EBE8) {
                    EXPECT_TRUE(RecordedNatively(outcome));
                }
                ASSERT_EQ(hand_overs_.size(), resets ? 3u : 1u);
                EXPECT_EQ(hand_overs_[0].head, kBuffer);
                EXPECT_EQ(hand_overs_[0].layer, kLayer);
                if (resets) {
                    EXPECT_EQ(hand_overs_[1].layer, kLayer + 1);
                }
                EXPECT_EQ(outcome.native.r3, 0x0BADF00Du);
            }
        }
    }
}

// The renderer is called from the translation's frames: 160 bytes below the
// recorder's r1, itself 112 below SubmitQuad's, each with its back chain,
// and from the translation's return addresses.
TEST_P(QuadNatives, TheHandOverComesFromTheTranslationsFrames) {
    const PPCContext entry = Entry();
    const uint32_t r1 = static_cast<uint32_t>(entry.r1);
    WriteQuad({0x4ABC0000u, 0, 0, 0, 4});
    ExpectSame(&sub_8259EBE8, entry);
    ASSERT_EQ(hand_overs_.size(), 1u);
    EXPECT_EQ(hand_overs_[0].r1, r1 - um::frames::kSubmit - um::frames::kRecord);
    EXPECT_EQ(hand_overs_[0].back_chain, r1 - um::frames::kSubmit);
    EXPECT_EQ(hand_overs_[0].lr, um::sites::kTexturedHandOver);
    EXPECT_EQ(hand_overs_[0].caller_chain, r1) << "SubmitQuad's back chain";
    WriteQuad({0, 0, 0, 0, 4});
    const auto outcome = ExpectSame(&sub_8259E098, entry);
    ASSERT_EQ(hand_overs_.size(), 1u);
    EXPECT_EQ(hand_overs_[0].r1, r1 - um::frames::kRecord);
    EXPECT_EQ(hand_overs_[0].back_chain, r1);
    EXPECT_EQ(hand_overs_[0].lr, um::sites::kUntexturedHandOver);
    EXPECT_EQ(hand_overs_[0].depth_bits, test_support::physics::TitleWordValue(um::quad_words::kZero, GetParam()));
    EXPECT_EQ(outcome.native.lr, entry.lr);
    EXPECT_EQ(outcome.native.r1, entry.r1);
}

// Where the native declines, the translation runs and leaves the same words:
// the room one slot short (nothing recorded), exact (recorded), another
// list's chunk open, this list's chunk open, no renderer, a slot diagnostic
// on, and a chunk that ends at 2^32.
TEST_P(QuadNatives, TheCasesTheNativeDeclinesLeaveTheTranslationsWords) {
    const uint32_t wanted = static_cast<uint32_t>(qc::ChunkSlots(true, 3, 4));
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool native;
        size_t hand_overs;
    };
    bool slot_callers = false;
    const Case cases[] = {
        {"room exact", [&] { PlaceList(kList, kBuffer, wanted + 1 + 5, 5); }, true, 1},
        {"room one slot short", [&] { PlaceList(kList, kBuffer, wanted + 5, 5); }, false, 0},
        {"another list's chunk open",
         [&] {
             PlaceList(kOtherList, kBuffer + 0x4000, 64, 0);
             cl::OpenChunk(image_.base(), kOtherList);
             image_.Write<uint32_t>(um::table::kListWord, kList);
         },
         false, 0},
        {"this list's chunk open",
         [&] {
             cl::OpenChunk(image_.base(), kList);
             cl::TakeSlots(image_.base(), kList, 2);
         },
         true, 1},
        {"no renderer", [&] { image_.Write<uint32_t>(um::table::kRendererWord, 0); }, false, 0},
        {"slot callers logged", [&] { slot_callers = true; }, false, 1},
        {"a chunk ending at 2^32",
         [&] { PlaceList(kList, 0u - wanted * cl::kSlotSize, 4096, 7); },
         true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        slot_callers = false;
        PlaceList(kList, kBuffer, kCapacity, 0);
        image_.Write<uint32_t>(um::table::kRendererWord, kRenderer);
        WriteQuad({0x4ABC0000u, 3, 1, 1, 4});
        c.arrange();
        test_support::ScopedSwitch diagnostics(FLAGS_log_slot_callers_storage_(), slot_callers);
        const auto outcome = ExpectSame(&sub_8259DAD0, Entry());
        EXPECT_EQ(RecordedNatively(outcome), c.native);
        EXPECT_EQ(hand_overs_.size(), c.hand_overs);
    }
}

// The native's own answer for a quad near the top of the window: the head
// slot, the list's chunk opened and closed; nothing when one slot is short.
TEST_P(QuadNatives, RecordQuadAnswersTheHeadOrNothing) {
    WriteQuad({0, 4, 0, 0, 2}, 0xFFFFFF00u, 0xFFFFF000u);
    PlaceList(kList, kBuffer, kCapacity, 10);
    const std::optional<uint32_t> head = um::RecordQuad(image_.base(), kList, 0xFFFFFF00u, false);
    ASSERT_TRUE(head.has_value());
    EXPECT_EQ(*head, kBuffer);
    EXPECT_EQ(image_.Read<uint32_t>(kList + cl::kUsed), 10 + qc::ChunkSlots(false, 4, 2));
    EXPECT_EQ(image_.Read<uint8_t>(kList + cl::kOpenFlag), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(cl::kOpenChunkCount), 0u);
    PlaceList(kList, kBuffer, kCapacity, kCapacity - static_cast<uint32_t>(qc::ChunkSlots(false, 4, 2)));
    EXPECT_FALSE(um::RecordQuad(image_.base(), kList, 0xFFFFFF00u, false).has_value());
    EXPECT_EQ(image_.Read<uint32_t>(kBuffer), 0xC0DE0000u) << "nothing written";
}

// The switch and a slot diagnostic flipped between the quads of one list:
// the words are those of the translation throughout.
TEST_P(QuadNatives, FlippingTheSwitchBetweenQuadsChangesNoWord) {
    const auto run = [&](PPCContext& ctx, uint8_t* base, const bool (&native)[4]) {
        for (int k = 0; k < 4; ++k) {
            test_support::ScopedSwitch form(FLAGS_native_ui_movies_storage_(), native[k]);
            test_support::ScopedSwitch slots(FLAGS_log_slot_callers_storage_(), k == 2);
            PPCContext call = ctx;
            call.r3 = kGarbage | kQuad;
            call.r4 = kGarbage | (kLayer + k);
            sub_8259EBE8(call, base);
            ctx.r3 = call.r3;
        }
    };
    WriteQuad({0x4ABC0000u, 2, 1, 0, 6});
    const auto outcome = test_support::RunTwoForms(
        image_, Entry(),
        [&](PPCContext& ctx, uint8_t* base) { run(ctx, base, {false, false, false, false}); },
        [&](PPCContext& ctx, uint8_t* base) { run(ctx, base, {true, false, true, true}); });
    for (const std::string& difference : outcome.differences)
        if (difference.rfind("flush bits:", 0) != 0) ADD_FAILURE() << difference;
}

// A picture's texture record, against the translated draw's step, on a
// table of nodes and slot arrays: the record, no images, an empty slot, the
// image at the count, the slot at the array's count, an array ending at 2^32.
TEST_P(QuadNatives, PictureTextureOfAgreesWithTheTranslatedDraw) {
    namespace pic = ui_movies::picture;
    constexpr uint32_t kContext = test_support::kScratch + 0x00250000u;
    constexpr uint32_t kNode = test_support::kScratch + 0x00251000u;
    constexpr uint32_t kSlotRecord = test_support::kScratch + 0x00252000u;  // this test's own
    struct Case {
        const char* name;
        uint32_t images, current, slot, slot_count, array, expected;
    };
    const uint32_t kLowArray = test_support::kScratch + 0x00253000u, kTopArray = 0xFFFFFFF0u;
    const Case cases[] = {
        {"image 1, slot 2 of 4", 3, 1, 2, 4, kLowArray, 0x4ABC0002u},
        {"no images", 0, 0, 2, 4, kLowArray, 0},
        {"an empty slot", 3, 1, 3, 4, kLowArray, 0},
        {"the image at the count", 3, 3, 2, 4, kLowArray, 0},
        {"the slot at the array's count", 3, 1, 4, 4, kLowArray, 0},
        {"the last slot of an array ending at 2^32", 3, 1, 3, 4, kTopArray, 0x4ABC0003u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        image_.Write<uint32_t>(kContext + ui_movies::draw_context::kSlots, kSlotRecord);
        image_.Write<uint32_t>(kSlotRecord + ui_movies::slot_array::kArray, c.array);
        image_.Write<uint32_t>(kSlotRecord + ui_movies::slot_array::kCount, c.slot_count);
        for (uint32_t k = 0; k < 4; ++k)
            image_.Write<uint32_t>(c.array + 4 * k, c.array == kTopArray && k == 3 ? 0x4ABC0003u
                                                    : k == 3                      ? 0u
                                                                                  : 0x4ABC0000u + k);
        image_.Write<uint32_t>(kNode + pic::kFrameCount, c.images);
        image_.Write<uint32_t>(kNode + pic::kCurrentFrame, c.current);
        for (uint32_t k = 0; k < 4; ++k)
            image_.Write<uint32_t>(kNode + pic::kFrames + pic::kFrameBytes * k, k == c.current ? c.slot : 7u);
        PPCContext ctx = test_support::MakeContext();
        ctx.r31 = 0xDEADu;
        ui_movie_quad_steps::ImageRecord(ctx, image_.base(), kNode, kContext, pic::kFrameCount, pic::kCurrentFrame,
                                         pic::kFrames);
        EXPECT_EQ(um::PictureTextureOf(image_.base(), kContext, kNode), static_cast<uint32_t>(ctx.r31));
        EXPECT_EQ(um::PictureTextureOf(image_.base(), kContext, kNode), c.expected);
    }
}

// Whole pictures through DrawPicture's override, native against translated:
// a scene of a context and a picture node with its image, run through the
// translated ApplyTransform and Vec4::Transform, each case's chunk, hand-over
// and (for a clipped context) resets compared. A picture without a texture
// record is drawn by the translation on both sides.
TEST_P(QuadNatives, PicturesGiveTheTranslationsQuads) {
    namespace pic = ui_movies::picture;
    struct Case {
        const char* name;
        uint32_t images, texture_width, mirror_u, mirror_v;
        std::array<uint32_t, 4> clip;
        uint32_t sum;
        bool native;
        uint32_t slot = 1;     // the current image's slot: 1 the texture, 2 empty, 3 past the count
        bool textured = true;  // the chunk carries the texture command
    };
    const Case cases[] = {
        {"textured, no clip", 2, 256, 0, 0, {0, 0, 0, 0}, 17, true},
        {"mirrored both ways, clipped", 2, 256, 1, 1, {10, 20, 5, 220}, 0xFFFFFFFFu, true},
        {"a texture without a width", 2, 0, 1, 0, {0, 0, 5, 0}, 3, true},
        {"no images", 0, 256, 0, 0, {0, 50, 100, 100}, 9, false, 1, false},
        {"an empty slot", 2, 256, 0, 0, {0, 50, 100, 100}, 9, false, 2, false},
        {"a slot past the slot array's count", 2, 256, 1, 0, {0, 0, 0, 0}, 9, false, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlaceScene(c.clip, c.texture_width);
        image_.Write<float>(kNode + um::picture::kWidth, 64.0f);
        image_.Write<float>(kNode + um::picture::kHeight, 32.0f);
        const int32_t source[4] = {-16, 8, 200, 120};
        for (uint32_t k = 0; k < 4; ++k) image_.Write<int32_t>(kNode + um::picture::kSourceLeft + 4 * k, source[k]);
        image_.Write<uint32_t>(kNode + um::picture::kMirrorU, c.mirror_u);
        image_.Write<uint32_t>(kNode + um::picture::kMirrorV, c.mirror_v);
        image_.Write<uint32_t>(kNode + pic::kFrameCount, c.images);
        image_.Write<uint32_t>(kNode + pic::kCurrentFrame, 1);
        image_.Write<uint32_t>(kNode + pic::kFrames + pic::kFrameBytes, c.slot);
        const PPCContext entry = DrawEntry(c.sum);
        const bool clipped = (c.clip[0] | c.clip[1] | c.clip[3]) != 0;
        ExpectSame(&sub_8259ED40, entry);
        ASSERT_EQ(hand_overs_.size(), clipped ? 3u : 1u) << "the quad and, when clipped, the two resets";
        EXPECT_EQ(hand_overs_[0].layer, 7u);
        EXPECT_EQ(hand_overs_[0].caller_chain, static_cast<uint32_t>(entry.r1) - um::frames::kPicture);
        EXPECT_EQ(DrawnNatively(&sub_8259ED40, entry), c.native);
        // After the head and the two clip slots: the texture command, or
        // the blend table's for an untextured quad.
        EXPECT_EQ(image_.Read<uint32_t>(kBuffer + 3 * 16), c.textured ? 4u : 1u);
    }
}

// Whole primitives through DrawPrimitive's override, native against
// translated: every blend mode 0 to 5, textured, untextured, an empty slot
// and an image past the count, 16 vertices natively and 17 through the
// translation (which draws 16 and reports it).
TEST_P(QuadNatives, PrimitivesGiveTheTranslationsQuads) {
    namespace prm = ui_movies::primitive;
    struct Case {
        const char* name;
        uint32_t mode, images, current, slot, vertices;
        bool native;
        uint32_t stack = 0;
    };
    const Case cases[] = {
        {"mode 0 textured", 0, 2, 1, 1, 4, true},   {"mode 1 textured", 1, 2, 1, 1, 4, true},
        {"mode 2 untextured", 2, 0, 0, 1, 3, true}, {"mode 3 an empty slot", 3, 2, 1, 2, 4, true},
        {"mode 4 the image past the count", 4, 2, 2, 1, 4, true},
        {"mode 5 sixteen vertices", 5, 1, 0, 1, 16, true},
        {"seventeen vertices", 1, 1, 0, 1, 17, false},
        {"the stack at the top of the window", 3, 2, 1, 1, 16, true, 0xFFFFFFF0u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlaceScene({10, 20, 5, 220}, 256);
        image_.Write<uint32_t>(kNode + prm::kMode, c.mode);
        image_.Write<uint32_t>(kNode + prm::kTextureCount, c.images);
        image_.Write<uint32_t>(kNode + prm::kCurrentTexture, c.current);
        image_.Write<uint32_t>(kNode + prm::kVertexCount, c.vertices);
        for (uint32_t k = 0; k < 3; ++k) image_.Write<uint32_t>(kNode + prm::kTextures + prm::kTextureBytes * k, c.slot);
        const uint32_t vertices = kNode + prm::kTextures + prm::kTextureBytes * c.images;
        for (uint32_t i = 0; i < c.vertices; ++i) {
            const uint32_t v = vertices + prm::kVertexBytes * i;
            image_.Write<float>(v + prm::kX, 3.5f * i - 7.0f);
            image_.Write<float>(v + prm::kY, 100.0f - 2.25f * i);
            for (uint32_t ch = 0; ch < 3; ++ch) image_.Write<int32_t>(v + prm::kRed + 4 * ch, 40 * ch + 13 * i - 20);
            image_.Write<float>(v + prm::kAlpha, 0.1f * i);
            image_.Write<int32_t>(v + prm::kU, 16 * i - 32);
            image_.Write<int32_t>(v + prm::kV, 300 - 8 * i);
        }
        const PPCContext entry = DrawEntry(40 + c.mode, c.stack);
        ExpectSame(&sub_8259F348, entry);
        ASSERT_EQ(hand_overs_.size(), 3u) << "the quad and the two resets";
        EXPECT_EQ(hand_overs_[0].caller_chain, static_cast<uint32_t>(entry.r1) - um::frames::kPrimitive);
        EXPECT_EQ(DrawnNatively(&sub_8259F348, entry), c.native);
    }
}

// Each draw's label stands once, however often it draws and whatever the
// switch did between; the quads' rows add none, a clipped quad's resets
// RecordResets' one. The picture's second draw runs with the switch off.
TEST_P(QuadNatives, EachDrawsLabelStandsOnce) {
    const std::string log = test_support::LogOfAChild("QEL_UI_MOVIE_DRAWS_ONCE_LOG", "ui-movie-draws-once", [this] {
        namespace pic = ui_movies::picture;
        namespace prm = ui_movies::primitive;
        PlaceScene({10, 20, 5, 220}, 256);
        image_.Write<uint32_t>(kNode + pic::kFrameCount, 2);
        image_.Write<uint32_t>(kNode + pic::kCurrentFrame, 1);
        image_.Write<uint32_t>(kNode + pic::kFrames + pic::kFrameBytes, 1);
        for (int k = 0; k < 4; ++k) {
            test_support::ScopedSwitch form(FLAGS_native_ui_movies_storage_(), k != 1);
            PPCContext ctx = DrawEntry(5);
            sub_8259ED40(ctx, image_.base());
        }
        image_.Write<uint32_t>(kNode + prm::kTextureCount, 0);
        image_.Write<uint32_t>(kNode + prm::kVertexCount, 3);
        for (int k = 0; k < 3; ++k) {
            PPCContext ctx = DrawEntry(5);
            sub_8259F348(ctx, image_.base());
        }
    });
    // The math library's own lines (the translated ApplyTransform's matrix
    // calls) are not this area's.
    std::map<std::string, int> labels = test_support::NativeLabelCounts(log);
    std::erase_if(labels, [](const auto& label) { return label.first.rfind("sub_8259", 0) != 0; });
    EXPECT_EQ(labels, (std::map<std::string, int>{
                                                        {"sub_8259D7B0 UiMovie::RecordResets", 1},
                                                        {"sub_8259ED40 UiMovie::DrawPicture", 1},
                                                        {"sub_8259F348 UiMovie::DrawPrimitive", 1},
                                                    }))
        << log;
}

INSTANTIATE_TEST_SUITE_P(BothSets, QuadNatives,
                         testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

// The quads' rows log no line of their own; a clipped quad's resets log
// RecordResets' label once.
TEST(QuadOnceLines, OnlyTheResetsLabelStandsOnce) {
    const std::string log = test_support::LogOfAChild("QEL_UI_MOVIE_QUADS_ONCE_LOG", "ui-movie-quads-once", [] {
        test_support::GuestImage image;
        test_support::physics::WriteTitleConstants(image, ConstantSet::kPlausible);
        test_support::FakeCallees fakes{image};
        image.Write<uint32_t>(um::table::kRendererWord, kRenderer);
        image.Write<uint32_t>(kRenderer, kTable);
        image.Write<uint32_t>(kTable + 4 * qc::kRendererSlot, kHandOver);
        fakes.Bind(kHandOver);
        image.Write<uint32_t>(um::table::kListWord, kList);
        image.Write<uint32_t>(kList + cl::kCapacity, 4096);
        for (uint32_t field : {cl::kWriteBase, cl::kChunkStart, cl::kChunkEnd, cl::kWritePointer})
            image.Write<uint32_t>(kList + field, kBuffer);
        image.Write<uint32_t>(kQuad + q::kClipped, 1);
        image.Write<uint32_t>(kQuad + q::kPositions, kArrays);
        image.Write<uint32_t>(kQuad + q::kColours, kArrays);
        image.Write<uint32_t>(kQuad + q::kCoords, kArrays);
        image.Write<uint32_t>(kQuad + q::kVertexCount, 4);
        test_support::ScopedSwitch form(FLAGS_native_ui_movies_storage_(), true);
        for (uint32_t texture : {0u, 1u, 0u, 1u}) {
            image.Write<uint32_t>(kQuad + q::kTexture, texture);
            PPCContext ctx = test_support::MakeContext();
            ctx.r3 = kQuad;
            ctx.r4 = kLayer;
            sub_8259EBE8(ctx, image.base());
        }
    });
    const std::map<std::string, int> labels = test_support::NativeLabelCounts(log);
    EXPECT_EQ(labels, (std::map<std::string, int>{{"sub_8259D7B0 UiMovie::RecordResets", 1}})) << log;
}

}  // namespace
}  // namespace ui_movie_natives_test
