// The scenery's small pool object classes as translated: the kind-0 buffer
// object's and the plain object's loads, the catalogue lookup of an area's
// lights and of an area's model by both key halves, the builds from packed
// tables (entries outside their read are absent, light sets checked), the
// area model's reset of only what it built, and the requests that are not
// made (a key with no catalogue entry) or go elsewhere (no shared buffer).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "course_scenery/flags.h"
#include "qel_pch.h"
#include "records/course_scenery.h"
#include "support/course_parts.h"
#include "support/course_scenery_image.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::course_scenery;
namespace cs = ::course_scenery;
namespace po = cs::pool_object;
namespace cls = cs::classes;
namespace cfn = cs::class_fn;
namespace rec = cs::record;
namespace fn = cs::fn;

constexpr uint32_t kScenery = kRecords + 0x2000;
constexpr uint32_t kCatalogue = kRecords + 0x3000;
constexpr uint32_t kObject = kRecords + 0x4000;
constexpr uint32_t kData = kRecords + 0x5000;  // the object's data area
constexpr uint32_t kDataBytes = 0x1000;
constexpr uint32_t kKind0Buffer = kRecords + 0x8000;
constexpr uint32_t kKind0Word = kRecords + 0x9000;

struct CatalogueEntry {
    uint16_t high, low;
    uint32_t resource;
};

class PoolClasses : public ::testing::TestWithParam<ConstantSet> {
protected:
    PoolClasses() {
        s.Put(cs::global::kCurrent, kScenery);
        s.Fake(fn::kResourceById, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0x55; });
        for (uint32_t callee : {cfn::kModelLoad, cfn::kPackageLoad, cfn::kModelUnload, cfn::kPackageRelease,
                                cfn::kModelConstruct, fn::kResourcePackage})
            s.Fake(callee);
        s.Put(kObject + po::kData, kData);
        s.Put(kObject + po::kCapacity, kDataBytes);
        s.Put(kObject + po::kUsed, 0);
        s.Put(kObject + po::kFlags, po::kInUse | po::kRequested | po::kLoaded);
        s.Put(kObject + po::kExpiry, po::kNotExpiring);
    }
    // The current scenery's list at `list` given a catalogue.
    void UseCatalogue(uint32_t list, const std::vector<CatalogueEntry>& entries) const {
        s.Put(kScenery + list + cs::list::kCapacity, static_cast<uint32_t>(entries.size()));
        s.Put(kScenery + list + cs::list::kCatalogue, kCatalogue);
        for (uint32_t n = 0; n < entries.size(); ++n) {
            const uint32_t at = kCatalogue + cs::catalogue::kSize * n;
            s.image.Write<uint16_t>(at + cs::catalogue::kHigh, entries[n].high);
            s.image.Write<uint16_t>(at + cs::catalogue::kLow, entries[n].low);
            s.Put(at + cs::catalogue::kResource, entries[n].resource);
        }
    }
    void Key(uint32_t at, uint16_t high, uint16_t low) const {
        s.image.Write<uint16_t>(kObject + at, high);
        s.image.Write<uint16_t>(kObject + at + 2, low);
    }
    uint32_t Flags() const { return s.Word(kObject + po::kFlags); }
    size_t Count(uint32_t callee) const { return s.log.CallsTo(callee).size(); }

    CourseSceneryImage s{GetParam()};
    test_support::ScopedSwitch translated_{FLAGS_native_course_scenery_storage_(), false};
};

TEST_P(PoolClasses, TheBufferObjectReadsTheKindZeroResourceIntoTheScenerysBuffer) {
    s.Put(kScenery + rec::kKind0Buffer, kKind0Buffer);
    s.Put(kScenery + rec::kKind0IdWord, kKind0Word);
    s.Put(kKind0Word, 23456);
    s.Run(cfn::kBufferLoad, kObject);
    EXPECT_EQ(s.Word(kObject + cls::kBuffer), kKind0Buffer);
    EXPECT_EQ(Flags(), po::kInUse);
    const auto reads = s.log.CallsTo(fn::kResourceById);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].r[0], 23456u);
    EXPECT_EQ(reads[0].r[1], kKind0Buffer);
    EXPECT_EQ(reads[0].r[2], fn::kOnLoaded);
    EXPECT_EQ(reads[0].r[3], kObject);
    EXPECT_EQ(reads[0].r[4], 0u);
    EXPECT_EQ(reads[0].r[5], 0u);
}

