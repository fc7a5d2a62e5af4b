// The pause menu as a race holds it: the race menus module registered on the
// screen driver's message record and put in a race of a chosen set-up
// origin, a synthetic race UI whose word +1012 holds the menu's movie cell,
// save slot 0's block, vehicle 0's record and the race data; the menu's four
// blocks made by its own Create from a chosen layout. The UI movie is a
// stand-in: item animations started by Play run for a chosen number of
// updates, Loop moves one to the loop list (where it no longer keeps the
// update busy), Stop ends it; every movie, sound and dialog call lands in the
// driver's event list.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "qel_pch.h"
#include "records/menu_framework.h"
#include "records/pause_menu.h"
#include "records/race_data.h"
#include "records/race_dialog.h"
#include "records/race_menus.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/screen_driver.h"
#include "support/title_constants.h"

namespace pause_test {

namespace bl = ::pause_menu::blocks;
namespace ps = ::pause_menu::settings;
namespace mc = ::pause_menu::machine;
namespace pfn = ::pause_menu::fn;
namespace st = ::race_dialog::settings;

inline constexpr uint32_t kModule = 0x48000000u;
inline constexpr uint32_t kRecord = 0x48010000u;
inline constexpr uint32_t kUi = 0x48020000u;
inline constexpr uint32_t kMovie = 0x48030000u;
inline constexpr uint32_t kMovieSlot = 0x48031000u;
inline constexpr uint32_t kSave = 0x48100000u;  // save slot 0's block (129,400 bytes)
inline constexpr uint32_t kVehicle = 0x48140000u;
inline constexpr uint32_t kRaceData = 0x49000000u;
inline constexpr uint32_t kPattern = 0x5A5A5A5Au;

// Where the four blocks go, in Create's order: cell, settings, list, switch.
struct Layout {
    const char* name;
    uint32_t cell, settings, list, switch_record;
};
inline constexpr uint64_t kTop = 0x100000000ull;
inline const Layout kLow{"low", 0x47000000u, 0x47000100u, 0x47000200u, 0x47000300u};
// One block ending at 2^32, the others below it.
constexpr Layout AtTheTop(const char* name, int which) {
    const uint32_t sizes[] = {4, 160, 72, 28};
    uint32_t at[4] = {};
    uint64_t next = kTop - sizes[which];
    at[which] = static_cast<uint32_t>(next);
    for (int k = 0; k < 4; ++k) {
        if (k == which) continue;
        next -= 256;
        at[k] = static_cast<uint32_t>(next);
    }
    return {name, at[0], at[1], at[2], at[3]};
}
inline const Layout kLayouts[] = {kLow, AtTheTop("cell at the top", 0), AtTheTop("settings at the top", 1),
                                  AtTheTop("list at the top", 2), AtTheTop("switch record at the top", 3)};

inline uint32_t U(uint64_t v) { return static_cast<uint32_t>(v); }
inline void PrintTo(const Layout& l, std::ostream* os) { *os << l.name; }

struct WorldOptions {
    Layout layout = kLow;
    uint32_t origin = 3;  // the race HUD kind the module holds
    uint32_t state = ::race_menus::state::kRacing;
    uint32_t animation_length = 3;  // updates an item animation runs
    bool vehicle_table = true;
    test_support::physics::ConstantSet constants = test_support::physics::ConstantSet::kPlausible;
    bool create = true;  // run the menu's Create in the constructor
};

class PauseWorld {
public:
    explicit PauseWorld(const WorldOptions& options = {})
        : options_(options), driver(image, fakes, kModule, ::race_menus::module::kSize, kRecord) {
        test_support::physics::WriteTitleConstants(image, options.constants);
        driver.Construct(::race_menus::fn::kRegister);
        namespace mod = ::race_menus::module;
        image.Write<uint32_t>(kModule + mod::kState, options.state);
        image.Write<uint32_t>(kModule + mod::kUi, kUi);
        image.Write<uint32_t>(kModule + mod::kSetupOrigin, options.origin);
        image.Write<uint32_t>(::race_menus::kUiPointer, kUi);
        image.Write<uint32_t>(::race_data::kPointer, kRaceData);
        image.Write<uint32_t>(kMovieSlot, kMovie);
        for (uint32_t w = 0; w < ::race_menus::ui::kSize; w += 4) image.Write<uint32_t>(kUi + w, kPattern);
        image.Write<uint32_t>(kUi + ::race_menus::ui::kFlags, 0);
        BindFakes();
        if (options.create) {
            Create();
            image.Write<uint32_t>(kUi + ::race_menus::ui::kPauseMenu, image.Read<uint32_t>(bl::kCell));
        }
    }

