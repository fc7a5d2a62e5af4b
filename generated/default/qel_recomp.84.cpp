// Translated functions: the local-user component, which keeps the table of the
// console's four local users and polls the system notifications.
#include "qel_pch.h"

#include "records/guest_call.h"
#include "records/guest_heap.h"
#include "records/handler_map.h"
#include "records/local_users.h"
#include "records/scheduler.h"

using namespace game_core;
namespace users = game_core::local_users;
namespace slot = game_core::local_users::user_slot;

namespace {

// The slot of the i-th signed-in user, or 0 when i is not below the count.
uint32_t SignedInSlot(uint8_t* base, uint32_t object, uint32_t i) {
    // Here i counts places in the packed list of signed-in users, not console user numbers. With
    // users 0 and 2 signed in the count is 2 and the list is {0, 2}: i = 1 gives user 2's slot and
    // i = 2 gives 0. Entries past the count can be left over from an earlier refresh, so the count
    // must be tested before the list is read.
    if (i >= PPC_LOAD_U32(object + users::kSignedInCount)) return 0;
    return object + users::Slot(PPC_LOAD_U32(object + users::kSignedInUsers + 4 * i));
}

}  // namespace

// LocalUsers::Create (0x82099A08): r3 = {scheduler, interface, tick key,
// listener key}; 256 bytes, constructed when non-null; the object or 0.
PPC_FUNC_IMPL(__imp__sub_82099A08) {
    // Saved first, because r3 is overwritten with the allocation size and later with the call's
    // result.
    const uint32_t arguments = R3(ctx);
    PushFrame(ctx, base, 96);
    ctx.r3 = users::kSize;
    ctx.lr = 0x82099A24;
    sub_825A6880(ctx, base);
    // A null allocation skips the constructor and leaves its 0 in r3 as the return value.
    // Otherwise r3 already holds the object for the constructor, which hands the same address
    // back.
    if (R3(ctx) != 0) {
        ctx.r4 = arguments;
        ctx.lr = 0x82099A38;
        sub_820998B8(ctx, base);
    }
    PopFrame(ctx, base);
}

// LocalUsers::LocalUsers (0x820998B8): r3 = object, r4 = the argument record.
// Registers the poll as a tick handler and OnMessage as a listener, then the
// empty user table.
PPC_FUNC_IMPL(__imp__sub_820998B8) {
    const uint32_t object = R3(ctx);
    const uint32_t arguments = static_cast<uint32_t>(ctx.r4);
    const uint32_t frame = PushFrame(ctx, base, 128);
    PPC_STORE_U32(object + users::kTable, users::kBaseTable);
    PPC_STORE_U32(object + users::kTable, users::kClassTable);
    PPC_STORE_U32(object + users::kAppInterface, PPC_LOAD_U32(arguments + users::create_args::kInterface));
    PPC_STORE_U32(object + users::kTickKey, PPC_LOAD_U32(arguments + users::create_args::kTickKey));
    PPC_STORE_U32(object + users::kListenerKey, PPC_LOAD_U32(arguments + users::create_args::kListenerKey));
    const uint32_t scheduler_object = PPC_LOAD_U32(arguments + users::create_args::kScheduler);

    // One delegate record in this frame serves both registrations, so its words are written again
    // before the second call.
    const uint32_t delegate_record = frame + 80;
    PPC_STORE_U32(delegate_record + delegate::kTable, delegate::kNarrowClassTable);
    PPC_STORE_U32(delegate_record + delegate::kObject, object);
    PPC_STORE_U32(delegate_record + delegate::kFunction, users::kPollNotifications);
    // The keys are passed as addresses inside the object. OnMessage passes the same two addresses
    // to take the handlers out again.
    ctx.r4 = object + users::kTickKey;
    ctx.r5 = delegate_record;
    CallSlot(ctx, base, scheduler_object, scheduler::kSlotAddTickHandler, 0x82099920);
    PPC_STORE_U32(delegate_record + delegate::kTable, delegate::kNarrowClassTable);
    PPC_STORE_U32(delegate_record + delegate::kObject, object);
    PPC_STORE_U32(delegate_record + delegate::kFunction, users::kOnMessage);
    ctx.r4 = object + users::kListenerKey;
    ctx.r5 = delegate_record;
    CallSlot(ctx, base, scheduler_object, scheduler::kSlotAddListener, 0x82099950);

    PPC_STORE_U32(object + users::kListenerHandle, users::kListenerHandleValue);
    // State 0 means signed out, and an empty online entry is the pair (slot address 0, user -1).
    // The name buffers are not cleared; the name accessor tests the state before it hands one out.
    for (uint32_t i = 0; i < users::kUserCount; ++i) {
        const uint32_t user = object + users::Slot(i);
        PPC_STORE_U32(user + slot::kState, 0);
        PPC_STORE_U64(user + slot::kId, 0);
        PPC_STORE_U8(user + slot::kOnline, 0);
        PPC_STORE_U32(object + users::kOnlineUsers + users::kOnlineEntrySize * i, 0);
        PPC_STORE_U32(object + users::kOnlineUsers + users::kOnlineEntrySize * i + 4, 0xFFFFFFFFu);
        PPC_STORE_U32(object + users::kSignedInUsers + 4 * i, 0);
    }
    PPC_STORE_U32(object + users::kSignedInCount, 0);
    PPC_STORE_U32(object + users::kOnlineCount, 0);
    // The poll only ever raises the two flags to 1, so they record that something has happened
    // since construction, not that it happened on this tick.
    PPC_STORE_U32(object + users::kSignInChanged, 0);
    PPC_STORE_U32(object + users::kNotificationReceived, 0);
    PPC_STORE_U32(object + users::kNotificationParameter, 0);
    PopFrame(ctx, base);
    ctx.r3 = object;
}

