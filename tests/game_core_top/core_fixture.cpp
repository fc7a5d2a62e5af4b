/*
 * Builds the guest world that the tests run translated functions in: a heap, delegates and a
 * scheduler class table, partly made of fakes, with helpers that lay out and read back objects,
 * maps and requests. While a fake runs, its context is noted as its thread's innermost, and Call
 * works on a copy of that context, so a function called from inside a fake uses the stack of the
 * fake's own caller. Scratch memory comes from one counter, heap blocks and delegate copies from
 * another. The constructor has to bind the fakes and fill the class tables before a helper calls
 * translated code.
 */
#include "core_fixture.h"

#include <functional>

#include "guest/indirect_call.h"
#include "records/guest_heap.h"
#include "records/handler_map.h"
#include "records/scheduler.h"

namespace game_core_test {

using namespace game_core;

namespace {

// This host thread's innermost running fake's context; none outside a fake.
thread_local PPCContext* innermost_fake = nullptr;

// While one lives, `ctx` is its host thread's innermost running fake's.
class Innermost {
public:
    // The previous context is kept and put back on destruction, so when one fake calls code that
    // reaches a second, the first is the innermost again once the second returns.
    explicit Innermost(PPCContext& ctx) : outer_(innermost_fake) { innermost_fake = &ctx; }
    ~Innermost() { innermost_fake = outer_; }
    // A copy would restore the outer context a second time, at the wrong moment.
    Innermost(const Innermost&) = delete;
    Innermost& operator=(const Innermost&) = delete;

private:
    PPCContext* const outer_;
};

// Wraps a behaviour so that its context counts as the innermost for exactly as long as it runs,
// even if it leaves by an exception.
test_support::FakeCallees::Behaviour RunningInnermost(test_support::FakeCallees::Behaviour behaviour) {
    // An empty behaviour stays empty: wrapped, it would look callable and throw when called.
    if (!behaviour) return behaviour;
    return [behaviour = std::move(behaviour)](PPCContext& ctx, uint8_t* base) {
        const Innermost innermost(ctx);
        behaviour(ctx, base);
    };
}

}  // namespace

// Both ways of binding wrap the behaviour, so Call finds the right context however the fake was
// reached.
void CoreFakes::Bind(uint32_t address, Behaviour behaviour) {
    FakeCallees::Bind(address, RunningInnermost(std::move(behaviour)));
}

void CoreFakes::BindBody(uint32_t address, Behaviour behaviour) {
    FakeCallees::BindBody(address, RunningInnermost(std::move(behaviour)));
}

CoreTest::CoreTest() {
    // The fake heap answers operator new at its address and as its body,
    // which the override runs for the translations' direct calls (its native
    // declines: the world has no process heap).
    const auto heap = [this](PPCContext& ctx, uint8_t*) {
        const uint32_t size = static_cast<uint32_t>(ctx.r3);
        // The number stored for a size is how many more allocations of it succeed. With 2, two
        // pass while it counts down to 0, then the third and later ones fail; with 0 the first one
        // already fails.
        if (auto failing = failing_sizes_.find(size); failing != failing_sizes_.end() && failing->second-- <= 0) {
            // A null answer, with no block used up and nothing added to allocations_.
            ctx.r3 = 0;
            return;
        }
        const uint32_t block = next_block_;
        // Rounds up to 16 bytes and leaves a gap of at least 16 between blocks: sizes 20 and 32
        // both advance by 48. Even size 0 advances by 16, so each block has its own address.
        next_block_ += (size + 31) & ~15u;
        allocations_.emplace_back(block, size);
        for (uint32_t i = 0; i < size; ++i) Write<uint8_t>(block + i, 0xCD);  // the heap hands out dirty blocks
        ctx.r3 = block;
    };
    fakes_.Bind(kOperatorNew, heap);
    fakes_.BindBody(kOperatorNew, heap);
    // Free only records its calls, so a freed block keeps its contents for later checks and its
    // address is not handed out again.
    fakes_.Bind(kFree);

    const uint32_t remove = NextFake(), invoke = NextFake(), clone = NextFake();
    fakes_.Bind(remove, [this](PPCContext& ctx, uint8_t*) {
        // The bound function identifies the delegate: a clone has a different address from its
        // source but the same function.
        released_functions_.push_back(Read<uint32_t>(static_cast<uint32_t>(ctx.r3) + delegate::kFunction));
    });
    fakes_.Bind(invoke, [](PPCContext& ctx, uint8_t* base) {
        const uint32_t self = static_cast<uint32_t>(ctx.r3);
        // The delegate's own address in r3 gives way to its bound object; the other registers go
        // on unchanged as the target's arguments.
        const uint32_t target = guest::load_be<uint32_t>(base, self + delegate::kFunction);
        ctx.r3 = guest::load_be<uint32_t>(base, self + delegate::kObject);
        guest::CallIndirect(ctx, base, target);
    });
    fakes_.Bind(clone, [this](PPCContext& ctx, uint8_t*) {
        const uint32_t source = static_cast<uint32_t>(ctx.r3);
        const uint32_t copy = next_block_;
        // Clones take 32 bytes each from the heap's address range but are not entered in
        // allocations_, so tests that look there see only calls to operator new.
        next_block_ += 32;
        // A delegate of the 12-byte class ends before the wide class's last
        // word: what lies there (a stale stack word, for a delegate the
        // title builds in its frame) is no part of it.
        const uint32_t size = Read<uint32_t>(source + delegate::kTable) == delegate::kNarrowClassTable
                                  ? delegate::kNarrowClassSize
                                  : delegate::kWideClassSize;
        for (uint32_t i = 0; i < size; i += 4) Write<uint32_t>(copy + i, Read<uint32_t>(source + i));
        ctx.r3 = copy;
    });
    // Both delegate classes share the three fakes; clone tells them apart by the table word of its
    // source.
    for (uint32_t table : {delegate::kWideClassTable, delegate::kNarrowClassTable}) {
        Write<uint32_t>(table + 4 * delegate::kSlotDelete, remove);
        Write<uint32_t>(table + 4 * delegate::kSlotInvoke, invoke);
        Write<uint32_t>(table + 4 * delegate::kSlotClone, clone);
    }

    // The position in this list is the slot number, so the two zero rows must stay to keep
    // broadcast in slot 7.
    const std::pair<uint32_t, PPCFunc*> scheduler_slots[] = {
        {scheduler::kDeletingDestructor, &sub_8209AA58}, {scheduler::kAddListener, &sub_8209AB48},
        {scheduler::kAddTickHandler, &sub_8209AAA8},     {scheduler::kRemoveListener, &sub_8209ABA8},
        {scheduler::kRemoveTickHandler, &sub_8209AB08},  {0, nullptr},
        {0, nullptr},                                    {scheduler::kBroadcast, &sub_8209A008},
    };
    for (uint32_t slot = 0; slot < 8; ++slot) {
        const auto [address, function] = scheduler_slots[slot];
        Write<uint32_t>(scheduler::kClassTable + 4 * slot, address);
        // Writing the address into the class table is not enough: an indirect call also has to
        // find the host function under that address.
        if (function) image_.PlaceInLookupTable(address, function);
    }
}

uint32_t CoreTest::Scratch(uint32_t size) {
    // Sizes are rounded up to 16, so 20 bytes take 32. There is no gap between areas, and size 0
    // would give the next caller the same address.
    const uint32_t at = next_scratch_;
    next_scratch_ += (size + 15) & ~15u;
    return at;
}

uint32_t CoreTest::Handler(std::string name, std::function<void(PPCContext&, uint8_t*)> behaviour) {
    const uint32_t address = NextFake();
    fakes_.Bind(address, [this, name, behaviour](PPCContext& ctx, uint8_t* base) {
        // Logged before the behaviour runs, so a handler that calls others appears ahead of them.
        // With an empty name nothing is logged.
        if (!name.empty()) log_.push_back(name);
        if (behaviour) behaviour(ctx, base);
    });
    return address;
}

uint32_t CoreTest::Answering(std::string name, std::function<uint64_t()> answer) {
    // The answer is worked out at each call, so a test can change what it returns between calls.
    return Handler(std::move(name), [answer](PPCContext& ctx, uint8_t*) { ctx.r3 = answer(); });
}

// Makes an object whose first word points to a table of the given slots, the layout a virtual call
// expects. The object has 512 bytes for whatever fields a test writes.
uint32_t CoreTest::Object(const std::vector<uint32_t>& slots) {
    const uint32_t table = Scratch(4 * static_cast<uint32_t>(slots.size()) + 4);
    for (uint32_t i = 0; i < slots.size(); ++i) Write<uint32_t>(table + 4 * i, slots[i]);
    const uint32_t object = Scratch(512);
    Write<uint32_t>(object, table);
    return object;
}

// Lets a test run code on a context of its own as if inside a fake: Call then starts from ctx on
// this thread until behaviour returns.
void CoreTest::RunOn(PPCContext& ctx, const std::function<void()>& behaviour) {
    const Innermost innermost(ctx);
    behaviour();
}

// Outside a fake, and on a thread that is running none, the test's own context is used.
const PPCContext& CoreTest::Current() const { return innermost_fake != nullptr ? *innermost_fake : ctx_; }

uint64_t CoreTest::Call(PPCFunc* function, uint64_t r3, uint64_t r4, uint64_t r5, uint64_t r6) {
    const PPCContext& ctx = Current();
    // The function works on a copy, so its register changes do not reach the running fake. Only r3
    // to r6 are set; the stack pointer and the rest come from the current context.
    PPCContext copy = ctx;
    copy.r3 = r3;
    copy.r4 = r4;
    copy.r5 = r5;
    copy.r6 = r6;
    function(copy, base());
    EXPECT_EQ(copy.r1, ctx.r1) << "a translated function leaves r1 as it found it";
    return copy.r3;
}

// Always of the wide class, four words, with an adjustment of zero.
uint32_t CoreTest::Delegate(uint32_t object, uint32_t function) {
    const uint32_t at = Scratch(16);
    Write<uint32_t>(at + delegate::kTable, delegate::kWideClassTable);
    Write<uint32_t>(at + delegate::kObject, object);
    Write<uint32_t>(at + delegate::kFunction, function);
    Write<uint32_t>(at + delegate::kAdjustment, 0);
    return at;
}

// For arguments that guest code takes by address, such as the scheduler's keys.
uint32_t CoreTest::WordHolding(uint32_t value) {
    const uint32_t at = Scratch(4);
    Write<uint32_t>(at, value);
    return at;
}

uint32_t CoreTest::Words(const std::vector<uint32_t>& words) {
    const uint32_t at = Scratch(4 * static_cast<uint32_t>(words.size()));
    for (size_t i = 0; i < words.size(); ++i) Write<uint32_t>(at + 4 * static_cast<uint32_t>(i), words[i]);
    return at;
}

uint32_t CoreTest::NewScheduler() {
    const uint32_t at = Scratch(scheduler::kSize);
    // The translated constructor sets up the scheduler, so its maps and request list start as the
    // real code leaves them.
    Call(&sub_8209A9F0, at);
    return at;
}

void CoreTest::AddTick(uint32_t scheduler_object, uint32_t key, uint32_t function, uint32_t object) {
    // The key goes in by address and the delegate as an object, the same for ticks and listeners.
    Call(&sub_8209AAA8, scheduler_object, WordHolding(key), Delegate(object, function));
}
void CoreTest::AddListener(uint32_t scheduler_object, uint32_t key, uint32_t function, uint32_t object) {
    Call(&sub_8209AB48, scheduler_object, WordHolding(key), Delegate(object, function));
}
void CoreTest::RemoveTick(uint32_t scheduler_object, uint32_t key) {
    Call(&sub_8209AB08, scheduler_object, WordHolding(key));
}
void CoreTest::RemoveListener(uint32_t scheduler_object, uint32_t key) {
    Call(&sub_8209ABA8, scheduler_object, WordHolding(key));
}

void CoreTest::ApplyQueued(uint32_t scheduler_object) {
    // Queued returns a copy, so the loop does not depend on the guest list staying as it is while
    // requests are applied.
    for (const Request& r : Queued(scheduler_object)) {
        // Kind and key share one 64-bit register, the kind in the upper half: kind 1 with key 5 is
        // 0x0000000100000005.
        Call(&sub_8209A458, scheduler_object, (uint64_t{r.kind} << 32) | r.key, r.delegate_object);
    }
    // Moving the end back to the start empties the list and keeps its storage.
    Write<uint32_t>(scheduler_object + scheduler::kRequestsEnd, Read<uint32_t>(scheduler_object + scheduler::kRequestsFirst));
}

std::vector<Request> CoreTest::Queued(uint32_t scheduler_object) const {
    std::vector<Request> out;
    const uint32_t first = Read<uint32_t>(scheduler_object + scheduler::kRequestsFirst);
    const uint32_t end = Read<uint32_t>(scheduler_object + scheduler::kRequestsEnd);
    EXPECT_LE(end, Read<uint32_t>(scheduler_object + scheduler::kRequestsEndOfStorage));
    // A request is read as three words: kind, key and delegate. When first equals end, the list is
    // empty and so is the result.
    for (uint32_t at = first; at < end; at += request::kSize) {
        out.push_back({Read<uint32_t>(at), Read<uint32_t>(at + 4), Read<uint32_t>(at + 8)});
    }
    return out;
}

// Reads a map's tree into key and function pairs and checks its structure on the way: parent
// links, strictly rising keys, the head's shortcuts and the count.
std::map<uint32_t, uint32_t> CoreTest::Entries(uint32_t map) const {
    std::map<uint32_t, uint32_t> out;
    const uint32_t head = Read<uint32_t>(map + handler_map::kHead);
    EXPECT_NE(head, 0u);
    EXPECT_EQ(Read<uint8_t>(head + map_node::kIsNil), 1u) << "the head is the sentinel";
    // Both start at the head because in an empty map the sentinel's left and right point to
    // itself.
    uint32_t smallest = head, largest = head;
    // Left side, node, right side, so keys arrive in ascending order; the first node visited is
    // the smallest and the last one the largest. The sentinel stands for each missing child and
    // ends the descent.
    std::function<void(uint32_t, uint32_t)> visit = [&](uint32_t n, uint32_t parent) {
        if (n == head) return;
        EXPECT_EQ(Read<uint8_t>(n + map_node::kIsNil), 0u);
        EXPECT_EQ(Read<uint32_t>(n + map_node::kParent), parent) << "key " << Read<uint32_t>(n + map_node::kKey);
        visit(Read<uint32_t>(n + map_node::kLeft), n);
        const uint32_t key = Read<uint32_t>(n + map_node::kKey);
        if (out.empty()) {
            smallest = n;
        } else {
            // Strict, so a duplicate key fails as well as one out of order.
            EXPECT_LT(out.rbegin()->first, key) << "keys ascend in order";
        }
        largest = n;
        // The value is the function inside the delegate, so clones compare equal to the delegates
        // they came from.
        out[key] = Read<uint32_t>(Read<uint32_t>(n + map_node::kDelegate) + delegate::kFunction);
        visit(Read<uint32_t>(n + map_node::kRight), n);
    };
    // The sentinel's parent link is the root, and the root's parent is the sentinel.
    visit(Read<uint32_t>(head + map_node::kParent), head);
    EXPECT_EQ(Read<uint32_t>(head + map_node::kLeft), smallest) << "head.left is the smallest entry";
    EXPECT_EQ(Read<uint32_t>(head + map_node::kRight), largest) << "head.right is the largest entry";
    EXPECT_EQ(Read<uint32_t>(map + handler_map::kCount), out.size());
    return out;
}

// Links the entries as a chain to the right, without balancing: keys 1, 2, 3 make 1 the root, 2
// its right child and 3 the right child of 2. Callers must give the keys in ascending order, since
// nothing is sorted here.
uint32_t CoreTest::BuildMap(uint32_t map, const std::vector<std::pair<uint32_t, uint32_t>>& key_delegates) {
    const uint32_t head = Scratch(map_node::kSize);
    Write<uint8_t>(head + map_node::kIsNil, 1);
    uint32_t previous = head;
    // With no entries, first and previous both stay at the head, so the sentinel ends up pointing
    // to itself as in an empty map.
    uint32_t first = head;
    for (const auto& [key, delegate_object] : key_delegates) {
        const uint32_t n = Scratch(map_node::kSize);
        Write<uint32_t>(n + map_node::kLeft, head);
        // Each new node ends the chain for now; the next one replaces its predecessor's right
        // link.
        Write<uint32_t>(n + map_node::kRight, head);
        // For the first node previous is still the head, which makes it the root.
        Write<uint32_t>(n + map_node::kParent, previous);
        Write<uint32_t>(n + map_node::kKey, key);
        Write<uint32_t>(n + map_node::kDelegate, delegate_object);
        Write<uint8_t>(n + map_node::kIsNil, 0);
        if (previous == head) {
            first = n;
        } else {
            Write<uint32_t>(previous + map_node::kRight, n);
        }
        previous = n;
    }
    Write<uint32_t>(head + map_node::kParent, first);
    Write<uint32_t>(head + map_node::kLeft, first);
    // The last node added has the largest key, which the head's right link must name.
    Write<uint32_t>(head + map_node::kRight, previous);
    Write<uint32_t>(map + handler_map::kHead, head);
    Write<uint32_t>(map + handler_map::kCount, static_cast<uint32_t>(key_delegates.size()));
    return head;
}

std::vector<uint32_t> CoreTest::Freed() const {
    std::vector<uint32_t> out;
    // Addresses come in call order from r3 as it was on entry; a block freed twice appears twice.
    for (const auto& call : fakes_.CallsTo(kFree)) out.push_back(static_cast<uint32_t>(call.at_entry.r3));
    return out;
}

}  // namespace game_core_test
