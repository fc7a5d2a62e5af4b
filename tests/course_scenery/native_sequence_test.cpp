// A seeded sequence of acquisitions, finds, loads, visibility changes and
// releases on three pools (area models, area lights, and the test's class
// whose key and reset are called back), the switch flipped at random
// between calls: after every call the two lists, their back links, the
// flags and the keys agree with a host model of the pools, and at the end
// the image agrees word for word with the same sequence run all
// translated.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "course_scenery/calls.h"
#include "course_scenery/flags.h"
#include "course_scenery/pools.h"
#include "native_fixture.h"
#include "qel_pch.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::course_scenery;
using namespace test_support::course_scenery::native;
namespace po = cs::pool_object;

constexpr uint32_t kPoolCount = 3;
constexpr uint32_t kObjects = 5;
// More keys than objects, so a find can miss even on a full pool. Keys are drawn freely, so two
// objects of a pool can also hold the same key.
constexpr uint32_t kKeyCount = 8;
const Class kClasses[kPoolCount] = {kAreaModelClass, kAreaLightsClass, kCustomClass};
// Indexed like kClasses: entry i is where the class of pool i keeps its key. The two arrays must
// be changed together.
const uint32_t kKeyOffsets[kPoolCount] = {cs::keys::kAreaModelKey, cs::keys::kAreaLightsKey, kCustomKeyOffset};

uint32_t KeyAddress(uint32_t k) { return kKeys + 4 * k; }

// The pools as the title's operations leave them.
struct ModelPool {
    // Lists objects 0 to kObjects - 1 in index order, the order in which a fresh pool hands them
    // out. A change of kObjects needs this list and the one for the keys changed too.
    std::deque<uint32_t> free{0, 1, 2, 3, 4};
    std::deque<uint32_t> in_use;
    std::array<uint32_t, kObjects> flags{};
    // -1 means never acquired. Release leaves the old key here, so a key counts only while the
    // object is in use.
    std::array<int, kObjects> key{-1, -1, -1, -1, -1};
};

struct Model {
    std::array<ModelPool, kPoolCount> pools;

    // Takes the head of the free list and puts it at the head of the in-use list. The flag is ORed
    // in because the sequence also loads free objects: one loaded while free is both loaded and in
    // use once acquired.
    uint32_t Acquire(uint32_t i, uint32_t k) {
        ModelPool& p = pools[i];
        if (p.free.empty()) return 0xFFFFFFFFu;
        const uint32_t o = p.free.front();
        p.free.pop_front();
        p.in_use.push_front(o);
        p.flags[o] |= po::kInUse;
        p.key[o] = static_cast<int>(k);
        return o;
    }
    uint32_t Find(uint32_t i, uint32_t k) const {
        const ModelPool& p = pools[i];
        // Runs from the newest acquisition to the oldest, so a duplicate key finds the latest
        // object. If object 0 and then object 1 take key 3, in_use is {1, 0} and the answer is 1.
        for (uint32_t o : p.in_use)
            if ((p.flags[o] & po::kInUse) && p.key[o] == static_cast<int>(k)) return o;
        return 0xFFFFFFFFu;
    }
    void Load(uint32_t i, uint32_t j) { pools[i].flags[j] = (pools[i].flags[j] & ~po::kPending) | po::kLoaded; }
    void Show(uint32_t i, uint32_t j, uint32_t state, bool on) {
        uint32_t& f = pools[i].flags[j];
        // Hiding clears the one bit whatever the object's state. Showing needs the object both
        // loaded and in use, and replaces the bits of kShown with the new state; otherwise it
        // changes nothing.
        if (!on) {
            f &= ~state;
        } else if ((f & po::kLoadedInUse) == po::kLoadedInUse) {
            f = (f & ~po::kShown) | state;
        }
    }
    // Precondition: j is in use, since at + 1 is not valid on the end iterator. With in_use {2, 1,
    // 0} and free {3, 4}, releasing 1 returns 0 and leaves free {1, 3, 4}, so object 1 is the next
    // one acquired.
    uint32_t Release(uint32_t i, uint32_t j) {
        ModelPool& p = pools[i];
        const auto at = std::find(p.in_use.begin(), p.in_use.end(), j);
        // Read before the erase, which invalidates the iterator.
        const uint32_t next_index = at + 1 == p.in_use.end() ? 0xFFFFFFFFu : *(at + 1);
        p.in_use.erase(at);
        p.free.push_front(j);
        p.flags[j] = 0;
        return next_index;
    }
};

