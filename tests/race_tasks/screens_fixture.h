// The race's end screens in the shared race world: the race menus module of
// the world's RaceMode with the module words its creation leaves (+9608 the
// synthetic 1,040-byte in-race UI below, +9612 the set-up origin), the last
// racer record written in full, save slot 0's day totals and per-item
// records, the data tables' items and the race object's slot-0 entry.
//
// The save-progress operations (the day counter, the two day totals),
// SaveData::Of, DataTables::Item, RacerRecords::At and the stage list's
// accessors run their translated code. The screens, the post-race menu, the
// HUD operations and UI movie 18 are recording fakes with scripted answers;
// RaceMenus::IsFirstDay and, for the handlers' tests, the four finishing
// operations are stand-ins (screens_stand_ins.cpp) answered the same way.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "guest/image_layout.h"
#include "kivo/guest_execution.h"
#include "qel_pch.h"
#include "records/race_data.h"
#include "records/race_end_screens.h"
#include "records/race_menus.h"
#include "records/race_tasks.h"
#include "support/race_image.h"
#include "support/race_world.h"
#include "support/title_constants.h"

namespace screens_test {

namespace rd = ::race_data;
namespace es = ::race_end_screens;
namespace rec = ::race_end_screens::record;
namespace sv = ::race_end_screens::save;
namespace dr = ::race_end_screens::day_report;
namespace calls = ::race_end_screens::calls;
namespace ui = ::race_menus::ui;
namespace mm = ::race_menus::module;
using test_support::physics::ConstantSet;
using test_support::physics::TitleK;
using test_support::race_world::RaceWorld;

// The synthetic in-race UI and its screen objects.
inline constexpr uint32_t kUi = 0x4B400000u;
inline constexpr uint32_t kPostRaceMenu = 0x4B401000u;
inline constexpr uint32_t kDayReport = 0x4B402000u;
inline constexpr uint32_t kRaceResult = 0x4B403000u;
inline constexpr uint32_t kMovie8Result = 0x4B404000u;
inline constexpr uint32_t kStageResults = 0x4B405000u;
inline constexpr uint32_t kGaugesObject = 0x4B406000u;
// The data tables object, its items, the race object and its slot-0 entry.
inline constexpr uint32_t kDataTables = 0x4B500000u;
inline constexpr uint32_t kItems = 0x4B510000u;
inline constexpr uint32_t kItemSize = 3008;
inline constexpr uint32_t kRaceObject = 0x4B600000u;
inline constexpr uint32_t kSlot0Entry = 0x4B601000u;
inline constexpr uint32_t kRaceObjectWord = 0x826D82F4u;
inline constexpr uint32_t kDataTablesWord = 0x826C5CA0u;
// The race progress record's racer-0 place.
inline constexpr uint32_t kProgressPlace0 = 2196;
// Guest 0 onward, where a missing record's words were read from.
inline constexpr uint8_t kPageZeroByte = 0xA5;

// The fakes' names, by address.
inline const std::map<uint32_t, std::string> kScreenFakes = {
    {calls::kDayReportOpen, "DayReport::Open"},
    {calls::kDayReportUpdate, "DayReport::Update"},
    {calls::kDayReportDraw, "DayReport::Draw"},
    {calls::kRaceResultOpen, "RaceResult::Open"},
    {calls::kRaceResultUpdate, "RaceResult::Update"},
    {calls::kRaceResultDraw, "RaceResult::Draw"},
    {calls::kMovie8Open, "RaceResultsScreen::OpenMovie8"},
    {calls::kMovie8Update, "RaceResultsScreen::UpdateMovie8"},
    {calls::kMovie8Draw, "RaceResultsScreen::DrawMovie8"},
    {calls::kStageResultsOpen, "RaceResultsScreen::Open"},
    {calls::kStageResultsUpdate, "RaceResultsScreen::Update"},
    {calls::kStageResultsChoice, "RaceResultsScreen::Choice"},
    {calls::kStageResultsStop, "RaceResultsScreen::StopMovies"},
    {calls::kPostRaceOpen, "PostRaceMenu::Open"},
    {calls::kPostRaceTick, "PostRaceMenu::Tick"},
    {calls::kPostRaceChoice, "PostRaceMenu::Choice"},
    {calls::kPostRaceFreeList, "PostRaceMenu::FreeList"},
    {calls::kResultsSetUp, "RaceHud::ResultsSetUp"},
    {calls::kBindRacer, "RaceHud::BindRacer"},
    {0x82212888u, "HudPanel::StopAnimation"},
    {0x82215D08u, "RaceHud::StopCountdown"},
    {0x822153A0u, "HudPanel::UpdateSpeed"},
    {0x82212C50u, "HudPanel::SyncRacerAnimation"},
    {0x82216850u, "RaceHud::UpdateSpeedReadout"},
    {0x822128A8u, "HudPanel::UpdateWithPicture"},
    {0x82215D58u, "RaceHud::UpdateMovie15"},
    {0x8220B9E8u, "RaceMenus::UpdateMovie18"},
};

// An opponent of the racer record: its item id, the item's class and level
// and the save data's per-item record of it.
struct Opponent {
    uint32_t item;
    uint8_t item_class;
    int8_t level;
    std::array<uint16_t, 3> held;  // u16 +0, +2, +4
};

// The built functions entered in the lookup table beneath the fakes already
// placed there: a slot a fake holds keeps it.
inline void BuildLookupTableUnderFakes(uint8_t* base) {
    const size_t bytes = (static_cast<size_t>(guest::kLookupLastOffset) + 1) * 2;
    uint8_t* table = base + guest::kLookupTable;
    const std::vector<uint8_t> kept(table, table + bytes);
    kivo::runtime::BuildLookupTable(base, qel::kImageInfo);
    for (size_t k = 0; k < bytes; k += sizeof(PPCFunc*)) {
        PPCFunc* slot;
        std::memcpy(&slot, kept.data() + k, sizeof(slot));
        if (slot) std::memcpy(table + k, &slot, sizeof(slot));
    }
}

class ScreensWorld {
public:
    explicit ScreensWorld(ConstantSet constants = ConstantSet::kScrambled) : world({.constants = constants}) {
        constants_ = constants;
        for (const auto& [address, name] : kScreenFakes) {
            world.FakeBody(address, name, [this, address](PPCContext& ctx, uint8_t*) {
                const auto answer = answers.find(address);
                ctx.r3 = answer == answers.end() ? 0 : answer->second;
            });
        }
        world.FakeBody(calls::kIsFirstDay, "RaceMenus::IsFirstDay",
                       [this](PPCContext& ctx, uint8_t*) { ctx.r3 = first_day ? 1 : 0; });
        WriteUi();
        SetModule(1);
        // The data tables' items, the race object, an empty stage list and
        // the last racer record, zeroed.
        world.Write<uint32_t>(kDataTablesWord, kDataTables);
        world.Write<uint32_t>(kDataTables + 16, kItems);
        world.Write<uint32_t>(kRaceObjectWord, kRaceObject);
        world.Write<uint32_t>(kRaceObject + 2308, kSlot0Entry);
        world.Write<uint32_t>(kSlot0Entry + 24, 0);
        SetStages(1, 0, 0);
        SetRecords(1);
        for (uint32_t offset = 0; offset < rec::kSize; offset += 4) world.Write<uint32_t>(Record() + offset, 0);
        for (uint32_t offset = 0; offset < rec::kSize; ++offset) world.Write<uint8_t>(offset, kPageZeroByte);
        world.SetRaceFlags(0);
        world.ClearTrace();
    }

