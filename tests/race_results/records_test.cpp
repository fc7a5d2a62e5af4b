// The stored race records: one record shown on item 14 of movie 17 (an
// empty slot, each kind, the slot number's digits, hostile numbers from the
// save data), the prompt nodes hidden, the slot list's set-up for a table
// of slot counts and the finished race's record for each race mode,
// translated, against host models of their rules on both title-word sets,
// with a save fixture holding record slots.
#include <algorithm>
#include <array>
#include <iterator>
#include <optional>

#include "race_results_steps.h"
#include "records/race_data.h"
#include "records/race_results.h"
#include "results_world.h"

PPC_FUNC(sub_8221CBD8);  // ResultsFlow::ShowRecord
PPC_FUNC(sub_8221CFC0);  // ResultsFlow::HideRankNodes
PPC_FUNC(sub_8221DF70);  // ResultsFlow::SetUpSlotList
PPC_FUNC(sub_8221D678);  // ResultsFlow::StoreRecord

namespace race_results_test {
namespace {

namespace sr = rr::stored;
namespace c3 = rr::callee3;

namespace ui = race_results_steps::ui;

inline constexpr uint32_t kMovie17 = 0x50017000u;
inline constexpr uint32_t kNodes = test_support::kScratch + 0x20000;  // node (14, f) at kNodes + 0x200 f
inline constexpr uint32_t kBuffers = test_support::kScratch + 0x8000;
inline constexpr uint32_t kRecords = test_support::kScratch + 0x9000;
inline constexpr uint32_t kRacerRecord = test_support::kScratch + 0x30000;
inline constexpr uint32_t kRaceDataAt = test_support::kScratch + 0x100000;
inline constexpr uint32_t kLeft = 0xEEEEEEEEu;

uint32_t NodeOf(uint32_t field) { return kNodes + 0x200 * field; }

struct Step {
    uint32_t callee, item, field, id;
    std::vector<uint32_t> args;
    bool operator==(const Step&) const = default;
};

// One stored record.
struct Record {
    std::array<uint16_t, 8> time;
    uint32_t race_time, kind, model, slot, value;
};

class Records : public ResultsWorld {
protected:
    void SetUp() override {
        ResultsWorld::SetUp();
        PlaceFlow(kFlow, kNone, kNone);
        SetWord(kFlow + fl::kMovie17, kMovie17);
        fakes_.Bind(ui::kFindNode, [](PPCContext& ctx, uint8_t*) {
            ctx.r3 =
                static_cast<uint32_t>(ctx.r4) == sr::kItem ? NodeOf(static_cast<uint32_t>(ctx.r5)) : kNodes + 0x8000;
        });
        for (uint32_t callee : {ui::kHideNode, ui::kClearText, ui::kSetText}) {
            fakes_.Bind(callee, [this, callee](PPCContext& ctx, uint8_t*) {
                EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kMovie17);
                Step s{callee, static_cast<uint32_t>(ctx.r4), static_cast<uint32_t>(ctx.r5), 0, {}};
                if (callee == ui::kSetText) {
                    s.id = static_cast<uint32_t>(ctx.r6);
                    const int count = s.id == sr::kDateString ? 5 : s.id == sr::kTimeString ? 3 : 0;
                    for (int r = 7; r < 7 + count; ++r) s.args.push_back(static_cast<uint32_t>(ctx.gpr(r)));
                }
                steps_.push_back(s);
            });
        }
        SetWord(sr::kBuffers, kBuffers);
        SetWord(kBuffers + sr::kArray, kRecords);
    }

    void PlaceRecord(uint32_t at, const Record& r) {
        for (uint32_t i = 0; i < 8; ++i) image_.Write<uint16_t>(at + 2 * i, r.time[i]);
        SetWord(at + sr::kRaceTime, r.race_time);
        SetWord(at + sr::kKind, r.kind);
        SetWord(at + sr::kModel, r.model);
        SetWord(at + sr::kSlot, r.slot);
        SetWord(at + sr::kValue, r.value);
    }
    void SeedNodes() {
        for (uint32_t f : {0u, 5u, 6u, 17u}) {
            SetWord(NodeOf(f) + 80, kLeft);
            SetWord(NodeOf(f) + 108, kLeft);
        }
    }

