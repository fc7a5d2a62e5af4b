// The graphics loader over the game data folder: its load job submitted to a
// fake pool, a present and a missing file, the text output gated on the job's
// state, and a destructor that waits for a job still to run.
#include <algorithm>

#include "game_data/root.h"
#include "support/temp_folder.h"
#include "video_fixture.h"

namespace game_core_video_test {
namespace {
namespace QEL_TEST_UNIT {

// Runs the translated loader code against faked engine calls. SetUp puts the path formats and the
// file name into guest memory and points the game data root at a temporary folder, so a test
// decides by writing gfx.pak or leaving it out what the load job finds. Create builds the loader,
// which hands its embedded job to the fake pool; nothing is loaded until RunJob, called by a test
// or by the destructor's wait, plays the worker. The results are then read from the loader's words
// and from what the fakes recorded.
constexpr uint32_t kFileNameAddress = 0x82000BB0u;
constexpr uint32_t kCurrentLoader = 0x8266D080u;
constexpr uint32_t kFirstObject = 0x4000AAA0u;
constexpr uint32_t kSecondObject = 0x4000BBB0u;
// The loader's fields.
constexpr uint32_t kJob = 8, kState = 20, kPending = 26, kFileSize = 44, kFileBytes = 48;

// Byte i is i * 7 + 3 cut to 8 bits: byte 0 is 3, byte 36 is 255 and byte 37 wraps to 6. Values
// repeat after 256 bytes, so bytes shifted by a few places do not compare equal.
std::vector<uint8_t> Pattern(size_t n) {
    std::vector<uint8_t> out(n);
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(i * 7 + 3);
    return out;
}

class GraphicsLoaderTest : public VideoWorld {
protected:
    void SetUp() override {
        game_data::SetRoot(folder_.path());
        image_.WriteText(0x8206CC48, "game:\\%s");
        image_.WriteText(0x8206CC54, "game:\\k1\\%s");
        image_.WriteText(kFileNameAddress, "gfx.pak");
        fakes_.Bind(0x8209AC78);  // the damaged-disc error of a failed open
        // The deferred call's execute reaches its delegate through slot 7 of its table.
        Write<uint32_t>(0x820066DCu + 28, 0x820ACA30u);
        // Indirect calls find their host function by guest address. The first entry serves the
        // table slot written above, the second the member function the loader stores in its
        // delegate at loader + 40.
        image_.PlaceInLookupTable(0x820ACA30u, &sub_820ACA30);
        image_.PlaceInLookupTable(0x82090CC0u, &sub_82090CC0);
        Body(0x8258BD58, "load package", [this](PPCContext& ctx, uint8_t*) { package_ = R3(ctx); });
        Body(0x8258BE48, "engine value", [this](PPCContext& ctx, uint8_t*) { engine_value_ = R3(ctx); });
        Body(0x8258C060, "release package");
        Body(0x8258BE08, "engine pair", [this](PPCContext& ctx, uint8_t*) {
            pair_ = {R3(ctx), static_cast<uint32_t>(ctx.r4)};
        });
        // r3 is the output buffer, r4 the format and r5 the address of the argument list. The
        // fixed text written here is what the print fake must later receive.
        Body(0x825A71B0, "format", [this](PPCContext& ctx, uint8_t* base) {
            format_ = static_cast<uint32_t>(ctx.r4);
            first_argument_ = guest::load_be<uint64_t>(base, static_cast<uint32_t>(ctx.r5));
            image_.WriteText(R3(ctx), "formatted");
        });
        Body(0x8258C3A8, "print", [this](PPCContext& ctx, uint8_t*) {
            print_ = {R3(ctx), static_cast<uint32_t>(ctx.r4)};
            printed_ = ReadText(static_cast<uint32_t>(ctx.r5));
        });

        // Slot 1 of the completion is the wait. It runs the job on the calling thread, so a wait
        // returns with the job ended and no worker thread is needed.
        const uint32_t completion = Object({0, Fake("wait for job", [this](PPCContext& ctx, uint8_t*) {
                                                RunJob(static_cast<uint32_t>(ctx.r4));
                                            })});
        // On entry r3 is the pool, r4 the job and r5 the flag. The attach wants the job in r3 and
        // the completion in r4, so r4 is saved and moved before it is overwritten.
        pool_ = Object({0, Fake("submit", [this, completion](PPCContext& ctx, uint8_t* base) {
                            submitted_.push_back(static_cast<uint32_t>(ctx.r4));
                            submit_flag_ = static_cast<uint32_t>(ctx.r5);
                            ctx.r3 = ctx.r4;
                            ctx.r4 = completion;
                            sub_82090DD0(ctx, base);  // the job's attach, as the pool calls it
                        })});
        // The text output gets its two objects by way of slot 2 of the application, then slots 1
        // and 2 of the object that answers.
        const uint32_t services = Object({0, Fake("", [](PPCContext& ctx, uint8_t*) { ctx.r3 = kFirstObject; }),
                                          Fake("", [](PPCContext& ctx, uint8_t*) { ctx.r3 = kSecondObject; })});
        application_ = Object({0, 0, Fake("", [services](PPCContext& ctx, uint8_t*) { ctx.r3 = services; })});
    }
    // The root is set outside the fixture, so it is cleared before the temporary folder goes away.
    void TearDown() override { game_data::SetRoot({}); }

