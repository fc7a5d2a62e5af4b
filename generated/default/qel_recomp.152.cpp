// Translated functions: the game component's construction, destruction and
// per-pass update with its pause and single-step control.
#include "qel_pch.h"

#include <utility>

#include "records/delegate_registration.h"
#include "records/game_component.h"
#include "records/guest_call.h"
#include "records/guest_heap.h"
#include "records/guest_heap_calls.h"
#include "records/handler_map.h"
#include "records/handler_map_ops.h"
#include "records/scheduler.h"

using namespace game_core;
namespace gc = game_core::game_component;

namespace {

// The number of u32 (or 12-byte) elements between first and end; an end
// below the first is the library's failed check.
uint32_t CheckedCount(PPCContext& ctx, uint8_t* base, uint32_t first, uint32_t end, uint32_t element) {
    // The compare is unsigned and comes before the subtraction, because an end below the first
    // would otherwise wrap to a huge count. After the trap the 0 makes the callers' loops run no
    // pass.
    if (end < first) {
        ppc_trap(ctx, base, 22);
        return 0;
    }
    // Both addresses are in bytes, so 36 bytes of 12-byte elements count as 3; a partial element
    // at the end is dropped.
    return (end - first) / element;
}

// Posts an event through slot 10 of the game interface.
void Post(PPCContext& ctx, uint8_t* base, uint32_t component, uint32_t event, uint32_t frame, uint32_t site) {
    // The event goes by address, so it needs a guest word: the caller's frame lends +80, which
    // keeps clear of the word Update holds at +84.
    PPC_STORE_U32(frame + 80, event);
    ctx.r4 = frame + 80;
    CallSlot(ctx, base, component + gc::kGameInterface, gc::kSlotPostEvent, site + 4);
}

// Calls the given test function on the processor with a button mask. Just the low byte of r3 is
// the answer, so leftover upper bits do not count: 0x100 reads as false.
bool Button(PPCContext& ctx, uint8_t* base, uint32_t processor, uint32_t test, uint32_t mask, uint32_t site) {
    ctx.r3 = processor;
    ctx.r4 = mask;
    ctx.lr = site + 4;
    PPC_CALL_UNBUILT(site, test);
    return (ctx.r3 & 0xFF) != 0;
}

}  // namespace

// GameComponent::Create (0x82094AB8), r3 = address of {scheduler, owner}:
// returns the game interface (object + 20), or 0.
PPC_FUNC_IMPL(__imp__sub_82094AB8) {
    // Read before the frame and the allocation, since r3 is reused for call arguments and results.
    const uint32_t record = R3(ctx);
    PushFrame(ctx, base, 96);
    const uint32_t object = Allocate(ctx, base, gc::kSize, 0x82094AD0);
    uint32_t result = 0;
    // The offset is added only to a real object, so a failed allocation returns 0 and not 20. For
    // an object at 0x1000 the caller gets 0x1014, while the destructors work from 0x1000.
    if (object != 0) {
        ctx.r3 = object;
        ctx.r4 = record;
        ctx.lr = 0x82094AE4;
        sub_82094590(ctx, base);
        result = object + gc::kGameInterface;
    }
    PopFrame(ctx, base);
    ctx.r3 = result;
}

