// A test binary's stand-in for a guest function that its tests fake, whether
// it is translated or overridden: the suite links with
// qel_test_stand_ins(<suite> <address> ...) in its CMakeLists.txt, which
// redirects the program's calls of sub_<address> to the stand-in, and one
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
