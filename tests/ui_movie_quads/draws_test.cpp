// The picture, primitive and render-target draws: the quad each hands to
// UiMovie::SubmitQuad (read in a stand-in while the draw's frame holds it)
// against a host model written from the title's rules, the transform of each
// corner as a draw step, the faults mended (vertices past 16, a slot or frame
// past its table), and whole draws through the real submission and
// recorders. Also the countdown ramp's step.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "debug/draw_steps.h"
#include "debug/flags.h"
#include "guest/truncate_to_integer.h"
#include "quad_fixture.h"
#include "records/overlay_sprites.h"
#include "support/physics_fixture.h"
#include "support/log_file_capture.h"
#include "support/processor_floats.h"
#include "support/scoped_switch.h"

// The first two take the context, the container, the node and an order number that is scaled into
// the quad's depth. The target draw takes the node alone, and the ramp takes its object.
PPC_FUNC(sub_8259ED40);  // UiMovie::DrawPicture
PPC_FUNC(sub_8259F348);  // UiMovie::DrawPrimitive
PPC_FUNC(sub_8211BEE8);  // UiMovie::DrawTargetPrimitive
PPC_FUNC(sub_8211E8C0);  // CountdownRamp::Step

namespace ui_movie_quads_test {
namespace {

namespace pf = test_support::processor_floats;
namespace dc = um::draw_context;
namespace qw = um::quad_words;

constexpr uint32_t kContext = 0x4A030000u;
constexpr uint32_t kSlotRecord = 0x4A031000u;
constexpr uint32_t kSlotArray = 0x4A032000u;
constexpr uint32_t kTextures = 0x4A034000u;  // texture records, 16 bytes apart
constexpr uint32_t kNode = 0x4A040000u;
constexpr uint32_t kContainer = 0x4A050000u;
constexpr uint32_t kSlotCount = 512;
// Large enough that a transformed corner can't be mistaken for an untouched one: x = 100 becomes
// 1100 after one call and would be 2100 after two.
constexpr float kMark = 1000.0f;  // the transform stand-in adds it to x

// A quad as SubmitQuad received it.
struct Submitted {
    // 29 words make 116 bytes. Word and Half take byte offsets into the quad, not indexes into
    // this array.
    std::array<uint32_t, 29> words{};  // the quad's +0 to +115
    std::vector<std::array<float, 4>> positions;
    std::vector<std::array<uint32_t, 4>> colours;
    std::vector<std::array<float, 2>> coords;
    // The quad's guest address is good only during the call, because the quad lives in the draw's
    // frame. Everything the tests compare is copied out.
    uint32_t quad = 0, layer = 0;
    float depth = 0;
    uint32_t Word(uint32_t at) const { return words[at / 4]; }
    // Guest words are big-endian, so the half at a multiple of 4 is the upper one: the word
    // 0x000A0005 reads as 10 at its own offset and as 5 two bytes on. The cast carries the sign,
    // so 0x8001 reads as -32767.
    int16_t Half(uint32_t at) const {
        return static_cast<int16_t>(at % 4 == 0 ? words[at / 4] >> 16 : words[at / 4] & 0xFFFF);
    }
};

class Draws : public QuadTest {
protected:
    Draws() {
        fakes_.BindBody(um::fn::kApplyTransform);
        fakes_.BindBody(um::fn::kRecordResets);
        // The context: the identity matrix, no clip, a colour scale, the slots.
        for (uint32_t k = 0; k < 16; ++k) SetFloat(kContext + 4 * k, k % 5 == 0 ? 1.0f : 0.0f);
        // All four words are cleared, so draws are unclipped until a test writes a clip of its
        // own.
        for (uint32_t k = 0; k < 4; ++k) SetWord(kContext + dc::kClip + 4 * k, 0);
        // Four different values, so a draw that mixed up two channels would give a wrong colour.
        // The tests repeat these numbers in their own scale arrays and must change along with
        // them.
        const float colour[4] = {0.5f, 1.0f, 0.25f, 0.75f};
        for (uint32_t k = 0; k < 4; ++k) SetFloat(kContext + dc::kColour + 4 * k, colour[k]);
        SetWord(kContext + dc::kSlots, kSlotRecord);
        SetWord(kContext + dc::kScaled, 0);
        SetWord(kSlotRecord + um::slot_array::kArray, kSlotArray);
        // Capacity and count are both 512, so slot 600 is out of range by either one.
        SetWord(kSlotRecord + um::slot_array::kCapacity, kSlotCount);
        SetWord(kSlotRecord + um::slot_array::kCount, kSlotCount);
        // A slot stays empty until Texture fills it. The 512 entries end at 0x4A032800, well
        // before the texture records.
        for (uint32_t s = 0; s < kSlotCount; ++s) SetWord(kSlotArray + 4 * s, 0);
    }