TEST_P(PoolClasses, ThePlainObjectIsLoadedAtOnce) {
    s.Put(kObject + po::kFlags, 0x3F);
    s.Run(cfn::kPlainLoad, kObject);
    EXPECT_EQ(Flags(), 0x09u);
    EXPECT_EQ(Count(fn::kResourceById), 0u);
}

// The first entry whose two halves both match gives the id; a key that
// matches one half only, or nothing, requests nothing.
TEST_P(PoolClasses, TheCatalogueLookupMatchesBothKeyHalves) {
    const std::vector<CatalogueEntry> catalogue = {
        {2, 4, 101}, {1, 5, 102}, {5, 2, 103}, {2, 5, 104}, {2, 5, 105}, {0, 0, 106}};
    struct Case {
        const char* name;
        uint16_t high, low;
        int64_t resource;  // -1: no request
    };
    const std::vector<Case> cases = {
        {"both halves, first of two", 2, 5, 104}, {"the first entry", 2, 4, 101}, {"the last entry", 0, 0, 106},
        {"halves swapped", 5, 2, 103},             {"high half only", 2, 7, -1},   {"low half only", 9, 5, -1},
    };
    for (const bool lights : {false, true}) {
        const uint32_t list = lights ? rec::kAreaList : rec::kObjectList;
        UseCatalogue(list, catalogue);
        s.Put(kScenery + rec::kSharedBuffer, kSharedBuffer);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (lights ? " (lights)" : " (model)"));
            s.log.Clear();
            s.AnswerResourceSizes({{104, 200}, {101, 64}, {106, 8}, {103, 100}});
            s.Put(kObject + po::kUsed, 0);
            s.Put(kObject + po::kFlags, 0x3D);
            Key(lights ? cls::kLightsKeyHigh : cls::kModelKeyHigh, c.high, c.low);
            s.Run(lights ? cfn::kLightsLoad : cfn::kAreaModelLoad, kObject);
            EXPECT_EQ(Flags(), po::kInUse);
            const auto reads = s.log.CallsTo(fn::kResourceById);
            if (c.resource < 0) {
                EXPECT_TRUE(reads.empty());
                EXPECT_EQ(Count(fn::kResourceSize), 0u);
                EXPECT_EQ(s.Word(kObject + po::kUsed), 0u);
                continue;
            }
            ASSERT_EQ(reads.size(), 1u);
            EXPECT_EQ(reads[0].r[0], static_cast<uint32_t>(c.resource));
            EXPECT_EQ(reads[0].r[1], lights ? kData : kSharedBuffer);
            EXPECT_EQ(reads[0].r[2], lights ? cfn::kLightsOnLoaded : cfn::kAreaModelOnLoaded);
            EXPECT_EQ(reads[0].r[3], kObject);
        }
    }
}

