// DepthBlur::Record on the recording world (one list with a patterned
// buffer, a draw queue whose Submit is logged): its two sequences against a
// host writer of the record's steps, the slots of the helpers that take
// whole blocks answered by fakes that take them one at a time and mark them,
// the texel sizes and pixel constants recorded by the real helpers and
// checked word for word (the composite's texel height is M, camera pass 0's
// depth range whatever the effect's own pass), the half sizes of an odd
// frame halved unsigned, and the two submissions, H2 under the first key
// before H1 under the second.
#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "command_list/checked_slots.h"
#include "command_list/list_record.h"
#include "post_effects/dropped_sequences.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/post_effects.h"
#include "support/camera_recording.h"
#include "support/constant_set_name.h"
#include "support/log_file_capture.h"
#include "support/title_constants.h"

namespace {
namespace QEL_TEST_UNIT {

namespace pe = ::post_effects;
namespace fx = ::post_effects::effect;
namespace rec = ::post_effects::recording;
namespace db = ::post_effects::depth_blur;
namespace dr = ::post_effects::depth_blur_record;
namespace cam = test_support::camera;
namespace cl = ::command_list;
namespace tc = test_support::physics;
using test_support::physics::ConstantSet;

// Each test runs the recorder over a command list whose slots start with a known pattern and
// compares every word with what Expected() builds on the host. Block helpers are replaced by fakes
// that still reserve real slots and write a marker in each, so the layout and the room used stay
// true while their contents stay simple. Expected() must therefore list the steps in the
// recorder's own order and give the helpers the slot counts of kMarked. The submissions and the
// helpers' arguments come from the world's logs, which keep growing through a test.
constexpr uint32_t kEffect = 0x46000000u;
// These records are only pointed to by the effect; the recorded commands carry the texture
// addresses found in the records' header words.
constexpr uint32_t kFrameCopyRecord = 0x46200000u, kDepthRecord = 0x46200040u, kHalfRecord = 0x46200080u;
constexpr uint32_t kFrameCopyTexture = 0x47010000u, kDepthTexture = 0x47020000u, kHalfTexture = 0x47040000u;
constexpr uint32_t kHalfSurface = 0x47400000u;
constexpr uint32_t kDeclaration = 0x47600000u;
constexpr uint32_t kKeyA = 0x1234u, kKeyB = 0x5678u;
// Not zero, so a cleared word can be told from one left as it was.
constexpr uint32_t kFirstRecordWord = 0x77u;
// Differs from pass 0, so reading the depth range from the wrong pass gives wrong constants.
constexpr uint32_t kOwnPass = 5;

uint32_t U(uint64_t r) { return static_cast<uint32_t>(r); }
uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }
// The pair number is part of the answer, and the two stages have different bases, so a recorded
// shader word shows both which pair and which stage was asked for.
uint32_t VertexShader(uint32_t pair) { return 0x48000000u + pair; }
uint32_t PixelShader(uint32_t pair) { return 0x49000000u + pair; }
uint32_t Quad(uint32_t n) { return 0x47700000u + 0x100u * n; }  // what AddQuad call n answers
// Packs the low 16 bits of the helper's address above an 8-bit slot number: a helper at 0x82131234
// and slot 2 give 0xF0123402. The largest block has 24 slots, so the number never reaches the
// address bits.
uint32_t Marker(uint32_t helper, uint32_t i) { return 0xF0000000u | (helper & 0xFFFFu) << 8 | i; }

// The helpers answered by marking fakes, with their slot counts.
struct HelperSlots {
    uint32_t address, slots;
};
// The counts are used twice, by the fakes that take the slots and, written out again, by
// Expected(). A change here needs the same change there. With four resolves they account for 75 of
// the slots of one recording.
constexpr HelperSlots kMarked[] = {
    {rec::kRecordBeginStates, 24}, {rec::kRecordEndStates, 13}, {rec::kRecordTargets, 7},
    {rec::kRecordResolve, 6},      {dr::kRecordSetMain, 7},
};

struct Size {
    uint32_t width, height;
};

class DepthBlurRecord : public testing::TestWithParam<ConstantSet> {
protected:
    DepthBlurRecord() : world_(GetParam()) {
        const auto& image = world_.image();
        image.Write<uint32_t>(kEffect + fx::kTable, db::kTable);
        image.Write<uint32_t>(kEffect + fx::kKeyA, kKeyA);
        image.Write<uint32_t>(kEffect + fx::kKeyB, kKeyB);
        image.Write<uint32_t>(kEffect + fx::kCameraPass, kOwnPass);
        image.Write<uint32_t>(kEffect + fx::kFirstRecord, kFirstRecordWord);
        image.Write<uint32_t>(kEffect + db::kFrameCopy, kFrameCopyRecord);
        image.Write<uint32_t>(kEffect + db::kDepthTexture, kDepthRecord);
        image.Write<uint32_t>(kEffect + db::kHalfTexture, kHalfRecord);
        image.Write<uint32_t>(kEffect + db::kHalfSurface, kHalfSurface);
        image.Write<uint32_t>(kFrameCopyRecord + pe::render_texture::kHeader, kFrameCopyTexture);
        image.Write<uint32_t>(kDepthRecord + pe::render_texture::kHeader, kDepthTexture);
        image.Write<uint32_t>(kHalfRecord + pe::render_texture::kHeader, kHalfTexture);
        // The fixture's arrays and floats are declared after world_ but have their initialisers
        // run before this body, so they can be used here.
        for (uint32_t i = 0; i < 3; ++i) image.Write<uint32_t>(kEffect + db::kDepthParams + 4 * i, Bits(params_[i]));
        image.Write<uint32_t>(pe::table::kDeclaration, kDeclaration);
        // Camera pass 0's near and far; the effect's own pass holds others.
        world_.SetPassWord(0, 384, Bits(near_));
        world_.SetPassWord(0, 388, Bits(far_));
        // Decoy values: had the recorder used the effect's own pass, constant 36 would hold 3 and
        // 7.
        world_.SetPassWord(kOwnPass, 384, Bits(3.0f));
        world_.SetPassWord(kOwnPass, 388, Bits(7.0f));
        SetSize({1280, 720});
        for (const HelperSlots& h : kMarked) {
            world_.fakes().BindBody(h.address, [h](PPCContext& ctx, uint8_t* base) {
                // The list is in r3 for kRecordSetMain and in r4 for the others, which take the
                // effect in r3. The return address is read before the first reservation.
                const uint32_t list = U(h.address == dr::kRecordSetMain ? ctx.r3 : ctx.r4), lr = U(ctx.lr);
                uint32_t last = 0;
                for (uint32_t i = 0; i < h.slots; ++i) {
                    // One slot at a time, so the room can run out in the middle of a block. A
                    // refused reservation gives 0, nothing is stored through it, and the loop goes
                    // on asking.
                    last = cl::ReserveSlots(ctx, base, list, 1, lr);
                    if (last != 0) PPC_STORE_U32(last, Marker(h.address, i));
                }
                // The caller gets the last slot's address, or 0 when the last reservation was
                // refused.
                ctx.r3 = last;
            });
        }
        // Answers by call number, and Expected() counts from 0 for each recording, so quads_ must
        // be set back to 0 before recording again.
        world_.fakes().BindBody(rec::kAddQuad, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = Quad(quads_++); });
        world_.fakes().BindBody(rec::kShaderFirst, [](PPCContext& ctx, uint8_t*) { ctx.r3 = VertexShader(U(ctx.r3)); });
        world_.fakes().BindBody(rec::kShaderSecond, [](PPCContext& ctx, uint8_t*) { ctx.r3 = PixelShader(U(ctx.r3)); });
        // Clears what earlier tests have already reported, so that this test can expect its own
        // line in the log.
        cl::ResetRecorderReportsForTest();
        pe::ResetDroppedSequenceReportsForTest();
    }

