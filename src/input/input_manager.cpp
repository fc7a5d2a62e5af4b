/*
 * Builds the input manager's guest record and answers for the addresses of its parts. Construction
 * runs in a fixed order: the table word, the pads, processors and listener lists, two handler
 * registrations through the creator's registry, then the pad bindings. Calls that may enter guest
 * code run on a guest stack frame opened here, and r1 and lr are put back afterwards. A refusal
 * comes before the first write, so the caller can still run the translated function; a list that
 * refuses later ends the process, as the record is half changed by then.
 */
#include "input/input_manager.h"

#include <cstdlib>

#include "base/log.h"
#include "guest/byte_order.h"
#include "guest/indirect_call.h"
#include "guest/once_log.h"
#include "input/input_processor.h"
#include "input/pads.h"
#include "memory/crt_allocators.h"
#include "memory/override_support.h"
#include "std_list/ptr_list.h"

namespace input {
namespace {

constexpr uint32_t kCallbackTable = 0x82002850;
constexpr uint32_t kCallbackTableGone = 0x82000ABC;
constexpr uint32_t kFrameSize = 192;
constexpr uint32_t kFrameId = 80;
constexpr uint32_t kFrameUpdateRecord = 88;
constexpr uint32_t kFrameMessageRecord = 104;

uint32_t Word(const uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
void SetWord(uint8_t* base, uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); }

// Slot 2 gives manager + 3920 + 24; the five lists end at +3980, inside the 3,984-byte record.
uint32_t ListOf(uint32_t manager, uint32_t slot) { return manager + kManagerListeners + kListenerListSize * slot; }

// Registers one handler with the registry's virtual slot, the way the
// translated constructor does it from its frame.
void Register(PPCContext& ctx, uint8_t* base, uint32_t registry, uint32_t slot, uint32_t id, uint32_t record,
              uint32_t manager, uint32_t handler, uint32_t return_address) {
    // r1 must already be the constructor's own frame, since the id is written into it and the
    // record lies there too.
    const uint32_t frame = static_cast<uint32_t>(ctx.r1);
    SetWord(base, frame + kFrameId, id);
    SetWord(base, record, kCallbackTable);
    SetWord(base, record + 4, manager);
    SetWord(base, record + 8, handler);
    ctx.r3 = registry;
    ctx.r4 = frame + kFrameId;
    ctx.r5 = record;
    ctx.lr = return_address;
    // The registry's first word is its function table, with 4 bytes an entry: slot 2 calls the
    // address stored at table + 8.
    guest::CallIndirect(ctx, base, Word(base, Word(base, registry) + 4 * slot));
    // Changed only after the call, so the registry sees kCallbackTable while it handles the
    // record.
    SetWord(base, record, kCallbackTableGone);
}

}  // namespace

// Plain 0 makes AdaptCreate fall back to the translated function, while bit 32 with a zero block
// makes it return a null manager.
uint64_t ManagerAllocate(uint8_t* base) {
    if (!memory::CrtHeapActive()) return 0;
    const auto block = memory::crt::OperatorNew(base, kManagerSize);
    if (!block) return 0;
    return (uint64_t{1} << 32) | *block;
}

bool ManagerConstructMembers(PPCContext& ctx, uint8_t* base, uint32_t manager, uint32_t record) {
    if (memory::crt::GetProcessHeap(base) == 0) return false;
    for (uint32_t k = 0; k < kLogicalPadCount; ++k) LogicalPadConstruct(base, ManagerLogicalPad(manager, k));
    for (uint32_t k = 0; k < kPhysicalPadCount; ++k) PhysicalPadConstruct(base, ManagerPhysicalPad(manager, k));
    for (uint32_t k = 0; k < kProcessorCount; ++k) InputProcessorConstruct(base, ManagerProcessor(manager, k));
    for (uint32_t j = 0; j < kProcessorCount; ++j) {
        if (!std_list::Construct(ctx, base, ListOf(manager, j))) {
            // The pads and processors are written by now, so returning false would break the
            // promise that a refusal changes nothing.
            base::Log(base::LogLevel::kError, "InputManager: a listener list refused after its checks");
            std::abort();
        }
    }
    SetWord(base, manager + 4, Word(base, record + 4));
    return true;
}

void ManagerBindPads(uint8_t* base, uint32_t manager) {
    for (uint32_t i = 0; i < 4; ++i) LogicalPadBind(base, ManagerLogicalPad(manager, i), 0, ManagerPhysicalPad(manager, i));
    // Logical pad 4 takes four bindings, at indices 0 to 3, where the others take one at index 0.
    for (uint32_t i = 0; i < 4; ++i) LogicalPadBind(base, ManagerLogicalPad(manager, 4), i, ManagerLogicalPad(manager, i));
}

bool ConstructManager(PPCContext& ctx, uint8_t* base) {
    if (memory::crt::GetProcessHeap(base) == 0) return false;
    QEL_LOG_ONCE("sub_820991E0 InputManager::InputManager");
    const uint32_t manager = static_cast<uint32_t>(ctx.r3);
    const uint32_t record = static_cast<uint32_t>(ctx.r4);
    const uint64_t saved_lr = ctx.lr;
    const uint64_t saved_r1 = ctx.r1;
    const uint32_t frame = static_cast<uint32_t>(ctx.r1) - kFrameSize;
    // The old r1 goes into the new frame's first word, the back chain of the PowerPC stack
    // convention.
    SetWord(base, frame, static_cast<uint32_t>(ctx.r1));
    ctx.r1 = frame;

    SetWord(base, manager, kManagerTable);
    // The result is dropped because its one false case, no process heap, was ruled out above.
    ManagerConstructMembers(ctx, base, manager, record);
    const uint32_t registry = Word(base, record);
    Register(ctx, base, registry, 2, 5, frame + kFrameUpdateRecord, manager, kInputUpdate, 0x820992C0);
    Register(ctx, base, registry, 1, 7, frame + kFrameMessageRecord, manager, kManagerUnregister, 0x8209930C);
    ManagerBindPads(base, manager);

    // Register left the registry or the callee's result in r3.
    ctx.r3 = manager;
    ctx.r1 = saved_r1;
    ctx.lr = saved_lr;
    return true;
}

bool ManagerAddListener(PPCContext& ctx, uint8_t* base, uint32_t manager, uint32_t slot, uint32_t listener) {
    const uint32_t list = ListOf(manager, slot);
    if (Word(base, list + std_list::kListCount) != 0) return false;
    if (memory::crt::GetProcessHeap(base) == 0) return false;
    QEL_LOG_ONCE("sub_82099430 InputManager::AddListener");
    const uint64_t saved_lr = ctx.lr;
    const uint64_t saved_r1 = ctx.r1;
    const uint32_t frame = static_cast<uint32_t>(ctx.r1) - 128;
    SetWord(base, frame, static_cast<uint32_t>(ctx.r1));
    ctx.r1 = frame;
    // Inserting at the head equals appending here, because the list was found empty above.
    const bool inserted = std_list::Insert(ctx, base, list, Word(base, list + std_list::kListHead), listener);
    ctx.r1 = saved_r1;
    ctx.lr = saved_lr;
    if (!inserted) {
        base::Log(base::LogLevel::kError, "InputManager::AddListener: the node refused after its checks");
        std::abort();
    }
    // The listener is itself a processor record: it receives the fields from +16 on and keeps its
    // own table word.
    InputProcessorAssign(base, listener, ManagerProcessor(manager, slot));
    return true;
}

// The index is not checked and must be below 5. Index 1 gives +2256, and the fifth record ends at
// +3920, where the listener lists begin.
uint32_t ManagerProcessor(uint32_t manager, uint32_t index) {
    QEL_LOG_ONCE("sub_82098CB8 InputManager::GetProcessor");
    return manager + kManagerProcessors + kProcessorSize * index;
}

uint32_t ManagerLogicalPad(uint32_t manager, uint32_t index) {
    QEL_LOG_ONCE("sub_82098CD0 InputManager::GetLogicalPad");
    return manager + kManagerLogicalPads + kLogicalPadSize * index;
}

uint32_t ManagerPhysicalPad(uint32_t manager, uint32_t index) {
    QEL_LOG_ONCE("sub_82098FE0 InputManager::GetPhysicalPad");
    return manager + kManagerPhysicalPads + kPhysicalPadSize * index;
}

}  // namespace input
