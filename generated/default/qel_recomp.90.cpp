// Translated functions: the message tables (keyed handler entries) and the
// delivery of a game mode's queued messages into them.
#include "qel_pch.h"

#include "base/log.h"
#include "records/guest_call.h"
#include "records/message_tables.h"

using namespace game_core;

namespace {

constexpr uint32_t kEntryKeyWords = 4;

void CopyWords(uint8_t* base, uint32_t to, uint32_t from, uint32_t bytes) {
    for (uint32_t i = 0; i < bytes; i += 4) PPC_STORE_U32(to + i, PPC_LOAD_U32(from + i));
}

// Entry writing shared by Append and CopyEntry: the key, the 24 delegate
// bytes and the next state; the delegate pointer always the destination's own.
void WriteEntry(uint8_t* base, uint32_t entry, uint32_t key, uint32_t slot) {
    CopyWords(base, entry + handler_entry::kKey, key, message_key::kSize);
    CopyWords(base, entry + handler_entry::kDelegate, slot + handler_slot::kDelegate, table_delegate::kSize);
    PPC_STORE_U32(entry + handler_entry::kNextState, PPC_LOAD_U32(slot + handler_slot::kNextState));
    PPC_STORE_U32(entry + handler_entry::kDelegatePointer, entry + handler_entry::kDelegate);
}

}  // namespace

// MessageHandlers::ClearEntries (0x82107108): r3 = table. Empties the 200
// entries; the delegate words +24..+43 keep what they held.
PPC_FUNC_IMPL(__imp__sub_82107108) {
    const uint32_t table = R3(ctx);
    for (uint32_t i = 0; i < message_handlers::kCapacity; ++i) {
        const uint32_t entry = table + handler_entry::kSize * i;
        for (uint32_t w = 0; w < kEntryKeyWords; ++w) PPC_STORE_U32(entry + 4 * w, 0);
        PPC_STORE_U32(entry + handler_entry::kDelegate + table_delegate::kClass, table_delegate::kEmptyClass);
        PPC_STORE_U32(entry + handler_entry::kNextState, 0);
        PPC_STORE_U32(entry + handler_entry::kDelegatePointer, entry + handler_entry::kDelegate);
    }
}

// MessageHandlers::MessageHandlers (0x82108160): r3 = table; returns it.
PPC_FUNC_IMPL(__imp__sub_82108160) {
    const uint32_t table = R3(ctx);
    PushFrame(ctx, base, 96);
    ctx.lr = 0x82108178;
    sub_82107108(ctx, base);
    PPC_STORE_U32(table + message_handlers::kCount, 0);
    PPC_STORE_U32(table + message_handlers::kState, 0);
    PopFrame(ctx, base);
    ctx.r3 = table;
}

// MessageHandlers::Reset (0x82107358): r3 = table. Empties the entries and
// clears the header with the eight words a screen module keeps after it.
PPC_FUNC_IMPL(__imp__sub_82107358) {
    const uint32_t table = R3(ctx);
    PushFrame(ctx, base, 96);
    ctx.lr = 0x82107370;
    sub_82107108(ctx, base);
    for (uint32_t w = 0; w < message_handlers::kResetWords; ++w) PPC_STORE_U32(table + message_handlers::kCount + 4 * w, 0);
    PopFrame(ctx, base);
    ctx.r3 = table;
}

// MessageHandlers::KeyEquals (0x82106040): r3, r4 = keys; r3 = 1 when all
// four words match, compared in order and stopping at the first difference.
PPC_FUNC_IMPL(__imp__sub_82106040) {
    const uint32_t a = R3(ctx), b = static_cast<uint32_t>(ctx.r4);
    for (uint32_t w = 0; w < kEntryKeyWords; ++w) {
        if (PPC_LOAD_U32(a + 4 * w) != PPC_LOAD_U32(b + 4 * w)) {
            ctx.r3 = 0;
            return;
        }
    }
    ctx.r3 = 1;
}

// MessageHandlers::Find (0x821060A0): r3 = table, r4 = key; r3 = the index
// of the first entry with that key, or -1.
PPC_FUNC_IMPL(__imp__sub_821060A0) {
    const uint32_t table = R3(ctx), key = static_cast<uint32_t>(ctx.r4);
    PushFrame(ctx, base, 112);
    uint32_t count = PPC_LOAD_U32(table + message_handlers::kCount);
    // qel-fix: a count beyond the 200 entries (a corrupt table) would walk
    // into whatever follows the table; the search stops at the last entry.
    if (count > message_handlers::kCapacity) {
        base::Log(base::LogLevel::kError, "MessageHandlers::Find: table {:08X} claims {} entries", table, count);
        count = message_handlers::kCapacity;
    }
    int32_t found = -1;
    for (uint32_t i = 0; i < count; ++i) {
        ctx.r3 = table + handler_entry::kSize * i;
        ctx.r4 = key;
        ctx.lr = 0x821060D4;
        sub_82106040(ctx, base);
        if ((ctx.r3 & 0xFF) != 0) {
            found = static_cast<int32_t>(i);
            break;
        }
    }
    PopFrame(ctx, base);
    ctx.r3 = SignExtended(found);
}