    // The constructor function takes the address of a two-word record, application first and pool
    // second. When the allocation fails, loader_ is left at 0.
    uint32_t Create() {
        loader_ = static_cast<uint32_t>(Call(&sub_82091160, Words({application_, pool_})));
        return loader_;
    }
    // What a pool worker does with the job: begin, execute, end.
    void RunJob(uint32_t job) {
        // job + 12 is the loader's state word, since kJob 8 + 12 = kState 20. A job already at 3
        // has ended and is not run twice.
        if (Read<uint32_t>(job + 12) == 3) return;
        Call(&sub_82090DE8, job, 0x7777);
        Call(&sub_82090E18, job);
        Call(&sub_82090DF8, job);
    }
    // The 1 asks for the memory to be freed too. The fake free just records the address, so a test
    // can still read the loader's words afterwards.
    void Destroy() { Call(&sub_82091110, loader_, 1); }
    std::string ReadText(uint32_t address) const {
        std::string text;
        for (char c; (c = static_cast<char>(Read<uint8_t>(address + static_cast<uint32_t>(text.size())))) != 0;) {
            text.push_back(c);
        }
        return text;
    }
    // Looking empties the log, so a later call sees just the lines written since this one.
    bool Logged(const std::string& name) {
        const auto log = TakeLog();
        return std::find(log.begin(), log.end(), name) != log.end();
    }

