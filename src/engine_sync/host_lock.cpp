#include "engine_sync/host_lock.h"

#include <cstddef>
#include <optional>

#include "engine_sync/host_wait.h"

namespace engine_sync {

void HostLock::EnterContended(uintptr_t me) {
    std::unique_lock lock(mutex_);
    waiters_.fetch_add(1, std::memory_order_seq_cst);
    struct Uncount {
        std::atomic<int>& waiters;
        ~Uncount() { waiters.fetch_sub(1, std::memory_order_relaxed); }  // also when a stopped guest thread unwinds
    } uncount{waiters_};
    // The test may run more than once after it took the lock, so it also
    // answers true when the lock already names this thread.
    WaitFor(lock, changed_, std::nullopt, [this, me] {
        uintptr_t seen = 0;
        return owner_.compare_exchange_strong(seen, me, std::memory_order_seq_cst, std::memory_order_seq_cst) ||
               seen == me;
    });
}

void HostLock::WakeOneWaiter() {
    // Taking the mutex orders this wake after a waiter's last look at the
    // owner word: it is either waiting already or will find the lock free.
    { std::lock_guard lock(mutex_); }
    changed_.notify_one();
}

namespace {

// The locks by guest address: an open-addressing table of lock pointers,
// probed linearly from a multiplicative hash of the address, ending at the
// first empty slot. Readers take no lock: a slot, once filled, never changes,
// and a grown table is published whole after its copy is complete. Writers
// (a first use of an address) take the table's mutex. Locks and replaced
// tables are never freed, so a reader still on an older table stays safe; a
// reader that misses there finds the lock under the mutex.
struct LockTable {
    int shift;                         // 64 - log2(capacity)
    size_t mask;                       // capacity - 1
    std::atomic<HostLock*>* slots;
    const LockTable* previous;         // kept alive for readers still on it
};

constexpr int kFirstBits = 6;
constinit std::atomic<HostLock*> first_slots[size_t{1} << kFirstBits]{};
constinit LockTable first_table{64 - kFirstBits, (size_t{1} << kFirstBits) - 1, first_slots, nullptr};
constinit std::atomic<const LockTable*> current_table{&first_table};
constinit std::mutex writer;
constinit size_t lock_count = 0;  // guarded by writer

size_t HomeOf(const LockTable& table, uint32_t section) {
    return static_cast<size_t>((uint64_t{section} * 0x9E3779B97F4A7C15ull) >> table.shift);
}

HostLock* Find(const LockTable& table, uint32_t section) {
    for (size_t i = HomeOf(table, section);; i = (i + 1) & table.mask) {
        HostLock* lock = table.slots[i].load(std::memory_order_acquire);
        if (lock == nullptr || lock->section() == section) return lock;
    }
}

void Place(const LockTable& table, HostLock* lock) {
    size_t i = HomeOf(table, lock->section());
    while (table.slots[i].load(std::memory_order_relaxed) != nullptr) i = (i + 1) & table.mask;
    table.slots[i].store(lock, std::memory_order_release);
}

// A table of twice the capacity holding every lock of `table` (under writer).
const LockTable* Grown(const LockTable& table) {
    const size_t capacity = (table.mask + 1) * 2;
    auto* grown = new LockTable{table.shift - 1, capacity - 1, new std::atomic<HostLock*>[capacity](), &table};
    for (size_t i = 0; i <= table.mask; ++i) {
        if (HostLock* lock = table.slots[i].load(std::memory_order_relaxed)) Place(*grown, lock);
    }
    return grown;
}

HostLock& MakeLock(uint32_t section) {
    auto* made = new HostLock(section);  // made outside the writer's lock; dropped if another thread won
    std::lock_guard guard(writer);
    const LockTable* table = current_table.load(std::memory_order_relaxed);
    if (HostLock* found = Find(*table, section)) {
        delete made;
        return *found;
    }
    // Kept at most half full, so that probes stay short and always end.
    if ((lock_count + 1) * 2 > table->mask + 1) {
        table = Grown(*table);
        current_table.store(table, std::memory_order_release);
    }
    Place(*table, made);
    ++lock_count;
    return *made;
}

}  // namespace

HostLock& detail::FindOrMakeLock(uint32_t section) {
    if (HostLock* found = Find(*current_table.load(std::memory_order_acquire), section)) return *found;
    return MakeLock(section);
}

}  // namespace engine_sync