    uint32_t Module() const { return world.At(::race_tasks::kRaceMenus); }
    void SetModule(uint32_t mode, uint32_t ui_object = kUi) const {
        world.Write<uint32_t>(Module() + mm::kUi, ui_object);
        world.Write<uint32_t>(Module() + mm::kSetupOrigin, mode);
    }
    // The race data's set-up origin (the menus' "race mode") and game kind.
    void SetRace(uint32_t origin, uint32_t game_kind) const {
        world.SetSetupOrigin(origin);
        world.SetRaceMode(game_kind);
    }
    void SetRestored(bool restored) const { world.Write<uint32_t>(kUi + ui::kFlags, restored ? 1u : 0u); }
    bool Restored() const { return (world.Read<uint32_t>(kUi + ui::kFlags) & 1) != 0; }

    // The stage list's count, current index and word +808.
    void SetStages(uint32_t count, uint32_t current, uint32_t word808) const {
        world.Write<uint32_t>(world.RaceData(rd::kStages + rd::stages::kCount), count);
        world.Write<uint32_t>(world.RaceData(rd::kStages + rd::stages::kCurrent), current);
        world.Write<uint32_t>(world.RaceData(rd::kStages + rd::stages::kWord808), word808);
    }
    // The racer records' count; the last record is record count - 1.
    void SetRecords(uint32_t count) {
        records_ = count;
        world.Write<uint32_t>(world.RaceData(rd::kRacerRecordCount), count);
    }
    uint32_t Record() const { return test_support::race::RacerRecord(records_ == 0 ? 0 : records_ - 1); }
    void RecordWord(uint32_t offset, uint32_t value) const { world.Write<uint32_t>(Record() + offset, value); }
    void RecordFloat(uint32_t offset, float value) const { world.Write<float>(Record() + offset, value); }
    void RecordHalf(uint32_t offset, uint16_t value) const { world.Write<uint16_t>(Record() + offset, value); }
    void SetFinish(uint32_t finish, uint32_t result) const {
        RecordWord(rec::kFinish, finish);
        RecordWord(rec::kResult, result);
    }
    // The record's count (player + opponents), each opponent's item id and
    // the item and save data it names.
    void SetOpponents(const std::vector<Opponent>& opponents) const {
        RecordWord(rec::kCount, static_cast<uint32_t>(opponents.size() + 1));
        for (size_t i = 0; i < opponents.size(); ++i) {
            const Opponent& o = opponents[i];
            RecordWord(rec::kItemId + rec::kProgressSize * static_cast<uint32_t>(i + 1), o.item);
            if (o.item == 0xFFFFFFFFu) continue;
            SetItem(o.item, o.item_class, o.level, o.held);
        }
    }
    void SetItem(uint32_t item, uint8_t item_class, int8_t level, std::array<uint16_t, 3> held) const {
        world.Write<uint8_t>(kItems + kItemSize * item + es::item::kClass, item_class);
        world.Write<int8_t>(kItems + kItemSize * item + es::item::kLevel, level);
        for (uint32_t h = 0; h < 3; ++h) world.Write<uint16_t>(Save(sv::kItems + sv::kItemSize * item + 2 * h), held[h]);
    }
    // Racer 0's list for the value v and its pairs: the u16 count, the value
    // and the entries' first floats.
    void SetList(uint16_t count, float value, const std::vector<float>& entries) const {
        RecordHalf(rec::kListCount, count);
        RecordFloat(rec::kValue, value);
        for (size_t k = 0; k < entries.size(); ++k)
            RecordFloat(rec::kList + rec::kListStride * static_cast<uint32_t>(k), entries[k]);
    }

