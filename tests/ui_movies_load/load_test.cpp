// A movie's load by id on the native heap, the archive and the record's
// members the load calls answered by recording fakes: a valid movie loaded
// word for word against the host reader's model (three fixed-up copies,
// their scenes, the texture slots, the buffer freed, the loaded word last),
// a second load of a loading id, a container with one entry, a package of
// 600 textures, hostile resources (each refused with one line, nothing
// kept), and a load delivered later on another thread while the main thread
// polls the loaded test.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "movie_fixture.h"
#include "qel_pch.h"
#include "support/fresh_heap.h"
#include "game_data/orphan_reads.h"
#include "memory/heap_testing.h"
#include "records/exit_list.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"
#include "support/stand_in.h"

QEL_TEST_STAND_IN(820A0678)
QEL_TEST_STAND_IN(8209DE48)
QEL_TEST_STAND_IN(82596E68)
QEL_TEST_STAND_IN(82596F68)
QEL_TEST_STAND_IN(82597118)
QEL_TEST_STAND_IN(822A4F60)
QEL_TEST_STAND_IN(8209DB20)
QEL_TEST_STAND_IN(82295398)
QEL_TEST_STAND_IN(82295330)
QEL_TEST_STAND_IN(8211A9E8)
QEL_TEST_STAND_IN(8211A6C0)
QEL_TEST_STAND_IN(8211AC90)
QEL_TEST_STAND_IN(8211E1C0)
QEL_TEST_STAND_IN(8211BD10)
QEL_TEST_STAND_IN(8211E378)
QEL_TEST_STAND_IN(8211B540)
QEL_TEST_STAND_IN(8211E160)
QEL_TEST_STAND_IN(82108860)

namespace ui_movies_load_test {
namespace {

namespace mv = ui_movies::movie;
namespace tb = ui_movies::table;
namespace pt = ui_movies::pairs;

constexpr uint32_t kResource = 4321;
constexpr uint32_t kMovieId = 7;
constexpr uint32_t kIdWord = test_support::kScratch + 0x300;
constexpr uint32_t kStreamingStack = 0x70030000u;
constexpr uint32_t kTicket = 0x77;
constexpr uint32_t Texture(uint32_t i) { return 0x7E000000u + 0x100u * i; }

class Load : public MovieTest {
protected:
    // With fake_members false the record's members run as built; the
    // animation lists' initialisation and the package's holder stay faked.
    explicit Load(bool fake_members = true) {
        exit_list::ResetForTesting();
        game_data::orphan_reads::Clear();
        SetWord(tb::kMissing, 0);
        Run(&sub_825D9678, 0);  // the movie table
        fakes_.BindBody(um::fn::kResourceSize, [this](PPCContext& ctx, uint8_t*) {
            ctx.r3 = static_cast<uint32_t>(ctx.r3) == kResource ? resource_.size() : 0;
        });
        fakes_.BindBody(um::fn::kResourceById, [this](PPCContext& ctx, uint8_t*) {
            requests_.push_back({static_cast<uint32_t>(ctx.r4), static_cast<uint32_t>(ctx.r5),
                                 static_cast<uint32_t>(ctx.r6)});
            if (at_once_) Deliver();
            ctx.r3 = kTicket;
        });
        fakes_.BindBody(um::fn::kCancel, [this](PPCContext& ctx, uint8_t*) {
            Note("cancel", ctx.r3);
            ctx.r3 = cancel_answer_;
        });
        fakes_.BindBody(um::fn::kInitAnimationLists, [this](PPCContext& ctx, uint8_t*) {
            const uint32_t movie = static_cast<uint32_t>(ctx.r3);
            for (uint32_t w = 0; w < 7; ++w) SetWord(movie + 4 * w, 0);
            SetWord(movie + mv::kLoaded, 0);
            Note("init", movie);
        });
        fakes_.BindBody(um::fn::kPackageConstruct, [this](PPCContext& ctx, uint8_t*) { Note("package", ctx.r3); });
        fakes_.BindBody(um::fn::kPackageLoad, [this](PPCContext& ctx, uint8_t*) {
            Note("package load", static_cast<uint32_t>(ctx.r4));
        });
        fakes_.BindBody(um::fn::kPackageResource, [](PPCContext& ctx, uint8_t*) {
            ctx.r3 = Texture(static_cast<uint32_t>(ctx.r4));
        });
        fakes_.BindBody(um::fn::kLevelDesc, [this](PPCContext& ctx, uint8_t*) {
            const uint32_t t = static_cast<uint32_t>(ctx.r3);
            SetWord(static_cast<uint32_t>(ctx.r5) + 24, (t >> 8 & 0xFF) + 16);
            SetWord(static_cast<uint32_t>(ctx.r5) + 28, (t >> 8 & 0xFF) + 32);
        });
        if (fake_members) {
            FakeMembers();
            return;
        }
        // The package the fakes made is its holder alone.
        fakes_.BindBody(um::fn::kOwnedPtrReset, [this](PPCContext& ctx, uint8_t*) {
            const uint32_t slot = static_cast<uint32_t>(ctx.r3);
            PPCContext c = test_support::MakeContext(static_cast<uint32_t>(ctx.r1) - 0x100);
            c.r3 = Word(slot);
            sub_825A70E8(c, image_.base());
            SetWord(slot, 0);
            Note("package reset", c.r3);
        });
    }

