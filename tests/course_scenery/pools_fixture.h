// The object pools' fixture: pool plans written into guest memory,
// the pools' header, the physical-memory fake, and readers of the two lists
// that check every back link on the way.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "records/course_scenery.h"
#include "course_scenery/flags.h"
#include "support/course_scenery_image.h"
#include "support/scoped_switch.h"

namespace course_scenery_tests {

using namespace test_support::course_scenery;
namespace cs = ::course_scenery;

inline constexpr uint32_t kPools = kRecords + 0x1000;   // the 8-byte header
inline constexpr uint32_t kPlans = kRecords + 0x1100;   // the plans
inline constexpr uint32_t kKeys = kRecords + 0x1800;    // keys a test passes, 4 bytes apart
inline constexpr uint32_t kUnlisted = 0x820F1D10u;      // a class method of the test's (unlisted)

struct PoolPlan {
    uint32_t header, data, objects, areas;
    uint32_t constructor = 0;
};

class PoolsFixture {
public:
    explicit PoolsFixture(ConstantSet set) : s(set) {
        s.FakePhysicalMemory();
        s.QuietArchive();
        // Class table 0: the area models' key, a load of the test's, the base
        // reset; class table 1: no key.
        UseClass(0, cs::fn::kAreaModelKey, kUnlisted, cs::fn::kReset);
        UseClass(1, cs::fn::kKey, kUnlisted, cs::fn::kReset);
    }

    void UseClass(uint32_t n, uint32_t key, uint32_t load, uint32_t reset) const {
        s.Put(ClassTable(n) + 0, key);
        s.Put(ClassTable(n) + 4, load);
        s.Put(ClassTable(n) + 8, reset);
    }
    void WritePlans(const std::vector<PoolPlan>& plans) const {
        for (uint32_t i = 0; i < plans.size(); ++i) {
            const uint32_t at = kPlans + cs::plan::kSize * i;
            s.Put(at + cs::plan::kNumber, i);
            s.Put(at + cs::plan::kHeaderSize, plans[i].header);
            s.Put(at + cs::plan::kDataSize, plans[i].data);
            s.Put(at + cs::plan::kObjects, plans[i].objects);
            s.Put(at + cs::plan::kDataAreas, plans[i].areas);
            s.Put(at + cs::plan::kConstructor, plans[i].constructor);
        }
    }
    // Init over the plans, then every object given class table
    // `table` (plain headers carry the base class's).
    void Init(const std::vector<PoolPlan>& plans, uint32_t table = 0) {
        WritePlans(plans);
        s.Run(cs::fn::kInit, kPools, plans.size(), kPlans);
        for (uint32_t i = 0; i < plans.size(); ++i)
            for (uint32_t j = 0; j < plans[i].objects; ++j) s.Put(Object(i, j) + cs::pool_object::kVtable, ClassTable(table));
    }

    uint32_t Block() const { return s.Word(kPools + cs::pools::kBlock); }
    uint32_t Descriptor(uint32_t i) const { return Block() + cs::descriptor::kSize * i; }
    uint32_t Field(uint32_t i, uint32_t offset) const { return s.Word(Descriptor(i) + offset); }
    uint32_t Object(uint32_t i, uint32_t j) const {
        return Field(i, cs::descriptor::kFirst) +
               j * (Field(i, cs::descriptor::kHeaderSize) + Field(i, cs::descriptor::kDataSize));
    }
    uint32_t Key(uint32_t n) const { return kKeys + 4 * n; }
    // The indexes on a list from its head (+16 free, +20 in use), every
    // object's previous link checked against the walk.
    std::vector<uint32_t> List(uint32_t i, uint32_t head) const {
        std::vector<uint32_t> indexes;
        uint32_t previous = 0;
        for (uint32_t object = Field(i, head); object != 0 && indexes.size() < 1000;
             object = s.Word(object + cs::pool_object::kNext)) {
            EXPECT_EQ(s.Word(object + cs::pool_object::kPrevious), previous) << "object " << indexes.size();
            indexes.push_back(s.Word(object + cs::pool_object::kIndex));
            previous = object;
        }
        return indexes;
    }
    std::vector<uint32_t> FreeList(uint32_t i) const { return List(i, cs::descriptor::kFreeHead); }
    std::vector<uint32_t> InUseList(uint32_t i) const { return List(i, cs::descriptor::kInUseHead); }

    PPCContext Acquire(uint32_t i, uint32_t key) { return s.Run(cs::fn::kAcquire, kPools, i, key); }
    PPCContext Find(uint32_t i, uint32_t key) { return s.Run(cs::fn::kFind, kPools, i, key); }
    PPCContext Release(uint32_t i, uint32_t j) { return s.Run(cs::fn::kRelease, kPools, i, j); }

    CourseSceneryImage s;
    // The translated forms: the native layer's overrides run them with the
    // switch off.
    test_support::ScopedSwitch translated_{FLAGS_native_course_scenery_storage_(), false};
};

}  // namespace course_scenery_tests
