// The resource package over a recorded engine memory: Load copies the two
// parts into the blocks it is given, relocates names and the address words
// of every "TX" texture (the mip word only with more than one level), and
// refuses a wrong magic, a file larger than its heap block or passing the top
// of guest memory, a refused block, a directory or descriptor past the header
// part, a texture descriptor inside the directory and a name that does not
// end in the header part, before anything is fixed up; Find matches names
// ignoring ASCII case, the first of equals winning; Release and the
// destructor give both blocks back once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memory/native_heap.h"
#include "package_fixture.h"
#include "support/fresh_heap.h"
#include "support/log_file_capture.h"

namespace resource_package_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::kScratch;
using test_support::PackageEntry;
using test_support::TextureDescriptor;

TEST_F(PackageTest, TheConstructorZeroesTheSixWordsAndAnswersTheHolder) {
    EXPECT_EQ(HolderWords(), std::vector<uint32_t>(6, 0u));
    EXPECT_EQ(Word(kHolder + 24), 0xC0C0C0C0u) << "the word after the holder";
    image_.Write<uint32_t>(kHolder + 8, 5);
    EXPECT_EQ(Run(&sub_82596E68, kHolder), kHolder);
}

TEST_F(PackageTest, LoadCopiesBothPartsIntoTheirBlocksAndFillsTheHolder) {
    const auto file = test_support::WritePackageFile(image_, kFile, {{"VBUF", "one", {1, 2, 3}}}, 300);
    EXPECT_EQ(Load(), 0u);
    EXPECT_EQ(HolderWords(), (std::vector<uint32_t>{kHeaderArena, file.header_bytes, kDataArena, 300u,
                                                     kHeaderArena + 4, 1u}));
    ASSERT_EQ(fakes_.CallsTo(kAllocVirtual).size(), 1u);
    EXPECT_EQ(Low(fakes_.CallsTo(kAllocVirtual)[0].at_entry.r3), file.header_bytes);
    ASSERT_EQ(fakes_.CallsTo(kAllocHeap).size(), 1u);
    EXPECT_EQ(Low(fakes_.CallsTo(kAllocHeap)[0].at_entry.r3), 300u);
    EXPECT_EQ(Low(fakes_.CallsTo(kAllocHeap)[0].at_entry.r4), 0xBC7F0000u);
    for (uint32_t i = 0; i < 300; ++i) ASSERT_EQ(image_.Read<uint8_t>(kDataArena + i), test_support::DataByte(i)) << i;
    EXPECT_EQ(Word(kHeaderArena + file.descriptor_offsets[0] + 8), 3u);
    EXPECT_EQ(Word(kHeaderArena + 4 + 8), 0x3E3E3E3Eu) << "the entry's third word is copied as it is";
    EXPECT_EQ(Text(Word(kHeaderArena + 4 + 12)), "one") << "the name's offset became its address";
    EXPECT_EQ(Word(kFile + 12 + 4 + 12), file.name_offsets[0]) << "the caller's file is only read";
    EXPECT_TRUE(fakes_.CallsTo(kPrint).empty());
}

// Which address words of an entry's descriptor the load relocates.
struct RelocationCase {
    const char* name;
    const char* type;
    uint32_t levels;
    bool base_moved, mip_moved;
};

class Relocation : public PackageTest, public testing::WithParamInterface<RelocationCase> {};

TEST_P(Relocation, TexturesGetTheDataBlockAddedToTheirAddressFields) {
    const RelocationCase& c = GetParam();
    constexpr uint32_t kBaseWord = 0x00002ABCu, kMipWord = 0x00015FFFu;
    const auto file = test_support::WritePackageFile(
        image_, kFile, {{"VBUF", "first", {9}}, {c.type, "tex", TextureDescriptor(kBaseWord, c.levels, kMipWord)}},
        0x20000);
    ASSERT_EQ(Load(), 0u);
    const uint32_t descriptor = kHeaderArena + file.descriptor_offsets[1];
    EXPECT_EQ(Word(descriptor + 32), c.base_moved ? ((0x2000u + kDataArena) | 0xABCu) : kBaseWord);
    EXPECT_EQ(Word(descriptor + 48), c.mip_moved ? ((0x15000u + kDataArena) | 0xFFFu) : kMipWord);
    EXPECT_EQ(Word(descriptor + 44), TextureDescriptor(kBaseWord, c.levels, kMipWord)[11]) << "the level word stays";
    EXPECT_EQ(Word(descriptor), 0x11110000u) << "the other descriptor words stay";
    EXPECT_EQ(Word(kHeaderArena + file.descriptor_offsets[0]), 9u) << "another type's descriptor is opaque";
}

