// A test binary's stand-in for a guest function that its tests fake, whether
// it is translated or overridden: the suite links with
// qel_test_stand_ins(<suite> <address> ...) in its CMakeLists.txt, which
// makes every call of sub_<address> reach the stand-in, and one
// source of the suite says QEL_TEST_STAND_IN(<address>) at namespace scope.
// The stand-in runs the body a test bound at the address with
// FakeCallees::BindBody, and the real function when none is bound, so the
// other tests of the suite see the real function.
#pragma once

#include "guest/bound_body.h"
#include "kivo/ppc_context.h"

#define QEL_TEST_STAND_IN(address)                                                              \
    extern "C" void __real_sub_##address(PPCContext& __restrict ctx, uint8_t* base);            \
    extern "C" void __wrap_sub_##address(PPCContext& __restrict ctx, uint8_t* base) {           \
        if (!::guest::CallBoundBody(ctx, base, 0x##address##u)) __real_sub_##address(ctx, base); \
    }

// The same for a translated body that an override runs when its switch is off
// or its native declines: the suite links with qel_test_body_stand_ins(<suite>
// <address> ...), which redirects the calls of __imp__sub_<address> here and
// says QEL_TEST_BODY_STAND_IN(<address>) in a source of its own. Calls of
// sub_<address> still reach the override.
#define QEL_TEST_BODY_STAND_IN(address)                                                                 \
    extern "C" void __real___imp__sub_##address(PPCContext& __restrict ctx, uint8_t* base);             \
    extern "C" void __wrap___imp__sub_##address(PPCContext& __restrict ctx, uint8_t* base) {            \
        if (!::guest::CallBoundBody(ctx, base, 0x##address##u)) __real___imp__sub_##address(ctx, base); \
    }
