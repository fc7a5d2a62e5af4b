// Handler maps and the request queue, through the scheduler's add and remove
// slots and its request step.
#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core_fixture.h"
#include "records/handler_map.h"
#include "records/scheduler.h"

namespace game_core_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace game_core;

// Drives a scheduler through its guest functions and compares its two maps, its request queue and
// the list of freed memory with what the tests expect. Adds and removes go into the queue first
// and reach the maps when ApplyQueued runs, so a test must apply the queue before it reads a map.
// The table suite spells request sequences as short strings; the later tests check the queued
// records, unknown kinds, a long random sequence, queue growth and destruction. Function addresses
// identify handlers, both in the maps and in the list of released delegates.
struct RequestCase {
    const char* name;
    // Requests in order: "+7a" adds handler a as tick 7, "-7" removes tick 7,
    // an "L" prefix does the same on the listener map, "|" applies the queue.
    std::vector<std::string> requests;
    // The expected tick map after the final apply, from key to handler letter.
    std::map<uint32_t, char> ticks;
    std::map<uint32_t, char> listeners;
    std::string released;  // the handlers whose delegates were deleted, in order
};

class RequestQueueTable : public CoreTest, public testing::WithParamInterface<RequestCase> {};

TEST_P(RequestQueueTable, AppliesTheRequestsInQueueOrder) {
    const uint32_t scheduler_object = NewScheduler();
    std::map<char, uint32_t> functions;
    std::map<uint32_t, char> labels;
    // Each letter gets its own function address, and the reverse map turns addresses found in
    // guest memory back into letters.
    for (char c : std::string("abc")) {
        functions[c] = NextFake();
        labels[functions[c]] = c;
    }
    auto requests = GetParam().requests;
    // A closing apply lets a case end with pending requests and still be checked against the maps.
    requests.push_back("|");
    for (const std::string& text : requests) {
        if (text == "|") {
            ApplyQueued(scheduler_object);
            continue;
        }
        const bool listener = text[0] == 'L';
        const std::string op = listener ? text.substr(1) : text;
        // stoul stops at the first character that is not a digit. For "L+3a" the prefix is cut to
        // leave "+3a", the parsed text is "3a" and the key is 3.
        const uint32_t key = static_cast<uint32_t>(std::stoul(op.substr(1)));
        if (op[0] == '+') {
            const char label = op.back();
            listener ? AddListener(scheduler_object, key, functions[label]) : AddTick(scheduler_object, key, functions[label]);
        } else {
            listener ? RemoveListener(scheduler_object, key) : RemoveTick(scheduler_object, key);
        }
    }
    // An address that belongs to no letter becomes a zero character, which fails the comparison
    // instead of stopping the test.
    auto labelled = [&](const std::map<uint32_t, uint32_t>& entries) {
        std::map<uint32_t, char> out;
        for (const auto& [key, function] : entries) out[key] = labels[function];
        return out;
    };
    EXPECT_EQ(labelled(Entries(scheduler_object + scheduler::kTickHandlers)), GetParam().ticks);
    EXPECT_EQ(labelled(Entries(scheduler_object + scheduler::kListeners)), GetParam().listeners);
    std::string released;
    for (uint32_t function : released_functions_) released += labels[function];
    EXPECT_EQ(released, GetParam().released);
}

