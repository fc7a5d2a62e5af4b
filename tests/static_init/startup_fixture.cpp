/*
 * Sets up guest memory and recording fakes so that translated start-up code can run inside a test.
 * The StartupTest constructor empties the exit table, fills the lookup table, writes the two
 * constants and binds the callees. Run then calls one guest function, while WalkTitleTable first
 * lays out the whole table of initialisers. Tests read the outcome from the exit table and from
 * the calls the fakes recorded. The exit table and the C runtime switch outlive a fixture, so the
 * first is reset on entry and the second restored on exit.
 */
#include "startup_fixture.h"

#include <string>

#include "c_runtime/flags.h"
#include "records/exit_list.h"
#include "records/static_init.h"

namespace static_init_test {

namespace si = static_init;

namespace {

// The text words of the three shader entry tables, and the texts they point
// at: lengths 0 to 11 by entry, so that each entry's count is its own.
struct ShaderTable {
    uint32_t sources;
    uint32_t count;
};
constexpr ShaderTable kShaderTables[] = {{0x8260333C, 4}, {0x8266B31C, 2}, {0x8266B324, 5}};
constexpr uint32_t kShaderTexts = 0x82050000u;

}  // namespace

void PlaceProgramFunctions(const test_support::GuestImage& image) {
    // The entry with a null host pointer ends the table, so nothing placed after such an entry
    // would be reached.
    for (const PPCFuncMapping* f = qel::kFunctionTable; f->host; ++f) {
        image.PlaceInLookupTable(static_cast<uint32_t>(f->guest), f->host);
    }
}

void BindStartupEdges(test_support::FakeCallees& fakes) {
    // The engine and platform callees, each leaving what the initialisers
    // rely on: the surface query's answer.
    for (uint32_t callee : {kOnlineSessionConstruct, kOnlineSessionDelete,
                            kOnlineStateClearNine, kOnlineStateRelease, kOrderedMapConstruct, kOrderedMapDestruct,
                            kGarageCarReset, kPtrListClear, kResetBaseTable}) {
        fakes.Bind(callee);
    }
    // The movie table's array is built; the tests see the call through its stand-in.
    fakes.BindBody(kUiMoviesAllocTable);
    fakes.Bind(kSurfaceEdramTiles, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kEdramTilesAnswer; });
    for (uint32_t initialiser : kLibraryInitialisers) fakes.BindBody(initialiser);
}

// Writes the two constants itself, so an image with no StartupTest around it is complete as well.
void LayOutTitleStartup(const test_support::GuestImage& image) {
    image.Write<uint32_t>(si::kOne, kOneWord);
    image.Write<uint32_t>(si::kZero, kZeroWord);
    for (uint32_t i = 0; i < si::kInitialiserWords; ++i) {
        image.Write<uint32_t>(si::kInitialiserTable + 4 * i, si::kTitleInitialisers[i]);
    }
    WriteShaderTexts(image);
    image.WriteText(kArchiveNameText, "ARCHIVE01");
    image.WriteText(kArchivePrefixText, "data\\archives");
}

void WriteShaderTexts(const test_support::GuestImage& image) {
    for (uint32_t table = 0; table < 3; ++table) {
        for (uint32_t entry = 0; entry < kShaderTables[table].count; ++entry) {
            const uint32_t text = ShaderText(table, entry);
            image.Write<uint32_t>(kShaderTables[table].sources + 4 * entry, text);
            image.WriteText(text, std::string(ShaderTextLength(table, entry), 'a' + static_cast<char>(entry)));
        }
    }
}

// Texts lie 0x100 apart, four slots to a table: table 1, entry 1 is slot 5, at 0x82050500. Table 2
// fills slots 8 to 12, and its fifth entry collides with nothing only because no table follows.
uint32_t ShaderText(uint32_t table, uint32_t entry) { return kShaderTexts + 0x100 * (4 * table + entry); }
// The length modulo 3 is the table's number, so no two entries share a length: table 0 has 0, 3, 6
// and 9, table 1 has 1 and 4.
uint32_t ShaderTextLength(uint32_t table, uint32_t entry) { return 3 * entry + table; }

StartupTest::StartupTest() {
    saved_c_runtime_ = FLAGS_native_c_runtime_storage_().get();
    exit_list::ResetForTesting();
    PlaceProgramFunctions(image_);
    image_.Write<uint32_t>(si::kOne, kOneWord);
    image_.Write<uint32_t>(si::kZero, kZeroWord);
    BindStartupEdges(fakes_);
    fakes_.BindBody(si::kOperatorNew, [this](PPCContext& ctx, uint8_t*) {
        // Read at each call, so a test can make allocations fail from any point on.
        if (fail_allocations_) {
            ctx.r3 = 0;
            return;
        }
        const uint32_t size = static_cast<uint32_t>(ctx.r3);
        const uint32_t block = next_block_;
        // Keeps blocks 16-byte aligned with at least 16 unused bytes after each: a size of 17
        // advances by 48, and a size of 0 still advances by 16, so blocks never share an address.
        next_block_ += (size + 31) & ~15u;
        Fill(block, size);
        ctx.r3 = block;
    });
    fakes_.BindBody(si::kFree);
}

StartupTest::~StartupTest() { FLAGS_native_c_runtime_storage_().set(saved_c_runtime_); }

void StartupTest::Fill(uint32_t address, uint32_t size, uint8_t value) const {
    for (uint32_t i = 0; i < size; ++i) Write<uint8_t>(address + i, value);
}

uint64_t StartupTest::Run(PPCFunc* function, uint64_t r3) {
    // A copy, so registers changed by one run do not reach the next; guest memory does carry over.
    PPCContext ctx = ctx_;
    ctx.r3 = r3;
    function(ctx, base());
    EXPECT_EQ(ctx.r1, ctx_.r1) << "r1 comes back as it went in";
    return ctx.r3;
}

uint64_t StartupTest::WalkTitleTable() {
    LayOutTitleStartup(image_);
    return Run(&sub_822979E0, 1);
}

std::vector<uint32_t> StartupTest::Registered() const { return exit_list::Registered(); }
std::vector<uint32_t> StartupTest::Freed() const { return ObjectsOf(si::kFree); }

std::vector<uint32_t> StartupTest::ObjectsOf(uint32_t fake) const {
    std::vector<uint32_t> out;
    for (const auto& call : fakes_.CallsTo(fake)) out.push_back(static_cast<uint32_t>(call.at_entry.r3));
    return out;
}

}  // namespace static_init_test