// An area model of key (2, 5) built from a shared buffer whose table has
// only entry 0: the model loaded, no package; its reset unloads the model
// and leaves the package alone.
TEST_P(PoolClasses, AnAreaModelResetsOnlyWhatItBuilt) {
    const Part table = AreaModelPart(0x11111111u, true, false);
    const std::vector<uint8_t> bytes = table.bytes;
    s.image.WriteBytes(kSharedBuffer, bytes);
    s.Put(kScenery + rec::kSharedBuffer, kSharedBuffer);
    s.Put(kObject + cls::kLoadedModel, 0xDEAD0001u);
    s.Put(kObject + cls::kLoadedPackage, 0xDEAD0002u);
    s.Run(cfn::kAreaModelOnLoaded, 0x55, kSharedBuffer, bytes.size(), kObject);
    EXPECT_EQ(s.Word(kObject + cls::kLoadedModel), kObject + cls::kModel);
    EXPECT_EQ(s.Word(kObject + cls::kLoadedPackage), 0u);
    const auto loads = s.log.CallsTo(cfn::kModelLoad);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].r[0], kObject + cls::kModel);
    EXPECT_EQ(loads[0].r[1], kSharedBuffer + table.OffsetOf(0));
    EXPECT_EQ(loads[0].r[2], 0u);
    EXPECT_EQ(Count(cfn::kPackageLoad), 0u);
    EXPECT_EQ(Flags() & po::kLoaded, po::kLoaded);

    s.log.Clear();
    s.Run(cfn::kAreaModelReset, kObject);
    ASSERT_EQ(Count(cfn::kModelUnload), 1u);
    EXPECT_EQ(s.log.CallsTo(cfn::kModelUnload)[0].r[0], kObject + cls::kModel);
    EXPECT_EQ(Count(cfn::kPackageRelease), 0u);
    EXPECT_EQ(s.Word(kObject + cls::kLoadedModel), 0u);
    EXPECT_EQ(Flags(), 0u);
    EXPECT_EQ(s.Word(kObject + po::kExpiry), po::kNotExpiring);
}

TEST_P(PoolClasses, AnAreaModelWithBothEntriesLoadsAndReleasesBoth) {
    const Part table = AreaModelPart(0x11111111u);
    const std::vector<uint8_t> bytes = table.bytes;
    s.image.WriteBytes(kSharedBuffer, bytes);
    s.Put(kScenery + rec::kSharedBuffer, kSharedBuffer);
    s.Run(cfn::kAreaModelOnLoaded, 0x55, kSharedBuffer, bytes.size(), kObject);
    EXPECT_EQ(s.Word(kObject + cls::kLoadedPackage), kObject + cls::kPackage);
    const auto packages = s.log.CallsTo(cfn::kPackageLoad);
    ASSERT_EQ(packages.size(), 1u);
    EXPECT_EQ(packages[0].r[0], kObject + cls::kPackage);
    EXPECT_EQ(packages[0].r[1], kSharedBuffer + table.OffsetOf(1));
    s.Run(cfn::kAreaModelReset, kObject);
    ASSERT_EQ(Count(cfn::kPackageRelease), 1u);
    EXPECT_EQ(s.log.CallsTo(cfn::kPackageRelease)[0].r[0], kObject + cls::kPackage);
    EXPECT_EQ(Count(cfn::kModelUnload), 1u);
    EXPECT_EQ(s.Word(kObject + cls::kLoadedPackage), 0u);
}

// Every hostile count and offset of the shared buffer's table: each entry is
// either inside the read or absent, and the loaders see no other address.
TEST_P(PoolClasses, AnAreaModelTableOutsideItsReadBuildsNothingFromOutside) {
    const Part table = AreaModelPart(0x11111111u);
    s.Put(kScenery + rec::kSharedBuffer, kSharedBuffer);
    for (const PartMutation& mutation : HostileForms(table)) {
        SCOPED_TRACE(mutation.name);
        s.log.Clear();
        s.image.WriteBytes(kSharedBuffer, mutation.bytes);
        s.Run(cfn::kAreaModelOnLoaded, 0x55, kSharedBuffer, table.Size(), kObject);
        for (uint32_t callee : {cfn::kModelLoad, cfn::kPackageLoad}) {
            for (const auto& call : s.log.CallsTo(callee)) {
                EXPECT_GE(call.r[1], kSharedBuffer);
                EXPECT_LE(call.r[1] + 4, kSharedBuffer + table.Size());
            }
        }
        const uint32_t model = s.Word(kObject + cls::kLoadedModel);
        EXPECT_TRUE(model == 0 || model == kObject + cls::kModel);
        EXPECT_EQ(model != 0, Count(cfn::kModelLoad) == 1);
    }
}

