// The scenery record as translated: its creation with the two globals, the
// words Init clears and the ones it keeps, the unload's frees in order, the
// count of physical memory through a create, the data's blocks, the frees
// and a destroy, the zero-sized blocks and a destroy without a record, the
// pool objects' constructor by kind, the model-asset lookup and the model
// list's initialisation.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "qel_pch.h"
#include "records/course_scenery.h"
#include "support/course_scenery_image.h"
#include "support/title_constants.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::course_scenery;
namespace cs = ::course_scenery;
namespace rec = cs::record;
namespace glob = cs::global;
namespace fn = cs::fn;
namespace po = cs::pool_object;

// Fill adds each word's offset to this pattern, so an untouched word at +56 still reads
// 0x5A5A0038. A cleared word, or one copied from another offset, then shows up as a mismatch.
constexpr uint32_t kMarker = 0x5A5A0000u;
// Minus one at the full width of r3: an answer of 0xFFFFFFFF with a zero upper half does not match
// it.
constexpr uint64_t kNone = 0xFFFFFFFFFFFFFFFFull;

// gtest builds a new fixture for every test and constant set, so the globals, the call log and the
// live blocks never carry over from one test to the next.
class SceneryRecord : public ::testing::TestWithParam<ConstantSet> {
protected:
    // The member s is already constructed when this body runs, though it is declared last. The
    // fakes must be in place before a test runs guest code, since the tests read the logged calls.
    SceneryRecord() {
        s.FakePhysicalMemory();
        s.QuietArchive();
        s.Fake(fn::kPtrVector);
        s.Fake(fn::kResourcePackage);
        s.Fake(cs::class_fn::kModelConstruct);
    }
    uint32_t Total() const { return s.Word(glob::kPhysical); }
    // Goes through the translated allocator rather than placing a block by hand, so the physical
    // count moves with each block and the matching free can bring it back.
    uint32_t Alloc(uint32_t size) { return static_cast<uint32_t>(s.Run(fn::kAllocPhysical, size).r3); }
    // The size is in bytes and should be a multiple of 4, because a remainder would still get a
    // whole word written past the end.
    void Fill(uint32_t at, uint32_t size) const {
        for (uint32_t n = 0; n < size; n += 4) s.Put(at + n, kMarker + n);
    }

    CourseSceneryImage s{GetParam()};
};

TEST_P(SceneryRecord, CreateMakesTheRecordOwnedAndCurrentWithItsWords) {
    // Starting from a nonzero count shows that the create adds to the total instead of setting it.
    s.Put(glob::kPhysical, 0x100);
    s.Run(fn::kCreate);
    const uint32_t record = s.Word(glob::kOwner);
    // Every later read uses this address as its base, so the test stops here if there is no
    // record.
    ASSERT_NE(record, 0u);
    EXPECT_EQ(s.Word(glob::kCurrent), record);
    const auto allocs = s.log.CallsTo(fn::kXPhysicalAlloc);
    ASSERT_EQ(allocs.size(), 1u);
    EXPECT_EQ(allocs[0].r[0], rec::kSize);
    EXPECT_EQ(allocs[0].r[1], 0xFFFFFFFFu);
    EXPECT_EQ(allocs[0].r[2], 0u);
    EXPECT_EQ(allocs[0].r[3], 4u);
    // The allocation's size as the query answers it, not the request.
    EXPECT_EQ(Total(), 0x100u + kPhysicalPage);
    EXPECT_EQ(s.Word(record + rec::kLastKind), 0xFFFFFFFFu);
    EXPECT_EQ(s.Word(record + rec::kLastIndex), 0xFFFFFFFFu);
    EXPECT_EQ(s.Word(record + rec::kLoading), 0u);
    EXPECT_EQ(s.Word(record + rec::kEntries), 0u);
    EXPECT_EQ(s.Word(record + rec::kPassMask), rec::kPassMaskValue);
    const ConstantSet set = GetParam();
    // The expected value depends on the constant set and is compared as a raw word, so the float
    // must match bit for bit.
    EXPECT_EQ(s.Word(record + rec::kFloat200), test_support::physics::TitleWordValue(rec::kFloat200Word, set));
    EXPECT_EQ(s.Word(record + rec::kFloat204), test_support::physics::TitleWordValue(rec::kFloat204Word, set));
    EXPECT_EQ(s.Word(record + rec::kFloat208), test_support::physics::TitleWordValue(rec::kFloat208Word, set));
    EXPECT_EQ(s.Word(record + rec::kFloat212), test_support::physics::TitleWordValue(rec::kFloat212Word, set));
    // The half-open range ends at the last kind, which was checked above to hold minus one rather
    // than zero.
    for (uint32_t at = rec::kAreaList; at < rec::kLastKind; at += 4) EXPECT_EQ(s.Word(record + at), 0u) << at;
    const auto vectors = s.log.CallsTo(fn::kPtrVector);
    ASSERT_EQ(vectors.size(), 1u);
    EXPECT_EQ(vectors[0].r[0], record + rec::kPointerVector);
    EXPECT_EQ(vectors[0].r[1], 0xFFFFFFFFu);
}

