// The scene record's members: construction in ascending offset order (the
// engine's pointer vectors built for real, 64 entries of 0 each, the texture
// entries cleared) and destruction in exactly the reverse order (each vector's
// array given back, its words zeroed).
#include <algorithm>

#include "car_specs/scene_fixture.h"
#include "qel_pch.h"
#include "support/stand_in.h"

QEL_TEST_STAND_IN(82596E68)
QEL_TEST_STAND_IN(82597148)
QEL_TEST_STAND_IN(82596F68)
QEL_TEST_STAND_IN(825970A8)
QEL_TEST_STAND_IN(82106540)
QEL_TEST_STAND_IN(82596920)
QEL_TEST_STAND_IN(82594970)
QEL_TEST_STAND_IN(820EEBC0)
QEL_TEST_STAND_IN(820ED020)
// The game model, the request slots and their pages, and the course
// resources, which the scene's members call directly.
QEL_TEST_STAND_IN(820CE928)
QEL_TEST_STAND_IN(820CE990)
QEL_TEST_STAND_IN(820D0758)
QEL_TEST_STAND_IN(820D0730)
QEL_TEST_STAND_IN(820D09A0)
QEL_TEST_STAND_IN(820F0E50)
QEL_TEST_STAND_IN(820F0AD8)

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
    case Kind::kVector: return kOperatorNew;  // the vector's array
    case Kind::kModel: return kModelConstruct;
    case Kind::kEntry: return kEntryClear;
    }
    return 0;
}

uint32_t Destructor(Kind kind) {
    switch (kind) {
    case Kind::kPackage: return kPackageDestroy;
    case Kind::kVector: return kOperatorDelete;  // the vector's array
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
    for (const Member& member : Members()) {
        // A vector's construction shows as its array's allocation, 64 entries.
        const int64_t r3 = member.kind == Kind::kVector ? 4 * kVectorEntries : member.offset;
        expected.push_back({Constructor(member.kind), r3});
    }
    EXPECT_EQ(Sequence(), expected);
    EXPECT_EQ(static_cast<uint32_t>(ctx_.r3), kScene + kSub);
    // Every pointer vector has the default 64 entries of 0, in its own array.
    const auto vectors = VectorOffsets();
    for (size_t k = 0; k < vectors.size(); ++k) {
        SCOPED_TRACE(vectors[k]);
        const uint32_t vector = kScene + vectors[k];
        const uint32_t array = kArena + 4 * kVectorEntries * static_cast<uint32_t>(k);
        EXPECT_EQ(image_.Read<uint32_t>(vector), test_support::engine_class_tables::kVectorTable);
        EXPECT_EQ(image_.Read<uint32_t>(vector + 8), array);
        EXPECT_EQ(image_.Read<uint32_t>(vector + 12), array + 4 * kVectorEntries);
        EXPECT_EQ(image_.Read<uint32_t>(vector + 16), array + 4 * kVectorEntries);
        for (uint32_t i = 0; i < kVectorEntries; ++i) ASSERT_EQ(VectorEntry(vectors[k], i), 0u) << i;
    }
}

TEST_F(SceneMembers, DestructionIsTheExactReverseFromTheLastVectorToTheFirstPackage) {
    ctx_.r3 = kScene + kSub;
    sub_820C5168(ctx_, base());
    std::vector<Call> expected;
    const auto members = Members();
    const auto vectors = VectorOffsets();
    // A vector's destruction shows as its array going back.
    auto r3 = [&](const Member& member) -> int64_t {
        if (member.kind != Kind::kVector) return member.offset;
        const auto at = std::find(vectors.begin(), vectors.end(), member.offset);
        return VectorArray(static_cast<size_t>(at - vectors.begin()));
    };
    for (auto it = members.rbegin(); it != members.rend(); ++it) expected.push_back({Destructor(it->kind), r3(*it)});
    const auto calls = Sequence();
    EXPECT_EQ(calls, expected);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), (Call{kOperatorDelete, VectorArray(vectors.size() - 1)})) << "the vector at +4924";
    EXPECT_EQ(calls.back(), (Call{kPackageDestroy, 88}));
    for (uint32_t offset : vectors) {
        SCOPED_TRACE(offset);
        EXPECT_EQ(image_.Read<uint32_t>(kScene + offset), test_support::engine_class_tables::kVectorTable);
        for (uint32_t word : {8u, 12u, 16u}) EXPECT_EQ(image_.Read<uint32_t>(kScene + offset + word), 0u) << word;
    }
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
