// What the native layer's tests share: pools laid out by hand as
// ObjectPools::Init leaves them, the pool objects' class tables (the title's
// own keys and reset, and a class of the test's with a key and a reset of
// its own), and the scratch mask that compares the listed stack words of a
// call and nothing else below r1.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "records/course_scenery.h"
#include "support/course_scenery_image.h"
#include "support/differential.h"
#include "support/guest_image.h"

namespace test_support::course_scenery::native {

namespace cs = ::course_scenery;

// The scenery record (its first eight bytes the pools' header), a pool block
// laid out by hand, and key bytes.
inline constexpr uint32_t kPools = kRecords;
inline constexpr uint32_t kBlock = kRecords + 0x1000u;
inline constexpr uint32_t kKeys = kRecords + 0x40000u;

// Class tables (slots Key, Load, Reset).
enum Class : uint32_t {
    kAreaModelClass = 0,   // AreaModel::Key, the test's Load, PoolObject::Reset
    kAreaLightsClass = 1,  // AreaLights::Key, the test's Load, PoolObject::Reset
    kBaseClass = 2,        // PoolObject::Key, the test's Load, PoolObject::Reset
    kCustomClass = 3,      // the test's Key (4 bytes at +48), Load and Reset
};
// The test's methods, at addresses no function list names.
inline constexpr uint32_t kCustomKey = 0x82F10000u;
inline constexpr uint32_t kCustomReset = 0x82F10010u;
inline constexpr uint32_t kTestLoad = 0x82F10020u;
inline constexpr uint32_t kCustomKeyOffset = 48;

struct PoolShape {
    uint32_t objects;
    uint32_t header;  // a multiple of 64
    uint32_t data;    // a multiple of 64
    Class klass;
};

// What the custom Key found at its entry, for each call.
struct KeyEntry {
    uint32_t r1;
    uint32_t lr;
    uint32_t back_chain;       // the word at r1
    uint32_t length_address;   // r4
    uint32_t length_at_entry;  // the word at r4
};
std::vector<KeyEntry>& CustomKeyEntries();

// Writes the class tables and binds the test's methods: the custom Key
// answers object + 48 with length 4; the custom Reset clears the flags and
// writes 0x5E7 to +28 (so a shortcut taken in its place shows); the Load
// marks the object loaded through PoolObject::MarkLoaded's override.
void BindClasses(CourseSceneryImage& s);

// The pools' header at `pools` and the block at `block`, every object of a
// pool of its shape's class, on the free list in index order, in-use list
// empty, the block's own bytes first filled with a pattern.
void LayOutPools(const GuestImage& image, uint32_t pools, uint32_t block, const std::vector<PoolShape>& shapes);

// Object j of pool i as laid out.
uint32_t ObjectAt(const GuestImage& image, uint32_t pools, uint32_t i, uint32_t j);

// Every stack byte below r1 (down to the bottom of the test stack) except the
// words at r1 - offset for the given offsets.
ScratchMask StackExcept(uint32_t r1, std::vector<uint32_t> offsets);

// Pool plans for ObjectPools::Init, written at kPlans.
inline constexpr uint32_t kPlans = kRecords + 0x2000u;
struct Plan {
    uint32_t header, data, objects, areas;
    uint32_t constructor = 0;
};
void WritePlans(const CourseSceneryImage& s, const std::vector<Plan>& plans);

// Names a (case, constant set) parameter "<case name>_Plausible" or
// "<case name>_Scrambled".
struct CaseAndSetName {
    template <class Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) == ConstantSet::kPlausible ? "_Plausible" : "_Scrambled");
    }
};

}  // namespace test_support::course_scenery::native