TEST_P(SceneryRecord, InitClearsItsWordsAndKeepsThePoolsTheConfigurationAndTheRest) {
    // Init runs on plain marked memory instead of a created record, so words it leaves alone can
    // be told from words it sets to zero.
    const uint32_t record = kRecords;
    Fill(record, rec::kSize);
    const PPCContext ctx = s.Run(fn::kSceneryInit, record);
    EXPECT_EQ(s.Word(glob::kCurrent), record);
    EXPECT_EQ(ctx.r3, record + rec::kObjectList);
    const std::set<uint32_t> minus_one = {rec::kLastKind, rec::kLastIndex};
    // Both ranges exclude their upper bound, and the + 8 takes in two words starting at the kind 0
    // object. The three words compared singly lie apart from the ranges.
    auto cleared = [](uint32_t at) {
        return (at >= rec::kCleared52 && at < rec::kKind0Object + 8) || (at >= rec::kAreaList && at < rec::kLastKind) ||
               at == rec::kKind0Buffer || at == rec::kSharedBuffer || at == rec::kLoading;
    };
    for (uint32_t at = 0; at < rec::kSize; at += 4) {
        // The minus-one words are looked up first, then the cleared ones, and anything else must
        // keep its marker. Since the loop visits the whole record, a stray write to any other word
        // fails too.
        const uint32_t want = minus_one.contains(at) ? 0xFFFFFFFFu : cleared(at) ? 0u : kMarker + at;
        EXPECT_EQ(s.Word(record + at), want) << "+" << at;
    }
}

TEST_P(SceneryRecord, UnloadFreesTheKindZeroBufferAndTheListsArraysInOrder) {
    const uint32_t record = kRecords;
    Fill(record, rec::kSize);
    // With the marker left in these two words, the pools would appear to have a huge count and a
    // block at a meaningless address.
    s.Put(record + cs::pools::kCount, 0);
    s.Put(record + cs::pools::kBlock, 0);
    const uint32_t kind0 = Alloc(0x2000);
    s.Put(record + rec::kKind0Buffer, kind0);
    // This address does not come from Alloc and is missing from the expected frees: the unload
    // only zeroes the word and leaves the buffer itself alone.
    s.Put(record + rec::kSharedBuffer, kSharedBuffer);
    // The object list's three arrays, the area list's catalogue and pointer
    // array (its item storage 0).
    const uint32_t object_arrays[3] = {Alloc(48), Alloc(64), Alloc(16)};
    s.Put(record + rec::kObjectList + cs::list::kCatalogue, object_arrays[0]);
    s.Put(record + rec::kObjectList + cs::list::kItems, object_arrays[1]);
    s.Put(record + rec::kObjectList + cs::list::kPointers, object_arrays[2]);
    const uint32_t area_catalogue = Alloc(12), area_pointers = Alloc(4);
    s.Put(record + rec::kAreaList + cs::list::kCatalogue, area_catalogue);
    // A zero pointer must be skipped, which is why the area list contributes two frees and not
    // three.
    s.Put(record + rec::kAreaList + cs::list::kItems, 0);
    s.Put(record + rec::kAreaList + cs::list::kPointers, area_pointers);
    // Leaves only the unload's own calls in the log for the list below.
    s.log.Clear();
    s.Run(fn::kUnloadData, record);
    std::vector<uint32_t> freed;
    for (const auto& call : s.log.CallsTo(fn::kXPhysicalFree)) freed.push_back(call.r[0]);
    // Comparing whole vectors checks the order and also rules out a missing, extra or repeated
    // free.
    EXPECT_EQ(freed, (std::vector<uint32_t>{kind0, object_arrays[0], object_arrays[1], object_arrays[2], area_catalogue,
                                            area_pointers}));
    EXPECT_TRUE(s.LiveBlocks().empty());
    EXPECT_EQ(s.Word(record + rec::kSharedBuffer), 0u);
    EXPECT_EQ(s.Word(record + rec::kKind0Size), 0u);
    EXPECT_EQ(s.Word(record + rec::kKind0Buffer), 0u);
    for (uint32_t at = rec::kAreaList; at < rec::kLastKind; at += 4) EXPECT_EQ(s.Word(record + at), 0u) << at;
    // Unlike Init, the unload does not reset the last kind, so the marker survives.
    EXPECT_EQ(s.Word(record + rec::kLastKind), kMarker + rec::kLastKind);
}