    std::vector<Step> steps_;
};

Step TextStep(uint32_t field, uint32_t id, std::vector<uint32_t> args = {}) {
    return {ui::kSetText, sr::kItem, field, id, std::move(args)};
}
Step ClearStep(uint32_t field) { return {ui::kClearText, sr::kItem, field, 0, {}}; }

// An empty slot (no record, or slot number 0) hides the record node and
// clears the seven texts; nothing else changes.
TEST_P(Records, AnEmptySlotClearsTheTextsAndHidesTheNode) {
    SetWord(kBuffers + sr::kCount, 12);
    PlaceRecord(kRecords, {{2026, 12, 4, 31, 23, 59, 58, 1}, 0x10203, 1, 7, 0, 2});
    for (uint32_t record : {0u, kRecords}) {
        steps_.clear();
        SeedNodes();
        Run(&sub_8221CBD8, {record});
        std::vector<Step> expected = {{ui::kHideNode, sr::kItem, 0, 0, {}}};
        for (uint32_t f : {9u, 10u, 19u, 20u, 21u, 12u, 13u}) expected.push_back({ui::kClearText, sr::kItem, f, 0, {}});
        EXPECT_EQ(steps_, expected);
        for (uint32_t f : {0u, 5u, 6u, 17u}) EXPECT_EQ(Word(NodeOf(f) + 108), kLeft);
    }
}

// A record's texts and pictures by kind; the slot number's digits; numbers
// past their tables (a slot above the list's count, a category value of 8
// or more) leave their fields, and a kind past the four kind texts clears
// its text.
TEST_P(Records, ARecordShowsItsTextsKindAndSlotDigits) {
    struct Case {
        uint32_t kind, value, slot, count;
        std::optional<uint32_t> value_string;  // field 12; none: left
        uint32_t kind_picture;                 // kLeft: left
        uint32_t tens, ones;                   // kLeft: left
    };
    const Case cases[] = {
        {0, 5, 3, 12, 4655, 0, 0, 3},
        {1, 2, 9, 12, 397, 1, 0, 9},
        {3, 7, 10, 12, 403, 1, 1, 0},
        {2, 99, 12, 12, 477, 0, 1, 2},
        {4, 1, 1, 12, std::nullopt, kLeft, 0, 1},
        {1, 8, 5, 12, std::nullopt, kLeft, 0, 5},
        {3, 0xFFFFFFFFu, 5, 12, std::nullopt, kLeft, 0, 5},
        {0, 0, 13, 12, 4650, 0, kLeft, kLeft},  // past the slot count
        {0, 0, 10, 9, 4650, 0, kLeft, kLeft},
        {0, 0, 11, 10, 4650, 0, kLeft, kLeft},
        {0, 0, 0xFFFFFFFFu, 12, 4650, 0, kLeft, kLeft},
        {0, 0, 9, 9, 4650, 0, 0, 9},
    };
    const uint32_t race_time = 0x80000000u | (61u << 16) | (7u << 10) | 321u;
    // A record in the list, and one whose last word ends at 2^32.
    for (uint32_t at : {kRecords + 36, static_cast<uint32_t>(0x100000000ull - sr::kBytes)}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "kind " << c.kind << " value " << c.value << " slot " << c.slot);
            SetWord(kBuffers + sr::kCount, c.count);
            PlaceRecord(at, {{2026, 12, 4, 31, 23, 59, 58, 1}, race_time, c.kind, 7, c.slot, c.value});
            steps_.clear();
            SeedNodes();
            Run(&sub_8221CBD8, {at});
            std::vector<Step> expected = {TextStep(9, 530, {2026, 12, 31, 23, 59}),
                                          c.kind < 4 ? TextStep(10, 473 + c.kind) : ClearStep(10),
                                          TextStep(19, 1646 + 7),
                                          TextStep(20, 1790 + 7),
                                          TextStep(21, 1718 + 7),
                                          TextStep(13, 528, {61, 7, 321})};
            if (c.value_string) expected.push_back(TextStep(12, *c.value_string));
            EXPECT_EQ(steps_, expected);
            EXPECT_EQ(Word(NodeOf(17) + 108), c.kind_picture);
            EXPECT_EQ(Word(NodeOf(0) + 80), 1u);
            EXPECT_EQ(Word(NodeOf(5) + 108), c.tens);
            EXPECT_EQ(Word(NodeOf(6) + 108), c.ones);
        }
    }
}

