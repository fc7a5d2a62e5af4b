/*
 * Answers the title's clock, time-zone and FILETIME / SYSTEMTIME calls on the host. Each native
 * takes any guest arguments from r3 upwards and leaves its answer, if it has one, in r3. The zone
 * answers come from the time_hooks zone functions, and GetLocalTime combines them with the system
 * clock. The table at the end pairs every native with its guest address, and kOverrides makes it
 * visible outside.
 */
#include "time_hooks/overrides.h"

#include "guest/byte_order.h"
#include "helpers/clock.h"
#include "helpers/registers.h"
#include "helpers/system_time.h"
#include "last_error/last_error.h"
#include "qel_pch.h"
#include "time_hooks/time_zone.h"

namespace {
using helpers::Arg32;
}  // namespace

// DWORD GetTickCount()
extern "C" void sub_822956F0(PPCContext& ctx, uint8_t*) { ctx.r3 = helpers::TickCount(); }

// BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency): r3 = the u64 written.
extern "C" void sub_825B9A70(PPCContext& ctx, uint8_t* base) {
    guest::store_be<uint64_t>(base, Arg32(ctx, 3), helpers::kPerformanceFrequency);
    ctx.r3 = 1;
}

// DWORD GetTimeZoneInformation(TIME_ZONE_INFORMATION* zone)
extern "C" void sub_82297DC8(PPCContext& ctx, uint8_t* base) {
    ctx.r3 = time_hooks::GetTimeZoneInformation(ctx, base, Arg32(ctx, 3));
}

// The time-zone settings read: r3 = the record, r4 = a u32 told 1 when set; answers 0.
extern "C" void sub_8229B440(PPCContext& ctx, uint8_t* base) {
    time_hooks::ReadTimeZoneSettings(base, Arg32(ctx, 3));
    // The caller may pass 0 in r4 when it does not want the flag; without the test the 1 would be
    // written to guest address 0.
    if (Arg32(ctx, 4) != 0) guest::store_be<uint32_t>(base, Arg32(ctx, 4), 1);
    ctx.r3 = 0;
}

// void GetLocalTime(SYSTEMTIME* time): r3 unchanged.
extern "C" void sub_822968B8(PPCContext& ctx, uint8_t* base) {
    const uint32_t out = Arg32(ctx, 3);
    const uint64_t now = helpers::SystemTimeNow();
    const uint64_t saved_r1 = ctx.r1;
    // The zone record needs guest memory, so a frame is taken below the caller's stack pointer as
    // a PowerPC callee does, with the old r1 stored at its lowest word as the back chain. The
    // 172-byte record at offset 80 ends at 252, inside the 272 bytes.
    const uint32_t frame = static_cast<uint32_t>(saved_r1) - time_hooks::kLocalTimeFrame;
    guest::store_be<uint32_t>(base, frame, static_cast<uint32_t>(saved_r1));
    ctx.r1 = frame;
    const uint32_t record = frame + time_hooks::kLocalTimeZoneRecord;
    const auto state = static_cast<helpers::ZoneState>(time_hooks::GetTimeZoneInformation(ctx, base, record));
    const int32_t bias = time_hooks::BiasMinutes(time_hooks::LoadZone(base, record), state);
    ctx.r1 = saved_r1;
    // UTC = local + bias, so the bias is subtracted. A negative bias works through unsigned
    // wrap-around: -60 minutes becomes 2^64 - 60, and taking away its product with 600,000,000
    // adds 36,000,000,000 units, one hour.
    const uint64_t local = now - static_cast<uint64_t>(int64_t{bias}) * time_hooks::kFileTimePerMinute;
    helpers::StoreSystemTime(base, out, helpers::FileTimeToSystemTime(local));
}

// BOOL FileTimeToSystemTime(const FILETIME* file_time, SYSTEMTIME* time)
extern "C" void sub_8229B720(PPCContext& ctx, uint8_t* base) {
    helpers::StoreSystemTime(base, Arg32(ctx, 4), helpers::FileTimeToSystemTime(helpers::LoadFileTime(base, Arg32(ctx, 3))));
    ctx.r3 = 1;
}

// BOOL SystemTimeToFileTime(const SYSTEMTIME* time, FILETIME* file_time)
extern "C" void sub_8229B680(PPCContext& ctx, uint8_t* base) {
    uint64_t file_time = 0;
    // A date that does not convert leaves the FILETIME at r4 unwritten and answers 0 with the last
    // error set.
    if (!helpers::SystemTimeToFileTime(helpers::LoadSystemTime(base, Arg32(ctx, 3)), &file_time)) {
        last_error::Set(base, static_cast<uint32_t>(ctx.r13), last_error::kErrorInvalidParameter);
        ctx.r3 = 0;
        return;
    }
    helpers::StoreFileTime(base, Arg32(ctx, 4), file_time);
    ctx.r3 = 1;
}

// The time-zone cutover: r3 = the rule, r4 = the FILETIME out, r5 = the
// reference FILETIME, r6 = non-zero for this year; answers 0 or 1.
extern "C" void sub_8229B1E8(PPCContext& ctx, uint8_t* base) {
    const helpers::SystemTime rule = helpers::LoadSystemTime(base, Arg32(ctx, 3));
    const uint64_t now = helpers::LoadFileTime(base, Arg32(ctx, 5));
    uint64_t cutover = 0;
    bool invalid = false;
    const bool result = helpers::CutoverTime(rule, now, Arg32(ctx, 6) != 0, &cutover, &invalid);
    // A rule with a year set has its time stored even when the answer is 0, as long as it was not
    // invalid; a rule with year 0 is stored only on success.
    if (result || (rule.year != 0 && !invalid)) helpers::StoreFileTime(base, Arg32(ctx, 4), cutover);
    if (invalid) last_error::SetFromStatus(base, static_cast<uint32_t>(ctx.r13), last_error::kStatusInvalidParameter);
    ctx.r3 = result ? 1 : 0;
}

namespace time_hooks {
namespace {
constexpr std::array<guest::OverrideRow, kOverrideCount> kRows = {{
    {0x822956F0, "sub_822956F0 GetTickCount", nullptr, &sub_822956F0, nullptr},
    {0x825B9A70, "sub_825B9A70 QueryPerformanceFrequency", nullptr, &sub_825B9A70, nullptr},
    {0x82297DC8, "sub_82297DC8 GetTimeZoneInformation", nullptr, &sub_82297DC8, nullptr},
    {0x8229B440, "sub_8229B440 ReadTimeZoneSettings", nullptr, &sub_8229B440, nullptr},
    {0x822968B8, "sub_822968B8 GetLocalTime", nullptr, &sub_822968B8, nullptr},
    {0x8229B720, "sub_8229B720 FileTimeToSystemTime", nullptr, &sub_8229B720, nullptr},
    {0x8229B680, "sub_8229B680 SystemTimeToFileTime", nullptr, &sub_8229B680, nullptr},
    {0x8229B1E8, "sub_8229B1E8 CutoverTime", nullptr, &sub_8229B1E8, nullptr},
}};
// Two rows with one address fail the build here; the check needs the constexpr kRows, as the
// header declares kOverrides only extern const.
static_assert(guest::AddressesUnique(kRows));
}  // namespace

const std::array<guest::OverrideRow, kOverrideCount> kOverrides = kRows;

}  // namespace time_hooks
