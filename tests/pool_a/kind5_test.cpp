// The pool-A kind-5 object against its description: the ids its set-up
// requests (front end and race, chosen index, model number, the owner's
// index word, refused numbers), the completion of each of its eight blocks
// and of a stray handle, a release while it loads, the finishing step's
// texture sources and walks, the per-frame colour step's fourteen walks in
// their order (also hidden through the draw-step list), the paint's triples,
// the texture numbers, construction, release and destruction, and an object
// and a parameter block ending at 2^32.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "debug/draw_steps.h"
#include "debug/flags.h"
#include "kind5_fixture.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::pool_a;
using namespace test_support::pool_a::kind5;
using test_support::ExpectedCall;
using test_support::GuestImage;
namespace rb = scene_core::resource_block;

// A mark in the expected ids only: no request may be made for that block. It shares its value with
// kNone, which is an input.
constexpr uint32_t kRefused = 0xFFFFFFFFu;
constexpr uint32_t kNone = 0xFFFFFFFFu;  // no chosen index
// The object holds the address of the index word, not the word itself; this is where the cases put
// the word.
constexpr uint32_t kIndexWordAt = 0x4A500000u;

// The 156 bytes an owner hands over, with the words a case sets.
struct Params {
    // The defaults name no index on either side, so the model number decides the ids. A p0 of 3
    // makes the race cases go by the owner's index word instead.
    uint32_t p0 = 1, chosen0 = kNone, chosen1 = kNone, other0 = 0, other1 = 0;
};
void WriteParams(const Kind5World& k, uint32_t at, const Params& p) {
    // The filler goes in first, as the named words below overwrite parts of it. Each word differs
    // from the others, so the copy check in the id test also notices two words exchanged.
    for (uint32_t i = 0; i < 39; ++i) k.Put(at + 4 * i, 0x5A000000u + i);  // words no step reads as ids
    k.Put(at + 0, p.p0);
    k.Put(at + 16, p.chosen0);
    k.Put(at + 32, p.chosen1);
    k.Put(at + 116, p.other0);
    k.Put(at + 120, p.other1);
}

// One row of the id table. `mode` 0 is the front end, 1 and 2 are the race; `x` is the value
// stored where `index_word` points. `want` has two entries for each side, so side j's are at 2j
// and 2j + 1.
struct IdCase {
    const char* name;
    uint32_t mode;
    Params params;
    uint32_t n;
    uint32_t index_word;  // the address at +3264 (0: none)
    uint32_t x;
    std::array<uint32_t, 4> want;  // M2a, Ka, M2b, Kb (kRefused: not requested)
    std::array<uint32_t, 2> m1;    // M1a, M1b
};

class Kind5Ids : public ::testing::TestWithParam<std::tuple<IdCase, ConstantSet>> {};

TEST_P(Kind5Ids, TheSetUpRequestsTheIdsOfBothSidesInOrder) {
    const auto& [c, set] = GetParam();
    Kind5World k(set, c.mode);
    // Construct sets the model number to 5, so the case's own number has to come after it.
    k.Construct();
    k.SetModelNumber(c.n);
    k.Put(kObject + k5::kIndexWord, c.index_word);
    k.Put(kIndexWordAt, c.x);
    WriteParams(k, kParams, c.params);
    // With the loader faked, the set-up's requests are only logged, and the ids need not be served
    // by the archive.
    k.w.s.Fake(sc::fn::kLoadBlockShared);

    k.Run(f::kSetUp, kObject, kParams);

    std::vector<ExpectedCall> want;
    for (uint32_t j = 0; j < 2; ++j) {
        // Both sides expect the same four return addresses, one for each kind of block. The side
        // shows only in the block's address in r3, the id in r4 and the order.
        const auto request = [&](uint32_t block, uint32_t id, uint32_t site) {
            want.push_back(ExpectedCall{.step = "side " + std::to_string(j), .callee = sc::fn::kLoadBlockShared,
                                        .lr = site}
                               .R(3, kObject + block)
                               .R(4, id)
                               .R(5, kObject)
                               .R(6, f::kOnLoaded));
        };
        request(k5::M1Block(j), c.m1[j], sites::kSetUpLoad[0]);
        // A refused id drops its own request and no other: M1 and M3 are still asked for on that
        // side.
        if (c.want[2 * j] != kRefused) request(k5::M2Block(j), c.want[2 * j], sites::kSetUpLoad[1]);
        if (c.want[2 * j + 1] != kRefused) request(k5::KBlock(j), c.want[2 * j + 1], sites::kSetUpLoad[2]);
        request(k5::M3Block(j), 887, sites::kSetUpLoad[3]);
    }
    // Only the loader's calls are compared, so other logged calls do not disturb the order checked
    // here.
    std::vector<test_support::LoggedCall> got;
    for (const auto& call : k.w.s.log.Calls())
        if (call.callee == sc::fn::kLoadBlockShared) got.push_back(call);
    EXPECT_EQ(test_support::FirstDifferingCall(got, want), "");
    for (uint32_t j = 0; j < 2; ++j) {
        // A refused block must be marked as having nothing to load. The finishing step waits while
        // the last block's state is reading, so the state matters as much as the absent request.
        if (c.want[2 * j] == kRefused) { EXPECT_EQ(k.Word(kObject + k5::M2Block(j) + rb::kState), rb::kNoBlock) << j; }
        if (c.want[2 * j + 1] == kRefused) { EXPECT_EQ(k.Word(kObject + k5::KBlock(j) + rb::kState), rb::kNoBlock) << j; }
    }
    // The parameters land at +28 unchanged, filler included: word n of the block is at 28 + 4n, so
    // p3 is at +40 and p7 at +56.
    for (uint32_t i = 0; i < 156; i += 4) EXPECT_EQ(k.Word(kObject + 28 + i), k.Word(kParams + i)) << i;
}