    // Every later SubmitQuad call is read into submitted_ (and goes no
    // further); every Vec4::Transform call adds kMark to x in place.
    void Capture() {
        // Runs inside the draw, while the vertex arrays still exist. Without Capture, the call
        // goes on to the submission code that the whole-draw test relies on.
        fakes_.BindBody(um::fn::kSubmitQuad, [this](PPCContext& ctx, uint8_t*) {
            Submitted s;
            s.quad = static_cast<uint32_t>(ctx.r3);
            s.layer = static_cast<uint32_t>(ctx.r4);
            s.depth = static_cast<float>(ctx.f1);
            for (uint32_t k = 0; k < s.words.size(); ++k) s.words[k] = Word(s.quad + 4 * k);
            const uint32_t n = s.Word(q::kVertexCount);
            // The limit of 64 keeps a wrong count from reading far through guest memory. It is
            // well above 16, so a draw that failed to limit its vertices would still show here.
            for (uint32_t i = 0; i < n && i < 64; ++i) {
                const uint32_t p = s.Word(q::kPositions) + 16 * i, c = s.Word(q::kColours) + 16 * i;
                // Coordinates also lie 16 bytes apart, like positions and colours, though just the
                // first two floats are read.
                const uint32_t t = s.Word(q::kCoords) + 16 * i;
                s.positions.push_back({Float(p), Float(p + 4), Float(p + 8), Float(p + 12)});
                s.colours.push_back({Word(c), Word(c + 4), Word(c + 8), Word(c + 12)});
                s.coords.push_back({Float(t), Float(t + 4)});
            }
            submitted_.push_back(s);
        });
        fakes_.BindBody(um::fn::kVec4Transform, [this](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(ctx.r3, ctx.r5);
            transforms_.push_back(static_cast<uint32_t>(ctx.r4));
            const uint32_t v = static_cast<uint32_t>(ctx.r3);
            SetFloat(v, pf::Add(Float(v), kMark));
        });
    }

    // Fills in a slot's record and points the slot at it, so slot 5 uses the record at 0x4A034050.
    // Calling it again for the same slot overwrites the size and texture word, which lets one test
    // vary them between cases.
    uint32_t Texture(uint32_t slot, uint32_t word, uint32_t width, uint32_t height) {
        const uint32_t record = kTextures + 16 * slot;
        SetWord(record + um::texture_record::kTexture, word);
        SetWord(record + um::texture_record::kWidth, width);
        SetWord(record + um::texture_record::kHeight, height);
        SetWord(kSlotArray + 4 * slot, record);
        return record;
    }

    // Zero and one are read from the constants in guest memory, which differ between the two
    // parameter sets. Expected values therefore use Z() and O() wherever the draw takes the
    // constant, and not literal 0 and 1.
    float Z() const { return K(qw::kZero); }
    float O() const { return K(qw::kOne); }
    // Colours reach the quad as integer words: the channel is multiplied in processor floats first
    // and then truncated, not rounded.
    uint32_t Channel(float context_channel) const {
        return guest::TruncateToLowWord(pf::Mul(context_channel, K(qw::kChannelScale)));
    }