// MessageHandlers::Append (0x82106100): r3 = destination entry, r4 = key,
// r5 = handler description (its first word is not copied).
PPC_FUNC_IMPL(__imp__sub_82106100) {
    WriteEntry(base, R3(ctx), static_cast<uint32_t>(ctx.r4), static_cast<uint32_t>(ctx.r5));
}

// MessageHandlers::CopyEntry (0x82105FE0): r3 = destination, r4 = source entry.
PPC_FUNC_IMPL(__imp__sub_82105FE0) {
    const uint32_t source = static_cast<uint32_t>(ctx.r4);
    WriteEntry(base, R3(ctx), source + handler_entry::kKey, source + handler_entry::kSlot);
}

// MessageHandlers::Add (0x82106158): r3 = table, r4 = key, r5 = handler
// description. A key already present keeps its place and takes the new
// handler and next state; a new key is appended.
PPC_FUNC_IMPL(__imp__sub_82106158) {
    const uint32_t table = R3(ctx), key = static_cast<uint32_t>(ctx.r4), description = static_cast<uint32_t>(ctx.r5);
    const uint32_t frame = PushFrame(ctx, base, 160);
    ctx.r3 = table;
    ctx.r4 = key;
    ctx.lr = 0x82106174;
    sub_821060A0(ctx, base);
    const int32_t found = static_cast<int32_t>(static_cast<uint32_t>(ctx.r3));
    if (found != -1) {
        const uint32_t entry = table + handler_entry::kSize * static_cast<uint32_t>(found);
        CopyWords(base, entry + handler_entry::kDelegate, description + handler_slot::kDelegate, table_delegate::kSize);
        PPC_STORE_U32(entry + handler_entry::kNextState, PPC_LOAD_U32(description + handler_slot::kNextState));
        PPC_STORE_U32(entry + handler_entry::kDelegatePointer, entry + handler_entry::kDelegate);
        PopFrame(ctx, base);
        return;
    }
    const uint32_t count = PPC_LOAD_U32(table + message_handlers::kCount);
    // qel-fix: the title appends with no check, so a 201st key overwrote the
    // count and state words and whatever follows the table; a full table now
    // refuses the key with an error line.
    if (count >= message_handlers::kCapacity) {
        base::Log(base::LogLevel::kError,
                  "MessageHandlers::Add: table {:08X} is full ({} entries), key {{{}, {}, {}, {}}} not added", table,
                  count, PPC_LOAD_U32(key + message_key::kState), PPC_LOAD_U32(key + message_key::kId),
                  PPC_LOAD_U32(key + message_key::kA), PPC_LOAD_U32(key + message_key::kB));
        PopFrame(ctx, base);
        return;
    }
    const uint32_t scratch = frame + 80;
    ctx.r3 = scratch;
    ctx.r4 = key;
    ctx.r5 = description;
    ctx.lr = 0x821061B0;
    sub_82106100(ctx, base);
    PPC_STORE_U32(table + message_handlers::kCount, count + 1);
    ctx.r3 = table + handler_entry::kSize * count;
    ctx.r4 = scratch;
    ctx.lr = 0x821061D0;
    sub_82105FE0(ctx, base);
    PopFrame(ctx, base);
}

// MessageHandlers::Lookup (0x821061F0): r3 = table, r4 = key; r3 = the
// matching entry's handler slot, or the default slot (built on first use).
PPC_FUNC_IMPL(__imp__sub_821061F0) {
    const uint32_t table = R3(ctx), key = static_cast<uint32_t>(ctx.r4);
    PushFrame(ctx, base, 112);
    const uint32_t once = PPC_LOAD_U32(message_handlers::kDefaultOnceWord);
    if ((once & 1) == 0) {
        PPC_STORE_U32(message_handlers::kDefaultOnceWord, once | 1);
        const uint32_t slot = message_handlers::kDefaultSlot;
        PPC_STORE_U32(slot + handler_slot::kDelegatePointer, slot + handler_slot::kDelegate);
        PPC_STORE_U32(slot + handler_slot::kDelegate + table_delegate::kClass, table_delegate::kEmptyClass);
        PPC_STORE_U32(slot + handler_slot::kNextState, 0);
    }
    ctx.r3 = table;
    ctx.r4 = key;
    ctx.lr = 0x82106240;
    sub_821060A0(ctx, base);
    const int32_t found = static_cast<int32_t>(static_cast<uint32_t>(ctx.r3));
    PopFrame(ctx, base);
    ctx.r3 = found == -1 ? message_handlers::kDefaultSlot
                         : table + handler_entry::kSize * static_cast<uint32_t>(found) + handler_entry::kSlot;
}

