// void SetLastError(DWORD code) (two copies): r3 = the code, r3 unchanged.
// DWORD RtlNtStatusToDosError-and-set(NTSTATUS status): r3 = the status; answers the code.
#include "last_error/overrides.h"

#include "last_error/last_error.h"
#include "qel_pch.h"

namespace {
uint32_t Block(const PPCContext& ctx) { return static_cast<uint32_t>(ctx.r13); }
}  // namespace

extern "C" void sub_82296E70(PPCContext& ctx, uint8_t* base) {
    last_error::Set(base, Block(ctx), static_cast<uint32_t>(ctx.r3));
}

extern "C" void sub_82296FD0(PPCContext& ctx, uint8_t* base) {
    last_error::Set(base, Block(ctx), static_cast<uint32_t>(ctx.r3));
}

extern "C" void sub_82296E88(PPCContext& ctx, uint8_t* base) {
    ctx.r3 = last_error::SetFromStatus(base, Block(ctx), static_cast<uint32_t>(ctx.r3));
}

namespace last_error {

namespace {
constexpr std::array<guest::OverrideRow, 3> kRows = {{
    {0x82296E70, "sub_82296E70 SetLastError", nullptr, &sub_82296E70, nullptr},
    {0x82296FD0, "sub_82296FD0 SetLastError", nullptr, &sub_82296FD0, nullptr},
    {0x82296E88, "sub_82296E88 RtlNtStatusToDosError", nullptr, &sub_82296E88, nullptr},
}};
static_assert(guest::AddressesUnique(kRows));
}  // namespace

const std::array<guest::OverrideRow, 3> kOverrides = kRows;

}  // namespace last_error