    // Keeps the host's copy and the guest's fields the same; Expected() works from the host's
    // copy.
    void SetSize(Size s) {
        size_ = s;
        world_.image().Write<uint32_t>(kEffect + fx::kWidth, s.width);
        world_.image().Write<uint32_t>(kEffect + fx::kHeight, s.height);
    }
    // Returns the context as the function left it, for the checks on preserved registers.
    PPCContext Record() { return world_.Run(&__imp__sub_82134698, world_.Context(kEffect)); }
    float K(uint32_t word) const { return tc::TitleK(word, GetParam()); }
    // M as the image holds it: the shared set names the word with the glow's.
    float M() const { return std::bit_cast<float>(world_.image().Read<uint32_t>(dr::kMWord)); }

    // The host writer: both sequences' slots by the record's steps; nullopt
    // for a word left as the list held it.
    using Slot = std::array<std::optional<uint32_t>, 4>;
    // Gives one entry per 16-byte slot, in order from `head`: 8 for the first sequence and 131 for
    // the second, 139 in all.
    std::vector<Slot> Expected(uint32_t head) const {
        const auto n = std::nullopt;
        std::vector<Slot> s;
        // The slot's address comes from the number of slots already listed, so the second head
        // lands at head + 128. Only the low half of the first word changes; the upper half keeps
        // what the list held.
        auto head_slot = [&] {
            const uint32_t at = head + 16 * static_cast<uint32_t>(s.size());
            s.push_back({(cam::ListWordPattern(at) & 0xFFFF0000u) | rec::kHeadKind, 0u, n, n});
        };
        auto helper = [&](uint32_t address, uint32_t slots) {
            for (uint32_t i = 0; i < slots; ++i) s.push_back({Marker(address, i), n, n, n});
        };
        // In every command written here the second word is the number of data slots that follow:
        // (2, 9, 0) has nine after it and (36, 0, 0) none.
        auto command = [&](uint32_t w0, uint32_t w1, uint32_t w2) { s.push_back({w0, w1, w2, n}); };
        auto pair = [&](uint32_t w0, uint32_t w1) { s.push_back({w0, w1, n, n}); };
        auto word = [&](uint32_t w0) { s.push_back({w0, n, n, n}); };
        // `first` goes into bits 8 to 15: 35 gives 0x01012301 and 36 gives 0x01012401. The texel
        // command below has the same form for 32, which is 0x20.
        auto constants = [&](uint32_t first, const float (&data)[4]) {
            command(7, 1, 0x01010000u | first << 8 | 1u);
            s.push_back({Bits(data[0]), Bits(data[1]), Bits(data[2]), Bits(data[3])});
        };
        // Taken from the title's words and not written as 0, so the expectation follows the
        // constant set in use.
        const uint32_t zero = tc::TitleWordValue(tc::kZeroWord, GetParam());
        // The numerator is a title word as well. For a 1280 x 720 frame the half-size call divides
        // it by 640 and by 360.
        auto texel = [&](float w, float h) {
            command(7, 1, 0x01012001u);
            s.push_back({Bits(K(tc::post_effects_words::kOne) / w), Bits(K(tc::post_effects_words::kOne) / h),
                         zero, zero});
        };
        auto shaders = [&](uint32_t p) {
            command(8, 1, 0);
            word(VertexShader(p));
            command(9, 1, 0);
            word(PixelShader(p));
        };
        uint32_t quad = 0;
        // The pair leaves its third word open, and the quad's address is then put there. The
        // counter moves on with each draw, so the three draws expect Quad(0), Quad(1) and Quad(2).
        auto draw = [&] {
            command(19, 1, 0);
            pair(8, (3u << 16) | 40u);
            s.back()[2] = Quad(quad++);
        };
        // The odd frame gives 1279 >> 1 = 639 and 719 >> 1 = 359; the fractions are dropped before
        // the sizes become floats.
        const uint32_t half_w = size_.width >> 1, half_h = size_.height >> 1;
        const float m = M();

        // The first sequence: a head, the depth resolve and the closing command, 1 + 6 + 1 = 8
        // slots.
        head_slot();
        helper(rec::kRecordResolve, 6);
        command(36, 0, 0);

        // The second sequence starts with a head of its own, because it is submitted separately
        // and ahead of the first.
        head_slot();
        command(34, 1, 0);
        s.push_back({n, n, n, n});  // its slot, left as it is
        helper(rec::kRecordResolve, 6);
        command(10, 1, 0);
        word(kDeclaration);
        helper(rec::kRecordBeginStates, 24);
        command(2, 3, 0);
        command(0, 20, 1);
        command(0, 16, 1);
        command(0, 24, 2);
        helper(rec::kRecordTargets, 7);
        texel(static_cast<float>(half_w), static_cast<float>(half_h));
        command(4, 1, 0);
        pair(0, kFrameCopyTexture);
        shaders(27);
        draw();
        helper(rec::kRecordResolve, 6);
        command(4, 1, 0);
        pair(0, kHalfTexture);
        shaders(26);
        draw();
        helper(rec::kRecordResolve, 6);
        helper(dr::kRecordSetMain, 7);
        command(4, 2, 0);
        pair(0, kDepthTexture);
        pair(1, kHalfTexture);
        shaders(30);
        // The width is the whole frame's again, so an odd 1279 must not come back as twice 639.
        // The frame's height plays no part in the second value.
        texel(static_cast<float>(size_.width), m);
        command(2, 9, 0);
        // Three entries for each of the first words 0, 1 and 2. Entry 0 differs from the other two
        // in having 0 beside 16 where they have 1.
        for (const auto& i : {std::array<uint32_t, 3>{0, 20, 0}, {0, 16, 0}, {0, 24, 2}, {1, 20, 0}, {1, 16, 1},
                              {1, 24, 2}, {2, 20, 0}, {2, 16, 1}, {2, 24, 2}})
            command(i[0], i[1], i[2]);
        command(1, 1, 0);
        pair(60, 1);
        command(3, 1, 0);
        pair(0, 0x00010706u);
        command(1, 4, 0);
        for (const uint32_t state : {308u, 312u, 316u, 320u}) pair(state, 1);
        constants(35, {params_[0], params_[1], params_[2], m});
        // The last two are worked out from pass 0's pair: with 0.1 and 5000 they are about 4999.9
        // and 500. They are compared bit for bit, so the arithmetic here has to stay in single
        // precision.
        constants(36, {near_, far_, far_ - near_, far_ * near_});
        draw();
        helper(rec::kRecordEndStates, 13);
        command(36, 0, 0);
        return s;
    }

