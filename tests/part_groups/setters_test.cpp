// The part groups record's setters on a pattern-filled record with an
// object: each one's words (the by-value triples' register halves, only the
// low words of the word arguments) and nothing else of the record, then its
// hand-on of the parameters to the object and the update after it, as a
// table of cases; the forwarding draw's 96-byte block by value, its last 40
// bytes copied from the caller's outgoing area into the callee's.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "part_groups/part_groups_fixture.h"
#include "support/race_image.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace part_groups_fixture;
using cs::ExpectedCall;

inline constexpr uint32_t kCallerLr = 0x82100004u;

// Two registers of a triple passed by value: n and R in the first, V in the
// second's upper half (its lower half holds what the caller left there).
constexpr uint64_t First(uint32_t n, uint32_t ratio) { return uint64_t{n} << 32 | ratio; }
constexpr uint64_t Second(uint32_t value, uint32_t junk) { return uint64_t{value} << 32 | junk; }

struct SetterCase {
    const char* name;
    uint32_t address;
    std::vector<uint64_t> regs;  // r4 onward
    std::vector<std::pair<uint32_t, uint32_t>> words;  // record offset, value
    uint32_t update;     // the call after the hand-on, 0 none
    bool tail;           // the hand-on is a tail call (the caller's LR)
};

class Setters : public ::testing::TestWithParam<SetterCase> {
protected:
    PartGroupsScene groups_;
};