TEST_P(SceneryRecord, UnloadWithoutBuffersFreesNothingForThem) {
    const uint32_t record = kRecords;
    for (uint32_t at = 0; at < rec::kSize; at += 4) s.Put(record + at, 0);
    s.Run(fn::kUnloadData, record);
    EXPECT_TRUE(s.log.CallsTo(fn::kXPhysicalFree).empty());
    // A null buffer must not even reach the size query, which the count would otherwise need
    // before a free.
    EXPECT_TRUE(s.log.CallsTo(fn::kPhysicalSize).empty());
}

TEST_P(SceneryRecord, ThePhysicalCountThroughCreateDataFreesAndDestroy) {
    s.Run(fn::kCreate);
    const uint32_t record = s.Word(glob::kOwner);
    // The data load starts the count afresh; its blocks are counted.
    s.Put(glob::kPhysical, 0);
    // The 12, 48 and 36 bytes count as one page each, and the 0x1800 bytes below count as 0x2000,
    // giving the total of three pages plus 0x2000.
    const uint32_t arrays = Alloc(3 * 4), items = Alloc(3 * 16), catalogue = Alloc(3 * 12);
    const uint32_t kind0 = Alloc(0x1800);
    s.Put(record + rec::kAreaList + cs::list::kPointers, arrays);
    s.Put(record + rec::kAreaList + cs::list::kItems, items);
    s.Put(record + rec::kAreaList + cs::list::kCatalogue, catalogue);
    s.Put(record + rec::kKind0Buffer, kind0);
    EXPECT_EQ(Total(), 3 * kPhysicalPage + 0x2000);
    const uint32_t entries = Alloc(3 * cs::entry::kSize);
    s.Put(record + rec::kEntries, entries);
    EXPECT_EQ(Total(), 4 * kPhysicalPage + 0x2000);
    // The total falls from four pages plus 0x2000 to 0, so this call gives back the area list's
    // arrays and the kind 0 buffer as well as the entries.
    s.Run(fn::kFreeEntries, record);
    EXPECT_EQ(Total(), 0u);
    EXPECT_EQ(s.Word(record + rec::kEntries), 0u);
    // The record itself was counted before the count restarted.
    s.Run(fn::kDestroy);
    // The record's page is subtracted from a count of 0, so the unsigned total wraps to one page
    // below 2^32.
    EXPECT_EQ(Total(), 0u - kPhysicalPage);
    EXPECT_EQ(s.Word(glob::kOwner), 0u);
    EXPECT_EQ(s.Word(glob::kCurrent), 0u);
    EXPECT_TRUE(s.LiveBlocks().empty());
}

TEST_P(SceneryRecord, ZeroSizedBlocksAndADestroyWithoutARecordTouchNoAllocator) {
    s.Put(glob::kPhysical, 0x300);
    EXPECT_EQ(s.Run(fn::kAllocPhysical, 0).r3, 0u);
    EXPECT_EQ(s.Run(fn::kAllocPhysical, 0x100000000ull).r3, 0u);  // only the low word is the size
    s.Run(fn::kFreePhysical, 0);
    s.Put(glob::kOwner, 0);
    // The current record is set while the owner is null, to show that the destroy clears it even
    // when there is nothing to free.
    s.Put(glob::kCurrent, kRecords);
    s.Run(fn::kDestroy);
    EXPECT_EQ(s.Word(glob::kCurrent), 0u);
    EXPECT_EQ(s.Word(glob::kOwner), 0u);
    EXPECT_EQ(Total(), 0x300u);
    EXPECT_TRUE(s.log.CallsTo(fn::kXPhysicalAlloc).empty());
    EXPECT_TRUE(s.log.CallsTo(fn::kXPhysicalFree).empty());
    EXPECT_TRUE(s.log.CallsTo(fn::kPhysicalSize).empty());
}