    // Every slot against the host writer, and the slot after the last untouched.
    void ExpectSequences(uint32_t head) const {
        const std::vector<Slot> want = Expected(head);
        // Runs one past the end on purpose: the extra slot must still hold the list's pattern,
        // which shows that nothing was written after the sequences.
        for (uint32_t i = 0; i <= want.size(); ++i) {
            for (uint32_t w = 0; w < 4; ++w) {
                const uint32_t at = head + 16 * i + 4 * w;
                // The size test comes first, so the extra slot never indexes the vector. A word
                // with no expected value must also still hold the pattern.
                const uint32_t expected = i < want.size() && want[i][w] ? *want[i][w] : cam::ListWordPattern(at);
                EXPECT_EQ(world_.image().Read<uint32_t>(at), expected) << fmt::format("slot {} word {}", i, w);
            }
        }
    }

    cam::RecordingWorld world_;
    Size size_{};
    uint32_t quads_ = 0;
    // Only the first value changes with the constant set.
    const float params_[3] = {GetParam() == ConstantSet::kPlausible ? 800.0f : 813.25f, 10.0f, 50.0f};
    const float near_ = GetParam() == ConstantSet::kPlausible ? 0.1f : 0.3720703125f;
    const float far_ = GetParam() == ConstantSet::kPlausible ? 5000.0f : 4711.13f;
};