    // The menu's own blocks.
    uint32_t Settings() const { return image.Read<uint32_t>(bl::kSettings); }
    uint32_t Switch() const { return image.Read<uint32_t>(bl::kSwitch); }
    uint32_t List() const { return image.Read<uint32_t>(bl::kList); }
    uint32_t Cell() const { return image.Read<uint32_t>(bl::kCell); }
    uint32_t S(uint32_t offset) const { return image.Read<uint32_t>(Settings() + offset); }
    void SetS(uint32_t offset, uint32_t value) const { image.Write<uint32_t>(Settings() + offset, value); }
    uint32_t R(uint32_t offset) const { return image.Read<uint32_t>(Switch() + offset); }
    uint32_t State() const { return image.Read<uint32_t>(kModule + ::race_menus::module::kState); }

    // Runs a guest function with a fresh context.
    void Run(PPCFunc* function, uint64_t r3 = 0, uint64_t r4 = 0, uint64_t r5 = 0) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = r3;
        ctx.r4 = r4;
        ctx.r5 = r5;
        ctx.lr = 0x82F00020u;
        function(ctx, image.base());
        last = ctx;
    }
    void Create();

    // The pause message (29) through the module's pause handler.
    void Pause() { driver.Deliver(29); }

    // The recorded calls whose kind is one of these, in order.
    std::vector<test_support::ScreenEvent> Events(const std::set<std::string>& kinds) const {
        std::vector<test_support::ScreenEvent> out;
        for (const auto& e : events)
            if (kinds.contains(e.kind)) out.push_back(e);
        return out;
    }
    std::vector<std::string> Names(const std::set<std::string>& kinds) const {
        std::vector<std::string> out;
        for (const auto& e : Events(kinds)) out.push_back(e.name);
        return out;
    }
    // A recording fake at a guest address. The menu reaches its callees by
    // address, so a bound fake answers them whether they are built or not;
    // `body` binds it as the translated body instead, for the functions the
    // paused race states call by name (their suite stand-ins reach it).
    void Record(uint32_t address, std::string kind, std::string name,
                std::function<void(PPCContext&, uint8_t*)> behaviour = {}, bool body = false) {
        auto fake = [this, kind = std::move(kind), name = std::move(name),
                     behaviour = std::move(behaviour)](PPCContext& ctx, uint8_t* b) {
            events.push_back({driver.tick(), kind, name, U(ctx.r3), U(ctx.r4), U(ctx.r5), U(ctx.r6)});
            if (behaviour) behaviour(ctx, b);
        };
        if (body) {
            fakes.BindBody(address, std::move(fake));
        } else {
            fakes.Bind(address, std::move(fake));
        }
    }
    std::vector<uint32_t> Messages() const {
        std::vector<uint32_t> ids;
        for (const auto& e : driver.EventsOf("message")) ids.push_back(e.r3);
        return ids;
    }

    // The stand-in movie's item animations: "item/animation" -> updates left;
    // looped ones apart.
    std::map<std::string, uint32_t> playing;
    std::set<std::string> looped;
    uint32_t updates = 0;

    // Behaviour bound at an address the suite fakes (a step or screen still
    // to come): replaces the recording fake's behaviour.
    void Answer(uint32_t address, const std::string& name, std::function<void(PPCContext&, uint8_t*)> behaviour) {
        Record(address, "call", name, std::move(behaviour));
    }

    // The stand-in movie's nodes: (item, field) and (node, child index) to a
    // 256-byte node record, made on first use, zeroed.
    uint32_t Node(uint32_t item, uint32_t field) {
        auto [it, made] = nodes.try_emplace({static_cast<int32_t>(item), field}, next_node);
        if (made) next_node += 0x100;
        return it->second;
    }
    uint32_t ChildOf(uint32_t node, uint32_t index) {
        auto [it, made] = children.try_emplace({node, index}, next_node);
        if (made) next_node += 0x100;
        return it->second;
    }
    uint32_t NodeWord(uint32_t item, uint32_t field, uint32_t offset) { return image.Read<uint32_t>(Node(item, field) + offset); }

    // The texts set: (item, field, string, argument); node texts by node.
    struct Text {
        int32_t item;
        uint32_t field, string, argument;
        bool operator==(const Text&) const = default;
    };
    std::vector<Text> texts;
    std::map<uint32_t, uint32_t> node_texts;

    // Presses of player 0's pad: the action on the given tick.
    void Press(uint32_t tick, uint32_t action) { driver.Press(*mapper, tick, action); }
    // Ticks until the given screen is current and no step runs (at most `most`).
    void TickUntilScreen(uint32_t screen, uint32_t most = 40) {
        for (uint32_t k = 0; k < most; ++k) {
            if (R(0) == screen && R(12) == 0xFFFFFFFFu) return;
            driver.Tick();
        }
        ADD_FAILURE() << "screen " << screen << " never came";
    }

