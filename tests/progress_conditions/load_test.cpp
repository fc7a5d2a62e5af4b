// The progress conditions object's creation, load and release, translated,
// against a host model of the load over made-up data-table items, player 0's
// save data and both sets of the load's title words (mode masks, kept-count
// limits, level gates); the object ends at 2^32 in one world. The allocators
// are recording fakes over an arena of guest memory that can refuse a
// chosen request; the condition dispatcher answers as the fixture's fake.
#include <functional>
#include <map>
#include <random>
#include <string>

#include "object_fixture.h"
#include "memory/flags.h"
#include "records/save_progress_events.h"
#include "support/log_file_capture.h"
#include "support/progress_placement_words.h"
#include "support/scoped_switch.h"

namespace progress_test {
namespace load_cases {
namespace {

namespace lw = test_support::physics::load_words;
namespace cb = progress_conditions::candidates;
namespace pcs = progress_conditions::sums;

inline constexpr uint32_t kOperatorNew = 0x825A6880u, kOperatorNewArray = 0x825A6940u;
inline constexpr uint32_t kOperatorDelete = 0x825A70E8u, kOperatorDeleteArray = 0x825A71C0u;
inline constexpr uint32_t kVirtualAlloc = 0x82295398u, kVirtualFree = 0x82295330u;
// The word that holds the seed of the random sequence. The load draws from it and stores the new
// seed back, so its final value tells how many draws were taken.
inline constexpr uint32_t kRandSeed = 0x82638188u;
// Blocks are handed out upwards from here and a released block is not used again, so the requests
// of one world must together fit into kArenaSize.
inline constexpr uint32_t kArena = 0x44000000u, kArenaSize = 0x100000u;
// Fills fresh memory so that a field the load does not set differs from the zero or value a test
// expects.
inline constexpr uint32_t kGarbage = 0xA5A5A5A5u;
inline constexpr uint32_t kProgressWord = 6092;
inline constexpr uint32_t kArguments = 0x45000000u;  // the three creation words
inline constexpr uint32_t kEncounterId = progress_conditions::condition::kEncounter;

// The allocators of a load: operator new hands the object's 160 bytes out
// at the world's layout, every other block comes from the arena, one after
// another (VirtualAlloc's zero-filled, the others full of garbage). Each
// call is logged with its address and argument; a chosen call is refused.
class LoadHeap {
public:
    // The bound bodies keep `this`, so the heap must stay at its address for as long as the fakes
    // can be called. VirtualAlloc takes its size as the second argument, hence r4, where the two
    // operators new take it in r3.
    explicit LoadHeap(ObjectWorld& w) : w_(w) {
        for (uint32_t a = 0; a < kArenaSize; a += 4) w.image().Write<uint32_t>(kArena + a, kGarbage);
        Allocator(kOperatorNew, &PPCContext::r3, false);
        Allocator(kOperatorNewArray, &PPCContext::r3, false);
        Allocator(kVirtualAlloc, &PPCContext::r4, true);
        for (const uint32_t release : {kOperatorDelete, kOperatorDeleteArray, kVirtualFree})
            w.fakes().BindBody(release, [this, release](PPCContext& ctx, uint8_t*) {
                // The logged argument is the released pointer. `is_allocation` stays false, so
                // Count passes these entries over.
                calls.push_back({release, static_cast<uint32_t>(ctx.r3)});
                ctx.r3 = 1;
            });
    }
    // The n-th call (from 0) of `address` from now on answers 0, once.
    void Refuse(uint32_t address, uint32_t n) {
        refused_address_ = address;
        // Turns n into an index over the calls logged so far: after three calls, n = 2 refuses the
        // sixth, index 5. Clearing `calls` between this and the refusal would shift the index, and
        // a second Refuse replaces the first.
        refused_at_ = Count(address) + n;
    }
    uint32_t Count(uint32_t address) const {
        uint32_t n = 0;
        for (const Call& c : calls) n += c.address == address && c.is_allocation ? 1 : 0;
        return n;
    }
    std::vector<uint32_t> Released(uint32_t address) const {
        std::vector<uint32_t> out;
        for (const Call& c : calls)
            if (c.address == address) out.push_back(c.argument);
        return out;
    }
    std::vector<uint32_t> Answers(uint32_t address) const {
        std::vector<uint32_t> out;
        for (const Call& c : calls)
            if (c.address == address) out.push_back(c.answer);
        return out;
    }

    struct Call {
        // For an allocation the argument is the requested size and the answer the block, or 0 when
        // refused. For a release the argument is the pointer and the answer stays 0.
        uint32_t address, argument, answer = 0;
        bool is_allocation = false;
    };
    std::vector<Call> calls;

private:
    void Allocator(uint32_t address, uint64_t PPCContext::*size_register, bool zero) {
        w_.fakes().BindBody(address, [this, address, size_register, zero](PPCContext& ctx, uint8_t*) {
            const uint32_t size = static_cast<uint32_t>(ctx.*size_register);
            uint32_t answer = 0;
            // The current call is not in the log yet, so Count gives its own index from 0.
            if (address == refused_address_ && Count(address) == refused_at_) {
                refused_address_ = 0;  // one refusal only
            } else {
                // A request of exactly the object's size gets the layout's fixed address, which
                // lets a test place the object at the top of the window. It is handed out full of
                // garbage, so the load has to clear it.
                if (address == kOperatorNew && size == pco::kSize) {
                    answer = w_.layout().object;
                    for (uint32_t k = 0; k < size; k += 4) w_.image().Write<uint32_t>(answer + k, kGarbage);
                } else {
                    answer = next_;
                    // Rounds the size up to a multiple of 16: a request of 100 bytes moves the
                    // next block on by 112.
                    next_ += (size + 15) & ~15u;
                    if (zero)
                        for (uint32_t k = 0; k < size; k += 4) w_.image().Write<uint32_t>(answer + k, 0);
                }
            }
            // Refused calls are logged too, with the answer 0, so they count towards later indexes
            // and show up in Answers.
            calls.push_back({address, size, answer, true});
            ctx.r3 = answer;
        });
    }