// Both sequences in one chunk, word for word, and the two submissions in
// order; the odd sizes halved unsigned.
TEST_P(DepthBlurRecord, TwoSequencesAndTwoSubmissionsInOrder) {
    for (const Size size : {Size{1280, 720}, Size{1279, 719}}) {
        SCOPED_TRACE(fmt::format("{} x {}", size.width, size.height));
        SetSize(size);
        // The first pass has used three quads and cleared the effect's word, so both are put back
        // before the second size is recorded.
        quads_ = 0;
        world_.image().Write<uint32_t>(kEffect + fx::kFirstRecord, kFirstRecordWord);
        const uint32_t head = world_.SlotAt(0);
        // Marks the place in the call log, so the first size's submissions are not taken for the
        // second's.
        const size_t from = world_.CallsSoFar();
        const uint32_t used = world_.image().Read<uint32_t>(world_.list() + cl::kUsed);
        PPCContext entry = world_.Context(kEffect);
        PPCContext out = Record();
        ExpectSequences(head);
        // The list's used count grows by the 139 slots of the two sequences, helpers' slots
        // included.
        EXPECT_EQ(world_.image().Read<uint32_t>(world_.list() + cl::kUsed) - used,
                  dr::kFirstSequenceSlots + dr::kSecondSequenceSlots);

        const auto submits = world_.SubmitsSince(from);
        ASSERT_EQ(submits.size(), 2u);
        // The unit submitted is the address of a sequence's head slot. The sequence recorded
        // second goes in first.
        EXPECT_EQ(submits[0].unit, head + 16 * dr::kFirstSequenceSlots) << "H2 first";
        EXPECT_EQ(submits[0].layer, kKeyA) << "under the first key";
        EXPECT_EQ(submits[1].unit, head) << "then H1";
        EXPECT_EQ(submits[1].layer, kKeyB) << "under the second key";
        // The register holds a double, so the float is widened before its bits are compared.
        const uint64_t depth = std::bit_cast<uint64_t>(static_cast<double>(K(dr::kDepthWord)));
        EXPECT_EQ(submits[0].f1_bits, depth);
        EXPECT_EQ(submits[1].f1_bits, depth);

        // The quads: two of the half size with colour M, then the whole
        // size with colour K, none from the effect's origin.
        const auto quads = world_.fakes().CallsTo(rec::kAddQuad);
        // The fakes' log covers both sizes, with three quads to a recording: 3 calls after the
        // first pass and 6 after the second. The last three are this pass's.
        ASSERT_EQ(quads.size() % 3, 0u);
        const size_t q = quads.size() - 3;
        const float colours[3] = {M(), M(), K(dr::kKWord)};
        for (size_t i = 0; i < 3; ++i) {
            const auto& c = quads[q + i].at_entry;
            const uint32_t shift = i < 2 ? 1 : 0;
            EXPECT_EQ(U(c.r3), kEffect);
            EXPECT_EQ(U(c.r4), size.width >> shift) << "quad " << i;
            EXPECT_EQ(U(c.r5), size.height >> shift) << "quad " << i;
            EXPECT_EQ(U(c.r7), 0u) << "use-origin false";
            EXPECT_EQ(std::bit_cast<uint64_t>(c.f1), std::bit_cast<uint64_t>(static_cast<double>(colours[i])));
        }
        // The resolves: depth (20, 0), frame copy (0, -3), downsample (0, -3), blur (16, -3).
        const auto resolves = world_.fakes().CallsTo(rec::kRecordResolve);
        // Four resolves to a recording, so again the last four belong to this pass. They run
        // across both sequences, the depth one being from the first.
        ASSERT_GE(resolves.size(), 4u);
        // 0xFFFFFFFD is -3 as the register holds it.
        const uint32_t want[4][3] = {{kDepthTexture, 20, 0},
                                     {kFrameCopyTexture, 0, 0xFFFFFFFDu},
                                     {kHalfTexture, 0, 0xFFFFFFFDu},
                                     {kHalfTexture, 16, 0xFFFFFFFDu}};
        for (size_t i = 0; i < 4; ++i) {
            const auto& c = resolves[resolves.size() - 4 + i].at_entry;
            EXPECT_EQ(U(c.r3), kEffect);
            EXPECT_EQ(U(c.r4), cam::kRecordingList);
            EXPECT_EQ(U(c.r5), want[i][0]) << "resolve " << i;
            EXPECT_EQ(U(c.r6), want[i][1]) << "resolve " << i;
            EXPECT_EQ(U(c.r7), want[i][2]) << "resolve " << i;
            EXPECT_EQ(U(c.r8), 0u) << "the whole frame";
        }
        const auto targets = world_.fakes().CallsTo(rec::kRecordTargets);
        ASSERT_FALSE(targets.empty());
        EXPECT_EQ(U(targets.back().at_entry.r5), kHalfSurface);
        EXPECT_EQ(U(targets.back().at_entry.r6), 0u) << "no depth surface";
        const auto main = world_.fakes().CallsTo(dr::kRecordSetMain);
        ASSERT_FALSE(main.empty());
        EXPECT_EQ(U(main.back().at_entry.r4), 143u);

        EXPECT_EQ(world_.image().Read<uint32_t>(kEffect + fx::kFirstRecord), 0u);
        EXPECT_EQ(world_.image().Read<uint8_t>(world_.list() + cl::kOpenFlag), 0u) << "the chunk closed";
        // Closing the chunk must also bring the count of open chunks back to 0, or a later
        // recording would start with one outstanding.
        EXPECT_EQ(world_.image().Read<uint32_t>(cl::kOpenChunkCount), 0u);
        EXPECT_TRUE(world_.ZeroPageUntouched(world_.image()));
        // The stack pointer is back where it was, and r26 to r31 are registers a called function
        // has to preserve.
        EXPECT_EQ(out.r1, entry.r1);
        for (int r = 26; r <= 31; ++r) EXPECT_EQ(out.gpr(r), entry.gpr(r)) << "r" << r << " kept";

        // Winds the list back, so the second size is recorded over the same slots. The words left
        // open still hold the pattern then, as the first pass did not touch them either.
        world_.SetUsed(0);
        world_.SetWriteBase(head);
    }
}

