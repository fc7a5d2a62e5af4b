// The container and file helpers: the two magic tests byte by byte (zero
// bytes included), the container's alignment, an entry's address against the
// count, the scene after a chunk, a file animation's reference and the chunk
// walk to a tag.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "movie_fixture.h"
#include "qel_pch.h"

namespace ui_movies_load_test {
namespace {

using Helpers = MovieTest;

struct MagicCase {
    const char* name;
    std::array<uint8_t, 8> bytes;
    uint32_t accepted;
};

const MagicCase kContainerMagic[] = {
    {"Right", {'X', 'M', 'D', 0, '0', '0', '1', 0}, 1},
    {"Version002", {'X', 'M', 'D', 0, '0', '0', '2', 0}, 0},
    {"VersionsLastByteNotZero", {'X', 'M', 'D', 0, '0', '0', '1', 1}, 0},
    {"TagsZeroByteNotZero", {'X', 'M', 'D', ' ', '0', '0', '1', 0}, 0},
    {"LowerCase", {'x', 'M', 'D', 0, '0', '0', '1', 0}, 0},
    {"FileMagic", {'X', '2', 'D', 0, '0', '0', '5', 0}, 0},
};

TEST_P(Helpers, ContainerMagicIsComparedByteByByte) {
    for (const MagicCase& c : kContainerMagic) {
        for (uint32_t k = 0; k < 8; ++k) image_.Write<uint8_t>(kContainer + k, c.bytes[k]);
        EXPECT_EQ(Run(&sub_825A0C60, kContainer), c.accepted) << c.name;
        EXPECT_EQ(Run(&sub_825A0CF8, kContainer), c.accepted) << c.name;
    }
}

// Alignment: only a multiple of 16 passes the check, whatever the bytes;
// IsXmd alone does not look at the address.
TEST_P(Helpers, TheCheckRefusesAContainerOffA16ByteBoundary) {
    for (const uint32_t offset : {0u, 4u, 8u, 12u, 1u, 16u}) {
        const uint32_t at = kContainer + 0x100 + offset;
        for (uint32_t k = 0; k < 8; ++k) image_.Write<uint8_t>(at + k, kContainerMagic[0].bytes[k]);
        EXPECT_EQ(Run(&sub_825A0C60, at), 1u) << offset;
        EXPECT_EQ(Run(&sub_825A0CF8, at), offset % 16 == 0 ? 1u : 0u) << offset;
    }
}

TEST_P(Helpers, MovieFileMagicIgnoresTheHeadersTag) {
    const std::array<uint8_t, 8> right = {'X', '2', 'D', 0, '0', '0', '5', 0};
    for (const uint32_t tag : {0u, 0x48445200u, 0xFFFFFFFFu}) {
        SetWord(kFile, tag);
        for (uint32_t k = 0; k < 8; ++k) image_.Write<uint8_t>(kFile + 8 + k, right[k]);
        EXPECT_EQ(Run(&sub_825A0E40, kFile), 1u) << tag;
    }
    for (uint32_t k = 0; k < 8; ++k) {
        image_.Write<uint8_t>(kFile + 8 + k, static_cast<uint8_t>(right[k] ^ 0x01));
        EXPECT_EQ(Run(&sub_825A0E40, kFile), 0u) << "byte " << k;
        image_.Write<uint8_t>(kFile + 8 + k, right[k]);
    }
}

TEST_P(Helpers, AnEntryIsTheContainerPlusItsOffsetBelowTheCount) {
    const auto bytes = mf::BuildContainer({std::vector<uint8_t>(40, 1), std::vector<uint8_t>(8, 2)});
    mf::Place(image_, kContainer, bytes);
    EXPECT_EQ(Run(&sub_825A0CD0, kContainer, 0), kContainer + mf::ReadWord(bytes, 16));
    EXPECT_EQ(Run(&sub_825A0CD0, kContainer, 1), kContainer + mf::ReadWord(bytes, 20));
    EXPECT_EQ(Run(&sub_825A0CD0, kContainer, 2), 0u);  // the index equal to the count
    EXPECT_EQ(Run(&sub_825A0CD0, kContainer, 0xFFFFFFFFu), 0u);  // unsigned
    SetWord(kContainer + um::container::kCount, 0);
    EXPECT_EQ(Run(&sub_825A0CD0, kContainer, 0), 0u);
    // An offset that passes the top of the window wraps as the guest's add does.
    SetWord(kContainer + um::container::kCount, 1);
    SetWord(kContainer + um::container::kOffsets, 0xC0000010u);
    EXPECT_EQ(Run(&sub_825A0CD0, kContainer, 0), kContainer + 0xC0000010u);
}

TEST_P(Helpers, FileSceneIsTheNextChunkOnlyWhenItIsAScene) {
    const mf::MovieFile file = mf::BuildMovieFile(mf::SmallMovie());
    mf::Place(image_, kFile, file.bytes);
    EXPECT_EQ(Run(&sub_825A0EB0, kFile), kFile + file.scenes[0]);
    // From the root scene the next chunk is its first node, a picture.
    EXPECT_EQ(Run(&sub_825A0EB0, kFile + file.scenes[0]), 0u);
    // From the transform node the next chunk is the sub-scene.
    EXPECT_EQ(Run(&sub_825A0EB0, kFile + file.nodes[0][4]), kFile + file.scenes[1]);
}

TEST_P(Helpers, FileAnimationReadsTheTableFromTheFirstAnimationEntry) {
    mf::MoviePlan plan = mf::SmallMovie();
    plan.lead_entries = 3;
    const mf::MovieFile file = mf::BuildMovieFile(plan);
    mf::Place(image_, kFile, file.bytes);
    for (uint32_t a = 0; a < 3; ++a) EXPECT_EQ(Run(&sub_825A0ED8, kFile, a), file.animations[a]) << a;
    // No bound: one past the animations is the next table word (the scene chunk's tag here).
    EXPECT_EQ(Run(&sub_825A0ED8, kFile, 3), file.Word(32 + 8 * 6));
}

struct FindCase {
    const char* name;
    uint32_t from;  // a node of the root scene (index), or the file's header when ~0
    uint32_t tag;
    int expected;   // the node index found, -1 none, -2 the TRM chunk
};

TEST_P(Helpers, FindChunkWalksToTheTagOrTheEnd) {
    const mf::MovieFile file = mf::BuildMovieFile(mf::SmallMovie());
    mf::Place(image_, kFile, file.bytes);
    const FindCase cases[] = {
        {"TheSceneFromTheHeader", ~0u, mf::kScene, -3},
        {"TheNextPictureIsTheSubScenes", 0, mf::kPicture, 100},
        {"TheEndAskedForIsTheEnd", 0, mf::kEnd, -2},
        {"ATagOnlyTheStartHasIsNotFound", 3, mf::kGroup, -1},
        {"ATagNoChunkHasIsNotFound", ~0u, 0x51515100u, -1},
    };
    for (const FindCase& c : cases) {
        const uint32_t from = kFile + (c.from == ~0u ? 0 : file.nodes[0][c.from]);
        uint32_t expected = 0;
        if (c.expected == -2) expected = kFile + file.end;
        if (c.expected == -3) expected = kFile + file.scenes[0];
        if (c.expected == 100) expected = kFile + file.nodes[1][0];
        EXPECT_EQ(Run(&sub_8259D5C8, from, c.tag), expected) << c.name;
    }
}

// A size word of 0 would hold the walk on one chunk: it answers 0.
TEST_P(Helpers, FindChunkStopsAtASizeOfZero) {
    mf::MovieFile file = mf::BuildMovieFile(mf::SmallMovie());
    file.SetWord(file.nodes[0][2] + 4, 0);
    mf::Place(image_, kFile, file.bytes);
    EXPECT_EQ(Run(&sub_8259D5C8, kFile + file.nodes[0][0], mf::kEnd), 0u);
    EXPECT_EQ(Run(&sub_8259D5C8, kFile + file.nodes[0][0], mf::kText), kFile + file.nodes[0][2]);
}

INSTANTIATE_TEST_SUITE_P(BothSets, Helpers,
                         testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace
}  // namespace ui_movies_load_test