// The expected ids go up in steps of three. A chosen index c gives 696 + 3c for M2 and 695 + 3c
// for K, so 2 gives 702 and 701; the sum wraps at 32 bits, as 0x7FFFFFFF shows. Number 5 without
// an index gives 588 + 15 = 603 and 587 + 15 = 602, while 20 and 25 give the ids of chosen index
// 0. The race adds one to M2 alone. An index word of 4 gives 649 + 12 = 661 and 647 + 12 = 659.
// Any nonzero `other` word turns M1 from 582 to 584.
const IdCase kIdCases[] = {
    {"FrontEndNumberFive", 0, {}, 5, 0, 0, {603, 602, 603, 602}, {582, 582}},
    {"FrontEndChosenTwo", 0, {.chosen0 = 2}, 5, 0, 0, {702, 701, 603, 602}, {582, 582}},
    {"RaceChosenTwo", 1, {.chosen0 = 2}, 5, 0, 0, {703, 701, 604, 602}, {582, 582}},
    {"RaceIndexWordFour", 2, {.p0 = 3, .chosen0 = 2, .chosen1 = 7}, 5, kIndexWordAt, 4, {661, 659, 661, 659},
     {582, 582}},
    {"FrontEndIgnoresTheIndexWord", 0, {.p0 = 3}, 5, kIndexWordAt, 4, {603, 602, 603, 602}, {582, 582}},
    {"OtherFirstModelOnSideZero", 0, {.other0 = 1, .other1 = 0}, 5, 0, 0, {603, 602, 603, 602}, {584, 582}},
    {"OtherFirstModelOnSideOne", 1, {.other0 = 0, .other1 = 0x80000000u}, 5, 0, 0, {604, 602, 604, 602}, {582, 584}},
    {"FrontEndNumber25", 0, {}, 25, 0, 0, {696, 695, 696, 695}, {582, 582}},
    {"RaceNumber25", 1, {}, 25, 0, 0, {697, 695, 697, 695}, {582, 582}},
    {"FrontEndNumber20", 0, {.chosen1 = 0}, 20, 0, 0, {696, 695, 696, 695}, {582, 582}},
    {"RaceNumber19", 1, {.chosen1 = 0}, 19, 0, 0, {646, 644, 697, 695}, {582, 582}},
    {"FrontEndNumberZero", 0, {}, 0, 0, 0, {588, 587, 588, 587}, {582, 582}},
    {"ChosenFarIndex", 0, {.chosen0 = 200, .chosen1 = 0x7FFFFFFFu}, 5, 0, 0,
     {1296, 1295, 0x7FFFFFFDu + 696, 0x7FFFFFFDu + 695}, {582, 582}},
    // The owner left no index word: the chosen index is taken as -1 on
    // both sides, whatever p4 and p8 say.
    {"RaceIndexWordMissing", 1, {.p0 = 3, .chosen0 = 2}, 5, 0, 0, {604, 602, 604, 602}, {582, 582}},
    // Model numbers outside 0..44 choose nothing; a chosen index needs none.
    {"NumberPastTheTable", 0, {.chosen1 = 1}, 45, 0, 0, {kRefused, kRefused, 699, 698}, {582, 582}},
    {"NumberMinusOne", 1, {}, 0xFFFFFFFFu, 0, 0, {kRefused, kRefused, kRefused, kRefused}, {582, 582}},
    {"NumberHuge", 1, {.p0 = 3}, 0x7FFFFFFFu, 0, 0, {kRefused, kRefused, kRefused, kRefused}, {582, 582}},
    {"NumberPastTheTableWithIndexWord", 1, {.p0 = 3}, 200, kIndexWordAt, 1, {652, 650, 652, 650}, {582, 582}},
};

