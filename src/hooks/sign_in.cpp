// The profile manager's sign-in update, answered for the fixed local user:
// user 0, "User", signed in, without the console's sign-in services.
#include "guest/byte_order.h"
#include "helpers/guest_frame.h"
#include "hooks/sign_in.h"
#include "kivo/local_user.h"
#include "qel_pch.h"

namespace {

namespace si = hooks::sign_in;

uint32_t Load(uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
void Store(uint8_t* base, uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); }

void SignInLocalUser(uint8_t* base) {
    Store(base, si::kInitialised, 1);
    // Bit 0 of the mask stands for user 0.
    Store(base, si::kSignedInMask, 1);
    Store(base, si::kSignedIn, 1);
    Store(base, si::kSignInWord, 1);
    Store(base, si::kSignInReady, 1);
    Store(base, si::kSignInPending, 0);
    Store(base, si::kDefaultUser, user::kLocalUser);
    // Clearing the whole field first leaves the wide name zero-terminated, provided it has at most
    // 63 characters.
    for (uint32_t i = 0; i < si::kUserNameSize; ++i) guest::store_be<uint8_t>(base, si::kUserName + i, 0);
    for (uint32_t i = 0; i < user::kUserName.size(); ++i) {
        guest::store_be<uint16_t>(base, si::kUserName + 2 * i, static_cast<uint16_t>(user::kUserName[i]));
    }
    guest::store_be<uint64_t>(base, si::kXuid, user::kXuid);
    guest::store_be<uint8_t>(base, si::kUserPresent, 1);
}

}  // namespace

extern "C" void sub_8214E268(PPCContext& ctx, uint8_t* base) {
    // Returns before kChanged is consumed, so a change noted meanwhile is handled by a later call.
    if (Load(base, si::kOperationStatus) == si::kOperationPending) return;

    if (Load(base, si::kChanged) != 0) {
        Store(base, si::kChanged, 0);
        if (Load(base, si::kSignedIn) != 0) {
            const uint32_t current = Load(base, Load(base, si::kControllers) + si::kControllerCurrent);
            if (current != 0) {
                const uint32_t value =
                    Load(base, current + si::kControllerHasValue) != 0 ? Load(base, current + si::kControllerValue) : 0;
                for (uint32_t word : si::kUserWords) Store(base, word, value);
            } else {
                // The request is met further down in this same call, which raises kChanged again;
                // the refresh therefore repeats on each call until a current controller record
                // exists.
                Store(base, si::kRefreshRequest, 1);
            }
        }
    }

    // SignInLocalUser sets kInitialised, so it runs once and falls through to the first refresh
    // without needing a request.
    if (Load(base, si::kInitialised) == 0) {
        SignInLocalUser(base);
    } else if (Load(base, si::kRefreshRequest) != 1) {
        return;
    }

    uint32_t index = Load(base, si::kActiveUser);
    // The range test must come first, since shifting a 32-bit value by 32 or more is undefined.
    // With mask 1, index 0 is kept, while 2 or 0xFFFFFFFF falls back to the default user.
    if (index > si::kLastUserIndex || (Load(base, si::kSignedInMask) & (1u << index)) == 0) {
        index = Load(base, si::kDefaultUser);
    }
    ctx.r3 = index;
    helpers::RunInFrame(ctx, base, si::kRefreshUserFrame, si::kRefreshUserReturn, si::kRefreshUser);

    // Cleared after the refresh, so a request raised while it runs is dropped too; kChanged then
    // makes the next call copy the controller's value into the user words.
    Store(base, si::kRefreshRequest, 0);
    Store(base, si::kChanged, 1);
}