// LocalUsers::~LocalUsers (0x82099528): the listener handle closed, the base table back.
PPC_FUNC_IMPL(__imp__sub_82099528) {
    const uint32_t object = R3(ctx);
    PushFrame(ctx, base, 96);
    PPC_STORE_U32(object + users::kTable, users::kClassTable);
    const uint32_t handle = PPC_LOAD_U32(object + users::kListenerHandle);
    // The two scheduler handlers are not touched here. OnMessage removes them, so the shut-down
    // message has to arrive before the object is destroyed.
    if (handle != 0) {
        ctx.r3 = handle;
        ctx.lr = 0x82099554;
        PPC_CALL_UNBUILT(0x82099550, users::kCloseHandle);
    }
    PPC_STORE_U32(object + users::kTable, users::kBaseTable);
    PopFrame(ctx, base);
    ctx.r3 = object;
}

// LocalUsers::DeletingDestructor (0x820997D8).
PPC_FUNC_IMPL(__imp__sub_820997D8) {
    const uint32_t object = R3(ctx);
    const uint32_t flags = static_cast<uint32_t>(ctx.r4);
    PushFrame(ctx, base, 96);
    ctx.lr = 0x820997F0;
    sub_82099528(ctx, base);
    // Bit 0 asks for the storage to be freed as well: flags 0 destroys in place, flags 1 destroys
    // and frees. Both arguments were saved above because the destructor call may change r3 and r4.
    if (flags & 1) {
        ctx.r3 = object;
        ctx.lr = 0x82099800;
        PPC_CALL_UNBUILT(0x820997FC, kFree);
    }
    PopFrame(ctx, base);
    ctx.r3 = object;
}

