// The accessors over a fixed-up copy: each answers the record the format
// puts at its index, inside the same copy.
#include <gtest/gtest.h>

#include <cstdint>

#include "movie_fixture.h"
#include "qel_pch.h"

namespace ui_movies_load_test {
namespace {

using Accessors = MovieTest;

TEST_P(Accessors, AnswerTheRecordsOfAFixedUpCopy) {
    mf::MoviePlan plan = mf::SmallMovie();
    plan.scenes[0].animations = {2, 0};  // the scene's animation k is not file animation k
    const mf::MovieFile file = mf::BuildMovieFile(plan);
    mf::Place(image_, kFile, file.bytes);
    ASSERT_EQ(Run(&sub_825A0EF0, kFile), 1u);
    const uint32_t scene = kFile + file.scenes[0];
    for (uint32_t k = 0; k < 6; ++k) EXPECT_EQ(Run(&sub_8259D658, scene, k), kFile + file.nodes[0][k]) << k;
    EXPECT_EQ(Run(&sub_8259D670, scene, 0), kFile + file.animations[2]);
    EXPECT_EQ(Run(&sub_8259D670, scene, 1), kFile + file.animations[0]);

    const uint32_t animation = kFile + file.animations[0];  // two targets, two tracks of three keys
    const uint32_t head = 64 + 8 * 4;
    const uint32_t target_bytes = 16 + 16 * 2;
    EXPECT_EQ(Run(&sub_825A6528, animation, 0), animation + head);
    EXPECT_EQ(Run(&sub_825A6528, animation, 1), animation + head + target_bytes);
    EXPECT_EQ(Run(&sub_825A6540, animation, 1), kFile + file.tracks[0][1]);
    EXPECT_EQ(Run(&sub_825A6558, kFile + file.animations[2], 0), kFile + file.clips[2][0]);
    const uint32_t target = animation + head;
    EXPECT_EQ(Run(&sub_825A6508, target, 1), target + 32);
    EXPECT_EQ(Word(Run(&sub_825A6508, target, 1) + um::target::kTrackNumber), 1u);
    const uint32_t track = kFile + file.tracks[0][1];
    EXPECT_EQ(Run(&sub_825A6518, track, 2), track + 16 + 64);
    EXPECT_EQ(Word(Run(&sub_825A6518, track, 2) + 4), 0x40000000u);  // key 2's time, 2.0

    const uint32_t picture = kFile + file.nodes[0][0];
    EXPECT_EQ(Word(Run(&sub_8259D648, picture, 1)), 1u);  // frame 1 names slot 1
    const uint32_t primitive = kFile + file.nodes[0][1];  // one texture record, four vertices
    EXPECT_EQ(Run(&sub_8259D618, primitive, 0), primitive + 128);
    EXPECT_EQ(Run(&sub_8259D628, primitive, 3), primitive + 128 + 16 + 96);
    EXPECT_EQ(Word(Run(&sub_8259D628, primitive, 3)), 0x40400000u);  // vertex 3's x, 3.0
}

TEST_P(Accessors, TheVertexOffsetIsSixteenTimesCPlusTwoIPlusEight) {
    struct Case { uint32_t c, i, offset; };
    for (const Case k : {Case{0, 0, 128}, Case{1, 3, 240}, Case{5, 2, 272}, Case{0x0FFFFFFFu, 0, 0x00000070u},
                         Case{0, 0x08000000u, 0x00000080u}}) {
        EXPECT_EQ(Run(&sub_8259D600, k.c, k.i), k.offset) << k.c << " " << k.i;
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, Accessors, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace
}  // namespace ui_movies_load_test
