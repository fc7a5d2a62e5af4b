// The member table of the accessor layer and the overrides it defines: one
// override sub_<X> per X row, each the driver over the row's native function
// and the title's function __imp__sub_<X>.
#include "vehicle_accessors/member_table.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "guest/override_rows.h"
#include "qel_pch.h"
#include "vehicle_accessors/collision_members.h"
#include "vehicle_accessors/race_members.h"
#include "vehicle_accessors/vehicle_members.h"

// Expanded twice below, first into functions and then into table rows, so an override and its row
// cannot drift apart. The order here is the order of Members().
#define VA_ALL_MEMBERS(X, N) VA_VEHICLE_MEMBERS(X, N) VA_COLLISION_MEMBERS(X, N) VA_RACE_MEMBERS(X, N)

// The address is written as bare hex digits because it is pasted both into symbol names and after
// 0x: 820C0468 gives sub_820C0468 and 0x820C0468u.
#define VA_DEFINE_OVERRIDE(address, name, native, result, scalar, r3_after, wrap)                         \
    extern "C" void sub_##address(PPCContext& ctx, uint8_t* base) {                                       \
        ::vehicle_accessors::Drive<&::vehicle_accessors::native, VA_CONTRACT(result, scalar, r3_after, wrap), \
                                   0x##address##u, &__imp__sub_##address>(ctx, base);                    \
    }
#define VA_NO_OVERRIDE(address, name, native)
// Stays outside the namespace, which is why the macro spells its names from the global scope.
VA_ALL_MEMBERS(VA_DEFINE_OVERRIDE, VA_NO_OVERRIDE)
#undef VA_DEFINE_OVERRIDE
#undef VA_NO_OVERRIDE

namespace vehicle_accessors {
namespace {

// The read mask comes from the native signature: StagesType(base, list, stage) takes r3 and r4,
// giving 1 | 2 = 3.
#define VA_OVERRIDE_ROW(address, name, native, result, scalar, r3_after, wrap)                              \
    MemberRow{0x##address##u, "sub_" #address " " name, #native, &sub_##address, &__imp__sub_##address, \
              VA_CONTRACT(result, scalar, r3_after, wrap), ReadsOf<&native>()},
// The empty contract and zero mask are placeholders, even when the native function takes arguments
// or returns a value; test override_fn first.
#define VA_NATIVE_ROW(address, name, native) \
    MemberRow{0x##address##u, "sub_" #address " " name, #native, nullptr, nullptr, Contract{}, 0},
constexpr MemberRow kRows[] = {VA_ALL_MEMBERS(VA_OVERRIDE_ROW, VA_NATIVE_ROW)};
#undef VA_OVERRIDE_ROW
#undef VA_NATIVE_ROW

// Also catches an address listed under both X and N, which would define only one function.
static_assert(guest::RowAddressesUnique(kRows), "a guest address is listed twice");

}  // namespace

std::span<const MemberRow> Members() { return kRows; }

const MemberRow* FindMember(uint32_t address) { return guest::FindRow(Members(), address); }

// Does not test the level or repeat calls itself; NoteFirstCall does both beforehand.
void WriteFirstCallLine(uint8_t marker, const char* label) {
    base::WriteLogLine(base::LogLevel::kInfo, "qel",
                       fmt::format("native running ({}): {}", marker != 0 ? "harness" : "game", label));
}

}  // namespace vehicle_accessors