TEST_P(Setters, EachSetterWritesItsWordsThenHandsTheParametersOn) {
    const SetterCase& c = GetParam();
    const uint32_t record = PartGroupsScene::Record(2), object = PartGroupsScene::Object(1);
    groups_.Put(record + kObjectWord, object);
    for (uint32_t a : {kCopyParams156, kUpdatePart2336, kUpdateWords44}) groups_.Fake(a);
    const test_support::GuestImage before = groups_.scene.image.Clone();
    std::vector<uint64_t> regs = {record};
    regs.insert(regs.end(), c.regs.begin(), c.regs.end());
    PPCContext ctx = test_support::MakeContext();
    for (unsigned k = 0; k < regs.size(); ++k) ctx.gpr(3 + k) = regs[k];
    ctx.lr = kCallerLr;
    cs::FunctionTableEntry(c.address)(ctx, groups_.scene.image.base());

    std::set<uint32_t> want;
    for (const auto& [at, value] : c.words) {
        EXPECT_EQ(groups_.Word(record + at), value) << "+" << at;
        want.insert(at);
    }
    std::set<uint32_t> changed;
    for (uint32_t byte : test_support::race::ChangedOffStack(before, groups_.scene.image, 256))
        changed.insert((byte & ~3u) - record);
    EXPECT_EQ(changed, want) << "only the setter's words change";

    std::vector<ExpectedCall> calls = {ExpectedCall{"hand-on", kCopyParams156}.R(3, object).R(4, record + kParams)};
    if (c.update != 0) calls.push_back(ExpectedCall{"the object's update", c.update}.R(3, object));
    EXPECT_EQ(groups_.Log(calls), "");
    const auto copies = groups_.scene.log.CallsTo(kCopyParams156);
    ASSERT_EQ(copies.size(), 1u);
    if (c.tail) {
        EXPECT_EQ(copies[0].lr, kCallerLr) << "a tail call";
    } else {
        EXPECT_GT(copies[0].lr, c.address) << "a return into the setter";
        EXPECT_LT(copies[0].lr, c.address + 0x90u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Setters,
    ::testing::Values(
        SetterCase{"Triples",
                   kSetTriples,
                   {0xDEAD000000000011ull, 0xBEEF0000FFFFFFFEull, First(14, 0x3FC00000u), Second(0x40200000u, 0x1111u),
                    First(0xFFFFFFFFu, 0x3E800000u), Second(0xC0000000u, 0x2222u)},
                   {{104, 0x11u}, {108, 0xFFFFFFFEu}, {76, 14}, {80, 0x3FC00000u}, {84, 0x40200000u},
                    {88, 0xFFFFFFFFu}, {92, 0x3E800000u}, {96, 0xC0000000u}},
                   0,
                   false},
        SetterCase{"Word100", kSetWord100, {0xFFFFFFFF00000006ull}, {{100, 6}}, 0, true},
        SetterCase{"Word120", kSetWord120, {0x12345678ull}, {{120, 0x12345678u}}, kUpdatePart2336, false},
        SetterCase{"Words44And60",
                   kSetWords44And60,
                   {0xABCD000000000002ull, 0x0000000700000003ull},
                   {{44, 2}, {60, 3}},
                   kUpdateWords44,
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PartGroupsSetLink, StoresTheLinkAndCallsNothing) {
    PartGroupsScene groups;
    const uint32_t record = PartGroupsScene::Record(0);
    const test_support::GuestImage before = groups.scene.image.Clone();
    groups.RunWith(kSetLink, {record, 0x77665544ull << 32 | 0x4AE20000u});
    EXPECT_EQ(groups.Word(record + kLinkWord), 0x4AE20000u);
    EXPECT_EQ(test_support::race::ChangedOffStack(before, groups.scene.image, 16).size(), 4u);
    EXPECT_EQ(groups.Log({}), "");
}

// The forwarding draw: sub_820D91E0 with r3 = the object and r4..r10 as
// they came (all 64 bits), the block's bytes 56..95 in the callee's
// outgoing area at +88..+127 as the caller had them at its own; the
// caller's area and the record are left as they were.
TEST(PartGroupsDrawPartSet, HandsTheBlockOnByValue) {
    PartGroupsScene groups;
    const uint32_t record = PartGroupsScene::Record(1), object = PartGroupsScene::Object(2);
    groups.Put(record + kObjectWord, object);
    std::vector<uint32_t> caller_words, callee_words;
    PPCContext seen{};
    groups.Fake(kDrawObjectSet, [&](PPCContext& ctx, uint8_t*) {
        seen = ctx;
        for (uint32_t o = 88; o < 128; o += 4) callee_words.push_back(groups.Word(static_cast<uint32_t>(ctx.r1) + o));
    });
    uint32_t caller_r1 = 0;
    const test_support::GuestImage before = groups.scene.image.Clone();
    groups.RunWith(kDrawPartSet,
                   {record, 0x1111111122222222ull, 0x3333333344444444ull, 0x5555555566666666ull,
                    0x7777777788888888ull, 0x99999999AAAAAAAAull, 0xBBBBBBBBCCCCCCCCull, 0xDDDDDDDDEEEEEEEEull},
                   kCallerLr, [&](PPCContext& ctx) {
                       caller_r1 = static_cast<uint32_t>(ctx.r1);
                       for (uint32_t o = 88; o < 128; o += 4) {
                           groups.Put(caller_r1 + o, 0xB10C0000u + o);
                           caller_words.push_back(0xB10C0000u + o);
                       }
                   });
    EXPECT_EQ(static_cast<uint32_t>(seen.r3), object);
    const uint64_t want[] = {0x1111111122222222ull, 0x3333333344444444ull, 0x5555555566666666ull,
                             0x7777777788888888ull, 0x99999999AAAAAAAAull, 0xBBBBBBBBCCCCCCCCull,
                             0xDDDDDDDDEEEEEEEEull};
    for (unsigned k = 0; k < 7; ++k) EXPECT_EQ(seen.gpr(4 + k), want[k]) << "r" << 4 + k;
    EXPECT_EQ(callee_words, caller_words);
    EXPECT_LT(static_cast<uint32_t>(seen.r1) + 128, caller_r1) << "the callee's area lies in a frame below";
    EXPECT_GT(static_cast<uint32_t>(seen.lr), kDrawPartSet);
    EXPECT_LT(static_cast<uint32_t>(seen.lr), kDrawPartSet + 0x80u);
    for (uint32_t o = 88; o < 128; o += 4) EXPECT_EQ(groups.Word(caller_r1 + o), 0xB10C0000u + o);
    for (uint32_t address : test_support::race::ChangedOffStack(before, groups.scene.image, 64))
        ADD_FAILURE() << "changed off the stack: 0x" << std::hex << address;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