// Eighteen rows under two constant sets make 36 tests. The ids are expected to be the same under
// both sets.
INSTANTIATE_TEST_SUITE_P(Table, Kind5Ids, ::testing::Combine(::testing::ValuesIn(kIdCases), kBothSets),
                         [](const auto& info) {
                             // Test names must be unique and made of letters, digits and
                             // underscores, so a new row needs such a name; the suffix keeps its
                             // two runs apart.
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == ConstantSet::kPlausible ? "Plausible" : "Scrambled");
                         });

class Kind5 : public ::testing::TestWithParam<ConstantSet> {
protected:
    // A new world for each test, in mode 0. The framework sets the parameter before it constructs
    // the fixture, so GetParam can be used here.
    Kind5World k{GetParam()};

    // The eight requests as the set-up makes them, each resource served
    // with `size` bytes; the tickets in the order M1a, M2a, Ka, M3a, M1b, M2b,
    // Kb, M3b.
    std::array<uint32_t, 8> SetUp(uint32_t size = 0x100) {
        // Having a parameter, this SetUp hides the framework's and does not override it: it runs
        // only where a test calls it, and after Construct. With other1 set, M1b asks for 584 while
        // M1a asks for 582, and the default number 5 gives 603 and 602 on both sides.
        WriteParams(k, kParams, {.other1 = 1});
        // Five ids cover the eight requests, since both sides share those of M2, K and M3.
        for (uint32_t id : {582u, 584u, 603u, 602u, 887u}) k.w.archive.Serve(id, size);
        k.Run(f::kSetUp, kObject, kParams);
        std::array<uint32_t, 8> t{};
        for (uint32_t j = 0; j < 2; ++j) {
            // Ticket i belongs to side i / 4 and block i % 4, the numbering BlockOf and BuiltOf
            // take. The loops over eight blocks depend on this.
            t[4 * j + 0] = k.Word(kObject + k5::M1Block(j) + rb::kRequest);
            t[4 * j + 1] = k.Word(kObject + k5::M2Block(j) + rb::kRequest);
            t[4 * j + 2] = k.Word(kObject + k5::KBlock(j) + rb::kRequest);
            t[4 * j + 3] = k.Word(kObject + k5::M3Block(j) + rb::kRequest);
        }
        k.w.s.log.Clear();
        return t;
    }
    // The step returns 0 while it waits and 1 once it has run.
    uint32_t Finish() { return static_cast<uint32_t>(k.Run(f::kFinish, kObject).r3); }
};

// Block b of side j (0 M1, 1 M2, 2 K, 3 M3) and what it builds.
uint32_t BlockOf(uint32_t j, uint32_t b) {
    const uint32_t blocks[4] = {k5::M1Block(j), k5::M2Block(j), k5::KBlock(j), k5::M3Block(j)};
    return blocks[b];
}
uint32_t BuiltOf(uint32_t j, uint32_t b) {
    // Keep this in the order of BlockOf's list. A K block fills a package holder and not a model,
    // so index 2 is treated apart by the completion test: i = 6 is side 1, block 2, that is Kb.
    const uint32_t built[4] = {k5::M1(j), k5::M2(j), k5::Holder(j), k5::M3(j)};
    return built[b];
}

TEST_P(Kind5, EachCompletionBuildsItsOwnMemberAndAStrayOneChangesNothing) {
    k.Construct();
    const auto tickets = SetUp();
    // If neighbouring requests had the same ticket, a completion could not be tied to one block.
    for (uint32_t t = 1; t < 8; ++t) ASSERT_NE(tickets[t], tickets[t - 1]);

    const GuestImage untouched = k.w.image().Clone();
    // The callback is run directly, with a ticket number 100 past the last one, a valid buffer and
    // the object in r6. It has to search the blocks, match none and leave every byte of the object
    // as it was.
    k.Run(f::kOnLoaded, tickets[7] + 100, kStaging, 0, kObject);
    EXPECT_EQ(k.FirstDifference(untouched, kObject, k5::kSize), "");
    EXPECT_TRUE(k.w.s.log.Calls().empty());

    // Completed from the last request back: each finds its own block.
    for (uint32_t i = 8; i-- > 0;) {
        const uint32_t j = i / 4, b = i % 4;
        SCOPED_TRACE(i);
        k.w.s.log.Clear();
        k.w.archive.Complete(tickets[i]);
        std::vector<ExpectedCall> want;
        // A K block makes two calls in a fixed order: the package is loaded from the staging
        // buffer, then the side's vector is bound to it through its class table.
        if (b == 2) {
            want = {ExpectedCall{.step = "package", .callee = f::kPackageLoad, .lr = sites::kLoadedPackage}
                        .R(3, kObject + k5::Holder(j))
                        .R(4, kStaging),
                    ExpectedCall{.step = "bind", .callee = kVectorBind, .lr = sites::kLoadedBind}
                        .R(3, kObject + k5::Vector(j))
                        .R(4, 0)
                        .R(5, kObject + k5::Holder(j))};
        } else {
            want = {ExpectedCall{.step = "model", .callee = kModelLoad, .lr = sites::kLoadedModel}
                        .R(3, kObject + BuiltOf(j, b))
                        .R(4, kStaging)
                        .R(5, 0)};
            // Model::Load's fake copied the buffer's first word into this model, so the right
            // member was built from the right data.
            EXPECT_EQ(k.Word(kObject + BuiltOf(j, b) + kBuiltMark), k.Word(kStaging));
        }
        EXPECT_EQ(k.Script(want), "");
        EXPECT_EQ(k.Word(kObject + BlockOf(j, b) + rb::kState), rb::kUsed);
        EXPECT_EQ(k.Word(kObject + BlockOf(j, b) + rb::kBuffer), 0u) << "the buffer given back";
        // The blocks with lower numbers have not completed yet; a completion that touched a
        // neighbour would show here.
        for (uint32_t other = 0; other < i; ++other)
            EXPECT_EQ(k.Word(kObject + BlockOf(other / 4, other % 4) + rb::kState), rb::kReading) << other;
    }
    EXPECT_TRUE(k.w.archive.Freed().empty()) << "the staging buffer is borrowed";
}

