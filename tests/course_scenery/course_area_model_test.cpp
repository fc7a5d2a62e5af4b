// The course area model as translated: its two parts requested with the
// completion on the last part with an id, its build from two packed tables
// (entries and tables outside their part absent, the area table and the
// animation set checked), its completion's free, its reset, and the model
// lists it loads (at most 64 models) and unloads in list order.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "course_scenery/flags.h"
#include "qel_pch.h"
#include "records/course_scenery.h"
#include "support/course_parts.h"
#include "support/course_scenery_image.h"
#include "support/fresh_heap.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::course_scenery;
namespace cs = ::course_scenery;
namespace po = cs::pool_object;
namespace ml = cs::model_list;
namespace cls = cs::classes;
namespace cfn = cs::class_fn;
namespace rec = cs::record;
namespace fn = cs::fn;

constexpr uint32_t kScenery = kRecords + 0x2000;
constexpr uint32_t kObject = kRecords + 0x4000;  // 3,824 bytes
constexpr uint32_t kData = kRecords + 0x6000;    // its data area
constexpr uint32_t kDataBytes = 0x2000;
constexpr uint32_t kFirst = kRecords + 0x9000;   // the first part's buffer in tests that place it
constexpr uint32_t kModelClass = ClassTable(3);
constexpr uint32_t kDelete = 0x82147FA0u;        // the test's delete method (unlisted)

class CourseAreaModel : public ::testing::TestWithParam<ConstantSet> {
protected:
    CourseAreaModel() {
        s.Put(cs::global::kCurrent, kScenery);
        s.Fake(fn::kResourceById, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0x55; });
        for (uint32_t callee : {cfn::kModelLoad, cfn::kPackageLoad, cfn::kModelUnload, cfn::kPackageRelease,
                                fn::kResourcePackage})
            s.Fake(callee);
        // Model::Model gives each model the test's class table (its slot 0
        // the delete method).
        s.Fake(cfn::kModelConstruct, [](PPCContext& ctx, uint8_t* base) { PPC_STORE_U32(ctx.r3, kModelClass); });
        s.FakeUnlisted(kDelete);
        s.Put(kModelClass, kDelete);
        s.FakePhysicalMemory();
        s.Put(kObject + po::kData, kData);
        s.Put(kObject + po::kCapacity, kDataBytes);
        s.Put(kObject + po::kUsed, 0);
        s.Put(kObject + po::kFlags, po::kInUse | po::kRequested);
        s.Put(kObject + po::kExpiry, po::kNotExpiring);
        heap.Over(s.image);
    }
    size_t Count(uint32_t callee) const { return s.log.CallsTo(callee).size(); }
    uint32_t Flags() const { return s.Word(kObject + po::kFlags); }
    // The models of a list in list order.
    std::vector<uint32_t> Models(uint32_t list) const {
        std::vector<uint32_t> models;
        for (uint32_t node = s.image.Read<uint16_t>(list + ml::kFirst); node != ml::kEnd && models.size() < 100;
             node = s.image.Read<uint16_t>(list + ml::Next(node))) {
            const uint32_t slot = s.image.Read<uint16_t>(list + ml::Slot(node));
            models.push_back(s.Word(list + ml::kModels + 4 * slot));
        }
        return models;
    }

    CourseSceneryImage s{GetParam()};
    test_support::FreshHeap heap{s.image};
    test_support::ScopedSwitch translated_{FLAGS_native_course_scenery_storage_(), false};
};

