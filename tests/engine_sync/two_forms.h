// The engine primitives in both forms: the natives the program runs and the
// translated forms (over the platform stand-ins), named by their entry points,
// with a call helper that runs one on a stack of the caller's choosing.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>

#include "qel_pch.h"
#include "support/guest_image.h"

namespace engine_sync_test {

struct Form {
    const char* name;
    PPCFunc* event_construct;
    PPCFunc* event_set;
    PPCFunc* event_wait;
    PPCFunc* event_close;
    PPCFunc* thread_start;
    PPCFunc* thread_join;
    PPCFunc* thread_entry;
    PPCFunc* semaphore_acquire;
    PPCFunc* semaphore_release;
};

inline const Form kNativeForm{"Native",         &sub_8258DCC8, &sub_8258DD78, &sub_8258DD90,
                              &sub_8258DD60,    &sub_8258DF18, &sub_8258DDE0, &sub_8258DE50,
                              &sub_82592670,    &sub_825926E8};
inline const Form kTranslatedForm{"Translated",         &__imp__sub_8258DCC8, &__imp__sub_8258DD78,
                                  &__imp__sub_8258DD90, &__imp__sub_8258DD60, &__imp__sub_8258DF18,
                                  &__imp__sub_8258DDE0, &__imp__sub_8258DE50, &__imp__sub_82592670,
                                  &__imp__sub_825926E8};

inline std::ostream& operator<<(std::ostream& out, const Form& form) { return out << form.name; }

// Guest stacks, one per host thread that calls in.
inline constexpr uint32_t kMainStack = test_support::kStackTop - 0x100;
inline constexpr uint32_t kOtherStack = test_support::kStackTop - 0x4100;
inline constexpr uint32_t kThirdStack = test_support::kStackTop - 0x8100;

// Calls the function with r3, r4 ... = args on a fresh context; answers r3.
inline uint32_t Call(uint8_t* base, PPCFunc* function, std::initializer_list<uint32_t> args,
                     uint32_t stack = kMainStack) {
    PPCContext ctx = test_support::MakeContext(stack);
    unsigned reg = 3;
    for (uint32_t value : args) ctx.gpr(reg++) = value;
    function(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
}

}  // namespace engine_sync_test
