// The load at the top of guest memory (a file ending there, one whose parts
// pass it, a holder whose words wrap to address 0) and over hostile
// packages: each size, count, directory word and texture address word of a
// small valid package set in turn to edge values, after which the package is
// either refused, with nothing written but its blocks and the holder zero, or
// loaded with nothing written outside its blocks and every lookup staying in
// its header block.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "package_fixture.h"
#include "support/log_file_capture.h"

namespace resource_package_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::LookupEntries;
using test_support::PackageFile;
using test_support::WritePackageFile;

constexpr uint64_t kTop = uint64_t{1} << 32;

struct TopCase {
    const char* name;
    int64_t past_top;  // bytes of the file's 12 + H + D past 2^32
};

class TopOfMemory : public PackageTest, public testing::WithParamInterface<TopCase> {};

TEST_P(TopOfMemory, AFileMustEndAtOrBelowTheTop) {
    const TopCase& c = GetParam();
    constexpr uint32_t kData = 0x300;
    const PackageFile sizes = WritePackageFile(image_, kFile, LookupEntries(), kData);
    const uint32_t file = static_cast<uint32_t>(kTop - (12 + sizes.header_bytes + kData) + c.past_top);
    WritePackageFile(image_, file, LookupEntries(), kData);
    for (uint32_t offset = 0; offset < rp::kHolderSize; offset += 4) image_.Write<uint32_t>(kHolder + offset, 0x77);
    test_support::LogFileCapture log;
    const uint32_t result = Load(kHolder, file);
    if (c.past_top <= 0) {
        ASSERT_EQ(result, 0u);
        EXPECT_EQ(image_.Read<uint8_t>(kDataArena + kData - 1), test_support::DataByte(kData - 1));
        EXPECT_EQ(Text(NameAt(3)), "Caf\xC9");
        return;
    }
    EXPECT_EQ(result, 0x80004005u);
    EXPECT_EQ(HolderWords(), std::vector<uint32_t>(6, 0u));
    EXPECT_EQ(fakes_.CallCount(kAllocVirtual) + fakes_.CallCount(kAllocHeap), 0u);
    EXPECT_NE(log.Text().find("which pass the top of guest memory; the package is not loaded"), std::string::npos)
        << log.Text();
}