    // Ticks until the race state posts a message (the menu's result turned
    // into one), at most `most`; the race's own ticks after it are not run.
    void TickUntilMessage(uint32_t most = 20) {
        const size_t before = driver.EventsOf("message").size();
        for (uint32_t k = 0; k < most; ++k) {
            driver.Tick();
            if (driver.EventsOf("message").size() != before) return;
        }
        ADD_FAILURE() << "no message came";
    }

    std::vector<uint32_t> dialog_answers;  // RaceMenus::SwitchSubScreen's answers, in turn (then 0)
    uint32_t stage_first_word = 0;

    test_support::GuestImage image;
    test_support::FakeCallees fakes{image};
    WorldOptions options_;
    test_support::ScreenDriver driver;
    PPCContext last{};
    std::vector<test_support::ScreenEvent> events;
    uint32_t vehicle_answer = kVehicle;
    std::vector<uint32_t> allocations;  // sizes asked
    int refuse = -1;                    // which allocation answers 0

    // The groups: the main rows (7, 0) from field kMainFirst, the display
    // rows (8, 2) from kDisplayFirst, each display row's labels from
    // kLabelsFirst + 2 * row.
    static constexpr uint32_t kMainFirst = 10, kMainChildren = 7;
    static constexpr uint32_t kDisplayFirst = 20, kLabelsFirst = 40;

private:
    std::map<std::pair<int32_t, uint32_t>, uint32_t> nodes;
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> children;
    uint32_t next_node = 0x48200000u;
    uint32_t next_block = 0x48500000u;
    test_support::FakeMapper* mapper = nullptr;

    static std::string Key(uint32_t item, uint32_t animation) {
        return std::to_string(static_cast<int32_t>(item)) + "/" + std::to_string(animation);
    }
    void BindFakes();
};

inline void PauseWorld::Create() {
    PPCContext ctx = test_support::MakeContext();
    ctx.lr = 0x82F00020u;
    __imp__sub_8220D7E8(ctx, image.base());
}