// With no shared buffer the read goes into pages of the resource's size,
// which the completion frees once it has built from them.
TEST_P(PoolClasses, AnAreaModelWithoutASharedBufferReadsIntoPagesOfItsOwn) {
    s.FakePhysicalMemory();
    UseCatalogue(rec::kObjectList, {{2, 5, 104}});
    s.AnswerResourceSizes({{104, 300}});
    s.Put(kScenery + rec::kSharedBuffer, 0);
    Key(cls::kModelKeyHigh, 2, 5);
    s.Run(cfn::kAreaModelLoad, kObject);
    const auto reads = s.log.CallsTo(fn::kResourceById);
    ASSERT_EQ(reads.size(), 1u);
    const uint32_t pages = reads[0].r[1];
    EXPECT_NE(pages, 0u);
    ASSERT_EQ(s.LiveBlocks().count(pages), 1u);
    EXPECT_GE(s.AllocationSize(pages), 300u);

    const Part table = AreaModelPart(0x11111111u, true, false);
    s.image.WriteBytes(pages, table.bytes);
    s.Run(cfn::kAreaModelOnLoaded, 0x55, pages, table.Size(), kObject);
    ASSERT_EQ(Count(cfn::kModelLoad), 1u);
    EXPECT_EQ(s.log.CallsTo(cfn::kModelLoad)[0].r[1], pages + table.OffsetOf(0));
    EXPECT_TRUE(s.LiveBlocks().empty());
    EXPECT_EQ(Flags() & po::kLoaded, po::kLoaded);
}

TEST_P(PoolClasses, TheAreaModelConstructorGivesTheModelTheSceneryModelsTable) {
    s.PlaceBuilt(fn::kConstruct);
    s.Put(kObject + cls::kLoadedModel, 0xFFFFFFFFu);
    s.Put(kObject + cls::kLoadedPackage, 0xFFFFFFFFu);
    const PPCContext ctx = s.Run(fn::kAreaModelConstruct, kObject, 64, 0x400, 3);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kObject);
    EXPECT_EQ(s.Word(kObject + po::kVtable), cls::kAreaModelTable);
    EXPECT_EQ(s.Word(kObject + cls::kModel), cls::kSceneryModelTable);
    EXPECT_EQ(s.Word(kObject + po::kData), kObject + 64);
    EXPECT_EQ(s.Word(kObject + cls::kLoadedModel), 0u);
    EXPECT_EQ(s.Word(kObject + cls::kLoadedPackage), 0u);
    ASSERT_EQ(Count(cfn::kModelConstruct), 1u);
    EXPECT_EQ(s.log.CallsTo(cfn::kModelConstruct)[0].r[0], kObject + cls::kModel);
    ASSERT_EQ(Count(fn::kResourcePackage), 1u);
    EXPECT_EQ(s.log.CallsTo(fn::kResourcePackage)[0].r[0], kObject + cls::kPackage);
}

