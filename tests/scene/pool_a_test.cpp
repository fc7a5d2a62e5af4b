// Pool A against a host model of its behaviour: the set-up's words, slot
// table and objects (kind order, numbered within each kind, a failed
// allocation skipped, counts of 0 or less); the hand-over of texture pairs
// into the first free slot and a full table kept unowned with one line; the
// release pass's two-pass ageing over every slot; the shared state's holders
// and the final release (objects, the pairs still held without ageing, the
// table, the record); the drain of each kind's list bounded when a hidden
// list step or a destructor that leaves its object linked would loop; the
// reads naming an object withdrawn or orphaned before its pages go; a record
// and table ending at 2^32.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "debug/flags.h"
#include "game_data/archive_layout.h"
#include "qel_pch.h"
#include "support/call_script.h"
#include "support/car_scene.h"
#include "support/log_file_capture.h"
#include "support/scene_archive.h"
#include "support/scoped_switch.h"
#include "support/text_count.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::scene;
using test_support::ExpectedCall;
using test_support::FirstDifferingCall;
using test_support::LoggedCall;
using test_support::LogFileCapture;
using test_support::Occurrences;
namespace sc = scene_core;
namespace pa = scene_core::pool_a;
namespace ts = scene_core::texture_slot;
namespace rb = scene_core::resource_block;
namespace sites = scene_core::pool_a_sites;
namespace ar = game_data::archive;

constexpr uint32_t kRecord = 0x4A200000u;
constexpr uint32_t kDestroy = 0x820ECFC8u;  // DynamicTexture::Destroy (r3 header word, r4 data word)
constexpr uint32_t kSemaphoreAcquire = 0x82592670u;
constexpr uint32_t kSemaphoreRelease = 0x825926E8u;
constexpr uint32_t kCallerLr = 0x820C9700u;
// Written beforehand to words that must not change. As a use count it is not 0, so a slot that was
// never cleared does not look free.
constexpr uint32_t kUntouched = 0xEEEEEEEEu;

// The words a pair of textures hands over: distinct per pair.
struct Pair {
    uint32_t header_a, data_a, header_b, data_b;
};
// Pairs lie 16 apart and the four words differ in their top byte: pair 3 is 0x71000030,
// 0x72000030, 0x73000030 and 0x74000030. A word in the wrong place or from the wrong pair
// therefore shows.
Pair PairNumber(uint32_t n) { return {0x71000000u + 16 * n, 0x72000000u + 16 * n, 0x73000000u + 16 * n, 0x74000000u + 16 * n}; }

// Holds one pool A record that the global points to, with faked constructors, texture destruction
// and archive locks. Tests call Fill to run the real set-up on it, then drive it with HandOver and
// Release and read the results back from guest memory.
class PoolA : public ::testing::TestWithParam<ConstantSet> {
protected:
    PoolA() {
        s.Put(sc::global::kPoolA, kRecord);
        // An all-zero record is a pool as created: state 0, no holders, no counts and so no slots.
        // Tests that skip Fill start from this.
        for (uint32_t at = 0; at < pa::kSize; at += 4) s.Put(kRecord + at, 0);
        s.Put(kRecord + 44, kUntouched);
        s.Put(kRecord + 48, kUntouched);
        s.FakePoolAConstructors();
        // DynamicTexture::Destroy as built leaves both words 0.
        s.Fake(kDestroy, [](PPCContext& ctx, uint8_t* base) {
            // The fake has to clear both words as well, because tests expect a destroyed slot to
            // read as five zeros and the pass itself is only seen calling Destroy.
            PPC_STORE_U32(ctx.r3, 0);
            PPC_STORE_U32(ctx.r4, 0);
        });
        s.Fake(kSemaphoreAcquire);
        s.Fake(kSemaphoreRelease);
        // The release looks for reads that name the objects it frees. With each request slot
        // marked free it finds none, unless a test fills slots in.
        for (uint32_t n = 0; n < ar::kSlotCount; ++n) s.Put(ar::SlotAddress(n) + ar::kTicket, ar::kFreeTicket);
    }

