// The client list's lookups and the held tests of the input processor.
#include "action_mappers/client_list.h"

#include "debug/pause_menu_log_pass.h"
#include "frame_pacing/flags.h"
#include "guest/byte_order.h"
#include "guest/once_log.h"

namespace action_mappers {
namespace {

// Guest memory is big-endian, so words are converted on each load.
uint32_t Word(uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }

uint32_t CountAt(uint8_t* base, uint32_t word, uint32_t increment) {
    uint32_t value = Word(base, word);
    // Only the low byte counts as the flag: 0x100 leaves the count alone, 0x101 raises it. The
    // answer is the count after the raise.
    if ((increment & 0xFF) != 0) {
        value += 1;
        guest::store_be<uint32_t>(base, word, value);
    }
    return value;
}

}  // namespace

uint32_t ClientListFind(uint8_t* base, uint32_t kind, uint32_t index) {
    QEL_LOG_ONCE("sub_8259C818 ClientList::Find");
    const uint32_t list = Word(base, kEngineClientList);
    if (list == 0) return 0;
    for (uint32_t node = Word(base, list + kListFirstClient); node != 0; node = Word(base, node + kClientNext)) {
        if (Word(base, node + kClientKind) != kind) continue;
        // The index counts nodes of the wanted kind only. With kinds 1, 2, 1 in the list, kind 1
        // and index 1 give the third node.
        if (index == 0) return node;
        --index;
    }
    return 0;
}

uint32_t ClientListCount(uint8_t* base, uint32_t list, uint32_t kind, uint32_t increment) {
    // The counts are an array of 4-byte words, one for each kind.
    QEL_LOG_ONCE("sub_8259C868 ClientList::Count");
    return CountAt(base, list + kListAdded + 4 * kind, increment);
}

uint32_t ClientListBoundCount(uint8_t* base, uint32_t list, uint32_t kind, uint32_t increment) {
    QEL_LOG_ONCE("sub_8259C898 ClientList::BoundCount");
    return CountAt(base, list + kListBound + 4 * kind, increment);
}

bool ListenerHeld(uint8_t* base, uint32_t processor, uint32_t mask) {
    QEL_LOG_ONCE("sub_825924E0 InputProcessor::AllHeld");
    // Looks for mask bits that are not held. With 0110 held, mask 0010 leaves nothing and passes,
    // mask 1010 leaves 1000 and fails; an empty mask passes.
    return (mask & ~Word(base, processor + kProcessorHeldWord)) == 0;
}

bool ListenerTestValue(uint8_t* base, uint32_t processor, uint32_t mask) {
    QEL_LOG_ONCE("sub_8258CF10 InputProcessor::TestHeld");
    return ListenerHeld(base, processor, mask);
}

bool ListenerTest(uint8_t* base, uint32_t processor, uint32_t mask_address) {
    return ListenerTestValue(base, processor, Word(base, mask_address));
}

void NoteListenerTest(uint32_t caller, uint32_t processor, uint32_t mask, bool result) {
    if (!FLAGS_log_input_reads_storage_().get()) return;
    // The inner report names a fixed return address as its caller, because the inner test is
    // called from the outer one; the real caller belongs to the outer report.
    debug::NoteInputRead(kAllHeldAddress, kTestHeldInnerReturn, processor, mask, result);
    debug::NoteInputRead(kTestHeldAddress, caller, processor, mask, result);
}

}  // namespace action_mappers
