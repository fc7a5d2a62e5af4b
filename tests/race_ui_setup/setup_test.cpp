// The race UI's set-up and shutdown, translated, against the model of
// ui_setup_world.h: each race HUD kind's movies loaded in order and unloaded
// with every other movie, the string banks loaded and released once, the
// menus' and screens' pointers linked, the panel's shutdown with movie 0's
// picture slot, and the same through the UI's built creation and destruction.
#include <iterator>

#include "records/race_hud.h"
#include "support/log_file_capture.h"
#include "ui_setup_world.h"

// All are entered through Run, which fills r3 and r4 and checks that r1 comes back unchanged. The
// set-up and the mask take the block in r3 and the kind in r4, the creation takes the kind in r3,
// and the shutdowns take the object they work on.
PPC_FUNC(sub_82211DA0);  // RaceUi::SetUp
PPC_FUNC(sub_82211BE8);  // RaceUi::MovieMaskFor
PPC_FUNC(sub_82211C1C);  // its kind-0 case
PPC_FUNC(sub_82211B98);  // RaceUi::Shutdown
PPC_FUNC(sub_822141A0);  // HudPanel::Shutdown
PPC_FUNC(sub_82211F40);  // RaceUi::Create
PPC_FUNC(sub_82211D18);  // RaceUi::Destroy