// GameComponent::GameComponent (0x82094590).
PPC_FUNC_IMPL(__imp__sub_82094590) {
    const uint32_t self = R3(ctx);
    const uint32_t record = static_cast<uint32_t>(ctx.r4);
    const uint32_t frame = PushFrame(ctx, base, 144);
    for (uint32_t i = 1; i < gc::kInterfaceCount; ++i) PPC_STORE_U32(self + 4 * i, gc::kBaseTables[i]);
    for (uint32_t i = 0; i < gc::kInterfaceCount; ++i) PPC_STORE_U32(self + 4 * i, gc::kFinalTables[i]);
    // The four maps and the two empty vectors are in place before the component's address is
    // handed to the scheduler and to the parts built below.
    MakeEmptyMap(ctx, base, self + gc::kUpdaters, 0x820945E0);
    MakeEmptyMap(ctx, base, self + gc::kPausedUpdaters, 0x820945F0);
    MakeEmptyMap(ctx, base, self + gc::kConstantUpdaters, 0x82094600);
    MakeEmptyMap(ctx, base, self + gc::kListeners, 0x82094610);
    // Three zero words make a vector without storage: CheckedCount gives 0 for it, and the
    // destructor sees the zero first word and frees nothing.
    for (uint32_t word : {gc::kEventsFirst, gc::kEventsEnd, gc::kEventsEndOfStorage, gc::kRequestsFirst,
                          gc::kRequestsEnd, gc::kRequestsEndOfStorage}) {
        PPC_STORE_U32(self + word, 0);
    }
    PPC_STORE_U8(self + gc::kPaused, 0);
    PPC_STORE_U8(self + gc::kSpare, 0);
    PPC_STORE_U8(self + gc::kStep, 0);
    // The record's second word is the owner; Update starts from it in each pass to reach the
    // input.
    PPC_STORE_U32(self + gc::kOwner, PPC_LOAD_U32(record + 4));

    const uint32_t scheduler_object = PPC_LOAD_U32(record);
    // Both registrations bind a method to this same component: the first ties Update to the tick
    // key, the second ties the message handler to the listener key.
    RegisterWideDelegate(ctx, base, scheduler_object, scheduler::kSlotAddTickHandler, gc::kTickKey, self, gc::kUpdate,
                         frame, 0x82094670);
    RegisterWideDelegate(ctx, base, scheduler_object, scheduler::kSlotAddListener, gc::kListenerKey, self,
                         gc::kOnMessage, frame, 0x820946B0);

    PPC_STORE_U32(frame + 84, self);
    ctx.r3 = frame + 84;
    ctx.lr = 0x820946C8;
    sub_820AE498(ctx, base);
    PPC_STORE_U32(self + gc::kHandlerTree, R3(ctx));

    // A failed allocation skips the construction and stores 0 in the field. Otherwise the field
    // takes what the constructor returns, not the raw allocation.
    uint32_t camera = Allocate(ctx, base, gc::kCameraUpdaterSize, 0x820946D8);
    if (camera != 0) {
        // The constructor takes the address of a pair of interface addresses within this object,
        // built in the frame: the game interface and the one at +4.
        PPC_STORE_U32(frame + 88, self + gc::kGameInterface);
        PPC_STORE_U32(frame + 92, self + 4);
        ctx.r3 = camera;
        ctx.r4 = frame + 88;
        ctx.lr = 0x820946F4;
        PPC_CALL_UNBUILT(0x820946F0, gc::kCameraUpdaterCreate);
        camera = R3(ctx);
    }
    PPC_STORE_U32(self + gc::kCameraUpdater, camera);

    // Built as the camera updater is, but the second word of its pair is the interface at +8.
    uint32_t movie = Allocate(ctx, base, gc::kMovieSize, 0x82094704);
    if (movie != 0) {
        PPC_STORE_U32(frame + 104, self + gc::kGameInterface);
        PPC_STORE_U32(frame + 108, self + 8);
        ctx.r3 = movie;
        ctx.r4 = frame + 104;
        ctx.lr = 0x82094720;
        sub_820AEA88(ctx, base);  // Movie::Movie
        static_assert(gc::kMovieConstruct == 0x820AEA88u);
        movie = R3(ctx);
    }
    PPC_STORE_U32(self + gc::kMovie, movie);

    // The word at +84 held the component's address for the handler tree call above; that call is
    // over, so the word is reused.
    PPC_STORE_U32(frame + 84, 3);
    ctx.r3 = self + 12;
    ctx.r4 = gc::kAudioManagerData;
    ctx.r5 = frame + 84;
    ctx.lr = 0x82094744;
    PPC_CALL_UNBUILT(0x82094740, gc::kAudioManagerCreate);
    PPC_STORE_U32(self + gc::kAudioManager, R3(ctx));

    // The systems are set up last, once every field above is stored; the destructor releases them
    // first.
    ctx.r3 = self + gc::kInterface16;
    ctx.lr = 0x82094754;
    PPC_CALL_UNBUILT(0x82094750, gc::kGameSystemsInit);
    PopFrame(ctx, base);
    ctx.r3 = self;
}

