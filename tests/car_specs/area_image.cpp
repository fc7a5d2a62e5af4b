/*
 * Prepares guest memory for the car table tests at two stages, before Params::Init and just after
 * it, and can drive a whole load from set-up to getters. RunLoad finds the record through the
 * global pointer that the set-up writes, fills the buffer, runs the callbacks and then stores the
 * getters' results in guest memory, where two runs can be compared. The switch is global state, so
 * it is set in a scope around each phase and put back afterwards.
 */
#include "area_image.h"

#include <gtest/gtest.h>

#include "car_specs/flags.h"
#include "car_specs/records.h"
#include "guest/byte_order.h"
#include "memory/flags.h"
#include "qel_pch.h"
#include "support/scoped_switch.h"
#include "support/title_constants.h"

namespace area_test {

kivo::cvar::BoolValue& Switch() { return FLAGS_native_car_specs_storage_(); }
kivo::cvar::BoolValue& HeapSwitch() { return FLAGS_native_heap_storage_(); }

test_support::ScratchMask CallStackMask() {
    test_support::ScratchMask mask;
    // Frames deeper than this range would show up as differences in a comparison.
    mask.ranges.push_back({kCallStackTop - kCallStackSize, kCallStackSize});
    return mask;
}

// Starting 0x100 below the top keeps what a callee writes just above its entry r1 inside the
// masked range.
PPCContext CallContext() { return test_support::MakeContext(kCallStackTop - 0x100); }

// No Params record is placed here, so Params::Init has to run before a callback or getter can use
// this image.
GuestImage IndexedImage(const tables::Tables& t) {
    GuestImage image;
    test_support::physics::WriteTitleConstants(image, test_support::physics::ConstantSet::kScrambled);
    tables::WriteIndex(image, t.Entries());
    return image;
}

void PlaceInitialised(const GuestImage& image, const tables::Tables& t) {
    namespace p = car_specs::params;
    image.Write<uint32_t>(car_specs::kParamsPointer, kParams);
    // One for each table id, as no callback has run yet.
    image.Write<uint32_t>(kParams + p::kPending, 12);
    image.Write<uint32_t>(kParams + p::kBuffer, kBuffer);
    for (uint32_t id = tables::kFirstId; id <= tables::kLastId; ++id)
        image.Write<uint32_t>(kParams + car_specs::tables::AddressWord(id), kBuffer + t.OffsetOf(id));
    image.Write<uint32_t>(kParams + p::kSpecCount, 0);
    image.Write<uint32_t>(kParams + p::kWheelCount, 0);
    for (uint32_t m = 0; m < p::kFirstWheelEntries; ++m)
        image.Write<uint32_t>(kParams + p::kFirstWheel + 4 * m, 0xFFFFFFFFu);
    // The address words above and the table bytes both follow the offsets of t, so they must come
    // from the same Tables object.
    tables::WriteTables(image, kBuffer, t);
}

uint32_t CallbackOf(uint32_t id) {
    namespace cb = car_specs::callbacks;
    if (id == tables::kCarSpecsId) return cb::kOnCarSpecsLoaded;
    if (id == tables::kWheelsId) return cb::kOnWheelsLoaded;
    if (id == tables::kTable83Id) return cb::kOnTable83Loaded;
    return cb::kOnLoaded;
}

PPCContext CallbackContext(uint32_t params, uint32_t destination, uint32_t size) {
    PPCContext ctx = CallContext();
    ctx.r3 = kGarbageHigh | 0x00000007u;  // the archive's ticket
    ctx.r4 = kGarbageHigh | destination;
    ctx.r5 = kGarbageHigh | size;
    ctx.r6 = kGarbageHigh | params;
    ctx.r7 = kGarbageHigh;
    ctx.r8 = kGarbageHigh;
    return ctx;
}

namespace {

// Switching on CallbackOf keeps the functions in step with the guest addresses. These are the
// callable forms, so the switch decides at each call which form runs.
PPCFunc* CallbackFunction(uint32_t id) {
    switch (CallbackOf(id)) {
        case car_specs::callbacks::kOnCarSpecsLoaded:
            return &sub_820CC248;
        case car_specs::callbacks::kOnWheelsLoaded:
            return &sub_820CC0A8;
        case car_specs::callbacks::kOnTable83Loaded:
            return &sub_820CBD90;
        default:
            return &sub_820C9DF0;
    }
}

uint32_t Word(const uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }

}  // namespace

// The ASSERT_NE below returns from this function only; the caller carries on after a failed
// set-up.
void RunLoad(uint8_t* base, const tables::Tables& t, bool init_native, const std::vector<LoadStep>& steps) {
    using test_support::ScopedSwitch;
    {
        ScopedSwitch form{Switch(), init_native};
        PPCContext ctx = CallContext();
        ctx.r3 = kGarbageHigh | 0x5A5Au;
        sub_820C9960(ctx, base);
    }
    // The set-up allocates the record and the buffer itself, so their addresses are read back
    // rather than taken from kParams and kBuffer.
    const uint32_t params = Word(base, car_specs::kParamsPointer);
    ASSERT_NE(params, 0u);
    const uint32_t buffer = Word(base, params + car_specs::params::kBuffer);
    // The archive's reads, all done before the first callback.
    for (uint32_t id = tables::kFirstId; id <= tables::kLastId; ++id) {
        const std::vector<uint8_t>& file = t.File(id);
        // Copying byte by byte applies no byte order, so the tables stay little-endian until their
        // callbacks run.
        for (uint32_t k = 0; k < file.size(); ++k)
            guest::store_be<uint8_t>(base, buffer + t.OffsetOf(id) + k, file[k]);
    }
    // Each step sets its own form, so one load can mix native and translated callbacks. Tables
    // left out of the steps get no callback.
    for (const LoadStep& step : steps) {
        ScopedSwitch form{Switch(), step.native};
        PPCContext ctx = CallbackContext(params, Word(base, params + car_specs::tables::AddressWord(step.id)),
                                         static_cast<uint32_t>(t.File(step.id).size()));
        CallbackFunction(step.id)(ctx, base);
    }
    // The getters on the loaded tables, their results kept in guest memory.
    ScopedSwitch form{Switch(), init_native};
    // Twelve results of 8 bytes take 0x60 bytes, which stays below the part arrays at kResults +
    // 0x100. Further calls must keep to that limit.
    uint32_t at = kResults;
    auto keep = [&](PPCFunc* function, uint32_t r3, uint32_t r4) {
        PPCContext ctx = CallContext();
        ctx.r3 = kGarbageHigh | r3;
        ctx.r4 = kGarbageHigh | r4;
        function(ctx, base);
        // All 64 bits of r3 are kept, so a difference in the upper half shows too.
        guest::store_be<uint64_t>(base, at, ctx.r3);
        at += 8;
    };
    keep(&sub_820C9DD8, 0, 0);  // Exists
    for (const uint32_t model : {0u, 1u, 2u})
        keep(&sub_820C9E98, model, 0);  // GetCarSpec
    for (const uint32_t model : {1u, 2u, 3u, 5u, 0u, 0xFFFFFFFFu})
        keep(&sub_820C9EE0, model, 0);  // FirstWheelOfModel
    // Here r3 is the destination and r4 the model. Nine 4-byte addresses make the 36-byte stride,
    // so model 1 writes at kResults + 0x124.
    for (const uint32_t model : {0u, 1u})
        keep(&sub_820C9E00, kResults + 0x100 + 36 * model, model);  // GetCarParts
}

std::vector<LoadStep> Steps(const std::vector<uint32_t>& ids, bool native) {
    std::vector<LoadStep> steps;
    for (const uint32_t id : ids) steps.push_back({id, native});
    return steps;
}

std::vector<uint32_t> IdOrder() {
    std::vector<uint32_t> ids;
    for (uint32_t id = tables::kFirstId; id <= tables::kLastId; ++id) ids.push_back(id);
    return ids;
}

}  // namespace area_test