    void FakeMembers() {
        // The release and the destructor: the copies and the slot array given back.
        fakes_.BindBody(um::fn::kReleaseBuffers, [this](PPCContext& ctx, uint8_t*) {
            const uint32_t movie = static_cast<uint32_t>(ctx.r3);
            for (uint32_t k = 0; k < 3; ++k) {
                const uint32_t copy = Word(movie + mv::kCopies + 4 * k);
                if (copy == 0) continue;
                PPCContext c = test_support::MakeContext(static_cast<uint32_t>(ctx.r1) - 0x100);
                c.r3 = copy;
                c.r5 = um::kRelease;
                sub_82295330(c, image_.base());
            }
            Note("release", movie);
        });
        fakes_.BindBody(um::fn::kDestruct, [this](PPCContext& ctx, uint8_t*) {
            const uint32_t movie = static_cast<uint32_t>(ctx.r3);
            PPCContext c = test_support::MakeContext(static_cast<uint32_t>(ctx.r1) - 0x100);
            c.r3 = Word(movie + mv::kTextureSlots);
            sub_825A70E8(c, image_.base());
            Note("destruct", movie);
            if (on_destruct_) on_destruct_(ctx);
        });
        // The constructor's part the load relies on: the slot table of 512, the lists' words.
        fakes_.BindBody(um::fn::kConstruct, [this](PPCContext& ctx, uint8_t*) {
            const uint32_t movie = static_cast<uint32_t>(ctx.r3);
            PPCContext c = test_support::MakeContext(static_cast<uint32_t>(ctx.r1) - 0x100);
            c.r3 = 2048;
            sub_825A6880(c, image_.base());
            SetWord(movie + mv::kTextureSlots, static_cast<uint32_t>(c.r3));
            SetWord(movie + mv::kTextureSlots + 4, 512);
            SetWord(movie + mv::kTextureSlots + 8, 0);
            Note("construct", movie);
        });
        fakes_.BindBody(um::fn::kAssignLayers, [this](PPCContext& ctx, uint8_t*) {
            Note("layers", static_cast<uint32_t>(ctx.r4), static_cast<uint32_t>(ctx.r5), static_cast<uint32_t>(ctx.r6),
                 static_cast<uint32_t>(ctx.r7));
        });
        fakes_.BindBody(um::fn::kFreeTexts, [this](PPCContext& ctx, uint8_t*) { Note("free texts", ctx.r3); });
        fakes_.BindBody(um::fn::kClearTextIds, [this](PPCContext& ctx, uint8_t*) { Note("clear ids", ctx.r3); });
        fakes_.BindBody(um::fn::kRegisterNamed, [this](PPCContext& ctx, uint8_t*) {
            Note("register", static_cast<uint32_t>(ctx.r4), Word(static_cast<uint32_t>(ctx.r3) + mv::kNamedCount));
        });
    }

    struct Request { uint32_t buffer, callback, context; };

    void Note(const char* what, uint64_t a, uint32_t b = 0, uint32_t c = 0, uint32_t d = 0) {
        notes_.push_back(std::string(what) + " " + std::to_string(static_cast<uint32_t>(a)) + " " + std::to_string(b) +
                         " " + std::to_string(c) + " " + std::to_string(d));
    }
    std::string N(const char* what, uint32_t a, uint32_t b = 0, uint32_t c = 0, uint32_t d = 0) const {
        return std::string(what) + " " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + " " +
               std::to_string(d);
    }

    // The archive's delivery: the resource's bytes into the buffer, then the
    // completion with r4 the buffer and r6 the context, on this thread.
    void Deliver() {
        const Request r = requests_.back();
        mf::Place(image_, r.buffer, resource_);
        // As the archive's completion does: an orphaned read runs no callback
        // and its buffer is given back.
        const game_data::orphan_reads::Claim claim = game_data::orphan_reads::BeginCompletion(kTicket);
        if (claim.orphaned) {
            Note("orphaned", claim.buffer);
            if (claim.buffer != 0) Run(&sub_82295330, claim.buffer, 0, um::kRelease);
            return;
        }
        PPCContext ctx = test_support::MakeContext(kStreamingStack - 0x100);
        ctx.r3 = 0x0BADBAD3u;
        ctx.r4 = r.buffer;
        ctx.r5 = 0x0BADBAD5u;
        ctx.r6 = r.context;
        sub_8211E500(ctx, image_.base());
        game_data::orphan_reads::EndCompletion(kTicket);
    }

