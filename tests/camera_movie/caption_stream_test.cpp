// Entry 0's package read by the real archive on its streaming thread: the
// completion fills both pictures there while the main thread polls
// CameraMovie::Start, which swaps them in only once the flags word says
// they are ready, and then sees both complete; and records released or
// asked again at once, round after round while the thread serves their
// reads, never see a completion after the release and give back every
// package that did load.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "archive/archive_fixture.h"
#include "game_data/orphan_reads.h"
#include "kivo/guest_execution.h"
#include "records/camera_movie.h"
#include "support/title_constants.h"

PPC_FUNC(sub_82211848);  // CameraMovie::Init
PPC_FUNC(sub_822118E0);  // CameraMovie::Request
PPC_FUNC(sub_82211AB0);  // CameraMovie::Start
PPC_FUNC(sub_82211980);  // CameraMovie::Release

namespace archive_test {
namespace {
namespace QEL_TEST_UNIT {

namespace cm = camera_movie;
namespace ce = camera_movie::callee;
namespace pt = camera_movie::part;
namespace cw = test_support::physics::camera_movie_words;
using test_support::physics::ConstantSet;

constexpr uint32_t kRecord = kScratch + 0x3000000u + 10760u;
constexpr uint32_t kCaptionStaging = kScratch + 0x2000000u;
constexpr uint32_t kMovieSlotsTable = kScratch + 0x3100000u;
constexpr uint32_t kMovie = kScratch + 0x3200000u, kPictureSlots = kMovie + 0x100;
constexpr uint32_t kTexture0 = 0x4B000000u, kTexture1 = 0x4B000100u;

class CaptionStream : public ArchiveTest {
protected:
    void SetUp() override {
        kivo::runtime::BuildLookupTable(image_.base(), qel::kImageInfo);
        ArchiveTest::SetUp();
        game_data::orphan_reads::Clear();
        test_support::physics::WriteTitleConstants(image_, ConstantSet::kPlausible);
        SetCounts(10, 10);
        WriteArchive("BUILD.DAT", 0, {Resource{Pattern(64, 1)}});
        std::vector<Resource> packages;
        for (uint32_t p = 0; p < 6; ++p) packages.push_back(Resource{Pattern(3000 + 500 * p, 20 + p)});
        WriteArchive("BUILD_CRS.DAT", ar::kSplitId, packages);
        OpenArchives();
        Put(cm::kDestinationWord, kCaptionStaging);
        // The movie: always in the table, its picture slots 3 and 4 held.
        Put(kMovie + cm::kMovieSlots, kPictureSlots);
        fakes_.Bind(ce::kMoviesLoad);
        fakes_.Bind(ce::kMoviesUnload);
        fakes_.Bind(ce::kMoviesFind, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kMovieSlotsTable; });
        Put(kMovieSlotsTable, kMovie);
        for (uint32_t a : {ce::kPlayNamed, ce::kStopAll, ce::kStopNamed, ce::kPackageConstruct}) fakes_.Bind(a);
        fakes_.Bind(ce::kUpdate, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
        // The package's steps, on the streaming thread: the load counted, the
        // two resources' textures with their sizes.
        fakes_.Bind(ce::kPackageLoad, [this](PPCContext& ctx, uint8_t*) {
            std::lock_guard lock(mutex_);
            log_.push_back("load");
            EXPECT_EQ(static_cast<uint32_t>(ctx.r4), kCaptionStaging);
        });
        fakes_.Bind(ce::kPackageRelease, [this](PPCContext&, uint8_t*) {
            std::lock_guard lock(mutex_);
            log_.push_back("release");
        });
        fakes_.Bind(ce::kResourceAt, [](PPCContext& ctx, uint8_t*) {
            ctx.r3 = static_cast<uint32_t>(ctx.r4) == 0 ? kTexture0 : kTexture1;
        });
        fakes_.Bind(ce::kLevelDesc, [](PPCContext& ctx, uint8_t* base) {
            // Give the main thread time to poll in the middle of the completion.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            const uint32_t desc = static_cast<uint32_t>(ctx.r5);
            const uint32_t texture = static_cast<uint32_t>(ctx.r3);
            guest::store_be<uint32_t>(base, desc + 24, texture == kTexture0 ? 640u : 320u);
            guest::store_be<uint32_t>(base, desc + 28, texture == kTexture0 ? 96u : 48u);
        });
    }
    void TearDown() override {
        ArchiveTest::TearDown();
        game_data::orphan_reads::Clear();
    }
    void CallOn(PPCFunc* function, uint32_t record, uint32_t entry = 0, uint32_t package = 0) {
        ctx_.r3 = record;
        ctx_.r4 = entry;
        ctx_.r5 = package;
        ctx_.lr = 0x82155BE0u;
        function(ctx_, image_.base());
    }
    uint32_t State() const { return Get(kRecord + cm::kState); }
    std::vector<std::string> Log() {
        std::lock_guard lock(mutex_);
        return log_;
    }

