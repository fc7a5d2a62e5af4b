// PtrList's constructor and insertion.
#include <cstdlib>

#include "base/log.h"
#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "kivo/logging.h"
#include "memory/crt_allocators.h"
#include "std_list/ptr_list.h"

namespace std_list {
namespace {

uint32_t Load(const uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
void Store(uint8_t* base, uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); }

bool HasProcessHeap(uint8_t* base) { return memory::crt::GetProcessHeap(base) != 0; }

// A node the checks promised; a refusal after them ends the process.
uint32_t NodeOrAbort(std::optional<uint32_t> node) {
    // qel-fix: a node address of 0 is a refusal too; linking guest address 0
    // into the list would corrupt whatever lives there.
    if (node && *node != 0) return *node;
    base::Log(base::LogLevel::kError, "PtrList: operator new refused a node after its checks");
    kivo::FlushLogging();
    std::abort();
}

}  // namespace

bool Construct(PPCContext& ctx, uint8_t* base, uint32_t list) {
    QEL_LOG_ONCE("sub_820AD058 PtrList::PtrList");
    if (!HasProcessHeap(base)) return false;
    const uint32_t head = NodeOrAbort(AllocateNodes(ctx, base, 1));
    Store(base, head + kNodeNext, head);
    Store(base, head + kNodePrev, head);
    Store(base, list + kListHead, head);
    Store(base, list + kListCount, 0);
    return true;
}

bool Insert(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t where, uint32_t value) {
    QEL_LOG_ONCE("sub_82095958 PtrList::Insert");
    if (!HasProcessHeap(base)) return false;
    const uint32_t count = Load(base, list + kListCount);
    if (count == kMaxElements) return false;  // the title reports the full list

    const uint32_t prev = Load(base, where + kNodePrev);
    const uint32_t node = NodeOrAbort(AllocateNodes(ctx, base, 1));
    Store(base, node + kNodeNext, where);
    Store(base, node + kNodePrev, prev);
    Store(base, node + kNodeElement, value);

    QEL_LOG_ONCE("sub_820958B8 PtrList::IncSize");
    Store(base, list + kListCount, count + 1);

    Store(base, where + kNodePrev, node);
    Store(base, prev + kNodeNext, node);
    return true;
}

}  // namespace std_list
