// The network calls: no network is started and the title's address is the
// loopback address.
#include <array>

#include "guest/byte_order.h"
#include "helpers/registers.h"
#include "qel_pch.h"
#include "user/overrides.h"

using helpers::Arg32;

// int WSAStartup(...): answers 0, starts nothing.
extern "C" void sub_82459B68(PPCContext& ctx, uint8_t*) { ctx.r3 = 0; }

// DWORD XNetGetTitleXnAddr(XNADDR* address)
extern "C" void sub_82459D50(PPCContext& ctx, uint8_t* base) {
    namespace na = user::net_address;
    const uint32_t record = Arg32(ctx, 3);
    // Clearing all 36 bytes has to come before the two writes below, which it would otherwise
    // erase. The online address, port and key are not written afterwards, so they stay zero.
    for (uint32_t i = 0; i < na::kSize; ++i) guest::store_be<uint8_t>(base, record + i, 0);
    guest::store_be<uint32_t>(base, record + na::kAddress, user::kLoopbackAddress);
    // Fills offsets 10 to 15, ending right before the online key at 16.
    for (uint32_t i = 0; i < 6; ++i) guest::store_be<uint8_t>(base, record + na::kEthernet + i, user::kEthernetByte);
    ctx.r3 = user::kTitleAddressStatic;
}

// int XNetXnAddrToMachineId(...): answers 1, writes nothing.
extern "C" void sub_82459D40(PPCContext& ctx, uint8_t*) { ctx.r3 = 1; }

namespace user {
namespace {
// A new row needs kOverrideCount in user/overrides.h raised with it: one initialiser too many does
// not compile, while one too few leaves a value-initialised row at the end.
constexpr std::array<guest::OverrideRow, kOverrideCount> kRows = {{
    {0x82295020, "sub_82295020 XamUserGetName", nullptr, &sub_82295020, nullptr},
    {0x82295028, "sub_82295028 XamUserGetSigninState", nullptr, &sub_82295028, nullptr},
    {0x82295268, "sub_82295268 XamUserGetXUID", nullptr, &sub_82295268, nullptr},
    {0x822952C0, "sub_822952C0 XShowSigninUI", nullptr, &sub_822952C0, nullptr},
    {0x82296EE0, "sub_82296EE0 XGetExecutionId", nullptr, &sub_82296EE0, nullptr},
    {0x82294F70, "sub_82294F70 SystemVersionWrapper", nullptr, &sub_82294F70, nullptr},
    {0x825894C8, "sub_825894C8 SystemVersion", nullptr, &sub_825894C8, nullptr},
    {0x825895A0, "sub_825895A0 SystemVersion", nullptr, &sub_825895A0, nullptr},
    {0x82296AB0, "sub_82296AB0 ConsoleSettings", nullptr, &sub_82296AB0, nullptr},
    {0x82576E78, "sub_82576E78 XUserReadProfileSettings", nullptr, &sub_82576E78, nullptr},
    {0x822952B8, "sub_822952B8 XNotifyCreateListener", nullptr, &sub_822952B8, nullptr},
    {0x82459B68, "sub_82459B68 WSAStartup", nullptr, &sub_82459B68, nullptr},
    {0x82459D50, "sub_82459D50 XNetGetTitleXnAddr", nullptr, &sub_82459D50, nullptr},
    {0x82459D40, "sub_82459D40 XNetXnAddrToMachineId", nullptr, &sub_82459D40, nullptr},
    {0x82575B08, "sub_82575B08 XOnlineStartup", nullptr, &sub_82575B08, nullptr},
    {0x82578C78, "sub_82578C78 XHVCreateEngine", nullptr, &sub_82578C78, nullptr},
}};
// The table is constexpr so that this check can run at compile time.
static_assert(guest::AddressesUnique(kRows));
}  // namespace

// A const object at namespace scope has internal linkage by default; the extern declaration in the
// header is what makes this one visible to other source files.
const std::array<guest::OverrideRow, kOverrideCount> kOverrides = kRows;

}  // namespace user
