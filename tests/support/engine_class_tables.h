// The engine's list-node and pointer-vector class tables, title data that the
// suites write into a guest image before they build nodes and vectors. The
// node's table holds only its deleting destructor; the vector's table (one
// word further on, so its slot 0 is the node table's slot 1) holds the slots
// the callers name (3 Get, 4 Set, 5 ResourceAt, 6 the special-texture lookup)
// and, where the title's layout leaves them open, the deleting destructor at
// 0, the capacity at 1, the zeroing at 2 (the scene drawing calls slot 2 to
// empty a vector), the reserve at 7 and the lookup by name at 8.
#pragma once

#include <cstdint>

#include "support/guest_image.h"

namespace test_support {

namespace engine_class_tables {
inline constexpr uint32_t kNodeTable = 0x8206CCB0u;
inline constexpr uint32_t kVectorTable = 0x8206CCB4u;

inline constexpr uint32_t kNodeDeleting = 0x82594190u;

inline constexpr uint32_t kVectorDeleting = 0x82594440u;
inline constexpr uint32_t kVectorCapacity = 0x82594290u;
inline constexpr uint32_t kVectorZeroAll = 0x82594328u;
inline constexpr uint32_t kVectorGet = 0x825946B8u;
inline constexpr uint32_t kVectorSet = 0x82594718u;
inline constexpr uint32_t kVectorResourceAt = 0x825941D0u;
inline constexpr uint32_t kVectorReserve = 0x825946B0u;
inline constexpr uint32_t kVectorFindResource = 0x82594230u;

// Slot numbers of the vector's table as these tests lay it out.
inline constexpr uint32_t kSlotDeleting = 0;
inline constexpr uint32_t kSlotCapacity = 1;
inline constexpr uint32_t kSlotZeroAll = 2;
inline constexpr uint32_t kSlotGet = 3;
inline constexpr uint32_t kSlotSet = 4;
inline constexpr uint32_t kSlotResourceAt = 5;
inline constexpr uint32_t kSlotSpecialLookup = 6;
inline constexpr uint32_t kSlotReserve = 7;
inline constexpr uint32_t kSlotFindResource = 8;
}  // namespace engine_class_tables

// Writes both tables; slot 6 of the vector's table gets `special_lookup`,
// the address of a recording fake the test binds (the title's own lookup is
// not identified).
inline void WriteEngineClassTables(const GuestImage& image, uint32_t special_lookup) {
    namespace t = engine_class_tables;
    image.Write<uint32_t>(t::kNodeTable, t::kNodeDeleting);
    const uint32_t slots[] = {t::kVectorDeleting,   t::kVectorCapacity, t::kVectorZeroAll,
                              t::kVectorGet,        t::kVectorSet,      t::kVectorResourceAt,
                              special_lookup,       t::kVectorReserve,  t::kVectorFindResource};
    // The vector's slot 0 shares the node table's slot 1.
    for (uint32_t k = 0; k < sizeof slots / sizeof slots[0]; ++k)
        image.Write<uint32_t>(t::kVectorTable + 4 * k, slots[k]);
}

}  // namespace test_support