// Descriptors whose words reach past their tables: the race value (three
// tables of 72 strings), the kind (four kind texts) and the class (eight
// category strings, kinds 1 and 3). The movie records every text asked for:
// no string id lies outside its field's table, a word past its table clears
// its text (the class leaves it), and every word inside gives the title's id.
TEST_P(Records, NoStringIdOfAShownRecordLiesPastItsTable) {
    constexpr uint32_t kModelTables[3][2] = {{19, 1646}, {20, 1790}, {21, 1718}};
    constexpr uint32_t kCategoryIds[8] = {395, 396, 397, 398, 401, 402, 404, 403};
    const auto in_table = [&](const Step& s, uint32_t kind) {
        switch (s.field) {
            case 9: return s.id == 530;
            case 13: return s.id == 528;
            case 10: return s.id >= 473 && s.id < 473 + 4;
            case 12:
                if (kind == 0) return s.id >= 4650 && s.id < 4650 + 400;
                if (kind == 2) return s.id == 477;
                return std::find(std::begin(kCategoryIds), std::end(kCategoryIds), s.id) != std::end(kCategoryIds);
            default:
                for (const auto& [field, first] : kModelTables)
                    if (s.field == field) return s.id >= first && s.id < first + 72;
                return false;
        }
    };
    const uint32_t race_time = (12u << 16) | (34u << 10) | 567u;
    SetWord(kBuffers + sr::kCount, 12);
    for (uint32_t at : {kRecords + 72, static_cast<uint32_t>(0x100000000ull - sr::kBytes)}) {
        for (uint32_t model : {0u, 71u, 72u, 200u}) {
            for (uint32_t kind : {0u, 1u, 2u, 3u, 4u, 0xFFFFFFFFu}) {
                for (uint32_t value = 0; value <= 8; ++value) {
                    SCOPED_TRACE(testing::Message() << "at " << std::hex << at << std::dec << " race value " << model
                                                    << " kind " << kind << " class " << value);
                    PlaceRecord(at, {{2027, 1, 5, 2, 18, 40, 7, 9}, race_time, kind, model, 4, value});
                    steps_.clear();
                    SeedNodes();
                    Run(&sub_8221CBD8, {at});
                    for (const Step& s : steps_) {
                        if (s.callee == ui::kSetText) {
                            EXPECT_TRUE(in_table(s, kind)) << "field " << s.field << " id " << s.id;
                        }
                    }
                    std::vector<Step> expected = {TextStep(9, 530, {2027, 1, 2, 18, 40}),
                                                  kind < 4 ? TextStep(10, 473 + kind) : ClearStep(10)};
                    for (const auto& [field, first] : kModelTables)
                        expected.push_back(model < 72 ? TextStep(field, first + model) : ClearStep(field));
                    expected.push_back(TextStep(13, 528, {12, 34, 567}));
                    uint32_t picture = kLeft;
                    if (kind == 0 || kind == 2) {
                        expected.push_back(TextStep(12, kind == 0 ? 4650 + value : 477));
                        picture = 0;
                    } else if ((kind == 1 || kind == 3) && value < 8) {
                        expected.push_back(TextStep(12, kCategoryIds[value]));
                        picture = 1;
                    }
                    EXPECT_EQ(steps_, expected);
                    EXPECT_EQ(Word(NodeOf(17) + 108), picture);
                    EXPECT_EQ(Word(NodeOf(0) + 80), 1u);
                    EXPECT_EQ(Word(NodeOf(6) + 108), 4u);
                }
            }
        }
    }
}

TEST_P(Records, HideRankNodesHidesFieldsFourToNineOfItemOne) {
    Run(&sub_8221CFC0);
    std::vector<Step> expected;
    for (uint32_t f = 4; f <= 9; ++f) expected.push_back({ui::kHideNode, 1, f, 0, {}});
    EXPECT_EQ(steps_, expected);
}