// GameComponent::~GameComponent (0x820941F0).
PPC_FUNC_IMPL(__imp__sub_820941F0) {
    const uint32_t self = R3(ctx);
    PushFrame(ctx, base, 112);
    // The final tables go back in for the length of the teardown, so virtual calls made on this
    // object by the releases still reach this class; the base tables replace them at the end.
    for (uint32_t i = 0; i < gc::kInterfaceCount; ++i) PPC_STORE_U32(self + 4 * i, gc::kFinalTables[i]);
    ctx.r3 = self + gc::kInterface16;
    ctx.lr = 0x82094224;
    PPC_CALL_UNBUILT(0x82094220, gc::kGameSystemsRelease);
    const std::pair<uint32_t, PPCFunc*> releases[] = {{gc::kAudioManager, &sub_82090380},
                                                      {gc::kCameraUpdater, &sub_82092A70},
                                                      {gc::kMovie, &sub_82092AC0},
                                                      {gc::kHandlerTree, &sub_82090380}};
    uint32_t site = 0x82094230;
    for (const auto& [field, release] : releases) {
        // The release gets the address of the field, not the pointer stored in it.
        ctx.r3 = self + field;
        ctx.lr = site + 4;
        release(ctx, base);
        // The call site runs on through the three loops: four steps of 12 take it from 0x82094230
        // to 0x82094260 for the vectors, and two of 24 take it to 0x82094290 for the maps.
        site += 12;
    }
    for (uint32_t first : {gc::kRequestsFirst, gc::kEventsFirst}) {
        if (const uint32_t storage = PPC_LOAD_U32(self + first); storage != 0) Free(ctx, base, storage, site);
        // Relies on first, end and end of storage being adjacent words, in that order, in both
        // vectors.
        for (uint32_t i = 0; i < 3; ++i) PPC_STORE_U32(self + first + 4 * i, 0);
        site += 24;
    }
    // The maps go in the reverse of the order in which the constructor made them.
    for (uint32_t map : {gc::kListeners, gc::kConstantUpdaters, gc::kPausedUpdaters, gc::kUpdaters}) {
        DestroyMap(ctx, base, self + map, site, site + 8);
        site += 16;
    }
    for (uint32_t i = gc::kInterfaceCount; i-- > 0;) PPC_STORE_U32(self + 4 * i, gc::kBaseTables[i]);
    PopFrame(ctx, base);
}

// GameComponent::DeletingDestructor (0x820947E0), r3 = the object.
PPC_FUNC_IMPL(__imp__sub_820947E0) {
    const uint32_t self = R3(ctx);
    const uint32_t flags = static_cast<uint32_t>(ctx.r4);
    PushFrame(ctx, base, 96);
    ctx.lr = 0x82094800;
    sub_820941F0(ctx, base);
    // Bit 0 of the flags asks for the memory to be freed as well; without it the object is only
    // destroyed. The address returned after a free is no longer usable.
    if (flags & 1) Free(ctx, base, self, 0x8209480C);
    PopFrame(ctx, base);
    ctx.r3 = self;
}