// An area's light set: entry 0 of the read, a packed table of light group
// tables, kept only when its entries, their groups and lights lie inside
// the read.
TEST_P(PoolClasses, AnAreasLightsAreKeptOnlyInsideTheirRead) {
    // A group: 60 bytes (+44 the light count), then 48 bytes per light.
    auto group = [](uint32_t count) {
        std::vector<uint32_t> g(15, 0);
        g[11] = count;
        g.insert(g.end(), 12 * count, 0x3F800000u);
        return g;
    };
    std::vector<uint32_t> groups = group(2);
    const std::vector<uint32_t> second = group(1);
    groups.insert(groups.end(), second.begin(), second.end());
    constexpr uint32_t kFirstCount = 4 + 11;  // the first group's light count, in words
    constexpr uint32_t kNone = 0xFFFFFFFEu;   // the set's word as built
    struct Case {
        const char* name;
        uint32_t group_count;
        uint32_t first_lights;  // the first group's light count word
        uint32_t cut;           // bytes taken off the read's size
        bool kept;
        uint32_t set_count = kNone;    // the set's count word (little-endian)
        uint32_t set_offset = kNone;   // its second entry's offset
    };
    const std::vector<Case> cases = {
        {"two groups of 2 and 1 lights", 2, 2, 0, true},
        {"the first group alone", 1, 2, 0, true},
        {"a group table of no groups", 0, 2, 0, true},
        {"a group count past the read", 3, 2, 0, false},
        {"a group count of 0xFFFFFFFF", 0xFFFFFFFFu, 2, 0, false},
        {"the last light cut short", 2, 2, 4, false},
        {"a light count past the read", 2, 4, 0, false},
        {"a light count of 0x7FFFFFFF", 1, 0x7FFFFFFFu, 0, false},
        {"a light count of 0xFFFFFFFF", 1, 0xFFFFFFFFu, 0, false},
        {"no entries: entry 0 starts with 0", 2, 2, 0, false, 0},
        {"a set count past the read", 2, 2, 0, false, 0x01000000u},
        {"a set count of 0xFFFFFFFF", 2, 2, 0, false, 0xFFFFFFFFu},
        {"an entry offset past the read", 2, 2, 0, false, kNone, 0x00100000u},
        {"an entry offset of 0xFFFFFFFF", 2, 2, 0, false, kNone, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> words = {c.group_count, 0, 0, 0};
        words.insert(words.end(), groups.begin(), groups.end());
        words[kFirstCount] = c.first_lights;
        std::vector<uint8_t> entry;
        for (uint32_t w : words)
            for (int b = 3; b >= 0; --b) entry.push_back(static_cast<uint8_t>(w >> (8 * b)));
        // The set: this group table twice over.
        PackedTable set;
        set.Add(entry);
        set.Add(entry);
        std::vector<uint8_t> set_bytes = set.Bytes();
        auto put_le = [&](uint32_t at, uint32_t value) {
            for (int b = 0; b < 4; ++b) set_bytes[at + b] = static_cast<uint8_t>(value >> (8 * b));
        };
        if (c.set_count != kNone) put_le(0, c.set_count);
        if (c.set_offset != kNone) put_le(8, c.set_offset);
        PackedTable table;
        table.Add(set_bytes);
        s.image.WriteBytes(kData, table.Bytes());
        s.Put(kObject + cls::kLights, 0);
        s.Put(kObject + po::kFlags, po::kInUse | po::kPending);
        s.Run(cfn::kLightsOnLoaded, 0x55, kData, table.Size() - c.cut, kObject);
        EXPECT_EQ(s.Word(kObject + cls::kLights), c.kept ? kData + table.OffsetOf(0) : 0u);
        EXPECT_EQ(Flags(), po::kLoadedInUse);
    }
}

// A shared buffer whose table's last word ends at 2^32: both entries are
// built; an offset that would wrap past the window's end is absent.
TEST_P(PoolClasses, ATableEndingAtTheTopOfTheWindowBuildsAndDoesNotWrap) {
    const Part table = AreaModelPart(0x11111111u);
    const uint32_t at = static_cast<uint32_t>((uint64_t{1} << 32) - table.Size());
    s.Put(kScenery + rec::kSharedBuffer, at);
    s.image.WriteBytes(at, table.bytes);
    s.Run(cfn::kAreaModelOnLoaded, 0x55, at, table.Size(), kObject);
    ASSERT_EQ(Count(cfn::kPackageLoad), 1u);
    EXPECT_EQ(s.log.CallsTo(cfn::kPackageLoad)[0].r[1], at + table.OffsetOf(1));
    EXPECT_EQ(s.Word(kObject + cls::kLoadedModel), kObject + cls::kModel);

    s.log.Clear();
    s.image.Write<uint32_t>(at + 8, __builtin_bswap32(table.Size() + 0x10));  // entry 1 past the end
    s.Run(cfn::kAreaModelOnLoaded, 0x55, at, table.Size(), kObject);
    EXPECT_EQ(Count(cfn::kPackageLoad), 0u);
    EXPECT_EQ(s.Word(kObject + cls::kLoadedPackage), 0u);
}

INSTANTIATE_TEST_SUITE_P(BothSets, PoolClasses, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

}  // namespace QEL_TEST_UNIT
}  // namespace