    // The slot table lands in the first pages the fake hands out; they are
    // filled with a pattern first so that the cleared counts show.
    void Fill(const SceneParams& params) {
        params_ = params;
        for (uint32_t at = 0; at < 0x2000; at += 4) s.Put(kPages + at, kUntouched);
        params.Write(s.image);
        s.Run(sc::fn::kPoolASetUp, kRecord, kParamsBlock, 0, 0, kCallerLr);
    }
    // Read from the record at each call, so it follows the set-up and is 0 when the table's
    // allocation failed.
    uint32_t Table() const { return s.Word(kRecord + pa::kSlotTable); }
    uint32_t Slot(uint32_t n) const { return Table() + ts::kSize * n; }
    // Four slots for each unit of the kind 0 and kind 6 counts: counts of 1 and 1 give 8 slots,
    // and the race's give 56.
    uint32_t Slots() const { return (s.Word(kRecord + pa::kKind0Count) + s.Word(kRecord + pa::kKind6Count)) * 4; }
    // The context is filled by hand because the function takes five arguments, r3 to r7, one more
    // than the tests pass through Run. The record can be named so that a pool at another address
    // can be used.
    void HandOver(const Pair& p, uint32_t record = kRecord) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = record;
        ctx.r4 = p.header_a;
        ctx.r5 = p.data_a;
        ctx.r6 = p.header_b;
        ctx.r7 = p.data_b;
        ctx.lr = kCallerLr;
        __imp__sub_820C3F50(ctx, s.image.base());
    }
    // No record is passed: the release finds the pool through the global, so a test chooses the
    // pool, or none at all, by writing that word.
    void Release() { s.Run(sc::fn::kPoolARelease, 0, 0, 0, 0, kCallerLr); }
    // The order is first header, first data, second header, second data, use count, so index 4 is
    // the count.
    std::vector<uint32_t> SlotWords(uint32_t n) const {
        std::vector<uint32_t> words;
        for (uint32_t w = 0; w < 5; ++w) words.push_back(s.Word(Slot(n) + 4 * w));
        return words;
    }
    // The calls to the given callees, in order.
    std::vector<LoggedCall> CallsAmong(std::initializer_list<uint32_t> callees) const {
        std::vector<LoggedCall> got;
        for (const LoggedCall& call : s.log.Calls())
            if (std::find(callees.begin(), callees.end(), call.callee) != callees.end()) got.push_back(call);
        return got;
    }
    // Destroy is given the addresses of the slot's words, not the values in them, which is how it
    // can clear them. The return addresses are parameters because the ageing pass and the final
    // release each have their own call sites.
    std::vector<ExpectedCall> DestroysOf(uint32_t slot, uint32_t first_lr, uint32_t second_lr) const {
        ExpectedCall a{.step = "first texture of slot " + std::to_string(slot), .callee = kDestroy};
        a.R(3, Slot(slot) + ts::kFirstHeader).R(4, Slot(slot) + ts::kFirstData);
        a.lr = first_lr;
        ExpectedCall b{.step = "second texture of slot " + std::to_string(slot), .callee = kDestroy};
        b.R(3, Slot(slot) + ts::kSecondHeader).R(4, Slot(slot) + ts::kSecondData);
        b.lr = second_lr;
        return {a, b};
    }
    // Kind by kind, and within a kind in list order. It walks the guest lists, so objects already
    // unlinked are missing: take the result before a release if it is needed afterwards.
    std::vector<uint32_t> AllObjects() const {
        std::vector<uint32_t> all;
        for (uint32_t kind = 0; kind < pa::kKinds; ++kind)
            for (uint32_t object : s.ListObjects(kRecord + pa::List(kind))) all.push_back(object);
        return all;
    }

    SceneImage s{{.constants = GetParam()}};
    // Built from the image, so it must stay declared after it.
    SceneArchive archive{s};
    SceneParams params_;
};

// --- Set-up -----------------------------------------------------------------

struct SetUpCase {
    std::string name;
    SceneParams params;
    std::set<uint32_t> failed_allocs;  // allocation numbers answered 0 (0 is the slot table)
};

// The eight values land in p[1] to p[8], one place up, because p[0] is the mode word. A count
// named p8 in these tests is therefore the last element of the array.
SceneParams Counts(uint32_t mode, std::array<uint32_t, 8> p) {
    SceneParams params;
    params.p[0] = mode;
    for (uint32_t n = 0; n < 8; ++n) params.p[n + 1] = p[n];
    return params;
}

const std::vector<SetUpCase>& SetUpCases() {
    static const std::vector<SetUpCase> cases{
        {"Race", SceneParams::Race(), {}},
        {"EveryCountItsOwn", Counts(0, {1, 2, 3, 4, 5, 6, 7, 8}), {}},
        {"NoObjectsNoSlots", Counts(5, {0, 0, 0, 0, 0, 0, 0, 0}), {}},
        // Kind 0's count -1 and p8 = 1: no kind-0 objects and no slots.
        {"NegativeCount", Counts(0, {0xFFFFFFFFu, 1, 0, 0, 0, 0, 0, 1}), {}},
        // The table, kind 0's two, kind 1's one, then kind 2's second fails.
        {"FailedAllocationSkipped", Counts(1, {2, 1, 0, 3, 1, 0, 0, 1}), {5}},
    };
    return cases;
}

// One image per case: the fixture's own would bind the same fakes twice.
class PoolASetUp : public ::testing::TestWithParam<ConstantSet> {};