// One run of the sequence on its own image; `native` picks each call's form.
class PoolRun {
public:
    explicit PoolRun(ConstantSet set) : s(set) {
        BindClasses(s);
        std::vector<PoolShape> shapes;
        for (uint32_t i = 0; i < kPoolCount; ++i) shapes.push_back({kObjects, 128, 64, kClasses[i]});
        LayOutPools(s.image, kPools, kBlock, shapes);
        // Key k adds k to every byte, so any two of the eight keys differ in all four bytes and a
        // partly copied key cannot pass for another.
        for (uint32_t k = 0; k < kKeyCount; ++k) s.Put(KeyAddress(k), 0x4B000000u + 0x01010101u * k);
    }

    uint32_t Call(bool native, uint32_t address, uint32_t a, uint32_t b, uint32_t c) {
        test_support::ScopedSwitch form(FLAGS_native_course_scenery_storage_(), native);
        // Cutting r3 to 32 bits turns the 64-bit -1 of a miss into the model's 0xFFFFFFFF.
        return static_cast<uint32_t>(s.Run(address, a, b, c).r3);
    }
    // Release has no adapter: its native is called as ReleaseUnused calls it.
    uint32_t Release(bool native, uint32_t i, uint32_t j) {
        PPCContext ctx = test_support::MakeContext();
        if (!native) {
            test_support::ScopedSwitch off(FLAGS_native_course_scenery_storage_(), false);
            ctx.r3 = kPools;
            ctx.r4 = i;
            ctx.r5 = j;
            sub_820FC038(ctx, s.image.base());
            return static_cast<uint32_t>(ctx.r3);
        }
        test_support::ScopedSwitch on(FLAGS_native_course_scenery_storage_(), true);
        // The environment points at ctx, which must therefore outlive the call.
        const guest::GuestEnv env{&ctx, s.image.base()};
        return cs::Release(s.image.base(), cs::MakeCalls(&env), static_cast<uint32_t>(ctx.r1), kPools, i, j);
    }
    uint32_t Object(uint32_t i, uint32_t j) const { return ObjectAt(s.image, kPools, i, j); }
    // Address 0 is the end of a list and becomes 0xFFFFFFFF, so a released object's successor can
    // be compared with the index the model returns.
    uint32_t IndexOf(uint32_t object) const { return object == 0 ? 0xFFFFFFFFu : s.Word(object + po::kIndex); }

    // The list from a descriptor's head field, checking each back link.
    std::deque<uint32_t> List(uint32_t i, uint32_t head_field) const {
        const uint32_t d = s.Word(kPools + cs::pools::kBlock) + cs::descriptor::kSize * i;
        std::deque<uint32_t> out;
        uint32_t previous = 0;
        // The size limit ends the walk on a list that loops: after kObjects + 1 entries it stops,
        // and the comparison with the model fails instead of hanging.
        for (uint32_t o = s.Word(d + head_field); o != 0 && out.size() <= kObjects; o = s.Word(o + po::kNext)) {
            EXPECT_EQ(s.Word(o + po::kPrevious), previous) << "pool " << i << " object " << IndexOf(o);
            out.push_back(IndexOf(o));
            previous = o;
        }
        return out;
    }

    CourseSceneryImage s;
};

void ExpectModel(const PoolRun& run, const Model& model, int step) {
    for (uint32_t i = 0; i < kPoolCount; ++i) {
        SCOPED_TRACE(::testing::Message() << "step " << step << " pool " << i);
        const ModelPool& p = model.pools[i];
        EXPECT_EQ(run.List(i, cs::descriptor::kFreeHead), p.free);
        EXPECT_EQ(run.List(i, cs::descriptor::kInUseHead), p.in_use);
        for (uint32_t j = 0; j < kObjects; ++j) {
            EXPECT_EQ(run.s.Word(run.Object(i, j) + po::kFlags), p.flags[j]) << "object " << j;
            // The key words of a free object are not compared, because the model says nothing
            // about them.
            if (p.key[j] >= 0 && (p.flags[j] & po::kInUse)) {
                EXPECT_EQ(run.s.Word(run.Object(i, j) + kKeyOffsets[i]), run.s.Word(KeyAddress(p.key[j])));
            }
        }
    }
}