// LocalUsers::PollNotifications (0x82099828), tick handler 0: takes the next
// system notification; 10 refreshes the user table, 0x02000002 is recorded.
PPC_FUNC_IMPL(__imp__sub_82099828) {
    const uint32_t object = R3(ctx);
    const uint32_t handle = PPC_LOAD_U32(object + users::kListenerHandle);
    // This return comes before PushFrame, so there is no frame to pop.
    if (handle == 0) return;
    const uint32_t frame = PushFrame(ctx, base, 112);
    const uint32_t id_word = frame + 80;
    const uint32_t parameter_word = frame + 84;
    ctx.r3 = handle;
    // A filter of 0 accepts a notification of any id.
    ctx.r4 = 0;
    ctx.r5 = id_word;
    ctx.r6 = parameter_word;
    ctx.lr = 0x82099864;
    PPC_CALL_UNBUILT(0x82099860, users::kXNotifyGetNext);
    // At most one notification is taken per tick; others wait for later ticks. The two frame words
    // are read only when the call reports that it filled them, and an id matching neither case is
    // dropped.
    if (R3(ctx) != 0) {
        const uint32_t id = PPC_LOAD_U32(id_word);
        if (id == users::kNotificationSignInChanged) {
            PPC_STORE_U32(object + users::kSignInChanged, 1);
            ctx.r3 = object;
            ctx.lr = 0x82099888;
            sub_82099600(ctx, base);
        } else if (id == users::kNotificationRecorded) {
            PPC_STORE_U32(object + users::kNotificationReceived, 1);
            // Only the latest parameter is kept: a second notification of this kind overwrites the
            // first.
            PPC_STORE_U32(object + users::kNotificationParameter, PPC_LOAD_U32(parameter_word));
        }
    }
    PopFrame(ctx, base);
}

// LocalUsers::OnMessage (0x82099590): on shut-down, both handlers removed.
PPC_FUNC_IMPL(__imp__sub_82099590) {
    const uint32_t object = R3(ctx);
    const uint32_t scheduler_object = static_cast<uint32_t>(ctx.r4);
    // The first word of the message is its id, and every id but shut-down is ignored. The
    // scheduler has to come from r4, since the object stores no pointer to it.
    if (PPC_LOAD_U32(static_cast<uint32_t>(ctx.r5)) != scheduler::kMessageShutDown) return;
    PushFrame(ctx, base, 96);
    ctx.r4 = object + users::kTickKey;
    CallSlot(ctx, base, scheduler_object, scheduler::kSlotRemoveTickHandler, 0x820995C4);
    ctx.r4 = object + users::kListenerKey;
    CallSlot(ctx, base, scheduler_object, scheduler::kSlotRemoveListener, 0x820995DC);
    PopFrame(ctx, base);
}

// LocalUsers::Refresh (0x82099600): rebuilds the user table from the
// platform's sign-in state, id and name of each of the four users.
PPC_FUNC_IMPL(__imp__sub_82099600) {
    const uint32_t object = R3(ctx);
    PushFrame(ctx, base, 112);
    // Both lists are refilled from the front, so resetting the counts is enough to empty them.
    PPC_STORE_U32(object + users::kSignedInCount, 0);
    PPC_STORE_U32(object + users::kOnlineCount, 0);
    for (uint32_t i = 0; i < users::kUserCount; ++i) {
        const uint32_t user = object + users::Slot(i);
        ctx.r3 = i;
        ctx.lr = 0x82099640;
        PPC_CALL_UNBUILT(0x8209963C, users::kGetSigninState);
        const uint32_t state = R3(ctx);
        PPC_STORE_U32(user + slot::kState, state);
        // A signed-out user keeps the old id, name and online byte in the slot. They stay out of
        // reach because the user is not added to either list.
        if (state == 0) continue;
        ctx.r3 = i;
        ctx.r4 = user + slot::kId;
        ctx.lr = 0x82099658;
        PPC_CALL_UNBUILT(0x82099654, users::kGetXuid);
        ctx.r3 = i;
        ctx.r4 = user + slot::kName;
        ctx.r5 = slot::kNameSize;
        ctx.lr = 0x8209966C;
        PPC_CALL_UNBUILT(0x82099668, users::kGetName);
        PPC_STORE_U8(user + slot::kOnline, 0);
        // State 2 also enters the online list; any other non-zero state is only signed in. States
        // {1, 0, 2, 0} give signed-in users {0, 2} and one online entry, user 2, who is therefore
        // signed-in index 1 but online index 0.
        if (state == 2) {
            PPC_STORE_U8(user + slot::kOnline, 1);
            const uint32_t online = PPC_LOAD_U32(object + users::kOnlineCount);
            const uint32_t entry = object + users::kOnlineUsers + users::kOnlineEntrySize * online;
            PPC_STORE_U32(entry, user);
            PPC_STORE_U32(entry + 4, i);
            PPC_STORE_U32(object + users::kOnlineCount, online + 1);
        }
        const uint32_t signed_in = PPC_LOAD_U32(object + users::kSignedInCount);
        PPC_STORE_U32(object + users::kSignedInUsers + 4 * signed_in, i);
        PPC_STORE_U32(object + users::kSignedInCount, signed_in + 1);
    }
    PopFrame(ctx, base);
    ctx.r3 = object;
}