// An add never replaces an entry: for "+7a", "+7b" the map keeps a and the delegate for b is
// deleted. To replace a handler, remove the key first, as "-5", "+5b" does, which releases a. Read
// as signed 32-bit numbers, 4294967295 would be -1 and 2147483648 the lowest value, so both would
// sort before 0.
INSTANTIATE_TEST_SUITE_P(
    Requests, RequestQueueTable,
    testing::Values(
        RequestCase{"AddingAKeyTwiceInOnePassKeepsTheFirstHandler", {"+7a", "+7b"}, {{7, 'a'}}, {}, "b"},
        RequestCase{"AddingAKeyAlreadyInTheMapKeepsTheOldHandler", {"+7a", "|", "+7b"}, {{7, 'a'}}, {}, "b"},
        RequestCase{"RemovingAKeyNotInTheMapChangesNothing", {"+4a", "|", "-9", "L-4"}, {{4, 'a'}}, {}, ""},
        RequestCase{"AnAddThenARemoveOfOneKeyLeavesNoKey", {"+5a", "-5"}, {}, {}, "a"},
        RequestCase{"ARemoveThenAnAddOfOneKeyLeavesTheNewHandler", {"+5a", "|", "-5", "+5b"}, {{5, 'b'}}, {}, "a"},
        RequestCase{"ListenerRequestsChangeOnlyTheListenerMap", {"L+3a", "+3b", "|", "L-3", "L+6c"}, {{3, 'b'}},
                    {{6, 'c'}}, "a"},
        RequestCase{"KeysCompareAsUnsignedNumbers", {"+4294967295a", "+0b", "+2147483648c"},
                    {{0, 'b'}, {2147483648u, 'c'}, {4294967295u, 'a'}}, {}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The keys are passed by address, and the two adds share one caller's delegate. Each add must
// queue its own clone with the same object and function, so deleting one leaves the other and the
// caller's intact.
TEST_F(CoreTest, ARegistrationQueuesAKindKeyAndCloneAndKeepsNoCallersCopy) {
    const uint32_t scheduler_object = NewScheduler();
    const uint32_t function = NextFake();
    const uint32_t callers = Delegate(0x1234, function);
    Call(&sub_8209AAA8, scheduler_object, WordHolding(16), callers);
    Call(&sub_8209AB48, scheduler_object, WordHolding(6), callers);
    Call(&sub_8209AB08, scheduler_object, WordHolding(16));
    Call(&sub_8209ABA8, scheduler_object, WordHolding(6));
    const auto queued = Queued(scheduler_object);
    ASSERT_EQ(queued.size(), 4u);
    EXPECT_EQ(queued[0].kind, request::kAddFirst);
    EXPECT_EQ(queued[1].kind, request::kAddSecond);
    EXPECT_EQ(queued[2].kind, request::kRemoveFirst);
    EXPECT_EQ(queued[3].kind, request::kRemoveSecond);
    EXPECT_EQ(queued[0].key, 16u);
    EXPECT_EQ(queued[1].key, 6u);
    EXPECT_EQ(queued[2].key, 16u);
    EXPECT_EQ(queued[3].key, 6u);
    for (const Request& r : {queued[0], queued[1]}) {
        EXPECT_NE(r.delegate_object, callers);
        EXPECT_EQ(Read<uint32_t>(r.delegate_object + delegate::kObject), 0x1234u);
        EXPECT_EQ(Read<uint32_t>(r.delegate_object + delegate::kFunction), function);
    }
    EXPECT_NE(queued[0].delegate_object, queued[1].delegate_object);
    EXPECT_TRUE(Entries(scheduler_object + scheduler::kTickHandlers).empty()) << "nothing changes before the request step";
}

// Calls the apply function directly with a packed request, kind in the upper half and key in the
// lower. Key 3 is in both maps and key 4 in neither, so a kind mistaken for a removal would lose
// key 3 and one mistaken for an add would gain key 4.
TEST_F(CoreTest, AnUnknownRequestKindChangesNeitherMap) {
    const uint32_t scheduler_object = NewScheduler();
    const uint32_t tick = NextFake(), listener = NextFake();
    AddTick(scheduler_object, 3, tick);
    AddListener(scheduler_object, 3, listener);
    ApplyQueued(scheduler_object);
    const uint32_t delegate_object = Delegate(0, NextFake());
    for (uint32_t kind : {4u, 5u, 0x80000000u}) {
        for (uint32_t key : {3u, 4u}) Call(&sub_8209A458, scheduler_object, (uint64_t{kind} << 32) | key, delegate_object);
    }
    EXPECT_EQ(Entries(scheduler_object + scheduler::kTickHandlers), (std::map<uint32_t, uint32_t>{{3, tick}}));
    EXPECT_EQ(Entries(scheduler_object + scheduler::kListeners), (std::map<uint32_t, uint32_t>{{3, listener}}));
    EXPECT_TRUE(released_functions_.empty());
}

// Many keys in a scrambled order, removed in another: the map stays an
// ordered tree under its head, and each removal frees its node.
TEST_F(CoreTest, TheMapStaysOrderedThroughManyAddsAndRemoves) {
    const uint32_t scheduler_object = NewScheduler();
    const uint32_t map = scheduler_object + scheduler::kTickHandlers;
    std::set<uint32_t> expected;
    uint32_t x = 12345;
    // A fixed generator, so each run gets the same keys. The 32-bit product wraps, and the shift
    // binds tighter than the mask, leaving a key from 0 to 63; the first one is 28.
    auto next = [&] { return (x = x * 1103515245u + 12345u) >> 16 & 63; };
    std::map<uint32_t, uint32_t> functions;
    for (int round = 0; round < 6; ++round) {
        for (int i = 0; i < 24; ++i) {
            const uint32_t key = next();
            // One function per key for the whole test, so a repeated add, which keeps the first
            // handler, still matches the expected function.
            if (!functions.count(key)) functions[key] = NextFake();
            AddTick(scheduler_object, key, functions[key]);
            expected.insert(key);
        }
        ApplyQueued(scheduler_object);
        for (int i = 0; i < 20; ++i) {
            const uint32_t key = next();
            RemoveTick(scheduler_object, key);
            expected.erase(key);
        }
        // Taken after the removals are queued, because queue growth can free outgrown storage and
        // would spoil the node count.
        const size_t freed_before = Freed().size();
        const size_t entries_before = Read<uint32_t>(map + handler_map::kCount);
        ApplyQueued(scheduler_object);
        const auto entries = Entries(map);
        std::set<uint32_t> keys;
        for (const auto& [key, function] : entries) {
            keys.insert(key);
            EXPECT_EQ(function, functions[key]);
        }
        ASSERT_EQ(keys, expected) << "round " << round;
        // A removal of an absent key frees nothing, so the difference in entries is compared
        // rather than the 20 requests.
        EXPECT_EQ(Freed().size() - freed_before, entries_before - entries.size()) << "one node freed per removal";
    }
}

TEST_F(CoreTest, TheQueueGrowsAndKeepsEveryRequestInOrder) {
    const uint32_t scheduler_object = NewScheduler();
    // Keys run downwards from 1000 to 951, so a queue that sorted its requests by key would fail
    // the order check.
    for (uint32_t key = 0; key < 50; ++key) RemoveTick(scheduler_object, 1000 - key);
    const auto queued = Queued(scheduler_object);
    ASSERT_EQ(queued.size(), 50u);
    for (uint32_t i = 0; i < 50; ++i) EXPECT_EQ(queued[i].key, 1000 - i);
    const uint32_t storage = Read<uint32_t>(scheduler_object + scheduler::kRequestsFirst);
    const auto freed = Freed();
    EXPECT_EQ(std::count(freed.begin(), freed.end(), storage), 0) << "the storage in use is not freed";
    EXPECT_FALSE(freed.empty()) << "outgrown storage is freed";
}

// Destroying the scheduler frees its memory but deletes no delegates, so entries still in the maps
// at that point do not count as released.
TEST_F(CoreTest, TheSchedulerStartsEmptyAndItsDestructorFreesWithoutReleasingDelegates) {
    const uint32_t scheduler_object = NewScheduler();
    EXPECT_EQ(Read<uint32_t>(scheduler_object), scheduler::kClassTable);
    EXPECT_TRUE(Entries(scheduler_object + scheduler::kTickHandlers).empty());
    EXPECT_TRUE(Entries(scheduler_object + scheduler::kListeners).empty());
    EXPECT_TRUE(Queued(scheduler_object).empty());
    EXPECT_EQ(Read<uint32_t>(scheduler_object + scheduler::kRequestsEndOfStorage), 0u);

    AddTick(scheduler_object, 2, NextFake());
    AddTick(scheduler_object, 1, NextFake());
    AddListener(scheduler_object, 9, NextFake());
    ApplyQueued(scheduler_object);
    RemoveTick(scheduler_object, 5);  // left in the queue
    const uint32_t storage = Read<uint32_t>(scheduler_object + scheduler::kRequestsFirst);
    const uint32_t tick_head = Read<uint32_t>(scheduler_object + scheduler::kTickHandlers + handler_map::kHead);
    const uint32_t listener_head = Read<uint32_t>(scheduler_object + scheduler::kListeners + handler_map::kHead);
    // Marks where the destructor's own frees begin; earlier ones are cut from the list below.
    const size_t freed_before = Freed().size();

    Call(&sub_8209A6E0, scheduler_object);
    auto freed = Freed();
    freed.erase(freed.begin(), freed.begin() + static_cast<long>(freed_before));
    // The three nodes are ticks 1 and 2 and listener 9; the pending removal of tick 5 lives in the
    // queue's storage and adds no free of its own.
    EXPECT_EQ(freed.size(), 1u + 3u + 2u) << "the storage, three nodes and two heads";
    EXPECT_EQ(freed.front(), storage);
    EXPECT_NE(std::find(freed.begin(), freed.end(), tick_head), freed.end());
    EXPECT_NE(std::find(freed.begin(), freed.end(), listener_head), freed.end());
    EXPECT_LT(std::find(freed.begin(), freed.end(), listener_head), std::find(freed.begin(), freed.end(), tick_head))
        << "the listener map goes first";
    EXPECT_TRUE(released_functions_.empty());
    EXPECT_EQ(Read<uint32_t>(scheduler_object), scheduler::kBaseTable);
    EXPECT_EQ(Read<uint32_t>(scheduler_object + scheduler::kRequestsFirst), 0u);
    EXPECT_EQ(Read<uint32_t>(scheduler_object + scheduler::kRequestsEnd), 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace game_core_test
