// TargetFilter::Record on the recording world (a render owner, one list
// with a patterned buffer, a draw queue whose Submit is logged): the choice
// of target and shader pairs by the flags against camera passes 11 and 12,
// a render target of 0, the sequence's slots against a host writer of the
// record's steps (the recording helpers are fakes that take their slot
// counts one slot at a time and mark each slot), and every shortfall of
// room: nothing submitted, nothing at guest page 0, the chunk closed.
#include <bit>
#include <cstdint>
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
#include "support/title_constants.h"

namespace {
namespace QEL_TEST_UNIT {

namespace pe = ::post_effects;
namespace fx = ::post_effects::effect;
namespace rec = ::post_effects::recording;
namespace tf = ::post_effects::target_filter;
namespace cam = test_support::camera;
namespace cl = ::command_list;
using test_support::physics::ConstantSet;

constexpr uint32_t kEffect = 0x46000000u;
constexpr uint32_t kFilterSurface = 0x47400000u;
constexpr uint32_t kTarget = 0x47500000u;       // what RenderTarget answers
constexpr uint32_t kDeclaration = 0x47600000u;  // the table's word 15
constexpr uint32_t kQuad = 0x47700000u;         // what AddQuad answers
constexpr uint32_t kWidth = 1024, kHeight = 576;
constexpr uint32_t kFirstRecordWord = 0x77u;    // +40 before the record

uint32_t U(uint64_t r) { return static_cast<uint32_t>(r); }
// The two shader tables answer from different bases, so a vertex word in a pixel slot, or the
// wrong pair, shows up as a mismatch: pair 28 gives 0x4800001C here and 0x4900001C from
// PixelShader.
uint32_t VertexShader(uint32_t pair) { return 0x48000000u + pair; }
uint32_t PixelShader(uint32_t pair) { return 0x49000000u + pair; }
// The helper's low address half sits above an 8-bit slot index, so a marker tells both who took
// the slot and in which order. A helper ending in 0x1234 marks its slot 5 as 0xF0123405. The index
// must stay below 256 or it would run into the address bits; the longest helper here takes 24.
uint32_t Marker(uint32_t helper, uint32_t i) { return 0xF0000000u | (helper & 0xFFFFu) << 8 | i; }

// The helpers' slot counts.
struct HelperSlots {
    uint32_t address, slots;
};
// Expected() repeats these counts as literals, so a change here has to be made there as well, and
// in the total of 91 that the shortfall test asserts.
constexpr HelperSlots kHelpers[] = {
    {rec::kRecordBeginStates, 24}, {rec::kRecordEndStates, 13}, {rec::kRecordTargets, 7},
    {rec::kRecordTexelSize, 2},    {rec::kRecordResolve, 6},
};

class TargetFilterRecord : public testing::TestWithParam<ConstantSet> {
protected:
    // Everything but the flags and the two pass words is set here; each test writes those before
    // it calls Record().
    TargetFilterRecord() : world_(GetParam()) {
        const auto& image = world_.image();
        image.Write<uint32_t>(kEffect + fx::kTable, tf::kTable);
        image.Write<uint32_t>(kEffect + fx::kKeyA, 0x1234u);
        image.Write<uint32_t>(kEffect + fx::kKeyB, 0x5678u);
        image.Write<uint32_t>(kEffect + fx::kWidth, kWidth);
        image.Write<uint32_t>(kEffect + fx::kHeight, kHeight);
        image.Write<uint32_t>(kEffect + fx::kFirstRecord, kFirstRecordWord);
        image.Write<uint32_t>(kEffect + tf::kSurface, kFilterSurface);
        image.Write<uint32_t>(pe::table::kDeclaration, kDeclaration);
        for (const HelperSlots& h : kHelpers) {
            world_.fakes().BindBody(h.address, [h](PPCContext& ctx, uint8_t* base) {
                const uint32_t list = U(ctx.r4), lr = U(ctx.lr);
                uint32_t last = 0;
                // The loop goes on after a refused slot, so a shortage can begin at any slot
                // inside a helper and the remaining requests are still made.
                for (uint32_t i = 0; i < h.slots; ++i) {
                    last = cl::ReserveSlots(ctx, base, list, 1, lr);
                    // A refused request answers 0, and storing through it would write guest page
                    // 0, which the shortfall test requires untouched. Just word 0 is marked; the
                    // other three keep the buffer's pattern, as kLeft expects.
                    if (last != 0) PPC_STORE_U32(last, Marker(h.address, i));
                }
                // The answer is the last slot's address, or 0 when that slot was refused, which is
                // how the record can learn of a shortage inside the helper.
                ctx.r3 = last;
            });
        }
        world_.fakes().BindBody(rec::kAddQuad, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kQuad; });
        world_.fakes().BindBody(rec::kShaderFirst, [](PPCContext& ctx, uint8_t*) { ctx.r3 = VertexShader(U(ctx.r3)); });
        world_.fakes().BindBody(rec::kShaderSecond, [](PPCContext& ctx, uint8_t*) { ctx.r3 = PixelShader(U(ctx.r3)); });
        // The body reads target_ when it is called, not when it is bound, so a test may change the
        // answer after construction. The logged argument is the target index the record chose.
        world_.fakes().BindBody(rec::kRenderTarget, [this](PPCContext& ctx, uint8_t*) {
            asked_.push_back(U(ctx.r3));
            ctx.r3 = target_;
        });
        cl::ResetRecorderReportsForTest();
        pe::ResetDroppedSequenceReportsForTest();
    }