// The slot list for 0, 5, 9 and 12 slots: the count, at most 9 rows, wrap
// on, the seven menu codes (three on the stack); the highlight on the
// selected row (40 per row) and the names refreshed once.
TEST_P(Records, TheSlotListFollowsTheRecordList) {
    constexpr uint32_t kHighlight = test_support::kScratch + 0xA000;
    struct Case {
        uint32_t count, rows, selected;
    };
    const Case cases[] = {{0, 0, 0}, {5, 5, 4}, {9, 9, 8}, {12, 9, 11}, {12, 9, 0xFFFFFFFFu}};
    std::vector<uint32_t> stack;
    fakes_.Bind(c3::kMenuListInit, [&](PPCContext& ctx, uint8_t*) {
        stack.clear();
        for (uint32_t at : {84u, 92u, 100u}) stack.push_back(Word(static_cast<uint32_t>(ctx.r1) + at));
    });
    uint32_t selected = 0;
    fakes_.Bind(c3::kGetSelection, [&](PPCContext& ctx, uint8_t*) { ctx.r3 = selected; });
    fakes_.Bind(c3::kRefreshSlotNames);
    SetWord(NodeOf(sr::kSlotsNode) + rr::kNodeChildren, kHighlight);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "count " << c.count);
        SetWord(kBuffers + sr::kCount, c.count);
        selected = c.selected;
        const size_t names = CallsTo(c3::kRefreshSlotNames).size();
        Run(&sub_8221DF70);
        const auto init = CallsTo(c3::kMenuListInit).back().at_entry;
        EXPECT_EQ(static_cast<uint32_t>(init.r3), kFlow + fl::kSlots);
        EXPECT_EQ(static_cast<uint32_t>(init.r4), c.count);
        EXPECT_EQ(static_cast<uint32_t>(init.r5), c.rows);
        EXPECT_EQ(static_cast<uint32_t>(init.r6), 1u);
        EXPECT_EQ((std::vector<uint32_t>{static_cast<uint32_t>(init.r7), static_cast<uint32_t>(init.r8),
                                         static_cast<uint32_t>(init.r9), static_cast<uint32_t>(init.r10)}),
                  (std::vector<uint32_t>{154, 153, 155, 156}));
        EXPECT_EQ(stack, (std::vector<uint32_t>{158, 159, 158}));
        EXPECT_EQ(image_.Read<float>(kHighlight + 16), static_cast<float>(static_cast<int32_t>(c.selected) * 40));
        EXPECT_EQ(CallsTo(c3::kRefreshSlotNames).size(), names + 1);
    }
}

// The finished race's record (36 bytes) for each race mode, handed with the
// chosen slot (the list's first visible slot + the selected row) and the
// replay image word to the store prompt.
TEST_P(Records, TheFinishedRacesRecordForEachRaceMode) {
    static constexpr uint32_t kTicks = 12345, kPacked = 0x000C2C15u;
    SetWord(race_data::kPointer, kRaceDataAt);
    SetWord(kRaceDataAt + sr::kCarModel, 42);
    SetWord(kRacerRecord + sr::kRacerTicks, kTicks);
    SetWord(kRacerRecord + sr::kRacerPlaceWord, 0x980);
    SetWord(kRacerRecord + sr::kRacerValueWord, 0x3892);
    SetWord(sr::kReplayImage, 0x7A7A0000u);
    SetWord(kFlow + fl::kSlots + 4, 6);  // the first visible slot
    fakes_.Bind(c3::kGetSelection, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 2; });
    fakes_.Bind(c3::kLocalTime, [this](PPCContext& ctx, uint8_t*) {
        for (uint32_t i = 0; i < 8; ++i) image_.Write<uint16_t>(static_cast<uint32_t>(ctx.r3) + 2 * i, 0x100 + i);
    });
    fakes_.Bind(c3::kRacerRecordsAt, [](PPCContext& ctx, uint8_t*) {
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kRaceDataAt + race_data::kRacerRecords);
        EXPECT_EQ(static_cast<int32_t>(ctx.r4), -1);
        ctx.r3 = kRacerRecord;
    });
    fakes_.Bind(c3::kFromTicks, [](PPCContext& ctx, uint8_t*) {
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kTicks);
        ctx.r3 = kPacked;
    });
    std::vector<uint32_t> record;
    fakes_.Bind(c3::kOpenReplaySave, [&](PPCContext& ctx, uint8_t*) {
        record.clear();
        for (uint32_t w = 0; w < 36; w += 4) record.push_back(Word(static_cast<uint32_t>(ctx.r4) + w));
    });
    struct Case {
        uint32_t mode, kind, value;
    };
    const Case cases[] = {{0, 0, 0}, {1, 0, 0x980}, {2, 1, 0x3892}, {3, 0, 0},
                          {4, 2, 0}, {5, 0, 0},     {6, 3, 0x3892}, {7, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        SetWord(kRaceDataAt + race_data::kSetupOrigin, c.mode);
        Run(&sub_8221D678);
        const auto open = CallsTo(c3::kOpenReplaySave).back().at_entry;
        EXPECT_EQ(static_cast<uint32_t>(open.r3), 8u);
        EXPECT_EQ(static_cast<uint32_t>(open.r5), 0x7A7A0000u);
        const std::vector<uint32_t> expected = {0x01000101u, 0x01020103u, 0x01040105u, 0x01060107u, kPacked,
                                                c.kind,      42,          0,           c.value};
        EXPECT_EQ(record, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, Records, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace
}  // namespace race_results_test