TEST_P(PoolASetUp, FormsTheCountsTheTableAndEveryKindsObjectsInOrder) {
    for (const SetUpCase& c : SetUpCases()) {
        SCOPED_TRACE(c.name);
        SceneImage image{{.constants = GetParam()}};
        SceneArchive pages{image};
        // Must be set before the set-up runs. Allocations are numbered from 0 in the order they
        // are asked for, failed ones included.
        pages.fail_allocs = c.failed_allocs;
        image.Put(sc::global::kPoolA, kRecord);
        // A non-zero holder count shows that the set-up leaves this word as it finds it.
        image.Put(kRecord + pa::kHolders, 0x5A5A0001u);
        image.Put(kRecord + 44, kUntouched);
        image.Put(kRecord + 48, kUntouched);
        image.FakePoolAConstructors();
        for (uint32_t at = 0; at < 0x2000; at += 4) image.Put(kPages + at, kUntouched);
        const auto& p = c.params.p;
        c.params.Write(image.image);
        image.Run(sc::fn::kPoolASetUp, kRecord, kParamsBlock, 0, 0, kCallerLr);

        // The words.
        EXPECT_EQ(image.Word(kRecord + pa::kHolders), 0x5A5A0001u);
        EXPECT_EQ(image.Word(kRecord + pa::kState), pa::kSetUp);
        EXPECT_EQ(image.Word(kRecord + pa::kMode), p[0]);
        // The sum of two parameters, not one of them: in EveryCountItsOwn it is 7 + 8 = 15.
        EXPECT_EQ(image.Word(kRecord + pa::kCarModelCount), p[7] + p[8]);
        for (uint32_t kind = 0; kind < pa::kKinds; ++kind)
            EXPECT_EQ(image.Word(kRecord + pa::kCountWord[kind]), c.params.PoolACount(kind)) << "kind " << kind;
        EXPECT_EQ(image.Word(kRecord + 44), kUntouched);
        EXPECT_EQ(image.Word(kRecord + 48), kUntouched);

        // The host model: the table, then each kind's objects from the
        // fake's bump pages (a gap page after each block).
        uint32_t next = kPages, number = 0;
        // A failed allocation uses up a number but no pages, so the next block lands where the
        // failed one would have. A success moves on by the size rounded up to 4096 plus the gap
        // page: 720 bytes advance next by 0x2000, and 0 bytes by 0x1000.
        auto take = [&](uint32_t size) -> uint32_t {
            if (c.failed_allocs.contains(number++)) return 0;
            const uint32_t at = next;
            next += ((size + 0xFFFu) & ~0xFFFu) + 0x1000u;
            return at;
        };
        // The sum wraps as the guest's 32-bit addition does: in NegativeCount 0xFFFFFFFF + 1 is 0,
        // which gives an allocation of 0 bytes and no slots. The signed test on the next line
        // turns a negative total into no slots as well.
        const uint32_t units = p[1] + p[8];
        const uint32_t slots = static_cast<int32_t>(units * 4) > 0 ? units * 4 : 0;
        std::vector<ExpectedCall> want;
        ExpectedCall table_alloc{.step = "slot table", .callee = sc::fn::kVirtualAlloc};
        table_alloc.R(3, 0).R(4, units * ts::kSize * ts::kPerCount).R(5, sc::kMemCommit).R(6, sc::kPageReadWrite);
        // The table is allocated through the page-slot helper, so its return address lies in that
        // helper. The objects' allocations below return into the set-up itself, at a site for each
        // kind.
        table_alloc.lr = sc::sites::kAllocAfterAlloc;
        want.push_back(table_alloc);
        const uint32_t table = take(units * 80);
        EXPECT_EQ(image.Word(kRecord + pa::kSlotTable), table);
        std::vector<std::vector<std::pair<uint32_t, uint32_t>>> objects(pa::kKinds);
        for (uint32_t kind = 0; kind < pa::kKinds; ++kind) {
            // Read as signed, so a count of -1 runs the loop no times instead of four billion.
            const int32_t count = static_cast<int32_t>(c.params.PoolACount(kind));
            for (int32_t j = 0; j < count; ++j) {
                const std::string step = "kind " + std::to_string(kind) + " object " + std::to_string(j);
                ExpectedCall alloc{.step = step, .callee = sc::fn::kVirtualAlloc};
                alloc.R(3, 0).R(4, pa::kObjectSize[kind]).R(5, sc::kMemCommit).R(6, sc::kPageReadWrite);
                alloc.lr = sites::SetUpAfterAlloc(kind);
                want.push_back(alloc);
                const uint32_t object = take(pa::kObjectSize[kind]);
                // The allocation was still asked for, so it stays in the expected calls, but there
                // is no constructor call. The index j counts the failed object too: when kind 2's
                // object 1 fails, the next one is numbered 2, not 1.
                if (object == 0) continue;
                ExpectedCall construct{.step = step, .callee = pa::kConstructor[kind]};
                construct.R(3, object).R(4, kRecord + pa::List(kind));
                construct.lr = sites::SetUpAfterConstruct(kind);
                want.push_back(construct);
                objects[kind].push_back({object, static_cast<uint32_t>(j)});
            }
        }
        // Only allocations and constructors are compared, in one sequence, so that their
        // interleaving is checked too: each object is constructed before the next is allocated.
        std::vector<LoggedCall> got;
        for (const LoggedCall& call : image.log.Calls())
            if (call.callee == sc::fn::kVirtualAlloc ||
                std::find(pa::kConstructor.begin(), pa::kConstructor.end(), call.callee) != pa::kConstructor.end())
                got.push_back(call);
        EXPECT_EQ(FirstDifferingCall(got, want), "");

        for (uint32_t kind = 0; kind < pa::kKinds; ++kind) {
            std::vector<uint32_t> listed = image.ListObjects(kRecord + pa::List(kind));
            // An assertion that stops the test, because the loop below uses the same index in both
            // lists.
            ASSERT_EQ(listed.size(), objects[kind].size()) << "kind " << kind;
            for (size_t i = 0; i < listed.size(); ++i) {
                EXPECT_EQ(listed[i], objects[kind][i].first);
                EXPECT_EQ(image.Word(listed[i] + sc::pool_object::kIndex), objects[kind][i].second)
                    << "kind " << kind << " object " << i;
            }
        }
        // The use counts cleared, nothing else of the table written.
        for (uint32_t n = 0; n < slots; ++n) {
            EXPECT_EQ(image.Word(table + ts::kSize * n + ts::kUses), 0u) << "slot " << n;
            EXPECT_EQ(image.Word(table + ts::kSize * n + ts::kSecondData), kUntouched) << "slot " << n;
        }
        // One slot further on the count must still hold the pattern, which catches a clearing loop
        // that runs one slot too far. With no slots this is the table's first count.
        EXPECT_EQ(image.Word(table + ts::kSize * slots + ts::kUses), kUntouched) << "past the last slot";
    }
}