    ObjectWorld& w_;
    uint32_t next_ = kArena;
    uint32_t refused_address_ = 0, refused_at_ = 0;
};

// What the load reads besides the items.
struct LoadInput {
    uint32_t level = 0;        // the progress level 0-6 (bits of save +6092)
    int32_t selection1 = 0, selection2 = 0;
    // The selection stored in the save. When it equals selection 1 the object's repeat word
    // becomes the stored count plus one, otherwise 1; the default -1 matches none of the
    // selections 0 to 2.
    int32_t repeat_selection = -1;
    uint16_t repeat_count = 0;
    uint32_t seed = 1;
};

// The item fields the load reads beside the fixture's: the mode mask (+40).
struct LoadItem {
    ItemData data;
    int16_t mask = 0;
};

struct Expected {
    ObjectState object;
    // The first word is the number of records, which is the sum of the next two: available and
    // locked entries of lists 0 to 3. The last two are the same pair for lists 4 to 9.
    std::array<int16_t, 5> sums{};  // +20 to +28
    uint16_t selection1 = 0, repeat = 0, selection2 = 0;
    int32_t output = -1;
    uint32_t seed = 0;
};

class LoadWorld : public ObjectWorld {
public:
    LoadWorld(ConstantSet set, Layout layout) : ObjectWorld(set, layout), heap_(*this) {
        // Every item starts unfinished here, so an available item is an unfinished candidate
        // unless a test finishes it.
        for (uint32_t i = 0; i < pci::kCount; ++i) Finish(i, 0);
    }
    LoadHeap& heap() { return heap_; }

    void Put(const LoadItem& item) {
        // SetItem does not take the mode mask, so Put writes it to guest memory and keeps a host
        // copy for Model. An item given through SetItem alone counts in the model as mask 0: it is
        // not offered itself but can still be listed as a link.
        SetItem(item.data);
        image().Write<int16_t>(ItemAddress(item.data.id) + pci::kUnlockBlock, item.mask);
        masks_[item.data.id] = item.mask;
    }
    void Input(const LoadInput& in) {
        // The level is stored as that many low bits set: level 0 gives 0, level 3 gives 7 and
        // level 6 gives 63.
        image().Write<uint32_t>(kSave + kProgressWord, (1u << in.level) - 1u);
        image().Write<int32_t>(kSave + progress_conditions::load::kRepeatSelection, in.repeat_selection);
        image().Write<uint16_t>(kSave + progress_conditions::load::kRepeatCount, in.repeat_count);
        image().Write<uint32_t>(kRandSeed, in.seed);
        image().Write<int32_t>(kArguments, in.selection1);
        image().Write<int32_t>(kArguments + 4, in.selection2);
        // A marker in the output word: a test that still finds 0x5A5A afterwards knows that no
        // answer was stored.
        image().Write<int32_t>(kArguments + 8, 0x5A5A);
        // Model works from this copy, so Input has to be called before it and with the values the
        // guest code will see.
        input_ = in;
    }
    PPCContext Create() {
        return RunGuest(*this, sub_82144E58, kArguments, kArguments + 4, kArguments + 8);
    }
    uint32_t Object() const { return image().Read<uint32_t>(progress_conditions::kInstance); }
    int32_t Output() const { return image().Read<int32_t>(kArguments + 8); }