TEST_P(Kind5, AReleaseWhileItLoadsWithdrawsEveryReadAndResets) {
    // The second round starts the first read before the release, so both a read that is only
    // queued and one under way are withdrawn.
    for (const bool started : {false, true}) {
        SCOPED_TRACE(started);
        // Construct empties the list and builds the object again, so the second round takes
        // nothing over from the first.
        k.Construct();
        const auto tickets = SetUp();
        if (started) k.w.archive.Start(tickets[0]);
        k.Run(f::kRelease, kObject);
        // Completing the old tickets after the release is the real check: none of them may reach
        // the loaders.
        for (uint32_t t : tickets) k.w.archive.Complete(t);
        EXPECT_TRUE(k.w.s.log.CallsTo(kModelLoad).empty());
        EXPECT_TRUE(k.w.s.log.CallsTo(f::kPackageLoad).empty());
        for (uint32_t i = 0; i < 8; ++i) {
            EXPECT_EQ(k.Word(kObject + BlockOf(i / 4, i % 4) + rb::kState), 0u) << i;
            EXPECT_EQ(k.Word(kObject + BlockOf(i / 4, i % 4) + rb::kRequest), rb::kNoRequest) << i;
        }
        EXPECT_EQ(k.Word(kObject + 24), 0u);
        // After the reset the last block's state is 0, which is not reading, so the step has
        // nothing to wait for.
        EXPECT_EQ(Finish(), 1u) << "nothing pending";
    }
}

TEST_P(Kind5, TheFinishingStepWaitsForSideOnesThirdModelAlone) {
    k.Construct();
    // The states are forced without any request, which allows a combination that completions in
    // order would not give.
    for (uint32_t i = 0; i < 8; ++i) k.Put(kObject + BlockOf(i / 4, i % 4) + rb::kState, rb::kReading);
    const GuestImage before = k.w.image().Clone();
    EXPECT_EQ(Finish(), 0u);
    EXPECT_EQ(k.FirstDifference(before, kObject, k5::kSize), "");
    EXPECT_TRUE(k.w.s.log.Calls().empty());
    for (const uint32_t state : {rb::kNoBlock, rb::kUsed, 0u}) {
        // Only side one's M3 state changes, and the other seven stay at reading. No block, used
        // and reset all count as done; only reading holds the step back.
        k.Put(kObject + k5::kLastState, state);
        EXPECT_EQ(Finish(), 1u) << state << ": the other seven still reading";
    }
}

