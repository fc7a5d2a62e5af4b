// The scene record's members: construction in ascending offset order (the
// pointer vectors with capacity 64, the texture entries cleared) and
// destruction in exactly the reverse order.
#include <algorithm>

#include "car_specs/scene_fixture.h"
#include "qel_pch.h"
#include "support/stand_in.h"

QEL_TEST_STAND_IN(82596E68)
QEL_TEST_STAND_IN(82597148)
QEL_TEST_STAND_IN(82596F68)
QEL_TEST_STAND_IN(825970A8)
QEL_TEST_STAND_IN(82106540)

namespace scene_test {
namespace {
namespace QEL_TEST_UNIT {

enum class Kind { kPackage, kVector, kModel, kEntry };

struct Member {
    Kind kind;
    uint32_t offset;
};

// The members as the record lays them out, lowest offset first.
std::vector<Member> Members() {
    std::vector<Member> members = {{Kind::kPackage, 88},   {Kind::kPackage, 160}, {Kind::kPackage, 184},
                                   {Kind::kVector, 208},   {Kind::kVector, 228},  {Kind::kPackage, 272},
                                   {Kind::kVector, 296},   {Kind::kPackage, 340}, {Kind::kVector, 364},
                                   {Kind::kPackage, 408},  {Kind::kVector, 432},  {Kind::kModel, 480},
                                   {Kind::kEntry, 992},    {Kind::kPackage, 1040}, {Kind::kVector, 1064},
                                   {Kind::kPackage, 1108}, {Kind::kVector, 1132}};
    for (uint32_t k = 0; k < 4; ++k) members.push_back({Kind::kModel, 1248 + 464 * k});
    for (uint32_t k = 0; k < 19; ++k) members.push_back({Kind::kEntry, 3732 + 20 * k});
    members.push_back({Kind::kModel, 4160});
    members.push_back({Kind::kPackage, 4648});
    for (uint32_t k = 0; k < 4; ++k) members.push_back({Kind::kPackage, 4768 + 24 * k});
    for (uint32_t k = 0; k < 4; ++k) members.push_back({Kind::kVector, 4864 + 20 * k});
    return members;
}

uint32_t Constructor(Kind kind) {
    switch (kind) {
    case Kind::kPackage: return kPackageConstruct;
    case Kind::kVector: return kVectorConstruct;
    case Kind::kModel: return kModelConstruct;
    case Kind::kEntry: return kEntryClear;
    }
    return 0;
}

uint32_t Destructor(Kind kind) {
    switch (kind) {
    case Kind::kPackage: return kPackageDestroy;
    case Kind::kVector: return kVectorDestroy;
    case Kind::kModel: return kModelDestroy;
    case Kind::kEntry: return kEntryDestroy;
    }
    return 0;
}

using SceneMembers = SceneTest;

TEST_F(SceneMembers, ConstructionRunsEveryMemberLowestOffsetFirst) {
    ctx_.r3 = 0xABCD000000000000ull | (kScene + kSub);  // upper half not used as an address
    sub_820C5008(ctx_, base());
    std::vector<Call> expected;
    for (const Member& member : Members()) expected.push_back({Constructor(member.kind), member.offset});
    EXPECT_EQ(Sequence(), expected);
    EXPECT_EQ(static_cast<uint32_t>(ctx_.r3), kScene + kSub);
    // Every pointer vector asks for the default capacity (-1, 64 entries).
    const auto vectors = fakes_.CallsTo(kVectorConstruct);
    ASSERT_EQ(vectors.size(), 11u);
    for (const auto& call : vectors) EXPECT_EQ(static_cast<int32_t>(call.at_entry.r4), -1);
}

TEST_F(SceneMembers, DestructionIsTheExactReverseFromTheLastVectorToTheFirstPackage) {
    ctx_.r3 = kScene + kSub;
    sub_820C5168(ctx_, base());
    std::vector<Call> expected;
    const auto members = Members();
    for (auto it = members.rbegin(); it != members.rend(); ++it) expected.push_back({Destructor(it->kind), it->offset});
    const auto calls = Sequence();
    EXPECT_EQ(calls, expected);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), (Call{kVectorDestroy, 4924}));
    EXPECT_EQ(calls.back(), (Call{kPackageDestroy, 88}));
}

TEST_F(SceneMembers, ConstructionAndDestructionLeaveTheCallersRegistersAndStack) {
    ctx_.r3 = kScene + kSub;
    ctx_.r29 = 0x2929;
    ctx_.r30 = 0x3030;
    ctx_.r31 = 0x3131;
    const uint64_t r1 = ctx_.r1;
    ctx_.lr = 0x82001234;
    sub_820C5008(ctx_, base());
    sub_820C5168(ctx_, base());
    EXPECT_EQ(ctx_.r1, r1);
    EXPECT_EQ(ctx_.lr, 0x82001234u);
    EXPECT_EQ(ctx_.r29, 0x2929u);
    EXPECT_EQ(ctx_.r30, 0x3030u);
    EXPECT_EQ(ctx_.r31, 0x3131u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace scene_test