TEST_P(SceneryRecord, ClearGlobalClearsOnlyTheCurrentRecord) {
    s.Put(glob::kCurrent, kRecords);
    // Two different addresses make it visible which of the globals was cleared.
    s.Put(glob::kOwner, kRecords + 0x100);
    s.Run(fn::kClearGlobal);
    EXPECT_EQ(s.Word(glob::kCurrent), 0u);
    EXPECT_EQ(s.Word(glob::kOwner), kRecords + 0x100);
}

TEST_P(SceneryRecord, NewPoolObjectConstructsTheKindAndAnswersTheAddress) {
    struct Case {
        uint64_t kind;
        uint32_t address;
        uint32_t table;        // 0: no plain header
        uint32_t constructor;  // the class's own constructor called, or 0
        bool package;
        // This also acts as a flag: any value other than the default means a package is expected,
        // even where package is false. Kind 4 relies on that, because package also decides whether
        // +56 keeps its marker, and for kind 4 that word must be 0.
        uint32_t package_at = cs::kinds::kPackage;  // where the package is constructed
    };
    constexpr uint32_t kAt = kRecords + 0x800;
    const std::vector<Case> cases = {
        {0, kAt, cs::kinds::kBufferVtableWord, 0, false},
        {1, kAt, cs::kinds::kPlainVtableWord, 0, false},
        // The course area model's constructor is built: its own table, its
        // package at +64, +56 not written.
        {2, kAt, cs::classes::kCourseAreaModelTable, 0, true, cs::classes::kCoursePackage},
        {3, kAt, cs::kinds::kAreaLightsVtableWord, 0, true},
        // The area model's constructor is built: its own table, its package at +528.
        {4, kAt, cs::classes::kAreaModelTable, 0, false, cs::classes::kPackage},
        {5, kAt, 0, 0, false},
        {0xFFFFFFFFull, kAt, 0, 0, false},
        {0x100000000ull, kAt, cs::kinds::kBufferVtableWord, 0, false},  // only the low word is the kind
        {3, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " at 0x" << std::hex << c.address);
        // Refilled for each case so a header written by the previous one cannot satisfy this one.
        // The 64 bytes reach past the word at +56.
        Fill(kAt, 64);
        s.log.Clear();
        // The third argument is an offset from the object, so 128 must come back as the address
        // kAt + 128 in the data word. The address is returned even for an unknown kind or a null
        // object.
        EXPECT_EQ(s.RunArgs(fn::kNewPoolObject, {c.kind, c.address, 128, 0x200, 6}).r3, c.address);
        if (c.table != 0) {
            EXPECT_EQ(s.Word(kAt + po::kVtable), c.table);
            EXPECT_EQ(s.Word(kAt + po::kData), kAt + 128);
            EXPECT_EQ(s.Word(kAt + po::kCapacity), 0x200u);
            EXPECT_EQ(s.Word(kAt + po::kIndex), 6u);
            EXPECT_EQ(s.Word(kAt + 56), c.package ? kMarker + 56 : 0u);
        } else {
            // For the null address this checks that nothing was written at kAt either.
            EXPECT_EQ(s.Word(kAt + po::kVtable), kMarker);
            EXPECT_EQ(s.Word(kAt + 56), kMarker + 56);
        }
        for (uint32_t constructor : {fn::kCourseAreaModelConstruct, fn::kAreaModelConstruct}) {
            const auto calls = s.log.CallsTo(constructor);
            ASSERT_EQ(calls.size(), constructor == c.constructor ? 1u : 0u);
            if (!calls.empty()) {
                EXPECT_EQ(calls[0].r[0], kAt);
                EXPECT_EQ(calls[0].r[1], 128u);
                EXPECT_EQ(calls[0].r[2], 0x200u);
                EXPECT_EQ(calls[0].r[3], 6u);
            }
        }
        const auto packages = s.log.CallsTo(fn::kResourcePackage);
        const bool package = c.package || c.package_at != cs::kinds::kPackage;
        ASSERT_EQ(packages.size(), package ? 1u : 0u);
        if (package) {
            EXPECT_EQ(packages[0].r[0], kAt + c.package_at);
        }
    }
}