// qel-fix: a refused slot anywhere (the record's own or a helper's) leaves
// both sequences unsubmitted, the chunk closed, nothing written at guest
// page 0 and +40 as it was.
TEST_P(DepthBlurRecord, EveryShortfallOfRoomSubmitsNothing) {
    test_support::LogFileCapture log;
    const uint32_t write_base = world_.SlotAt(0);
    // The limit comes from the host writer, so the loop covers every possible stopping point: 140
    // recordings, from room for 0 slots to room for all 139.
    const uint32_t length = static_cast<uint32_t>(Expected(write_base).size());
    ASSERT_EQ(length, dr::kFirstSequenceSlots + dr::kSecondSequenceSlots);
    for (uint32_t room = 0; room <= length; ++room) {
        SCOPED_TRACE(fmt::format("room for {} slots", room));
        world_.SetWriteBase(write_base);
        world_.image().Write<uint32_t>(kEffect + fx::kFirstRecord, kFirstRecordWord);
        // One more than the room wanted, because the list does not hand out its last free slot:
        // with room 138 there are 139 free and the recording must still be dropped.
        world_.SetFreeSlots(room + 1);
        quads_ = 0;
        const size_t from = world_.CallsSoFar();
        Record();
        const auto submits = world_.SubmitsSince(from);
        // A refused slot comes back as address 0, so a store made without a check would land in
        // this page.
        EXPECT_TRUE(world_.ZeroPageUntouched(world_.image()));
        EXPECT_EQ(world_.image().Read<uint8_t>(world_.list() + cl::kOpenFlag), 0u) << "the chunk closed";
        if (room < length) {
            EXPECT_TRUE(submits.empty());
            // The word is cleared only once the sequences are submitted; a dropped recording
            // leaves it for a later one.
            EXPECT_EQ(world_.image().Read<uint32_t>(kEffect + fx::kFirstRecord), kFirstRecordWord);
        } else {
            EXPECT_EQ(submits.size(), 2u);
            ExpectSequences(write_base);
            EXPECT_EQ(world_.image().Read<uint32_t>(kEffect + fx::kFirstRecord), 0u);
        }
        // Looked at after the first recording, when the log can hold just one such line. Several
        // reservations were refused in it, yet the line must appear once.
        if (room == 0) {
            // One line for the dropped recording, naming the record and the list.
            const std::string text = log.Text();
            const std::string line = fmt::format("DepthBlur::Record: a refused slot in its sequence of command list "
                                                 "0x{:08X}; the sequence is dropped, nothing submitted",
                                                 cam::kRecordingList);
            const size_t at = text.find(line);
            EXPECT_NE(at, std::string::npos) << text;
            EXPECT_EQ(text.find(line, at + 1), std::string::npos) << "once";
        }
        // Stops at the first room that fails, since the rooms after it would most likely repeat
        // the same messages.
        if (HasFailure()) break;
    }
}