    uint32_t LoadMovie(uint32_t id = kMovieId) { return Run(&sub_8211E808, id, kResource); }
    uint32_t Movie(uint32_t id = kMovieId) {
        SetWord(kIdWord, id);
        return Word(Run(&sub_8211B3F0, tb::kAddress, kIdWord));
    }
    uint32_t IsLoaded(uint32_t id = kMovieId) { return Run(&sub_8211BE98, id); }
    // The page block the heap hands out for `bytes` now: a freed block's
    // address when the block was given back.
    uint32_t PagesFor(size_t bytes) {
        PPCContext c = test_support::MakeContext();
        c.r3 = 0;
        c.r4 = bytes;
        c.r5 = um::kCommit;
        c.r6 = um::kReadWrite;
        sub_82295398(c, image_.base());
        return static_cast<uint32_t>(c.r3);
    }

    // The container: the file and, unless `entries` is 1, a package whose
    // resource count is `textures`.
    void UseMovie(const std::vector<uint8_t>& file, uint32_t textures = 3, uint32_t entries = 2) {
        std::vector<uint8_t> package(16, 0);
        package[12] = static_cast<uint8_t>(textures >> 24);
        package[13] = static_cast<uint8_t>(textures >> 16);
        package[14] = static_cast<uint8_t>(textures >> 8);
        package[15] = static_cast<uint8_t>(textures);
        resource_ = entries == 1 ? mf::BuildContainer({file}) : mf::BuildContainer({file, package});
    }

