// A course's scenery data load on the native heap: the scenery record and its
// configuration placed by the test, the course written by the course builder,
// the archive's sizes answered by the builder's stand-in, and the two pool
// classes whose constructors come later faked as plain pool-object headers.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "kivo/ppc_context.h"
#include "records/course_scenery.h"
#include "support/course_scenery_image.h"
#include "support/fresh_heap.h"

namespace course_scenery_test {

using test_support::course_scenery::Area;
using test_support::course_scenery::ConstantSet;
using test_support::course_scenery::Course;
using test_support::course_scenery::CourseSceneryImage;

// The words of the configuration that a course set-up chooses.
struct Config {
    uint32_t mode = 1;
    uint32_t last_view = 0;
    uint32_t course = 0;        // the course table's entry the +24 and +28 words come from
    uint32_t mode_word = 0;     // the address +32 names (0: none)
    uint32_t has_kind0 = 0;
    uint32_t has_kind1 = 0;
};

// A pool descriptor as ObjectPools::Init left it.
struct Descriptor {
    uint32_t objects, header_size, data_size, first, free_head, in_use_head;
};

class DataLoadScene {
public:
    static constexpr uint32_t kScenery = test_support::course_scenery::kRecords;
    static constexpr uint32_t kConfigAt = kScenery + 0x400;

    explicit DataLoadScene(ConstantSet set);

    // The course written as course `config.course`, the archive answering
    // `sizes`, the configuration written at kConfigAt.
    void Prepare(const Course& course, const std::map<uint32_t, uint32_t>& sizes, const Config& config);
    // Scenery::CreateEntries (scenery, the configuration).
    PPCContext CreateEntries(uint32_t scenery = kScenery, uint32_t config = kConfigAt);

    uint32_t Word(uint32_t at) const { return s.Word(at); }
    uint32_t Field(uint32_t offset) const { return s.Word(kScenery + offset); }
    uint16_t Half(uint32_t at) const { return s.image.Read<uint16_t>(at); }
    Descriptor Pool(uint32_t kind) const;
    // The size the runtime keeps for the region at the address (0: none).
    uint32_t BlockSize(uint32_t address) const;

    CourseSceneryImage s;
    test_support::FreshHeap heap{s.image};
};

// The name of a case of a table run on both title-word sets.
template <class Case>
std::string CaseOnSet(const std::tuple<Case, ConstantSet>& param) {
    return std::string(std::get<0>(param).name) +
           (std::get<1>(param) == ConstantSet::kPlausible ? "Plausible" : "Scrambled");
}

}  // namespace course_scenery_test
