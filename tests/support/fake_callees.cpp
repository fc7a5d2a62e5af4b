/*
 * Turns capturing callbacks into plain function pointers by giving each bound fake one slot of a
 * static pool that all FakeCallees objects share. The function behind a pointer knows its slot
 * number, finds the owner there, has it record the call and then runs the behaviour. Binding
 * claims a slot first and registers its function second; the destructor undoes both. One mutex
 * covers claiming and releasing slots, and each owner has another for its records.
 */
#include "support/fake_callees.h"

#include <array>
#include <cstdlib>
#include <utility>

#include <gtest/gtest.h>

#include "guest/image_layout.h"
#include "guest/unbuilt_body.h"
#include "kivo/guest_execution.h"

namespace test_support {

// A fixed pool of host functions, each bound to one slot of fake state, since
// the guest function table and the resolver take plain function pointers.
struct FakeDispatch {
    // A slot with a null owner is free.
    struct Slot {
        FakeCallees* owner;
        uint32_t address;
        FakeCallees::Behaviour behaviour;
        bool body;  // bound as a translated body rather than at the address
    };
    static constexpr size_t kSlots = 256;
    static inline std::array<Slot, kSlots> slots;
    static inline std::mutex mutex;

    template <size_t I>
    static void Enter(PPCContext& ctx, uint8_t* base) {
        Slot& slot = slots[I];
        // Recorded before the behaviour runs, so the kept context holds the arguments and not the
        // results.
        slot.owner->Record(slot.address, ctx);
        if (slot.behaviour) slot.behaviour(ctx, base);
    }

};

template <size_t... I>
constexpr std::array<PPCFunc*, FakeDispatch::kSlots> MakeEntries(std::index_sequence<I...>) {
    // Expands to Enter<0>, Enter<1> and so on, so kEntries[i] is the function that reads slots[i].
    return {&FakeDispatch::Enter<I>...};
}
constexpr std::array<PPCFunc*, FakeDispatch::kSlots> kEntries = MakeEntries(std::make_index_sequence<FakeDispatch::kSlots>{});

int FakeCallees::TakeSlot(uint32_t address, Behaviour behaviour, bool body) {
    std::lock_guard lock(FakeDispatch::mutex);
    for (size_t i = 0; i < FakeDispatch::kSlots; ++i) {
        if (!FakeDispatch::slots[i].owner) {
            FakeDispatch::slots[i] = FakeDispatch::Slot{this, address, std::move(behaviour), body};
            slots_.push_back(static_cast<int>(i));
            return static_cast<int>(i);
        }
    }
    ADD_FAILURE() << "more fakes bound at once than the pool holds";
    // Tells the callers to register nothing; the test is already marked as failed.
    return -1;
}

void FakeCallees::Bind(uint32_t address, Behaviour behaviour) {
    const int index = TakeSlot(address, std::move(behaviour), false);
    if (index < 0) return;
    PPCFunc* entry = kEntries[static_cast<size_t>(index)];
    // The subtraction is unsigned, so an address below kCodeBase wraps to a huge offset and one
    // comparison checks both ends of the range.
    if (address - guest::kCodeBase <= guest::kLookupLastOffset) image_.PlaceInLookupTable(address, entry);
    kivo::runtime::BindFunction(address, entry);
}

void FakeCallees::BindBody(uint32_t address, Behaviour behaviour) {
    const int index = TakeSlot(address, std::move(behaviour), true);
    if (index >= 0) guest::BindBody(address, kEntries[static_cast<size_t>(index)]);
}

FakeCallees::~FakeCallees() {
    std::lock_guard lock(FakeDispatch::mutex);
    for (int index : slots_) {
        auto& slot = FakeDispatch::slots[static_cast<size_t>(index)];
        if (slot.body) {
            guest::UnbindBody(slot.address);
        } else {
            kivo::runtime::UnbindFunction(slot.address);
            if (slot.address - guest::kCodeBase <= guest::kLookupLastOffset) {
                image_.PlaceInLookupTable(slot.address, nullptr);
            }
        }
        // Emptied after the unbinding, which still needs the address; the null owner lets TakeSlot
        // hand the slot out again.
        slot = FakeDispatch::Slot{nullptr, 0, {}, false};
    }
}

void FakeCallees::Record(uint32_t address, const PPCContext& ctx) {
    std::lock_guard lock(mutex_);
    // The count rises past the limit too: call 1024 of an address is kept, call 1025 only counted.
    if (++call_counts_[address] <= kRecordedCallsPerAddress) calls_.push_back({address, ctx});
}

std::vector<RecordedCall> FakeCallees::Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<RecordedCall> FakeCallees::CallsTo(uint32_t address) const {
    std::lock_guard lock(mutex_);
    std::vector<RecordedCall> out;
    for (const auto& call : calls_)
        if (call.address == address) out.push_back(call);
    return out;
}

uint64_t FakeCallees::CallCount(uint32_t address) const {
    std::lock_guard lock(mutex_);
    const auto it = call_counts_.find(address);
    return it == call_counts_.end() ? 0 : it->second;
}

}  // namespace test_support
