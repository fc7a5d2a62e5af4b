// The shared model-file builder: the small model is a valid file (every
// record a load reads lies inside its part of the file), so that the load's
// and the hostile files' tests start from a file the loader must take.
#include <gtest/gtest.h>

#include <cstdint>

#include "records/model.h"
#include "support/guest_image.h"
#include "support/model_files.h"

namespace {
namespace QEL_TEST_UNIT {

namespace mf = test_support::model_files;

constexpr uint32_t kFile = test_support::kScratch + 0x10000;

TEST(ModelFileBuilder, SmallModelKeepsEveryRecordInsideItsPart) {
    test_support::GuestImage image;
    const mf::ModelFile file = mf::WriteModelFile(image, kFile, mf::SmallModel());
    // Every offset here, in the header words as in the layout the builder returns, counts from the
    // start of the file, so the reads add kFile.
    const auto word = [&](uint32_t offset) { return image.Read<uint32_t>(kFile + offset); };
    const uint32_t S = file.description_bytes;
    // Asserted, not expected: S is the upper bound of the description and the base of the physical
    // bytes in the checks below.
    ASSERT_EQ(word(model::kFileDescriptionSize), S);
    ASSERT_EQ(word(model::kFilePhysicalSize), file.physical_bytes);
    ASSERT_EQ(word(model::kFileShaders), file.shaders);
    ASSERT_GE(file.shaders, S + file.physical_bytes);
    ASSERT_EQ(word(model::kFilePartCount), 2u);
    // The 64-bit byte count widens the sum, so an offset near 2^32 cannot wrap round and pass; an
    // offset into the header fails too.
    const auto inside = [&](uint32_t offset, uint64_t bytes) { return offset >= model::kFileHeaderSize && offset + bytes <= S; };
    EXPECT_TRUE(inside(word(model::kFileParts), 2 * model::kPartSize));
    // 20 bytes is one common extent tried at each of these words, not the size of each record.
    for (uint32_t k = model::kFileSkeleton; k <= model::kFileTracks208; k += 4) {
        EXPECT_NE(word(k), 0u) << "header word " << k;
        EXPECT_TRUE(inside(word(k), 20)) << "header word " << k;
    }
    for (const mf::PartLayout& part : file.part) {
        const uint32_t record = part.record;
        EXPECT_TRUE(inside(word(record + model::kPartMeshes), model::kMeshEntries));
        EXPECT_TRUE(inside(word(record + model::kPartWeights), model::kWeightTableSize));
        for (uint32_t data : {model::kPartData0, model::kPartData1, model::kPartData2}) {
            // The part's data words count from the file's start, so they fall in [S, S +
            // physical_bytes).
            EXPECT_GE(word(record + data), S);
            EXPECT_LT(word(record + data), S + file.physical_bytes);
        }
        for (size_t e = 0; e < part.entries.size(); ++e) {
            EXPECT_EQ(word(part.entries[e] + model::kEntryAddress), part.entry_data[e]);
            EXPECT_EQ(word(part.entries[e] + model::kEntryIndices + 24), part.entry_indices[e]);
            // Held against physical_bytes without S: index offsets count from the start of the
            // physical bytes, unlike the data words above.
            EXPECT_LT(part.entry_indices[e], file.physical_bytes);
        }
    }
    const uint32_t meshes = word(file.part[0].record + model::kPartMeshes);
    // The total covers both lists: 2 + 1 = 3.
    EXPECT_EQ(word(meshes + model::kMeshTotal), 3u);
    EXPECT_EQ(word(meshes + model::kMeshList0), 2u);
    EXPECT_EQ(word(meshes + model::kMeshList1), 1u);
    EXPECT_EQ(word(file.part[1].record + model::kPartKind), model::kKindSkinned);
    EXPECT_EQ(word(file.shaders + model::kSectionCount), 2u);
    // The file ends with the second shader entry: its head and 96 more bytes, with nothing after.
    EXPECT_EQ(file.size, file.shader_entries[1] + model::kShaderHeadSize + 8 + 64 + 8 + 16);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