// The accessors. Index comparisons against the counts are unsigned.
PPC_FUNC_IMPL(__imp__sub_82099578) { ctx.r3 = PPC_LOAD_U32(R3(ctx) + users::kSignInChanged); }

// The parameter is written through r4 even when nothing has been recorded, and is then the
// constructor's 0. The flag in r3 tells the two cases apart.
PPC_FUNC_IMPL(__imp__sub_82099580) {
    const uint32_t object = R3(ctx);
    PPC_STORE_U32(static_cast<uint32_t>(ctx.r4), PPC_LOAD_U32(object + users::kNotificationParameter));
    ctx.r3 = PPC_LOAD_U32(object + users::kNotificationReceived);
}

// Turns a signed-in index into a console user number. With the list {0, 2}, index 1 gives 2 and
// index 2 gives -1, sign-extended to fill the 64-bit register.
PPC_FUNC_IMPL(__imp__sub_820996D8) {
    const uint32_t object = R3(ctx);
    const uint32_t i = static_cast<uint32_t>(ctx.r4);
    const uint32_t user = SignedInSlot(base, object, i);
    ctx.r3 = user != 0 && PPC_LOAD_U32(user + slot::kState) != 0
                 ? uint64_t{PPC_LOAD_U32(object + users::kSignedInUsers + 4 * i)}
                 : SignExtended(-1);
}

// The id is a full 64-bit load, and 0 stands for an index out of range.
PPC_FUNC_IMPL(__imp__sub_82099710) {
    const uint32_t user = SignedInSlot(base, R3(ctx), static_cast<uint32_t>(ctx.r4));
    ctx.r3 = user != 0 ? PPC_LOAD_U64(user + slot::kId) : 0;
}

// The name comes back as an address inside the object, so the next refresh may change the text
// behind it. The fallback differs: kNoName is the address of a word that holds the pointer, hence
// the load.
PPC_FUNC_IMPL(__imp__sub_82099740) {
    const uint32_t user = SignedInSlot(base, R3(ctx), static_cast<uint32_t>(ctx.r4));
    ctx.r3 = user != 0 && PPC_LOAD_U32(user + slot::kState) != 0 ? user + slot::kName
                                                                  : PPC_LOAD_U32(users::kNoName);
}

// Takes a signed-in index, not an online one; an index out of range reads as offline.
PPC_FUNC_IMPL(__imp__sub_82099780) {
    const uint32_t user = SignedInSlot(base, R3(ctx), static_cast<uint32_t>(ctx.r4));
    ctx.r3 = user != 0 ? PPC_LOAD_U8(user + slot::kOnline) : 0;
}

// Here the index runs over the online list, and +4 picks the user number from the entry's pair.
// With only user 2 online, index 0 gives 2 and index 1 gives -1.
PPC_FUNC_IMPL(__imp__sub_820997B0) {
    const uint32_t object = R3(ctx);
    const uint32_t i = static_cast<uint32_t>(ctx.r4);
    ctx.r3 = i < PPC_LOAD_U32(object + users::kOnlineCount)
                 ? uint64_t{PPC_LOAD_U32(object + users::kOnlineUsers + users::kOnlineEntrySize * i + 4)}
                 : SignExtended(-1);
}
