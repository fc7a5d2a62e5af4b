// Being built: every function here fails loudly until its body lands.
#include "qel_pch.h"

#include "guest/unbuilt_body.h"
#include "guest/unresolved_call.h"

PPC_FUNC_IMPL(__imp__sub_8215F678) { guest::CallUnbuiltBody(ctx, base, 0x8215F678u); }
PPC_FORWARD(sub_8215F678)

PPC_FUNC_IMPL(__imp__sub_8213B310) { guest::CallUnbuiltBody(ctx, base, 0x8213B310u); }
PPC_FORWARD(sub_8213B310)

PPC_FUNC_IMPL(__imp__sub_8213B058) { guest::CallUnbuiltBody(ctx, base, 0x8213B058u); }
PPC_FORWARD(sub_8213B058)

PPC_FUNC_IMPL(__imp__sub_821399A8) { guest::CallUnbuiltBody(ctx, base, 0x821399A8u); }
PPC_FORWARD(sub_821399A8)

