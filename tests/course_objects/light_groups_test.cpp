// Scenery::BeginLights and Scenery::DrawLights: a light list per group of a
// light group table, its blend kind and depth mode from every mix of the
// group's flags, its texture from the package by the group's key or by the
// current frame of the animation whose key it is, with and without a package
// and an animation set, and its lights; each list as the light billboards'
// draw saw it, against the host model.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "objects_world.h"
#include "records/course_objects.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::course_objects_world;
namespace co = ::course_objects;
namespace lg = co::light_group;

constexpr uint32_t kTable = kLightTables;
constexpr uint32_t kPackage = kArea + co::area_model::kPackage;
constexpr uint32_t kSet = kSets;

// The animation set: animation 0 keyed 0x700 at its frame 1 of 3 (key
// 0x7A1), animation 1 keyed 0x701 past its last frame, animation 2 with no
// frames whose start-tick word reads like key 0x702.
struct Animation {
    int32_t frames, current;
    std::vector<uint32_t> keys;  // the frame records' keys
    uint32_t after = 0;          // the word after the start ticks when there are no frames
};
const std::vector<Animation> kAnimations = {
    {3, 1, {0x700, 0x7A1, 0x7A2}},
    {2, 2, {0x701, 0x7B1}},
    {0, 0, {}, 0x702},
};

void WriteSet(ObjectsWorld& w) {
    const uint32_t n = static_cast<uint32_t>(kAnimations.size());
    w.Put(kSet, n);
    uint32_t offset = 0;
    const uint32_t data = kSet + 4 + 4 * n;
    for (uint32_t k = 0; k < n; ++k) {
        const Animation& a = kAnimations[k];
        w.Put(kSet + 4 + 4 * k, offset);
        const uint32_t at = data + offset;
        w.Put(at + 0, static_cast<uint32_t>(a.frames));
        w.Put(at + 4, static_cast<uint32_t>(a.current));
        w.Put(at + 8, 0);
        w.Put(at + 12, 100);
        const uint32_t count = a.frames > 0 ? static_cast<uint32_t>(a.frames) : 0;
        for (uint32_t j = 0; j < count; ++j) w.Put(at + 16 + 4 * j, 10 * j);
        const uint32_t records = at + 16 + 4 * count;
        for (uint32_t j = 0; j < count; ++j) {
            w.Put(records + 8 * j, 0xF0000000u + j);
            w.Put(records + 8 * j + 4, a.keys[j]);
        }
        w.Put(records, count == 0 ? 0xF0000000u : w.Word(records));
        if (count == 0) w.Put(records + 4, a.after);
        offset += 16 + 12 * count + 8;
    }
}

// Every flag mix of the three bits read and a neighbour bit, each group
// with its own key (cycling through the animations' keys and keys of none)
// and 0 to 3 lights.
struct Group {
    uint32_t flags, key, lights;
};
std::vector<Group> Groups() {
    std::vector<Group> groups;
    const uint32_t keys[] = {0x700, 0x701, 0x702, 0x355};
    uint32_t n = 0;
    for (const uint32_t blend : {0u, lg::kBlended, lg::kAdditive, lg::kAdditive | lg::kBlended})
        for (const uint32_t depth : {0u, lg::kNoDepth})
            for (const uint32_t other : {0u, 0x100u}) {
                groups.push_back({blend | depth | other, keys[n % 4], n % 4});
                ++n;
            }
    return groups;
}

std::vector<uint32_t> WriteTable(ObjectsWorld& w, const std::vector<Group>& groups) {
    w.Put(kTable, static_cast<uint32_t>(groups.size()));
    std::vector<uint32_t> at;
    uint32_t group = kTable + co::light_table::kFirstGroup;
    for (const Group& g : groups) {
        at.push_back(group);
        for (uint32_t word = 0; word < lg::kLights; word += 4) w.Put(group + word, 0xCC000000u + word);
        w.Put(group + lg::kFlags, g.flags);
        w.Put(group + lg::kTextureKey, g.key);
        w.Put(group + lg::kLightCount, g.lights);
        for (uint32_t word = 0; word < lg::kLightSize * g.lights; word += 4)
            w.Put(group + lg::kLights + word, 0xDD000000u + word);
        group += lg::kLights + lg::kLightSize * g.lights;
    }
    return at;
}

