/*
 * Lays out a guest image with a race object, its racers, vehicles, AI drivers and a small route,
 * and provides fakes for the title functions that act on them. MakeRacersImage starts from the
 * race image and writes over it in layers, so the order of its writes matters. The fake groups
 * share a CallLog: each fake logs its registers first, and some then leave a simple result in
 * guest memory or registers. The route fakes read the same records the image builder wrote. The
 * fakes hold the log by reference, so it must outlive them.
 */
#include "support/racers_image.h"

#include <bit>
#include <cstring>

#include "ai_drivers/flags.h"
#include "track_collision/flags.h"
#include "track_route/flags.h"

namespace test_support::racers {

namespace ro = race_object;
namespace re = racer_entry;

namespace {

constexpr uint32_t kVehicleSize = 6272;
constexpr uint32_t kAiDriverSize = 6160;
constexpr uint32_t kK34 = 0x82000A34u;

uint32_t U32(uint64_t r) { return static_cast<uint32_t>(r); }

// Puts the race object in its freshly created state, with -1 for no section, slice, vehicle or
// car. The suite's racers are written over it afterwards.
void WriteCreatedRace(const GuestImage& image) {
    // Copied as a raw word, so kProgress gets the exact bits of the constant set the image was
    // made with.
    const uint32_t k34 = image.Read<uint32_t>(kK34);
    image.Write<uint32_t>(RaceField(ro::kWord0), 0);
    for (uint32_t n = 0; n < ro::kEntryCount; ++n) {
        const uint32_t e = Entry(n);
        image.Write<uint32_t>(e + re::kFlags, 0);
        image.Write<int32_t>(e + re::kCode, n < ro::kMainEntryCount ? -1 : 0);
        image.Write<int16_t>(e + re::kSection, -1);
        image.Write<int16_t>(e + re::kSlice, -1);
        image.Write<uint32_t>(e + re::kProgress, k34);
        image.Write<uint32_t>(e + re::kPatternCounter, 0);
        image.Write<int32_t>(e + re::kVehicle, -1);
        image.Write<int32_t>(e + re::kCarEntry, -1);
    }
    for (uint32_t i = 0; i < ro::kExtraCarCount; ++i) image.Write<int32_t>(RaceField(ro::kExtraCars + 4 * i), -1);
    // One sweep clears the words from kActive up to the section lists, so it relies on kActive
    // lying below kSectionLists.
    for (uint32_t offset = ro::kActive; offset < ro::kSectionLists; offset += 4) image.Write<uint32_t>(RaceField(offset), 0);
    // The section lists keep what the allocation left: a pattern.
    for (uint32_t offset = ro::kSectionLists; offset < ro::kSectionListCounts; offset += 4)
        image.Write<uint32_t>(RaceField(offset), 0x5EC70000u ^ offset);
    // The zero counts alone make the lists empty; code that reads an entry past its count meets a
    // pattern word that carries the entry's offset.
    for (uint32_t s = 0; s < ro::kSectionCount; ++s) image.Write<uint32_t>(RaceField(ro::kSectionListCounts + 4 * s), 0);
}

uint32_t SectionCount(uint8_t* base) {
    const uint32_t record = guest::load_be<uint32_t>(base, kRouteObject);
    return guest::load_be<uint32_t>(base, record + route::kSectionCount);
}

uint32_t SlicesOf(uint8_t* base, int32_t section) {
    const uint32_t record = guest::load_be<uint32_t>(base, kRouteObject);
    const uint32_t table = guest::load_be<uint32_t>(base, record + route::kSections);
    const uint32_t entry = guest::load_be<uint32_t>(base, table + 4 * static_cast<uint32_t>(section));
    return guest::load_be<uint16_t>(base, entry + route::kSliceCount);
}

}  // namespace

// The product wraps at 32 bits and the shift leaves 24, so the top byte stays the tag: 7E for
// vehicles, A1 for AI drivers, 3B for physical records. Address 0x100 gives 0x7E3779B1. A suite
// can recompute the word from its address to see whether code has written there.
uint32_t VehicleWordPattern(uint32_t address) { return 0x7E000000u ^ (address * 2654435761u >> 8); }
uint32_t AiWordPattern(uint32_t address) { return 0xA1000000u ^ (address * 2246822519u >> 8); }
uint32_t PhysicalWordPattern(uint32_t address) { return 0x3B000000u ^ (address * 3266489917u >> 8); }

GuestImage MakeRacersImage(const RacersImageOptions& options) {
    GuestImage image = race::MakeRaceImage({.constants = options.constants, .cars = options.cars});

    image.Write<uint32_t>(ro::kPointer, kRaceObject);
    if (options.created) {
        WriteCreatedRace(image);
    } else {
        // The object is all zeros but still pointed to, so an entry not listed in racers has
        // vehicle 0 and section 0 here, not -1.
        std::memset(image.base() + kRaceObject, 0, ro::kSize);
    }
    for (uint32_t n = 0; n < options.racers.size(); ++n) {
        const Racer& r = options.racers[n];
        image.Write<uint32_t>(Entry(n) + re::kFlags, r.flags);
        image.Write<int32_t>(Entry(n) + re::kVehicle, r.vehicle);
        image.Write<int32_t>(Entry(n) + re::kCarEntry, r.car_entry);
        image.Write<int16_t>(Entry(n) + re::kSection, r.section);
        image.Write<int16_t>(Entry(n) + re::kSlice, r.slice);
    }
    image.Write<uint32_t>(RaceField(ro::kMainCount), static_cast<uint32_t>(options.racers.size()));
    // The active list holds entry addresses, not indices: active {2, 0} stores Entry(2) and then
    // Entry(0).
    for (uint32_t i = 0; i < options.active.size(); ++i)
        image.Write<uint32_t>(RaceField(ro::kActive + 4 * i), Entry(options.active[i]));
    image.Write<uint32_t>(RaceField(ro::kRacerCount), static_cast<uint32_t>(options.active.size()));
    for (uint32_t v = 0; v < ro::kVehicleCount; ++v) image.Write<int32_t>(RaceField(ro::kSlots + 4 * v), options.slots[v]);

    // Both blocks are filled even when their table words stay 0, so a table that the create fakes
    // bring in later holds known words. The fill has to come before the physical links, which are
    // written into the vehicles.
    for (uint32_t a = kVehicles; a < kVehicles + 7 * kVehicleSize; a += 4) image.Write<uint32_t>(a, VehicleWordPattern(a));
    for (uint32_t a = kAiDrivers; a < kAiDrivers + 7 * kAiDriverSize; a += 4) image.Write<uint32_t>(a, AiWordPattern(a));
    image.Write<uint32_t>(kVehicleTableWord, options.vehicle_table ? kVehicles : 0);
    image.Write<uint32_t>(kAiTableWord, options.ai_table ? kAiDrivers : 0);
    image.Write<uint32_t>(kCourseWord, kCourse);
    for (const uint32_t v : options.physical) {
        namespace ph = physical;
        const auto fill = [&image](uint32_t record, uint32_t size) {
            for (uint32_t a = record; a < record + size; a += 4) image.Write<uint32_t>(a, PhysicalWordPattern(a));
        };
        // The fills come before the links below, because the collision object's links would
        // otherwise be overwritten with pattern words.
        fill(Body(v), ph::kBodySize);
        fill(CollisionObject(v), ph::kObjectSize);
        fill(ShapeA(v), ph::kShapeSize);
        fill(ShapeB(v), ph::kShapeSize);
        image.Write<uint32_t>(Vehicle(v) + ph::kVehicleBody, Body(v));
        image.Write<uint32_t>(Vehicle(v) + ph::kVehicleObject, CollisionObject(v));
        image.Write<uint32_t>(CollisionObject(v) + ph::kObjectOwnShape, ShapeA(v));
        image.Write<uint32_t>(CollisionObject(v) + ph::kObjectCurrentShape, ShapeB(v));
        image.Write<uint32_t>(CollisionObject(v) + ph::kObjectShapeA, ShapeA(v));
        image.Write<uint32_t>(CollisionObject(v) + ph::kObjectShapeB, ShapeB(v));
    }

    // The word at kRouteObject names the record, and the record names a table with one pointer per
    // section. SectionCount and SlicesOf follow the same chain.
    image.Write<uint32_t>(kRouteObject, kRouteRecord);
    image.Write<uint32_t>(kRouteRecord + route::kSectionCount, static_cast<uint32_t>(options.sections.size()));
    image.Write<uint32_t>(kRouteRecord + route::kSliceLength, std::bit_cast<uint32_t>(options.slice_length));
    image.Write<uint32_t>(kRouteRecord + route::kSections, kSectionTable);
    for (uint32_t s = 0; s < options.sections.size(); ++s) {
        image.Write<uint32_t>(kSectionTable + 4 * s, SectionRecord(s));
        image.Write<uint16_t>(SectionRecord(s) + route::kSliceCount, options.sections[s].slices);
        image.Write<uint8_t>(SectionRecord(s) + route::kRoadKind, options.sections[s].kind);
    }
    return image;
}

TitleCallees::TitleCallees()
    : ai_drivers_(FLAGS_native_ai_drivers_storage_(), false),
      collision_world_(FLAGS_native_collision_world_storage_(), false),
      track_route_(FLAGS_native_track_route_storage_(), false) {}

// Copies the registers at the moment of the call, so a fake must add its entry before it changes
// any of them. Integer registers are cut to their low 32 bits.
void CallLog::Add(uint32_t address, const PPCContext& ctx) {
    calls_.push_back({address, U32(ctx.r3), U32(ctx.r4), U32(ctx.r5), U32(ctx.r6), U32(ctx.r7), ctx.f1, ctx.f2,
                      U32(ctx.r1), U32(ctx.lr)});
}

std::vector<LoggedCall> CallLog::To(uint32_t address) const {
    std::vector<LoggedCall> out;
    for (const LoggedCall& c : calls_)
        if (c.address == address) out.push_back(c);
    return out;
}

std::vector<uint32_t> CallLog::Addresses() const {
    std::vector<uint32_t> out;
    for (const LoggedCall& c : calls_) out.push_back(c.address);
    return out;
}

ScriptedRoute::ScriptedRoute(FakeCallees& fakes, CallLog& log) {
    using namespace callee;
    fakes.BindBody(kSlicePoint, [&log](PPCContext& ctx, uint8_t* base) {
        log.Add(kSlicePoint, ctx);
        const int32_t section = static_cast<int16_t>(ctx.r5);
        const int32_t slice = static_cast<int16_t>(ctx.r6);
        // x encodes the position: section 2, slice 5 gives 205. Slices of 100 or more would
        // collide, since section 1, slice 100 equals section 2, slice 0.
        const float point[4] = {static_cast<float>(100 * section + slice), 0.0f, 0.0f, 1.0f};
        for (uint32_t i = 0; i < 4; ++i) guest::store_be<float>(base, U32(ctx.r3) + 4 * i, point[i]);
    });
    fakes.BindBody(kDistance, [&log](PPCContext& ctx, uint8_t* base) {
        log.Add(kDistance, ctx);
        const int32_t sa = guest::load_be<int16_t>(base, U32(ctx.r4));
        const int32_t la = guest::load_be<int16_t>(base, U32(ctx.r4) + 2);
        const int32_t sb = guest::load_be<int16_t>(base, U32(ctx.r5));
        const int32_t lb = guest::load_be<int16_t>(base, U32(ctx.r5) + 2);
        const uint32_t record = guest::load_be<uint32_t>(base, U32(ctx.r3));
        const float length = guest::load_be<float>(base, record + route::kSliceLength);
        // Within a section, slice 3 to slice 7 is 4 slice lengths and the way back is -4. Across
        // sections the slices do not count: section 1 to section 3 is twice kAcrossSections.
        ctx.f1 = sa == sb ? static_cast<double>(length * static_cast<float>(lb - la))
                          : static_cast<double>(kAcrossSections * static_cast<float>(sb - sa));
    });
    fakes.BindBody(kNormalize, [&log](PPCContext& ctx, uint8_t* base) {
        log.Add(kNormalize, ctx);
        const uint32_t position = U32(ctx.r4);
        const int32_t count = static_cast<int32_t>(SectionCount(base));
        int32_t section = guest::load_be<int16_t>(base, position);
        int32_t slice = guest::load_be<int16_t>(base, position + 2);
        // A route without sections, or a section outside it, leaves the position in memory as it
        // was.
        if (count <= 0 || section < 0 || section >= count) return;
        // The bound ends a walk that would not settle by itself, such as a negative slice on a
        // route whose sections all have 0 slices.
        for (int guard = 0; guard < 10000; ++guard) {
            const int32_t slices = static_cast<int32_t>(SlicesOf(base, section));
            // Carries forward one section at a time: with sections of 4 and 6 slices, {0, 11}
            // becomes {1, 7}, then {0, 1}. A section with 0 slices ends the carry there.
            if (slice >= slices && slices > 0) {
                slice -= slices;
                section = (section + 1) % count;
            } else if (slice < 0) {
                // Adding count - 1 keeps the remainder from going negative at section 0. The
                // section moves first because the slices added belong to the section stepped into:
                // with 4 and 6 slices, {0, -2} becomes {1, 4}.
                section = (section + count - 1) % count;
                slice += static_cast<int32_t>(SlicesOf(base, section));
            } else {
                break;
            }
        }
        guest::store_be<int16_t>(base, position, static_cast<int16_t>(section));
        guest::store_be<int16_t>(base, position + 2, static_cast<int16_t>(slice));
    });
}

VehicleFakes::VehicleFakes(FakeCallees& fakes, CallLog& log) {
    using namespace callee;
    namespace vm = vehicle_mark;
    // The mark tells which of kBuild and kRebuild ran last on the vehicle in r3, and kBuiltFrom
    // keeps the r4 it was given.
    const auto built = [&log](uint32_t address, uint32_t mark) {
        return [&log, address, mark](PPCContext& ctx, uint8_t* base) {
            log.Add(address, ctx);
            guest::store_be<uint32_t>(base, U32(ctx.r3) + vm::kBuilt, mark);
            guest::store_be<uint32_t>(base, U32(ctx.r3) + vm::kBuiltFrom, U32(ctx.r4));
        };
    };
    fakes.BindBody(kBuild, built(kBuild, vm::kBuildMark));
    fakes.BindBody(kRebuild, built(kRebuild, vm::kRebuildMark));
    fakes.BindBody(kPlaceOnRoute, [&log](PPCContext& ctx, uint8_t* base) {
        log.Add(kPlaceOnRoute, ctx);
        const uint32_t v = U32(ctx.r3);
        // The position pair is moved as raw 16-bit values, so a -1 stays -1.
        guest::store_be<uint16_t>(base, v + vm::kSection, guest::load_be<uint16_t>(base, U32(ctx.r4)));
        guest::store_be<uint16_t>(base, v + vm::kSlice, guest::load_be<uint16_t>(base, U32(ctx.r4) + 2));
        guest::store_be<uint32_t>(base, v + vm::kPlacedLane, U32(ctx.r6));
        guest::store_be<float>(base, v + vm::kPlacedF1, static_cast<float>(ctx.f1));
        guest::store_be<float>(base, v + vm::kPlacedF2, static_cast<float>(ctx.f2));
    });
    fakes.BindBody(kDestroyCollision, [&log](PPCContext& ctx, uint8_t* base) {
        log.Add(kDestroyCollision, ctx);
        guest::store_be<uint32_t>(base, U32(ctx.r3) + vm::kCarFlags, 0);
    });
    for (const uint32_t address : {kStep, kUpdateRouteHeading, kSpeedRecord, kRefreshContacts})
        fakes.BindBody(address, [&log, address](PPCContext& ctx, uint8_t*) { log.Add(address, ctx); });
    fakes.BindBody(kVehiclesCreate, [&log](PPCContext& ctx, uint8_t* base) {
        log.Add(kVehiclesCreate, ctx);
        // Just the table word changes; the vehicles it names keep the words already in memory.
        guest::store_be<uint32_t>(base, kVehicleTableWord, kVehicles);
    });
    fakes.BindBody(kVehiclesDestroy, [&log](PPCContext& ctx, uint8_t* base) {
        log.Add(kVehiclesDestroy, ctx);
        guest::store_be<uint32_t>(base, kVehicleTableWord, 0);
    });
}

AiFakes::AiFakes(FakeCallees& fakes, CallLog& log) {
    using namespace callee;
    for (const uint32_t address : {kAiReset, kAiSetParams, kAiUpdateAll})
        fakes.BindBody(address, [&log, address](PPCContext& ctx, uint8_t*) { log.Add(address, ctx); });
    fakes.BindBody(kAiStartRace, [&log](PPCContext& ctx, uint8_t*) {
        log.Add(kAiStartRace, ctx);
        ctx.r3 = kStartRaceR3;
    });
    fakes.BindBody(kAiResetControl, [&log](PPCContext& ctx, uint8_t*) {
        log.Add(kAiResetControl, ctx);
        // The result depends on the argument, so it shows which address came in. Logging comes
        // first because r3 is overwritten here.
        ctx.r3 = U32(ctx.r3) + kResetControlOffset;
    });
    fakes.BindBody(kAiCreate, [&log](PPCContext& ctx, uint8_t* base) {
        log.Add(kAiCreate, ctx);
        guest::store_be<uint32_t>(base, kAiTableWord, kAiDrivers);
    });
    fakes.BindBody(kAiDestroy, [&log](PPCContext& ctx, uint8_t* base) {
        log.Add(kAiDestroy, ctx);
        guest::store_be<uint32_t>(base, kAiTableWord, 0);
    });
}

CourseFakes::CourseFakes(FakeCallees& fakes, CallLog& log) {
    using namespace callee;
    // These do nothing beyond logging, so r3 still holds the first argument when the fake ends.
    for (const uint32_t address : {kResetWorld, kCourseLoad, kCourseUnload, kUpdateCarContacts})
        fakes.BindBody(address, [&log, address](PPCContext& ctx, uint8_t*) { log.Add(address, ctx); });
}

}  // namespace test_support::racers
