// The game systems' load-once and release as the program runs them, reaching
// the transition overlay's and the system prompt's set-ups and releases
// through their real caller, with the real neighbours: the game data records
// (save slot 0, the race data, the part sets, the input recording store, the
// save image), the movie records' construction, lists and file requests on
// the native heap, the renderer pair's hand-over and the release of every
// movie. Recording fakes stand where files are read: the shader library, the
// text banks, the data tables, the car parameter tables and the archive's
// size look-up, request and cancel.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "qel_pch.h"
#include "records/game_systems.h"
#include "records/system_prompt.h"
#include "records/transition_overlay.h"
#include "records/ui_movies.h"
#include "support/caller_context.h"
#include "support/fake_callees.h"
#include "support/fresh_heap.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace {
namespace QEL_TEST_UNIT {

namespace gs = game_core::game_systems;
namespace svc = game_core::system_services;
namespace to = transition_overlay;
namespace sp = system_prompt;
namespace mv = ui_movies::movie;
using test_support::physics::ConstantSet;
using Names = std::vector<std::string>;

constexpr uint32_t kArchiveResourceSize = 0x820A0678u, kArchiveRequest = 0x8209DE48u;
constexpr uint32_t kResourceBytes = 0x3000u;
constexpr uint32_t kFirstTicket = 0x71000001u;
// The words the game data records leave: save slot 0, the race data, the
// input recording store and the save image.
constexpr uint32_t kSaveSlot0 = 0x826C5B58u, kRaceData = 0x826C5B2Cu, kInputRecording = 0x826C5B4Cu,
                   kSaveImage = 0x826C5B50u;

// The title's graphics object, whose context's slots 1 and 2 answer the
// movie library's renderer pair.
constexpr uint32_t kGraphics = test_support::kScratch + 0x00F00000u;
constexpr uint32_t kGraphicsTable = kGraphics + 0x40, kContext = kGraphics + 0x80, kContextTable = kGraphics + 0xC0;
constexpr uint32_t kContextSlotFn = 0x825EF200u, kListSlotFn = 0x825EF210u, kRendererSlotFn = 0x825EF220u;
constexpr uint32_t kListValue = 0x4C150011u, kRendererValue = 0x4D150012u;

class BootPath : public testing::Test {
protected:
    void SetUp() override {
        // The function table in the guest's lookup table, as the program
        // places it before the title runs.
        for (const PPCFuncMapping* m = qel::kFunctionTable; m->host != nullptr; ++m) {
            image_.PlaceInLookupTable(static_cast<uint32_t>(m->guest), m->host);
        }
        test_support::physics::WriteTitleConstants(image_, ConstantSet::kScrambled);
        for (const auto& [address, name] : std::vector<std::pair<uint32_t, const char*>>{
                 {svc::kShaderLibraryLoadAll, "ShaderLibrary::LoadAll"},
                 {svc::kTextBanksLoad, "Text::Load"},
                 {svc::kSoundCueRecords, "DataTables::RequestLoads"},
                 {svc::kParamsInit, "Params::Init"},
                 {svc::kParamsRequestTables, "Params::RequestTables"},
                 {svc::kParamsFree, "Params::Free"},
                 {svc::kEventRecordsRelease, "DataTables::Destroy"},
                 {svc::kTextShutdown, "Text::Shutdown"}}) {
            const std::string n = name;
            fakes_.BindBody(address, [this, n](PPCContext&, uint8_t*) { log_.push_back(n); });
        }
        // The game data records are made before the data tables' creation.
        fakes_.BindBody(svc::kEventRecords, [this](PPCContext&, uint8_t*) {
            log_.push_back("DataTables::Create");
            for (const uint32_t word : {kSaveSlot0, kRaceData, kInputRecording, kSaveImage}) {
                EXPECT_NE(Word(word), 0u) << std::hex << "0x" << word << " made before the data tables";
            }
        });
        fakes_.BindBody(kArchiveResourceSize, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kResourceBytes; });
        fakes_.BindBody(kArchiveRequest, [this](PPCContext& ctx, uint8_t*) {
            log_.push_back("request " + std::to_string(static_cast<uint32_t>(ctx.r3)));
            EXPECT_EQ(static_cast<uint32_t>(ctx.r5), ui_movies::fn::kOnFileLoaded) << "the movie's completion";
            ctx.r3 = kFirstTicket + next_ticket_++;
        });
        fakes_.BindBody(ui_movies::fn::kCancel, [this](PPCContext& ctx, uint8_t*) {
            log_.push_back("cancel " + std::to_string(static_cast<uint32_t>(ctx.r3) - kFirstTicket));
            ctx.r3 = 1;
        });
        image_.Write<uint32_t>(gs::kRenderOwner, kGraphics);
        image_.Write<uint32_t>(kGraphics, kGraphicsTable);
        image_.Write<uint32_t>(kGraphicsTable + 4 * sp::renderer::kContextSlot, kContextSlotFn);
        image_.Write<uint32_t>(kContext, kContextTable);
        image_.Write<uint32_t>(kContextTable + 4 * sp::renderer::kListSlot, kListSlotFn);
        image_.Write<uint32_t>(kContextTable + 4 * sp::renderer::kRendererSlot, kRendererSlotFn);
        fakes_.Bind(kContextSlotFn, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kContext; });
        fakes_.Bind(kListSlotFn, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kListValue; });
        fakes_.Bind(kRendererSlotFn, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kRendererValue; });
    }

    void Run(PPCFunc* function) {
        PPCContext ctx = test_support::CallerContext(0xBADu);
        const uint64_t sp_before = ctx.r1;
        function(ctx, image_.base());
        EXPECT_EQ(ctx.r1, sp_before);
        EXPECT_EQ(ctx.r31, 0x3131313131313131ull) << "r31 given back";
        EXPECT_EQ(ctx.r30, 0x3030303030303030ull) << "r30 given back";
    }
    uint32_t Word(uint32_t address) const { return image_.Read<uint32_t>(address); }
    uint32_t PromptResource(uint32_t i) const {
        return test_support::physics::TitleWordValue(sp::statics::ResourceId(i), ConstantSet::kScrambled);
    }
    // The three movies of a table: made on the native heap, each asked for
    // its resource, with the request's ticket kept for a later release.
    void ExpectTable(uint32_t slots, uint32_t count, const uint32_t (&resources)[3], uint32_t first_ticket) {
        EXPECT_EQ(Word(count), 3u);
        for (uint32_t i = 0; i < 3; ++i) {
            const uint32_t movie = Word(slots + 4 * i);
            SCOPED_TRACE(i);
            ASSERT_NE(movie, 0u);
            EXPECT_GE(movie, heap_.RangeBase()) << "a record from the native heap";
            EXPECT_EQ(Word(movie + mv::kResource), resources[i]);
            EXPECT_EQ(Word(movie + mv::kLoadState), ui_movies::load_state::kRequested);
            EXPECT_EQ(Word(movie + mv::kTicket), kFirstTicket + first_ticket + i);
            EXPECT_EQ(Word(movie + mv::kLoaded), 0u) << "not loaded before its completion";
        }
    }

    test_support::GuestImage image_;
    test_support::FreshHeap heap_{image_};
    test_support::FakeCallees fakes_{image_};
    Names log_;
    uint32_t next_ticket_ = 0;
};