    std::vector<Submitted> submitted_;
    std::vector<uint32_t> transforms_;
};

// A picture node: width, height, frames (slot numbers), current frame,
// source rectangle, mirrors, layer.
struct Picture {
    float width = 100, height = 50;
    std::vector<uint32_t> slots;
    uint32_t frame = 0;
    // Left, top, right and bottom in texels. Over a 128 x 64 texture the default covers half of
    // each side.
    std::array<int32_t, 4> source{0, 0, 64, 32};
    uint32_t mirror_u = 0, mirror_v = 0;
    uint32_t layer = 7;
};

// Writes the node afresh at a fixed address. Frame entries are 16 bytes apart, and entries past
// the new count keep whatever an earlier picture left there.
void WritePicture(const test_support::GuestImage& image, const Picture& p) {
    image.Write<uint32_t>(kNode, um::tag::kPicture);
    image.Write<uint32_t>(kNode + um::node::kLayer, p.layer);
    image.Write<float>(kNode + um::picture::kWidth, p.width);
    image.Write<float>(kNode + um::picture::kHeight, p.height);
    image.Write<uint32_t>(kNode + um::picture::kCurrentFrame, p.frame);
    for (uint32_t k = 0; k < 4; ++k) image.Write<int32_t>(kNode + um::picture::kSourceLeft + 4 * k, p.source[k]);
    image.Write<uint32_t>(kNode + um::picture::kMirrorU, p.mirror_u);
    image.Write<uint32_t>(kNode + um::picture::kMirrorV, p.mirror_v);
    image.Write<uint32_t>(kNode + um::picture::kFrameCount, static_cast<uint32_t>(p.slots.size()));
    for (uint32_t k = 0; k < p.slots.size(); ++k)
        image.Write<uint32_t>(kNode + um::picture::kFrames + 16 * k, p.slots[k]);
}

// The picture's texture coordinates by the title's rule.
std::array<std::array<float, 2>, 4> PictureCoords(const Picture& p, uint32_t width, uint32_t height, float z,
                                                  float o, bool textured) {
    // Corners run upper left, upper right, lower left, lower right, in step with the positions the
    // tests expect.
    std::array<std::array<float, 2>, 4> c;
    // A texture with either side 0 can't be divided by, so it gets the same full square as an
    // untextured picture, even though the quad still carries its texture word.
    if (!textured || width == 0 || height == 0) {
        c = {{{z, z}, {o, z}, {z, o}, {o, o}}};
    } else {
        // The division is done in double and narrowed once. Converting first also keeps a negative
        // edge negative: -7 over 96 is about -0.073, where an unsigned integer division would give
        // a huge number.
        auto ratio = [](int32_t a, uint32_t b) { return static_cast<float>(static_cast<double>(a) / b); };
        const float ul = ratio(p.source[0], width), ur = ratio(p.source[2], width);
        const float vt = ratio(p.source[1], height), vb = ratio(p.source[3], height);
        c = {{{ul, vt}, {ur, vt}, {ul, vb}, {ur, vb}}};
    }
    // Any nonzero word mirrors, not just 1. The u swap exchanges left and right within each row.
    // For the default rectangle over 128 x 64, the upper left corner goes from u = 0 to u = 0.5.
    if (p.mirror_u != 0) {
        std::swap(c[0], c[1]);
        std::swap(c[2], c[3]);
    }
    // Applied on top of the u swap. With both set, the order becomes lower right, lower left,
    // upper right, upper left, which is the half turn.
    if (p.mirror_v != 0) {
        std::swap(c[0], c[2]);
        std::swap(c[1], c[3]);
    }
    return c;
}

// One-picture movies: the quad against the host model.
TEST_P(Draws, PictureQuadsFollowTheModel) {
    struct Case {
        const char* name;
        Picture picture;
        bool textured;
        uint32_t width, height;
    };
    Picture plain;
    Picture framed;
    framed.slots = {3, 5};
    framed.frame = 1;
    Picture mirrored_u = framed;
    mirrored_u.mirror_u = 1;
    Picture mirrored_v = framed;
    // Nine checks that the flag is tested for nonzero and not compared with 1.
    mirrored_v.mirror_v = 9;
    Picture half_turn = framed;
    half_turn.mirror_u = 1;
    half_turn.mirror_v = 1;
    Picture odd = framed;
    // A negative left edge, and right and bottom edges near or past a texture of 96 x 7. The
    // bottom gives 100 / 7, about 14.3, so nothing may clamp the coordinates to the unit square.
    odd.source = {-7, 3, 77, 100};
    Picture empty_slot = framed;
    // Frame 1 now names slot 6, which is inside the table but holds no record.
    empty_slot.slots = {3, 6};
    Picture past_slots = framed;
    past_slots.slots = {3, 600};
    Picture past_frames = framed;
    // With two frames the valid numbers are 0 and 1, so 2 is the first one past the end.
    past_frames.frame = 2;
    const Case cases[] = {
        {"no frames", plain, false, 0, 0},
        {"frame 1 of slot 5", framed, true, 128, 64},
        {"a texture of width 0", framed, true, 0, 64},
        {"mirrored in u", mirrored_u, true, 128, 64},
        {"mirrored in v", mirrored_v, true, 128, 64},
        {"both mirrors: half a turn", half_turn, true, 128, 64},
        {"an odd rectangle", odd, true, 96, 7},
        {"an empty slot", empty_slot, false, 0, 0},
        {"slot 600 of 512", past_slots, false, 0, 0},
        {"frame 2 of 2", past_frames, false, 0, 0},
    };
    Capture();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both vectors belong to the fixture and would otherwise gather entries from earlier
        // cases, breaking the counts below.
        submitted_.clear();
        transforms_.clear();
        Texture(3, 0x0303u, 16, 16);
        // Slot 5 is the one the textured cases must find, and slot 3 has a different word, so
        // drawing frame 0 by mistake would show in the texture check.
        Texture(5, 0xBEEF0005u, c.width, c.height);
        SetWord(kSlotArray + 4 * 6, 0);
        // A word past the table and past the frames that a read there would take.
        SetWord(kSlotArray + 4 * 600, kTextures + 16 * 5);
        WritePicture(image_, c.picture);
        SetWord(kNode + um::picture::kFrames + 16 * 2, 5);
        Run(sub_8259ED40, {kContext, kContainer, kNode, 1234});
        ASSERT_EQ(submitted_.size(), 1u);
        const Submitted& s = submitted_[0];
        // The three ways of having no usable image (no frames, an empty slot, an index out of
        // range) all end the same way: the picture is still submitted, with texture word 0.
        EXPECT_EQ(s.Word(q::kTexture), c.textured ? 0xBEEF0005u : 0u);
        EXPECT_EQ(s.Word(q::kVertexCount), 4u);
        EXPECT_EQ(s.Word(q::kMode), 0u);
        EXPECT_EQ(s.Word(q::kKind), 0u);
        EXPECT_EQ(s.Word(q::kUnused), 0u);
        EXPECT_EQ(s.Word(q::kClipped), 0u);
        EXPECT_EQ(s.layer, 7u);
        // The product is formed in double and rounded to float once. Multiplying in float could
        // differ in the last bit.
        EXPECT_EQ(s.depth, static_cast<float>(1234.0 * K(qw::kDepthScale)));
        const float z = Z(), o = O(), w = c.picture.width, h = c.picture.height;
        // Adding kMark to x and leaving y alone shows that the corner was built from the node's
        // size before it went through the transform.
        const std::array<std::array<float, 4>, 4> corners = {
            {{pf::Add(z, kMark), z, z, o}, {pf::Add(w, kMark), z, z, o}, {pf::Add(z, kMark), h, z, o},
             {pf::Add(w, kMark), h, z, o}}};
        const auto coords = PictureCoords(c.picture, c.width, c.height, z, o, c.textured);
        const float scale[4] = {0.5f, 1.0f, 0.25f, 0.75f};
        for (uint32_t v = 0; v < 4; ++v) {
            SCOPED_TRACE(v);
            EXPECT_EQ(s.positions[v], corners[v]);
            EXPECT_EQ(s.coords[v], coords[v]);
            for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(s.colours[v][k], Channel(scale[k]));
        }
        // The matrix handed over is the context itself, since its 16 floats start at offset 0.
        EXPECT_EQ(transforms_, std::vector<uint32_t>(4, kContext));
        // The fake's history runs on from case to case, so the last entry is the one that belongs
        // to this draw.
        const auto applied = fakes_.CallsTo(um::fn::kApplyTransform);
        EXPECT_EQ(static_cast<uint32_t>(applied.back().at_entry.r3), kContext);
        EXPECT_EQ(static_cast<uint32_t>(applied.back().at_entry.r4), kNode);
    }
}

// The context's clip: none while +64, +68 and +76 are 0 (+72 not tested);
// otherwise each pair in increasing order.
TEST_P(Draws, TheClipComesFromTheContext) {
    struct Case {
        std::array<int32_t, 4> clip;
        uint32_t clipped;
        // In the order x0, y0, x1, y1, as the quad stores them.
        std::array<int16_t, 4> halves;
    };
    // In the fourth case the x pair 10 and 100 is already in order, while the y pair 20 and 5 is
    // exchanged. The last case shows that values are cut to 16 bits before they are ordered:
    // 0x8001 becomes -32767 and so comes before -1, though as a full word it is the larger of the
    // two.
    const Case cases[] = {
        {{0, 0, 0, 0}, 0, {0, 0, 0, 0}},
        {{0, 0, 5, 0}, 0, {0, 0, 0, 0}},
        {{0, 0, 100, 0}, 0, {0, 0, 0, 0}},
        {{10, 20, 100, 5}, 1, {10, 5, 100, 20}},
        {{300, 200, 100, 50}, 1, {100, 50, 300, 200}},
        {{0x12345, -1, 0x10000, 0x8001}, 1, {0, -32767, 0x2345, -1}},
    };
    Capture();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.clip[0] << " " << c.clip[1] << " " << c.clip[2] << " " << c.clip[3]);
        submitted_.clear();
        for (uint32_t k = 0; k < 4; ++k) image_.Write<int32_t>(kContext + dc::kClip + 4 * k, c.clip[k]);
        // Five and not 1, to show that the word is copied into the quad unchanged.
        SetWord(kContext + dc::kScaled, 0x5u);
        WritePicture(image_, Picture{});
        Run(sub_8259ED40, {kContext, kContainer, kNode, 0});
        ASSERT_EQ(submitted_.size(), 1u);
        const Submitted& s = submitted_[0];
        EXPECT_EQ(s.Word(q::kClipped), c.clipped);
        EXPECT_EQ((std::array<int16_t, 4>{s.Half(q::kClipX0), s.Half(q::kClipY0), s.Half(q::kClipX1),
                                          s.Half(q::kClipY1)}),
                  c.halves);
        EXPECT_EQ(s.Word(q::kScaled), 0x5u);
    }
}

