// A seeded sequence of acquisitions, finds, loads and their completions,
// visibility and expiry changes and releases on three pools (area models
// keyed at +64, area lights keyed at +84, a keyless pool), each call's
// result and afterwards both lists and every flag word compared with a host
// model of the lists and the flags. The course scenery's switch is flipped
// between calls, so that whichever form runs continues what the other left.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "course_scenery/flags.h"
#include "pools_fixture.h"
#include "qel_pch.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace course_scenery_tests;
namespace po = cs::pool_object;
namespace fn = cs::fn;

// All 64 bits set: results are compared with the whole of r3, so a miss must fill the upper half
// of the register too.
constexpr uint64_t kNone = 0xFFFFFFFFFFFFFFFFull;

// The host model of one pool.
struct ModelPool {
    uint32_t key_offset;  // 0: keyless
    // The front of each deque is the head of the guest list; ExpectSame compares order as well as
    // content.
    std::deque<uint32_t> free, in_use;
    std::vector<uint32_t> flags, keys;

    explicit ModelPool(uint32_t objects, uint32_t key_offset) : key_offset(key_offset), flags(objects), keys(objects) {
        for (uint32_t j = 0; j < objects; ++j) free.push_back(j);
    }
    // Takes the key's value, whereas the guest call gets the address of a word holding it.
    uint64_t Acquire(uint32_t key) {
        if (free.empty()) return kNone;
        const uint32_t j = free.front();
        free.pop_front();
        flags[j] |= po::kInUse;
        if (key_offset != 0) keys[j] = key;
        in_use.push_front(j);
        return j;
    }
    // Walks from the newest acquisition, so of two objects with equal keys the later one is found;
    // a keyless pool answers its head whatever the key.
    uint64_t Find(uint32_t key) const {
        for (uint32_t j : in_use)
            if ((flags[j] & po::kInUse) != 0 && (key_offset == 0 || keys[j] == key)) return j;
        return kNone;
    }
    // The index of the object that followed j on the in-use list, or -1.
    int64_t Release(uint32_t j) {
        // The object must be on the in-use list, otherwise erase would be handed the end iterator;
        // the test picks j from that list.
        const auto at = std::find(in_use.begin(), in_use.end(), j);
        // Read before the erase invalidates the iterator. With 4, 2, 5 in use, releasing 2 answers
        // 5 and releasing 5 answers -1.
        const int64_t next = at + 1 == in_use.end() ? -1 : static_cast<int64_t>(*(at + 1));
        in_use.erase(at);
        flags[j] = 0;
        // Goes back to the front, so the next Acquire hands out the same index again.
        free.push_front(j);
        return next;
    }
    // Switching off clears the one bit in any state; switching on is ignored unless all the
    // kLoadedInUse bits are set.
    void SetShown(uint32_t j, bool on, uint32_t bit) {
        if (!on) {
            flags[j] &= ~bit;
        } else if ((flags[j] & po::kLoadedInUse) == po::kLoadedInUse) {
            // The kShown bits are cleared first, so the new bit replaces an earlier one instead of
            // joining it.
            flags[j] = (flags[j] & ~po::kShown) | bit;
        }
    }
};

class SeededSequence : public ::testing::TestWithParam<ConstantSet> {
protected:
    SeededSequence() {
        f.UseClass(4, fn::kAreaLightsKey, kUnlisted, fn::kReset);
        // The fake only records the address it is given, which the load step checks.
        s.FakeUnlisted(kUnlisted,
                       [this](PPCContext& ctx, uint8_t*) { loads.push_back(static_cast<uint32_t>(ctx.r3)); });
        // The plans must be in place before kInit runs, and their counts 6, 4 and 3 must agree
        // with the sizes in model.
        f.WritePlans({{600, 0, 6, 6}, {88, 256, 4, 4}, {64, 64, 3, 3}});
        s.Run(fn::kInit, kPools, 3, kPlans);
        const uint32_t tables[3] = {ClassTable(0), ClassTable(4), ClassTable(1)};
        for (uint32_t i = 0; i < 3; ++i)
            for (uint32_t j = 0; j < model[i].flags.size(); ++j) s.Put(f.Object(i, j) + po::kVtable, tables[i]);
    }

    void ExpectSame(const std::string& step) const {
        SCOPED_TRACE(step);
        for (uint32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(f.FreeList(i), std::vector<uint32_t>(model[i].free.begin(), model[i].free.end())) << "pool " << i;
            EXPECT_EQ(f.InUseList(i), std::vector<uint32_t>(model[i].in_use.begin(), model[i].in_use.end()))
                << "pool " << i;
            for (uint32_t j = 0; j < model[i].flags.size(); ++j) {
                EXPECT_EQ(s.Word(f.Object(i, j) + po::kFlags), model[i].flags[j]) << "pool " << i << " object " << j;
                // Release leaves the model's key stale, so keys are compared only while the object
                // is in use.
                if (model[i].key_offset != 0 && (model[i].flags[j] & po::kInUse) != 0) {
                    EXPECT_EQ(s.Word(f.Object(i, j) + model[i].key_offset), model[i].keys[j]);
                }
            }
        }
    }

