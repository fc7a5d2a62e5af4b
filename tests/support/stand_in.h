// A test binary's stand-in for a translated function that its tests fake:
// QEL_TEST_STAND_IN(820925A0) at namespace scope in one source of the suite
// defines sub_820925A0, which replaces the program's weak forward in that
// binary. It runs the body a test bound at the address with
// FakeCallees::BindBody, and the translation when none is bound, so the other
// tests of the suite see the real function.
#pragma once

#include "guest/bound_body.h"
#include "kivo/ppc_context.h"

#define QEL_TEST_STAND_IN(address)                                                       \
    extern "C" void __imp__sub_##address(PPCContext& __restrict ctx, uint8_t* base);     \
    extern "C" void sub_##address(PPCContext& __restrict ctx, uint8_t* base) {           \
        if (!::guest::CallBoundBody(ctx, base, 0x##address##u)) __imp__sub_##address(ctx, base); \
    }