    // Save slot 0.
    uint32_t Save(uint32_t offset) const { return world.Save(offset); }
    uint32_t SaveWord(uint32_t offset) const { return world.Read<uint32_t>(Save(offset)); }
    void SetSaveWord(uint32_t offset, uint32_t value) const { world.Write<uint32_t>(Save(offset), value); }
    void SetDayCounter(uint16_t c) const { world.Write<uint16_t>(Save(sv::kDayCounter), c); }

    float K(uint32_t address) const { return TitleK(address, constants_); }

    // Runs one of the module's functions with r3 = the module (and r4).
    PPCContext Run(PPCFunc* function, uint64_t r4 = 0) const { return world.Call(function, {Module(), r4}); }
    // A handler: r4 = the mode's message record.
    PPCContext Handle(PPCFunc* handler) const { return world.Call(handler, {Module(), world.Messages()}); }
    uint32_t State() const { return world.Read<uint32_t>(Module() + mm::kState); }
    void SetState(uint32_t state) const { world.Write<uint32_t>(Module() + mm::kState, state); }

    // The day report block DayReport::Open received, copied when it was called.
    std::vector<uint8_t> report;
    void KeepReport() {
        world.FakeBody(calls::kDayReportOpen, "DayReport::Open", [this](PPCContext& ctx, uint8_t* base) {
            const uint32_t block = static_cast<uint32_t>(ctx.r4);
            report.assign(base + block, base + block + dr::kSize);
        });
    }
    uint32_t ReportWord(uint32_t offset) const {
        EXPECT_EQ(report.size(), dr::kSize) << "the day report did not open";
        if (report.size() != dr::kSize) return 0;
        return static_cast<uint32_t>(report[offset]) << 24 | static_cast<uint32_t>(report[offset + 1]) << 16 |
               static_cast<uint32_t>(report[offset + 2]) << 8 | report[offset + 3];
    }
    int32_t ReportInt(uint32_t offset) const { return static_cast<int32_t>(ReportWord(offset)); }
    float ReportFloat(uint32_t offset) const { return std::bit_cast<float>(ReportWord(offset)); }

    std::vector<std::array<uint32_t, 3>> CallsOf(const std::string& name) const { return world.CallsOf(name); }
    std::vector<std::string> CallNames() const { return world.CallNames(); }

    RaceWorld world;
    std::map<uint32_t, uint32_t> answers;  // a screen fake's r3, by address (0 when unset)
    bool first_day = false;

private:
    void WriteUi() const {
        for (uint32_t offset = 0; offset < ui::kSize; offset += 4) world.Write<uint32_t>(kUi + offset, 0xCDCDCDCDu);
        world.Write<uint32_t>(kUi + ui::kFlags, 0);
        world.Write<uint32_t>(kUi + ui::kGaugesHolder, kGaugesObject);
        world.Write<uint32_t>(kUi + ui::kPostRaceMenu, kPostRaceMenu);
        world.Write<uint32_t>(kUi + ui::kDayReport, kDayReport);
        world.Write<uint32_t>(kUi + ui::kRaceResult, kRaceResult);
        world.Write<uint32_t>(kUi + ui::kMovie8Result, kMovie8Result);
        world.Write<uint32_t>(kUi + ui::kStageResults, kStageResults);
    }
    ConstantSet constants_;
    uint32_t records_ = 1;
};

}  // namespace screens_test