TEST_P(SceneryRecord, ModelAssetNamesTheAreasModelsOrMinusOne) {
    namespace rt = cs::resource_table;
    constexpr uint32_t kConfig = kRecords + 0x400;
    // Areas are looked up by position, not by their first value. The other two are the first and
    // last asset, both inclusive: area 0 spans 100 to 104, area 1 is empty because 199 is below
    // 200, and area 2 has no upper end.
    const uint32_t table =
        s.WriteCourse(0, {.areas = {{10, 100, 104}, {11, 200, 199}, {12, 300, rt::kOpenLast}, {13, 0, 0}}});
    s.Put(kConfig + cs::config::kResourceTable, table);
    struct Case {
        uint64_t area, model;
        uint64_t result;
    };
    // Model 5 of area 0 would be 105, past 104, so it gives minus one. Model 0xFFFFFFFF would wrap
    // to 99, below the last asset, and must still be refused. In the open area, 300 + 0x7FFFFFFF
    // is 0x8000012B and must come back without sign extension. Area 3 shows that asset 0 is a
    // valid answer, and area 4 is one past the table.
    const std::vector<Case> cases = {
        {0, 0, 100},
        {0, 4, 104},
        {0, 5, kNone},
        {0, 0xFFFFFFFFull, kNone},
        {1, 0, kNone},
        {2, 0, 300},
        {2, 0x7FFFFFFFull, 300 + 0x7FFFFFFFull},
        {2, 0xFFFFFFFFull, 299},  // the sum wraps in 32 bits
        {3, 0, 0},
        {3, 1, kNone},
        {4, 0, kNone},
        {0xFFFFFFFFull, 0, kNone},
        {0x100000000ull, 0x100000001ull, 101},  // only the low words count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "area " << c.area << ", model " << c.model);
        EXPECT_EQ(s.Run(fn::kModelAsset, kConfig, c.area, c.model).r3, c.result);
    }
}

TEST_P(SceneryRecord, ModelListInitChainsTheNodesAndKeepsTheModels) {
    namespace ml = cs::model_list;
    const uint32_t list = kRecords + 0x600;
    Fill(list, ml::kSize);
    s.Run(fn::kModelListInit, list);
    EXPECT_EQ(s.Word(list + ml::kCount), 0u);
    for (uint32_t j = 0; j < ml::kNodeCount; ++j) {
        // Each node links to the following one and the last holds 0xFFFF as the end mark, while
        // its slot number equals its own index.
        EXPECT_EQ(s.image.Read<uint16_t>(list + ml::Next(j)), j + 1 < ml::kNodeCount ? j + 1 : 0xFFFFu) << j;
        EXPECT_EQ(s.image.Read<uint16_t>(list + ml::Slot(j)), j) << j;
    }
    // The free chain starts at node 0 and so holds every node, while the first used node below is
    // 0xFFFF, meaning none.
    EXPECT_EQ(s.image.Read<uint16_t>(list + ml::kFirstFree), 0u);
    EXPECT_EQ(s.image.Read<uint16_t>(list + ml::kWord262), 0xFFFFu);
    EXPECT_EQ(s.image.Read<uint16_t>(list + ml::kFirst), 0xFFFFu);
    EXPECT_EQ(s.image.Read<uint16_t>(list + ml::kWord266), 0xFFFFu);
    EXPECT_EQ(s.image.Read<uint16_t>(list + ml::kWord268), 0u);
    // Guest words are big-endian, so the halfword at +270 is the low half of the marker written at
    // +268, that is 268. Its survival shows that only a halfword is cleared at +268.
    EXPECT_EQ(s.image.Read<uint16_t>(list + 270), static_cast<uint16_t>(kMarker + 268));
    // The model storage keeps its old contents; with the count at 0, no entry in it is in use yet.
    for (uint32_t at = ml::kModels; at < ml::kSize; at += 4) EXPECT_EQ(s.Word(list + at), kMarker + at) << at;
}

// Every test runs once per set, though only the create test has expected values that differ
// between them.
INSTANTIATE_TEST_SUITE_P(BothSets, SceneryRecord, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

}  // namespace QEL_TEST_UNIT
}  // namespace
