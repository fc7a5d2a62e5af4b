// The overrides of the data tables' swaps, load callbacks and accessors. Each
// reads native_data_tables on every call: off runs the translated function,
// on runs the native one below.
#include <array>

#include "data_tables/accessors.h"
#include "data_tables/flags.h"
#include "data_tables/load_callbacks.h"
#include "data_tables/swaps.h"
#include "guest/fp_mode.h"
#include "guest/override.h"
#include "qel_pch.h"

namespace data_tables {
namespace {

// Guest registers are 64 bits wide, while guest addresses, sizes and indices here are 32-bit. The
// upper half may hold leftovers or a sign extension, so it is dropped: 0xFFFFFFFF82000000 becomes
// 0x82000000.
constexpr uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// The load callbacks: r3 = ticket, r4 = destination, r5 = size, r6 = user word.
void AdaptOnItemsLoaded(PPCContext& ctx, uint8_t* base) { OnItemsLoaded(base, Low(ctx.r6)); }
// Takes nothing from the registers: OnLoaded84 finds its object through the pointer word instead
// of the user word. It answers nothing either, so r3 stays as the caller left it.
void AdaptOnLoaded84(PPCContext&, uint8_t* base) { OnLoaded84(base); }

// OnLoaded is a template argument, so each table callback gets its own plain function with the
// signature the override rows need. The table address comes from the user word in r6, not from the
// destination in r4, and r5 bounds the walk.
template <uint32_t (*OnLoaded)(uint8_t*, uint32_t, uint32_t)>
void AdaptTableLoaded(PPCContext& ctx, uint8_t* base) {
    // The callback is not given ctx, so the mode has to be cleared here, ahead of the walk.
    guest::ClearFlushMode(ctx);
    // The answer is the address of the last word swapped, zero-extended into r3. For a 20-byte
    // table at 0x1000 whose second entry is the end entry, that entry starts at 0x1014 and r3
    // becomes 0x1024. With a size under 20 nothing is swapped and r3 is 0x1000.
    ctx.r3 = OnLoaded(base, Low(ctx.r6), Low(ctx.r5));
}

// r3 is the caller's object, ignored; r4 = index.
void AdaptRecordsItem(PPCContext& ctx, uint8_t* base) { ctx.r3 = RecordsItem(base, Low(ctx.r4)); }

// The index is sign-extended into r3.
void AdaptFind20(PPCContext& ctx, uint8_t* base) {
    // Here r3 is a real argument, unlike in AdaptRecordsItem. Both values are cut to 32 bits
    // before they are read as signed, so a low half of 0xFFFFFFFF arrives as -1 whatever the upper
    // half holds.
    const int32_t index = Find20(base, static_cast<int32_t>(Low(ctx.r3)), static_cast<int32_t>(Low(ctx.r4)));
    // Widening while still signed keeps a -1 answer negative in all 64 bits. Going through
    // uint32_t would leave 0x00000000FFFFFFFF, which a 64-bit compare takes for 4294967295.
    ctx.r3 = static_cast<uint64_t>(static_cast<int64_t>(index));
}

using guest::Adapt;

// clang-format off
constexpr std::array<guest::OverrideRow, 16> kOverrides{{
    {0x820C97D8, "sub_820C97D8 SwapWord",                  &__imp__sub_820C97D8, &Adapt<&SwapWord>,                  &FLAGS_native_data_tables_storage_},
    {0x82111AE0, "sub_82111AE0 Entry20::Swap",             &__imp__sub_82111AE0, &Adapt<&SwapEntry20>,               &FLAGS_native_data_tables_storage_},
    {0x82111B30, "sub_82111B30 Entry56::Swap",             &__imp__sub_82111B30, &Adapt<&SwapEntry56>,               &FLAGS_native_data_tables_storage_},
    {0x821128E0, "sub_821128E0 Entry40::Swap",             &__imp__sub_821128E0, &Adapt<&SwapEntry40>,               &FLAGS_native_data_tables_storage_},
    {0x821170D8, "sub_821170D8 DataTables::OnItemsLoaded", &__imp__sub_821170D8, &AdaptOnItemsLoaded,                &FLAGS_native_data_tables_storage_},
    {0x821170C0, "sub_821170C0 DataTables::OnLoaded84",    &__imp__sub_821170C0, &AdaptOnLoaded84,                   &FLAGS_native_data_tables_storage_},
    {0x821170F0, "sub_821170F0 DataTables::On56Loaded",    &__imp__sub_821170F0, &AdaptTableLoaded<&On56Loaded>,     &FLAGS_native_data_tables_storage_},
    {0x82116FF0, "sub_82116FF0 DataTables::On20Loaded",    &__imp__sub_82116FF0, &AdaptTableLoaded<&On20Loaded>,     &FLAGS_native_data_tables_storage_},
    {0x82117058, "sub_82117058 DataTables::On40Loaded",    &__imp__sub_82117058, &AdaptTableLoaded<&On40Loaded>,     &FLAGS_native_data_tables_storage_},
    {0x82117158, "sub_82117158 DataTables::IsLoading",     &__imp__sub_82117158, &Adapt<&IsLoading>,                 &FLAGS_native_data_tables_storage_},
    {0x82117178, "sub_82117178 DataTables::Item",          &__imp__sub_82117178, &Adapt<&Item>,                      &FLAGS_native_data_tables_storage_},
    {0x82116DA8, "sub_82116DA8 ItemRecords::Item",         &__imp__sub_82116DA8, &AdaptRecordsItem,                  &FLAGS_native_data_tables_storage_},
    {0x82117190, "sub_82117190 DataTables::Entry56",       &__imp__sub_82117190, &Adapt<&Entry56>,                   &FLAGS_native_data_tables_storage_},
    {0x82117210, "sub_82117210 DataTables::Entry20",       &__imp__sub_82117210, &Adapt<&Entry20>,                   &FLAGS_native_data_tables_storage_},
    {0x82117228, "sub_82117228 DataTables::Entry40",       &__imp__sub_82117228, &Adapt<&Entry40>,                   &FLAGS_native_data_tables_storage_},
    {0x821171B0, "sub_821171B0 DataTables::Find20",        &__imp__sub_821171B0, &AdaptFind20,                       &FLAGS_native_data_tables_storage_},
}};
// clang-format on
static_assert(guest::AddressesUnique(kOverrides));

}  // namespace
}  // namespace data_tables

