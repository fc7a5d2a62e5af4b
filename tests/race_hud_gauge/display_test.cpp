// The gauge HUD's creation on a fresh native heap (and each of its two
// blocks refused), its movie's update, the display toggle, and whole ticks of
// the built per-tick refresh over action-160 sequences against the host
// model on both title-word sets; the state block placed at the top of the
// 4 GiB window.
#include <cstdint>
#include <optional>
#include <string>

#include "gauge_hud_world.h"
#include "support/fresh_heap.h"
#include "support/log_file_capture.h"
#include "support/title_end_catcher.h"

PPC_FUNC(sub_82216A60);  // RaceHud::CreateGaugeHud
PPC_FUNC(sub_82216C00);  // RaceHud::UpdateMovie22
PPC_FUNC(sub_82217778);  // RaceHud::ToggleGaugeDisplay
PPC_FUNC(sub_822178A0);  // RaceHud::SetUpGaugeIcons
PPC_FUNC(sub_82217AC8);  // RaceHud::UpdateMovie22Gauges

// The native heap's operator new, seen by this suite (qel_interpose in
// CMakeLists.txt): while a refusal is set, the call it numbers (from 0) is
// refused as the heap refuses a block it has no room for (it answers 0).
namespace {
namespace QEL_TEST_UNIT {
int g_refuse = -1;
int g_calls = 0;
}  // namespace QEL_TEST_UNIT
}  // namespace

extern "C" std::optional<uint32_t> __real__ZN6memory3crt11OperatorNewEPhj(uint8_t* base, uint32_t size);
extern "C" std::optional<uint32_t> __wrap__ZN6memory3crt11OperatorNewEPhj(uint8_t* base, uint32_t size) {
    if (QEL_TEST_UNIT::g_refuse >= 0 && QEL_TEST_UNIT::g_calls++ == QEL_TEST_UNIT::g_refuse) return 0u;
    return __real__ZN6memory3crt11OperatorNewEPhj(base, size);
}

namespace race_hud_gauge_test {
namespace {

class GaugeDisplay : public GaugeHudWorld {
protected:
    using Car = GaugeModel::Car;

    void SetUp() override {
        GaugeHudWorld::SetUp();
        fakes_.Bind(gfn::kListInit, [this](PPCContext& ctx, uint8_t*) {
            const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
            init_args_.push_back({static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4),
                                  static_cast<uint32_t>(ctx.r5), static_cast<uint32_t>(ctx.r6),
                                  static_cast<uint32_t>(ctx.r7), static_cast<uint32_t>(ctx.r8),
                                  static_cast<uint32_t>(ctx.r9), static_cast<uint32_t>(ctx.r10),
                                  Word(r1 + gh::kNinthArgument), Word(r1 + gh::kTenthArgument)});
            list_at_init_ = {Word(static_cast<uint32_t>(ctx.r3) + gh::kListItems),
                             Word(static_cast<uint32_t>(ctx.r3) + gh::kListPad)};
        });
        fakes_.BindBody(kButton, [this](PPCContext& ctx, uint8_t*) {
            ctx.r3 = button_.empty() ? 0u : button_.front();
            if (!button_.empty()) button_.erase(button_.begin());
        });
    }

    // The bound car: the vehicle, its entry and input record, the state's
    // vehicle, racer and gauges (from the title's first and second templates).
    void BindCar() {
        SeedState(gh::kVehicle, kVehicle);
        SeedState(gh::kRacer, 0x100u + kRacer);  // the input table takes the racer's lowest byte
        SetWord(kVehicle + vw::kCarEntry, kEntry);
        SetWord(kCarInputs + 4 * kRacer, kInput);
        for (uint32_t k = 0; k < rh::gauge::kBytes; k += 4) {
            SeedState(4 + k, Word(kTemplates + k));
            SeedState(116 + k, Word(kSecondTemplate + k));
        }
        SeedStateF(gh::kLevelFull, 0.9f);
        SeedStateF(gh::kLevelThreshold, 0.2f);
        for (uint32_t k = 0; k < 3; ++k) SeedState(gh::kSlots + 4 * k, k);
        SeedGroups();
    }

    void SetCar(const Car& c) {
        kmh_ = c.kmh;
        needle_ = c.needle;
        SetFloat(kVehicle + vw::kLevel, c.level);
        SetFloat(kVehicle + vw::kSecondNeedle, c.second);
        SetFloat(kVehicle + vw::kKindZero, c.kind0);
        SetFloat(kVehicle + vw::kKindOne, c.kind1);
        SetFloat(kVehicle + vw::kKindTwo, c.kind2);
        SetWord(kVehicle + vw::kGear, static_cast<uint32_t>(c.gear));
        SetWord(kEntry + vw::kEntryFlag, c.flag);
        for (uint32_t k = 0; k < 3; ++k)
            image_.Write<uint16_t>(kInput + 4 + 2 * k, static_cast<uint16_t>(c.inputs[k]));
    }

    void TickModel(const Car& c, bool button) { model_.Tick(c, button); }

