// The user calls: name, sign-in state, XUID, sign-in UI, execution id.
#include <algorithm>

#include "guest/byte_order.h"
#include "helpers/registers.h"
#include "last_error/last_error.h"
#include "kivo/local_user.h"
#include "qel_pch.h"
#include "user/overrides.h"

using helpers::Arg32;

// HRESULT XamUserGetName(index, char* buffer, size)
extern "C" void sub_82295020(PPCContext& ctx, uint8_t* base) {
    const uint32_t index = Arg32(ctx, 3), buffer = Arg32(ctx, 4);
    const uint32_t size = std::min(Arg32(ctx, 5), user::kUserNameSizeMax);
    if (index > user::kLastUserIndex) {
        ctx.r3 = user::kResultInvalidArgument;
        return;
    }
    if (index != user::kLocalUser) {
        ctx.r3 = user::kResultNoSuchUser;
        return;
    }
    if (size > 0) {
        const uint32_t length = std::min<uint32_t>(size - 1, static_cast<uint32_t>(user::kUserName.size()));
        for (uint32_t i = 0; i < length; ++i) guest::store_be<uint8_t>(base, buffer + i, user::kUserName[i]);
        guest::store_be<uint8_t>(base, buffer + length, 0);
    }
    ctx.r3 = user::kSuccess;
}

// XUSER_SIGNIN_STATE XamUserGetSigninState(index)
extern "C" void sub_82295028(PPCContext& ctx, uint8_t*) {
    ctx.r3 = Arg32(ctx, 3) == user::kLocalUser ? user::kSignedInLocally : 0;
}

// DWORD XamUserGetXUID(index, XUID* xuid)
extern "C" void sub_82295268(PPCContext& ctx, uint8_t* base) {
    const uint32_t index = Arg32(ctx, 3), out = Arg32(ctx, 4);
    if (out == 0) {
        ctx.r3 = user::kErrorInvalidParameter;
        return;
    }
    guest::store_be<uint64_t>(base, out, index == user::kLocalUser ? user::kXuid : 0);
    ctx.r3 = index == user::kLocalUser ? user::kSuccess
             : index <= user::kLastUserIndex ? user::kErrorNoSuchUser
                                             : user::kErrorInvalidParameter;
}

// DWORD XShowSigninUI(...): nothing is shown.
extern "C" void sub_822952C0(PPCContext& ctx, uint8_t*) { ctx.r3 = user::kSuccess; }

// DWORD XGetExecutionId(id): 0 for none or a title id of the expected kind.
extern "C" void sub_82296EE0(PPCContext& ctx, uint8_t*) {
    const uint32_t id = Arg32(ctx, 3);
    ctx.r3 = id == 0 || (id >> 16) == user::kExecutionIdPrefix ? user::kSuccess : user::kErrorFunctionFailed;
}

// A wrapper over the system version (and two copies of the version query
// itself): the last error cleared, answer 0.
extern "C" void sub_82294F70(PPCContext& ctx, uint8_t* base) {
    last_error::Set(base, static_cast<uint32_t>(ctx.r13), 0);
    ctx.r3 = 0;
}

extern "C" void sub_825894C8(PPCContext& ctx, uint8_t* base) {
    last_error::Set(base, static_cast<uint32_t>(ctx.r13), 0);
    ctx.r3 = 0;
}

extern "C" void sub_825895A0(PPCContext& ctx, uint8_t* base) {
    last_error::Set(base, static_cast<uint32_t>(ctx.r13), 0);
    ctx.r3 = 0;
}

// The console settings read: answers 0.
extern "C" void sub_82296AB0(PPCContext& ctx, uint8_t*) { ctx.r3 = 0; }

// HANDLE XNotifyCreateListener(areas): a fixed handle; no notification ever comes.
extern "C" void sub_822952B8(PPCContext& ctx, uint8_t*) { ctx.r3 = user::kNotificationListener; }