    std::mutex mutex_;
    std::vector<std::string> log_;
};

TEST_F(CaptionStream, StartSwapsInBothPicturesOnlyOnceTheCompletionHasFilledThem) {
    StartThread();
    for (uint32_t package = 0; package < cw::kPackageCount; ++package) {
        SCOPED_TRACE("package " + std::to_string(package));
        Put(kPictureSlots + 12, 0x11110003u);
        Put(kPictureSlots + 16, 0x11110004u);
        CallOn(&sub_82211848, kRecord);
        CallOn(&sub_822118E0, kRecord, 0, package);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        uint32_t polls = 0;
        while ((State() & cm::kPlaying) == 0 && std::chrono::steady_clock::now() < deadline) {
            CallOn(&sub_82211AB0, kRecord);
            ++polls;
        }
        ASSERT_NE(State() & cm::kPlaying, 0u) << "the package never came";
        // What Start saw ready is complete.
        EXPECT_EQ(Get(kPictureSlots + 12), kRecord + pt::kPicture0);
        EXPECT_EQ(Get(kPictureSlots + 16), kRecord + pt::kPicture1);
        EXPECT_EQ(Get(kRecord + pt::kPicture0), kTexture0);
        EXPECT_EQ(Get(kRecord + pt::kPicture0 + 4), 640u);
        EXPECT_EQ(Get(kRecord + pt::kPicture0 + 8), 96u);
        EXPECT_EQ(Get(kRecord + pt::kPicture1), kTexture1);
        EXPECT_EQ(Get(kRecord + pt::kPicture1 + 4), 320u);
        EXPECT_EQ(Get(kRecord + pt::kPicture1 + 8), 48u);
        EXPECT_EQ(Get(kRecord + pt::kFlags), cm::flags::kConstructed | cm::flags::kPictures);
        EXPECT_EQ(Get(kRecord + pt::kSaved0), 0x11110003u);
        EXPECT_EQ(Get(kRecord + pt::kSaved1), 0x11110004u);
        EXPECT_GT(polls, 0u);
        CallOn(&sub_82211980, kRecord);
        EXPECT_EQ(Get(kPictureSlots + 12), 0x11110003u) << "the slots given back";
        EXPECT_EQ(Get(kPictureSlots + 16), 0x11110004u);
    }
    Hold();
    const std::vector<std::string> log = Log();
    EXPECT_EQ(std::count(log.begin(), log.end(), std::string("load")), cw::kPackageCount);
    EXPECT_EQ(std::count(log.begin(), log.end(), std::string("release")), cw::kPackageCount);
}

// Released, asked again or made ready again at once, while the thread
// serves the read: a load never follows the step that left its record's
// request (the withdrawal waits for a completion that is running), and no
// holder is loaded twice. Released or asked again, every package that did
// load is given back. (Made ready again after its completion ran and before
// the camera started it, the package is not given back: the title's leak,
// left as it is.)
TEST_F(CaptionStream, ARecordLeftWhileItsPackageLoadsSeesNoLaterCompletion) {
    StartThread();
    enum class Leave { kRelease, kAskAgain, kNextCamera };
    for (Leave leave : {Leave::kRelease, Leave::kAskAgain, Leave::kNextCamera}) {
        SCOPED_TRACE(leave == Leave::kRelease ? "released" : leave == Leave::kAskAgain ? "asked again" : "next camera");
        {
            std::lock_guard lock(mutex_);
            log_.clear();
        }
        for (int round = 0; round < 40; ++round) {
            {
                std::lock_guard lock(mutex_);
                log_.push_back("asked");
            }
            CallOn(&sub_82211848, kRecord);
            CallOn(&sub_822118E0, kRecord, 0, static_cast<uint32_t>(round % 4));
            std::this_thread::sleep_for(std::chrono::microseconds(50 * (round % 5)));
            if (leave == Leave::kRelease) {
                CallOn(&sub_82211980, kRecord);
            } else if (leave == Leave::kAskAgain) {
                CallOn(&sub_822118E0, kRecord, 1, 0);  // another entry: no package
                CallOn(&sub_82211980, kRecord);
            } else {
                CallOn(&sub_82211848, kRecord);
            }
            std::lock_guard lock(mutex_);
            log_.push_back("left");
        }
        Hold();
        const std::vector<std::string> log = Log();
        bool left = false;
        int held = 0;
        for (size_t i = 0; i < log.size(); ++i) {
            if (log[i] == "asked") left = false;
            if (log[i] == "left") left = true;
            if (log[i] == "load") {
                EXPECT_FALSE(left) << "a completion after its record was left, at " << i;
                EXPECT_EQ(held, 0) << "a second load into the holder at " << i;
                held = 1;
            }
            if (log[i] == "release" || leave == Leave::kNextCamera) held = 0;
        }
        if (leave != Leave::kNextCamera) {
            EXPECT_EQ(std::count(log.begin(), log.end(), std::string("load")),
                      std::count(log.begin(), log.end(), std::string("release")));
        }
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace archive_test