    test_support::TempFolder folder_{"qel_graphics_loader"};
    uint32_t pool_ = 0, application_ = 0, loader_ = 0;
    std::vector<uint32_t> submitted_;
    uint32_t submit_flag_ = 0, package_ = 0, engine_value_ = 0, format_ = 0;
    uint64_t first_argument_ = 0;
    std::pair<uint32_t, uint32_t> pair_, print_;
    std::string printed_;
};

TEST_F(GraphicsLoaderTest, ConstructionPublishesTheLoaderAndSubmitsItsJob) {
    ASSERT_NE(Create(), 0u);
    EXPECT_EQ(Read<uint32_t>(kCurrentLoader), loader_);
    EXPECT_EQ(submitted_, std::vector<uint32_t>{loader_ + kJob});
    EXPECT_EQ(submit_flag_, 1u);
    EXPECT_EQ(Read<uint32_t>(loader_), 0x82000BC8u);
    EXPECT_EQ(Read<uint32_t>(loader_ + 4), application_);
    EXPECT_EQ(Read<uint32_t>(loader_ + 8), 0x820066DCu);
    EXPECT_EQ(Read<uint32_t>(loader_ + 12), 0x82002908u);
    // A narrow delegate is three words: its table, the object at +4 and the member function at +8,
    // the layout the fake invoke slot reads.
    EXPECT_EQ(Read<uint32_t>(loader_ + 32), kNarrowDelegateTable);
    EXPECT_EQ(Read<uint32_t>(loader_ + 36), loader_);
    EXPECT_EQ(Read<uint32_t>(loader_ + 40), 0x82090CC0u);
    EXPECT_EQ(Read<uint32_t>(loader_ + kState), 1u) << "attached by the pool";
    EXPECT_EQ(Read<uint8_t>(loader_ + kPending), 1);
    EXPECT_EQ(Read<uint32_t>(loader_ + kFileBytes), 0u);
}

TEST_F(GraphicsLoaderTest, APresentFileIsReadWholeAndHandedToTheEngine) {
    folder_.Write("gfx.pak", Pattern(300));
    Create();
    RunJob(loader_ + kJob);
    EXPECT_EQ(Read<uint32_t>(loader_ + kState), 3u);
    EXPECT_EQ(Read<uint32_t>(loader_ + kFileSize), 300u);
    const uint32_t bytes = Read<uint32_t>(loader_ + kFileBytes);
    ASSERT_NE(bytes, 0u);
    std::vector<uint8_t> loaded(300);
    for (uint32_t i = 0; i < 300; ++i) loaded[i] = Read<uint8_t>(bytes + i);
    EXPECT_EQ(loaded, Pattern(300));
    EXPECT_EQ(package_, bytes);
    EXPECT_EQ(engine_value_, 681u);

    Destroy();
    const auto freed = Freed();
    EXPECT_NE(std::find(freed.begin(), freed.end(), bytes), freed.end());
    EXPECT_EQ(Read<uint32_t>(kCurrentLoader), 0u);
}

TEST_F(GraphicsLoaderTest, AMissingFileLoadsNothingAndTheJobStillEnds) {
    Create();
    TakeLog();
    RunJob(loader_ + kJob);
    EXPECT_EQ(Read<uint32_t>(loader_ + kState), 3u);
    EXPECT_EQ(Read<uint32_t>(loader_ + kFileBytes), 0u);
    EXPECT_FALSE(Logged("load package"));
    EXPECT_FALSE(Logged("engine value"));

    Destroy();
    // The list is compared whole, so a stray free of a null or stale bytes pointer would show up
    // here.
    EXPECT_EQ(Freed(), std::vector<uint32_t>{loader_}) << "only the loader itself is freed";
    EXPECT_EQ(Read<uint32_t>(kCurrentLoader), 0u);
    EXPECT_EQ(Read<uint32_t>(loader_), 0x82000D48u);
}

TEST_F(GraphicsLoaderTest, AFailedAllocationOfTheBytesLoadsNothing) {
    folder_.Write("gfx.pak", Pattern(300));
    Create();
    // Just requests of exactly 300 bytes fail, which is the file's size. The loader is built by
    // then and the job must still reach state 3.
    FailAllocationsOf(300);
    TakeLog();
    RunJob(loader_ + kJob);
    EXPECT_EQ(Read<uint32_t>(loader_ + kFileBytes), 0u);
    EXPECT_EQ(Read<uint32_t>(loader_ + kState), 3u);
    EXPECT_FALSE(Logged("load package"));
}

TEST_F(GraphicsLoaderTest, TheDestructorWaitsForAJobStillToRun) {
    folder_.Write("gfx.pak", Pattern(64));
    Create();
    TakeLog();
    Destroy();
    const auto log = TakeLog();
    // Gives the index of the first matching line, or the log's size if there is none, which is why
    // the wait is asserted to be present first.
    const auto at = [&](const std::string& name) { return std::find(log.begin(), log.end(), name) - log.begin(); };
    ASSERT_LT(at("wait for job"), static_cast<long>(log.size()));
    EXPECT_LT(at("wait for job"), at("load package"));
    EXPECT_LT(at("load package"), at("release package"));
    const uint32_t bytes = package_;
    const auto freed = Freed();
    EXPECT_NE(std::find(freed.begin(), freed.end(), bytes), freed.end());
}

TEST_F(GraphicsLoaderTest, FailedAllocationOfTheLoaderReturnsZero) {
    // The loader takes 52 bytes: its last word, the file bytes pointer, is at 48, and 48 + 4 = 52.
    FailAllocationsOf(52);
    EXPECT_EQ(Create(), 0u);
    EXPECT_TRUE(submitted_.empty());
}

TEST_F(GraphicsLoaderTest, SetEnginePairPassesBothWords) {
    // The function is given the addresses of two words and must pass on the values stored there.
    Call(&sub_82091050, 0, Words({0x11111111}), Words({0x22222222}));
    EXPECT_EQ(pair_, std::make_pair(0x11111111u, 0x22222222u));
}

// The text output works only once the job has ended.
class GraphicsLoaderPrintfTest : public GraphicsLoaderTest, public testing::WithParamInterface<uint32_t> {};

TEST_P(GraphicsLoaderPrintfTest, PrintsOnlyWhenTheJobHasEnded) {
    Create();
    // The state is forced after Create, where the pool's attach had left it at 1.
    Write<uint32_t>(loader_ + kState, GetParam());
    const uint32_t format = Words({0x25640000});
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = loader_;
    ctx.r4 = format;
    // The value needs more than 32 bits, so the check on first_argument_ fails if the argument is
    // stored as a single word.
    ctx.r5 = 0x123456789ull;
    sub_82090F88(ctx, base());
    if (GetParam() != 3) {
        EXPECT_TRUE(printed_.empty());
        return;
    }
    EXPECT_EQ(format_, format);
    EXPECT_EQ(first_argument_, 0x123456789ull);
    EXPECT_EQ(print_, std::make_pair(kFirstObject, kSecondObject));
    EXPECT_EQ(printed_, "formatted");
}

std::string StateName(const testing::TestParamInfo<uint32_t>& info) {
    static const char* const kNames[] = {"New", "Attached", "Begun", "Ended"};
    // The state value is the index, so a new state in the list below needs a name here.
    return kNames[info.param];
}

INSTANTIATE_TEST_SUITE_P(States, GraphicsLoaderPrintfTest, testing::Values(0u, 1u, 2u, 3u), StateName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace game_core_video_test