// The host model's key: an animation of the set whose first frame's key is
// the group's, with frames, gives its current frame's key, unless its
// current frame is past its frames.
uint32_t HostKey(uint32_t key, bool with_set) {
    if (!with_set) return key;
    for (const Animation& a : kAnimations) {
        if (a.frames <= 0 || a.keys[0] != key) continue;
        if (a.current < 0 || a.current >= a.frames) return key;
        return a.keys[static_cast<size_t>(a.current)];
    }
    return key;
}

LightDraw HostList(const Group& g, uint32_t group, bool with_package, bool with_set) {
    LightDraw d;
    d.lr = co::sites::kLightsDraw;
    d.view = kView;
    d.list[0] = (g.flags & lg::kAdditive) ? 0x400u : (g.flags & lg::kBlended) ? 0x40u : 0x20u;
    d.list[1] = (g.flags & lg::kNoDepth) ? 2u : 4u;
    d.list[3] = with_package ? kEntryBase + 16 * HostKey(g.key, with_set) : 0;
    if (g.lights != 0) {
        d.list[8] = g.lights;
        d.list[9] = group + lg::kLights;
    }
    return d;
}

TEST(LightGroups, EveryGroupGetsAListOfItsFlagsTextureAndLights) {
    for (const ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled})
        for (const bool with_package : {false, true})
            for (const bool with_set : {false, true}) {
                SCOPED_TRACE(std::string(with_package ? "a package" : "no package") +
                             (with_set ? ", a set" : ", no set"));
                ObjectsWorld w(set);
                WriteSet(w);
                const auto groups = Groups();
                const auto at = WriteTable(w, groups);
                w.Run(co::fn::kDrawLights, {kView, kTable, with_package ? kPackage : 0u, with_set ? kSet : 0u});
                ASSERT_EQ(w.lights.size(), groups.size());
                for (size_t n = 0; n < groups.size(); ++n) {
                    SCOPED_TRACE("group " + std::to_string(n));
                    EXPECT_EQ(w.lights[n], HostList(groups[n], at[n], with_package, with_set));
                }
                const auto entries = w.s.log.CallsTo(co::fn::kEntryAddress);
                ASSERT_EQ(entries.size(), with_package ? groups.size() : 0u);
                for (const auto& call : entries) {
                    EXPECT_EQ(call.r[0], kPackage);
                    EXPECT_EQ(call.lr, co::sites::kLightsEntry);
                }
            }
}

TEST(LightGroups, KeysAndTheirAnimations) {
    // One group each: a key an animation's current frame replaces, a key
    // whose animation is past its frames, a key only an animation without
    // frames seems to have, and a key of none.
    struct Case {
        const char* name;
        uint32_t key, texture_key;
    };
    const Case cases[] = {
        {"a current frame's key", 0x700, 0x7A1},
        {"an animation past its frames keeps the group's key", 0x701, 0x701},
        {"an animation without frames never matches", 0x702, 0x702},
        {"a key no animation has", 0x355, 0x355},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectsWorld w(ConstantSet::kScrambled);
        WriteSet(w);
        WriteTable(w, {{0, c.key, 1}});
        w.Run(co::fn::kDrawLights, {kView, kTable, kPackage, kSet});
        ASSERT_EQ(w.lights.size(), 1u);
        EXPECT_EQ(w.lights[0].list[3], kEntryBase + 16 * c.texture_key);
    }
}

TEST(LightGroups, AnEmptyTableDrawsNothing) {
    ObjectsWorld w(ConstantSet::kPlausible);
    for (const uint32_t count : {0u, 0x80000000u, 0xFFFFFFFFu}) {
        w.Put(kTable, count);
        w.Run(co::fn::kDrawLights, {kView, kTable, kPackage, 0});
        EXPECT_TRUE(w.lights.empty()) << count;
    }
}

TEST(LightGroups, BeginLightsWritesThePassAndTheKeyOfTheView) {
    ObjectsWorld w(ConstantSet::kPlausible);
    for (uint32_t word = 0; word < co::view::kSize; word += 4) w.Put(kView + word, 0xEE000000u + word);
    w.Run(co::fn::kBeginLights, {kView, PassAddress(), 0x5555u, 0x1234u});
    EXPECT_EQ(w.Word(kView + co::view::kLightsPass), PassAddress());
    EXPECT_EQ(w.Word(kView + co::view::kLightsKey), 0x1234u);
    for (uint32_t word = 8; word < co::view::kSize; word += 4) EXPECT_EQ(w.Word(kView + word), 0xEE000000u + word);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
