// The package's lookups over a loaded package of four entries: Count, NameAt
// and ResourceAt by index (a bad index of ResourceAt reads entry 0, a package
// with no entries has no resource), Find by name folding 'A' to 'Z' only,
// with the runtime's compare translated (a fake bound) and native, and the
// package list's two lookups through the list's Get.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "c_runtime/flags.h"
#include "guest/indirect_call.h"
#include "package_fixture.h"
#include "records/engine_lists.h"
#include "support/engine_class_tables.h"
#include "support/scoped_switch.h"

namespace resource_package_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::kScratch;

constexpr int kNone = -1;

class Lookups : public PackageTest {
protected:
    Lookups() {
        file_ = test_support::WritePackageFile(image_, kFile, test_support::LookupEntries(), 0x40);
        EXPECT_EQ(Load(), 0u);
    }
    uint32_t Resource(int entry) const {
        return entry == kNone ? 0 : kHeaderArena + file_.descriptor_offsets[static_cast<size_t>(entry)];
    }
    uint32_t Name(int entry) const {
        return entry == kNone ? 0 : kHeaderArena + file_.name_offsets[static_cast<size_t>(entry)];
    }

    test_support::PackageFile file_;
};

struct IndexCase {
    const char* name;
    uint32_t index;
    int name_entry;      // whose name NameAt answers
    int resource_entry;  // whose resource ResourceAt answers
};

class ByIndex : public Lookups, public testing::WithParamInterface<IndexCase> {};

TEST_P(ByIndex, NameAtAndResourceAtAnswerTheEntryOfTheIndex) {
    const IndexCase& c = GetParam();
    EXPECT_EQ(Count(), 4u);
    EXPECT_EQ(NameAt(c.index), Name(c.name_entry));
    EXPECT_EQ(ResourceAt(c.index), Resource(c.resource_entry));
}