TEST_P(PoolA, ATableWithoutPagesIsAPoolWithoutSlots) {
    // The title's own heap can answer 0; the counts and the hand-overs then
    // wrote from guest address 16 on.
    for (uint32_t at = 0; at < 0x200; at += 4) s.Put(at, kUntouched);
    // Allocation 0 is the slot table, so only that one fails and the objects are still made.
    archive.fail_allocs = {0};
    LogFileCapture capture;
    Fill(Counts(1, {1, 0, 0, 0, 0, 0, 0, 1}));
    // With the table at 0, slot n would lie at guest address 20 n, so the 8 slots would fill the
    // first 160 bytes. The 0x200 bytes watched here cover them all.
    EXPECT_EQ(Table(), 0u);
    EXPECT_EQ(Occurrences(capture.Text(), "no pages for its 8 texture slots"), 1u);
    for (uint32_t at = 0; at < 0x200; at += 4) ASSERT_EQ(s.Word(at), kUntouched) << "guest word " << at;
    // Free-looking slots at guest 0 from here on: a hand-over would take one.
    for (uint32_t at = 0; at < 0x200; at += 4) s.Put(at, 0);
    HandOver(PairNumber(0));
    // Set only after the hand-over, for the release passes to leave alone. A pair wrongly stored
    // at guest 0 would still show in the words at 0 to 12, which must end as 0.
    s.Put(ts::kUses, 2);  // a count the passes would age at guest 16
    Release();
    s.Run(sc::fn::kPoolAReset);
    // The reset leaves two holders, whose releases would only count down. Clearing the word makes
    // the next release the final one, which also has to cope with a table at 0.
    s.Put(kRecord + pa::kHolders, 0);
    Release();
    for (uint32_t at = 0; at < 0x200; at += 4)
        ASSERT_EQ(s.Word(at), at == ts::kUses ? 2u : 0u) << "guest word " << at;
    EXPECT_TRUE(s.log.CallsTo(kDestroy).empty());
    EXPECT_EQ(Occurrences(capture.Text(), "kept by no one"), 1u);
    EXPECT_EQ(s.Word(sc::global::kPoolA), 0u);
}

// --- Hand-over --------------------------------------------------------------

struct HandOverCase {
    std::string name;
    std::vector<int32_t> uses;  // the use counts before (the rest stay 0)
    // Signed so that -1 can stand for a full table; the comparison below casts the slot number to
    // match.
    int taken;                  // the slot that takes the pair, -1 for none
};

TEST_P(PoolA, AHandOverTakesTheFirstSlotWhoseCountIsZero) {
    const HandOverCase cases[] = {
        {"FirstOfAnEmptyTable", {}, 0},
        {"PastUsedSlots", {2, 1, 0, 0}, 2},
        {"ANegativeCountIsNotFree", {-1, 3, 0}, 2},
        {"TheLastSlot", {1, 1, 1, 1, 1, 1, 1, 0}, 7},
        {"FullTable", {1, 2, 1, 2, 1, 2, 1, 2}, -1},
    };
    Fill(Counts(1, {1, 0, 0, 0, 0, 0, 0, 1}));  // 8 slots
    ASSERT_EQ(Slots(), 8u);
    for (const HandOverCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The table is rebuilt for each case. The four texture words get values outside the range
        // of any pair, and slots that the case does not list get a count of 0, so {-1, 3, 0}
        // leaves slots 2 to 7 free and slot 2 must win.
        for (uint32_t n = 0; n < 8; ++n) {
            for (uint32_t w = 0; w < 4; ++w) s.Put(Slot(n) + 4 * w, 0x0F000000u + 16 * n + w);
            s.Put(Slot(n) + ts::kUses, n < c.uses.size() ? static_cast<uint32_t>(c.uses[n]) : 0u);
        }
        // Forty words, five to a slot, so slot n starts at index 5 n: slot 2 is words 10 to 14.
        const std::vector<uint32_t> before = [&] {
            std::vector<uint32_t> all;
            for (uint32_t n = 0; n < 8; ++n)
                for (uint32_t w : SlotWords(n)) all.push_back(w);
            return all;
        }();
        // Opened inside the loop so that each case counts only its own log lines.
        LogFileCapture capture;
        const Pair pair = PairNumber(3);
        HandOver(pair);
        for (uint32_t n = 0; n < 8; ++n) {
            const std::vector<uint32_t> words = SlotWords(n);
            if (static_cast<int>(n) == c.taken) {
                // The count starts at 2, which is what lets a pair live through one release pass
                // and go at the second.
                EXPECT_EQ(words, (std::vector<uint32_t>{pair.header_a, pair.data_a, pair.header_b, pair.data_b, 2u}));
            } else {
                EXPECT_EQ(words, std::vector<uint32_t>(before.begin() + 5 * n, before.begin() + 5 * n + 5))
                    << "slot " << n;
            }
        }
        EXPECT_EQ(Occurrences(capture.Text(), "kept by no one"), c.taken < 0 ? 1u : 0u);
    }
}

