// Being built: every function here fails loudly until its body lands.
#include "qel_pch.h"

#include "guest/unbuilt_body.h"
#include "guest/unresolved_call.h"

PPC_FUNC_IMPL(__imp__sub_82139628) { guest::CallUnbuiltBody(ctx, base, 0x82139628u); }
PPC_FORWARD(sub_82139628)

PPC_FUNC_IMPL(__imp__sub_8213A1B8) { guest::CallUnbuiltBody(ctx, base, 0x8213A1B8u); }
PPC_FORWARD(sub_8213A1B8)

PPC_FUNC_IMPL(__imp__sub_821398C0) { guest::CallUnbuiltBody(ctx, base, 0x821398C0u); }
PPC_FORWARD(sub_821398C0)

PPC_FUNC_IMPL(__imp__sub_8213C248) { guest::CallUnbuiltBody(ctx, base, 0x8213C248u); }
PPC_FORWARD(sub_8213C248)

PPC_FUNC_IMPL(__imp__sub_821434E8) { guest::CallUnbuiltBody(ctx, base, 0x821434E8u); }
PPC_FORWARD(sub_821434E8)