// Each function has a line here and a row in kOverrides, and both must name the same adapter and
// flag. A new one needs both, plus a larger array count: too many rows do not compile, and too few
// leave a zeroed row. Native code does not pass through these lines when it calls its own kind, as
// SwapEntry20 calls data_tables::SwapWord directly.
QEL_OVERRIDE(sub_820C97D8, native_data_tables, (&guest::Adapt<&data_tables::SwapWord>))
QEL_OVERRIDE(sub_82111AE0, native_data_tables, (&guest::Adapt<&data_tables::SwapEntry20>))
QEL_OVERRIDE(sub_82111B30, native_data_tables, (&guest::Adapt<&data_tables::SwapEntry56>))
QEL_OVERRIDE(sub_821128E0, native_data_tables, (&guest::Adapt<&data_tables::SwapEntry40>))
QEL_OVERRIDE(sub_821170D8, native_data_tables, (&data_tables::AdaptOnItemsLoaded))
QEL_OVERRIDE(sub_821170C0, native_data_tables, (&data_tables::AdaptOnLoaded84))
QEL_OVERRIDE(sub_821170F0, native_data_tables, (&data_tables::AdaptTableLoaded<&data_tables::On56Loaded>))
QEL_OVERRIDE(sub_82116FF0, native_data_tables, (&data_tables::AdaptTableLoaded<&data_tables::On20Loaded>))
QEL_OVERRIDE(sub_82117058, native_data_tables, (&data_tables::AdaptTableLoaded<&data_tables::On40Loaded>))
QEL_OVERRIDE(sub_82117158, native_data_tables, (&guest::Adapt<&data_tables::IsLoading>))
QEL_OVERRIDE(sub_82117178, native_data_tables, (&guest::Adapt<&data_tables::Item>))
QEL_OVERRIDE(sub_82116DA8, native_data_tables, (&data_tables::AdaptRecordsItem))
QEL_OVERRIDE(sub_82117190, native_data_tables, (&guest::Adapt<&data_tables::Entry56>))
QEL_OVERRIDE(sub_82117210, native_data_tables, (&guest::Adapt<&data_tables::Entry20>))
QEL_OVERRIDE(sub_82117228, native_data_tables, (&guest::Adapt<&data_tables::Entry40>))
QEL_OVERRIDE(sub_821171B0, native_data_tables, (&data_tables::AdaptFind20))