    void Enable(uint32_t pass, uint32_t on) {
        world_.image().Write<uint32_t>(camera_pass::Pass(pass) + camera_pass::kEnabled, on);
    }
    PPCContext Record() { return world_.Run(&__imp__sub_82135B50, world_.Context(kEffect)); }
    uint32_t Used() const { return world_.image().Read<uint32_t>(world_.list() + cl::kUsed); }

    // The host writer: the sequence's slots by the record's steps, each as
    // the words it must hold (nullopt-like: kLeft for a word left alone).
    static constexpr uint64_t kLeft = ~0ull;
    struct Slot {
        uint64_t w[4];
    };
    // Builds the sequence from its arguments alone and never reads guest memory, so it can be
    // called before or after the record runs. The flags change the shader words but not the
    // layout, so the length is the same for both choices of pairs.
    std::vector<Slot> Expected(uint32_t head, uint32_t target, bool pairs_28) const {
        std::vector<Slot> s;
        const uint32_t head_word0 = cam::ListWordPattern(head);
        // The head's first word is half written: its upper 16 bits keep the pattern and the lower
        // 16 take the kind. Word 1 becomes 0.
        s.push_back({{(head_word0 & 0xFFFF0000u) | rec::kHeadKind, 0, kLeft, kLeft}});
        auto helper = [&](uint32_t address, uint32_t slots) {
            for (uint32_t i = 0; i < slots; ++i) s.push_back({{Marker(address, i), kLeft, kLeft, kLeft}});
        };
        auto command = [&](uint32_t id, uint32_t w1, uint32_t w2) { s.push_back({{id, w1, w2, kLeft}}); };
        auto word = [&](uint32_t w0) { s.push_back({{w0, kLeft, kLeft, kLeft}}); };
        helper(rec::kRecordBeginStates, 24);
        command(10, 1, 0);
        word(kDeclaration);
        command(2, 3, 0);
        command(0, 20, 0);
        command(0, 16, 0);
        command(0, 24, 2);
        // Each pass takes 23 slots: 7 + 2 from the helpers, 8 written by the record itself, and 6
        // for the resolve. The same target goes into both passes.
        for (const uint32_t pair : {pairs_28 ? 28u : 24u, pairs_28 ? 29u : 25u}) {
            helper(rec::kRecordTargets, 7);
            helper(rec::kRecordTexelSize, 2);
            command(4, 1, 0);
            s.push_back({{0, target, kLeft, kLeft}});
            command(8, 1, 0);
            word(VertexShader(pair));
            command(9, 1, 0);
            word(PixelShader(pair));
            command(19, 1, 0);
            // The second word packs two halves: 3 in the upper and 40 in the lower, 0x00030028.
            s.push_back({{8, (3u << 16) | 40u, kQuad, kLeft}});
            helper(rec::kRecordResolve, 6);
        }
        helper(rec::kRecordEndStates, 13);
        command(36, 0, 0);
        return s;
    }
    // Every slot of the sequence against the host writer, words left alone
    // holding the buffer's pattern; the slot after it untouched.
    void ExpectSequence(const test_support::GuestImage& image, uint32_t head, uint32_t target, bool pairs_28) const {
        const std::vector<Slot> want = Expected(head, target, pairs_28);
        for (uint32_t i = 0; i < want.size(); ++i) {
            for (uint32_t w = 0; w < 4; ++w) {
                // A slot is 16 bytes of four words, so slot 2 word 1 lies at head + 36.
                const uint32_t at = head + 16 * i + 4 * w;
                const uint32_t expected = want[i].w[w] == kLeft ? cam::ListWordPattern(at) : U(want[i].w[w]);
                EXPECT_EQ(image.Read<uint32_t>(at), expected) << fmt::format("slot {} word {}", i, w);
            }
        }
        const uint32_t after = head + 16 * static_cast<uint32_t>(want.size());
        EXPECT_EQ(image.Read<uint32_t>(after), cam::ListWordPattern(after)) << "nothing past the end slot";
    }