INSTANTIATE_TEST_SUITE_P(Files, TopOfMemory,
                         testing::Values(TopCase{"EndingAtTheTop", 0}, TopCase{"EndingBelowIt", -1},
                                         TopCase{"OneBytePast", 1}, TopCase{"ItsDataPartPast", 0x200}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PackageTest, PartsWhoseSizesWrapAt32BitsArePastTheTop) {
    WritePackageFile(image_, kFile, LookupEntries(), 0x40);
    image_.Write<uint32_t>(kFile + 8, 0xFFFFFFF0u);  // D: 12 + H + D wraps to a small sum
    test_support::LogFileCapture log;
    EXPECT_EQ(Load(), 0x80004005u);
    EXPECT_EQ(fakes_.CallCount(kAllocVirtual) + fakes_.CallCount(kAllocHeap), 0u);
    EXPECT_NE(log.Text().find("pass the top of guest memory"), std::string::npos) << log.Text();
}

TEST_F(PackageTest, AHolderWhoseWordsWrapToAddressZeroWorks) {
    constexpr uint32_t kHigh = 0xFFFFFFF0u;  // words +16 and +20 at guest 0 and 4
    const PackageFile file = WritePackageFile(image_, kFile, LookupEntries(), 0x40);
    Run(&sub_82596E68, kHigh);
    ASSERT_EQ(Load(kHigh), 0u);
    EXPECT_EQ(HolderWords(kHigh), (std::vector<uint32_t>{kHeaderArena, file.header_bytes, kDataArena, 0x40u,
                                                          kHeaderArena + 4, 4u}));
    EXPECT_EQ(Word(0), kHeaderArena + 4);
    EXPECT_EQ(Word(4), 4u);
    EXPECT_EQ(Count(kHigh), 4u);
    EXPECT_EQ(NameAt(1, kHigh), kHeaderArena + file.name_offsets[1]);
    EXPECT_EQ(ResourceAt(2, kHigh), kHeaderArena + file.descriptor_offsets[2]);
    EXPECT_EQ(Find("wheel[1]", kHigh), kHeaderArena + file.descriptor_offsets[0]);
    Run(&sub_825970A8, kHigh);
    EXPECT_EQ(HolderWords(kHigh), std::vector<uint32_t>(6, 0u));
}

// The sweep: one word of the package file set to each edge value.
constexpr uint32_t kSweepData = 0x80;
constexpr uint32_t kCanaryFirst = test_support::kScratch;
constexpr uint32_t kCanaryBytes = 0x90000;  // holder, file and both arenas
constexpr uint32_t kCanary = 0xA5;

std::string Folded(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

class HostilePackages : public PackageTest {
protected:
    // The bytes outside the blocks the load was given are as they were.
    void ExpectOnlyTheBlocksWritten(const std::vector<uint8_t>& before, bool loaded) {
        const uint8_t* now = image_.base() + kCanaryFirst;
        for (uint32_t at = 0; at < kCanaryBytes; ++at) {
            const uint32_t address = kCanaryFirst + at;
            if (address - kHeaderArena < header_given_ || address - kDataArena < data_given_) continue;
            if (address - kHolder < rp::kHolderSize) continue;
            ASSERT_EQ(now[at], before[at]) << "guest byte " << std::hex << address << (loaded ? " (loaded)" : "");
        }
        for (uint32_t at = 0; at < 0x100; ++at) ASSERT_EQ(image_.Read<uint8_t>(at), kCanary) << "low byte " << at;
    }

    // A loaded package's lookups read its header block only: the directory
    // lies in it and each name ends in it.
    void ExpectLookupsInTheHeaderBlock() {
        const uint32_t header = Holder(rp::kHeaderBlock);
        const uint32_t bytes = Holder(rp::kHeaderBytes);
        const uint32_t count = Count();
        ASSERT_EQ(header, kHeaderArena);
        ASSERT_LE(uint64_t{4} + 16 * uint64_t{count}, bytes);
        for (uint32_t i = 0; i <= count; ++i) {
            const uint32_t name = NameAt(i);
            if (i == count) {
                EXPECT_EQ(name, 0u);
                EXPECT_EQ(ResourceAt(i), count == 0 ? 0u : ResourceAt(0));
                continue;
            }
            ASSERT_LT(name - header, bytes) << "entry " << i << "'s name";
            bool ends = false;
            for (uint32_t at = name; at - header < bytes && !ends; ++at) ends = image_.Read<uint8_t>(at) == 0;
            ASSERT_TRUE(ends) << "entry " << i << "'s name ends in the header block";
            uint32_t first = 0;  // the first entry of the same name, 'A' to 'Z' folded
            while (Folded(Text(NameAt(first))) != Folded(Text(name))) ++first;
            EXPECT_EQ(Find(Text(name)), ResourceAt(first)) << "entry " << i << "'s name";
        }
        EXPECT_EQ(Find("no such name"), 0u);
    }
};

TEST_F(HostilePackages, EachWordAtEachEdgeIsRefusedOrLoadsWithinItsBlocks) {
    const std::vector<test_support::PackageEntry> entries = {
        {"TX2D", "tex", test_support::TextureDescriptor(0x1000, 2, 0x2000)}, {"VBUF", "buf", {1, 2}}};
    for (uint32_t at = 0; at < kCanaryBytes; at += 4) image_.Write<uint32_t>(kCanaryFirst + at, 0xA5A5A5A5u);
    for (uint32_t at = 0; at < 0x100; ++at) image_.Write<uint8_t>(at, kCanary);
    const PackageFile file = WritePackageFile(image_, kFile, entries, kSweepData);
    const std::vector<uint8_t> pristine(image_.base() + kCanaryFirst, image_.base() + kCanaryFirst + kCanaryBytes);
    int refused = 0, loaded = 0;
    for (const test_support::PackageField& field : test_support::PackageFields(file, static_cast<uint32_t>(entries.size()))) {
        for (const uint32_t value : test_support::PackageEdgeValues(file)) {
            SCOPED_TRACE(field.name + " = " + std::to_string(value));
            std::memcpy(image_.base() + kCanaryFirst, pristine.data(), pristine.size());
            Run(&sub_82596E68, kHolder);
            image_.Write<uint32_t>(kFile + field.file_offset, value);
            const std::vector<uint8_t> before(image_.base() + kCanaryFirst,
                                              image_.base() + kCanaryFirst + kCanaryBytes);
            header_given_ = data_given_ = 0;
            const uint32_t result = Load();
            if (result != 0) {
                ++refused;
                EXPECT_EQ(result, 0x80004005u);
                EXPECT_EQ(HolderWords(), std::vector<uint32_t>(6, 0u));
                ExpectOnlyTheBlocksWritten(before, false);
                if (testing::Test::HasFatalFailure()) return;
                EXPECT_EQ(Count(), 0u);
                EXPECT_EQ(NameAt(0), 0u);
                EXPECT_EQ(ResourceAt(0), 0u);
                EXPECT_EQ(Find("tex"), 0u);
                continue;
            }
            ++loaded;
            ExpectOnlyTheBlocksWritten(before, true);
            ExpectLookupsInTheHeaderBlock();
            if (testing::Test::HasFatalFailure()) return;
        }
    }
    EXPECT_GT(refused, 0);
    EXPECT_GT(loaded, 0);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace resource_package_test