TEST_P(PoolA, TwoHandOversTakeTwoSlotsAndAPoolWithoutSlotsKeepsNothing) {
    Fill(Counts(0, {0, 0, 0, 0, 0, 0, 0, 0}));
    ASSERT_EQ(Slots(), 0u);
    {
        LogFileCapture capture;
        // The set-up still asks for a table of 0 bytes and the fake answers with pages, so there
        // is real memory here in which a stray store would show.
        for (uint32_t at = 0; at < 0x100; at += 4) s.Put(Table() + at, kUntouched);
        HandOver(PairNumber(0));
        for (uint32_t at = 0; at < 0x100; at += 4) EXPECT_EQ(s.Word(Table() + at), kUntouched);
        EXPECT_EQ(Occurrences(capture.Text(), "kept by no one"), 1u);
    }
    // Raising the count by hand makes slots without another set-up, as the number of slots is
    // worked out from the record's counts: (1 + 0) * 4 = 4. The table's address stays the same.
    s.Put(kRecord + pa::kKind0Count, 1);  // 4 slots, counts 0 from the pattern's clearing below
    for (uint32_t n = 0; n < 4; ++n) s.Put(Slot(n) + ts::kUses, 0);
    HandOver(PairNumber(1));
    HandOver(PairNumber(2));
    EXPECT_EQ(SlotWords(0)[0], PairNumber(1).header_a);
    EXPECT_EQ(SlotWords(1)[0], PairNumber(2).header_a);
    EXPECT_EQ(SlotWords(1)[4], 2u);
    EXPECT_EQ(SlotWords(2)[4], 0u);
}

// --- Release passes -----------------------------------------------------------

TEST_P(PoolA, EverySlotOfTheRaceAgesTwiceAndIsDestroyedAtTheSecondPass) {
    Fill(SceneParams::Race());
    ASSERT_EQ(Slots(), 56u);
    // One pair for each slot. Each hand-over takes the first free one, so pair n ends up in slot
    // n, which the checks below rely on.
    for (uint32_t n = 0; n < 56; ++n) HandOver(PairNumber(n));
    {
        LogFileCapture capture;
        HandOver(PairNumber(56));
        EXPECT_EQ(Occurrences(capture.Text(), "all 56 texture slots are in use"), 1u);
    }
    s.log.Clear();
    // The first pass takes each count from 2 to 1 and touches nothing else, so the texture words
    // must still be in place.
    Release();
    EXPECT_TRUE(s.log.CallsTo(kDestroy).empty()) << "a pair destroyed at the first pass";
    for (uint32_t n = 0; n < 56; ++n) {
        const Pair p = PairNumber(n);
        EXPECT_EQ(SlotWords(n), (std::vector<uint32_t>{p.header_a, p.data_a, p.header_b, p.data_b, 1u})) << n;
    }
    // Half of the slots refilled between the passes would be a second
    // hand-over; here the second pass destroys every pair, in slot order.
    Release();
    std::vector<ExpectedCall> want;
    for (uint32_t n = 0; n < 56; ++n)
        for (const ExpectedCall& call : DestroysOf(n, sites::kPassAfterDestroyFirst, sites::kPassAfterDestroySecond))
            want.push_back(call);
    // VirtualFree is let through the filter although none is expected, so a pass that freed the
    // table or an object would show as a differing call.
    EXPECT_EQ(FirstDifferingCall(CallsAmong({kDestroy, sc::fn::kVirtualFree}), want), "");
    for (uint32_t n = 0; n < 56; ++n) EXPECT_EQ(SlotWords(n), std::vector<uint32_t>(5, 0u)) << n;
    s.log.Clear();
    // With the counts at 0 a third pass has nothing to age: a count must not go below 0, nor a
    // pair be destroyed twice.
    Release();
    EXPECT_TRUE(s.log.Calls().empty());
    EXPECT_EQ(s.Word(kRecord + pa::kState), pa::kSetUp);
}

TEST_P(PoolA, APairHandedOverBetweenPassesGoesAtItsOwnSecondPass) {
    // Follows slots of different ages. Ageing is counted for each slot, so a pair that comes in
    // between two passes does not inherit the age of its neighbours.
    Fill(Counts(1, {1, 0, 0, 0, 0, 0, 0, 0}));  // 4 slots
    HandOver(PairNumber(0));
    Release();                // slot 0: 1
    HandOver(PairNumber(1));  // slot 1: 2
    s.log.Clear();
    Release();                // slot 0 destroyed, slot 1: 1
    EXPECT_EQ(FirstDifferingCall(CallsAmong({kDestroy}),
                                 DestroysOf(0, sites::kPassAfterDestroyFirst, sites::kPassAfterDestroySecond)),
              "");
    EXPECT_EQ(SlotWords(1)[4], 1u);
    // The second pass left slot 0 with a count of 0, so it is the first free slot again, ahead of
    // slot 2.
    HandOver(PairNumber(2));  // the freed slot 0 again
    EXPECT_EQ(SlotWords(0)[0], PairNumber(2).header_a);
    s.log.Clear();
    Release();
    EXPECT_EQ(FirstDifferingCall(CallsAmong({kDestroy}),
                                 DestroysOf(1, sites::kPassAfterDestroyFirst, sites::kPassAfterDestroySecond)),
              "");
    EXPECT_EQ(SlotWords(0)[4], 1u);
}

TEST_P(PoolA, ACreatedPoolAndNoPoolReleaseNothing) {
    // State 0 as created: the counts are 0, so there are no slots.
    s.Put(kRecord + pa::kSlotTable, 0x4A300000u);
    // The table pointer is valid and this slot looks used, so only the counts of 0 in the record
    // keep the pass from ageing it to 1.
    s.Put(0x4A300000u + ts::kUses, 2);
    Release();
    EXPECT_EQ(s.Word(0x4A300000u + ts::kUses), 2u);
    s.Put(sc::global::kPoolA, 0);
    Release();
    EXPECT_TRUE(s.log.Calls().empty());
}

// --- The shared state ---------------------------------------------------------