// A hidden transform leaves the corners in node space.
TEST_P(Draws, AHiddenTransformLeavesTheCorners) {
    const test_support::ScopedText hide(FLAGS_debug_hide_storage_(), "820AB560");
    debug::ResetDrawStepsForTesting();
    Capture();
    WritePicture(image_, Picture{});
    Run(sub_8259ED40, {kContext, kContainer, kNode, 0});
    ASSERT_EQ(submitted_.size(), 1u);
    EXPECT_TRUE(transforms_.empty());
    const float z = Z(), o = O();
    EXPECT_EQ(submitted_[0].positions[3], (std::array<float, 4>{100.0f, 50.0f, z, o}));
    EXPECT_EQ(submitted_[0].positions[0], (std::array<float, 4>{z, z, z, o}));
}

// The 100 x 50 picture under a context translated by (10, 20), with the
// title's zero and one, through the real transform.
TEST_P(Draws, ATranslatedPictureRecordsItsCorners) {
    // Fixing both constants lets the same literal corners hold for either parameter set.
    test_support::physics::WriteK(image_, qw::kZero, 0.0f);
    test_support::physics::WriteK(image_, qw::kOne, 1.0f);
    // Words 12 and 13 of the matrix, the translation in its fourth row. It is weighted by the
    // corner's w, which is why one must really be 1 here: (100, 50, 0, 1) goes to (110, 70).
    SetFloat(kContext + 48, 10.0f);
    SetFloat(kContext + 52, 20.0f);
    // Bound directly and not through Capture, which would also replace the transform that this
    // test means to run.
    fakes_.BindBody(um::fn::kSubmitQuad, [this](PPCContext& ctx, uint8_t*) {
        const uint32_t p = Word(static_cast<uint32_t>(ctx.r3) + q::kPositions);
        std::vector<std::array<float, 2>> corners;
        for (uint32_t v = 0; v < 4; ++v) corners.push_back({Float(p + 16 * v), Float(p + 16 * v + 4)});
        EXPECT_EQ(corners, (std::vector<std::array<float, 2>>{{10, 20}, {110, 20}, {10, 70}, {110, 70}}));
        // An empty entry, there just to count the call.
        submitted_.emplace_back();
    });
    WritePicture(image_, Picture{});
    Run(sub_8259ED40, {kContext, kContainer, kNode, 0});
    EXPECT_EQ(submitted_.size(), 1u);
}