TEST_P(Kind5, TheFinishingStepBindsTheTextureSourcesAndWalksTheFirstModels) {
    k.Construct();
    k.Put(kObject + 40, 0x13u);  // p3
    k.Put(kObject + 56, 0x27u);  // p7
    // The scene is moved after Construct, so the step passes only if it reads the global when it
    // runs and not an address kept from before.
    k.Put(sc::global::kScene, kSceneRecord + 0x40);

    EXPECT_EQ(Finish(), 1u);

    const uint32_t scene = kSceneRecord + 0x40;
    // Each model's word +48 receives an address. M1 and M3 share one scene address between the
    // sides, while M2 points into the object itself, 20 bytes further on for side one.
    const std::array<std::pair<uint32_t, uint32_t>, 6> sources{{{k5::M1(0), scene + 208},
                                                                {k5::M1(1), scene + 208},
                                                                {k5::M2(0), kObject + 2240},
                                                                {k5::M2(1), kObject + 2260},
                                                                {k5::M3(0), scene + 296},
                                                                {k5::M3(1), scene + 296}}};
    for (const auto& [model, source] : sources) EXPECT_EQ(k.Word(kObject + model + 48), source) << model;
    // The number calls for both sides come before both walks. The walks carry no arguments here
    // because most of them travel on the stack; the recorded blocks are compared below.
    EXPECT_EQ(k.Script({ExpectedCall{.step = "M1a", .callee = f::kSetEntryWords144, .lr = sites::kFinishWords[0]}
                            .R(3, kObject + k5::M1(0))
                            .R(4, 0x13u)
                            .R(5, 0xFFFFFFFFu),
                        ExpectedCall{.step = "M1b", .callee = f::kSetEntryWords144, .lr = sites::kFinishWords[1]}
                            .R(3, kObject + k5::M1(1))
                            .R(4, 0x27u)
                            .R(5, 0xFFFFFFFFu),
                        ExpectedCall{.step = "walk M1a", .callee = f::kApplyNodeBlock},
                        ExpectedCall{.step = "walk M1b", .callee = f::kApplyNodeBlock}}),
              "");
    // Read from the image and not written as a literal, because the two constant sets may differ
    // in it.
    const uint32_t f2 = k.Word(0x82000A34u);
    ASSERT_EQ(k.blocks.size(), 2u);
    for (uint32_t j = 0; j < 2; ++j) {
        // F1 is taken from the recorded call itself, so it is not checked: this walk sets only the
        // flag at index 4, which goes with F2. The three -1 values leave the walk unrestricted.
        const NodeBlockCall want{kObject + k5::M1(j), {0, 0, 0, 0, 1, 0}, k.blocks[j].f1, f2, -1, -1, -1,
                                 sites::kFinishBlock[j]};
        EXPECT_EQ(k.blocks[j], want) << "F2 alone, every entry";
    }
}

// The colour step: the colour table on the six models, then the override
// walks with the side's floats, id 1 then id 2, on M1a, M2a, M1b, M2b.
TEST_P(Kind5, TheColourStepMakesItsFourteenWalksInOrder) {
    k.Construct();
    // Raw bit patterns, compared as words: 1.1, -10, the largest finite float and a value just
    // above the smallest normal one. All four differ, so an exchanged side or a changed bit on the
    // way is noticed.
    const std::array<uint32_t, 4> floats{0x3F8CCCCDu, 0xC1200000u, 0x7F7FFFFFu, 0x00800001u};  // p5, p6, p9, p10
    k.Put(kObject + 48, floats[0]);
    k.Put(kObject + 52, floats[1]);
    k.Put(kObject + 64, floats[2]);
    k.Put(kObject + 68, floats[3]);

    k.Run(f::kDrawStepPosed, kObject);

    std::vector<ExpectedCall> want;
    // The colour tables go by model, both sides of M1 first, whereas the walks further down go by
    // side. The two orders must not be merged.
    const uint32_t tables[6] = {k5::M1(0), k5::M1(1), k5::M2(0), k5::M2(1), k5::M3(0), k5::M3(1)};
    for (uint32_t t = 0; t < 6; ++t)
        want.push_back(ExpectedCall{.step = "table " + std::to_string(t), .callee = kApplyColourTable,
                                    .lr = sites::kPosedTable[t]}
                           .R(3, kObject + tables[t]));
    // Six tables and eight walks make the fourteen calls. The log fixes where the walks stand, and
    // the recorded blocks fix what each one was given.
    for (uint32_t w = 0; w < 8; ++w) want.push_back(ExpectedCall{.step = "walk", .callee = f::kApplyNodeBlock});
    EXPECT_EQ(k.Script(want), "");

    const std::array<std::pair<uint32_t, uint32_t>, 4> models{
        {{k5::M1(0), 0}, {k5::M2(0), 0}, {k5::M1(1), 1}, {k5::M2(1), 1}}};
    ASSERT_EQ(k.blocks.size(), 8u);
    uint32_t walk = 0;
    for (const auto& [model, side] : models) {
        for (const int32_t id : {1, 2}) {
            // Flags 3 and 4 are both set, so both floats apply. Walk 5, for example, is M1b with
            // id 2 and takes floats[2] and floats[3]; each walk also has its own return address.
            const NodeBlockCall want_call{kObject + model, {0, 0, 0, 1, 1, 0}, floats[2 * side], floats[2 * side + 1],
                                          -1, id, -1, sites::kPosedBlock[walk]};
            EXPECT_EQ(k.blocks[walk], want_call) << walk;
            ++walk;
        }
    }
}

TEST_P(Kind5, AHiddenColourStepRecoloursNothing) {
    k.Construct();
    {
        // The text holds the step's address and is put back when `hide` goes out of scope. The
        // draw-step state is therefore reset inside the scope, after the change, and once more
        // after it.
        const test_support::ScopedText hide(FLAGS_debug_hide_storage_(), "820D92A0");
        debug::ResetDrawStepsForTesting();
        k.Run(f::kDrawStepPosed, kObject);
        EXPECT_TRUE(k.w.s.log.Calls().empty());
    }
    debug::ResetDrawStepsForTesting();
    k.Run(f::kDrawStepPosed, kObject);
    // The full count again, 6 + 8, proves that the empty log above came from the hiding and not
    // from an object with nothing to draw.
    EXPECT_EQ(k.w.s.log.Calls().size(), 14u) << "shown again";
}

