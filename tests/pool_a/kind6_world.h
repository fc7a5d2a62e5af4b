// The kind-6 object's world, on the body world (body_world.h): the object
// at the fixture's second object place, constructed by its own constructor
// into the kind's list; the engine model's load, unload, constructor and
// destructor, the game model's destructor, the colour-table and paint
// operations, the title's operator delete and the texture's creation as
// recording fakes (the creation hands back two fixed words, the vectors'
// constructor the body world's vector class table); the owner's ModelParams
// at the fixture's parameter place with model number 7; the packed resource
// of a package, a skeleton and six models, each entry's first word its
// number with a mark.
#pragma once

#include <cstdint>

#include "body_world.h"
#include "qel_pch.h"
#include "records/pool_a.h"
#include "records/scene.h"
#include "support/packed_table.h"
#include "support/pool_a_image.h"

namespace test_support::pool_a::kind6_world {

namespace k6 = ::pool_a::kind6;

inline constexpr uint32_t kObject = kObjects + kObjectStride;  // the object under test
inline constexpr uint32_t kList = kPoolA + scene_core::pool_a::List(6);
inline constexpr uint32_t kModelNumber = 7;
inline constexpr uint32_t kId = kModelNumber + 22529;
inline constexpr uint32_t kHeader = 0x4A5C0000u, kPixels = 0x4A5D0000u;  // what the texture's creation hands back

inline constexpr uint32_t kModelLoad = 0x82596920u;
inline constexpr uint32_t kModelUnload = 0x82594970u;
inline constexpr uint32_t kModelConstruct = 0x825948C0u;
inline constexpr uint32_t kModelDestruct = 0x82594F58u;
inline constexpr uint32_t kGameModelDestruct = scene_core::fn::kGameModelDestruct;
inline constexpr uint32_t kCreateTexture = 0x820ECF08u;
inline constexpr uint32_t kApplyColourTable = 0x820D2EA8u;
inline constexpr uint32_t kPaintEntries = 0x820D0EA8u;
inline constexpr uint32_t kOperatorDelete = scene_core::fn::kOperatorDelete;
inline constexpr uint32_t kEntryMark = 0xE0000001u;  // entry i's first word: the mark + i

// The fakes above bound in `world`, then the object constructed.
inline void SetUpWorld(body_world::BodyWorld& world) {
    auto& s = world.w.s;
    for (uint32_t a : {kModelLoad, kModelUnload, kModelConstruct, kModelDestruct, kGameModelDestruct,
                       kApplyColourTable, kPaintEntries, kOperatorDelete})
        s.Fake(a);
    s.Fake(kCreateTexture, [](PPCContext& ctx, uint8_t* base) {
        PPC_STORE_U32(static_cast<uint32_t>(ctx.r6), kHeader);
        PPC_STORE_U32(static_cast<uint32_t>(ctx.r7), kPixels);
    });
    s.Fake(body_world::callee::kVectorConstruct, [](PPCContext& ctx, uint8_t* base) {
        PPC_STORE_U32(static_cast<uint32_t>(ctx.r3), body_world::kVectorTable);
    });
    for (uint32_t i = 0; i < 3; ++i) world.w.Put(kList + 4 * i, 0);
}

inline void Construct(body_world::BodyWorld& world) {
    world.w.s.Run(::pool_a::kind6_fn::kConstruct, kObject, kList);
    world.w.Put(kObject + k6::kParams, kModelNumber);
    world.w.Put(kParams, kModelNumber);  // the owner's ModelParams the set-ups copy
}

inline PackedTable Resource() {
    PackedTable t;
    for (uint32_t i = 0; i < k6::kUsedEntries; ++i) t.AddWords({kEntryMark + i, 0x11110000u + i, 0x22220000u + i});
    return t;
}

}  // namespace test_support::pool_a::kind6_world