namespace race_ui_setup_test {
namespace {

namespace p = race_hud::panel;

using MovieMask = UiSetUpWorld;

// The block is passed as 0 because the mask must depend on the kind alone. The kinds from
// 0x80000000 up are negative when read as signed, so a signed comparison with 10 would let them
// through; they must give the empty mask, as 11 and 12 do.
TEST_P(MovieMask, EachKindGivesItsMovieSetAndAKindAboveTenNone) {
    for (uint32_t kind : kKinds) {
        SCOPED_TRACE("kind " + Hex(kind));
        const PPCContext out = Run(&sub_82211BE8, 0, kind);
        EXPECT_EQ(static_cast<uint32_t>(out.r3), MaskOf(KindMovies(kind)));
        EXPECT_EQ(out.r3 >> 32, 0u) << "a 32-bit mask";
    }
    // Movies 0 to 4 and 6 give 0x5F, movies 9, 10, 11 and 14 give 0x4E00, and movie 22 gives
    // 0x400000, which add up to 0x404E5F.
    EXPECT_EQ(static_cast<uint32_t>(Run(&sub_82211C1C, 0).r3), 0x404E5Fu) << "the kind-0 case alone";
    // Kind 4's movies give 0x41C320; adding bit 4 for kind 5 gives 0x41C330.
    const uint32_t four = static_cast<uint32_t>(Run(&sub_82211BE8, 0, 4).r3);
    const uint32_t five = static_cast<uint32_t>(Run(&sub_82211BE8, 0, 5).r3);
    EXPECT_EQ(four & (1u << 4), 0u) << "kind 4 has no pause menu of movie 4";
    EXPECT_EQ(five, four | (1u << 4)) << "kind 5: kind 4's set and the pause menu's movie 4";
}

// The mask has to be the same under both constant sets, since KindMovies does not depend on the
// parameter.
INSTANTIATE_TEST_SUITE_P(BothSets, MovieMask, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

using UiSetUp = UiSetUpWorld;

// One fixture serves all passes, so the log is emptied and the block refilled before each run.
// SetUpLog fixes the whole order: table reset, string banks, movies ascending, panel, gauge HUD.
TEST_P(UiSetUp, EveryKindLoadsItsMoviesInOrderAndLinksTheMenus) {
    for (uint32_t block : {kBlock, kTopBlock}) {
        for (uint32_t kind : kKinds) {
            SCOPED_TRACE("block " + Hex(block) + " kind " + Hex(kind));
            log_.clear();
            // Movie 7 belongs only to kinds 2 and 10, so for the other kinds it would still be in
            // Loaded() if the reset were skipped or came after the loads.
            LoadElsewhere(7);  // left by an earlier race: the reset drops it
            Fill(block, ui::kBytes, kPattern);
            Run(&sub_82211DA0, block, kind);
            EXPECT_EQ(log_, SetUpLog(block, kind));
            EXPECT_EQ(Loaded(), KindMovies(kind));
            // The block was filled with the pattern, so a store to a word outside the flags and
            // the seven pointers would show as a difference.
            EXPECT_EQ(Words(block, ui::kBytes), SetUpBlock()) << "+8 cleared, +1012..+1036 the seven pointers";
        }
    }
}

// Replaces the mask function with a fake, which lets the set-up meet masks that no kind gives. It
// also shows that the set-up gets its mask by calling that function with its own block and kind.
TEST_P(UiSetUp, OnlyBitsZeroToTwentyTwoOfTheMaskAreLoaded) {
    struct Case {
        uint32_t mask;
        std::vector<uint32_t> movies;
    };
    std::vector<uint32_t> all;
    for (uint32_t d = 0; d < 23; ++d) all.push_back(d);
    // 0xFF800001 has bit 0 and bits 23 to 31 set, and only movie 0 may load. Bit 22 alone loads
    // movie 22, while bit 23 alone loads nothing.
    const Case cases[] = {{0xFF800001u, {0}}, {0xFFFFFFFFu, all}, {0x00400000u, {22}}, {0x00800000u, {}}, {0, {}}};
    uint32_t asked_kind = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("mask " + Hex(c.mask));
        // Bound again in each pass because the body refers to that pass's case.
        fakes_.BindBody(callee::kMovieMask, [&](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kBlock) << "asked with the block";
            asked_kind = static_cast<uint32_t>(ctx.r4);
            ctx.r3 = c.mask;
        });
        log_.clear();
        Run(&sub_82211DA0, kBlock, 9);
        EXPECT_EQ(asked_kind, 9u);
        // The movies of the previous mask are gone by now, because the set-up's table reset
        // empties the list first.
        EXPECT_EQ(Loaded(), c.movies);
        std::vector<std::string> loads;
        // The string banks' line also begins with "load ", so it has to be left out by its longer
        // prefix.
        for (const std::string& line : log_)
            if (line.rfind("load ", 0) == 0 && line.rfind("load banks", 0) != 0) loads.push_back(line);
        std::vector<std::string> want;
        for (uint32_t d : c.movies) want.push_back("load " + std::to_string(d) + " " + Hex(Resource(d)));
        EXPECT_EQ(loads, want) << "ascending, each from its word of the table";
    }
}

// Runs a real set-up first, so the shutdown meets the movies and the bank count that the set-up
// left.
TEST_P(UiSetUp, TheShutdownReleasesThePanelGaugeAndBanksAndUnloadsEveryMovie) {
    for (uint32_t block : {kBlock, kTopBlock}) {
        for (uint32_t kind : kKinds) {
            SCOPED_TRACE("block " + Hex(block) + " kind " + Hex(kind));
            Fill(block, ui::kBytes, kPattern);
            // The pattern is not zero and would count as a kept picture, adding a "find 0" line
            // that ShutdownLog does not have.
            SetWord(block + ui::kPanel + p::kSavedTexture, 0);
            Run(&sub_82211DA0, block, kind);
            // Kind 2 loads movie 7 itself, so it gets movie 6 instead. Kind 10 already has every
            // movie, and there LoadElsewhere adds no duplicate.
            LoadElsewhere(kind == 2 ? 6 : 7);  // a camera's caption movie, outside the set
            LoadElsewhere(13);
            log_.clear();
            // Taken after the set-up, so that the set-up's own writes are not counted against the
            // shutdown.
            const std::vector<uint32_t> before = Words(block, ui::kBytes);
            Run(&sub_82211B98, block);
            EXPECT_EQ(log_, ShutdownLog(block));
            EXPECT_TRUE(loaded_.empty()) << "every movie unloaded";
            EXPECT_EQ(banks_in_use_, 0) << "the banks the set-up loaded, released once";
            EXPECT_EQ(Words(block, ui::kBytes), before) << "the shutdown writes nothing into the block";
        }
    }
}

TEST_P(UiSetUp, TheShutdownWithNoBlockOnlyUnloadsTheMovies) {
    // Page 0 is filled with non-zero words, so that fields read through a null block would look
    // set and lead to releases the log would show.
    Fill(0, 0x1000, kPattern);
    LoadElsewhere(4);
    Run(&sub_82211B98, 0);
    EXPECT_EQ(log_, (std::vector<std::string>{"unload all"})) << "nothing set up, nothing released through page 0";
    EXPECT_TRUE(loaded_.empty());
    EXPECT_EQ(banks_in_use_, 0) << "no bank released that the block did not load";
    EXPECT_EQ(Words(0, 0x1000), std::vector<uint32_t>(0x400, kPattern)) << "page 0 untouched";
}

INSTANTIATE_TEST_SUITE_P(BothSets, UiSetUp, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

// The panel's shutdown: the track zones go first; a picture entry the panel
// kept (+588) goes back into entry 56 of movie 0's picture table.
using PanelShutdown = UiSetUpWorld;

// The panel's shutdown runs here without the rest of the UI. The cases cross a kept or empty
// picture word with movie 0 loaded or not, and one more puts the table at the end of the address
// space.
TEST_P(PanelShutdown, TheKeptPictureGoesBackIntoMovieZerosSlot) {
    struct Case {
        const char* name;
        uint32_t kept;
        bool movie0_loaded;
        uint32_t table;
    };
    const uint32_t table = test_support::kScratch + 0x60000;
    // Entry 56 lies 224 bytes in, so the table is 228 bytes long: it starts at 0xFFFFFF1C and its
    // last entry is at 0xFFFFFFFC.
    const uint32_t top_table = static_cast<uint32_t>(0x100000000ull - 228);  // entry 56 the window's last word
    const Case cases[] = {
        {"nothing kept", 0, true, table},
        {"kept, movie 0 loaded", 0x4D100000u, true, table},
        {"kept, table at the top of the window", 0x4D200000u, true, top_table},
        {"nothing kept, movie 0 not loaded", 0, false, table},
        {"kept, movie 0 not loaded", 0x4D300000u, false, table},
    };
    const uint32_t panel = kBlock + ui::kPanel;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log_.clear();
        // No set-up runs in this test, so no table reset empties the list between cases.
        loaded_.clear();
        if (c.movie0_loaded) LoadElsewhere(0);
        Fill(0, 0x1000, kPattern);
        // The fill has to come before the kept word is set, or it would overwrite it.
        Fill(panel, p::kBytes, kPattern);
        SetWord(panel + p::kSavedTexture, c.kept);
        Fill(MovieOf(0), 64, kPattern);
        // The word at +28 of the movie holds the address of its picture table.
        SetWord(MovieOf(0) + 28, c.table);
        // The fill differs from the pattern and from each kept picture, so a stored entry stands
        // out.
        Fill(c.table, 228, 0x7E000000u);
        std::vector<uint32_t> want_table = Words(c.table, 228);
        std::vector<std::string> want_log = {"destroy zones"};
        // A kept picture leads to the movie lookup even when movie 0 is not loaded; then the
        // lookup gives the default slot and the table must stay as it was. With nothing kept there
        // is no lookup at all.
        if (c.kept != 0) {
            want_log.push_back("find 0");
            if (c.movie0_loaded) want_table[56] = c.kept;
        }
        const std::vector<uint32_t> panel_before = Words(panel, p::kBytes);
        Run(&sub_822141A0, panel);
        EXPECT_EQ(log_, want_log);
        EXPECT_EQ(Words(c.table, 228), want_table) << "only entry 56, and only when a picture was kept";
        EXPECT_EQ(Words(panel, p::kBytes), panel_before) << "the panel keeps its words, +588 among them";
        EXPECT_EQ(Words(0, 0x1000), std::vector<uint32_t>(0x400, kPattern)) << "page 0 untouched";
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, PanelShutdown, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

// Through the UI's built creation and destruction: the menus' and screens'
// creations (recording fakes) fill the seven pointers the set-up links; the
// destruction releases them, then the shutdown runs.
class UiLifecycle : public UiSetUpWorld {
protected:
    // The base set-up writes stand-by values into the seven pointer words, so they can be zeroed
    // only after it. From then on, a pointer found in the block must come from a creation's fake.
    void SetUp() override {
        UiSetUpWorld::SetUp();
        for (uint32_t k = 0; k < 7; ++k) SetWord(su::kMenuStatics[k], 0);
        struct Create {
            uint32_t address;
            uint32_t static_word;  // 0: the creation keeps no pointer the set-up reads
        };
        // There are eight creations for seven pointers: the one at 0x82217D70 stores none, and the
        // last fills the seventh.
        const Create creates[] = {
            {0x8220D7E8u, su::kMenuStatics[0]}, {0x82210868u, su::kMenuStatics[1]}, {0x8221B1F0u, su::kMenuStatics[2]},
            {0x82219138u, su::kMenuStatics[3]}, {0x8221F390u, su::kMenuStatics[4]}, {0x8221FA30u, su::kMenuStatics[5]},
            {0x82217D70u, 0},                   {0x8221BDD0u, su::kMenuStatics[6]},
        };
        for (const Create& c : creates) {
            // The case is captured by value because the array is gone when the fake runs. The
            // pointer is made from the low 20 bits of the address, so each creation leaves a
            // different one: 0x8221B1F0 gives 0x5601B1F0.
            fakes_.BindBody(c.address, [this, c](PPCContext&, uint8_t*) {
                Note("create " + Hex(c.address));
                if (c.static_word != 0) SetWord(c.static_word, 0x56000000u + (c.address & 0xFFFFFu));
            });
        }
        for (uint32_t release : {0x8220C4C8u, 0x8220FC98u, 0x8221A3E8u, 0x82219170u, 0x8221F3C8u, 0x8221FA68u,
                                 0x82217CD0u, 0x8221BE30u})
            fakes_.BindBody(release, [this, release](PPCContext&, uint8_t*) { Note("release " + Hex(release)); });
        // Reads pages_ when called, so a test picks the block, or a failed allocation with 0, just
        // before the creation. The zero fill also leaves the panel with no kept picture, which the
        // shutdown's expected log relies on.
        fakes_.BindBody(0x82295398u, [this](PPCContext& ctx, uint8_t*) {
            Note("alloc pages");
            ctx.r3 = pages_;
            if (pages_ != 0) Fill(pages_, ui::kBytes, 0);
        });
        fakes_.BindBody(0x82295330u, [this](PPCContext& ctx, uint8_t*) {
            Note("free pages " + Hex(static_cast<uint32_t>(ctx.r3)));
        });
    }
    uint32_t pages_ = kBlock;
};

TEST_P(UiLifecycle, CreationLoadsTheKindsMoviesAndDestructionUnloadsThemAll) {
    for (uint32_t pages : {kBlock, kTopBlock}) {
        for (uint32_t kind : kKinds) {
            SCOPED_TRACE("block " + Hex(pages) + " kind " + Hex(kind));
            pages_ = pages;
            log_.clear();
            Run(&sub_82211F40, kind);
            // Stops the test here if the global pointer is wrong, since the checks below read the
            // block at this address.
            ASSERT_EQ(Word(ui::kPointer), pages);
            EXPECT_EQ(Loaded(), KindMovies(kind));
            EXPECT_EQ(banks_in_use_, 1);
            const std::vector<std::string> setup = SetUpLog(pages, kind);
            // Guards the subtraction below, which would step before the start of a shorter log.
            // Only the tail is compared because the creations' own lines come earlier.
            ASSERT_GE(log_.size(), setup.size());
            EXPECT_EQ(std::vector<std::string>(log_.end() - setup.size(), log_.end()), setup)
                << "the set-up comes last, for the kind the creation was given";
            for (uint32_t k = 0; k < 7; ++k)
                EXPECT_EQ(Word(pages + ui::kMenus + 4 * k), Word(su::kMenuStatics[k])) << "pointer " << k;
            // +8 is the third pointer, the one the creation at 0x8221B1F0 stores.
            EXPECT_EQ(Word(pages + ui::kMenus + 8), 0x5601B1F0u) << "the race end menu's, made by its creation";
            EXPECT_EQ(Word(pages + ui::kFlags), 0u);
            LoadElsewhere(17);  // a camera's caption movie
            log_.clear();
            // No block is passed in; the pages expected to be freed are those the global pointer
            // held, and that pointer must be 0 afterwards.
            Run(&sub_82211D18, 0);
            // Five lines are the shutdown's four and the freeing of the pages after them.
            ASSERT_GE(log_.size(), 5u);
            const std::vector<std::string> tail(log_.end() - 5, log_.end());
            std::vector<std::string> want = ShutdownLog(pages);
            want.push_back("free pages " + Hex(pages));
            EXPECT_EQ(tail, want) << "the shutdown after the menus' releases, then the pages";
            EXPECT_TRUE(loaded_.empty());
            EXPECT_EQ(banks_in_use_, 0);
            EXPECT_EQ(Word(ui::kPointer), 0u);
        }
    }
}

// An allocation that returns 0 must skip the set-up, though kind 0 has movies to load, and must
// not keep the destruction from unloading movies that came from elsewhere.
TEST_P(UiLifecycle, ABlockThatCannotBeMadeIsNeitherSetUpNorShutDown) {
    pages_ = 0;
    Fill(0, 0x1000, kPattern);
    test_support::LogFileCapture capture("qel_race_ui_setup");
    Run(&sub_82211F40, 0);
    EXPECT_TRUE(loaded_.empty()) << "no movie set loaded";
    EXPECT_EQ(banks_in_use_, 0);
    LoadElsewhere(4);  // the pause menu's, loaded by the menu itself
    log_.clear();
    Run(&sub_82211D18, 0);
    ASSERT_FALSE(log_.empty());
    EXPECT_EQ(log_.back(), "unload all") << "only the movies are unloaded";
    // The menus' own releases may still be in the log, so it is searched for the block's steps
    // instead of being compared whole. A prefix search that gives npos means that the line does
    // not begin with that text.
    for (const std::string& line : log_) {
        EXPECT_NE(line, "destroy zones");
        EXPECT_EQ(line.rfind("release banks", 0), std::string::npos);
        EXPECT_EQ(line.rfind("release gauge", 0), std::string::npos);
        EXPECT_EQ(line.rfind("free pages", 0), std::string::npos);
    }
    EXPECT_TRUE(loaded_.empty());
    EXPECT_EQ(banks_in_use_, 0);
    EXPECT_EQ(Words(0, 0x1000), std::vector<uint32_t>(0x400, kPattern)) << "page 0 untouched";
}

INSTANTIATE_TEST_SUITE_P(BothSets, UiLifecycle, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace
}  // namespace race_ui_setup_test