TEST_P(PoolA, TheThirdSharedReleaseFreesObjectsPairsTableAndRecord) {
    Fill(Counts(0, {1, 1, 0, 1, 0, 1, 0, 1}));  // 8 slots; kinds 0, 1, 3 (2), 5 (2), 6
    HandOver(PairNumber(0));
    // The pass between the hand-overs leaves slot 0 at 1 and slot 1 at 2, so the final release is
    // shown to destroy pairs whatever their age.
    Release();  // slot 0: 1
    HandOver(PairNumber(1));  // slot 1: 2
    // Collected now because the final release unlinks the objects, after which the lists no longer
    // name them.
    const std::vector<uint32_t> objects = AllObjects();
    ASSERT_EQ(objects.size(), 8u);
    const uint32_t table = Table();
    // The reset leaves two holders. Releases then take the count from 2 to 1 and from 1 to 0, and
    // the one that finds 0 frees the pool, which makes it the third.
    s.Run(sc::fn::kPoolAReset);
    ASSERT_EQ(s.Word(kRecord + pa::kHolders), 2u);

    std::vector<uint8_t> record_before(pa::kSize);
    for (uint32_t holders : {1u, 0u}) {
        for (uint32_t at = 0; at < pa::kSize; ++at) record_before[at] = s.image.Read<uint8_t>(kRecord + at);
        s.log.Clear();
        Release();
        EXPECT_TRUE(s.log.Calls().empty());
        EXPECT_EQ(s.Word(kRecord + pa::kHolders), holders);
        // Starts at +4 because the holder count in the first word is the only one that may change.
        // A shared release must not age the slots either, as the two counts below check.
        for (uint32_t at = 4; at < pa::kSize; ++at)
            ASSERT_EQ(s.image.Read<uint8_t>(kRecord + at), record_before[at]) << "+" << at;
        EXPECT_EQ(SlotWords(0)[4], 1u);
        EXPECT_EQ(SlotWords(1)[4], 2u);
    }

    s.log.Clear();
    Release();
    std::vector<ExpectedCall> want;
    uint32_t i = 0;
    for (uint32_t kind = 0; kind < pa::kKinds; ++kind) {
        // Still readable after the release: the faked free keeps the memory, so the record's
        // counts and the slot table can be examined here and below.
        const uint32_t count = s.image.Read<uint32_t>(kRecord + pa::kCountWord[kind]);
        for (uint32_t j = 0; j < count; ++j, ++i) {
            const std::string step = "kind " + std::to_string(kind) + " object " + std::to_string(j);
            ExpectedCall destruct{.step = step, .callee = kPoolADelete[kind]};
            // The flags in r4 are 0, so the destructor does not free the object itself; the
            // VirtualFree that follows does. Each object is destroyed and freed before the next
            // one is begun.
            destruct.R(3, objects[i]).R(4, 0);
            destruct.lr = sites::kFreeObjectsAfterDestruct;
            ExpectedCall free{.step = step, .callee = sc::fn::kVirtualFree};
            free.R(3, objects[i]).R(4, 0).R(5, sc::kMemRelease);
            free.lr = sites::kFreeObjectsAfterFree;
            want.push_back(destruct);
            want.push_back(free);
        }
    }
    for (uint32_t slot : {0u, 1u})
        for (const ExpectedCall& call :
             DestroysOf(slot, sites::kReleaseAfterDestroyFirst, sites::kReleaseAfterDestroySecond))
            want.push_back(call);
    // The order matters: the pairs' words lie in the table and the table's address lies in the
    // record, so the pairs go first, then the table, then the record.
    ExpectedCall free_table{.step = "slot table", .callee = sc::fn::kVirtualFree};
    free_table.R(3, table).R(4, 0).R(5, sc::kMemRelease);
    free_table.lr = sites::kReleaseAfterFreeTable;
    ExpectedCall free_record{.step = "record", .callee = sc::fn::kVirtualFree};
    free_record.R(3, kRecord).R(4, 0).R(5, sc::kMemRelease);
    free_record.lr = sites::kReleaseAfterFreeRecord;
    want.push_back(free_table);
    want.push_back(free_record);
    std::vector<uint32_t> callees{kDestroy, sc::fn::kVirtualFree};
    callees.insert(callees.end(), kPoolADelete.begin(), kPoolADelete.end());
    std::vector<LoggedCall> got;
    for (const LoggedCall& call : s.log.Calls())
        if (std::find(callees.begin(), callees.end(), call.callee) != callees.end()) got.push_back(call);
    EXPECT_EQ(FirstDifferingCall(got, want), "");
    EXPECT_EQ(s.Word(sc::global::kPoolA), 0u);
    for (uint32_t kind = 0; kind < pa::kKinds; ++kind)
        EXPECT_EQ(s.Word(kRecord + pa::List(kind) + sc::list::kCount), 0u) << "kind " << kind;
    EXPECT_EQ(SlotWords(0)[4], 1u) << "aged at the final release";
    EXPECT_EQ(SlotWords(1)[4], 2u) << "aged at the final release";

    s.log.Clear();
    // The final release set the global to 0, so a further one finds no pool and must not reach the
    // freed record.
    Release();
    EXPECT_TRUE(s.log.Calls().empty()) << "a fourth release freed something";
}

// --- Drains that would not end ------------------------------------------------

