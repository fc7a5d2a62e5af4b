// How the course scenery's natives call back into title code: the record an
// adapter builds on its host stack for one call, and the layer's own
// trampoline over guest::CallGuestArgs.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "guest/trampoline.h"
#include "records/course_scenery.h"

namespace course_scenery {

// (context, guest function, argument words, their count (up to 5), stack
// pointer, return address) -> the low 32 bits the function leaves in r3.
using CallFunction = uint32_t (*)(const guest::GuestEnv* context, uint32_t function, const uint32_t* arguments,
                                  uint32_t count, uint32_t stack, uint32_t return_address);

struct Calls {
    const guest::GuestEnv* context;  // the register context and guest memory base of the adapter's call
    CallFunction call;
};

// The layer's trampoline: r1 = stack, LR = return address, CTR = the
// function, the arguments zero-extended into r3 to r7; the function found in
// the lookup table or through the runtime's resolver; r1 put back. Whatever
// else the callee leaves in the context stays there.
uint32_t CallTitle(const guest::GuestEnv* context, uint32_t function, const uint32_t* arguments, uint32_t count,
                   uint32_t stack, uint32_t return_address);

inline Calls MakeCalls(const guest::GuestEnv* env) { return Calls{env, &CallTitle}; }

// A call back made as the translated caller makes it, `r1` being the
// caller's stack pointer at its entry: the back-chain word written at the
// callee's stack pointer, then the call.
uint32_t CallFromFrame(const Calls& calls, uint8_t* base, uint32_t r1, const StackCall& site, uint32_t function,
                       std::initializer_list<uint32_t> arguments);

}  // namespace course_scenery