// GameMessages::Deliver (0x82106280): r3 = table, r4 = message; r3 = the
// handler slot for {the table's state, the message}. A non-zero next state
// becomes the table's state; the handler is not invoked here.
PPC_FUNC_IMPL(__imp__sub_82106280) {
    const uint32_t table = R3(ctx), message_at = static_cast<uint32_t>(ctx.r4);
    const uint32_t frame = PushFrame(ctx, base, 112);
    const uint32_t key = frame + 80;
    PPC_STORE_U32(key + message_key::kState, PPC_LOAD_U32(table + message_handlers::kState));
    PPC_STORE_U32(key + message_key::kId, PPC_LOAD_U32(message_at + message::kId));
    PPC_STORE_U32(key + message_key::kA, PPC_LOAD_U32(message_at + message::kA));
    PPC_STORE_U32(key + message_key::kB, PPC_LOAD_U32(message_at + message::kB));
    ctx.r3 = table;
    ctx.r4 = key;
    ctx.lr = 0x821062B8;
    sub_821061F0(ctx, base);
    const uint32_t slot = R3(ctx);
    const uint32_t next = PPC_LOAD_U32(slot + handler_slot::kNextState);
    if (next != 0) PPC_STORE_U32(table + message_handlers::kState, next);
    PopFrame(ctx, base);
    ctx.r3 = slot;
}

// GameMessages::Pump (0x821062E8): r3 = a message record + 4. Takes the
// pending messages oldest first and delivers each into every registered
// table, invoking the slot's delegate with r4 = r3 of the call. Messages a
// handler posts are delivered in the same pump.
PPC_FUNC_IMPL(__imp__sub_821062E8) {
    using namespace game_messages;
    const uint32_t queue = R3(ctx);
    const uint32_t frame = PushFrame(ctx, base, 128);
    const uint32_t message_copy = frame + 80;
    for (uint32_t pending = PPC_LOAD_U32(queue + kQueuePending); pending != 0;
         pending = PPC_LOAD_U32(queue + kQueuePending)) {
        PPC_STORE_U32(queue + kQueuePending, pending - 1);
        const uint32_t read = PPC_LOAD_U32(queue + kQueueReadCounter);
        PPC_STORE_U32(queue + kQueueReadCounter, read + 1);
        const uint32_t slot_at = queue + kQueueRing + message::kSize * (read % kRingCapacity);
        for (uint32_t w = 0; w < message::kSize; w += 4) PPC_STORE_U32(message_copy + w, PPC_LOAD_U32(slot_at + w));

        for (uint32_t k = 0; k < PPC_LOAD_U32(queue + kQueueTableCount); ++k) {
            // qel-fix: a table count past the 50 pointers (a corrupt record)
            // would read ring words as tables; the walk stops there.
            if (k >= kTableCapacity) {
                base::Log(base::LogLevel::kError, "GameMessages::Pump: record {:08X} claims {} tables", queue,
                          PPC_LOAD_U32(queue + kQueueTableCount));
                break;
            }
            ctx.r3 = PPC_LOAD_U32(queue + 4 * k);
            ctx.r4 = message_copy;
            ctx.lr = 0x82106354;
            sub_82106280(ctx, base);
            const uint32_t delegate_at = PPC_LOAD_U32(R3(ctx) + handler_slot::kDelegatePointer);
            const uint32_t target = SlotTarget(base, delegate_at, table_delegate::kSlotInvoke);
            ctx.r3 = delegate_at;
            ctx.r4 = queue;
            ctx.ctr = target;
            ctx.lr = 0x82106374;
            PPC_CALL_INDIRECT_FUNC(target);
        }
    }
    PopFrame(ctx, base);
}

// GameMessages::PostAdvance (0x82107D80): r3 = the boot mode's message
// record; posts message {1, 0, 0}.
PPC_FUNC_IMPL(__imp__sub_82107D80) {
    PostMessage(base, R3(ctx) + game_messages::kTables, 1, 0, 0);
}