TEST_P(CourseAreaModel, OnlyTheLastPartWithAnIdCarriesTheCompletion) {
    struct Case {
        const char* name;
        int32_t first, second;
        std::vector<std::pair<uint32_t, uint32_t>> requests;  // (id, completion)
    };
    const std::vector<Case> cases = {
        {"both parts", 900, 901, {{900, 0}, {901, cfn::kCourseOnLoaded}}},
        {"no first part", -1, 901, {{901, cfn::kCourseOnLoaded}}},
        {"no second part", 900, -1, {{900, cfn::kCourseOnLoaded}}},
        {"no part", -1, -7, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.log.Clear();
        const uint32_t table = s.WriteCourse(0, {.second_part = c.second, .first_part = c.first});
        s.Put(kScenery + rec::kResourceTable, table);
        s.AnswerResourceSizes({{900, 0x3000}, {901, 0x300}});
        s.Put(kObject + po::kUsed, 0);
        s.Put(kObject + cls::kFirstPartBuffer, 0xDEADBEEFu);
        s.Put(kObject + cls::kSecondPartBuffer, 0xDEADBEEFu);
        s.Put(kObject + cls::kAreaTable, 0xDEADBEEFu);
        s.Put(kObject + cls::kAnimationSet, 0xDEADBEEFu);
        s.Run(cfn::kCourseLoad, kObject);
        EXPECT_EQ(s.Word(kObject + cls::kAreaTable), 0u);
        EXPECT_EQ(s.Word(kObject + cls::kAnimationSet), 0u);
        const uint32_t first = s.Word(kObject + cls::kFirstPartBuffer);
        const uint32_t second = s.Word(kObject + cls::kSecondPartBuffer);
        EXPECT_EQ(first != 0, c.first >= 0);
        if (c.first >= 0) { EXPECT_GE(s.AllocationSize(first), 0x3000u); }
        EXPECT_EQ(second, c.second >= 0 ? kData : 0u);
        const auto reads = s.log.CallsTo(fn::kResourceById);
        ASSERT_EQ(reads.size(), c.requests.size());
        for (size_t n = 0; n < reads.size(); ++n) {
            EXPECT_EQ(reads[n].r[0], c.requests[n].first);
            EXPECT_EQ(reads[n].r[1], c.requests[n].first == 900 ? first : second);
            EXPECT_EQ(reads[n].r[2], c.requests[n].second);
            EXPECT_EQ(reads[n].r[3], kObject);
        }
        if (first != 0) s.Run(fn::kFreePhysical, first);
    }
}

// A course area model built from the course builder's two small parts:
// what each entry builds.
struct CourseParts {
    Part first = FirstPart(), second = SecondPart();
    // The model's own table's entry 0, from the first part's start.
    uint32_t ModelEntry() const { return first.OffsetOf(1) + first.Read(first.Named("model: offset 0")); }
    static Part ListTable(uint32_t models) {
        std::vector<Part> list;
        for (uint32_t m = 0; m < models; ++m) list.push_back(Part::Words({ListModelWord(0, m)}));
        return Part::Packed("list", list);
    }
};

TEST_P(CourseAreaModel, TheBuildLoadsEveryPartOfTheCourse) {
    CourseParts parts;
    s.PlaceNextBlock(kFirst);
    const uint32_t block = static_cast<uint32_t>(s.Run(fn::kAllocPhysical, parts.first.Size()).r3);
    ASSERT_EQ(block, kFirst);
    s.image.WriteBytes(kFirst, parts.first.bytes);
    const uint32_t second = static_cast<uint32_t>(s.Run(fn::kAllocData, kObject + po::kData, parts.second.Size()).r3);
    s.image.WriteBytes(second, parts.second.bytes);
    s.Run(fn::kCourseAreaModelConstruct, kObject, 64, kDataBytes, 0);
    s.Put(kObject + po::kData, kData);
    s.Put(kObject + po::kUsed, (parts.second.Size() + 63) / 64 * 64);
    s.Put(kObject + cls::kFirstPartBuffer, kFirst);
    s.Put(kObject + cls::kSecondPartBuffer, second);
    s.Put(kObject + po::kFlags, po::kInUse | po::kPending);
    s.log.Clear();
    s.Run(cfn::kCourseOnLoaded, 0x55, second, parts.second.Size(), kObject);

    ASSERT_EQ(Count(cfn::kPackageLoad), 1u);
    EXPECT_EQ(s.log.CallsTo(cfn::kPackageLoad)[0].r[0], kObject + cls::kCoursePackage);
    EXPECT_EQ(s.log.CallsTo(cfn::kPackageLoad)[0].r[1], kFirst + parts.first.OffsetOf(0));
    const auto loads = s.log.CallsTo(cfn::kModelLoad);
    ASSERT_EQ(loads.size(), 1u + 1 + 2 + 3 + 4 + 5 + 2);
    EXPECT_EQ(loads[0].r[0], kObject + cls::kCourseModel);
    EXPECT_EQ(loads[0].r[1], kFirst + parts.ModelEntry());
    for (uint32_t n = 0; n < 6; ++n) {
        SCOPED_TRACE(n);
        const uint32_t list = kObject + cls::kEveryList[n];
        const uint32_t expected = n < 5 ? n + 1 : 2;
        EXPECT_EQ(s.Word(list + ml::kCount), expected);
        EXPECT_EQ(Models(list).size(), expected);
    }
    EXPECT_EQ(s.Word(kObject + cls::kPlacements + cs::placements::kItems), 20u);
    EXPECT_EQ(s.Word(kObject + cls::kPlacements + cs::placements::kBlocks + 4 * 19),
              cs::placements::kBlockData + 19 * cs::placements::kBlockSize);
    EXPECT_EQ(s.Word(kObject + cls::kAreaTable), second + parts.second.OffsetOf(0));
    EXPECT_EQ(s.Word(kObject + cls::kAnimationSet), second + parts.second.OffsetOf(1));
    EXPECT_EQ(s.Word(kObject + cls::kSecondEntry2), second + parts.second.OffsetOf(2));
    EXPECT_TRUE(s.LiveBlocks().empty());  // the first part freed
    EXPECT_EQ(Flags(), po::kLoadedInUse);

    // The reset unloads every list's models in order and deletes each.
    s.log.Clear();
    const std::vector<uint32_t> list1 = Models(kObject + cls::kList1);
    s.Run(cfn::kCourseReset, kObject);
    EXPECT_EQ(Count(cfn::kPackageRelease), 1u);
    const auto unloads = s.log.CallsTo(cfn::kModelUnload);
    ASSERT_EQ(unloads.size(), 1u + 1 + 2 + 3 + 4 + 5 + 2);
    EXPECT_EQ(unloads[0].r[0], kObject + cls::kCourseModel);
    EXPECT_EQ(unloads[2].r[0], list1[0]);
    EXPECT_EQ(unloads[3].r[0], list1[1]);
    const auto deletes = s.log.CallsTo(kDelete);
    ASSERT_EQ(deletes.size(), 1u + 2 + 3 + 4 + 5 + 2);
    for (const auto& d : deletes) EXPECT_EQ(d.r[1], 1u);
    EXPECT_EQ(Flags(), 0u);
}

TEST_P(CourseAreaModel, TheCompletionWithoutAFirstPartFreesNothing) {
    CourseParts parts;
    const uint32_t second = static_cast<uint32_t>(s.Run(fn::kAllocData, kObject + po::kData, parts.second.Size()).r3);
    s.image.WriteBytes(second, parts.second.bytes);
    s.Run(fn::kCourseAreaModelConstruct, kObject, 64, kDataBytes, 0);
    s.Put(kObject + po::kData, kData);
    s.Put(kObject + po::kUsed, (parts.second.Size() + 63) / 64 * 64);
    s.Put(kObject + cls::kSecondPartBuffer, second);
    s.Put(kObject + po::kFlags, po::kInUse | po::kPending);
    s.log.Clear();
    s.Run(cfn::kCourseOnLoaded, 0x55, second, parts.second.Size(), kObject);
    EXPECT_EQ(Count(fn::kXPhysicalFree), 0u);
    EXPECT_EQ(Count(cfn::kPackageLoad), 0u);
    EXPECT_EQ(s.Word(kObject + cls::kAnimationSet), second + parts.second.OffsetOf(1));
    EXPECT_EQ(Flags(), po::kLoadedInUse);
}

// Every count and offset of either part (the tables inside included) set in
// turn to a hostile value: each entry is built from inside its part or not
// at all.
TEST_P(CourseAreaModel, HostilePartsBuildNothingFromOutside) {
    CourseParts parts;
    const std::vector<uint8_t> first = parts.first.bytes, second_bytes = parts.second.bytes;
    for (const bool in_first : {true, false}) {
        for (const PartMutation& mutation : HostileForms(in_first ? parts.first : parts.second)) {
            SCOPED_TRACE(mutation.name);
            heap.Over(s.image);
            s.PlaceNextBlock(kFirst);
            s.Run(fn::kAllocPhysical, parts.first.Size());
            s.image.WriteBytes(kFirst, in_first ? mutation.bytes : first);
            s.Run(fn::kCourseAreaModelConstruct, kObject, 64, kDataBytes, 0);
            s.Put(kObject + po::kData, kData);
            s.Put(kObject + po::kUsed, (parts.second.Size() + 63) / 64 * 64);
            s.image.WriteBytes(kData, in_first ? second_bytes : mutation.bytes);
            s.Put(kObject + cls::kFirstPartBuffer, kFirst);
            s.Put(kObject + cls::kSecondPartBuffer, kData);
            s.log.Clear();
            s.Run(cfn::kCourseOnLoaded, 0x55, kData, parts.second.Size(), kObject);
            const uint32_t first_end = kFirst + parts.first.Size() + 0x1000;  // the block's page
            for (uint32_t callee : {cfn::kModelLoad, cfn::kPackageLoad}) {
                for (const auto& call : s.log.CallsTo(callee)) {
                    EXPECT_GE(call.r[1], kFirst);
                    EXPECT_LT(call.r[1], first_end);
                }
            }
            for (uint32_t word : {cls::kAreaTable, cls::kAnimationSet, cls::kSecondEntry2}) {
                const uint32_t v = s.Word(kObject + word);
                EXPECT_TRUE(v == 0 || (v >= kData && v < kData + parts.second.Size())) << word;
            }
            for (uint32_t list : cls::kEveryList) EXPECT_LE(s.Word(kObject + list + ml::kCount), 64u);
            s.Run(cfn::kCourseReset, kObject);
        }
    }
}

// qel-fix: a part ends where its read ends. The bytes after it in the part's
// allocation (the data area's alignment, the first part's page) are not the
// file's: an entry there is absent even when they hold a non-zero word.
TEST_P(CourseAreaModel, AnEntryPastTheReadIsAbsentThoughItsAllocationGoesOn) {
    struct Case {
        const char* name;
        bool first;        // the part read last (the completion's), else the second
        const char* word;  // the offset set to the read's size
        uint32_t built;    // the object word that stays 0, or 0 for the package load
    };
    const std::vector<Case> cases = {
        {"the second part's animation set", false, "second part: offset 1", cls::kAnimationSet},
        {"the second part's course lights", false, "second part: offset 2", cls::kSecondEntry2},
        {"the first part's package", true, "first part: offset 0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        heap.Over(s.image);
        s.log.Clear();
        Part part = c.first ? FirstPart() : SecondPart();
        part.Set(c.word, part.Size());
        s.Run(fn::kCourseAreaModelConstruct, kObject, 64, kDataBytes, 0);
        s.Put(kObject + po::kData, kData);
        uint32_t buffer = kData;
        if (c.first) {
            s.PlaceNextBlock(kFirst);
            buffer = static_cast<uint32_t>(s.Run(fn::kAllocPhysical, part.Size()).r3);
            ASSERT_EQ(buffer, kFirst);
            s.Put(kObject + cls::kFirstPartBuffer, buffer);
        } else {
            s.Put(kObject + po::kUsed, (part.Size() + 63) / 64 * 64);
            s.Put(kObject + cls::kSecondPartBuffer, buffer);
        }
        // The allocation's bytes past the read: non-zero words.
        for (uint32_t at = part.Size(); at < part.Size() + 64; at += 4) s.Put(buffer + at, 0x0BADF00Du);
        s.image.WriteBytes(buffer, part.bytes);
        s.Run(cfn::kCourseOnLoaded, 0x55, buffer, part.Size(), kObject);
        if (c.built != 0) {
            EXPECT_EQ(s.Word(kObject + c.built), 0u);
        } else {
            EXPECT_EQ(Count(cfn::kPackageLoad), 0u);
            EXPECT_EQ(Count(cfn::kModelLoad), 1u + 1 + 2 + 3 + 4 + 5 + 2) << "the other entries are built";
        }
        EXPECT_EQ(Flags() & po::kLoaded, po::kLoaded);
    }
}

// The area table's areas and the animation set's animations must lie in the
// second part, or their word stays 0.
TEST_P(CourseAreaModel, AreaTablesAndAnimationSetsAreCheckedInsideTheirPart) {
    struct Case {
        const char* name;
        std::vector<uint32_t> area;  // area 0's words (one area)
        std::vector<uint32_t> set;   // the animation set's words
        bool areas_kept, set_kept;
    };
    const std::vector<uint32_t> area_ok(48, 0);
    std::vector<uint32_t> area_one(48, 0);
    area_one[0] = 1;
    std::vector<uint32_t> area_many = area_one;
    area_many[0] = 2;
    std::vector<uint32_t> area_huge = area_one;
    area_huge[0] = 0xFFFFFFFFu;
    const std::vector<uint32_t> set_ok = {1, 0, 2, 0, 0, 0, 5, 9, 1, 0xA0, 2, 0xB0};
    const std::vector<Case> cases = {
        {"both inside", area_one, set_ok, true, true},
        {"an area with more objects than bytes", area_many, set_ok, false, true},
        {"an area with 0xFFFFFFFF objects", area_huge, set_ok, false, true},
        {"an animation count past the part", area_ok, {2, 0, 0, 0, 0, 0}, true, false},
        {"an animation offset past the part", area_ok, {1, 0x7FFFFFFFu, 0, 0, 0, 0}, true, false},
        {"frames past the part", area_ok, {1, 0, 3, 0, 0, 0, 5, 9, 1, 0xA0, 2, 0xB0}, true, false},
        {"an animation with 0x7FFFFFFF frames", area_ok, {1, 0, 0x7FFFFFFFu, 0, 0, 0}, true, false},
        {"an animation with no frames", area_ok, {1, 0, 0, 0, 0, 0}, true, true},
        {"no animations: an entry starting with 0 is absent", area_ok, {0}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Part second =
            Part::Packed("second part", {Part::Packed("areas", {Part::Words(c.area)}), Part::Words(c.set)});
        const std::vector<uint8_t> bytes = second.bytes;
        s.Run(fn::kCourseAreaModelConstruct, kObject, 64, kDataBytes, 0);
        s.Put(kObject + po::kData, kData);
        s.Put(kObject + po::kUsed, second.Size());
        s.image.WriteBytes(kData, bytes);
        s.Put(kObject + cls::kSecondPartBuffer, kData);
        s.Run(cfn::kCourseBuild, kObject);
        EXPECT_EQ(s.Word(kObject + cls::kAreaTable), c.areas_kept ? kData + second.OffsetOf(0) : 0u);
        EXPECT_EQ(s.Word(kObject + cls::kAnimationSet), c.set_kept ? kData + second.OffsetOf(1) : 0u);
    }
}

// The course light table (the second part's entry 2) is a packed table of
// light group tables that the light draws walk by their counts: it is kept
// only when every table, group and light lies inside the part.
TEST_P(CourseAreaModel, TheCourseLightTableIsKeptOnlyInsideItsPart) {
    struct Case {
        const char* name;
        const char* word;  // the word set, or nullptr for the table as built
        uint32_t value;
        bool kept;
    };
    const std::vector<Case> cases = {
        {"two tables of one and two lights", nullptr, 0, true},
        {"no groups in a table", "course lights 0: groups", 0, true},
        {"a group count past the part", "course lights 1: groups", 2, false},
        {"a group count of 0xFFFFFFFF", "course lights 0: groups", 0xFFFFFFFFu, false},
        {"a light count past the part", "course lights 1: group 0 lights", 3, false},
        {"a light count of 0x7FFFFFFF", "course lights 0: group 0 lights", 0x7FFFFFFFu, false},
        {"a table count past the part", "course lights: count", 0x01000000u, false},
        {"a table offset past the part", "course lights: offset 1", 0x00100000u, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The course light table is the part's last entry, so the walk's bound
        // is the end of the part itself.
        Part second = SecondPart();
        if (c.word != nullptr) second.Set(c.word, c.value);
        s.Run(fn::kCourseAreaModelConstruct, kObject, 64, kDataBytes, 0);
        s.Put(kObject + po::kData, kData);
        s.Put(kObject + po::kUsed, (second.Size() + 63) / 64 * 64);
        s.image.WriteBytes(kData, second.bytes);
        s.Put(kObject + cls::kSecondPartBuffer, kData);
        s.Put(kObject + po::kFlags, po::kInUse | po::kPending);
        s.Run(cfn::kCourseOnLoaded, 0x55, kData, second.Size(), kObject);
        EXPECT_EQ(s.Word(kObject + cls::kSecondEntry2), c.kept ? kData + second.OffsetOf(2) : 0u);
        EXPECT_EQ(s.Word(kObject + cls::kAnimationSet), kData + second.OffsetOf(1)) << "the other entries are built";
    }
}

TEST_P(CourseAreaModel, AListLoadsAtMostSixtyFourModels) {
    constexpr uint32_t kList = kRecords + 0x8000;
    constexpr uint32_t kTable = kRecords + 0xA000;
    struct Case {
        uint32_t count;   // the table's first word
        uint32_t models;  // models loaded
        uint32_t stored;  // the list's count word
    };
    // 65 fits the table's bytes (its offsets end before the entries); a
    // count whose offsets run past the table loads nothing.
    for (const Case c : {Case{0, 0, 0}, Case{1, 1, 1}, Case{64, 64, 64}, Case{65, 64, 64}, Case{0x7FFFFFFFu, 0, 0},
                         Case{0xFFFFFFFFu, 0, 0}}) {
        SCOPED_TRACE(c.count);
        heap.Over(s.image);
        s.log.Clear();
        const Part table = CourseParts::ListTable(64);
        std::vector<uint8_t> bytes = table.bytes;
        s.image.WriteBytes(kTable, bytes);
        s.image.Write<uint32_t>(kTable, __builtin_bswap32(c.count));
        s.Put(kList + ml::kModels + 4 * 64, 0xC0FFEE00u);  // the word after the list
        s.Run(cfn::kLoadModels, kList, kTable, table.Size());
        EXPECT_EQ(Count(cfn::kModelLoad), c.models);
        EXPECT_EQ(s.Word(kList + ml::kCount), c.stored);
        EXPECT_EQ(Models(kList).size(), c.models);
        EXPECT_EQ(s.Word(kList + ml::kModels + 4 * 64), 0xC0FFEE00u);
        const auto loads = s.log.CallsTo(cfn::kModelLoad);
        for (size_t j = 0; j < loads.size(); ++j) EXPECT_EQ(loads[j].r[1], kTable + table.OffsetOf(j));
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, CourseAreaModel, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

}  // namespace QEL_TEST_UNIT
}  // namespace