    test_support::FreshHeap heap_{image_};
    std::vector<uint8_t> resource_;
    bool at_once_ = true;
    uint32_t cancel_answer_ = 1;
    std::function<void(PPCContext&)> on_destruct_;
    std::vector<Request> requests_;
    std::vector<std::string> notes_;
};

TEST_P(Load, AValidMovieLoadsWordForWord) {
    const mf::MovieFile file = mf::BuildMovieFile(mf::SmallMovie());
    UseMovie(file.bytes);
    ASSERT_EQ(LoadMovie(), 1u);
    const uint32_t movie = Movie();
    ASSERT_NE(movie, 0u);
    EXPECT_EQ(Word(tb::kAddress + pt::kCount), 1u);
    EXPECT_EQ(Word(movie + mv::kId), kMovieId);
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_EQ(requests_[0].callback, um::fn::kOnFileLoaded);
    EXPECT_EQ(requests_[0].context, movie);
    for (uint32_t k = 0; k < 3; ++k) {
        const uint32_t copy = Word(movie + mv::kCopies + 4 * k);
        ASSERT_NE(copy, 0u) << k;
        EXPECT_EQ(mf::Take(image_, copy, file.bytes.size()), mf::FixedUp(file.bytes, copy)) << "copy " << k;
        EXPECT_EQ(Word(movie + mv::kScenes + 4 * k), copy + file.scenes[0]) << k;
    }
    const uint32_t working = Word(movie + mv::kScenes);
    EXPECT_EQ(notes_, (std::vector<std::string>{N("construct", movie), N("init", movie),
                                                N("layers", working, working, 0, 1), N("free texts", movie),
                                                N("clear ids", movie), N("register", working, 0),
                                                N("package", Word(movie + mv::kPackage)),
                                                N("package load", requests_[0].buffer + mf::ReadWord(resource_, 20))}));
    const uint32_t slots = movie + mv::kTextureSlots;
    ASSERT_EQ(Word(slots + 8), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        const uint32_t slot = Word(Word(slots) + 4 * i);
        EXPECT_EQ(Word(slot), Texture(i)) << i;
        EXPECT_EQ(Word(slot + 4), i + 16) << i;
        EXPECT_EQ(Word(slot + 8), i + 32) << i;
    }
    EXPECT_EQ(IsLoaded(), 1u);
    // The buffer was given back: the same request is answered at its address.
    EXPECT_EQ(PagesFor(resource_.size()), requests_[0].buffer);
}

// The completion with the library's natives: each copy fixed up by the
// native FixUpFile, the scenes found by the native FileScene.
TEST_P(Load, AValidMovieLoadsWordForWordWithTheNatives) {
    test_support::ScopedSwitch native(FLAGS_native_ui_movies_storage_(), true);
    const mf::MovieFile file = mf::BuildMovieFile(mf::SmallMovie());
    UseMovie(file.bytes);
    ASSERT_EQ(LoadMovie(), 1u);
    const uint32_t movie = Movie();
    ASSERT_NE(movie, 0u);
    for (uint32_t k = 0; k < 3; ++k) {
        const uint32_t copy = Word(movie + mv::kCopies + 4 * k);
        ASSERT_NE(copy, 0u) << k;
        EXPECT_EQ(mf::Take(image_, copy, file.bytes.size()), mf::FixedUp(file.bytes, copy)) << "copy " << k;
        EXPECT_EQ(Word(movie + mv::kScenes + 4 * k), copy + file.scenes[0]) << k;
    }
    EXPECT_EQ(IsLoaded(), 1u);
}

TEST_P(Load, ASecondLoadOfALoadingIdAsksNothing) {
    at_once_ = false;
    UseMovie(mf::BuildMovieFile(mf::SmallMovie()).bytes);
    ASSERT_EQ(LoadMovie(), 1u);
    const uint32_t movie = Movie();
    EXPECT_EQ(IsLoaded(), 0u);
    EXPECT_EQ(Word(movie + mv::kScenes), 0u);
    EXPECT_EQ(LoadMovie(), 0u);
    EXPECT_EQ(requests_.size(), 1u);
    EXPECT_EQ(Word(tb::kAddress + pt::kCount), 1u);
    Deliver();
    EXPECT_EQ(IsLoaded(), 1u);
    EXPECT_EQ(LoadMovie(), 0u);  // loaded
    EXPECT_EQ(requests_.size(), 1u);
}

TEST_P(Load, AContainerWithOneEntryHasNoPackage) {
    UseMovie(mf::BuildMovieFile(mf::SmallMovie()).bytes, 3, 1);
    ASSERT_EQ(LoadMovie(), 1u);
    const uint32_t movie = Movie();
    EXPECT_EQ(Word(movie + mv::kPackage), 0u);
    EXPECT_EQ(Word(movie + mv::kTextureSlots + 8), 0u);
    EXPECT_EQ(IsLoaded(), 1u);
}

TEST_P(Load, APackageOfSixHundredTexturesGrowsTheSlotsOnceToTenTwentyFour) {
    UseMovie(mf::BuildMovieFile(mf::SmallMovie()).bytes, 600);
    ASSERT_EQ(LoadMovie(), 1u);
    const uint32_t slots = Movie() + mv::kTextureSlots;
    EXPECT_EQ(Word(slots + 4), 1024u);
    EXPECT_EQ(Word(slots + 8), 600u);
    EXPECT_EQ(Word(Word(Word(slots) + 4 * 599)), Texture(599));
    EXPECT_EQ(Word(Word(slots) + 4 * 600), 0u);
}

struct Hostile {
    const char* name;
    std::function<void(mf::MovieFile&)> spoil;  // on the file
    int container = 0;  // 1: no entries, 2: bad magic
    const char* why = "its tables, ranges or references leave the file";
};

constexpr const char* kChain = "its chunk chain does not end in a TRM chunk inside the resource";

const Hostile kHostile[] = {
    {"NoEndChunk", [](mf::MovieFile& f) { f.SetWord(f.end, mf::kTransform); }, 0, kChain},
    {"ASizeOfZero", [](mf::MovieFile& f) { f.SetWord(f.nodes[0][2] + 4, 0); }, 0, kChain},
    {"ASizePastTheBuffer", [](mf::MovieFile& f) { f.SetWord(f.nodes[0][2] + 4, 0x00100000u); }, 0, kChain},
    {"AFileReferenceOutside", [](mf::MovieFile& f) { f.SetWord(32, 0x00F00000u); }},
    {"AnAnimationNumberPastTheCount", [](mf::MovieFile& f) { f.SetWord(f.scenes[0] + 128 + 8 * 6, 3); }},
    {"ANodeRangeOutside", [](mf::MovieFile& f) { f.SetWord(f.scenes[0] + 112, 9); }},
    {"ANodeOffsetOutside", [](mf::MovieFile& f) { f.SetWord(f.scenes[0] + 128, 0xFFFFFF00u); }},
    {"AKeyCountOutside", [](mf::MovieFile& f) { f.SetWord(f.tracks[0][0] + 12, 0x01000000u); }},
    {"AClipOutside", [](mf::MovieFile& f) { f.SetWord(f.animations[2] + 64 + 8 * 2, 0x00800000u); }},
    {"AClipsAnimationPastTheCount", [](mf::MovieFile& f) { f.SetWord(f.clips[2][0] + 16, 3); }},
    {"ASubSceneNamingItsParent",
     [](mf::MovieFile& f) { f.SetWord(f.scenes[1] + 128, f.scenes[0] - f.scenes[1]); }},
    {"ASecondChunkThatIsNoScene", [](mf::MovieFile& f) { f.SetWord(f.scenes[0], mf::kGroup); }},
    {"ANegativeLayerWord", [](mf::MovieFile& f) { f.SetWord(f.nodes[0][0] + 72, 0xFFFFFFFFu); }},
    {"AGroupHoldingItself", [](mf::MovieFile& f) { f.SetWord(f.nodes[0][3] + 104, 4); }},
    {"AContainerWithNoEntries", [](mf::MovieFile&) {}, 1, "the container has no entries"},
    {"NoContainerMagic", [](mf::MovieFile&) {}, 2, "no XMD container at a 16-byte boundary"},
};

// With the library's file checks and fix-ups translated and native (the
// natives see only copies the completion has checked).
TEST_P(Load, AHostileResourceIsRefusedWithOneLine) {
    for (const bool native : {false, true}) {
        for (const Hostile& h : kHostile) {
            test_support::ScopedSwitch form(FLAGS_native_ui_movies_storage_(), native);
            SCOPED_TRACE(std::string(h.name) + (native ? " (native)" : " (translated)"));
            notes_.clear();
            requests_.clear();
            mf::MovieFile file = mf::BuildMovieFile(mf::SmallMovie());
            h.spoil(file);
            UseMovie(file.bytes);
            if (h.container == 1) resource_ = mf::BuildContainer({file.bytes}, 0);
            if (h.container == 2) resource_[6] = '2';
            test_support::LogFileCapture log;
            const uint32_t id = 100 + static_cast<uint32_t>(&h - kHostile) + (native ? 50u : 0u);
            ASSERT_EQ(LoadMovie(id), 1u);
            const uint32_t movie = Movie(id);
            ASSERT_NE(movie, 0u);
            EXPECT_EQ(IsLoaded(id), 0u);
            for (uint32_t k = 0; k < 3; ++k) {
                EXPECT_EQ(Word(movie + mv::kCopies + 4 * k), 0u) << k;
                EXPECT_EQ(Word(movie + mv::kScenes + 4 * k), 0u) << k;
            }
            EXPECT_EQ(notes_.size(), 2u);  // constructed and initialised; nothing after the refusal
            const std::string line =
                "UiMovies: movie " + std::to_string(id) + " (resource " + std::to_string(kResource) + ") is refused: ";
            const std::string text = log.Text();
            EXPECT_NE(text.find(line + h.why), std::string::npos) << text;
            EXPECT_EQ(text.find(line), text.rfind(line)) << "one line";
            // The buffer and the copies were given back.
            EXPECT_EQ(PagesFor(resource_.size()), requests_[0].buffer);
            Run(&sub_82295330, requests_[0].buffer, 0, um::kRelease);
        }
    }
}

// The completion on another thread while this one polls the loaded test:
// once it answers 1 every word of the completion is seen.
TEST_P(Load, ALaterDeliveryOnAnotherThreadIsSeenWhole) {
    at_once_ = false;
    const mf::MovieFile file = mf::BuildMovieFile(mf::SmallMovie());
    UseMovie(file.bytes);
    ASSERT_EQ(LoadMovie(), 1u);
    const uint32_t movie = Movie();
    std::thread streaming([this] { Deliver(); });
    uint64_t polls = 0;
    while (IsLoaded() == 0) ++polls;
    for (uint32_t k = 0; k < 3; ++k) {
        const uint32_t copy = Word(movie + mv::kCopies + 4 * k);
        EXPECT_EQ(mf::Take(image_, copy, file.bytes.size()), mf::FixedUp(file.bytes, copy)) << k;
        EXPECT_EQ(Word(movie + mv::kScenes + 4 * k), copy + file.scenes[0]);
    }
    EXPECT_EQ(Word(movie + mv::kTextureSlots + 8), 3u);
    streaming.join();
}

TEST_P(Load, UnloadThenReloadReusesThePair) {
    UseMovie(mf::BuildMovieFile(mf::SmallMovie()).bytes);
    ASSERT_EQ(LoadMovie(), 1u);
    const uint32_t movie = Movie();
    notes_.clear();
    Run(&sub_8211E258, kMovieId);
    EXPECT_EQ(notes_, (std::vector<std::string>{N("release", movie), N("destruct", movie)}));
    EXPECT_EQ(Word(tb::kAddress + pt::kCount), 1u);
    EXPECT_EQ(Movie(), 0u);
    EXPECT_EQ(IsLoaded(), 0u);
    EXPECT_EQ(NewBlock(mv::kBytes), movie);  // the record was freed
    Run(&sub_825A70E8, movie);
    ASSERT_EQ(LoadMovie(), 1u);
    EXPECT_EQ(Word(tb::kAddress + pt::kCount), 1u);
    EXPECT_NE(Movie(), 0u);
    EXPECT_EQ(IsLoaded(), 1u);
    notes_.clear();
    Run(&sub_8211E258, 8);  // an id not in the table
    Run(&sub_8211E258, 8);
    EXPECT_TRUE(notes_.empty());
}

// An unload that a destructor's caller follows with a new load: UnloadAll
// reads the count again and unloads the new id too.
TEST_P(Load, UnloadAllReadsTheCountAgainAfterEachUnload) {
    UseMovie(mf::BuildMovieFile(mf::SmallMovie()).bytes);
    for (const uint32_t id : {2u, 13u, 14u}) ASSERT_EQ(LoadMovie(id), 1u);
    bool once = false;
    on_destruct_ = [this, &once](PPCContext& ctx) {
        if (once) return;
        once = true;
        PPCContext c = test_support::MakeContext(static_cast<uint32_t>(ctx.r1) - 0x400);
        c.r3 = 99;
        c.r4 = kResource;
        sub_8211E808(c, image_.base());
    };
    Run(&sub_8211E370, 0);
    EXPECT_EQ(Word(tb::kAddress + pt::kCount), 4u);
    for (const uint32_t id : {2u, 13u, 14u, 99u}) {
        EXPECT_EQ(Movie(id), 0u) << id;
        EXPECT_EQ(IsLoaded(id), 0u) << id;
    }
    notes_.clear();
    Run(&sub_8211E370, 0);  // all values 0: nothing freed
    EXPECT_TRUE(notes_.empty());
}

// Unloaded before the archive started: the request is cancelled by its
// ticket, the buffer and the record freed at once; the heap is as before.
TEST_P(Load, AnUnloadBeforeTheArchiveStartsCancelsTheRequest) {
    at_once_ = false;
    UseMovie(mf::BuildMovieFile(mf::SmallMovie()).bytes);
    ASSERT_EQ(LoadMovie(), 1u);
    const uint32_t movie = Movie();
    notes_.clear();
    Run(&sub_8211E258, kMovieId);
    EXPECT_EQ(notes_, (std::vector<std::string>{N("cancel", kTicket), N("release", movie), N("destruct", movie)}));
    EXPECT_EQ(Movie(), 0u);
    EXPECT_EQ(NewBlock(mv::kBytes), movie);
    EXPECT_EQ(PagesFor(resource_.size()), requests_[0].buffer);
}

// Unloaded after the archive started: the read is orphaned and the record
// freed at once; the archive then calls no completion and gives the buffer
// back. The heap is as it was before the load.
TEST_P(Load, AnUnloadAfterTheArchiveStartedOrphansTheRead) {
    at_once_ = false;
    cancel_answer_ = 0;
    UseMovie(mf::BuildMovieFile(mf::SmallMovie()).bytes);
    ASSERT_EQ(LoadMovie(), 1u);
    const uint32_t movie = Movie();
    notes_.clear();
    Run(&sub_8211E258, kMovieId);
    EXPECT_EQ(notes_, (std::vector<std::string>{N("cancel", kTicket), N("release", movie), N("destruct", movie)}));
    EXPECT_EQ(Movie(), 0u);
    EXPECT_TRUE(game_data::orphan_reads::IsOrphaned(kTicket));
    std::thread streaming([this] { Deliver(); });
    streaming.join();
    EXPECT_EQ(notes_.back(), N("orphaned", requests_[0].buffer));
    EXPECT_EQ(NewBlock(mv::kBytes), movie);
    EXPECT_EQ(PagesFor(resource_.size()), requests_[0].buffer);
}

// A loaded movie's unload after its read completed asks the archive nothing.
TEST_P(Load, AnUnloadOfALoadedMovieAsksTheArchiveNothing) {
    UseMovie(mf::BuildMovieFile(mf::SmallMovie()).bytes);
    ASSERT_EQ(LoadMovie(), 1u);
    notes_.clear();
    Run(&sub_8211E258, kMovieId);
    ASSERT_EQ(notes_.size(), 2u);
    EXPECT_EQ(notes_[0].rfind("release", 0), 0u);
}

// The record placed so that its last word ends at 2^32 and copy 0 right below
// it (the heap's blocks answered by the test): every word is where the
// guest's 32-bit sums put it.
TEST_P(Load, ARecordAndACopyAtTheTopOfTheWindow) {
    const mf::MovieFile file = mf::BuildMovieFile(mf::SmallMovie());
    UseMovie(file.bytes);
    const uint32_t length = static_cast<uint32_t>(file.bytes.size());
    const uint32_t record = static_cast<uint32_t>((uint64_t{1} << 32) - mv::kBytes);
    const uint32_t top_copy = record - ((length + 15) & ~15u);
    std::vector<uint32_t> pages = {0x50000000u, top_copy, 0x51000000u, 0x52000000u};  // buffer, copies 0..2
    uint32_t next_block = 0x53000000u;
    std::vector<uint32_t> freed;
    fakes_.BindBody(um::fn::kOperatorNew, [&](PPCContext& ctx, uint8_t*) {
        if (static_cast<uint32_t>(ctx.r3) == mv::kBytes) {
            ctx.r3 = record;
            return;
        }
        ctx.r3 = next_block;
        next_block += 0x1000;
    });
    fakes_.BindBody(um::fn::kVirtualAlloc, [&](PPCContext& ctx, uint8_t*) {
        ASSERT_FALSE(pages.empty());
        ctx.r3 = pages.front();
        pages.erase(pages.begin());
    });
    fakes_.BindBody(um::fn::kVirtualFree, [&](PPCContext& ctx, uint8_t*) { freed.push_back(static_cast<uint32_t>(ctx.r3)); });
    ASSERT_EQ(LoadMovie(), 1u);
    ASSERT_EQ(Movie(), record);
    EXPECT_EQ(Word(record + mv::kId), kMovieId);
    EXPECT_EQ(Word(0xFFFFFFC0u), 1u);  // the loaded word, +0x9FD0
    EXPECT_EQ(IsLoaded(), 1u);
    EXPECT_EQ(Word(record + mv::kCopies), top_copy);
    EXPECT_EQ(mf::Take(image_, top_copy, length), mf::FixedUp(file.bytes, top_copy));
    EXPECT_EQ(Word(record + mv::kScenes), top_copy + file.scenes[0]);
    EXPECT_EQ(Word(record + mv::kTextureSlots + 8), 3u);
    EXPECT_EQ(freed, std::vector<uint32_t>{0x50000000u});  // the buffer
}

INSTANTIATE_TEST_SUITE_P(BothSets, Load, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

// The movie's whole life with its members as built: constructed, loaded
// (three copies, the working scene's layers, its text ids cleared, the
// named animations), unloaded and destroyed, and loaded again and unloaded
// with UnloadAll; the heap's free ranges afterwards are those of the run
// before the load, the heap texts of long names included.
class Lifetime : public Load {
protected:
    Lifetime() : Load(false) {}
};

TEST_P(Lifetime, AMovieIsBuiltLoadedAndDestroyedWithEveryBlockGivenBack) {
    mf::MoviePlan plan = mf::SmallMovie();
    plan.scenes[1].name = "a_sub_scene_15c";
    plan.animations[2].name = "an_animation_15";
    const mf::MovieFile file = mf::BuildMovieFile(plan);
    UseMovie(file.bytes);
    const auto ranges = memory::testing::FreeRanges();
    ASSERT_EQ(LoadMovie(), 1u);
    const uint32_t movie = Movie();
    ASSERT_EQ(IsLoaded(), 1u);
    const uint32_t length = static_cast<uint32_t>(file.bytes.size());
    const uint32_t copy = Word(movie + mv::kCopies);
    const uint32_t working = copy + file.scenes[0];
    ASSERT_EQ(Word(movie + mv::kScenes), working);
    std::vector<uint8_t> want = mf::FixedUp(file.bytes, copy);
    ModelLayers(want, copy, working, working, 0, true);
    for (const uint32_t text : {file.nodes[0][2], file.nodes[1][1]}) {
        for (uint32_t k = 0; k < 4; ++k) want[text + um::text::kTextId + k] = 0;
    }
    EXPECT_EQ(mf::Take(image_, copy, length), want);
    for (uint32_t k = 1; k < 3; ++k) {
        const uint32_t other = Word(movie + mv::kCopies + 4 * k);
        EXPECT_EQ(mf::Take(image_, other, length), mf::FixedUp(file.bytes, other)) << "copy " << k;
    }
    const std::vector<NamedModel> named = ModelNamed(want, copy, working, NameSeparator(GetParam()));
    ASSERT_EQ(Word(movie + mv::kNamedCount), named.size());
    for (uint32_t e = 0; e < named.size(); ++e) EXPECT_EQ(NamedEntry(image_, movie, e), named[e]) << e;
    EXPECT_EQ(Word(movie + mv::kTextureSlots + 8), 3u);
    EXPECT_EQ(Word(movie + mv::kTextList + 4), 512u);
    notes_.clear();
    Run(&sub_8211E258, kMovieId);
    ASSERT_EQ(notes_.size(), 1u);
    EXPECT_EQ(notes_[0].rfind("package reset", 0), 0u);
    EXPECT_EQ(Movie(), 0u);
    EXPECT_EQ(IsLoaded(), 0u);
    EXPECT_EQ(memory::testing::FreeRanges(), ranges);
    ASSERT_EQ(LoadMovie(), 1u);
    ASSERT_EQ(IsLoaded(), 1u);
    Run(&sub_8211E370, 0);
    EXPECT_EQ(Movie(), 0u);
    EXPECT_EQ(memory::testing::FreeRanges(), ranges);
}

// The completion with its members on another thread while this one polls:
// the layers, the cleared text ids and the named animations (their heap
// names made on that thread) are all seen once the movie is loaded.
TEST_P(Lifetime, ALaterDeliveryOnAnotherThreadIsSeenWhole) {
    at_once_ = false;
    mf::MoviePlan plan = mf::SmallMovie();
    plan.scenes[0].name = "a_top_scene_15c";
    plan.animations[0].name = "an_animation_15";
    const mf::MovieFile file = mf::BuildMovieFile(plan);
    UseMovie(file.bytes);
    ASSERT_EQ(LoadMovie(), 1u);
    const uint32_t movie = Movie();
    std::thread streaming([this] { Deliver(); });
    while (IsLoaded() == 0) {
    }
    const uint32_t copy = Word(movie + mv::kCopies);
    const uint32_t working = copy + file.scenes[0];
    std::vector<uint8_t> want = mf::FixedUp(file.bytes, copy);
    ModelLayers(want, copy, working, working, 0, true);
    for (const uint32_t text : {file.nodes[0][2], file.nodes[1][1]}) {
        for (uint32_t k = 0; k < 4; ++k) want[text + um::text::kTextId + k] = 0;
    }
    EXPECT_EQ(mf::Take(image_, copy, static_cast<uint32_t>(file.bytes.size())), want);
    const std::vector<NamedModel> named = ModelNamed(want, copy, working, NameSeparator(GetParam()));
    ASSERT_EQ(Word(movie + mv::kNamedCount), named.size());
    for (uint32_t e = 0; e < named.size(); ++e) EXPECT_EQ(NamedEntry(image_, movie, e), named[e]) << e;
    streaming.join();
    Run(&sub_8211E258, kMovieId);
    EXPECT_EQ(Movie(), 0u);
}

// A layer tree the layers could not walk is refused before anything is
// fixed up: each copy keeps the file's bytes, a canary page behind each copy
// and behind the buffer stays as it was, and the streaming stack below the
// completion's frame shows no frame of the layers.
TEST_P(Lifetime, AHostileLayerTreeIsRefusedAndWritesNothingPastItsBlocks) {
    constexpr uint32_t kCanary = 0xCAFE5A5Au;
    constexpr uint32_t kPage = 0x1000;
    mf::MovieFile file = mf::BuildMovieFile(mf::SmallMovie());
    file.SetWord(file.nodes[0][3] + 104, 4);  // the group holds itself
    UseMovie(file.bytes);
    const uint32_t length = static_cast<uint32_t>(file.bytes.size());
    const uint32_t blocks[4] = {0x50000000u, 0x51000000u, 0x52000000u, 0x53000000u};  // buffer, copies 0..2
    const uint32_t sizes[4] = {static_cast<uint32_t>(resource_.size()), length, length, length};
    for (uint32_t b = 0; b < 4; ++b) {
        for (uint32_t w = 0; w < kPage / 4; ++w) SetWord(blocks[b] + sizes[b] + 4 * w, kCanary);
    }
    const uint32_t stack_low = kStreamingStack - 0x8000, stack_high = kStreamingStack - 0x1000;
    for (uint32_t at = stack_low; at < stack_high; at += 4) SetWord(at, kCanary);
    uint32_t next = 0;
    fakes_.BindBody(um::fn::kVirtualAlloc, [&](PPCContext& ctx, uint8_t*) {
        ASSERT_LT(next, 4u);
        EXPECT_EQ(static_cast<uint32_t>(ctx.r4), sizes[next]);
        ctx.r3 = blocks[next++];
    });
    std::vector<uint32_t> freed;
    fakes_.BindBody(um::fn::kVirtualFree, [&](PPCContext& ctx, uint8_t*) { freed.push_back(static_cast<uint32_t>(ctx.r3)); });
    test_support::LogFileCapture log;
    ASSERT_EQ(LoadMovie(), 1u);
    EXPECT_EQ(IsLoaded(), 0u);
    EXPECT_NE(log.Text().find("is refused: its tables, ranges or references leave the file"), std::string::npos);
    EXPECT_EQ(freed, (std::vector<uint32_t>{blocks[1], blocks[2], blocks[3], blocks[0]}));
    for (uint32_t k = 1; k < 4; ++k) EXPECT_EQ(mf::Take(image_, blocks[k], length), file.bytes) << "copy " << k - 1;
    for (uint32_t b = 0; b < 4; ++b) {
        for (uint32_t w = 0; w < kPage / 4; ++w) ASSERT_EQ(Word(blocks[b] + sizes[b] + 4 * w), kCanary) << b << " " << w;
    }
    for (uint32_t at = stack_low; at < stack_high; at += 4) ASSERT_EQ(Word(at), kCanary) << std::hex << at;
    EXPECT_EQ(Word(Movie() + mv::kNamedCount), 0u);
}

INSTANTIATE_TEST_SUITE_P(BothSets, Lifetime, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace
}  // namespace ui_movies_load_test