    struct InitArgs {
        uint32_t list, count, rows, wrap, next, previous, minus, plus, first, second;
        bool operator==(const InitArgs&) const = default;
    };
    std::vector<InitArgs> init_args_;
    std::pair<uint32_t, uint32_t> list_at_init_{};
    std::vector<uint32_t> button_;  // the menu button's answers, one a tick
};

// The HUD made on a fresh native heap: a zeroed state block (whatever the
// heap's memory held) and a list whose items and pad slot are 0 when it is
// set up for one item, one row, no wrap and the in-race actions.
TEST_P(GaugeDisplay, TheHudIsMadeWithAZeroedStateAndItsList) {
    test_support::FreshHeap heap(image_);
    SetWord(kView, 0xAAAAAAAAu);
    Run(&sub_82216A60, {kView});
    const uint32_t state = Word(kView + gh::kState), list = Word(kView + gh::kList);
    ASSERT_NE(state, 0u);
    ASSERT_NE(list, 0u);
    // The same blocks again, this time over memory full of a pattern.
    for (uint32_t k = 0; k < gh::kStateBytes; k += 4) SetWord(state + k, 0x5A5A5A5Au);
    for (uint32_t k = 0; k < gh::kListBytes; k += 4) SetWord(list + k, 0x5A5A5A5Au);
    heap.Over(image_);
    init_args_.clear();
    Run(&sub_82216A60, {kView});
    ASSERT_EQ(Word(kView + gh::kState), state);
    ASSERT_EQ(Word(kView + gh::kList), list);
    for (uint32_t k = 0; k < gh::kStateBytes; k += 4) EXPECT_EQ(Word(state + k), 0u) << "state +" << k;
    EXPECT_EQ(list_at_init_, std::make_pair(0u, 0u));
    ASSERT_EQ(init_args_.size(), 1u);
    EXPECT_EQ(init_args_[0], (InitArgs{list, 1, 1, 0, 154, 153, 155, 156, 159, 158}));
    // A new HUD shows the full display with the panel hidden: the first
    // toggle goes to the speed-only display, the second back.
    EXPECT_EQ(Word(state + gh::kPanelSwitch), 0u);
    EXPECT_EQ(Word(state + gh::kDisplay), 0u);
}

// Each block refused in turn: the title ends with its line before anything
// is written through the missing block (page 0 keeps its pattern), the view
// keeps its old word and the list is not set up.
TEST_P(GaugeDisplay, ARefusedBlockEndsTheTitleBeforeAnyWrite) {
    struct Case {
        int refuse;
        const char* line;
    };
    const Case cases[] = {
        {0, "gauge HUD: operator new gave no memory for its state block (264 bytes); ending the program"},
        {1, "gauge HUD: operator new gave no memory for its menu list (72 bytes); ending the program"},
    };
    for (const Case& c : cases) {
        test_support::FreshHeap heap(image_);
        for (uint32_t k = 0; k < 0x200; k += 4) SetWord(k, 0xC0DE0000u + k);
        SetWord(kView + gh::kState, 0xAAAAAAAAu);
        SetWord(kView + gh::kList, 0xBBBBBBBBu);
        init_args_.clear();
        QEL_TEST_UNIT::g_refuse = c.refuse;
        QEL_TEST_UNIT::g_calls = 0;
        {
            test_support::LogFileCapture log;
            test_support::TitleEndCatcher catcher;
            PPCContext ctx = test_support::MakeContext();
            ctx.r3 = kView;
            try {
                sub_82216A60(ctx, image_.base());
                ADD_FAILURE() << "refusal " << c.refuse << ": the creation returned";
            } catch (const test_support::TitleEnded& ended) {
                EXPECT_EQ(ended.exit_code, 1);
            }
            EXPECT_NE(log.Text().find(c.line), std::string::npos) << log.Text();
        }
        QEL_TEST_UNIT::g_refuse = -1;
        for (uint32_t k = 0; k < 0x200; k += 4) EXPECT_EQ(Word(k), 0xC0DE0000u + k) << "address " << k;
        if (c.refuse == 0) EXPECT_EQ(Word(kView + gh::kState), 0xAAAAAAAAu);
        else EXPECT_NE(Word(kView + gh::kState), 0u);
        EXPECT_EQ(Word(kView + gh::kList), 0xBBBBBBBBu);
        EXPECT_TRUE(init_args_.empty());
    }
}

// The movie's update finds movie 22 and advances it (hold 0), answering what
// the update answers; a movie not loaded gives the default slot's word.
TEST_P(GaugeDisplay, TheMovieUpdateAdvancesMovie22) {
    for (bool loaded : {true, false}) {
        if (!loaded) loaded_.erase(gn::kMovie);
        SetWord(kDefaultSlot, 0x0D0D0000u);
        found_ids_.clear();
        update_result_ = loaded ? 3 : 9;
        const size_t before = CallsTo(callee::kUpdate).size();
        Run(&sub_82216C00, {0xFFFFFFFFu});
        EXPECT_EQ(found_ids_, std::vector<uint32_t>{gn::kMovie});
        const auto calls = CallsTo(callee::kUpdate);
        ASSERT_EQ(calls.size(), before + 1);
        EXPECT_EQ(static_cast<uint32_t>(calls.back().at_entry.r3), loaded ? M22() : 0x0D0D0000u);
        EXPECT_EQ(static_cast<uint32_t>(calls.back().at_entry.r4), 0u);
        EXPECT_EQ(static_cast<uint32_t>(result_.r3), update_result_);
    }
}

// The toggle alternates the two displays; the speed-only display shows the
// bound car's speed at once; toggled twice the full display shows the panel
// as its switch says. Ticks with the menu button flip the switch.
TEST_P(GaugeDisplay, TheToggleAndTheButtonOverSequences) {
    BindCar();
    SeedGroups();
    Car car{88.4, 10.0f, 0.5f, 3.0f, 2.5f, 42.0f, 149.0f, 3, 1, {-32768, 32767, 100}};
    SetCar(car);
    // Both switches' values: off, on.
    for (uint32_t panel : {0u, 1u}) {
        SeedState(gh::kPanelSwitch, panel);
        for (int t = 0; t < 3; ++t) {
            Run(&sub_82217778, {kView});
            model_.Toggle(kmh_);
            ExpectModel("toggle");
        }
    }
    // Toggled twice the display is back where it was.
    const uint32_t display = Word(state_ + gh::kDisplay);
    Run(&sub_82217778, {kView});
    Run(&sub_82217778, {kView});
    model_.Toggle(kmh_);
    model_.Toggle(kmh_);
    EXPECT_EQ(Word(state_ + gh::kDisplay), display);
    ExpectModel("toggled twice");

    // Ticks: the button on one tick, on two ticks in a row, then with the
    // toggle between them; the readouts each tick.
    const std::vector<std::vector<bool>> sequences = {{true}, {true, true}, {false, true, false, true, true}};
    const Car cars[] = {
        {0.0, 0.0f, 0.2f, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0, {0, 0, 0}},
        {999.0, 1e9f, 0.2000001f, -5.0f, 9.9f, 119.0f, 150.0f, 6, 1, {-32768, -32768, -32768}},
        {1000.0, -1e9f, 1e30f, 1e30f, 10.0f, 120.0f, -1.0f, -1, 0, {32767, 32767, 32767}},
        {-1.0, 50.0f, -1.0f, 50.0f, 0.05f, -1.0f, 3e9f, 7, 7, {1, -1, 12345}},
        {123.0, 5.5f, 0.9f, 7.25f, 1.0f, 1.0f, 1.0f, 1, 1, {-1, 1, -12345}},
    };
    size_t tick = 0;
    for (const auto& sequence : sequences) {
        for (bool pressed : sequence) {
            const Car& c = cars[tick++ % 5];
            SetCar(c);
            button_ = {pressed ? 1u : 0u};
            Run(&sub_82217AC8, {kView});
            EXPECT_EQ(static_cast<uint32_t>(result_.r3), 0u);
            TickModel(c, pressed);
            ExpectModel("tick");
        }
        Run(&sub_82217778, {kView});
        model_.Toggle(kmh_);
        ExpectModel("toggle between the sequences");
    }
    EXPECT_EQ(speed_asked_.back(), kVehicle);
}

// A racer bound while the vehicle table was missing (vehicle 0): the toggle
// still switches the displays but asks no speed and leaves the speed-only
// digits.
TEST_P(GaugeDisplay, TheToggleWithoutAVehicleShowsNoSpeed) {
    SeedGroups();
    SeedState(gh::kVehicle, 0);
    for (int t = 0; t < 2; ++t) {
        Run(&sub_82217778, {kView});
        model_.Toggle(0.0);
        ExpectModel("toggle without a vehicle");
    }
    EXPECT_TRUE(speed_asked_.empty());
}

// The state block's last word at 2^32: the toggle, the icons' set-up and the
// tick give the same words there as anywhere.
TEST_P(GaugeDisplay, TheStateAtTheTopOfTheWindow) {
    BindCar();
    PlaceState(0u - gh::kStateBytes);
    SetWord(kEntry + ic::kFirstKindWord, 4);
    SetWord(kEntry + ic::kFirstKindWord + 12, 2);
    SetWord(kEntry + ic::kFirstKindWord + 24, 3);
    const std::array<uint32_t, 5> kinds = {4, 2, 3, 0, 0};
    Run(&sub_822178A0, {kView});
    model_.SetUpIcons(&kinds, 0);
    ExpectModel("icons at the top");
    const Car c{150.0, 20.0f, 0.6f, 2.0f, 4.5f, 99.0f, 140.0f, 2, 1, {-32768, 0, 32767}};
    SetCar(c);
    for (bool pressed : {true, false}) {
        button_ = {pressed ? 1u : 0u};
        Run(&sub_82217AC8, {kView});
        TickModel(c, pressed);
        ExpectModel("tick at the top");
        Run(&sub_82217778, {kView});
        model_.Toggle(kmh_);
        ExpectModel("toggle at the top");
    }
    EXPECT_EQ(Word(0xFFFFFFFCu), 0x100u + kRacer);
}

GAUGE_BOTH_SETS(GaugeDisplay);

}  // namespace
}  // namespace race_hud_gauge_test