// Whole draws: a picture with frames but an empty slot goes to the
// untextured recorder; a textured, scissored picture at layer 7 is handed
// over at 7 and its resets asked for at 8.
TEST_P(Draws, WholePicturesReachTheirRecorders) {
    constexpr uint32_t kWriteBase = kBuffer + 16 * 4;
    for (const bool textured : {false, true}) {
        SCOPED_TRACE(textured);
        SetUpList(kList, kWriteBase, 500, 4);
        Picture p;
        // Both pictures have one frame, so the untextured run is decided by the empty slot and not
        // by a missing frame.
        p.slots = {textured ? 5u : 6u};
        Texture(5, 0xBEEF0005u, 128, 64);
        SetWord(kSlotArray + 4 * 6, 0);
        WritePicture(image_, p);
        // The x pair is given backwards, 4 then 2, so the model's clip below reads 2, 8, 4, 16.
        const std::array<int32_t, 4> clip = textured ? std::array<int32_t, 4>{4, 8, 2, 16} : std::array<int32_t, 4>{};
        for (uint32_t k = 0; k < 4; ++k) image_.Write<int32_t>(kContext + dc::kClip + 4 * k, clip[k]);
        // The recorded calls build up over both runs, so the number before the draw is kept and
        // the difference is checked.
        const size_t resets = fakes_.CallsTo(um::fn::kRecordResets).size();
        Run(sub_8259ED40, {kContext, kContainer, kNode, 0});
        // The chunk from the quad's own words, as the recorder reads them.
        QuadInput input;
        input.texture = textured ? 0xBEEF0005u : 0;
        input.clipped = textured ? 1 : 0;
        input.clip = textured ? std::array<int16_t, 4>{2, 8, 4, 16} : std::array<int16_t, 4>{};
        const float z = Z(), o = O(), scale[4] = {0.5f, 1.0f, 0.25f, 0.75f};
        const auto coords = PictureCoords(p, 128, 64, z, o, textured);
        for (uint32_t v = 0; v < 4; ++v) {
            // The positions are the real transform's, not compared below.
            input.vertices.push_back({0, 0, 0, Channel(scale[0]), Channel(scale[1]), Channel(scale[2]),
                                     Channel(scale[3]), coords[v][0], coords[v][1]});
        }
        std::vector<uint32_t> expected = Pattern(kWriteBase);
        ModelChunk(expected, input, textured);
        const std::vector<uint32_t> got = Slots(kWriteBase);
        // Every word but the vertices' positions, which the transform owns.
        const uint32_t vertex_slot = 1 + 2 + (textured ? 2 : 0) + 5 + 3 + 2 + 1;
        for (uint32_t i = 0; i < got.size(); ++i) {
            // Words before the vertices get 1000, which fails the test below and so are compared.
            // From there a vertex takes six words, the first three its position: in a textured
            // chunk, words 64 to 66 are skipped and 67 to 69 compared.
            const uint32_t in_vertex = i >= 4 * vertex_slot ? (i - 4 * vertex_slot) : 1000;
            if (in_vertex < 24 && in_vertex % 6 < 3) continue;
            EXPECT_EQ(got[i], expected[i]) << "word " << i;
        }
        ASSERT_FALSE(HandOvers().empty());
        EXPECT_EQ(HandOvers().back(), (HandOver{kRenderer, kWriteBase, 7, K(qw::kZero)}));
        const auto calls = fakes_.CallsTo(um::fn::kRecordResets);
        // The scissored, textured run adds exactly one request. The plain run must add none.
        ASSERT_EQ(calls.size(), resets + (textured ? 1 : 0));
        if (textured) {
            EXPECT_EQ(static_cast<uint32_t>(calls.back().at_entry.r3), 8u);
        }
    }
}

// A primitive node: mode, images (slot numbers), current image, vertices.
struct PrimitiveVertex {
    float x, y;
    int32_t red, green, blue;
    float alpha;
    int32_t u, v;
};

