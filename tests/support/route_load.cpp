/*
 * Puts a route file into guest memory and runs the guest function that takes it over. LoadRoute
 * makes a fresh context and goes through LoadRouteInto, which stages first and completes second,
 * because the completion is handed only the record's address and the words behind it must already
 * be there. A test can also call the two halves separately.
 */
#include "support/route_load.h"

#include "guest/byte_order.h"
#include "support/course_placement.h"
#include "support/scoped_switch.h"
#include "track_collision/course_reads.h"
#include "track_collision/flags.h"

extern "C" void sub_820F9050(PPCContext& ctx, uint8_t* base);

namespace test_support::course {
namespace {

constexpr uint32_t kRouteOptions = 24;
constexpr uint32_t kCompletionReturn = 0x8209E000u;  // as from the archive's completion of a read

uint32_t Word(const uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
void SetWord(uint8_t* base, uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); }

}  // namespace

uint32_t StageRoute(uint8_t* base, const CourseFile& file, uint32_t route_options) {
    const uint32_t buffer = RouteBufferFor(file.size());
    std::copy(file.bytes.begin(), file.bytes.end(), base + buffer);
    SetWord(base, kRouteRecord + 0, buffer);
    SetWord(base, kRouteRecord + 8, 1);
    // A race data pointer already in the image is kept, so the options land in the record it
    // names; only a null pointer gets the default record.
    if (Word(base, kRaceDataGlobal) == 0) SetWord(base, kRaceDataGlobal, kRaceData);
    SetWord(base, Word(base, kRaceDataGlobal) + kRouteOptions, route_options);
    track_collision::NoteCourseRead(kRouteRecord, buffer, file.size(), kRouteResource);
    return buffer;
}

void RunRouteCompletion(PPCContext& ctx, uint8_t* base, Form form, uint32_t record) {
    // The switch has to outlive the call below, so it is a named local, destroyed when the
    // function returns.
    ScopedSwitch native{FLAGS_native_collision_world_storage_(), form == Form::kNative};
    ctx.r6 = record;
    ctx.lr = kCompletionReturn;
    sub_820F9050(ctx, base);
}

void LoadRouteInto(PPCContext& ctx, uint8_t* base, const CourseFile& file, Form form, uint32_t route_options) {
    StageRoute(base, file, route_options);
    RunRouteCompletion(ctx, base, form);
}

uint32_t LoadRoute(const GuestImage& image, const CourseFile& file, Form form, uint32_t route_options) {
    PPCContext ctx = MakeContext();
    LoadRouteInto(ctx, image.base(), file, form, route_options);
    return RouteBufferFor(file.size());
}

}  // namespace test_support::course
