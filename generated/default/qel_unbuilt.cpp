// The functions whose translation is not built yet: each body answers through
// a body bound for tests, or ends the process naming the call.
#include "qel_pch.h"

#define QEL_GUEST_FUNCTION(address)
#define QEL_UNBUILT_FUNCTION(address) \
    PPC_FUNC_IMPL(__imp__sub_##address) { ::guest::CallUnbuiltBody(ctx, base, 0x##address##u); }
#define QEL_OVERRIDDEN_FUNCTION(address)
#define QEL_OVERRIDDEN_UNBUILT(address) QEL_UNBUILT_FUNCTION(address)
#define QEL_NAMED_FUNCTION(address, name)
#define QEL_OVERRIDE_ONLY(address)
#define QEL_IMPORT(address, name)
#include "qel_functions.inc"