inline void PauseWorld::BindFakes() {
    const Layout& l = options_.layout;
    // The menu reaches the allocations by address, the menu list's set-up by
    // name (through the suite's stand-ins): one fake answers both.
    for (bool body : {false, true}) {
        Record(pfn::kVirtualAlloc, "alloc", "VirtualAlloc", [this, l](PPCContext& ctx, uint8_t*) {
            const uint32_t answers[] = {l.cell, l.settings, l.list, l.switch_record};
            const int k = static_cast<int>(allocations.size());
            allocations.push_back(U(ctx.r4));
            if (k >= 4) {  // the lists' item words, from an arena of their own
                ctx.r3 = next_block;
                next_block += (U(ctx.r4) + 0xFFu) & ~0xFFu;
                return;
            }
            ctx.r3 = k == refuse ? 0u : answers[k];
        }, body);
        Record(pfn::kVirtualFree, "free", "VirtualFree", [](PPCContext& ctx, uint8_t*) { ctx.r3 = 1; }, body);
    }
    Record(pfn::kMoviesFind, "movie", "UiMovies::Find", [](PPCContext& ctx, uint8_t* base) {
        ctx.r3 = guest::load_be<uint32_t>(base, U(ctx.r4)) == ::pause_menu::kMovie ? kMovieSlot : 0x826C5CDCu;
    });
    Record(pfn::kResetPose, "movie", "UiMovie::ResetPose");
    Record(pfn::kMovieUpdate, "movie", "UiMovie::Update", [this](PPCContext& ctx, uint8_t*) {
        ++updates;
        bool busy = false;
        if (U(ctx.r4) == 0) {
            for (auto& [name, left] : playing) {
                if (left != 0) --left;
            }
        }
        for (const auto& [name, left] : playing) busy = busy || left != 0;
        ctx.r3 = busy ? 1 : 0;
    });
    Record(0x8211D978u, "movie", "UiMovie::Play", [this](PPCContext& ctx, uint8_t*) {
        playing[Key(U(ctx.r4), U(ctx.r5))] = options_.animation_length;
        looped.erase(Key(U(ctx.r4), U(ctx.r5)));
    });
    Record(0x8211DDD8u, "movie", "UiMovie::Loop", [this](PPCContext& ctx, uint8_t*) {
        const std::string key = Key(U(ctx.r4), U(ctx.r5));
        if (playing.erase(key) != 0) looped.insert(key);
    });
    Record(0x8211DE38u, "movie", "UiMovie::Stop", [this](PPCContext& ctx, uint8_t*) {
        playing.erase(Key(U(ctx.r4), U(ctx.r5)));
        looped.erase(Key(U(ctx.r4), U(ctx.r5)));
    });
    Record(pfn::kPlayUi, "sound", "Sounds::PlayUi");
    for (bool body : {false, true})
        Record(pfn::kSaveDataOf, "save", "SaveData::Of", [](PPCContext& ctx, uint8_t*) {
            ctx.r3 = U(ctx.r3) == 0 ? kSave : 0;
        }, body);
    Record(pfn::kVehicleGet, "vehicle", "Vehicle::Get",
                  [this](PPCContext& ctx, uint8_t*) { ctx.r3 = U(ctx.r3) == 0 ? vehicle_answer : 0; });
    Record(pfn::kDialogUpdate, "dialog", "RaceDialog::Update");
    // The HUD operations the paused race states run beside the menu.
    for (const auto& [address, name] : std::vector<std::pair<uint32_t, const char*>>{
             {0x822128A8u, "HudPanel::UpdateWithPicture"}, {0x822141E8u, "HudPanel::Draw"},
             {0x82212AC8u, "HudPanel::UpdateSecondMovie"}, {0x82212768u, "HudPanel::LoadFromSave"},
             {0x82211D00u, "RaceUi::StopPanelAnimation"}, {0x82216C00u, "RaceHud::UpdateMovie22"}})
        Record(address, "hud", name, {}, true);
    Record(0x820FFBE8u, "stage", "Stages::Type", [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; }, true);

    // The nodes and texts.
    Record(pfn::kFindNode, "node", "UiMovie::FindNode", [this](PPCContext& ctx, uint8_t*) { ctx.r3 = Node(U(ctx.r4), U(ctx.r5)); });
    Record(pfn::kChild, "node", "UiMovie::Child", [this](PPCContext& ctx, uint8_t*) { ctx.r3 = ChildOf(U(ctx.r3), U(ctx.r4)); });
    Record(pfn::kSetText, "text", "UiMovie::SetText", [this](PPCContext& ctx, uint8_t*) {
        texts.push_back({static_cast<int32_t>(U(ctx.r4)), U(ctx.r5), U(ctx.r6), U(ctx.r7)});
    });
    Record(pfn::kSetTextFormatted, "text", "UiMovie::SetTextFormatted", [this](PPCContext& ctx, uint8_t*) {
        texts.push_back({static_cast<int32_t>(U(ctx.r4)), U(ctx.r5), 0xF0F0F0F0u, U(ctx.r6)});
    });
    Record(pfn::kSetNodeText, "text", "UiMovie::SetNodeText",
           [this](PPCContext& ctx, uint8_t*) { node_texts[U(ctx.r4)] = U(ctx.r5); });
    Record(pfn::kRestorePose, "movie", "UiMovie::RestorePose");
    Record(pfn::kPlayNamed, "movie", "UiMovie::PlayNamed");
    Record(pfn::kStopNamed, "movie", "UiMovie::StopNamed");
    image.Write<uint32_t>(Node(7, 0) + 100, kMainFirst);
    image.Write<uint32_t>(Node(7, 0) + 104, kMainChildren);
    image.Write<uint32_t>(Node(8, 2) + 100, kDisplayFirst);
    image.Write<uint32_t>(Node(8, 2) + 104, 5);
    for (uint32_t row = 0; row < 5; ++row) image.Write<uint32_t>(Node(8, kDisplayFirst + row) + 100, kLabelsFirst + 2 * row);

    // The dialog.
    Record(pfn::kOpenQuestion, "dialog", "RaceDialog::OpenQuestion");
    Record(pfn::kDialogScreen, "dialog", "RaceMenus::SwitchSubScreen", [this](PPCContext& ctx, uint8_t*) {
        ctx.r3 = 0;
        if (!dialog_answers.empty()) {
            ctx.r3 = dialog_answers.front();
            dialog_answers.erase(dialog_answers.begin());
        }
    });
    Record(pfn::kStagesCopy, "stage", "Stages::Copy", [this](PPCContext& ctx, uint8_t* b) {
        guest::store_be<uint32_t>(b, U(ctx.r3), stage_first_word);
    });

    // Player 0's pad: pad 0, whose entry holds the fake mapper, input on.
    namespace pads = ::menu_framework::pads;
    for (uint32_t k = 0; k < 4; ++k) image.Write<uint32_t>(pads::kPlayerPads + 4 * k, k);
    constexpr uint32_t kMapper = 0x48300000u;
    mapper = &driver.Mapper(kMapper, pads::kSlotPressed, pads::kSlotFired);
    for (uint32_t k = 0; k < 4; ++k) {
        image.Write<uint32_t>(pads::kEntries + pads::kEntryBytes * k + pads::kEntryMapper, k == 0 ? kMapper : 0);
        image.Write<uint32_t>(pads::kEntries + pads::kEntryBytes * k + pads::kEntryState, k == 0 ? 0 : pads::kInputOff);
    }
}

}  // namespace pause_test