// Through the caller: the per-frame loop reaches the record through slot 0
// of the depth blur's table (title data), and then clears +8056 and +48 and
// flips the bank.
TEST_P(DepthBlurRecord, RecordAllReachesItThroughItsTable) {
    const auto& image = world_.image();
    constexpr uint32_t kSlot = 3;
    image.Write<uint32_t>(db::kTable + 4 * fx::kSlotRecord, dr::kFunction);
    image.PlaceInLookupTable(dr::kFunction, &sub_82134698);
    // Empties every effect slot first, so the loop finds this effect alone, in slot 3.
    for (uint32_t slot = 0; slot < pe::table::kEffectSlots; ++slot) image.Write<uint32_t>(pe::table::Slot(slot), 0);
    image.Write<uint32_t>(pe::table::Slot(kSlot), kEffect);
    // Slot 3's descriptor names pass 0, and the next line enables that pass.
    image.Write<uint32_t>(pe::descriptor::At(kSlot) + pe::descriptor::kCameraPass, 0);
    world_.SetPassWord(0, camera_pass::kEnabled, 1);
    image.Write<uint32_t>(kEffect + fx::kOff, 0);
    // These three start non-zero, so the zeros expected at the end show that the loop has written
    // them.
    image.Write<uint32_t>(kEffect + fx::kVerticesUsed, 9);
    image.Write<uint32_t>(kEffect + fx::kUpdated, 1);
    image.Write<uint32_t>(kEffect + fx::kBank, 1);
    const uint32_t head = world_.SlotAt(0);
    const size_t from = world_.CallsSoFar();
    // No effect is passed in: the loop has to find it in the slot, take the function from the
    // effect's own table and look that address up.
    world_.Run(&__imp__sub_82133960, world_.Context());
    const auto submits = world_.SubmitsSince(from);
    ASSERT_EQ(submits.size(), 2u);
    EXPECT_EQ(submits[0].unit, head + 16 * dr::kFirstSequenceSlots);
    EXPECT_EQ(submits[0].layer, kKeyA);
    EXPECT_EQ(submits[1].unit, head);
    EXPECT_EQ(submits[1].layer, kKeyB);
    ExpectSequences(head);
    EXPECT_EQ(image.Read<uint32_t>(kEffect + fx::kFirstRecord), 0u);
    EXPECT_EQ(image.Read<uint32_t>(kEffect + fx::kVerticesUsed), 0u);
    EXPECT_EQ(image.Read<uint32_t>(kEffect + fx::kUpdated), 0u);
    EXPECT_EQ(image.Read<uint32_t>(kEffect + fx::kBank), 0u);
}

// Runs each test with both constant sets; the scrambled one catches a constant that was written
// into the code in place of being read from the title's data.
INSTANTIATE_TEST_SUITE_P(Sets, DepthBlurRecord, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