TEST_P(PoolA, AHiddenListStepEndsEachKindsDrainWithOneLine) {
    // With each parameter at 1 no kind's list is empty, so each kind's drain meets the hidden step
    // and the line is expected once for each kind.
    Fill(Counts(0, {1, 1, 1, 1, 1, 1, 1, 1}));
    const std::vector<uint32_t> objects = AllObjects();
    // With this function hidden the look-up answers the list itself instead of an object. The
    // drain must take that as its end: going on would loop, or treat the list as an object and
    // free it.
    test_support::ScopedText hide(FLAGS_debug_hide_storage_(), "82593FC0");
    LogFileCapture capture;
    s.log.Clear();
    s.Run(sc::fn::kPoolAFreeObjects, kRecord, 0, 0, 0, kCallerLr);
    // Nothing may be freed, and the lists must still hold the same objects in the same order.
    EXPECT_TRUE(archive.Freed().empty());
    EXPECT_EQ(Occurrences(capture.Text(), "list look-up answered the list itself"), pa::kKinds);
    EXPECT_EQ(AllObjects(), objects);
}

TEST_P(PoolA, AnObjectLeftLinkedByItsDestructorIsFreedOnce) {
    constexpr uint32_t kStuckTable = kClassTables + 0x400u;
    constexpr uint32_t kStuckDelete = 0x820D6410u;  // inside kind 2's code, unlisted
    s.FakeUnlisted(kStuckDelete);                    // records, unlinks nothing
    // Slot 0 of a class table is the deleting destructor, which is how the drain reaches it. The
    // address must be registered as a fake for that indirect call to find it.
    s.Put(kStuckTable, kStuckDelete);
    Fill(Counts(0, {1, 0, 0, 2, 0, 0, 0, 0}));  // kind 0: 1, kind 2: 2, kind 3: 2
    const std::vector<uint32_t> stuck = s.ListObjects(kRecord + pa::List(2));
    ASSERT_EQ(stuck.size(), 2u);
    // Done after Fill because the constructors write the class table word themselves.
    for (uint32_t object : stuck) s.Put(object + sc::pool_object::kClassTable, kStuckTable);
    LogFileCapture capture;
    s.Run(sc::fn::kPoolAFreeObjects, kRecord, 0, 0, 0, kCallerLr);
    const std::vector<uint32_t> freed = archive.Freed();
    EXPECT_EQ(std::count(freed.begin(), freed.end(), stuck[0]), 1);
    // The first object stays at the head of the list, so the drain would meet it again and free it
    // twice. It stops this kind's drain instead, and the second object is never reached, while
    // kinds 0 and 3 are still drained in full.
    EXPECT_EQ(std::count(freed.begin(), freed.end(), stuck[1]), 0);
    EXPECT_EQ(freed.size(), 1u + 1u + 2u) << "kind 0, kind 2's first, kind 3's two";
    EXPECT_EQ(s.log.CallsTo(kStuckDelete).size(), 1u);
    EXPECT_EQ(Occurrences(capture.Text(), "is still listed after its destructor"), 1u);
}

// --- Reads naming an object ---------------------------------------------------

