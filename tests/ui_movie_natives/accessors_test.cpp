// The eleven accessors, native against translated, on a fixed-up copy of the
// small movie: each with indices 0, 1, one that wraps the guest's sum and one
// whose shift drops its high bits; and what the natives answer meaning the
// records of the copy.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "natives_fixture.h"
#include "qel_pch.h"
#include "ui_movies/accessors.h"

namespace ui_movie_natives_test {
namespace {

class FixedMovie : public NativeTest {
protected:
    FixedMovie() : file_(mf::BuildMovieFile(mf::SmallMovie())) {
        mf::Place(image_, kFile, file_.bytes);
        EXPECT_EQ(Run(&sub_825A0EF0, false, kFile), 1u);
    }
    uint32_t Node(uint32_t scene, uint32_t k) const { return kFile + file_.nodes[scene][k]; }

    mf::MovieFile file_;
};

TEST_P(FixedMovie, EveryAccessorAnswersTheSameInBothForms) {
    const uint32_t scene = kFile + file_.scenes[0];
    const uint32_t animation = kFile + file_.animations[0];
    struct Row {
        const char* name;
        PPCFunc* function;
        uint32_t record;
    };
    const Row rows[] = {
        {"PrimitiveVertexOffset", &sub_8259D600, 3},
        {"PrimitiveTexture", &sub_8259D618, Node(0, 1)},
        {"PrimitiveVertex", &sub_8259D628, Node(0, 1)},
        {"PictureFrame", &sub_8259D648, Node(0, 0)},
        {"Child", &sub_8259D658, scene},
        {"SceneAnimation", &sub_8259D670, scene},
        {"TargetTrackRef", &sub_825A6508, kFile + file_.animations[0] + 0x100},
        {"TrackKey", &sub_825A6518, kFile + file_.tracks[0][0]},
        {"AnimationTarget", &sub_825A6528, animation},
        {"AnimationTrack", &sub_825A6540, animation},
        {"AnimationClip", &sub_825A6558, kFile + file_.animations[2]},
    };
    for (const Row& row : rows) {
        for (const uint32_t index : {0u, 1u, 0xFFFFFFFFu, 0x30000001u}) {
            SCOPED_TRACE(std::string(row.name) + " " + std::to_string(index));
            ExpectSameForms(row.function, row.record, index);
        }
    }
}

// The answers name the copy's records: node list entries, the scene's
// animations, an animation's targets, tracks and clips, and the records
// inside a primitive, a picture, a target and a track.
TEST_P(FixedMovie, TheNativesNameTheCopysRecords) {
    const uint32_t scene = kFile + file_.scenes[0];
    for (uint32_t k = 0; k < 6; ++k) EXPECT_EQ(Run(&sub_8259D658, true, scene, k), Node(0, k)) << k;
    EXPECT_EQ(Run(&sub_8259D670, true, scene, 1), kFile + file_.animations[1]);
    EXPECT_EQ(Run(&sub_825A6558, true, kFile + file_.animations[2], 0), kFile + file_.clips[2][0]);
    EXPECT_EQ(Run(&sub_825A6540, true, kFile + file_.animations[0], 1), kFile + file_.tracks[0][1]);
    const uint32_t primitive = Node(0, 1);  // one texture record, four vertices
    EXPECT_EQ(Run(&sub_8259D618, true, primitive, 0), primitive + 128);
    EXPECT_EQ(Run(&sub_8259D628, true, primitive, 2), primitive + 128 + 16 + 64);
    EXPECT_EQ(Run(&sub_8259D600, true, 1, 2), 128u + 16u + 64u);
    EXPECT_EQ(Run(&sub_8259D648, true, Node(0, 0), 1), Node(0, 0) + 144 + 16);
    EXPECT_EQ(Run(&sub_825A6508, true, 0x1000u, 2), 0x1000u + 16 + 32);
    EXPECT_EQ(Run(&sub_825A6518, true, 0x1000u, 3), 0x1000u + 16 + 96);
    static_assert(ui_movies::PrimitiveVertexOffset(0xFFFFFFFFu, 0) == (7u << 4));  // the guest's sum wraps
}

INSTANTIATE_TEST_SUITE_P(BothSets, FixedMovie, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace
}  // namespace ui_movie_natives_test