void WritePrimitive(const test_support::GuestImage& image, uint32_t mode, const std::vector<uint32_t>& slots, uint32_t current,
                    const std::vector<PrimitiveVertex>& vertices) {
    namespace pr = um::primitive;
    image.Write<uint32_t>(kNode, um::tag::kPrimitive);
    image.Write<uint32_t>(kNode + um::node::kLayer, 0x123u);
    image.Write<uint32_t>(kNode + pr::kMode, mode);
    image.Write<uint32_t>(kNode + pr::kCurrentTexture, current);
    image.Write<uint32_t>(kNode + pr::kTextureCount, static_cast<uint32_t>(slots.size()));
    image.Write<uint32_t>(kNode + pr::kVertexCount, static_cast<uint32_t>(vertices.size()));
    for (uint32_t k = 0; k < slots.size(); ++k) image.Write<uint32_t>(kNode + pr::kTextures + 16 * k, slots[k]);
    // Vertices start right after the image entries, so their place depends on the number of
    // images: with two, the first lies 32 bytes past kTextures. A draw that assumed a fixed offset
    // would read image entries as vertices.
    const uint32_t first = kNode + pr::kTextures + 16 * static_cast<uint32_t>(slots.size());
    for (uint32_t i = 0; i < vertices.size(); ++i) {
        const PrimitiveVertex& v = vertices[i];
        const uint32_t at = first + 32 * i;
        image.Write<float>(at + pr::kX, v.x);
        image.Write<float>(at + pr::kY, v.y);
        image.Write<int32_t>(at + pr::kRed, v.red);
        image.Write<int32_t>(at + pr::kGreen, v.green);
        image.Write<int32_t>(at + pr::kBlue, v.blue);
        image.Write<float>(at + pr::kAlpha, v.alpha);
        image.Write<int32_t>(at + pr::kU, v.u);
        image.Write<int32_t>(at + pr::kV, v.v);
    }
}

// Values change with the index so that mixed-up vertices show. Vertex 0 has u = -4 and blue is 300
// throughout, so neither negative texels nor tints above 255 may be clamped. Vertex 1 is at (3,
// -1.5) with red 40, green 254 and alpha 0.125.
std::vector<PrimitiveVertex> Vertices(uint32_t n) {
    std::vector<PrimitiveVertex> out;
    for (uint32_t i = 0; i < n; ++i)
        out.push_back({3.0f * i, -1.5f * i, static_cast<int32_t>(40 * i), 255 - static_cast<int32_t>(i), 300,
                       0.125f * i, static_cast<int32_t>(8 * i) - 4, static_cast<int32_t>(i)});
    return out;
}

// Primitives: tints squared in every mode but 0, alpha never; texel
// coordinates over the slot's size or zero untextured.
TEST_P(Draws, PrimitiveQuadsFollowTheModel) {
    struct Case {
        uint32_t mode;
        std::vector<uint32_t> slots;
        uint32_t current;
        bool textured;
    };
    // In the third case image 0 is an empty slot and image 1 is good, so the current index must be
    // followed. The last two have no usable image: one names the empty slot, the other asks for
    // image 1 of 1.
    const Case cases[] = {
        {0, {}, 0, false}, {1, {5}, 0, true}, {4, {6, 5}, 1, true},
        {5, {5}, 0, true}, {2, {6}, 0, false}, {3, {5}, 1, false},
    };
    Capture();
    const float scale[4] = {0.5f, 1.0f, 0.25f, 0.75f};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " images " << c.slots.size());
        submitted_.clear();
        Texture(5, 0xABCD0005u, 64, 32);
        SetWord(kSlotArray + 4 * 6, 0);
        const std::vector<PrimitiveVertex> vertices = Vertices(3);
        WritePrimitive(image_, c.mode, c.slots, c.current, vertices);
        SetWord(kContext + dc::kScaled, 1);
        Run(sub_8259F348, {kContext, kContainer, kNode, 77});
        ASSERT_EQ(submitted_.size(), 1u);
        const Submitted& s = submitted_[0];
        EXPECT_EQ(s.Word(q::kTexture), c.textured ? 0xABCD0005u : 0u);
        EXPECT_EQ(s.Word(q::kVertexCount), 3u);
        EXPECT_EQ(s.Word(q::kMode), c.mode);
        EXPECT_EQ(s.Word(q::kKind), 0u);
        EXPECT_EQ(s.Word(q::kScaled), 1u);
        EXPECT_EQ(s.layer, 0x123u);
        EXPECT_EQ(s.depth, static_cast<float>(77.0 * K(qw::kDepthScale)));
        const float z = Z(), o = O();
        for (uint32_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const PrimitiveVertex& v = vertices[i];
            // Vertices carry no z or w of their own, so these come from the constants.
            EXPECT_EQ(s.positions[i], (std::array<float, 4>{pf::Add(v.x, kMark), v.y, z, o}));
            // For vertex 0, u = -4 over 64 gives -0.0625.
            const std::array<float, 2> coords =
                c.textured ? std::array<float, 2>{static_cast<float>(v.u / 64.0), static_cast<float>(v.v / 32.0)}
                           : std::array<float, 2>{z, z};
            EXPECT_EQ(s.coords[i], coords);
            const int32_t channels[3] = {v.red, v.green, v.blue};
            for (uint32_t k = 0; k < 3; ++k) {
                // The order matters, as the float is rounded after each product. Squaring comes
                // after the context's colour, so the 0.5 on red counts as 0.25 in modes 1 to 5,
                // and the scaling to a channel comes last.
                float f = pf::Mul(pf::Mul(static_cast<float>(channels[k]), K(qw::kColourFactor)), scale[k]);
                if (c.mode != 0) f = pf::Mul(f, f);
                EXPECT_EQ(s.colours[i][k], guest::TruncateToLowWord(pf::Mul(f, K(qw::kChannelScale)))) << k;
            }
            // Alpha takes the context's 0.75 once in every mode: vertex 2 gives 0.25 x 0.75 =
            // 0.1875 before channel scaling.
            EXPECT_EQ(s.colours[i][3], Channel(pf::Mul(v.alpha, scale[3])));
        }
    }
}

