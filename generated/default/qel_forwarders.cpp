// The callable name sub_<X> of every function that has no native override: a
// forward to its body __imp__sub_<X>. The overridden ones are left to their
// overrides, which the linker then must find.
#include "qel_pch.h"

#define QEL_FORWARD(address) \
    PPC_FUNC(sub_##address) { __imp__sub_##address(ctx, base); }
#define QEL_GUEST_FUNCTION(address) QEL_FORWARD(address)
#define QEL_UNBUILT_FUNCTION(address) QEL_FORWARD(address)
#define QEL_OVERRIDDEN_FUNCTION(address)
#define QEL_OVERRIDDEN_UNBUILT(address)
#define QEL_NAMED_FUNCTION(address, name)
#define QEL_OVERRIDE_ONLY(address)
#define QEL_IMPORT(address, name)
#include "qel_functions.inc"
