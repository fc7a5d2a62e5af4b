// The globals as main finds them once the start-up walk has run the title's
// table: every word an initialiser builds, over memory that was dirty before.
#include <string>
#include <utility>
#include <vector>

#include "records/racer_snapshots.h"
#include "records/static_init.h"
#include "startup_fixture.h"
#include "support/snapshot_map.h"
#include "cameras/flags.h"
#include "cameras/library_camera.h"
#include "records/camera_pass.h"
#include "support/scoped_switch.h"
#include "support/stand_in.h"

// The movie table's array is built; its stand-in lets the tests record the call.
QEL_TEST_STAND_IN(8211B0E8)

namespace static_init_test {
namespace {
namespace QEL_TEST_UNIT {

namespace si = static_init;

// Dirties memory, runs the initialisers, and checks both the words they must write and the words
// they must leave alone. Most tests run the whole title table through WalkTitleTable; a few run
// one initialiser when its inputs or a failed allocation matter. A word still equal to the dirt
// pattern was not written, so the same comparison serves both kinds of check. Larger objects are
// compared against a second image or a computed map instead of a short list of words.
constexpr uint32_t kDirtWord = 0xCDCDCDCDu;
constexpr uint32_t kOne = kOneWord;
constexpr uint32_t kZero = kZeroWord;

struct GlobalCase {
    const char* name;
    uint32_t address;
    uint32_t size;                                     // dirtied before the walk
    // Offsets count from address; an expected kDirtWord states that the initialiser must not touch
    // that word.
    std::vector<std::pair<uint32_t, uint32_t>> words;  // offset, word after the walk
};

std::vector<std::pair<uint32_t, uint32_t>> Matrix(uint32_t diagonal, uint32_t rest) {
    std::vector<std::pair<uint32_t, uint32_t>> words;
    // Every fifth word lies on the diagonal of a 4 x 4 matrix: indices 0, 5, 10 and 15, at offsets
    // 0, 20, 40 and 60.
    for (uint32_t i = 0; i < 16; ++i) words.emplace_back(4 * i, i % 5 == 0 ? diagonal : rest);
    return words;
}

// The list is taken by value, so the addition goes into this function's own copy.
std::vector<std::pair<uint32_t, uint32_t>> With(std::vector<std::pair<uint32_t, uint32_t>> words,
                                                std::pair<uint32_t, uint32_t> more) {
    words.push_back(more);
    return words;
}

const uint32_t kLastSlot = si::kRequestSlots + si::kRequestSlotSize * (si::kRequestSlotCount - 1);

// Array rows mostly probe the last element, which shows that the loop reached its end: record 18
// of nineteen starts at 36 x 18 = 648. The {64, 1} after the identity copy is the integer 1, while
// kOne is the word used on the diagonals.
const GlobalCase kGlobals[] = {
    {"ZeroMatrix", 0x8266D000, 64, Matrix(kZero, kZero)},
    {"IdentityFromRows", 0x8266D040, 64, Matrix(kOne, kZero)},
    {"IdentityMatrix", 0x82953740, 64, Matrix(kOne, kZero)},
    {"IdentityCopyAndItsOne", 0x82638200, 68, With(Matrix(kOne, kZero), {64, 1})},
    {"RequestQueueHead", si::kRequestQueueHead, 20, {{0, 0x82001DD4}, {4, 0}, {8, 0}, {12, 0}, {16, 0}}},
    {"FirstRequestSlot", si::kRequestSlots, 92, {{0, 0x82001DD8}, {4, 0}, {8, kDirtWord}}},
    {"LastRequestSlot", kLastSlot, 92, {{0, 0x82001DD8}, {4, 0}, {88, kDirtWord}}},
    {"ActionMapperStates", 0x826BAB80, 32, {{0, kDirtWord}, {4, 0}, {8, kDirtWord}, {12, 0}, {20, 0}, {28, 0}}},
    {"SceneRecordWords", 0x826C5110 + 64 * 15, 64, {{12, kOne}, {28, kOne}, {44, kOne}, {60, kDirtWord}, {0, kDirtWord}}},
    {"InputBlockAndItsWord", 0x826BAB1C, 0x58, {{0, 0}, {28, 0}, {32, 0}, {60, 0}, {64, kDirtWord}, {0x54, 0}}},
    {"UiMoviesCount", si::kUiMoviesTable, 12, {{8, 0}}},
    {"WordsAt82616FF4", 0x82616FF4, 8, {{0, 0}, {4, 0}}},
    {"WordsAt826170A4", 0x826170A4, 8, {{0, 0}, {4, 0}}},
    {"LastOfNineteenRecords", 0x826C5DDC + 36 * 18, 36, {{0, 0}, {4, 0}, {8, 0}, {12, kDirtWord}}},
    {"EdramTiles", 0x826C5DC0, 4, {{0, kEdramTilesAnswer}}},
    {"OnlineBlock7670", 0x826C7670, 384, {{0, 0}, {380, 0}}},
    {"OnlineBlock7318", 0x826C7318, 384, {{0, 0}, {380, 0}}},
    {"LastCameraAnimation", 0x826C79B8 + 264 * 255, 264, {{0, 0}, {4, kDirtWord}, {260, 0}}},
    {"CameraAnimationCount", 0x826D81B8, 4, {{0, 0}}},
    {"GarageCarWords", 0x82814EB8, 2 * 1972, {{1968, 0}, {1972 + 1968, 0}, {1964, kDirtWord}}},
    {"EngineVectorsOfThree", 0x8296B950, 48, {{12, kOne}, {28, kOne}, {44, kOne}, {0, kDirtWord}}},
    {"EngineVectorsOfEight", 0x8296BC60, 128, {{12, kOne}, {124, kOne}, {120, kDirtWord}}},
    {"OnlineLibraryBlock", 0x82957680, 48, {{0, 0}, {40, 0}, {44, kDirtWord}}},
    {"ArchiveNameString", si::kArchiveName, 28, {{si::kStringLength, 9}, {si::kStringCapacity, 15}}},
    {"ArchivePrefixString", si::kArchivePrefix, 28, {{si::kStringLength, 13}, {si::kStringCapacity, 15}}},
};

class GlobalsAfterStartup : public StartupTest, public testing::WithParamInterface<GlobalCase> {};

TEST_P(GlobalsAfterStartup, HoldTheirStartValues) {
    const GlobalCase& global = GetParam();
    // Must come before the walk, otherwise a word that was already right would pass without being
    // written.
    Fill(global.address, global.size);
    ASSERT_EQ(WalkTitleTable(), 0u);
    for (const auto& [offset, word] : global.words) {
        EXPECT_EQ(Read<uint32_t>(global.address + offset), word) << "+" << offset;
    }
}

INSTANTIATE_TEST_SUITE_P(StaticInit, GlobalsAfterStartup, testing::ValuesIn(kGlobals),
                         [](const testing::TestParamInfo<GlobalCase>& info) { return std::string(info.param.name); });

// Each of the 21 passes holds the camera Camera::Camera makes at its
// address from the same title words (the walk runs the translated
// constructor; the reference is built again here natively over the same
// dirt), then the table and the constant one at five words after it.
TEST_F(StartupTest, CameraPassesHoldConstructedCamerasWithTheirTableAndFiveOnes) {
    Fill(camera_pass::kPasses, camera_pass::kRecordSize * camera_pass::kCount);
    {
        // The inner block limits the switch to the walk; the earlier setting returns when the
        // block ends.
        test_support::ScopedSwitch translated(FLAGS_native_cameras_storage_(), false);
        WalkTitleTable();
    }
    // Cloned after the walk, so the reference holds the same title words that the constructor
    // reads.
    const test_support::GuestImage reference = image_.Clone();
    for (uint32_t i = 0; i < camera_pass::kCount; ++i) {
        const uint32_t pass = camera_pass::kPasses + camera_pass::kRecordSize * i;
        // The clone already contains the finished camera. Without fresh dirt, a word the native
        // constructor failed to write would still match.
        for (uint32_t k = 0; k < library_camera::kSize; ++k) reference.Write<uint8_t>(pass + k, kDirt);
        cameras::Construct(reference.base(), pass, test_support::kStackTop - 0x1000);
        for (uint32_t k = 0; k < library_camera::kSize; k += 4)
            ASSERT_EQ(Read<uint32_t>(pass + k), reference.Read<uint32_t>(pass + k)) << "pass " << i << " +" << k;
        EXPECT_EQ(Read<uint32_t>(pass), library_camera::kVtable) << i;
        // The offsets are 16 bytes apart except that 460 is left out, and the next check covers
        // that one.
        for (uint32_t offset : {412u, 428u, 444u, 476u, 492u}) EXPECT_EQ(Read<uint32_t>(pass + offset), kOne) << i;
        EXPECT_EQ(Read<uint32_t>(pass + 460), kDirtWord) << "the lane between stays " << i;
    }
}

// The fourteen blocks of the two static snapshot objects are built by their
// constructor: lane 3 of every vector member holds the constant one (the
// five track records' vectors) or zero (all others), and no other byte of
// the objects is written.
TEST_F(StartupTest, TheStaticSnapshotBlocksHoldTheirLaneThreeConstants) {
    for (const uint32_t object : {si::kSnapshotsA, si::kSnapshotsB}) Fill(object, racer_snapshots::kSize);
    WalkTitleTable();
    namespace map = test_support::snapshot_map;
    // Indexed by byte offset, although only every fourth element is used, so the offsets of the
    // map fit without conversion.
    std::vector<uint32_t> expected(racer_snapshots::kSize, kDirtWord);
    std::vector<bool> lane(racer_snapshots::kSize, false);
    for (const auto& [constant, word] : {std::pair{map::LaneConstant::kK30, kOne}, std::pair{map::LaneConstant::kK34, kZero}})
        for (const uint32_t at : map::LaneThreeWords(constant))
            for (uint32_t k = 0; k < racer_snapshots::kBlockCount; ++k) {
                // Start of the block area, plus k whole blocks, plus the word's place within its
                // block; the same offsets apply to both objects.
                const uint32_t offset = racer_snapshots::kBlocks + racer_snapshots::kBlockSize * k + at;
                expected[offset] = word;
                lane[offset] = true;
            }
    for (const uint32_t object : {si::kSnapshotsA, si::kSnapshotsB})
        for (uint32_t at = 0; at < racer_snapshots::kSize; at += 4) {
            // Words outside the map must still be dirt, so a stray write anywhere in the object
            // fails as surely as a missing constant.
            const uint32_t want = lane[at] ? expected[at] : kDirtWord;
            ASSERT_EQ(Read<uint32_t>(object + at), want) << std::hex << "object 0x" << object << " +" << std::dec << at;
        }
}

TEST_F(StartupTest, ObjectsWithConstructorsAreBuiltInTheirOrder) {
    WalkTitleTable();
    EXPECT_EQ(ObjectsOf(kOrderedMapConstruct), (std::vector<uint32_t>{0x826C77F0, 0x826C77FC, 0x826C7808, 0x826C7814}));
    // Two objects 1972 bytes apart, the lower address first.
    EXPECT_EQ(ObjectsOf(kGarageCarReset), (std::vector<uint32_t>{0x82814EB8, 0x82814EB8 + 1972}));
    EXPECT_EQ(ObjectsOf(kOnlineSessionConstruct), std::vector<uint32_t>{si::kOnlineSession});
    EXPECT_EQ(ObjectsOf(kOnlineStateClearNine), std::vector<uint32_t>{si::kOnlineState});
    EXPECT_EQ(ObjectsOf(kUiMoviesAllocTable), std::vector<uint32_t>{si::kUiMoviesTable});
    const auto surface = fakes_.CallsTo(kSurfaceEdramTiles);
    // Stops the test before surface[0] is read from an empty list.
    ASSERT_EQ(surface.size(), 1u);
    EXPECT_EQ(surface[0].at_entry.r3, 1024u);
    EXPECT_EQ(surface[0].at_entry.r4, 576u);
    EXPECT_EQ(surface[0].at_entry.r5, 0x1A2201BFu);
    EXPECT_EQ(surface[0].at_entry.r6, 1u);
}

TEST_F(StartupTest, TheArchiveStringsHoldTheirTexts) {
    WalkTitleTable();
    std::string name, prefix;
    // The buffer starts at +4; ten bytes are the nine characters and the terminator.
    for (uint32_t i = 0; i < 10; ++i) name += static_cast<char>(Read<uint8_t>(si::kArchiveName + 4 + i));
    for (uint32_t i = 0; i < 14; ++i) prefix += static_cast<char>(Read<uint8_t>(si::kArchivePrefix + 4 + i));
    // The zero is appended separately because a string built from a literal ends before its
    // terminator.
    EXPECT_EQ(name, std::string("ARCHIVE01") + '\0');
    // The doubled backslash is one character, which makes 13 characters and the terminator.
    EXPECT_EQ(prefix, std::string("data\\archives") + '\0');
}

TEST_F(StartupTest, TheDeferredFreeListGetsAHeadNodeLinkedToItself) {
    Fill(si::kDeferredFreeList, 12);
    WalkTitleTable();
    const uint32_t head = Read<uint32_t>(si::kDeferredFreeList + 4);
    ASSERT_NE(head, 0u);
    // Both links of the node point back to it, the form of an empty circular list.
    EXPECT_EQ(Read<uint32_t>(head), head);
    EXPECT_EQ(Read<uint32_t>(head + 4), head);
    EXPECT_EQ(Read<uint32_t>(si::kDeferredFreeList + 8), 0u);
    EXPECT_EQ(Read<uint32_t>(si::kDeferredFreeList), kDirtWord) << "the list's first word is not the initialiser's";
    // at throws when no allocation was recorded, where plain indexing would be undefined.
    EXPECT_EQ(fakes_.CallsTo(si::kOperatorNew).at(0).at_entry.r3, 12u);
}

TEST_F(StartupTest, WithoutAHeadNodeTheDeferredFreeListIsLeftEmpty) {
    Fill(si::kDeferredFreeList, 12);
    fail_allocations_ = true;
    // Run alone, not through the walk, so the registered list can contain only this initialiser's
    // own entry.
    Run(&sub_825DA4E0);
    EXPECT_EQ(Read<uint32_t>(si::kDeferredFreeList + 4), 0u);
    EXPECT_EQ(Read<uint32_t>(si::kDeferredFreeList + 8), 0u);
    // That function finds a zero head later and then neither clears nor frees.
    EXPECT_EQ(Registered(), std::vector<uint32_t>{0x825DB2E0}) << "the exit-time function is registered all the same";
}

// The shader entry tables: the texts' lengths are 3 x entry + table, so
// the font's first text is empty.
struct ShaderCase {
    const char* name;
    PPCFunc* initialiser;
    uint32_t table_index;
    uint32_t entries;
    uint32_t count;
};

// The lengths tell the tables apart: entry 0 of the vertex table has length 1, and entry 4 of the
// drawer's pixel table has 3 x 4 + 2 = 14.
const ShaderCase kShaderCases[] = {
    {"FontPixelShaders", &sub_825D9590, 0, 0x826C5C04, 4},
    {"DrawerVertexShaders", &sub_825DA5D0, 1, 0x82970F2C, 2},
    {"DrawerPixelShaders", &sub_825DA648, 2, 0x82970F44, 5},
};

class ShaderEntries : public StartupTest, public testing::WithParamInterface<ShaderCase> {};

TEST_P(ShaderEntries, PointAtTheirTextsWithTheLengthWithoutTheTerminator) {
    const ShaderCase& table = GetParam();
    // The texts must be in memory before the run, because the expected entries point at them and
    // carry their lengths.
    WriteShaderTexts();
    // One entry more than the table holds. For the vertex shaders, 0x82970F2C + 24 is 0x82970F44,
    // the start of the pixel table, which stays dirty because only one initialiser runs.
    Fill(table.entries, 12 * table.count + 12);
    Run(table.initialiser);
    for (uint32_t i = 0; i < table.count; ++i) {
        const uint32_t entry = table.entries + 12 * i;
        EXPECT_EQ(Read<uint32_t>(entry), ShaderText(table.table_index, i)) << i;
        EXPECT_EQ(Read<uint32_t>(entry + 4), ShaderTextLength(table.table_index, i)) << i;
        EXPECT_EQ(Read<uint32_t>(entry + 8), 0u) << "no shader until its owner compiles the text " << i;
    }
    EXPECT_EQ(Read<uint32_t>(table.entries + 12 * table.count), kDirtWord) << "nothing past the last entry";
    EXPECT_TRUE(Registered().empty());
}

INSTANTIATE_TEST_SUITE_P(StaticInit, ShaderEntries, testing::ValuesIn(kShaderCases),
                         [](const testing::TestParamInfo<ShaderCase>& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace static_init_test