// 17 vertices: the first 16 drawn, nothing written past the arrays.
TEST_P(Draws, SeventeenVerticesDrawSixteen) {
    Capture();
    // The 256 bytes up to the top of the stack and guest addresses 0 to 255 are filled with
    // numbered words. A write that ran past the arrays into either region would change one, and
    // its index would be printed.
    const uint32_t caller = test_support::kStackTop - 0x100;
    for (uint32_t k = 0; k < 64; ++k) SetWord(caller + 4 * k, 0x51510000u + k);
    for (uint32_t k = 0; k < 64; ++k) SetWord(4 * k, 0x0B0B0000u + k);
    WritePrimitive(image_, 1, {5}, 0, Vertices(17));
    Texture(5, 0xABCD0005u, 64, 32);
    // Opened before the draw, so that the message it writes is caught.
    const test_support::LogFileCapture log;
    Run(sub_8259F348, {kContext, kContainer, kNode, 0});
    EXPECT_NE(log.Text().find("UiMovie::DrawPrimitive: the primitive at 0x4A040000 has 17 vertices; the first 16 "
                              "are drawn"),
              std::string::npos);
    ASSERT_EQ(submitted_.size(), 1u);
    EXPECT_EQ(submitted_[0].Word(q::kVertexCount), 16u);
    EXPECT_EQ(submitted_[0].positions[15][1], -1.5f * 15);
    for (uint32_t k = 0; k < 64; ++k) EXPECT_EQ(Word(caller + 4 * k), 0x51510000u + k) << k;
    for (uint32_t k = 0; k < 64; ++k) EXPECT_EQ(Word(4 * k), 0x0B0B0000u + k) << k;
}

class TargetPrimitive : public Draws {
protected:
    static constexpr uint32_t kTarget = 0x4A060000u;
    TargetPrimitive() {
        // Answers a request for target 0 with a fixed address, which must then turn up both in the
        // size query and as the quad's texture.
        fakes_.BindBody(um::fn::kRenderTarget, [](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 0u);
            ctx.r3 = kTarget;
        });
        // Writes a width of 256 at +24 and a height of 128 at +28. They differ so that dividing by
        // the wrong side would show.
        fakes_.BindBody(um::fn::kLevelDesc, [this](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kTarget);
            EXPECT_EQ(static_cast<uint32_t>(ctx.r4), 0u);
            SetWord(static_cast<uint32_t>(ctx.r5) + 24, 256);
            SetWord(static_cast<uint32_t>(ctx.r5) + 28, 128);
        });
    }
};