    PoolsFixture f{GetParam()};
    // Bound to a member of f, so f has to be declared first.
    CourseSceneryImage& s = f.s;
    std::vector<ModelPool> model = {ModelPool(6, cs::keys::kAreaModelKey), ModelPool(4, cs::keys::kAreaLightsKey),
                                    ModelPool(3, 0)};
    std::vector<uint32_t> loads;
};

TEST_P(SeededSequence, ThreePoolsFollowTheModelWithTheSwitchFlippedBetweenCalls) {
    std::mt19937 random(0x5CE9E2u);
    // A plain remainder of mt19937, whose output the standard fixes, gives the same sequence with
    // every library; an added or removed pick changes all later draws.
    auto pick = [&](uint32_t n) { return static_cast<uint32_t>(random() % n); };
    // Key 3, for example, holds 0x00060003. The acquire and find steps repeat this formula for the
    // model and must change with it.
    for (uint32_t n = 0; n < 8; ++n) s.Put(f.Key(n), 0x00030000u + 0x10001u * n);
    // What the sequence met: full pools, found and missed keys, releases,
    // shown objects.
    int full = 0, found = 0, missed = 0, released = 0, shown = 0;
    for (int step = 0; step < 600; ++step) {
        // Lives until the end of the step, so the several calls of one step run in the same form.
        test_support::ScopedSwitch form(FLAGS_native_course_scenery_storage_(), pick(2) == 1);
        const uint32_t i = pick(3);
        ModelPool& m = model[i];
        const uint32_t key = pick(8);
        std::string what;
        // Acquisitions have two chances in seven and releases one, which lets the pools fill up.
        switch (pick(7)) {
            case 0:
            case 1:
                what = "acquire";
                {
                    const uint64_t want = m.Acquire(0x00030000u + 0x10001u * key);
                    full += want == kNone;
                    EXPECT_EQ(f.Acquire(i, f.Key(key)).r3, want) << step;
                    break;
                }
            case 2:
                what = "find";
                {
                    const uint64_t want = m.Find(0x00030000u + 0x10001u * key);
                    (want == kNone ? missed : found) += 1;
                    EXPECT_EQ(f.Find(i, f.Key(key)).r3, want) << step;
                    break;
                }
            case 3: {
                what = "load and complete";
                if (m.in_use.empty()) break;
                const uint32_t j = m.in_use[pick(static_cast<uint32_t>(m.in_use.size()))];
                // Emptied first, so that the comparison below proves exactly one load, of this
                // object.
                loads.clear();
                EXPECT_EQ(s.Run(fn::kLoadObject, kPools, i, j).r3, f.Object(i, j));
                EXPECT_EQ(loads, (std::vector<uint32_t>{f.Object(i, j)}));
                s.Run(fn::kClearLoadFlags, f.Object(i, j));
                // The flags between the load and this clear are not modelled; the two sides are
                // compared only after the step.
                m.flags[j] &= ~po::kLoadFlags;
                // About one load in four stops here without being marked loaded, and later steps
                // meet the object in that state.
                if (pick(4) != 0) {
                    s.Run(fn::kMarkLoaded, f.Object(i, j));
                    m.flags[j] = (m.flags[j] & ~po::kPending) | po::kLoaded;
                }
                break;
            }
            case 4:
            case 5: {
                what = "visibility";
                // Drawn from all objects, free ones included, so refused requests are exercised
                // too.
                const uint32_t j = pick(static_cast<uint32_t>(m.flags.size()));
                const bool on = pick(2) == 1, visible = pick(2) == 1;
                s.Run(visible ? fn::kSetVisible : fn::kSetExpiring, f.Object(i, j), on);
                m.SetShown(j, on, visible ? po::kVisible : po::kExpiring);
                shown += on && (m.flags[j] & po::kShown) != 0;
                // A query answers 1 only when every bit of its mask is set; a partial match gives
                // 0.
                for (const auto& [function, mask] : {std::pair{fn::kIsLoaded, po::kLoadedInUse},
                                                     {fn::kIsVisible, po::kVisibleInUse},
                                                     {fn::kIsExpiring, po::kExpiringInUse}})
                    EXPECT_EQ(s.Run(function, f.Object(i, j)).r3, (m.flags[j] & mask) == mask ? 1u : 0u) << step;
                break;
            }
            default: {
                what = "release";
                if (m.in_use.empty()) break;
                const uint32_t j = m.in_use[pick(static_cast<uint32_t>(m.in_use.size()))];
                const int64_t next = m.Release(j);
                ++released;
                // Release answers an object's address, or 0 at the end of the list, unlike the
                // indices from Acquire and Find.
                EXPECT_EQ(f.Release(i, j).r3, next < 0 ? 0u : f.Object(i, static_cast<uint32_t>(next))) << step;
                break;
            }
        }
        ExpectSame("step " + std::to_string(step) + ": " + what + " in pool " + std::to_string(i));
        // Once the lists or flags differ, later steps would only repeat the failure.
        if (HasFailure()) return;
    }
    // Without these counts the test could pass on a sequence that never reached the cases it is
    // meant to cover.
    EXPECT_GT(full, 0);
    EXPECT_GT(found, 0);
    EXPECT_GT(missed, 0);
    EXPECT_GT(released, 0);
    EXPECT_GT(shown, 0);
}

INSTANTIATE_TEST_SUITE_P(BothSets, SeededSequence, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

}  // namespace QEL_TEST_UNIT
}  // namespace
