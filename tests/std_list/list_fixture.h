// What the pointer-list tests share: the list's guest addresses, the native
// switches, and an arena in guest memory behind the title's operator new.
#pragma once

#include <cstdint>

#include "guest/byte_order.h"
#include "input/flags.h"
#include "kivo/ppc_context.h"
#include "memory/flags.h"
#include "support/guest_image.h"
#include "support/scoped_switch.h"

namespace std_list_test {

constexpr uint32_t kList = test_support::kScratch + 0x100;
constexpr uint32_t kElementWord = test_support::kScratch + 0x200;
// The fake operator new hands out 16-byte-aligned blocks from here; its next
// free address lives in guest memory, so copies of an image allocate alike.
constexpr uint32_t kArena = test_support::kScratch + 0x10000;
constexpr uint32_t kArenaNext = test_support::kScratch + 0x0FFF0;
constexpr uint32_t kHeapHandle = 0x00C0FFEE;
constexpr uint32_t kCallerReturn = 0x82123454;

// The list's functions, and the heap's operator delete.
constexpr uint32_t kAllocateNodes = 0x82099C08;
constexpr uint32_t kConstruct = 0x820AD058;
constexpr uint32_t kInsert = 0x82095958;
constexpr uint32_t kErase = 0x82098E80;
constexpr uint32_t kClear = 0x820ACF88;
constexpr uint32_t kOperatorDelete = 0x825A70E8;

inline uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// operator new over the arena: r3 = size -> r3 = block.
inline void FakeOperatorNew(PPCContext& ctx, uint8_t* base) {
    const uint32_t size = Low(ctx.r3);
    const uint32_t block = guest::load_be<uint32_t>(base, kArenaNext);
    guest::store_be<uint32_t>(base, kArenaNext, block + ((size + 15) & ~15u) + 16);
    ctx.r3 = block;
    ctx.r4 = 0xBAD0BAD0;  // a volatile register the callee may leave changed
}

// PtrList::AllocateNodes as the title's own form behaves, over the arena:
// r3 = node count -> r3 = 12 x count bytes.
inline void FakeAllocateNodes(PPCContext& ctx, uint8_t* base) {
    ctx.r3 = 12 * Low(ctx.r3);
    FakeOperatorNew(ctx, base);
}

class Switches {
public:
    Switches(bool input, bool heap)
        : input_(FLAGS_native_input_storage_(), input), heap_(FLAGS_native_heap_storage_(), heap) {}

private:
    test_support::ScopedSwitch input_, heap_;
};

}  // namespace std_list_test