INSTANTIATE_TEST_SUITE_P(Indices, ByIndex,
                         testing::Values(IndexCase{"First", 0, 0, 0}, IndexCase{"Second", 1, 1, 1},
                                         IndexCase{"Third", 2, 2, 2}, IndexCase{"Last", 3, 3, 3},
                                         IndexCase{"TheCount", 4, kNone, 0}, IndexCase{"PastTheCount", 5, kNone, 0},
                                         IndexCase{"SignBit", 0x80000000u, kNone, 0},
                                         IndexCase{"AllOnes", 0xFFFFFFFFu, kNone, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Lookups, TheLoadedNamesAreTheEntriesNames) {
    EXPECT_EQ(Text(NameAt(0)), "Wheel[1]");
    EXPECT_EQ(Text(NameAt(3)), "Caf\xC9");
}

TEST_F(Lookups, CountIsZeroWithoutADirectoryWhateverTheCountWord) {
    image_.Write<uint32_t>(kHolder + rp::kDirectory, 0);
    EXPECT_EQ(Count(), 0u);
    EXPECT_EQ(Holder(rp::kCount), 4u);
}

// qel-fix: with no entries there is no entry 0; the title answered the
// header block plus whatever word lay where entry 0's descriptor offset
// would be (here a pattern past the empty package's header part, and at
// guest address 4 for a holder never loaded).
TEST_F(PackageTest, APackageWithNoEntriesHasNoNamesAndNoResources) {
    test_support::WritePackageFile(image_, kFile, {}, 0x40);
    ASSERT_EQ(Load(), 0u);
    for (uint32_t at = 4; at < 0x40; at += 4) image_.Write<uint32_t>(kHeaderArena + at, 0x00000ABCu);
    image_.Write<uint32_t>(4, 0x00000DEFu);
    constexpr uint32_t kNever = kScratch + 0x300;
    Run(&sub_82596E68, kNever);
    for (const uint32_t holder : {kHolder, kNever}) {
        SCOPED_TRACE(holder == kHolder ? "loaded empty" : "never loaded");
        EXPECT_EQ(Count(holder), 0u);
        for (const uint32_t index : {0u, 1u, 0xFFFFFFFFu}) {
            EXPECT_EQ(NameAt(index, holder), 0u) << index;
            EXPECT_EQ(ResourceAt(index, holder), 0u) << index;
        }
    }
}

// The runtime's case-insensitive compare: 'A' to 'Z' folded to lower case,
// every other byte as it is.
void FoldingCompare(PPCContext& ctx, uint8_t* base) {
    const auto fold = [](uint8_t c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : int{c}; };
    for (uint32_t i = 0;; ++i) {
        const int a = fold(guest::load_be<uint8_t>(base, Low(ctx.r3) + i));
        const int b = fold(guest::load_be<uint8_t>(base, Low(ctx.r4) + i));
        if (a != b || a == 0) {
            ctx.r3 = static_cast<uint64_t>(static_cast<int64_t>(a - b));
            return;
        }
    }
}

struct FindCase {
    const char* name;
    const char* query;
    int entry;  // whose resource Find answers
};

class ByName : public Lookups, public testing::WithParamInterface<std::tuple<FindCase, bool>> {};

TEST_P(ByName, FindFoldsOnlyAsciiCapitals) {
    const auto& [c, native] = GetParam();
    test_support::ScopedSwitch compare(FLAGS_native_c_runtime_storage_(), native);
    if (!native) fakes_.BindBody(kStricmp, &FoldingCompare);
    EXPECT_EQ(Find(c.query), Resource(c.entry));
    if (native) {
        EXPECT_EQ(fakes_.CallCount(kStricmp), 0u);
        return;
    }
    const auto calls = fakes_.CallsTo(kStricmp);
    ASSERT_EQ(calls.size(), c.entry == kNone ? 4u : static_cast<size_t>(c.entry) + 1);
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(Low(calls[i].at_entry.r3), Name(static_cast<int>(i))) << "entry " << i << "'s name first";
        EXPECT_EQ(Low(calls[i].at_entry.r4), kName);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, ByName,
    testing::Combine(testing::Values(FindCase{"Exact", "Wheel[1]", 0}, FindCase{"LowerCase", "wheel[1]", 0},
                                     FindCase{"TheFirstOfTwoThatMatchWins", "WHEEL[1]", 0},
                                     FindCase{"ByteAbove7FExact", "Caf\xC9", 1},
                                     FindCase{"ByteAbove7FWithCapitals", "CAF\xC9", 1},
                                     FindCase{"ByteAbove7FIsNotFolded", "caf\xE9", kNone},
                                     FindCase{"BracketsAreNotFolded", "wheel{1}", kNone},
                                     FindCase{"APrefix", "Wheel[", kNone}, FindCase{"Longer", "Wheel[1]x", kNone},
                                     FindCase{"Empty", "", kNone}),
                     testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "Native" : "Translated");
    });

// The package list: a pointer vector of three allocated entries, two in
// use (the package and 0), with the engine's vector class table.
namespace tables = test_support::engine_class_tables;
constexpr uint32_t kList = kScratch + 0x600;
constexpr uint32_t kListEntries = kScratch + 0x700;

class PackageList : public Lookups {
protected:
    PackageList() {
        test_support::WriteEngineClassTables(image_, 0x82000000u);
        for (const auto& [address, function] : kTranslated) image_.PlaceInLookupTable(address, function);
        image_.Write<uint32_t>(kList + engine_lists::kVectorVtable, engine_lists::kVectorClass);
        image_.Write<uint32_t>(kList + engine_lists::kVectorBody, 0);
        image_.Write<uint32_t>(kList + engine_lists::kVectorFirst, kListEntries);
        image_.Write<uint32_t>(kList + engine_lists::kVectorLast, kListEntries + 8);
        image_.Write<uint32_t>(kList + engine_lists::kVectorEnd, kListEntries + 12);
        image_.Write<uint32_t>(kListEntries, kHolder);
        image_.Write<uint32_t>(kListEntries + 4, 0);
        image_.Write<uint32_t>(kListEntries + 8, kHolder);  // allocated, not in use
    }
    ~PackageList() override {
        for (const auto& [address, function] : kTranslated) image_.PlaceInLookupTable(address, nullptr);
    }

    // Through the class table's slots, as the model code calls them.
    uint32_t ThroughSlot(uint32_t slot, uint32_t package, uint32_t r5) {
        const uint32_t target = Word(engine_lists::kVectorClass + 4 * slot);
        return RunChecked([&](PPCContext& ctx) { guest::CallIndirect(ctx, image_.base(), target); }, kList, package,
                          r5);
    }
    uint32_t ListResourceAt(uint32_t package, uint32_t resource) {
        return ThroughSlot(engine_lists::kSlotResourceAt, package, resource);
    }
    uint32_t ListFind(uint32_t package, const std::string& name) {
        image_.WriteText(kName, name);
        return ThroughSlot(tables::kSlotFindResource, package, kName);
    }

    static constexpr std::pair<uint32_t, PPCFunc*> kTranslated[] = {{tables::kVectorGet, &sub_825946B8},
                                                                     {tables::kVectorResourceAt, &sub_825941D0},
                                                                     {tables::kVectorFindResource, &sub_82594230}};
};

TEST_F(PackageList, ResourceAtTakesThePackageThroughGetAndForwardsTheResourceIndex) {
    EXPECT_EQ(ListResourceAt(0, 2), Resource(2));
    EXPECT_EQ(ListResourceAt(0, 9), Resource(0)) << "the package's own rule for a bad index";
}

TEST_F(PackageList, FindResourceTakesThePackageThroughGetAndFindsTheName) {
    EXPECT_EQ(ListFind(0, "caf\xC9"), Resource(1));
    EXPECT_EQ(ListFind(0, "missing"), 0u);
}

struct MissingCase {
    const char* name;
    uint32_t package;
};

class MissingPackage : public PackageList, public testing::WithParamInterface<MissingCase> {};

TEST_P(MissingPackage, BothLookupsAnswerZero) {
    EXPECT_EQ(ListResourceAt(GetParam().package, 0), 0u);
    EXPECT_EQ(ListFind(GetParam().package, "Wheel[1]"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Packages, MissingPackage,
                         testing::Values(MissingCase{"AZeroEntry", 1}, MissingCase{"IndexAtTheSize", 2},
                                         MissingCase{"IndexFarPast", 0xFFFFFFFFu}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace resource_package_test