// Plays the sequence of `seed`; `choose` says whether a call runs natively.
template <class Choose>
void Play(PoolRun& run, Model* model, uint32_t seed, int steps, Choose choose) {
    std::mt19937 random(seed);
    auto pick = [&](uint32_t n) { return static_cast<uint32_t>(random() % n); };
    for (int step = 0; step < steps; ++step) {
        // All four values are drawn at every step, even those the operation does not use, so that
        // two runs with one seed read the generator at the same places.
        const uint32_t i = pick(kPoolCount), k = pick(kKeyCount), j = pick(kObjects), op = pick(8);
        const bool native = choose(random);
        switch (op) {
            case 0:
            case 1: {
                const uint32_t got = run.Call(native, cs::fn::kAcquire, kPools, i, KeyAddress(k));
                // The expectation also advances the model, so it must be evaluated exactly once
                // per acquisition.
                if (model) { EXPECT_EQ(got, model->Acquire(i, k)) << "acquire, step " << step; }
                break;
            }
            case 2: {
                const uint32_t got = run.Call(native, cs::fn::kFind, kPools, i, KeyAddress(k));
                if (model) { EXPECT_EQ(got, model->Find(i, k)) << "find, step " << step; }
                break;
            }
            case 3:
                run.Call(native, cs::fn::kLoadObject, kPools, i, j);
                if (model) model->Load(i, j);
                break;
            case 4:
            case 5: {
                const bool on = pick(3) != 0;
                const uint32_t state = op == 4 ? po::kVisible : po::kExpiring;
                // Takes the object's address, not pools and index. The object may be free or not
                // yet loaded, which exercises the case where showing has no effect.
                run.Call(native, op == 4 ? cs::fn::kSetVisible : cs::fn::kSetExpiring, run.Object(i, j), on, 0);
                if (model) model->Show(i, j, state, on);
                break;
            }
            default: {
                // Release an object in use, when there is one.
                const std::deque<uint32_t> in_use = run.List(i, cs::descriptor::kInUseHead);
                if (in_use.empty()) break;
                const uint32_t victim = in_use[pick(static_cast<uint32_t>(in_use.size()))];
                const uint32_t next = run.Release(native, i, victim);
                if (model) { EXPECT_EQ(run.IndexOf(next), model->Release(i, victim)) << "release, step " << step; }
                break;
            }
        }
        if (model) ExpectModel(run, *model, step);
    }
}

class MixedFormSequence : public ::testing::TestWithParam<std::tuple<uint32_t, ConstantSet>> {};

TEST_P(MixedFormSequence, EitherFormContinuesTheOthersPools) {
    const auto [seed, set] = GetParam();
    constexpr int kSteps = 300;
    PoolRun mixed(set);
    Model model;
    // One bit of an extra draw picks the form, so about half the calls run natively.
    Play(mixed, &model, seed, kSteps, [](std::mt19937& r) { return (r() & 1) != 0; });
    PoolRun translated(set);
    Play(translated, nullptr, seed, kSteps, [](std::mt19937& r) {
        r();  // the same draws as the mixed run
        return false;
    });
    // Every word but the stack's scratch.
    const uint32_t stack_bottom = test_support::kStackTop - test_support::kStackSize;
    const auto changed = test_support::ChangedAddresses(
        translated.s.image, mixed.s.image, 16,
        [&](uint32_t address) { return address - stack_bottom >= test_support::kStackSize; });
    EXPECT_TRUE(changed.empty()) << "first differing byte at 0x" << std::hex << (changed.empty() ? 0 : changed[0]);
}

INSTANTIATE_TEST_SUITE_P(Seeds, MixedFormSequence,
                         ::testing::Combine(::testing::Values(1u, 20270101u, 0xC0FFEEu),
                                            ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)));

}  // namespace QEL_TEST_UNIT
}  // namespace
