// The fix-ups against the host reader's model of a fixed-up copy: a table of
// small files (a scene with no animation references, a node entered just past
// the animation range, sub-scenes, an animation without clips, a file with
// no animations), the depth-first order of the scene fix-up, the refusals
// that leave the bytes as they were, a file whose second chunk is no scene,
// a second fix-up adding the bases again, and a copy ending at the top of
// the window.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "movie_fixture.h"
#include "qel_pch.h"
#include "support/stand_in.h"

QEL_TEST_STAND_IN(8259D688)

namespace ui_movies_load_test {
namespace {

using FixUp = MovieTest;

// The first differing word of a copy against the model, as a message.
std::string Compare(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want) {
    if (got.size() != want.size()) return "sizes differ";
    for (uint32_t at = 0; at < got.size(); at += 4) {
        const uint32_t g = mf::ReadWord(got, at), w = mf::ReadWord(want, at);
        if (g != w) return "word +" + std::to_string(at) + ": got " + std::to_string(g) + ", want " + std::to_string(w);
    }
    return "";
}

struct FileCase {
    const char* name;
    mf::MoviePlan (*plan)();
};

mf::MoviePlan NoAnimationReferences() {
    mf::MoviePlan plan = mf::SmallMovie();
    plan.scenes[0].animations.clear();
    plan.scenes[1].animations.clear();
    return plan;
}

mf::MoviePlan EntryJustPastTheAnimations() {
    mf::MoviePlan plan = mf::SmallMovie();
    plan.scenes[0].tail = 2;  // the transform node and the sub-scene at a + n and after
    return plan;
}

mf::MoviePlan AnimationWithoutClips() {
    mf::MoviePlan plan = mf::SmallMovie();
    plan.animations[2].clips.clear();
    return plan;
}

mf::MoviePlan NoAnimations() {
    mf::MoviePlan plan = NoAnimationReferences();
    plan.animations.clear();
    return plan;
}

mf::MoviePlan NestedSubScenes() {
    mf::MoviePlan plan = mf::SmallMovie();
    plan.scenes.push_back({.name = "inner", .nodes = {{.tag = mf::kText, .id = 30}}, .animations = {1}});
    plan.scenes[1].nodes.push_back({.tag = mf::kScene, .id = 22, .scene = 2});
    plan.animations[1].clips = {2, 0};
    return plan;
}

const FileCase kFiles[] = {
    {"Small", &mf::SmallMovie},
    {"NoAnimationReferences", &NoAnimationReferences},
    {"EntryJustPastTheAnimations", &EntryJustPastTheAnimations},
    {"AnimationWithoutClips", &AnimationWithoutClips},
    {"NoAnimations", &NoAnimations},
    {"NestedSubScenes", &NestedSubScenes},
};

TEST_P(FixUp, EachFileMatchesTheModelOfItsFixedUpCopy) {
    for (const FileCase& c : kFiles) {
        const mf::MovieFile file = mf::BuildMovieFile(c.plan());
        mf::Place(image_, kFile, file.bytes);
        EXPECT_EQ(Run(&sub_825A0EF0, kFile), 1u) << c.name;
        EXPECT_EQ(Compare(mf::Take(image_, kFile, file.bytes.size()), mf::FixedUp(file.bytes, kFile)), "") << c.name;
    }
}

// Meaning, not only agreement: the entries just past the animation range are
// node offsets relative to the scene, the range's entries the animations'
// addresses, and a clip's word the animation it numbers.
TEST_P(FixUp, ReferencesBecomeAddressesInsideTheCopy) {
    const mf::MovieFile file = mf::BuildMovieFile(EntryJustPastTheAnimations());
    mf::Place(image_, kFile, file.bytes);
    ASSERT_EQ(Run(&sub_825A0EF0, kFile), 1u);
    const uint32_t scene = kFile + file.scenes[0];
    // Lead nodes 0..3, the animations at 4 and 5, then nodes 4 and 5.
    for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(Word(scene + 128 + 8 * k), kFile + file.nodes[0][k]) << k;
    EXPECT_EQ(Word(scene + 128 + 8 * 4), kFile + file.animations[0]);
    EXPECT_EQ(Word(scene + 128 + 8 * 5), kFile + file.animations[1]);
    EXPECT_EQ(Word(scene + 128 + 8 * 6), kFile + file.nodes[0][4]);
    EXPECT_EQ(Word(scene + 128 + 8 * 7), kFile + file.scenes[1]);
    EXPECT_EQ(Word(kFile + file.clips[2][0] + 16), kFile + file.animations[0]);
    EXPECT_EQ(Word(kFile + file.animations[2] + 64), kFile + file.animations[2] + 64 + 8 * 3);  // its target, after three entries
    // The entries' second words stay as they were.
    EXPECT_EQ(Word(scene + 132), file.Word(file.scenes[0] + 132));
}

TEST_P(FixUp, SubScenesAreFixedWhenReachedBeforeTheParentsNextEntry) {
    std::vector<uint32_t> order;
    fakes_.BindBody(um::fn::kFixUpScene, [&order](PPCContext& ctx, uint8_t* base) {
        order.push_back(static_cast<uint32_t>(ctx.r3));
        __real_sub_8259D688(ctx, base);
    });
    const mf::MovieFile file = mf::BuildMovieFile(NestedSubScenes());
    mf::Place(image_, kFile, file.bytes);
    ASSERT_EQ(Run(&sub_825A0EF0, kFile), 1u);
    EXPECT_EQ(order, (std::vector<uint32_t>{kFile + file.scenes[0], kFile + file.scenes[1], kFile + file.scenes[2]}));
    // The inner scene was fixed before the root's next entry: its text node's
    // entry is an address by then, and the root's entries after the sub-scene
    // were relocated once.
    EXPECT_EQ(Word(kFile + file.scenes[2] + 128), kFile + file.nodes[2][0]);
    EXPECT_EQ(Compare(mf::Take(image_, kFile, file.bytes.size()), mf::FixedUp(file.bytes, kFile)), "");
}

TEST_P(FixUp, ARefusedFileIsLeftAsItWas) {
    const mf::MovieFile file = mf::BuildMovieFile(mf::SmallMovie());
    struct Refusal { const char* name; uint32_t at; uint32_t magic_byte; };
    for (const Refusal r : {Refusal{"Misaligned", 8, 0}, Refusal{"Misaligned4", 4, 0}, Refusal{"BadVersion", 0, 14},
                            Refusal{"NonZeroFourthByte", 0, 11}, Refusal{"BadLetter", 0, 9}}) {
        std::vector<uint8_t> bytes = file.bytes;
        if (r.magic_byte) bytes[r.magic_byte] ^= 0x04;
        mf::Place(image_, kFile + r.at, bytes);
        EXPECT_EQ(Run(&sub_825A0EF0, kFile + r.at), 0u) << r.name;
        EXPECT_EQ(mf::Take(image_, kFile + r.at, bytes.size()), bytes) << r.name;
    }
}

// A file whose second chunk is no scene has no scene to fix: the table and
// the animations are fixed, the scene's bytes are not touched.
TEST_P(FixUp, AFileWhoseSecondChunkIsNoSceneFixesOnlyItsTableAndAnimations) {
    mf::MovieFile file = mf::BuildMovieFile(mf::SmallMovie());
    file.SetWord(file.scenes[0], mf::kGroup);
    mf::Place(image_, kFile, file.bytes);
    EXPECT_EQ(Run(&sub_825A0EF0, kFile), 1u);
    const std::vector<uint8_t> got = mf::Take(image_, kFile, file.bytes.size());
    EXPECT_EQ(Compare(got, mf::FixedUp(file.bytes, kFile)), "");
    for (uint32_t at = file.scenes[0]; at < file.animations[0]; at += 4) {
        ASSERT_EQ(mf::ReadWord(got, at), file.Word(at)) << "+" << at;
    }
}

TEST_P(FixUp, FixingTheSameBytesTwiceAddsTheBasesTwice) {
    const mf::MovieFile file = mf::BuildMovieFile(NoAnimationReferences());
    mf::Place(image_, kFile, file.bytes);
    ASSERT_EQ(Run(&sub_825A0EF0, kFile), 1u);
    ASSERT_EQ(Run(&sub_825A0EF0, kFile), 1u);
    const uint32_t scene = kFile + file.scenes[0];
    EXPECT_EQ(Word(kFile + 32), file.Word(32) + 2 * kFile);
    EXPECT_EQ(Word(scene + 128), file.nodes[0][0] - file.scenes[0] + 2 * scene);
}

// The copy's last word ends at 2^32: every address is where the guest's
// 32-bit sums put it, none beyond the window.
TEST_P(FixUp, ACopyEndingAtTheTopOfTheWindow) {
    const mf::MovieFile file = mf::BuildMovieFile(mf::SmallMovie());
    const uint32_t at = static_cast<uint32_t>((uint64_t{1} << 32) - ((file.bytes.size() + 15) & ~size_t{15}));
    mf::Place(image_, at, file.bytes);
    ASSERT_EQ(Run(&sub_825A0EF0, at), 1u);
    EXPECT_EQ(Compare(mf::Take(image_, at, file.bytes.size()), mf::FixedUp(file.bytes, at)), "");
    EXPECT_EQ(Run(&sub_825A0EB0, at), at + file.scenes[0]);
    EXPECT_EQ(Run(&sub_8259D5C8, at, mf::kEnd), at + file.end);
}

INSTANTIATE_TEST_SUITE_P(BothSets, FixUp, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace
}  // namespace ui_movies_load_test
