// The overrides of PtrList's allocation, constructor and insertion. They act
// when native_input and native_heap are set and the thread keeps no heap of
// its own; otherwise, and whenever a native declines, the translated function
// runs on the untouched context.
#include <array>

#include "guest/byte_order.h"
#include "guest/override.h"
#include "guest/thread_switch.h"
#include "input/flags.h"
#include "memory/flags.h"
#include "qel_pch.h"
#include "std_list/ptr_list.h"

namespace std_list {
namespace {

// native_input is the override's own switch; these are the rest.
bool NativeHeapActive() { return FLAGS_native_heap_storage_().get() && !guest::KeepsOwnHeap(); }

constexpr uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// r3 = node count -> r3 = the nodes.
void AdaptAllocateNodes(PPCContext& ctx, uint8_t* base) {
    if (NativeHeapActive()) {
        if (auto nodes = AllocateNodes(ctx, base, Low(ctx.r3))) {
            ctx.r3 = *nodes;
            return;
        }
    }
    __imp__sub_82099C08(ctx, base);
}

// r3 = the list, left as it came.
void AdaptConstruct(PPCContext& ctx, uint8_t* base) {
    if (NativeHeapActive() && Construct(ctx, base, Low(ctx.r3))) return;
    __imp__sub_820AD058(ctx, base);
}

// r3 = the list, r4 = the node to insert before, r5 = the element's address.
void AdaptInsert(PPCContext& ctx, uint8_t* base) {
    if (NativeHeapActive()) {
        const uint32_t value = guest::load_be<uint32_t>(base, Low(ctx.r5));
        if (Insert(ctx, base, Low(ctx.r3), Low(ctx.r4), value)) return;
    }
    __imp__sub_82095958(ctx, base);
}

// clang-format off
constexpr std::array<guest::OverrideRow, 3> kOverrides{{
    {0x82099C08, "sub_82099C08 PtrList::AllocateNodes", &__imp__sub_82099C08, &AdaptAllocateNodes, &FLAGS_native_input_storage_},
    {0x820AD058, "sub_820AD058 PtrList::PtrList",       &__imp__sub_820AD058, &AdaptConstruct,     &FLAGS_native_input_storage_},
    {0x82095958, "sub_82095958 PtrList::Insert",        &__imp__sub_82095958, &AdaptInsert,        &FLAGS_native_input_storage_},
}};
// clang-format on
static_assert(guest::AddressesUnique(kOverrides));

}  // namespace
}  // namespace std_list

QEL_OVERRIDE(sub_82099C08, native_input, (&std_list::AdaptAllocateNodes))
QEL_OVERRIDE(sub_820AD058, native_input, (&std_list::AdaptConstruct))
QEL_OVERRIDE(sub_82095958, native_input, (&std_list::AdaptInsert))
