// A scene image in which the scene record's functions run as built, with
// recording fakes for what they call that other areas own or that is not
// built yet: the pool-B constructors and deleting destructors, the light
// block, the colour table, pool A's set-up and release, the course resources
// (a record the fake creates, colours and destroys) and the car model's
// release step. The native heap serves operator new; pages come from the archive stand-in's bump allocator,
// whose next block is pre-filled so that a word the scene never writes
// shows.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "game_data/archive_calls.h"
#include "records/scene.h"
#include "support/car_scene.h"
#include "support/engine_class_tables.h"
#include "support/fresh_heap.h"
#include "support/scene_archive.h"

namespace test_support::scene {

inline constexpr uint32_t kCourseRecord = 0x4AE00000u;   // the course resources' record
inline constexpr uint32_t kPoolARecordFake = 0x4AE10000u;  // pool A when its creation is faked
inline constexpr uint32_t kCourseReleaseAll = 0x820F0AD8u;
inline constexpr uint32_t kCarModelRelease = 0x820DA180u;
inline constexpr uint8_t kFill = 0xEE;
inline constexpr uint32_t kSemaphoreAcquire = 0x82592670u, kSemaphoreRelease = 0x825926E8u;
inline constexpr uint32_t kSpecialLookup = 0x82FF0100u;  // the vectors' slot 6 (a fake)

class SceneWorld {
public:
    explicit SceneWorld(ConstantSet set) : s{{.constants = set}}, heap{s.image}, archive{s} {
        namespace fn = scene_core::fn;
        namespace calls = scene_core::scene_calls;
        s.FakePoolBConstructors();
        for (uint32_t address : {fn::kLightsInit, fn::kBuildColourTable, fn::kPoolASetUp, fn::kPoolARelease})
            s.Fake(address);
        s.Fake(calls::kCourseCreate, [this](PPCContext&, uint8_t*) { course = kCourseRecord; });
        s.Fake(calls::kCourseGet, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = course; });
        s.Fake(calls::kCourseSetValue, [this](PPCContext& ctx, uint8_t*) {
            for (uint32_t k = 0; k < 4; ++k) colour[k] = s.Word(static_cast<uint32_t>(ctx.r4) + 4 * k);
        });
        s.Fake(calls::kCourseDestroy, [this](PPCContext&, uint8_t*) { course = 0; });
        s.Fake(kCourseReleaseAll);
        s.Fake(kCarModelRelease);
        // The built function the resource area reaches through the table,
        // and the engine's vector and node tables its members use.
        WriteEngineClassTables(s.image, kSpecialLookup);
        s.FakeUnlisted(kSpecialLookup);
        namespace t = engine_class_tables;
        for (uint32_t address : {0x820D1A68u,
                                 t::kNodeDeleting, t::kVectorDeleting, t::kVectorCapacity, t::kVectorZeroAll,
                                 t::kVectorGet, t::kVectorSet, t::kVectorResourceAt, t::kVectorReserve,
                                 t::kVectorFindResource})
            if (PPCFunc* built = car_scene::FunctionTableEntry(address)) s.image.PlaceInLookupTable(address, built);
        std::memset(s.image.base() + kPages, kFill, 0x2000);
        // The archive's request slots, all free, and its lock, for the
        // withdrawal of the reads that name a record about to be freed.
        for (uint32_t n = 0; n < game_data::archive::kSlotCount; ++n)
            s.Put(game_data::archive::SlotAddress(n) + game_data::archive::kTicket, game_data::archive::kFreeTicket);
        s.Fake(kSemaphoreAcquire);
        s.Fake(kSemaphoreRelease);
    }

    uint32_t Scene() const { return s.Word(scene_core::global::kScene); }
    void Create() { s.Run(scene_core::fn::kCreate); }
    void SetUp(const SceneParams& params, uint32_t word = 0) {
        params.Write(s.image);
        s.Run(scene_core::fn::kSetUp, Scene(), kParamsBlock, word);
    }
    void Release() { s.Run(scene_core::fn::kRelease); }
    uint32_t List(uint32_t kind) const { return Scene() + scene_core::record::PoolBList(kind); }
    std::vector<uint8_t> RecordBytes() const {
        std::vector<uint8_t> bytes(scene_core::record::kSize);
        std::memcpy(bytes.data(), s.image.base() + Scene(), bytes.size());
        return bytes;
    }
    // The calls of the log to `callee`.
    std::vector<LoggedCall> To(uint32_t callee) const { return s.log.CallsTo(callee); }

    SceneImage s;
    FreshHeap heap;  // the title's operator new (the resource area's members)
    SceneArchive archive;
    uint32_t course = 0;
    std::array<uint32_t, 4> colour{};
};

}  // namespace test_support::scene