TEST_P(Kind5, ThePaintTakesTheTriplesOfItsSideInItsOrder) {
    k.Construct();
    // The call needs twelve arguments after the object, more than Run passes, so the context is
    // filled by hand and the function is called through the table.
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kObject;
    std::array<uint64_t, 12> slots{};
    // Every slot differs in both its high and its low word, so a lost half or an exchanged slot is
    // visible.
    for (uint32_t s = 0; s < 12; ++s) slots[s] = 0x1000000000000000ull * (s + 1) + 0x0101010101ull * (s + 3);
    for (uint32_t s = 0; s < 7; ++s) ctx.gpr(4 + s) = slots[s];
    // Slots 0 to 6 travel in r4 to r10 and the rest on the stack. Slot 7 is at r1 + 16 + 64 = r1 +
    // 80, and slot 11 at r1 + 112.
    for (uint32_t s = 7; s < 12; ++s) k.w.image().Write<uint64_t>(static_cast<uint32_t>(ctx.r1) + 16 + 8 * (s + 1), slots[s]);
    ctx.lr = kCallerLr;
    test_support::car_scene::FunctionTableEntry(f::kPaintBase)(ctx, k.w.image().base());

    // Triple t in slots 2t - 2 and 2t - 1 of the array.
    const auto t = [&](uint32_t a, uint32_t b, uint32_t c) {
        // A triple takes two doublewords and is counted from 1. t(2, 1, 3) therefore gives slots
        // 2, 3, 0, 1, 4, 5.
        return std::array<uint64_t, 6>{slots[2 * a - 2], slots[2 * a - 1], slots[2 * b - 2],
                                       slots[2 * b - 1], slots[2 * c - 2], slots[2 * c - 1]};
    };
    // M1 takes the first two triples of its side exchanged, and M2 takes them in order. Side one
    // uses triples 4 to 6, which begin in r10 and continue on the stack. M3 gets no paint call.
    const std::vector<PaintCall> want{{kObject + k5::M1(0), t(2, 1, 3), sites::kPaint[0]},
                                      {kObject + k5::M1(1), t(5, 4, 6), sites::kPaint[1]},
                                      {kObject + k5::M2(0), t(1, 2, 3), sites::kPaint[2]},
                                      {kObject + k5::M2(1), t(4, 5, 6), sites::kPaint[3]}};
    EXPECT_EQ(k.paints, want);
}

TEST_P(Kind5, TheTextureNumbersGoToTheirModels) {
    k.Construct();
    // These are p3, p7 and p22. M1 has a number for each side, while both M3 models share the last
    // one.
    k.Put(kObject + 40, 7);
    // A value far outside any small range, expected in r4 unchanged: the step hands the number on
    // without a limit.
    k.Put(kObject + 56, 0xFFFFFFF0u);
    k.Put(kObject + 116, 300);
    k.Run(f::kEntryWordsM1, kObject);
    k.Run(f::kEntryWordsM3, kObject);
    const auto call = [](const char* step, uint32_t model, uint32_t number, uint32_t lr) {
        return ExpectedCall{.step = step, .callee = f::kSetEntryWords144, .lr = lr}
            .R(3, kObject + model)
            .R(4, number)
            .R(5, 0xFFFFFFFFu);
    };
    EXPECT_EQ(k.Script({call("M1a", k5::M1(0), 7, sites::kEntryWordsM1[0]),
                        call("M1b", k5::M1(1), 0xFFFFFFF0u, sites::kEntryWordsM1[1]),
                        call("M3a", k5::M3(0), 300, sites::kEntryWordsM3[0]),
                        call("M3b", k5::M3(1), 300, sites::kEntryWordsM3[1])}),
              "");
}

