// The overlay package from hostile files: each size, count, directory word
// and texture word of a small valid package set in turn to edge values. The
// package is refused by its load or loaded; either way the completion ends
// with the table filled and the loaded word set, and no byte changes
// outside the package's blocks, the object's texture words and the 168-byte
// table.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "records/resource_package.h"
#include "setup_fixture.h"

namespace car_overlays_setup_test {
namespace {

// The scratch memory the test watches: the object, the package file and
// both arenas.
constexpr uint32_t kWatched = test_support::kScratch;
constexpr uint32_t kWatchedBytes = kDataArena + kDataArenaBytes - test_support::kScratch;

using HostilePackage = SetupTest;

TEST_P(HostilePackage, EachWordAtEachEdgeIsRefusedOrLoadedWithinTheBlocks) {
    constexpr uint32_t kEntries = 3;
    const test_support::PackageFile file = WritePackage(kEntries);
    const std::vector<uint8_t> pristine(image_.base() + kPackageFile,
                                        image_.base() + kPackageFile + PackageFileBytes());
    int refused = 0, loaded = 0;
    for (const test_support::PackageField& field : test_support::PackageFields(file, kEntries)) {
        for (const uint32_t value : test_support::PackageEdgeValues(file)) {
            SCOPED_TRACE(field.name + " = " + std::to_string(value));
            std::memcpy(image_.base() + kPackageFile, pristine.data(), pristine.size());
            image_.Write<uint32_t>(kPackageFile + field.file_offset, value);
            Construct();
            LoadTextures();
            const std::vector<uint8_t> before(image_.base() + kWatched, image_.base() + kWatched + kWatchedBytes);
            header_given_ = data_given_ = 0;
            CompleteLoad();

            const uint32_t holder = Word(kObject + co::kPackage);
            const uint32_t table = Word(kObject + co::kTextureTable);
            ASSERT_NE(holder, 0u);
            ASSERT_NE(table, 0u);
            EXPECT_EQ(Word(kObject + co::kTexturesLoaded), 1u);
            const uint8_t* now = image_.base() + kWatched;
            for (uint32_t at = 0; at < kWatchedBytes; ++at) {
                const uint32_t address = kWatched + at;
                if (address - kHeaderArena < header_given_ || address - kDataArena < data_given_) continue;
                if (address - (kObject + co::kTextureTable) < 12) continue;
                ASSERT_EQ(now[at], before[at]) << "guest byte " << std::hex << address;
            }
            const uint32_t count = Word(holder + resource_package::kCount);
            if (count == 0) {
                ++refused;
                for (uint32_t i = 0; i < co::textures::kEntries; ++i) EXPECT_EQ(Word(table + 4 * i), 0u) << i;
            } else {
                ++loaded;
                for (uint32_t i = 0; i < co::textures::kEntries; ++i)
                    EXPECT_LT(Word(table + 4 * i) - kHeaderArena, header_given_) << "entry " << i;
            }
            Run(&sub_821258F8, kObject);  // the textures given back; no children were made
        }
    }
    EXPECT_GT(refused, 0);
    EXPECT_GT(loaded, 0);
}

INSTANTIATE_TEST_SUITE_P(Sets, HostilePackage, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace
}  // namespace car_overlays_setup_test