// GameComponent::Update (0x82093DC0), scheduler tick 8: the pause control, the
// updaters of the pause state, the constant updaters, the events posted since
// the last pass, then the registrations requested during the pass.
PPC_FUNC_IMPL(__imp__sub_82093DC0) {
    const uint32_t self = R3(ctx);
    const uint32_t frame = PushFrame(ctx, base, 128);

    // Two calls lead to the buttons: slot 1 of the owner gives the input object, and slot 1 of
    // that, given the address of a zeroed word, gives the processor that Button tests.
    CallSlot(ctx, base, PPC_LOAD_U32(self + gc::kOwner), 1, 0x82093DE8);
    const uint32_t input = R3(ctx);
    PPC_STORE_U32(frame + 84, 0);
    ctx.r4 = frame + 84;
    CallSlot(ctx, base, input, 1, 0x82093E04);
    const uint32_t pad = R3(ctx);

    // Leaving and entering lie in opposite branches, so one press cannot do both in the same pass.
    // The step button is tested even when the pause has just been left.
    if (PPC_LOAD_U8(self + gc::kPaused) != 0) {
        if (Button(ctx, base, pad, gc::kTestPressed, gc::kPauseButton, 0x82093E20)) {
            Post(ctx, base, self, gc::kEventPauseLeft, frame, 0x82093E40);
            PPC_STORE_U8(self + gc::kPaused, 0);
        }
        if (Button(ctx, base, pad, gc::kTestRepeat, gc::kStepButton, 0x82093E58)) {
            Post(ctx, base, self, gc::kEventStep, frame, 0x82093E78);
            PPC_STORE_U8(self + gc::kStep, 1);
        }
    } else if (Button(ctx, base, pad, gc::kTestPressed, gc::kPauseButton, 0x82093E90)) {
        Post(ctx, base, self, gc::kEventPauseEntered, frame, 0x82093EB0);
        PPC_STORE_U8(self + gc::kPaused, 1);
    }

    // The flags are read again here, so a change made above counts in this pass. While paused, a
    // step runs the normal updaters once; clearing the flag sends the next pass back to the paused
    // ones.
    if (PPC_LOAD_U8(self + gc::kPaused) == 0 || PPC_LOAD_U8(self + gc::kStep) != 0) {
        WalkMap(ctx, base, self + gc::kUpdaters, self, &sub_82092968, 0x82093EE0);
        PPC_STORE_U8(self + gc::kStep, 0);
    } else {
        WalkMap(ctx, base, self + gc::kPausedUpdaters, self, &sub_82092968, 0x82093F10);
    }
    // Runs whatever the pause state is, after the set chosen above.
    WalkMap(ctx, base, self + gc::kConstantUpdaters, self, &sub_82092968, 0x82093F30);

    // qel-fix: the title walks the event buffer by pointer, which a listener
    // posting an event can reallocate under the walk; the events are read by
    // index from the current buffer instead, up to the count seen at the start.
    const uint32_t events = CheckedCount(ctx, base, PPC_LOAD_U32(self + gc::kEventsFirst),
                                         PPC_LOAD_U32(self + gc::kEventsEnd), 4);
    for (uint32_t i = 0; i < events; ++i) {
        ctx.r3 = self;
        ctx.r4 = PPC_LOAD_U32(PPC_LOAD_U32(self + gc::kEventsFirst) + 4 * i);
        ctx.lr = 0x82093F84;
        sub_82092D50(ctx, base);
    }
    // Moving the end back to the first empties the vector but keeps its storage, so handled events
    // are not delivered again in the next pass.
    PPC_STORE_U32(self + gc::kEventsEnd, PPC_LOAD_U32(self + gc::kEventsFirst));

    // Counted after the updaters and listeners have run, so requests they queued are applied in
    // this same pass, when the updater walks above are over and no longer depend on the maps.
    const uint32_t requests = CheckedCount(ctx, base, PPC_LOAD_U32(self + gc::kRequestsFirst),
                                           PPC_LOAD_U32(self + gc::kRequestsEnd), request::kSize);
    for (uint32_t i = 0; i < requests; ++i) {
        const uint32_t at = PPC_LOAD_U32(self + gc::kRequestsFirst) + request::kSize * i;
        ctx.r3 = self;
        // Kind and key share one 64-bit register, the kind in the upper half, which is how
        // ApplyRegistration takes them apart.
        ctx.r4 = (uint64_t{PPC_LOAD_U32(at + request::kKind)} << 32) | PPC_LOAD_U32(at + request::kKey);
        ctx.r5 = PPC_LOAD_U32(at + request::kDelegate);
        ctx.lr = 0x82093FE4;
        sub_82093BE0(ctx, base);
    }
    PPC_STORE_U32(self + gc::kRequestsEnd, PPC_LOAD_U32(self + gc::kRequestsFirst));
    PopFrame(ctx, base);
}

// GameComponent::ApplyRegistration (0x82093BE0), r4 = kind (high) and key, r5
// = delegate. The maps are the same library instantiation as the scheduler's
// two, and lie in pairs as the scheduler's do (+28 and +40, +52 and +64), so a
// request is applied by the scheduler's request code on the pair it names.
PPC_FUNC_IMPL(__imp__sub_82093BE0) {
    const uint32_t self = R3(ctx);
    const uint32_t kind = static_cast<uint32_t>(ctx.r4 >> 32);
    // A kind outside the known range is dropped without any change to the maps.
    if (kind >= gc::kRequestKinds) return;
    if (kind == request::kAddFirst) {
        sub_82093C2C(ctx, base);
        return;
    }
    // Each pair of maps has four kinds: the quotient picks the pair, the remainder the operation.
    // Kind 4 gives pair 1 and operation 0, whose first map is at +52.
    const uint32_t pair = kind / 4;
    // The address is shifted so that the scheduler's own map offset lands on the chosen pair: +28
    // for pair 0, and 24 bytes further, two maps of 12, for pair 1. It is not a real scheduler, so
    // this holds only while the code called touches nothing but the maps.
    ctx.r3 = self + gc::kUpdaters - scheduler::kTickHandlers + pair * 2 * handler_map::kSize;
    // The cast strips the old kind and keeps the key; the delegate in r5 passes through untouched.
    ctx.r4 = (uint64_t{kind % 4} << 32) | static_cast<uint32_t>(ctx.r4);
    sub_8209A458(ctx, base);
}

// GameComponent::ApplyRegistrationKind0 (0x82093C2C): the add to the updaters.
PPC_FUNC_IMPL(__imp__sub_82093C2C) {
    // The same shift for pair 0, with no pair to add.
    ctx.r3 = R3(ctx) + gc::kUpdaters - scheduler::kTickHandlers;
    ctx.r4 = (uint64_t{request::kAddFirst} << 32) | static_cast<uint32_t>(ctx.r4);
    sub_8209A458(ctx, base);
}