// Construction, on a clone: the list node, the class table, free, index -1,
// the members, then the reset's words (no kind-0 object, pool A's record,
// the parameters' defaults, every block initialised).
TEST_P(Kind5, ConstructionLeavesEveryWordItsDescriptionGives) {
    for (uint32_t i = 0; i < 3; ++i) k.Put(kList + 4 * i, 0);
    // The pattern goes in before the clone is taken, so a word the constructor leaves alone still
    // matches, and one it writes without being expected to shows as a difference.
    k.w.FillCanaries({{kObject, k5::kSize}});
    const GuestImage want = k.w.image().Clone();

    const uint32_t result = static_cast<uint32_t>(k.Run(f::kConstruct, kObject, kList).r3);

    EXPECT_EQ(result, kObject);
    // Runs a guest function on the clone. The expected image is put together from the smaller
    // constructors and initialisers, and only the words that are the object's own are written by
    // hand.
    const auto run = [&](uint32_t address, uint32_t r3, uint32_t r4 = 0) {
        test_support::car_scene::RunAt(want, address, r3, r4, 0, 0, kCallerLr);
    };
    run(0x82594050u, kObject, kList);  // ListNode::ListNode
    // Written after the node's constructor has run on the clone, so these values stand whatever it
    // put in the same words.
    want.Write<uint32_t>(kObject + 0, 0x82005100u);
    want.Write<uint32_t>(kObject + 16, 0);
    want.Write<uint32_t>(kObject + 20, 0xFFFFFFFFu);
    want.Write<uint32_t>(kObject + 24, 0);
    for (uint32_t model : {k5::M1(0), k5::M1(1), k5::M2(0), k5::M2(1), k5::M3(0), k5::M3(1)}) {
        run(sc::fn::kGameModelConstruct, kObject + model);
        run(sc::fn::kGameModelClearExtra, kObject + model);
    }
    // The vectors' constructor is a fake that stores just this word, so nothing more is expected
    // of them.
    for (uint32_t j = 0; j < 2; ++j) want.Write<uint32_t>(kObject + k5::Vector(j), kVectorTable);
    run(f::kInitBlock156, kObject + 28);
    for (uint32_t i = 0; i < 8; ++i) run(sc::fn::kInitBlock, kObject + BlockOf(i / 4, i % 4));
    want.Write<uint32_t>(kObject + 3268, want.Read<uint32_t>(sc::global::kPoolA));
    // The members' words the fakes leave alone, and the owner's index word,
    // are not the constructor's: left as they were.
    EXPECT_EQ(k.FirstDifference(want, kObject, k5::kSize), "");
    EXPECT_EQ(k.FirstDifference(want, kList, 12), "");

    const auto calls = k.w.s.log.Calls();
    std::vector<ExpectedCall> members;
    // Both holders are built before both vectors, and the indices into the member sites follow on
    // from each other: 4 and 5, then 6 and 7.
    for (uint32_t j = 0; j < 2; ++j)
        members.push_back(ExpectedCall{.step = "holder", .callee = f::kPackageConstruct,
                                       .lr = sites::kConstructMember[4 + j]}
                              .R(3, kObject + k5::Holder(j)));
    for (uint32_t j = 0; j < 2; ++j)
        members.push_back(ExpectedCall{.step = "vector", .callee = f::kVectorConstruct,
                                       .lr = sites::kConstructMember[6 + j]}
                              .R(3, kObject + k5::Vector(j))
                              .R(4, 64));
    std::vector<test_support::LoggedCall> got;
    for (const auto& call : calls)
        if (call.callee == f::kPackageConstruct || call.callee == f::kVectorConstruct) got.push_back(call);
    EXPECT_EQ(test_support::FirstDifferingCall(got, members), "");
    // The constructor ends in the same reset a release uses, so even a new object has its vectors
    // emptied and its packages released once each.
    EXPECT_EQ(k.w.s.log.CallsTo(kVectorEmpty).size(), 2u) << "the reset empties both vectors";
    EXPECT_EQ(k.w.s.log.CallsTo(f::kPackageRelease).size(), 2u);
}

TEST_P(Kind5, TheDeletingDestructorReleasesAndDestroysEveryMemberLastFirst) {
    // Recorded only, so each model's destruction is a single entry in the log.
    k.w.s.Fake(sc::fn::kGameModelDestruct);
    for (const uint32_t flags : {0u, 1u}) {
        SCOPED_TRACE(flags);
        k.Construct();
        const auto tickets = SetUp();
        // One block is complete and seven are still loading when the object goes, so the
        // destructor meets both states.
        k.w.archive.Complete(tickets[0]);
        // Removes the load just made for M1a; the last check of this round counts on finding no
        // model load in the log.
        k.w.s.log.Clear();

        const uint32_t result = static_cast<uint32_t>(k.Run(f::kDelete, kObject, flags).r3);

        EXPECT_EQ(result, kObject);
        std::vector<test_support::LoggedCall> got;
        for (const auto& call : k.w.s.log.Calls())
            if (call.callee == sc::fn::kGameModelDestruct || call.callee == f::kVectorDestruct ||
                call.callee == f::kPackageDestruct || call.callee == kOperatorDelete)
                got.push_back(call);
        // The members are destroyed in the reverse of their construction, side one before side
        // zero in each pair. A new member needs a place here and a matching return address.
        const std::array<std::pair<uint32_t, uint32_t>, 10> order{{{sc::fn::kGameModelDestruct, k5::M3(1)},
                                                                   {sc::fn::kGameModelDestruct, k5::M3(0)},
                                                                   {f::kVectorDestruct, k5::Vector(1)},
                                                                   {f::kVectorDestruct, k5::Vector(0)},
                                                                   {f::kPackageDestruct, k5::Holder(1)},
                                                                   {f::kPackageDestruct, k5::Holder(0)},
                                                                   {sc::fn::kGameModelDestruct, k5::M2(1)},
                                                                   {sc::fn::kGameModelDestruct, k5::M2(0)},
                                                                   {sc::fn::kGameModelDestruct, k5::M1(1)},
                                                                   {sc::fn::kGameModelDestruct, k5::M1(0)}}};
        std::vector<ExpectedCall> want;
        for (uint32_t m = 0; m < order.size(); ++m)
            want.push_back(ExpectedCall{.step = "member " + std::to_string(m), .callee = order[m].first,
                                        .lr = sites::kDestroyMember[m]}
                               .R(3, kObject + order[m].second));
        // Bit 0 of the flags decides whether the storage is freed as well. With 0 the members are
        // destroyed and the memory stays with its owner; the object's address is returned in both
        // cases.
        if (flags & 1)
            want.push_back(
                ExpectedCall{.step = "storage", .callee = kOperatorDelete, .lr = sites::kDeleteFree}.R(3, kObject));
        EXPECT_EQ(test_support::FirstDifferingCall(got, want), "");
        EXPECT_EQ(k.Word(kList + 8), 0u) << "unlinked";
        // The reads still open at deletion are completed late. A callback that fired now would
        // write into an object that no longer exists.
        for (uint32_t t = 1; t < 8; ++t) k.w.archive.Complete(tickets[t]);
        EXPECT_TRUE(k.w.s.log.CallsTo(kModelLoad).empty()) << "the withdrawn reads build nothing";
    }
}

