// DWORD XUserReadProfileSettings(title_id, user_index, count, ids, DWORD* size,
//                                results, overlapped)
// r4 = the user index, r7 = the size's address, r8 = the buffer, r9 = the
// overlapped record; the title id and the requested ids are not read.
#include <vector>

#include "guest/byte_order.h"
#include "helpers/registers.h"
#include "kivo/local_user.h"
#include "qel_pch.h"
#include "user/overrides.h"
#include "user/profile_settings.h"

using helpers::Arg32;

namespace {

void WriteOverlapped(uint8_t* base, uint32_t record, uint32_t result, uint32_t length, uint32_t extended) {
    guest::store_be<uint32_t>(base, record + user::overlapped::kStatus, result);
    guest::store_be<uint32_t>(base, record + user::overlapped::kLength, length);
    guest::store_be<uint32_t>(base, record + user::overlapped::kExtendedError, extended);
}

}  // namespace

extern "C" void sub_82576E78(PPCContext& ctx, uint8_t* base) {
    const uint32_t index = Arg32(ctx, 4), size_address = Arg32(ctx, 7), buffer = Arg32(ctx, 8);
    const uint32_t overlapped = Arg32(ctx, 9);
    // qel-fix: without an address for the size there is nothing to read or
    // report through; the read writes nothing at all instead of reading and
    // writing the size at guest address 0.
    if (size_address == 0) {
        ctx.r3 = user::kErrorInsufficientBuffer;
        return;
    }
    const uint32_t size = guest::load_be<uint32_t>(base, size_address);
    if (buffer == 0 || size < user::kProfileBufferSize) {
        if (size == 0) guest::store_be<uint32_t>(base, size_address, user::kProfileBufferSize);
        ctx.r3 = user::kErrorInsufficientBuffer;
        return;
    }
    if (index != user::kLocalUser) {
        if (overlapped == 0) {
            ctx.r3 = user::kErrorNoSuchUser;
            return;
        }
        WriteOverlapped(base, overlapped, user::kErrorNoSuchUser, 0xFFFFFFFFu, user::kErrorNoSuchUser);
        ctx.r3 = user::kErrorIoPending;
        return;
    }
    std::vector<uint8_t> image(user::kProfileBufferSize);
    for (uint32_t i = 0; i < user::kProfileBufferSize; ++i) image[i] = guest::load_be<uint8_t>(base, buffer + i);
    user::ProfileSettings(user::kLocalUser, buffer, image);
    for (uint32_t i = 0; i < user::kProfileBufferSize; ++i) guest::store_be<uint8_t>(base, buffer + i, image[i]);
    if (overlapped == 0) {
        ctx.r3 = user::kSuccess;
        return;
    }
    WriteOverlapped(base, overlapped, 0, 0, 0);
    ctx.r3 = user::kErrorIoPending;
}