    cam::RecordingWorld world_;
    // Answer of the fake render target call; 0 stands for no target.
    uint32_t target_ = kTarget;
    std::vector<uint32_t> asked_;
};

// Flags against passes 11 and 12: bit 1 wants pass 12 (target 4), else bit
// 2 pass 11 (target 3); bit 2 picks pairs 28 and 29.
TEST_P(TargetFilterRecord, FlagsChooseTheTargetAndPairsAgainstPassesElevenAndTwelve) {
    struct Case {
        uint32_t flags, pass11, pass12;
        bool records;
        uint32_t index;
        bool pairs_28;
    };
    // The target and the pairs are chosen separately: flags 3 takes target 4 with pairs 28 and 29,
    // flags 5 takes target 4 with 24 and 25. A pass that is on does not help the other choice:
    // flags 2 with just pass 12 on records nothing, and neither do flags 0 or 4 with both on.
    const Case cases[] = {
        {0, 1, 1, false, 0, false}, {4, 1, 1, false, 0, false},
        {1, 0, 1, true, 4, false},  {1, 1, 0, false, 0, false},
        {2, 1, 0, true, 3, true},   {2, 0, 1, false, 0, false},
        {3, 1, 1, true, 4, true},   {3, 1, 0, false, 0, false},  // pass 12 decides even with pass 11 on
        {5, 0, 1, true, 4, false},  {6, 1, 0, true, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("flags {} pass 11 {} pass 12 {}", c.flags, c.pass11, c.pass12));
        world_.image().Write<uint32_t>(kEffect + fx::kFlags, c.flags);
        world_.image().Write<uint32_t>(kEffect + fx::kFirstRecord, kFirstRecordWord);
        Enable(11, c.pass11);
        Enable(12, c.pass12);
        asked_.clear();
        const uint32_t head = world_.SlotAt(0);
        const uint32_t used = Used();
        const size_t from = world_.CallsSoFar();
        // Cloned after the case's own writes, so the comparison below sees just what the record
        // changed.
        const test_support::GuestImage before = world_.image().Clone();
        Record();
        const auto submits = world_.SubmitsSince(from);
        if (!c.records) {
            // The pass is checked before the render target is asked for, so a disabled pass leaves
            // no call behind.
            EXPECT_TRUE(asked_.empty());
            EXPECT_TRUE(submits.empty());
            EXPECT_EQ(Used(), used);
            EXPECT_EQ(world_.image().Read<uint32_t>(kEffect + fx::kFirstRecord), kFirstRecordWord);
            // The predicate is true outside the stack, where the record may not write. The
            // unsigned subtraction wraps for addresses below the stack's bottom, so one comparison
            // covers both ends.
            EXPECT_TRUE(test_support::ChangedAddresses(before, world_.image(), 8, [](uint32_t a) {
                            return a - (test_support::kStackTop - test_support::kStackSize) >= test_support::kStackSize;
                        }).empty());
            continue;
        }
        // Exactly one request is expected, although the answer is written into both passes.
        EXPECT_EQ(asked_, std::vector<uint32_t>{c.index});
        ExpectSequence(world_.image(), head, kTarget, c.pairs_28);
        ASSERT_EQ(submits.size(), 1u);
        EXPECT_EQ(submits[0].unit, head) << "the head";
        EXPECT_EQ(submits[0].layer, 0x1234u) << "the first ordering key";
        // Compared as bits, so even a difference in the sign of zero would fail.
        EXPECT_EQ(submits[0].f1_bits, std::bit_cast<uint64_t>(static_cast<double>(
                                          test_support::physics::TitleK(rec::kSubmitDepthWord, GetParam()))));
        EXPECT_EQ(world_.image().Read<uint32_t>(kEffect + fx::kFirstRecord), 0u);
        EXPECT_EQ(world_.image().Read<uint8_t>(world_.list() + cl::kOpenFlag), 0u) << "the chunk closed";
        // The next case records from a fresh write base.
        world_.SetUsed(0);
        // The buffer is not patterned again. That works because every recorded case writes the
        // same word positions, so words left alone and the slot after the end still hold the
        // pattern.
        world_.SetWriteBase(head);
    }
}

TEST_P(TargetFilterRecord, ARenderTargetOfZeroRecordsNothingAndKeepsTheFirstRecordWord) {
    world_.image().Write<uint32_t>(kEffect + fx::kFlags, 2);
    Enable(11, 1);
    target_ = 0;
    const size_t from = world_.CallsSoFar();
    const uint32_t used = Used();
    Record();
    // The request was made, so the flags and pass 11 let the record through and it was the zero
    // answer that stopped it, before any slot was taken.
    EXPECT_EQ(asked_, std::vector<uint32_t>{3});
    EXPECT_TRUE(world_.SubmitsSince(from).empty());
    EXPECT_EQ(Used(), used);
    EXPECT_EQ(world_.image().Read<uint32_t>(world_.SlotAt(0)), cam::ListWordPattern(world_.SlotAt(0)))
        << "the write base stays where it was: no chunk";
    EXPECT_EQ(world_.image().Read<uint32_t>(kEffect + fx::kFirstRecord), kFirstRecordWord);
}

// With room for k slots, k below the sequence's length: nothing submitted,
// nothing at guest page 0, the chunk closed, +40 kept; with exactly enough,
// the whole sequence.
TEST_P(TargetFilterRecord, EveryShortfallOfRoomSubmitsNothing) {
    world_.image().Write<uint32_t>(kEffect + fx::kFlags, 1);
    Enable(12, 1);
    const uint32_t write_base = world_.SlotAt(0);
    const uint32_t length = static_cast<uint32_t>(Expected(write_base, kTarget, false).size());
    // The sum is 1 head, 24 begin states, 6 setup slots, 2 x 23 for the passes, 13 end states and
    // 1 end slot.
    ASSERT_EQ(length, 91u);
    for (uint32_t room = 0; room <= length; ++room) {
        SCOPED_TRACE(fmt::format("room for {} slots", room));
        world_.SetWriteBase(write_base);
        // Written again each round, so that a kept word is told apart from one cleared to 0 by a
        // completed recording.
        world_.image().Write<uint32_t>(kEffect + fx::kFirstRecord, kFirstRecordWord);
        // AllocateSlots gives a slot while used + 1 is below the capacity.
        world_.SetFreeSlots(room + 1);
        // The call log grows over the rounds; this position limits the check to the current one.
        // In the round with room for 90, just the closing {36, 0, 0} slot is refused, and that
        // alone must prevent the submission.
        const size_t from = world_.CallsSoFar();
        Record();
        const auto submits = world_.SubmitsSince(from);
        EXPECT_TRUE(world_.ZeroPageUntouched(world_.image()));
        EXPECT_EQ(world_.image().Read<uint8_t>(world_.list() + cl::kOpenFlag), 0u) << "the chunk closed";
        if (room < length) {
            EXPECT_TRUE(submits.empty());
            EXPECT_EQ(world_.image().Read<uint32_t>(kEffect + fx::kFirstRecord), kFirstRecordWord);
        } else {
            ASSERT_EQ(submits.size(), 1u);
            EXPECT_EQ(submits[0].unit, write_base);
            ExpectSequence(world_.image(), write_base, kTarget, false);
            EXPECT_EQ(world_.image().Read<uint32_t>(kEffect + fx::kFirstRecord), 0u);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, TargetFilterRecord, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