TEST_P(Kind5, TheParameterCopyTakes156BytesAlsoFromTheTopOfTheWindow) {
    // The second source is 0xFFFFFF64, whose last byte is 0xFFFFFFFF. An end address computed in
    // 32 bits would wrap to 0 there, and a loop comparing against it could copy nothing.
    for (const uint32_t source : {kParams, 0u - 156u}) {
        SCOPED_TRACE(source);
        k.Construct();
        // Five is odd, so the pattern repeats only after 256 bytes and all 156 bytes differ: a
        // shifted copy cannot match.
        for (uint32_t i = 0; i < 156; ++i) k.w.image().Write<uint8_t>(source + i, static_cast<uint8_t>(0x31 + 5 * i));
        const GuestImage want = k.w.image().Clone();
        for (uint32_t i = 0; i < 156; ++i) want.Write<uint8_t>(kObject + 28 + i, static_cast<uint8_t>(0x31 + 5 * i));
        k.Run(f::kCopyParams, kObject, source);
        // The whole object is compared, so a copy that runs past +183 or starts before +28 fails
        // too.
        EXPECT_EQ(k.FirstDifference(want, kObject, k5::kSize), "");
    }
}

TEST_P(Kind5, AnObjectAndItsParametersEndingAtTheTopOfTheWindowStayInside) {
    constexpr uint32_t top = 0u - k5::kSize;  // the object's last byte is the window's
    // The first 4096 bytes of the window are filled as well, because an address that passes 2^32
    // comes out there.
    k.w.FillCanaries({{top, k5::kSize}, {0, 0x1000}});
    k.Construct(top);
    WriteParams(k, kParams, {});
    for (uint32_t i = 0; i < 156; i += 4) k.Put(0u - 156u + i, k.Word(kParams + i));  // the owner's block at the top
    // Four ids are enough here: other1 is 0, so both M1 blocks ask for 582.
    for (uint32_t id : {582u, 603u, 602u, 887u}) k.w.archive.Serve(id, 0x80);
    k.Run(f::kSetUp, top, 0u - 156u);
    // Side one's M3 is still reading, so the step must wait; after all reads complete the same
    // call returns 1.
    EXPECT_EQ(static_cast<uint32_t>(k.Run(f::kFinish, top).r3), 0u);
    k.w.archive.CompleteAll();
    EXPECT_EQ(static_cast<uint32_t>(k.Run(f::kFinish, top).r3), 1u);
    // M3b is the last model in the object, and so the one whose writes come nearest to the end of
    // the window.
    EXPECT_EQ(k.Word(top + k5::M3(1) + kBuiltMark), k.Word(kStaging));
    k.Run(f::kDrawStepPosed, top);
    k.Run(f::kRelease, top);
    // Flags of 0 leave the storage alone. The whole life of the object has now run at the top
    // address, before the canaries are checked.
    k.Run(f::kDelete, top, 0);
    EXPECT_EQ(k.w.CanaryBroken({{0, 0x1000}}, {}), "") << "nothing wrapped round to the window's start";
    EXPECT_EQ(k.Word(kList + 8), 0u);
}

// Runs each Kind5 test once for either constant set, so a result that rests on one set's values
// fails under the other.
INSTANTIATE_TEST_SUITE_P(BothSets, Kind5, kBothSets);

}  // namespace QEL_TEST_UNIT
}  // namespace