// The render-target primitive: the node's position added, the scale matrix,
// the texel coordinates over the target's size, the node's colour, mode 4,
// 597 and depth zero; 17 vertices draw 16.
TEST_P(TargetPrimitive, DrawsWithPassZerosTarget) {
    Capture();
    fakes_.BindBody(um::fn::kVec4Transform, [this](PPCContext& ctx, uint8_t*) {
        const uint32_t m = static_cast<uint32_t>(ctx.r4);
        std::vector<uint32_t> words;
        for (uint32_t k = 0; k < 16; ++k) words.push_back(Word(m + 4 * k));
        const uint32_t s = test_support::physics::TitleWordValue(qw::kTargetScale, GetParam());
        const uint32_t one = std::bit_cast<uint32_t>(1.0f);
        // Compared as bits: the scale is on x and y, and z and w have a plain 1. This 1 doesn't
        // follow the parameter set, unlike the w of the vertices.
        EXPECT_EQ(words, (std::vector<uint32_t>{s, 0, 0, 0, 0, s, 0, 0, 0, 0, one, 0, 0, 0, 0, one}));
        transforms_.push_back(m);
        SetFloat(static_cast<uint32_t>(ctx.r3), pf::Add(Float(static_cast<uint32_t>(ctx.r3)), kMark));
    });
    for (const uint32_t n : {4u, 17u}) {
        SCOPED_TRACE(n);
        submitted_.clear();
        const std::vector<PrimitiveVertex> vertices = Vertices(n);
        // The node's mode 2, its images and its layer 0x123 must all be ignored. The two images
        // still matter for the layout, since they push the vertices 32 bytes along.
        WritePrimitive(image_, 2, {5, 6}, 0, vertices);
        SetFloat(kNode + um::node::kPositionX, 12.5f);
        SetFloat(kNode + um::node::kPositionX + 4, -4.0f);
        SetWord(kNode + um::node::kColour, 0x11u);
        // More than 255, to show that the colour words are passed on whole, without scaling or
        // cutting to a byte.
        SetWord(kNode + um::node::kColour + 4, 0x122u);
        SetWord(kNode + um::node::kColour + 8, 0x33u);
        SetFloat(kNode + um::node::kAlpha, 0.5f);
        Run(sub_8211BEE8, {kNode});
        ASSERT_EQ(submitted_.size(), 1u);
        const Submitted& s = submitted_[0];
        EXPECT_EQ(s.Word(q::kTexture), kTarget);
        EXPECT_EQ(s.Word(q::kVertexCount), std::min(n, 16u));
        EXPECT_EQ(s.Word(q::kMode), 4u);
        EXPECT_EQ(s.Word(q::kKind), 0u);
        EXPECT_EQ(s.Word(q::kClipped), 0u);
        EXPECT_EQ(s.Word(q::kScaled), 0u);
        EXPECT_EQ(s.layer, 597u);
        EXPECT_EQ(s.depth, Z());
        // Comes from the node's alpha of 0.5. The vertices' own tints and alphas play no part in
        // this draw.
        const uint32_t alpha =
            static_cast<uint32_t>(guest::TruncateToInt32(pf::Mul(0.5f, K(qw::kChannelScale))));
        for (uint32_t i = 0; i < std::min(n, 16u); ++i) {
            SCOPED_TRACE(i);
            const PrimitiveVertex& v = vertices[i];
            // The node's position is added before the transform: vertex 1 goes from x = 3 to 15.5
            // and then 1015.5, and its y from -1.5 to -5.5.
            EXPECT_EQ(s.positions[i], (std::array<float, 4>{pf::Add(pf::Add(v.x, 12.5f), kMark),
                                                            pf::Add(v.y, -4.0f), Z(), O()}));
            EXPECT_EQ(s.coords[i], (std::array<float, 2>{static_cast<float>(v.u / 256.0),
                                                         static_cast<float>(v.v / 128.0)}));
            EXPECT_EQ(s.colours[i], (std::array<uint32_t, 4>{0x11u, 0x122u, 0x33u, alpha}));
        }
    }
}

// The countdown ramp: full value 1, total 100, ramp 10, remaining 5 gives
// remaining 4, elapsed 95, value (one / 10) x 4 x 1 and its integer.
TEST_P(Draws, CountdownRampSteps) {
    namespace ls = overlay_sprites::light_sprite;
    namespace lp = overlay_sprites::light_sprite::params;
    constexpr uint32_t kObject = 0x4A070000u, kSettings = 0x4A071000u;
    SetWord(kObject + ls::kShown, 1);
    SetWord(kObject + ls::kParams, kSettings);
    // Already inside the last 10 steps, so the ramp applies.
    SetWord(kObject + ls::kRemaining, 5);
    SetWord(kSettings + lp::kLifetime, 100);
    SetFloat(kSettings + lp::kAlpha, 1.0f);
    SetWord(kSettings + lp::kFade, 10);
    Run(sub_8211E8C0, {kObject});
    EXPECT_EQ(Word(kObject + ls::kRemaining), 4u);
    // Elapsed is taken from the count before it goes down: 100 - 5 = 95, not 96. The value below
    // uses the lowered count, 4.
    EXPECT_EQ(Word(kObject + ls::kTextureIndex), 95u);
    float value = pf::Mul(pf::Mul(pf::Div(O(), 10.0f), 4.0f), 1.0f);
    // The lower limit is the constant from memory, so under the scrambled set it need not be 0.
    value = std::min(std::max(value, Z()), 1.0f);
    EXPECT_EQ(Float(kObject + ls::kAlphaFloat), value);
    EXPECT_EQ(static_cast<int32_t>(Word(kObject + ls::kAlpha)), guest::TruncateToInt32(value));
    if (GetParam() == ConstantSet::kPlausible) {
        // One tenth times 4 is 0.4, and truncating that to an integer gives 0.
        EXPECT_EQ(Float(kObject + ls::kAlphaFloat), 0.4f);
        EXPECT_EQ(Word(kObject + ls::kAlpha), 0u);
    }
}

// Each test runs under both constant sets. The scrambled one catches a draw, or an expected value,
// that relies on a usual number instead of the constant in memory.
INSTANTIATE_TEST_SUITE_P(BothSets, Draws, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);
// Needed separately: deriving from Draws shares the fixture but not its tests, and this suite's
// test wouldn't run without its own instantiation.
INSTANTIATE_TEST_SUITE_P(BothSets, TargetPrimitive,
                         testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace
}  // namespace ui_movie_quads_test
