/*
 * Appends clients to the guest's linked client list and later binds its mapper clients to the
 * input manager. BindAll takes the mappers by index, asks the list's owner for the manager, and
 * binds each either natively or through the translated function. MapperBindKnown makes that choice
 * and must be asked before MapperBind, which ends the process if the listener is refused. All
 * state lives in guest memory, so objects are guest addresses and their words are big-endian.
 */
#include "action_mappers/mapper_bind.h"

#include <cstdlib>

#include "action_mappers/client_list.h"
#include "base/log.h"
#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "guest/indirect_call.h"
#include "guest/once_log.h"
#include "input/input_manager.h"
#include "input/pads.h"
#include "memory/crt_allocators.h"
#include "memory/override_support.h"
#include "qel_pch.h"
#include "records/action_mapper.h"

namespace action_mappers {
namespace {

uint32_t Read(uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
void Word(uint8_t* base, uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); }
// The object's first word is the address of its function table, with 4 bytes to an entry: slot 3
// is read at table + 12.
uint32_t Slot(uint8_t* base, uint32_t object, uint32_t slot) { return Read(base, Read(base, object) + 4 * slot); }

}  // namespace

void InputClientListAdd(uint8_t* base, uint32_t client) {
    QEL_LOG_ONCE("sub_8210AF00 InputClientList::Add");
    QEL_LOG_ONCE("sub_8259C960 ClientList::Add");
    const uint32_t list = Read(base, kEngineClientList);
    if (list == 0) return;
    // The client's own next word is not written here; it must be 0 for a new last node, or
    // ClientListFind would walk on past it.
    if (Read(base, list + kListFirstClient) != 0) {
        Word(base, Read(base, list + kListLastClient) + kClientNext, client);
    } else {
        Word(base, list + kListFirstClient, client);
    }
    Word(base, list + kListLastClient, client);
    const uint32_t count = list + kListAdded + 4 * Read(base, client + kClientKind);
    Word(base, count, Read(base, count) + 1);
}

bool MapperBindKnown(uint8_t* base, uint32_t m, uint32_t manager) {
    if (m == 0) return false;
    const uint32_t pad = Read(base, m + kPad);
    // Pads above 3 get no listener and no values block, so nothing of the manager needs checking,
    // not even that it exists.
    if (pad > 3) return true;
    if (manager == 0) return false;
    // MapperBind calls native code in place of these virtual functions, which is right only while
    // the table holds the expected ones.
    if (Slot(base, manager, 3) != kManagerAddListener || Slot(base, manager, 2) != kManagerGetLogicalPad) return false;
    // The pad's listener list must still be empty. For pad 2 its size is at 3928 + 12 * 2 = 3952.
    if (Read(base, manager + kManagerListenerCounts + input::kListenerListSize * pad) != 0) return false;
    if (memory::crt::GetProcessHeap(base) == 0) return false;
    return Slot(base, input::ManagerLogicalPad(manager, pad), 1) == kLogicalPadValues;
}

uint32_t MapperBind(PPCContext& ctx, uint8_t* base, uint32_t m, uint32_t manager) {
    QEL_LOG_ONCE("sub_8210B270 ActionMapper::Bind");
    Word(base, m + kManager, manager);
    const uint32_t pad = Read(base, m + kPad);
    if (pad <= 3) {
        if (!input::ManagerAddListener(ctx, base, manager, pad, m + kProcessor)) {
            base::Log(base::LogLevel::kError, "ActionMapper::Bind: AddListener refused after its checks");
            std::abort();
        }
        Word(base, m + kPadValues,
             input::LogicalPadValues(base, input::ManagerLogicalPad(Read(base, m + kManager), pad)));
    }
    // Set for pads above 3 as well, which count as bound without a listener.
    guest::store_be<uint8_t>(base, m + kBound, 1);
    return 1;
}

void BindAll(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    QEL_LOG_ONCE("sub_8210AF08 InputClientList::BindAll");
    const uint64_t saved_lr = ctx.lr;
    const uint64_t saved_r1 = ctx.r1;
    const uint32_t list = static_cast<uint32_t>(ctx.r3);
    const uint32_t frame = static_cast<uint32_t>(ctx.r1) - kBindAllFrame;
    // Makes a guest stack frame whose first word points back to the caller's, so that the guest
    // functions called below work beneath it.
    Word(base, frame, static_cast<uint32_t>(ctx.r1));
    ctx.r1 = frame;
    ctx.lr = kBindAllOwnerReturn;

    uint32_t count = ClientListCount(base, list, kMapperClientKind, 0);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t client = ClientListFind(base, kMapperClientKind, i);
        const uint32_t owner = Read(base, list + kListOwner);
        ctx.r3 = owner;
        // Set anew in each round, since the bind below can leave another return address in lr.
        ctx.lr = kBindAllOwnerReturn;
        guest::CallIndirect(ctx, base, Slot(base, owner, kOwnerManagerSlot));
        const uint32_t manager = static_cast<uint32_t>(ctx.r3);
        if (memory::NativeHeapActive() && MapperBindKnown(base, client, manager)) {
            MapperBind(ctx, base, client, manager);
        } else {
            ctx.r3 = client;
            ctx.r4 = manager;
            ctx.lr = kBindAllBindReturn;
            __imp__sub_8210B270(ctx, base);
        }
        ClientListBoundCount(base, list, kMapperClientKind, 1);
        // Read again because the calls above may add mappers; those join the end of the list and
        // are bound in this same loop.
        count = ClientListCount(base, list, kMapperClientKind, 0);
    }
    ctx.r1 = saved_r1;
    ctx.lr = saved_lr;
    ctx.r3 = 1;
}

}  // namespace action_mappers