TEST_P(PoolA, ReadsOfAFreedObjectAreWithdrawnOrOrphanedAndItsPagesGoOnce) {
    constexpr uint32_t kScene = 0x4A000000u;
    constexpr uint32_t kCallback = 0x82F00000u;
    constexpr uint32_t kReleasingTable = kClassTables + 0x500u;
    constexpr uint32_t kReleasingDelete = 0x820D5904u;  // inside kind 0's code, unlisted
    Fill(Counts(0, {1, 0, 0, 0, 0, 0, 0, 0}));          // one kind-0 object
    const uint32_t object = s.ListObjects(kRecord + pa::List(0)).at(0);
    // The block lies in the object's own pages, so once those are freed a late callback or a store
    // to the block would write to freed memory.
    const uint32_t block = object + 0x100u;             // a block of the object's own
    // Its destructor releases the block and unlinks it, as the kinds' do.
    s.Put(kReleasingTable, kReleasingDelete);
    s.Put(object + sc::pool_object::kClassTable, kReleasingTable);
    s.FakeUnlisted(kReleasingDelete, [block](PPCContext& ctx, uint8_t* base) {
        // Works on a copy so that r3, the object, is still known after the block's release. The
        // copy is then taken afresh because the list node's destructor needs the object in r3, not
        // the block.
        PPCContext inner = ctx;
        inner.r3 = block;
        __imp__sub_820D0758(inner, base);  // ModelDraw::ReleaseBlock
        inner = ctx;
        test_support::car_scene::FunctionTableEntry(0x825940B0u)(inner, base);  // ListNode::~ListNode
    });
    s.FakeUnlisted(kCallback);
    archive.Serve(131, 0x2400);
    archive.Serve(137, 0x300);
    s.Put(sc::global::kScene, kScene);
    // The shared load reads into this staging buffer, whereas the own load allocates a buffer of
    // its own. The two therefore need different checks once their object has gone.
    s.Put(kScene + sc::record::kStaging, kStaging);
    s.Put(kScene + sc::record::kStagingSize, kStagingBytes);
    s.Run(sc::fn::kInitBlock, block);
    s.Run(sc::fn::kLoadBlock, block, 131, object, kCallback);
    const uint32_t owned = s.Word(block + rb::kBuffer);
    ASSERT_NE(owned, 0u);
    // This block lies outside the object and the object's destructor knows nothing of it. Its read
    // is tied to the object only by the context it was given, which is what the release has to
    // search for.
    const uint32_t shared_block = kBlocks + 0x300u;
    s.Run(sc::fn::kInitBlock, shared_block);
    s.Run(sc::fn::kLoadBlockShared, shared_block, 137, object, kCallback);
    // The code below relies on this order: request 0 is the own read and request 1 the shared one.
    ASSERT_EQ(archive.Requests().size(), 2u);
    // The archive's request slots as its streaming thread keeps them.
    for (uint32_t n = 0; n < 2; ++n) {
        const ArchiveRequest r = archive.Requests()[n];
        const uint32_t slot = ar::SlotAddress(n);
        s.Put(slot + ar::kTicket, r.ticket);
        // The callback flag is needed, since requests without a callback are passed over when the
        // reads of a range are withdrawn or orphaned.
        s.Put(slot + ar::kFlags, ar::kBaseFlags | ar::kHasCallback);
        s.Put(slot + ar::kUser, r.context);
        s.Put(slot + ar::kDestination, r.destination);
    }
    archive.Start(archive.Ticket(0));  // the own read in flight, the shared one queued
    // The 0x300 bytes are the whole size served for entry 137, so a landing of the withdrawn read
    // anywhere in the staging buffer's part would show.
    const std::vector<uint8_t> staging_before = [&] {
        std::vector<uint8_t> bytes(0x300);
        for (uint32_t at = 0; at < bytes.size(); ++at) bytes[at] = s.image.Read<uint8_t>(kStaging + at);
        return bytes;
    }();
    s.Run(sc::fn::kPoolAReset);
    // Skips the two releases that only count down, so the single release below is the final one.
    s.Put(kRecord + pa::kHolders, 0);
    Release();
    EXPECT_EQ(archive.Requests()[1].state, ArchiveRequest::State::kWithdrawn);
    std::vector<uint32_t> freed = archive.Freed();
    EXPECT_EQ(std::count(freed.begin(), freed.end(), object), 1);
    // The archive may still be writing to this buffer, so it cannot go with the object. It passes
    // to the archive, which frees it when the read ends, as checked at the end.
    EXPECT_EQ(std::count(freed.begin(), freed.end(), owned), 0) << "pages freed under a read in flight";
    // The bytes are taken after the release and compared once the reads have ended, so a late
    // write to the freed object shows without the destructor's own changes counting.
    std::vector<uint8_t> object_bytes(pa::kObjectSize[0]);
    for (uint32_t at = 0; at < object_bytes.size(); ++at) object_bytes[at] = s.image.Read<uint8_t>(object + at);

    archive.CompleteAll();
    EXPECT_TRUE(s.log.CallsTo(kCallback).empty()) << "a callback ran for a freed object";
    for (uint32_t at = 0; at < object_bytes.size(); ++at)
        ASSERT_EQ(s.image.Read<uint8_t>(object + at), object_bytes[at]) << "freed object +" << at;
    for (uint32_t at = 0; at < staging_before.size(); ++at)
        ASSERT_EQ(s.image.Read<uint8_t>(kStaging + at), staging_before[at]) << "a withdrawn read landed";
    freed = archive.Freed();
    EXPECT_EQ(std::count(freed.begin(), freed.end(), owned), 1) << "the owned pages once the read ended";
    EXPECT_EQ(std::count(freed.begin(), freed.end(), object), 1);
}

// --- The top of the window ----------------------------------------------------

TEST_P(PoolA, ARecordAndTableEndingAtTheTopOfTheWindow) {
    // Unsigned subtraction from 0 places the end of the record at 2^32, where an end address wraps
    // to 0. A loop that compared addresses with such an end would go wrong here.
    constexpr uint32_t kTop = 0u - pa::kSize;
    // Four slots of 20 bytes start at 0xFFFFFFB0. The last one starts at 0xFFFFFFEC and its count
    // is the last word of the window, 0xFFFFFFFC.
    constexpr uint32_t kTopTable = 0u - 4u * ts::kSize;
    s.Put(sc::global::kPoolA, kTop);
    for (uint32_t at = 0; at < pa::kSize; at += 4) s.Put(kTop + at, 0);
    // This record does not go through the set-up, so its state, count and table are written by
    // hand.
    s.Put(kTop + pa::kState, pa::kSetUp);
    s.Put(kTop + pa::kKind6Count, 1);  // 4 slots
    s.Put(kTop + pa::kSlotTable, kTopTable);
    for (uint32_t at = 0; at < 4 * ts::kSize; at += 4) s.Put(kTopTable + at, 0);
    HandOver(PairNumber(0), kTop);
    HandOver(PairNumber(1), kTop);
    HandOver(PairNumber(2), kTop);
    HandOver(PairNumber(3), kTop);
    EXPECT_EQ(s.Word(0u - 4u), 2u) << "the last slot's count";
    Release();
    Release();
    // Two passes destroy each of the 4 pairs once, with two textures to a pair. The word checked
    // next, at 0xFFFFFFF8, is the last slot's second data word.
    EXPECT_EQ(s.log.CallsTo(kDestroy).size(), 8u);
    EXPECT_EQ(s.Word(0u - 8u), 0u);
    // The holder count is still 0, so in the shared state the next release is already the final
    // one. All object counts but kind 6's are 0 and the lists are empty, so just the table and
    // then the record are freed.
    s.Put(kTop + pa::kState, pa::kShared);
    s.log.Clear();
    Release();
    EXPECT_EQ(s.Word(sc::global::kPoolA), 0u);
    EXPECT_EQ(archive.Freed(), (std::vector<uint32_t>{kTopTable, kTop}));
}

INSTANTIATE_TEST_SUITE_P(BothSets, PoolA, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));
// A suite of its own because PoolASetUp is a separate fixture that builds a fresh image for each
// case.
INSTANTIATE_TEST_SUITE_P(BothSets, PoolASetUp,
                         ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

}  // namespace QEL_TEST_UNIT
}  // namespace
