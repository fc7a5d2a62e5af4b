// The guest library's pointer-list construction and insertion and the
// title's operator new and delete, as fakes bound for the translated bodies:
// nodes come from an arena in guest memory, safe to share between threads.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "guest/byte_order.h"
#include "input/flags.h"
#include "memory/flags.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace game_core_jobs_test {

// Memory only moves forward here: list construction, insertion and operator new each take their
// block by advancing one shared atomic cursor, and delete gives nothing back. Lists are circular,
// with a sentinel node whose address the list record holds, so an empty list is a sentinel linked
// to itself. TranslatedListsAndHeap has to be alive while guest code runs, or the native forms are
// used instead of these bodies.
inline constexpr uint32_t kOperatorNew = 0x825A6880u;
inline constexpr uint32_t kOperatorDelete = 0x825A70E8u;
inline constexpr uint32_t kListConstruct = 0x820AD058u;
inline constexpr uint32_t kListInsert = 0x82095958u;

inline constexpr uint32_t kListHead = 4;
inline constexpr uint32_t kListCount = 8;
inline constexpr uint32_t kNodeNext = 0;
inline constexpr uint32_t kNodePrev = 4;
inline constexpr uint32_t kNodeValue = 8;

// Turns the native list and heap forms off while it lives, so that the
// translated bodies (the fakes) run.
class TranslatedListsAndHeap {
public:
    TranslatedListsAndHeap()
        : input_(FLAGS_native_input_storage_().get()), heap_(FLAGS_native_heap_storage_().get()) {
        // The initialisers above have already read both flags, so the destructor can put the old
        // values back.
        FLAGS_native_input_storage_().set(false);
        FLAGS_native_heap_storage_().set(false);
    }
    ~TranslatedListsAndHeap() {
        FLAGS_native_input_storage_().set(input_);
        FLAGS_native_heap_storage_().set(heap_);
    }

private:
    bool input_, heap_;
};

class GuestLists {
public:
    GuestLists(const test_support::GuestImage& image, test_support::FakeCallees& fakes, uint32_t arena)
        : next_(arena) {
        // The bodies keep a pointer to this object, which has to stay alive for as long as guest
        // code may call them.
        fakes.BindBody(kOperatorNew, [this](PPCContext& ctx, uint8_t*) {
            // Rounds up to 16 bytes and leaves a gap of 16 more: a request for 296 becomes 304 and
            // moves the cursor by 320.
            const uint32_t size = (static_cast<uint32_t>(ctx.r3) + 15) & ~15u;
            ctx.r3 = next_.fetch_add(size + 16);
            allocated_.fetch_add(1);
        });
        fakes.BindBody(kOperatorDelete, [this](PPCContext&, uint8_t*) { freed_.fetch_add(1); });
        fakes.BindBody(kListConstruct, [this](PPCContext& ctx, uint8_t* base) {
            const uint32_t list = static_cast<uint32_t>(ctx.r3);
            const uint32_t head = next_.fetch_add(32);
            guest::store_be<uint32_t>(base, head + kNodeNext, head);
            guest::store_be<uint32_t>(base, head + kNodePrev, head);
            guest::store_be<uint32_t>(base, list + kListHead, head);
            guest::store_be<uint32_t>(base, list + kListCount, 0);
        });
        // r4 is the node to insert before, so passing the sentinel appends; r5 is the address of
        // the value, not the value. Only the cursor is atomic: links and count are plain loads and
        // stores, so inserts into one list rely on the caller's lock.
        fakes.BindBody(kListInsert, [this](PPCContext& ctx, uint8_t* base) {
            const uint32_t list = static_cast<uint32_t>(ctx.r3);
            const uint32_t where = static_cast<uint32_t>(ctx.r4);
            const uint32_t node = next_.fetch_add(32);
            allocated_.fetch_add(1);
            // Read before the back link of where is overwritten below, or the old predecessor
            // would be lost.
            const uint32_t prev = guest::load_be<uint32_t>(base, where + kNodePrev);
            guest::store_be<uint32_t>(base, node + kNodeNext, where);
            guest::store_be<uint32_t>(base, node + kNodePrev, prev);
            guest::store_be<uint32_t>(base, node + kNodeValue, guest::load_be<uint32_t>(base, static_cast<uint32_t>(ctx.r5)));
            guest::store_be<uint32_t>(base, prev + kNodeNext, node);
            guest::store_be<uint32_t>(base, where + kNodePrev, node);
            guest::store_be<uint32_t>(base, list + kListCount, guest::load_be<uint32_t>(base, list + kListCount) + 1);
        });
        (void)image;
    }

    // The values of a list, front to back, read from guest memory.
    static std::vector<uint32_t> Values(const test_support::GuestImage& image, uint32_t list) {
        std::vector<uint32_t> values;
        const uint32_t head = image.Read<uint32_t>(list + kListHead);
        // Stops on returning to the sentinel, or after 1000 values so that a damaged chain cannot
        // loop for ever. No lock is taken, so the list must be at rest.
        for (uint32_t node = image.Read<uint32_t>(head + kNodeNext); node != head && values.size() < 1000;
             node = image.Read<uint32_t>(node + kNodeNext)) {
            values.push_back(image.Read<uint32_t>(node + kNodeValue));
        }
        return values;
    }

    int freed() const { return freed_.load(); }

private:
    std::atomic<uint32_t> next_;
    std::atomic<int> allocated_{0};
    std::atomic<int> freed_{0};
};

}  // namespace game_core_jobs_test