TEST_F(BootPath, LoadOnceSetsUpBothTablesInOrderAndReleaseLoadedReleasesThem) {
    Run(&sub_82106618);
    const uint32_t prompt[3] = {PromptResource(0), PromptResource(1), PromptResource(2)};
    Names expected = {"ShaderLibrary::LoadAll", "Text::Load", "DataTables::Create", "DataTables::RequestLoads"};
    for (const uint32_t id : to::kResources) expected.push_back("request " + std::to_string(id));
    for (const uint32_t id : prompt) expected.push_back("request " + std::to_string(id));
    expected.push_back("Params::Init");
    expected.push_back("Params::RequestTables");
    EXPECT_EQ(log_, expected);
    EXPECT_EQ(Word(gs::kDataLoaded), 1u);
    ExpectTable(to::statics::kMovies, to::statics::kMovieCount, to::kResources, 0);
    ExpectTable(sp::statics::kTable, sp::statics::kMovieCount, prompt, 3);
    EXPECT_EQ(Word(to::statics::kShown), 0u);
    EXPECT_EQ(Word(sp::statics::kState), sp::state::kHidden);
    EXPECT_EQ(Word(ui_movies::table::kRendererWord), kRendererValue);
    EXPECT_EQ(Word(ui_movies::table::kListWord), kListValue);

    // A second load-once does nothing: no movie is loaded again.
    const Names after_load = log_;
    const uint32_t first_movie = Word(to::statics::Movie(0));
    Run(&sub_82106618);
    EXPECT_EQ(log_, after_load);
    EXPECT_EQ(Word(to::statics::kMovieCount), 3u);
    EXPECT_EQ(Word(sp::statics::kMovieCount), 3u);
    EXPECT_EQ(Word(to::statics::Movie(0)), first_movie);

    // The release: the car tables, then the prompt's movies from the last
    // slot, then the overlay's, each read still requested given up first,
    // then the game data records and the text.
    Run(&sub_821066D0);
    expected.push_back("Params::Free");
    for (const char* ticket : {"cancel 5", "cancel 4", "cancel 3", "cancel 2", "cancel 1", "cancel 0"}) {
        expected.push_back(ticket);
    }
    expected.push_back("DataTables::Destroy");
    expected.push_back("Text::Shutdown");
    EXPECT_EQ(log_, expected);
    EXPECT_EQ(Word(to::statics::kMovieCount), 0u);
    EXPECT_EQ(Word(sp::statics::kMovieCount), 0u);
    EXPECT_EQ(Word(kSaveSlot0), 0u) << "save slot 0 released";
    EXPECT_EQ(Word(gs::kDataLoaded), 1u);

    // Released data is never loaded again.
    const Names after_release = log_;
    Run(&sub_82106618);
    EXPECT_EQ(log_, after_release);
    EXPECT_EQ(Word(to::statics::kMovieCount), 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
