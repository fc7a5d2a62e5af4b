// The container and file helpers and the fix-ups, native against translated:
// one table of small containers and files (alignment, versions, entries at
// and past the count, the scene after a chunk, the chunk walk to "TRM", to a
// missing tag and over a size of 0), the fix-up of each file of a table
// compared word for word with the translation and with the model of a fixed
// copy, the helpers without an override against their natives, hostile files
// giving the same words in both forms, and a copy ending at 2^32.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "guest/register_words.h"
#include "natives_fixture.h"
#include "qel_pch.h"
#include "support/first_difference.h"
#include "ui_movies/file_natives.h"

namespace ui_movie_natives_test {
namespace {

using Files = NativeTest;

constexpr uint32_t kMissingTag = 0x5A5A5A00u;  // "ZZZ": no chunk has it
constexpr uint32_t kHeaderTag = 0x48445200u;   // the header's own tag
constexpr uint32_t kAny = 0xFFFFFFFEu;         // an answer the table does not pin

std::vector<uint8_t> SmallContainer() {
    return mf::BuildContainer({std::vector<uint8_t>(40, 1), std::vector<uint8_t>(8, 2)});
}

struct Call {
    PPCFunc* function;
    uint32_t r3, r4;
    uint32_t answer;  // kAny: only the two forms compared
};

struct EdgeCase {
    const char* name;
    std::function<Call(const test_support::GuestImage&)> place;
};

Call Container(const test_support::GuestImage& image, uint32_t at, std::vector<uint8_t> bytes, PPCFunc* function,
               uint32_t r4, uint32_t answer) {
    mf::Place(image, at, bytes);
    return {function, at, r4, answer};
}

// A byte of the small container changed, checked at kContainer.
Call CheckedWithByte(const test_support::GuestImage& image, uint32_t index, uint8_t value) {
    std::vector<uint8_t> bytes = SmallContainer();
    bytes[index] = value;
    return Container(image, kContainer, bytes, &sub_825A0CF8, 0, 0);
}

// The small movie at kFile, `spoil` applied.
mf::MovieFile PlaceSmall(const test_support::GuestImage& image,
                         const std::function<void(mf::MovieFile&)>& spoil = {}) {
    mf::MovieFile file = mf::BuildMovieFile(mf::SmallMovie());
    if (spoil) spoil(file);
    mf::Place(image, kFile, file.bytes);
    return file;
}

const EdgeCase kEdges[] = {
    {"CheckXmdOnA16ByteBoundary",
     [](const auto& i) { return Container(i, kContainer, SmallContainer(), &sub_825A0CF8, 0, 1); }},
    {"CheckXmdAtAnAddressEndingIn8",
     [](const auto& i) { return Container(i, kContainer + 8, SmallContainer(), &sub_825A0CF8, 0, 0); }},
    {"CheckXmdAtAnAddressEndingIn4",
     [](const auto& i) { return Container(i, kContainer + 4, SmallContainer(), &sub_825A0CF8, 0, 0); }},
    {"CheckXmdOfVersion002", [](const auto& i) { return CheckedWithByte(i, 6, '2'); }},
    {"CheckXmdWithANonZeroFourthVersionByte", [](const auto& i) { return CheckedWithByte(i, 7, 1); }},
    {"CheckXmdWithANonZeroTagByte", [](const auto& i) { return CheckedWithByte(i, 3, ' '); }},
    {"XmdEntryZero",
     [](const auto& i) {
         return Container(i, kContainer, SmallContainer(), &sub_825A0CD0, 0,
                          kContainer + mf::ReadWord(SmallContainer(), 16));
     }},
    {"XmdEntryOne",
     [](const auto& i) {
         return Container(i, kContainer, SmallContainer(), &sub_825A0CD0, 1,
                          kContainer + mf::ReadWord(SmallContainer(), 20));
     }},
    {"XmdEntryAtTheCount",
     [](const auto& i) { return Container(i, kContainer, SmallContainer(), &sub_825A0CD0, 2, 0); }},
    {"XmdEntryAllOnes",
     [](const auto& i) { return Container(i, kContainer, SmallContainer(), &sub_825A0CD0, 0xFFFFFFFFu, 0); }},
    {"XmdEntryZeroOfAnEmptyContainer",
     [](const auto& i) { return Container(i, kContainer, mf::BuildContainer({}, 0), &sub_825A0CD0, 0, 0); }},
    {"XmdEntryWrappingPastTheTop",
     [](const auto& i) {
         std::vector<uint8_t> bytes = mf::BuildContainer({std::vector<uint8_t>(8, 3)});
         bytes[16] = 0xC0, bytes[17] = 0x00, bytes[18] = 0x00, bytes[19] = 0x10;
         return Container(i, kContainer, bytes, &sub_825A0CD0, 0, kContainer + 0xC0000010u);
     }},
    {"FileSceneAfterTheHeader",
     [](const auto& i) {
         const mf::MovieFile f = PlaceSmall(i);
         return Call{&sub_825A0EB0, kFile, 0, kFile + f.scenes[0]};
     }},
    {"FileSceneOfASecondChunkThatIsNoScene",
     [](const auto& i) {
         PlaceSmall(i, [](mf::MovieFile& f) { f.SetWord(f.scenes[0], mf::kGroup); });
         return Call{&sub_825A0EB0, kFile, 0, 0};
     }},
    {"FindChunkForTRM",
     [](const auto& i) {
         const mf::MovieFile f = PlaceSmall(i);
         return Call{&sub_8259D5C8, kFile, mf::kEnd, kFile + f.end};
     }},
    {"FindChunkForAMissingTag",
     [](const auto& i) {
         PlaceSmall(i);
         return Call{&sub_8259D5C8, kFile, kMissingTag, 0};
     }},
    {"FindChunkForTheScene",
     [](const auto& i) {
         const mf::MovieFile f = PlaceSmall(i);
         return Call{&sub_8259D5C8, kFile, mf::kScene, kFile + f.scenes[0]};
     }},
    // The walk starts after the chunk it is given: the header's own tag is
    // never found.
    {"FindChunkNeverAnswersItsStart",
     [](const auto& i) {
         PlaceSmall(i);
         return Call{&sub_8259D5C8, kFile, kHeaderTag, 0};
     }},
    {"FindChunkFromTheSceneForAScene",
     [](const auto& i) {
         const mf::MovieFile f = PlaceSmall(i);
         return Call{&sub_8259D5C8, kFile + f.scenes[0], mf::kScene, kAny};
     }},
    {"FindChunkAtASizeOfZero",
     [](const auto& i) {
         PlaceSmall(i, [](mf::MovieFile& f) { f.SetWord(f.nodes[0][2] + 4, 0); });
         return Call{&sub_8259D5C8, kFile, mf::kEnd, 0};
     }},
};

TEST_P(Files, EachEdgeGivesTheSameAnswerAndWordsInBothForms) {
    for (const EdgeCase& c : kEdges) {
        SCOPED_TRACE(c.name);
        const Call call = c.place(image_);
        const auto outcome = ExpectSameForms(call.function, call.r3, call.r4);
        if (call.answer != kAny) { EXPECT_EQ(outcome.native.r3, uint64_t{call.answer}); }
    }
}

// The helpers that have no override, against the natives their callers'
// natives call: the two magic tests byte by byte and a file animation's
// reference.
TEST_P(Files, TheHelpersWithoutAnOverrideMatchTheirNatives) {
    const auto magic = [](uint32_t (*native)(const uint8_t*, uint32_t)) {
        return [native](PPCContext& ctx, uint8_t* base) {
            ctx.r3 = native(base, guest::Low(ctx.r3));
        };
    };
    mf::Place(image_, kContainer, SmallContainer());
    const mf::MovieFile file = PlaceSmall(image_);
    for (uint32_t k = 0; k < 8; ++k) {
        SCOPED_TRACE("byte " + std::to_string(k));
        for (const uint32_t at : {kContainer, kFile}) {
            const uint8_t before = image_.Read<uint8_t>(at + (at == kFile ? 8 : 0) + k);
            image_.Write<uint8_t>(at + (at == kFile ? 8 : 0) + k, static_cast<uint8_t>(before ^ 0x10));
            EXPECT_EQ(ExpectSameForms(&sub_825A0C60, kContainer, 0, magic(&ui_movies::IsXmd)).native.r3,
                      at == kContainer ? 0u : 1u);
            EXPECT_EQ(ExpectSameForms(&sub_825A0E40, kFile, 0, magic(&ui_movies::IsMovieFile)).native.r3,
                      at == kFile ? 0u : 1u);
            image_.Write<uint8_t>(at + (at == kFile ? 8 : 0) + k, before);
        }
    }
    // IsXmd does not look at the address; IsMovieFile not at the header's tag.
    mf::Place(image_, kContainer + 8, SmallContainer());
    EXPECT_EQ(ExpectSameForms(&sub_825A0C60, kContainer + 8, 0, magic(&ui_movies::IsXmd)).native.r3, 1u);
    const auto animation = [](PPCContext& ctx, uint8_t* base) {
        ctx.r3 = ui_movies::FileAnimation(base, guest::Low(ctx.r3), guest::Low(ctx.r4));
    };
    for (const uint32_t a : {0u, 2u, 3u, 0xFFFFFFFFu, 0x20000000u}) {
        SCOPED_TRACE("animation " + std::to_string(a));
        ExpectSameForms(&sub_825A0ED8, kFile, a, animation);
    }
    EXPECT_EQ(ui_movies::FileAnimation(image_.base(), kFile, 2), file.animations[2]);  // an offset until fixed
}

struct FileCase {
    const char* name;
    std::function<mf::MoviePlan()> plan;
    std::function<void(mf::MovieFile&)> spoil;
};

const FileCase kFileCases[] = {
    {"Small", &mf::SmallMovie, {}},
    {"EmptyAnimationRanges",
     [] {
         mf::MoviePlan plan = mf::SmallMovie();
         for (mf::ScenePlan& scene : plan.scenes) scene.animations.clear();
         return plan;
     },
     {}},
    {"ASubSceneBeforeTheParentsNextEntry",
     [] {
         mf::MoviePlan plan = mf::SmallMovie();
         plan.scenes.push_back({.name = "inner", .nodes = {{.tag = mf::kText, .id = 30}}, .animations = {1}});
         plan.scenes[1].nodes.push_back({.tag = mf::kScene, .id = 22, .scene = 2});
         plan.scenes[0].tail = 1;  // the sub-scene entered after the animation range
         plan.animations[1].clips = {2, 0};
         return plan;
     },
     {}},
    {"AnAnimationWithoutClips",
     [] {
         mf::MoviePlan plan = mf::SmallMovie();
         plan.animations[2].clips.clear();
         return plan;
     },
     {}},
    {"NoAnimations",
     [] {
         mf::MoviePlan plan = mf::SmallMovie();
         for (mf::ScenePlan& scene : plan.scenes) scene.animations.clear();
         plan.animations.clear();
         return plan;
     },
     {}},
    {"ASecondChunkThatIsNoScene", &mf::SmallMovie, [](mf::MovieFile& f) { f.SetWord(f.scenes[0], mf::kGroup); }},
};

// Each file fixed up in both forms, the same words; the native's copy word
// for word the model of a fixed copy.
TEST_P(Files, EachFileIsFixedUpTheSameInBothFormsAndAsTheModelSays) {
    for (const FileCase& c : kFileCases) {
        SCOPED_TRACE(c.name);
        mf::MovieFile file = mf::BuildMovieFile(c.plan());
        if (c.spoil) c.spoil(file);
        mf::Place(image_, kFile, file.bytes);
        EXPECT_EQ(ExpectSameForms(&sub_825A0EF0, kFile).native.r3, 1u);
        ASSERT_EQ(Run(&sub_825A0EF0, true, kFile), 1u);
        EXPECT_EQ(test_support::FirstDifference(image_, kFile, mf::FixedUp(file.bytes, kFile)), -1);
    }
}

// The fix-ups without an override against their natives, on the small
// movie's root scene and its animations with the file's table fixed.
TEST_P(Files, TheSceneAndAnimationFixUpsMatchTheirNatives) {
    mf::MovieFile file = PlaceSmall(image_);
    for (uint32_t k = 0; k < file.Word(um::file::kEntryCount); ++k) {
        const uint32_t at = kFile + um::file::kTable + 8 * k;
        image_.Write<uint32_t>(at, Word(at) + kFile);
    }
    const auto scene = [](PPCContext& ctx, uint8_t* base) {
        ctx.r3 = ui_movies::FixUpScene(base, guest::Low(ctx.r3), guest::Low(ctx.r4));
    };
    const auto animation = [](PPCContext& ctx, uint8_t* base) {
        ctx.r3 = ui_movies::FixUpAnimation(base, guest::Low(ctx.r3), guest::Low(ctx.r4));
    };
    EXPECT_EQ(ExpectSameForms(&sub_8259D688, kFile + file.scenes[0], kFile, scene).native.r3, 1u);
    for (const uint32_t a : file.animations) {
        EXPECT_EQ(ExpectSameForms(&sub_825A6570, kFile + a, kFile, animation).native.r3, 1u);
    }
}

TEST_P(Files, ARefusedFileIsLeftAsItWasInBothForms) {
    const mf::MovieFile file = mf::BuildMovieFile(mf::SmallMovie());
    struct Refusal {
        const char* name;
        uint32_t at;
        uint32_t magic_byte;  // 0: none changed
    };
    for (const Refusal r : {Refusal{"OffBy8", 8, 0}, Refusal{"OffBy4", 4, 0}, Refusal{"Version", 0, 14},
                            Refusal{"NonZeroFourthByte", 0, 11}, Refusal{"Letter", 0, 9}}) {
        SCOPED_TRACE(r.name);
        std::vector<uint8_t> bytes = file.bytes;
        if (r.magic_byte) bytes[r.magic_byte] ^= 0x04;
        mf::Place(image_, kFile + r.at, bytes);
        EXPECT_EQ(ExpectSameForms(&sub_825A0EF0, kFile + r.at).native.r3, 0u);
        ASSERT_EQ(Run(&sub_825A0EF0, true, kFile + r.at), 0u);
        EXPECT_EQ(test_support::FirstDifference(image_, kFile + r.at, bytes), -1);
    }
}

TEST_P(Files, FixingTheSameBytesTwiceAddsTheBasesTwice) {
    const mf::MovieFile file = PlaceSmall(image_);
    ASSERT_EQ(Run(&sub_825A0EF0, true, kFile), 1u);
    EXPECT_EQ(ExpectSameForms(&sub_825A0EF0, kFile).native.r3, 1u);
    ASSERT_EQ(Run(&sub_825A0EF0, true, kFile), 1u);
    EXPECT_EQ(Word(kFile + um::file::kTable), file.Word(um::file::kTable) + 2 * kFile);
    const uint32_t scene = kFile + file.scenes[0];
    EXPECT_EQ(Word(scene + um::scene::kTable), file.nodes[0][0] - file.scenes[0] + 2 * scene);
}

// The loader's hostile files (which its completion refuses before any
// fix-up) fixed up and walked anyway: whatever the words, both forms write
// the same. A sub-scene that comes round again is left out: both forms
// recurse without end.
TEST_P(Files, HostileFilesGiveTheSameWordsInBothForms) {
    struct Hostile {
        const char* name;
        void (*spoil)(mf::MovieFile&);
    };
    const Hostile hostile[] = {
        {"NoEndChunk", [](mf::MovieFile& f) { f.SetWord(f.end, mf::kTransform); }},
        {"ASizeOfZero", [](mf::MovieFile& f) { f.SetWord(f.nodes[0][2] + 4, 0); }},
        {"ASizePastTheFile", [](mf::MovieFile& f) { f.SetWord(f.nodes[0][2] + 4, 0x00100000u); }},
        {"AFileReferenceOutside", [](mf::MovieFile& f) { f.SetWord(um::file::kTable, 0x00F00000u); }},
        {"AnAnimationNumberPastTheCount", [](mf::MovieFile& f) { f.SetWord(f.scenes[0] + 128 + 8 * 6, 3); }},
        {"ANodeRangeOutside", [](mf::MovieFile& f) { f.SetWord(f.scenes[0] + 112, 9); }},
        {"ANodeOffsetOutside", [](mf::MovieFile& f) { f.SetWord(f.scenes[0] + 128, 0xFFFFFF00u); }},
        {"AClipOutside", [](mf::MovieFile& f) { f.SetWord(f.animations[2] + 64 + 8 * 2, 0x00800000u); }},
        {"AClipsAnimationPastTheCount", [](mf::MovieFile& f) { f.SetWord(f.clips[2][0] + 16, 3); }},
    };
    for (const Hostile& h : hostile) {
        SCOPED_TRACE(h.name);
        const mf::MovieFile file = PlaceSmall(image_, h.spoil);
        ExpectSameForms(&sub_8259D5C8, kFile, mf::kEnd);
        ExpectSameForms(&sub_8259D5C8, kFile, kMissingTag);
        ExpectSameForms(&sub_825A0EF0, kFile);
        mf::Place(image_, kFile, std::vector<uint8_t>(file.bytes.size() + 0x100, 0));
    }
}

// A container and a movie copy whose last bytes end at 2^32: every address
// where the guest's 32-bit sums put it.
TEST_P(Files, ACopyEndingAtTheTopOfTheWindow) {
    const mf::MovieFile file = mf::BuildMovieFile(mf::SmallMovie());
    const uint32_t at = static_cast<uint32_t>((uint64_t{1} << 32) - ((file.bytes.size() + 15) & ~size_t{15}));
    mf::Place(image_, at, file.bytes);
    EXPECT_EQ(ExpectSameForms(&sub_825A0EB0, at).native.r3, at + file.scenes[0]);
    EXPECT_EQ(ExpectSameForms(&sub_8259D5C8, at, mf::kEnd).native.r3, at + file.end);
    EXPECT_EQ(ExpectSameForms(&sub_825A0EF0, at).native.r3, 1u);
    ASSERT_EQ(Run(&sub_825A0EF0, true, at), 1u);
    EXPECT_EQ(test_support::FirstDifference(image_, at, mf::FixedUp(file.bytes, at)), -1);

    const std::vector<uint8_t> container = SmallContainer();
    const uint32_t top = static_cast<uint32_t>((uint64_t{1} << 32) - container.size());
    mf::Place(image_, top, container);
    EXPECT_EQ(ExpectSameForms(&sub_825A0CF8, top).native.r3, 1u);
    EXPECT_EQ(ExpectSameForms(&sub_825A0CD0, top, 1).native.r3, top + mf::ReadWord(container, 20));
}

INSTANTIATE_TEST_SUITE_P(BothSets, Files, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace
}  // namespace ui_movie_natives_test