    // The title's load, on the host, over this world's items.
    Expected Model() const {
        const bool plausible = set() == ConstantSet::kPlausible;
        const uint32_t L = input_.level;
        // A selection outside 0 to 2 has no mask. Zero shares no bit with any item, so nothing is
        // offered.
        const uint32_t M = input_.selection1 >= 0 && input_.selection1 < 3
                               ? (plausible ? lw::kPlausibleMasks : lw::kScrambledMasks)[input_.selection1]
                               : 0;
        // The highest tier offered at a level: 1 for levels 0 and 1, 2 for levels 2 and 3, 3 for
        // level 4 and 4 above that.
        const int32_t T = L < 2 ? 1 : L < 4 ? 2 : L == 4 ? 3 : 4;
        struct Block {
            // The candidates of one kind: index 0 holds available items that are not done, 1
            // available items that are done, 2 the ones to list as locked.
            std::vector<int16_t> sub[3];
        };
        auto push = [](std::vector<int16_t>& sub, int16_t id) {
            if (sub.size() < cb::kIdLimit) sub.push_back(id);
        };
        std::array<Block, 10> blocks;
        // Follows links depth first, each id listed before its own links. It is a std::function
        // because it calls itself. Nothing here stops at a repeated item, so Model needs chains
        // that end; the test with a cycle writes its expected list by hand.
        std::function<void(Block&, int16_t)> chain = [&](Block& b, int16_t id) {
            const ItemData& it = ItemOf(id);
            if (it.link_kind != 3) return;
            for (int k = 0; k < 3; ++k)
                if (it.linked[k] >= 0) {
                    push(b.sub[2], it.linked[k]);
                    chain(b, it.linked[k]);
                }
        };
        auto linked = [&](Block& b, const ItemData& it) {
            // The loop takes the first three links, while the finished test counts the fourth as
            // well. The direct links are listed for any link kind, and kind 3 lists theirs in
            // turn.
            for (int k = 0; k < 3; ++k)
                if (it.linked[k] >= 0) {
                    push(b.sub[2], it.linked[k]);
                    if (it.link_kind == 3) chain(b, it.linked[k]);
                }
        };
        for (int16_t i = 0; i < static_cast<int16_t>(pci::kCount); ++i) {
            const ItemData& it = ItemOf(i);
            const int16_t mask = masks_.count(i) ? masks_.at(i) : 0;
            // The mask is widened with its sign, so -1 matches every bit, even those above the
            // sixteenth. A negative tier passes at every level.
            if ((static_cast<uint32_t>(static_cast<int32_t>(mask)) & M) == 0 || it.tier > T) continue;
            // A negative kind becomes a huge index, and `at` throws for it as it does for 10 and
            // above. Model is therefore for worlds whose offered items have kinds 0 to 9.
            Block& b = blocks.at(static_cast<size_t>(it.kind));
            if (it.visibility == 2) continue;
            const uint32_t state = ItemStateModel(i);
            if (state == 1) {
                // State 1 is an available item, sorted by whether it and its links are done. State
                // 2 is a locked one, which is listed with its links when its visibility is 1.
                // Other states are not listed.
                push(b.sub[DoneModel(i) ? 1 : 0], i);
            } else if (state == 2 && it.visibility == 1) {
                push(b.sub[2], i);
                linked(b, it);
            }
        }
        uint32_t seed = input_.seed;
        auto rand = [&seed]() {
            // The seed wraps at 32 bits, and bits 16 to 30 are the result, 0 to 32767. Seed 1
            // becomes 1103527590 and gives 16838.
            seed = seed * 1103515245u + 12345u;
            return static_cast<int32_t>((seed >> 16) & 0x7FFF);
        };
        Expected e;
        uint16_t counter = 0;
        for (uint32_t k = 0; k < 10; ++k) {
            Block& b = blocks[k];
            // In lists 0 to 3 an entry's number is the index of its record. Lists 4 to 9 have no
            // records and share a numbering of their own that starts again at 0.
            if (k == 4) counter = 0;
            const int8_t gate = (plausible ? lw::kPlausibleGates : lw::kScrambledGates)[k];
            // A gated kind is skipped before the shuffle, so it leaves its list empty and takes no
            // draws; the lists after it then shuffle from an earlier seed.
            if (static_cast<int32_t>(L) < gate) continue;
            uint32_t limit = k >= 4 ? 6 : (plausible ? lw::kPlausibleLimits : lw::kScrambledLimits)[k];
            // At level 0 a larger limit is cut to 6, while a smaller one stays.
            if (k < 4 && L == 0 && limit > 6) limit = 6;
            auto& s0 = b.sub[0];
            auto& s1 = b.sub[1];
            const size_t n0 = s0.size(), n1 = s1.size();
            const size_t keep = std::min<size_t>(n0 + n1, limit);
            // A selection sort over just the places that are kept; each is compared with every
            // later candidate, so the best ones end up in front. The rest stay in whatever order
            // the swaps left, which does not matter as they are dropped.
            for (size_t p = 0; p < std::min(n0, keep); ++p)
                for (size_t q = p + 1; q < n0; ++q) {
                    const ItemData &ip = ItemOf(s0[p]), &iq = ItemOf(s0[q]);
                    const bool first = iq.unlock_kind != ip.unlock_kind ? iq.unlock_kind > ip.unlock_kind
                                       : iq.order != ip.order       ? iq.order < ip.order
                                                                    : s0[q] <= s0[p];
                    if (first) std::swap(s0[p], s0[q]);
                }
            // The unfinished candidates fill every place, so the finished ones are dropped without
            // a draw and the seed stays as it was.
            if (keep <= n0) {
                s0.resize(keep);
                s1.clear();
            } else {
                // The places left for finished candidates. With four unfinished, five finished and
                // a limit of 6, r is 2: two draws are taken and two finished items kept. As `keep`
                // is at most n0 + n1, r never exceeds n1.
                const size_t r = keep - n0;
                // A single candidate needs no shuffle and takes no draw. Otherwise each of the r
                // places swaps with one drawn from the whole list, not just from the places behind
                // it; drawing from a smaller range would pick other items.
                if (n1 >= 2)
                    for (size_t p = 0; p < r; ++p) std::swap(s1[p], s1[static_cast<size_t>(rand()) % n1]);
                s1.resize(r);
            }
            // Links are added after the cut, so the items that were dropped bring none. They go
            // behind the locked items collected before, within the same limit of ids.
            for (const auto* sub : {&s0, &s1})
                for (int16_t id : *sub) linked(b, ItemOf(id));
            ListState& list = e.object.lists[k];
            for (int s = 0; s < 3; ++s)
                for (int16_t id : b.sub[s]) {
                    (s < 2 ? list.available : list.locked).push_back({static_cast<uint16_t>(id), counter++});
                    // A record is added at the moment its entry takes the counter, which keeps
                    // number and index equal. Available entries start active with state 1, locked
                    // ones pending with 0.
                    if (k < 4) e.object.records.push_back({id, 0xFFFF, 0xFFFF, s < 2 ? 1u : 0u});
                }
            const size_t si = k < 4 ? 1 : 3;
            e.sums[si] = static_cast<int16_t>(e.sums[si] + list.available.size());
            e.sums[si + 1] = static_cast<int16_t>(e.sums[si + 1] + list.locked.size());
        }
        e.sums[0] = static_cast<int16_t>(e.sums[1] + e.sums[2]);
        // Looks at pending records alone, and one of them waiting for the encounter in either
        // condition is enough. Lists 4 to 9 have no records, so their items cannot set the mark.
        for (const RecordState& r : e.object.records) {
            if (r.state != 0) continue;
            const ItemData& it = ItemOf(static_cast<int16_t>(r.item));
            if (it.first.id == static_cast<int16_t>(kEncounterId) || it.second.id == static_cast<int16_t>(kEncounterId)) {
                e.object.encounter = 1;
                break;
            }
        }
        e.selection1 = static_cast<uint16_t>(input_.selection1);
        e.selection2 = static_cast<uint16_t>(input_.selection2);
        // A count of 3 for the same selection gives 4. The addition is cut to 16 bits, so 0xFFFF
        // would become 0.
        e.repeat = input_.repeat_selection == input_.selection1 ? static_cast<uint16_t>(input_.repeat_count + 1) : 1;
        // The output is the scan's answer over the fresh records: the first active challenger
        // without progress, or -1.
        e.output = ScanModel(e.object);
        e.seed = seed;
        return e;
    }