INSTANTIATE_TEST_SUITE_P(Types, Relocation,
                         testing::Values(RelocationCase{"OneLevelMovesOnlyTheBase", "TX2D", 1, true, false},
                                         RelocationCase{"TwoLevelsMoveTheMipsToo", "TX2D", 2, true, true},
                                         RelocationCase{"SixteenLevels", "TXCM", 16, true, true},
                                         RelocationCase{"AnyTypeBeginningTX", "TX??", 3, true, true},
                                         RelocationCase{"TYIsNoTexture", "TY2D", 3, false, false},
                                         RelocationCase{"LowerCaseTxIsNoTexture", "tx2d", 3, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PackageTest, AWrongMagicLeavesTheHolderAndTakesNoMemory) {
    test_support::WritePackageFile(image_, kFile, {{"VBUF", "one", {1}}}, 16, 0x58505233u);
    EXPECT_EQ(Load(), 0x80004005u);
    EXPECT_EQ(HolderWords(), std::vector<uint32_t>(6, 0u));
    EXPECT_EQ(fakes_.CallCount(kAllocVirtual) + fakes_.CallCount(kAllocHeap), 0u);
    ASSERT_EQ(fakes_.CallsTo(kPrint).size(), 1u);
    EXPECT_EQ(Low(fakes_.CallsTo(kPrint)[0].at_entry.r3), 0x8206CE20u);
}

TEST_F(PackageTest, AnEmptyPackageHasItsBlocksAndNoEntries) {
    const auto file = test_support::WritePackageFile(image_, kFile, {}, 64);
    EXPECT_EQ(Load(), 0u);
    EXPECT_EQ(HolderWords(), (std::vector<uint32_t>{kHeaderArena, file.header_bytes, kDataArena, 64u,
                                                     kHeaderArena + 4, 0u}));
    EXPECT_EQ(Find("anything"), 0u);
}

// qel-fix: a block the engine memory refused: the title copied into and
// relocated against guest address 0.
struct RefusalCase {
    const char* name;
    bool header, data;
    const char* line;
    bool diagnostic;  // the title's own print of a refused data block
};

class Refusal : public PackageTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusal, ARefusedBlockReleasesThePackageAndWritesNothingAtZero) {
    const RefusalCase& c = GetParam();
    refuse_header_ = c.header;
    refuse_data_ = c.data;
    for (uint32_t a = 0; a < 0x400; a += 4) image_.Write<uint32_t>(a, 0x0A0A0A0Au);
    test_support::WritePackageFile(image_, kFile, {{"TX2D", "tex", TextureDescriptor(0x1000, 2, 0x2000)}}, 0x200);
    test_support::LogFileCapture log;
    EXPECT_EQ(Load(), 0x80004005u);
    for (uint32_t a = 0; a < 0x400; a += 4) ASSERT_EQ(Word(a), 0x0A0A0A0Au) << "guest word " << a;
    EXPECT_EQ(HolderWords(), std::vector<uint32_t>(6, 0u));
    EXPECT_NE(log.Text().find(c.line), std::string::npos) << log.Text();
    EXPECT_EQ(fakes_.CallCount(kPrint), c.diagnostic ? 1u : 0u);
    if (c.diagnostic) { EXPECT_EQ(Low(fakes_.CallsTo(kPrint)[0].at_entry.r3), 0x8206CDFCu); }
    // What was had goes back.
    EXPECT_EQ(fakes_.CallCount(kFree), c.header ? 0u : 1u);
    EXPECT_EQ(fakes_.CallCount(kFreeHeap), c.data ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, Refusal,
    testing::Values(RefusalCase{"TheData", false, true, "no memory for the package's data (512 bytes)", true},
                    RefusalCase{"TheHeader", true, false, "no memory for the package's header", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PackageTest, ADirectoryPastTheHeaderPartIsRefused) {
    test_support::WritePackageFile(image_, kFile, {{"VBUF", "one", {1}}}, 16);
    image_.Write<uint32_t>(kFile + 12, 0x10000000u);  // the count
    test_support::LogFileCapture log;
    EXPECT_EQ(Load(), 0x80004005u);
    EXPECT_EQ(HolderWords(), std::vector<uint32_t>(6, 0u));
    EXPECT_NE(log.Text().find("ResourcePackage::Load: the directory of 268435456 entries does not fit"),
              std::string::npos)
        << log.Text();
}

TEST_F(PackageTest, ATextureDescriptorPastTheHeaderPartIsRefused) {
    const auto file =
        test_support::WritePackageFile(image_, kFile, {{"TX2D", "tex", TextureDescriptor(0x1000, 2, 0x2000)}}, 16);
    image_.Write<uint32_t>(kFile + 12 + 4 + 4, file.header_bytes - 8);  // the descriptor's offset
    test_support::LogFileCapture log;
    EXPECT_EQ(Load(), 0x80004005u);
    EXPECT_EQ(HolderWords(), std::vector<uint32_t>(6, 0u));
    EXPECT_NE(log.Text().find("texture 0 has its descriptor at"), std::string::npos) << log.Text();
}

// qel-fix: texture 0's descriptor begins inside the directory, so that its
// base address word is entry 2's descriptor offset. The title relocated that
// offset by the data block and then entry 2's descriptor, far outside both
// blocks.
TEST_F(PackageTest, ATextureDescriptorInsideTheDirectoryIsRefused) {
    const auto file = test_support::WritePackageFile(image_, kFile,
                                                     {{"TX2D", "a", TextureDescriptor(0x1000, 1, 0)},
                                                      {"VBUF", "b", {1}},
                                                      {"TX2D", "c", TextureDescriptor(0x1000, 1, 0)},
                                                      {"VBUF", "d", {2}}},
                                                     0x100);
    constexpr uint32_t kInsideEntry0 = 8;  // its +32 is entry 2's descriptor offset (4 + 2 * 16 + 4)
    image_.Write<uint32_t>(kFile + 12 + 4 + 4, kInsideEntry0);
    const uint32_t stray = kHeaderArena + ((file.descriptor_offsets[2] & 0xFFFFF000u) + kDataArena) +
                           (file.descriptor_offsets[2] & 0xFFFu);
    image_.Write<uint32_t>(stray + 32, 0x5A5A5A5Au);
    test_support::LogFileCapture log;
    EXPECT_EQ(Load(), 0x80004005u);
    EXPECT_EQ(HolderWords(), std::vector<uint32_t>(6, 0u));
    EXPECT_NE(log.Text().find("texture 0 has its descriptor at 8, inside the directory of 4 entries"),
              std::string::npos)
        << log.Text();
    EXPECT_EQ(Word(stray + 32), 0x5A5A5A5Au) << "nothing relocated outside the blocks";
}

// qel-fix: a name must begin in the header part and end there, as Find
// compares it up to its zero, and the package is refused before anything is
// fixed up. The zero that ends a name must be one the fix-up leaves.
struct NameCase {
    const char* name;
    uint32_t offset;    // entry 1's name offset; 0: as written, 1: the header part's size, 2: its mip word
    bool unterminated;  // the last name's zero and the part's padding made 'x'
    const char* line;
};

class Names : public PackageTest, public testing::WithParamInterface<NameCase> {};

TEST_P(Names, ANameOutsideTheHeaderPartOrWithoutItsZeroIsRefused) {
    const NameCase& c = GetParam();
    constexpr uint32_t kMipWord = 0x00787878u;  // a zero the fix-up replaces, then "xxx"
    const auto file = test_support::WritePackageFile(
        image_, kFile, {{"VBUF", "first", {1}}, {"TX2D", "last", TextureDescriptor(0x1000, 2, kMipWord)}}, 0x40);
    const uint32_t mip_word = file.descriptor_offsets[1] + 48;
    const uint32_t offset = c.offset == 1 ? file.header_bytes : c.offset == 2 ? mip_word : c.offset;
    if (offset != 0) image_.Write<uint32_t>(kFile + 12 + 4 + 16 + 12, offset);
    if (c.unterminated) {
        image_.Write<uint32_t>(kFile + 12 + 4 + 12, 0);  // entry 0's name: the count word's first byte, a zero
        for (uint32_t at = file.name_offsets[0]; at < file.header_bytes; ++at) image_.Write<uint8_t>(kFile + 12 + at, 'x');
    }
    test_support::LogFileCapture log;
    EXPECT_EQ(Load(), 0x80004005u);
    EXPECT_EQ(HolderWords(), std::vector<uint32_t>(6, 0u));
    EXPECT_NE(log.Text().find(c.line), std::string::npos) << log.Text();
    EXPECT_EQ(fakes_.CallCount(kFree), 1u) << "the blocks go back";
    EXPECT_EQ(fakes_.CallCount(kFreeHeap), 1u);
    // Nothing was fixed up in the header block given back.
    EXPECT_EQ(Word(kHeaderArena + 4 + 16 + 12), offset != 0 ? offset : file.name_offsets[1]);
    EXPECT_EQ(Word(kHeaderArena + file.descriptor_offsets[1] + 32), 0x1000u);
    EXPECT_EQ(Word(kHeaderArena + mip_word), kMipWord);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, Names,
    testing::Values(NameCase{"AtTheHeaderPartsEnd", 1, false, "entry 1 has its name at"},
                    NameCase{"FarPastTheHeaderPart", 0xFFFFFF00u, false, "entry 1 has its name at 4294967040, past"},
                    NameCase{"WithoutItsZero", 0, true, "entry 1 has a name at"},
                    NameCase{"EndingInAZeroTheFixUpReplaces", 2, true, "entry 1 has a name at"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PackageTest, ANameThatEndsInTheHeaderPartsLastByteLoads) {
    const auto file = test_support::WritePackageFile(image_, kFile, {{"VBUF", "abc", {1}}}, 0x10);
    const uint32_t last = file.header_bytes - 1;  // the padding's last byte, a zero
    for (uint32_t at = file.name_offsets[0]; at < last; ++at) image_.Write<uint8_t>(kFile + 12 + at, 'y');
    ASSERT_EQ(image_.Read<uint8_t>(kFile + 12 + last), 0u);
    EXPECT_EQ(Load(), 0u);
    EXPECT_EQ(Text(Word(kHeaderArena + 4 + 12)), std::string(last - file.name_offsets[0], 'y'));
}

// qel-fix: a file delivered in a block of the native heap is bound by the
// bytes from it to the block's end; the title trusted the file's own sizes.
struct FileBlockCase {
    const char* name;
    uint32_t offset;        // of the file in its block
    int32_t spare;          // the block's bytes past the file's 12 + H + D
    uint32_t header_bytes;  // the file's H word; 0: as written
    bool loads;
};

class FileInAHeapBlock : public PackageTest, public testing::WithParamInterface<FileBlockCase> {};

TEST_P(FileInAHeapBlock, TheFileMustFitTheBytesItsBlockHoldsFromIt) {
    const FileBlockCase& c = GetParam();
    test_support::FreshHeap heap(image_);
    constexpr uint32_t kData = 0x300;
    // The package first in scratch, to learn its size, then in the block.
    const uint32_t header_bytes =
        test_support::WritePackageFile(image_, kFile, {{"TX2D", "tex", TextureDescriptor(0x100, 1, 0)}}, kData)
            .header_bytes;
    const uint32_t block = memory::Alloc(static_cast<uint32_t>(int64_t{c.offset} + 12 + header_bytes + kData + c.spare), 0);
    ASSERT_NE(block, 0u);
    const uint32_t file = block + c.offset;
    test_support::WritePackageFile(image_, file, {{"TX2D", "tex", TextureDescriptor(0x100, 1, 0)}}, kData);
    if (c.header_bytes != 0) image_.Write<uint32_t>(file + 4, c.header_bytes);
    for (uint32_t offset = 0; offset < rp::kHolderSize; offset += 4) image_.Write<uint32_t>(kHolder + offset, 0x77);
    test_support::LogFileCapture log;
    const uint32_t result = Run(&sub_82596F68, kHolder, file);
    if (c.loads) {
        EXPECT_EQ(result, 0u);
        EXPECT_EQ(Holder(rp::kDataBytes), kData);
        EXPECT_EQ(image_.Read<uint8_t>(kDataArena + kData - 1), test_support::DataByte(kData - 1));
        return;
    }
    EXPECT_EQ(result, 0x80004005u);
    EXPECT_EQ(HolderWords(), std::vector<uint32_t>(6, 0x77u)) << "the holder as it was";
    EXPECT_EQ(fakes_.CallCount(kAllocVirtual) + fakes_.CallCount(kAllocHeap), 0u);
    EXPECT_NE(log.Text().find("ResourcePackage::Load: the file at"), std::string::npos) << log.Text();
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, FileInAHeapBlock,
    testing::Values(FileBlockCase{"ExactlyItsBlock", 0, 0, 0, true},
                    FileBlockCase{"OneDataByteTooMany", 0, -1, 0, false},
                    FileBlockCase{"BehindAnEngineHeaderPageExactly", 0x1000, 0, 0, true},
                    FileBlockCase{"BehindAnEngineHeaderPageOneByteShort", 0x1000, -1, 0, false},
                    FileBlockCase{"PartsWhoseSumWrapsAt32Bits", 0, 64, 0xFFFFFFF8u, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PackageTest, FindMatchesIgnoringCaseAndTheFirstOfEqualNamesWins) {
    const auto file = test_support::WritePackageFile(
        image_, kFile,
        {{"VBUF", "Wheel_Front", {1}}, {"TX2D", "dbgFont", TextureDescriptor(0, 1, 0)}, {"VBUF", "DBGFONT", {2}}}, 16);
    ASSERT_EQ(Load(), 0u);
    EXPECT_EQ(Find("DbGfOnT"), kHeaderArena + file.descriptor_offsets[1]);
    EXPECT_EQ(Find("wheel_front"), kHeaderArena + file.descriptor_offsets[0]);
    EXPECT_EQ(Find("wheel_fron"), 0u);
    EXPECT_EQ(Find(""), 0u);
    EXPECT_EQ(Run(&sub_82596E88, kHolder, 0), 0u) << "no name";
}

TEST_F(PackageTest, FindInAPackageNeverLoadedIsZero) { EXPECT_EQ(Find("x"), 0u); }

TEST_F(PackageTest, ReleaseGivesBothBlocksBackOnceAndZeroesTheHolder) {
    test_support::WritePackageFile(image_, kFile, {{"VBUF", "one", {1}}}, 16);
    ASSERT_EQ(Load(), 0u);
    for (int i = 0; i < 2; ++i) {
        Run(&sub_825970A8, kHolder);
        EXPECT_EQ(HolderWords(), std::vector<uint32_t>(6, 0u));
    }
    ASSERT_EQ(fakes_.CallsTo(kFree).size(), 1u) << "the second release frees nothing";
    EXPECT_EQ(Low(fakes_.CallsTo(kFree)[0].at_entry.r3), kHeaderArena);
    ASSERT_EQ(fakes_.CallsTo(kFreeHeap).size(), 1u);
    EXPECT_EQ(Low(fakes_.CallsTo(kFreeHeap)[0].at_entry.r3), kDataArena);
    EXPECT_EQ(Low(fakes_.CallsTo(kFreeHeap)[0].at_entry.r4), 0x807F0000u);
}

TEST_F(PackageTest, TheDestructorReleases) {
    test_support::WritePackageFile(image_, kFile, {{"VBUF", "one", {1}}}, 16);
    ASSERT_EQ(Load(), 0u);
    Run(&sub_82597148, kHolder);
    EXPECT_EQ(HolderWords(), std::vector<uint32_t>(6, 0u));
    EXPECT_EQ(fakes_.CallCount(kFree), 1u);
    EXPECT_EQ(fakes_.CallCount(kFreeHeap), 1u);
}

using SubscriptErrorDeathTest = PackageTest;

TEST_F(SubscriptErrorDeathTest, TheVectorSubscriptErrorEndsTheTitleNamingTheCall) {
    EXPECT_DEATH(
        {
            PPCContext ctx = test_support::MakeContext();
            ctx.lr = 0x82591444u;
            sub_825944B0(ctx, image_.base());
        },
        "ModelVector: vector subscript out of range \\(raised from 0x82591440\\); ending the title");
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace resource_package_test
