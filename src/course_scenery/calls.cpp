/*
 * Carries calls from native code back into guest functions. CallFromFrame works out the callee's
 * stack pointer, stores the back chain there and calls through the pointer in Calls, which
 * MakeCalls sets to CallTitle. CallTitle then turns the counted argument array into the braced
 * list guest::CallGuestArgs takes.
 */
#include "course_scenery/calls.h"

#include "guest/byte_order.h"
#include "qel_pch.h"

namespace course_scenery {

uint32_t CallTitle(const guest::GuestEnv* context, uint32_t function, const uint32_t* a, uint32_t count,
                   uint32_t stack, uint32_t return_address) {
    const guest::GuestEnv env = *context;
    // A braced list has its length fixed at compile time, so each count needs its own call; one
    // shared call would read past a short array.
    switch (count) {
        case 0: return guest::CallGuestArgs(env, function, stack, return_address, {});
        case 1: return guest::CallGuestArgs(env, function, stack, return_address, {a[0]});
        case 2: return guest::CallGuestArgs(env, function, stack, return_address, {a[0], a[1]});
        case 3: return guest::CallGuestArgs(env, function, stack, return_address, {a[0], a[1], a[2]});
        case 4: return guest::CallGuestArgs(env, function, stack, return_address, {a[0], a[1], a[2], a[3]});
        default: return guest::CallGuestArgs(env, function, stack, return_address, {a[0], a[1], a[2], a[3], a[4]});
    }
}

uint32_t CallFromFrame(const Calls& calls, uint8_t* base, uint32_t r1, const StackCall& site, uint32_t function,
                       std::initializer_list<uint32_t> arguments) {
    // Both site offsets count down from the caller's entry r1: with r1 0x1000, stack 0x70 and
    // back_chain 0, the word 0x1000 is stored at 0xF90.
    const uint32_t stack = r1 - site.stack;
    guest::store_be<uint32_t>(base, stack, r1 - site.back_chain);
    return calls.call(calls.context, function, arguments.begin(), static_cast<uint32_t>(arguments.size()), stack,
                      site.return_address);
}

}  // namespace course_scenery