    void ExpectLoaded(const Expected& e) const {
        const uint32_t b = Object();
        // A failed ASSERT returns from this helper and not from the test that called it. The reads
        // below need the object's address, so they are skipped in that case.
        ASSERT_EQ(b, layout().object);
        EXPECT_EQ(ReadObject(), e.object);
        for (uint32_t s = 0; s < 5; ++s)
            EXPECT_EQ(image().Read<int16_t>(b + pco::kRecordCount + 2 * s), e.sums[s]) << "sum word +" << 20 + 2 * s;
        EXPECT_EQ(image().Read<uint16_t>(b + pcs::kSelection1), e.selection1);
        EXPECT_EQ(image().Read<uint16_t>(b + pcs::kRepeat), e.repeat);
        EXPECT_EQ(image().Read<uint16_t>(b + pcs::kSelection2), e.selection2);
        EXPECT_EQ(Output(), e.output);
        EXPECT_EQ(image().Read<uint32_t>(kRandSeed), e.seed) << "the draws taken from the shared sequence";
    }

private:
    // The page allocations reach the recording fakes, not the native heap.
    test_support::ScopedSwitch heap_off_{FLAGS_native_heap_storage_(), false};
    LoadHeap heap_;
    LoadInput input_;
    std::map<int16_t, int16_t> masks_;
};

// A random world of `n` items with ids from 20: mode masks, tiers, kinds,
// visibility, conditions that hold, lock (id 10) or hide (id 30), some
// waiting for an encounter, finished items and links to later ids only.
void RandomItems(LoadWorld& w, std::mt19937& rng, int16_t n) {
    // Both bounds are included, so pick(0, 2) has three results.
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int16_t i = 20; i < 20 + n; ++i) {
        LoadItem it;
        it.data = w.ItemOf(i);
        it.mask = static_cast<int16_t>(pick(0, 0x7FFF));
        // Tier 5 is above the highest limit of 4, so such items are not offered at any level,
        // while tiers -1 to 1 pass at every level.
        it.data.tier = static_cast<int16_t>(pick(-1, 5));
        it.data.kind = static_cast<int8_t>(pick(0, 9));
        it.data.visibility = static_cast<uint8_t>(pick(0, 2));
        it.data.unlock_kind = static_cast<int8_t>(pick(6, 9));
        it.data.order = static_cast<int8_t>(pick(-2, 2));
        it.data.challenger = static_cast<uint8_t>(pick(0, 1));
        const int cond = pick(0, 5);
        // Of the six values, 0 to 2 make a condition that holds, 3 one that waits for the
        // encounter, 4 one that fails with the locking id 10 and 5 one that fails with the hiding
        // id 30.
        it.data.first = {static_cast<int16_t>(cond == 3 ? kEncounterId : cond == 4 ? 10 : 30), cond < 3};
        it.data.second = {static_cast<int16_t>(pick(0, 1) ? 10 : 40), pick(0, 3) != 0};
        it.data.link_kind = static_cast<uint16_t>(pick(0, 4) == 0 ? 3 : 0);
        // A third of the places get a link, and it points to a later id. This keeps the model's
        // chain from running for ever. The last item has no later one and gets no links.
        for (int k = 0; k < 4; ++k)
            it.data.linked[k] = static_cast<int16_t>(pick(0, 2) == 0 && i + 1 < 20 + n ? pick(i + 1, 19 + n) : -1);
        w.Put(it);
        // Must stay behind the constructor's pass, which set every count to 0; about half of the
        // items become finished here and supply the candidates for the shuffle.
        w.Finish(static_cast<uint32_t>(i), static_cast<uint16_t>(pick(0, 1)));
    }
}

struct LoadParam {
    ConstantSet set;
    Layout layout;
    std::string name;
};

class ProgressConditionsLoad : public testing::TestWithParam<LoadParam> {};

TEST_P(ProgressConditionsLoad, TheLoadBuildsTheListsRecordsAndWordsOfTheModel) {
    // What the worlds reach between them, so that none of it goes untested.
    size_t records = 0, locked = 0, events = 0, draws = 0, encounters = 0, challengers = 0;
    for (uint32_t seed = 1; seed <= 24; ++seed) {
        SCOPED_TRACE("world " + std::to_string(seed));
        LoadWorld w(GetParam().set, GetParam().layout);
        std::mt19937 rng(seed);
        RandomItems(w, rng, 60);
        LoadInput in;
        // Levels repeat every 7 seeds and selections every 3, so the 24 worlds meet all 21 pairs
        // of the two.
        in.level = seed % 7;
        in.selection1 = static_cast<int32_t>(seed % 3);
        in.selection2 = static_cast<int32_t>(seed * 7);
        // Odd seeds repeat the stored selection and expect the count plus one. Even seeds store 9,
        // which no selection here equals, and expect 1.
        in.repeat_selection = seed % 2 ? in.selection1 : 9;
        in.repeat_count = static_cast<uint16_t>(seed);
        in.seed = seed * 2654435761u;
        w.Input(in);
        // The expectation is worked out before the guest code runs, so nothing that code writes
        // can influence it.
        const Expected e = w.Model();
        const PPCContext after = w.Create();
        EXPECT_EQ(static_cast<uint32_t>(after.r3), 1u);
        w.ExpectLoaded(e);
        // The candidate block is given back; nothing else is.
        ASSERT_EQ(w.heap().Answers(kOperatorNewArray).size(), 1u);
        // One block was allocated, and the released list must equal it: given back once, with the
        // same address.
        EXPECT_EQ(w.heap().Released(kOperatorDeleteArray), w.heap().Answers(kOperatorNewArray));
        EXPECT_TRUE(w.heap().Released(kOperatorDelete).empty());
        records += e.object.records.size();
        for (uint32_t k = 0; k < 10; ++k) {
            locked += e.object.lists[k].locked.size();
            events += k >= 4 ? e.object.lists[k].available.size() : 0;
        }
        // A changed seed is the sign that a world shuffled finished candidates. A level too low or
        // too few finished items would leave it untouched.
        draws += e.seed != in.seed ? 1 : 0;
        encounters += e.object.encounter;
        challengers += e.output >= 0 ? 1 : 0;
    }
    EXPECT_GT(records, 0u);
    EXPECT_GT(locked, 0u);
    EXPECT_GT(events, 0u);
    EXPECT_GT(draws, 0u) << "no world drew finished candidates";
    EXPECT_GT(encounters, 0u);
    EXPECT_GT(challengers, 0u);
}

TEST_P(ProgressConditionsLoad, ASecondCreateReusesTheObjectAndGivesTheOldBuffersBack) {
    LoadWorld w(GetParam().set, GetParam().layout);
    std::mt19937 rng(77);
    RandomItems(w, rng, 60);
    LoadInput in{6, 1, 3, -1, 0, 99};
    w.Input(in);
    w.Create();
    // The old pointers have to be read now, because the second creation replaces them in the
    // object.
    const uint32_t records = w.image().Read<uint32_t>(w.Object() + pco::kRecords);
    std::vector<uint32_t> blocks;
    for (uint32_t k = 0; k < 10; ++k)
        if (const uint32_t b = w.image().Read<uint32_t>(w.ListAddress(k) + pcl::kEntries)) blocks.push_back(b);
    ASSERT_NE(records, 0u);
    ASSERT_FALSE(blocks.empty());
    // Another selection uses another mode mask, so lists left over from the first load would not
    // match the new model.
    in.selection1 = 2;
    w.Input(in);
    const Expected e = w.Model();
    // Starts the log afresh, so that the counts and releases below belong to the second creation
    // alone.
    w.heap().calls.clear();
    EXPECT_EQ(static_cast<uint32_t>(w.Create().r3), 1u);
    EXPECT_EQ(w.heap().Count(kOperatorNew), 0u) << "the object is reused";
    std::vector<uint32_t> freed = {records};
    freed.insert(freed.end(), blocks.begin(), blocks.end());
    EXPECT_EQ(w.heap().Released(kVirtualFree), freed) << "the record array, then each list's block in order";
    w.ExpectLoaded(e);
}

TEST_P(ProgressConditionsLoad, ReleaseGivesEveryBufferBackAndForgetsTheObject) {
    LoadWorld w(GetParam().set, GetParam().layout);
    std::mt19937 rng(5);
    RandomItems(w, rng, 60);
    w.Input({6, 0, 0, -1, 0, 3});
    w.Create();
    const uint32_t object = w.Object();
    std::vector<uint32_t> freed = {w.image().Read<uint32_t>(object + pco::kRecords)};
    for (uint32_t k = 0; k < 10; ++k)
        if (const uint32_t b = w.image().Read<uint32_t>(w.ListAddress(k) + pcl::kEntries)) freed.push_back(b);
    // Creation has already released its candidate block, and that should not mix with the calls of
    // the release.
    w.heap().calls.clear();
    RunGuest(w, sub_82144DF0, 0);
    EXPECT_EQ(w.heap().Released(kVirtualFree), freed);
    EXPECT_EQ(w.heap().Released(kOperatorDelete), std::vector<uint32_t>{object});
    // The global word is cleared as well, which is what lets the second release below see that
    // there is no object.
    EXPECT_EQ(w.Object(), 0u);
    w.heap().calls.clear();
    RunGuest(w, sub_82144DF0, 0);
    EXPECT_TRUE(w.heap().calls.empty()) << "without an object Release does nothing";
}

// In the top layout the object's end, its address plus 160, wraps to 0 in 32 bits. Code that
// compared against such an end address would fail there and not in the low layout.
INSTANTIATE_TEST_SUITE_P(
    BothSets, ProgressConditionsLoad,
    testing::Values(LoadParam{ConstantSet::kPlausible, kLowLayout, "Plausible"},
                    LoadParam{ConstantSet::kScrambled, kLowLayout, "Scrambled"},
                    LoadParam{ConstantSet::kPlausible, kTopLayout, "PlausibleObjectEndingAtTheTop"}),
    [](const testing::TestParamInfo<LoadParam>& info) { return info.param.name; });

// The running program's caller: the item race's set-up (the save progress's
// event lists, with the real race data reset) ends by creating the object
// from its choice and kind words; its own answer is the creation's.
TEST(ProgressConditionsCreateCaller, TheItemRaceSetUpCreatesTheObjectFromItsChoiceAndKind) {
    namespace spe = save_progress::events;
    LoadWorld w(ConstantSet::kScrambled, kTopLayout);
    std::mt19937 rng(31);
    RandomItems(w, rng, 60);
    // Model reads these values, while the guest code gets its selections from r4 and r5 below.
    // Selection 1 and selection 2 must therefore be the same 1 and 7 in both places.
    w.Input({4, 1, 7, 1, 3, 0x1234u});
    const GuestImage& m = w.image();
    // Empty event tables 0-7 and unlock table: each ends at its first entry.
    constexpr uint32_t kEventTables = 0x46000000u, kUnlocks = 0x46010000u, kRace = 0x47000000u;
    m.Write<uint32_t>(kTables + 8, pci::kCount);
    for (uint32_t t = 0; t < 8; ++t) {
        m.Write<uint32_t>(kTables + 20 + 4 * t, kEventTables + 0x100 * t);
        m.Write<int32_t>(kEventTables + 0x100 * t, spe::kEndMark);
    }
    m.Write<uint32_t>(kTables + 56, kUnlocks);
    m.Write<int32_t>(kUnlocks + 16, -1);
    m.Write<uint32_t>(spe::kRaceDataWord, kRace);
    m.Write<int32_t>(kSave + spe::save::kDay, 5);
    // The race data reset clears its time entries through the vector
    // iterator, which reaches the element function by address.
    m.PlaceInLookupTable(0x820FF558u, &sub_820FF558);
    const Expected e = w.Model();

    PPCContext ctx = test_support::CallerContext(kSave);
    ctx.r4 = 1;  // the race choice: selection 1
    ctx.r5 = 7;  // the race kind: selection 2
    sub_82114268(ctx, w.base());

    // ExpectLoaded would not fit here: it also compares the output word at kArguments, and this
    // caller is not given that address. The other checks are therefore written out.
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 1u) << "the set-up answers the creation's 1";
    ASSERT_EQ(w.Object(), w.layout().object);
    EXPECT_EQ(w.ReadObject(), e.object);
    for (uint32_t s = 0; s < 5; ++s)
        EXPECT_EQ(m.Read<int16_t>(w.Object() + pco::kRecordCount + 2 * s), e.sums[s]) << "sum word +" << 20 + 2 * s;
    EXPECT_EQ(m.Read<uint16_t>(w.Object() + pcs::kSelection1), 1u);
    EXPECT_EQ(m.Read<uint16_t>(w.Object() + pcs::kRepeat), 4u) << "the save's repeat selection is the choice";
    EXPECT_EQ(m.Read<uint16_t>(w.Object() + pcs::kSelection2), 7u);
    EXPECT_EQ(m.Read<uint32_t>(kRandSeed), e.seed);
    EXPECT_GT(e.object.records.size(), 0u);
}

// --- Edge cases on a hand-made world ----------------------------------------

LoadItem Offered(int16_t id, int8_t kind) {
    // Bit 0 of the mask belongs to selection 0 in both constant sets, so with that selection the
    // item is offered as long as its tier and the level gate allow it.
    LoadItem it;
    it.data.id = id;
    it.data.group = 200;
    it.data.unlock_kind = 9;
    it.data.kind = kind;
    it.mask = 1;
    return it;
}

// An offered item shown locked (its first condition fails with id 10) whose
// links are `linked`, a chain with link kind 3.
LoadItem LockedHead(int16_t id, int8_t kind, uint16_t link_kind, std::array<int16_t, 4> linked) {
    LoadItem it = Offered(id, kind);
    // Visibility 1 is what gets a locked item listed; without it the item and its links would be
    // left out.
    it.data.visibility = 1;
    it.data.first = {10, false};
    it.data.link_kind = link_kind;
    it.data.linked = linked;
    return it;
}

TEST(LoadEdges, LevelZeroKeepsSixOfTheNineKindZeroTakesAndLevelOneNine) {
    for (const uint32_t level : {0u, 1u}) {
        LoadWorld w(ConstantSet::kPlausible, kLowLayout);
        // Twelve candidates are more than either limit, so the list size shows the limit and not
        // the supply.
        for (int16_t i = 0; i < 12; ++i) w.Put(Offered(static_cast<int16_t>(30 + i), 0));
        w.Input({level, 0, 0, -1, 0, 1});
        w.Create();
        EXPECT_EQ(w.ReadObject().lists[0].available.size(), level == 0 ? 6u : 9u) << "level " << level;
        EXPECT_EQ(w.ReadObject(), w.Model().object);
    }
}

TEST(LoadEdges, AKindBelowItsLevelGateStaysEmpty) {
    LoadWorld w(ConstantSet::kPlausible, kLowLayout);
    w.Put(Offered(30, 3));  // kind 3 opens at level 2
    w.Put(Offered(31, 1));
    w.Input({1, 0, 0, -1, 0, 1});
    w.Create();
    const ObjectState o = w.ReadObject();
    EXPECT_TRUE(o.lists[3].available.empty());
    EXPECT_EQ(o.lists[1].available, (std::vector<Entry>{{31, 0}}));
    EXPECT_EQ(o.records, (std::vector<RecordState>{{31, 0xFFFF, 0xFFFF, 1}}));
}

TEST(LoadEdges, AShownLockedItemIsListedWithItsFirstThreeLinksAndAHiddenOneNotAtAll) {
    LoadWorld w(ConstantSet::kPlausible, kLowLayout);
    // The empty second place is skipped and does not move the fourth link up, so 41 and 42 are
    // listed and 43 is not.
    w.Put(LockedHead(30, 4, 0, {41, -1, 42, 43}));
    LoadItem hidden = Offered(31, 4);
    hidden.data.first = {10, false};  // shown locked, but listed only when available
    w.Put(hidden);
    w.Input({0, 0, 0, -1, 0, 1});
    w.Create();
    EXPECT_EQ(w.ReadObject().lists[4].locked, (std::vector<Entry>{{30, 0}, {41, 1}, {42, 2}}));
    EXPECT_TRUE(w.ReadObject().lists[4].available.empty());
}

TEST(LoadEdges, APendingRecordWaitingForAnEncounterMarksTheObject) {
    LoadWorld w(ConstantSet::kScrambled, kLowLayout);
    LoadItem waiting = Offered(30, 1);
    waiting.data.visibility = 1;
    // The second condition fails with the encounter's id, so the item is locked. Visibility 1
    // still lists it, which gives the pending record that the mark is looked for in.
    waiting.data.second = {static_cast<int16_t>(kEncounterId), false};
    w.Put(waiting);
    w.Input({0, 0, 0, -1, 0, 1});
    w.Create();
    EXPECT_EQ(w.ReadObject().encounter, 1u);
    EXPECT_EQ(w.ReadObject().records, (std::vector<RecordState>{{30, 0xFFFF, 0xFFFF, 0}}));
}

// --- Creation's answers and the refused allocations --------------------------

TEST(LoadFailures, WhileTheDataTablesLoadNothingIsMadeOrChanged) {
    LoadWorld w(ConstantSet::kPlausible, kLowLayout);
    w.image().Write<uint32_t>(kTables + 4, 1);  // a load pending
    w.Input({0, 0, 0, -1, 0, 1});
    EXPECT_EQ(static_cast<uint32_t>(w.Create().r3), 0u);
    EXPECT_EQ(w.Object(), 0u);
    EXPECT_TRUE(w.heap().calls.empty());
    EXPECT_EQ(w.Output(), 0x5A5A);
}

TEST(LoadFailures, ARefusedObjectAnswersZeroAndLeavesNoObject) {
    LoadWorld w(ConstantSet::kPlausible, kLowLayout);
    w.Put(Offered(30, 0));
    w.Input({0, 0, 0, -1, 0, 1});
    w.heap().Refuse(kOperatorNew, 0);
    EXPECT_EQ(static_cast<uint32_t>(w.Create().r3), 0u);
    EXPECT_EQ(w.Object(), 0u);
    // The candidate block was not even asked for, so the refusal ended the creation before the
    // load began.
    EXPECT_EQ(w.heap().Count(kOperatorNewArray), 0u);
}

TEST(LoadFailures, RefusedCandidateBlocksLeaveTheObjectClearedAndCreateAnswersOne) {
    LoadWorld w(ConstantSet::kPlausible, kLowLayout);
    w.Put(Offered(30, 0));
    w.Input({0, 2, 5, -1, 0, 1});
    w.heap().Refuse(kOperatorNewArray, 0);
    // The creation still answers 1: that says the object exists, not that its lists were filled.
    EXPECT_EQ(static_cast<uint32_t>(w.Create().r3), 1u);
    const uint32_t b = w.Object();
    for (uint32_t k = 0; k < pco::kSize; k += 2) {
        // Three halfwords are set before the refused request: selection 1 is 2, selection 2 is 5
        // and the repeat word is 1, since the stored -1 differs from 2. The heap handed the object
        // out full of garbage, so the zeros everywhere else prove that it was cleared.
        const uint16_t expected = k == pcs::kSelection1 ? 2 : k == pcs::kRepeat ? 1 : k == pcs::kSelection2 ? 5 : 0;
        EXPECT_EQ(w.image().Read<uint16_t>(b + k), expected) << "object +" << k;
    }
    EXPECT_EQ(w.Output(), 0x5A5A) << "no answer is stored";
}

TEST(LoadFailures, ARefusedListBlockGivesTheCandidatesBackAndKeepsTheEarlierLists) {
    LoadWorld w(ConstantSet::kPlausible, kLowLayout);
    for (const int8_t kind : {0, 1, 4, 5}) w.Put(Offered(static_cast<int16_t>(30 + kind), kind));
    w.Input({0, 0, 0, -1, 0, 1});
    w.heap().Refuse(kVirtualAlloc, 2);  // the records, list 0, then list 1's block
    EXPECT_EQ(static_cast<uint32_t>(w.Create().r3), 1u);
    const uint32_t b = w.Object();
    EXPECT_NE(w.image().Read<uint32_t>(w.ListAddress(0) + pcl::kEntries), 0u);
    EXPECT_EQ(w.image().Read<uint32_t>(w.ListAddress(1) + pcl::kEntries), 0u);
    EXPECT_EQ(w.image().Read<uint32_t>(w.ListAddress(4) + pcl::kEntries), 0u) << "no list after the refusal";
    EXPECT_EQ(w.heap().Released(kOperatorDeleteArray), w.heap().Answers(kOperatorNewArray));
    // One entry each was counted for lists 0 and 1, although list 1 has no block. A reader has to
    // check the block pointer as well as the count.
    EXPECT_EQ(w.image().Read<int16_t>(b + pco::kRecordCount), 2) << "the counts stay set";
    // The next load gives list 0's block and the records back.
    const uint32_t records = w.image().Read<uint32_t>(b + pco::kRecords);
    const uint32_t list0 = w.image().Read<uint32_t>(w.ListAddress(0) + pcl::kEntries);
    w.heap().calls.clear();
    w.Create();
    EXPECT_EQ(w.heap().Released(kVirtualFree), (std::vector<uint32_t>{records, list0}));
    // Each list has a single unfinished candidate, so neither load draws. The seed is still the 1
    // that Model starts from, and Input need not be called again.
    w.ExpectLoaded(w.Model());
}

// --- Damaged item data ---------------------------------------------------------

TEST(LoadDamage, AnItemOfAKindPastTheTenListsIsNotListedAndSaysSo) {
    test_support::LogFileCapture log;
    LoadWorld w(ConstantSet::kPlausible, kLowLayout);
    w.Put(Offered(30, 12));
    w.Put(Offered(31, -3));
    w.Put(Offered(32, 0));
    w.Input({0, 0, 0, -1, 0, 1});
    w.Create();
    const ObjectState o = w.ReadObject();
    // Item 32 gets number 0, so the two items that were turned away used up no numbers. The
    // expected lists are written by hand because Model cannot take such kinds.
    EXPECT_EQ(o.lists[0].available, (std::vector<Entry>{{32, 0}}));
    for (uint32_t k = 1; k < 10; ++k) EXPECT_TRUE(o.lists[k].available.empty() && o.lists[k].locked.empty());
    EXPECT_NE(log.Text().find("ProgressConditions: item 30 has kind 12, not 0 to 9; it is not listed"),
              std::string::npos);
    EXPECT_NE(log.Text().find("item 31 has kind -3"), std::string::npos);
    EXPECT_EQ(w.heap().Released(kOperatorDeleteArray), w.heap().Answers(kOperatorNewArray));
}

TEST(LoadDamage, ASelectionWithoutAModeMaskOffersNothingAndSaysSo) {
    test_support::LogFileCapture log;
    LoadWorld w(ConstantSet::kScrambled, kLowLayout);
    LoadItem everywhere = Offered(30, 1);
    everywhere.mask = -1;  // every mode bit, also those of the words behind the masks
    w.Put(everywhere);
    w.Input({6, 3, 0, -1, 0, 1});
    EXPECT_EQ(static_cast<uint32_t>(w.Create().r3), 1u);
    // An empty object is a valid result here, and the creation still answers 1.
    EXPECT_EQ(w.ReadObject(), ObjectState{});
    EXPECT_NE(log.Text().find("ProgressConditions: selection 3 has no mode mask (0 to 2); no item is offered"),
              std::string::npos);
}

TEST(LoadDamage, AChainOfLinksThatComesBackEndsWithALine) {
    test_support::LogFileCapture log;
    LoadWorld w(ConstantSet::kPlausible, kLowLayout);
    w.Put(LockedHead(30, 4, 3, {40, -1, -1, -1}));
    for (const auto& [id, next] : {std::pair<int16_t, int16_t>{40, 41}, {41, 42}, {42, 40}}) {
        ItemData link = w.ItemOf(id);
        link.link_kind = 3;
        link.linked = {next, -1, -1, -1};
        // These three have no mode mask of their own, so they reach the list through the links of
        // item 30 and not as candidates.
        w.SetItem(link);
    }
    w.Input({0, 0, 0, -1, 0, 1});
    w.Create();
    // Item 40 is listed a second time before the walk notices that it has been there; what is left
    // out is following its links again.
    const std::vector<Entry> expected{{30, 0}, {40, 1}, {41, 2}, {42, 3}, {40, 4}};
    EXPECT_EQ(w.ReadObject().lists[4].locked, expected) << "the chain once round, then stopped";
    EXPECT_NE(log.Text().find("ProgressConditions: the linked items of item 42 come back to item 40; the chain is "
                              "not followed again"),
              std::string::npos);
}

TEST(LoadDamage, AFullCandidateListDropsTheIdsPastItsHundredAndSaysSo) {
    test_support::LogFileCapture log;
    LoadWorld w(ConstantSet::kPlausible, kLowLayout);
    w.Put(LockedHead(30, 5, 3, {31, 31, 31, -1}));
    // Three links each to a chain of three links: 3 + 9 + 27 + 81 ids.
    for (int16_t id = 31; id <= 33; ++id) {
        ItemData fan = w.ItemOf(id);
        fan.link_kind = 3;
        const int16_t next = static_cast<int16_t>(id + 1);
        fan.linked = {next, next, next, -1};
        w.SetItem(fan);
    }
    w.Input({0, 0, 0, -1, 0, 1});
    w.Create();
    const ObjectState o = w.ReadObject();
    // With item 30 itself the chain gives 1 + 3 + 9 + 27 + 81 = 121 ids. The first 100 are kept
    // and the last 21 dropped.
    ASSERT_EQ(o.lists[5].locked.size(), cb::kIdLimit);
    EXPECT_EQ(o.lists[5].locked.front().item, 30);
    EXPECT_TRUE(o.lists[4].locked.empty() && o.lists[6].available.empty()) << "the next block is untouched";
    // The searched text ends after the first digit, so the check does not fix which of the items
    // 31 to 34 the message names.
    EXPECT_NE(log.Text().find("ProgressConditions: a candidate list is full (100 ids); item 3"),
              std::string::npos);
}

}  // namespace
}  // namespace load_cases
}  // namespace progress_test
