// The snapshot header check: a header read back from a save image or left by
// an earlier race is refused field by field before anything of it goes back
// into the race object; RestoreAll and RestoreResume then write one error
// line naming the field and restore neither the header nor the cars.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "checkpoints_fixture.h"
#include "qel_pch.h"
#include "records/race_object.h"
#include "snapshot_header_check.h"
#include "support/log_file_capture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace checkpoints;
namespace rs = racer_snapshots;
namespace ro = race_object;
namespace re = racer_entry;
namespace hc = snapshot_header_check;

// Passed to hc::Find as the bound for car entry indexes: 7 passes and 8 is refused. The header's
// own racer count has a separate bound, where 7 is the highest value that passes.
constexpr uint32_t kRacerCount = 8;  // the field's race data cars

// Snapshot entries lie back to back from kEntries, so entry 5 starts at object + kEntries + 5 *
// kSize. Nothing here checks n. Entry(n), used further down, addresses the race object's entries
// instead.
constexpr uint32_t HeaderEntry(uint32_t object, uint32_t n, uint32_t field) {
    return object + rs::kEntries + re::kSize * n + field;
}

// One row serves both suites: HeaderCheck compares field, index and value with what hc::Find
// returns, and RefusedHeader compares line with the log.
struct HeaderCase {
    const char* name;
    // Must address the header through object, because the same row is applied at kStart and at
    // kResume.
    std::function<void(const GuestImage&, uint32_t object)> write;
    const char* field;  // nullptr: the header passes
    // The entry or slot number for fields that repeat, -1 for fields the header holds once.
    int32_t index;
    // Held as unsigned 32 bits, so a negative field appears sign-extended: a 16-bit section of -2
    // is expected as 0xFFFFFFFE.
    uint32_t value;
    // Pasted into the middle of the expected error line, so the wording has to match exactly. It
    // is null in rows that pass, which Refused() leaves out.
    const char* line;  // what the error line says of the field
};

void Count(const GuestImage& image, uint32_t object, uint32_t offset, uint32_t value) {
    image.Write<uint32_t>(object + rs::kCounts + offset, value);
}

const std::vector<HeaderCase>& Cases() {
    namespace c = rs::counts;
    // Most limits come as a pair of rows, the last value that passes and the first that is
    // refused. A row changes only what it needs, since the other fields keep the valid values of
    // the snapshot just taken.
    static const std::vector<HeaderCase> cases = {
        {"SevenRacersPass", [](auto& i, uint32_t o) { Count(i, o, c::kRacerCount, 7); }, nullptr, 0, 0, nullptr},
        {"EightRacersAreRefused", [](auto& i, uint32_t o) { Count(i, o, c::kRacerCount, 8); }, hc::kRacerCount, -1, 8,
         "hold racer count 8"},
        {"ANegativeRacerCountIsRefused", [](auto& i, uint32_t o) { Count(i, o, c::kRacerCount, 0xFFFFFFFFu); },
         hc::kRacerCount, -1, 0xFFFFFFFFu, "hold racer count -1"},
        {"SeventySevenMainEntriesPass", [](auto& i, uint32_t o) { Count(i, o, c::kMainCount, 77); }, nullptr, 0, 0,
         nullptr},
        {"SeventyEightMainEntriesAreRefused", [](auto& i, uint32_t o) { Count(i, o, c::kMainCount, 78); },
         hc::kMainCount, -1, 78, "hold main entry count 78"},
        {"ThreeMainAndFourExtraActivePass",
         [](auto& i, uint32_t o) {
             // 3 + 4 = 7 is exactly the limit on the two counts together.
             Count(i, o, c::kActiveMain, 3);
             Count(i, o, c::kActiveExtra, 4);
         },
         nullptr, 0, 0, nullptr},
        {"FourMainAndFourExtraActiveAreRefused",
         [](auto& i, uint32_t o) {
             // Each count is within 7 by itself; the sum of 8 is what fails, and that sum is the
             // value reported.
             Count(i, o, c::kActiveMain, 4);
             Count(i, o, c::kActiveExtra, 4);
         },
         hc::kActiveCounts, -1, 8, "hold active main and extra counts 4 and 4, more than 7 racers"},
        {"ActiveCountsThatWrapToFewAreRefused",
         [](auto& i, uint32_t o) {
             // In 32 bits 0xFFFFFFFF + 2 wraps to 1, so a check of the sum alone would let this
             // through. The reported value is still the wrapped 1, while the line prints both
             // counts unsigned.
             Count(i, o, c::kActiveMain, 0xFFFFFFFFu);
             Count(i, o, c::kActiveExtra, 2);
         },
         hc::kActiveCounts, -1, 1, "hold active main and extra counts 4294967295 and 2, more than 7 racers"},
        {"VehicleSixPasses", [](auto& i, uint32_t o) { i.template Write<int32_t>(HeaderEntry(o, 5, re::kVehicle), 6); },
         nullptr, 0, 0, nullptr},
        {"VehicleSevenIsRefused",
         [](auto& i, uint32_t o) { i.template Write<int32_t>(HeaderEntry(o, 5, re::kVehicle), 7); }, hc::kEntryVehicle,
         5, 7, "hold entry vehicle index 7 at entry 5"},
        {"VehicleMinusTwoInTheLastExtraEntryIsRefused",
         [](auto& i, uint32_t o) { i.template Write<int32_t>(HeaderEntry(o, 79, re::kVehicle), -2); },
         hc::kEntryVehicle, 79, 0xFFFFFFFEu, "hold entry vehicle index -2 at entry 79"},
        {"TheLastCarEntryPasses",
         [](auto& i, uint32_t o) { i.template Write<int32_t>(HeaderEntry(o, 3, re::kCarEntry), kRacerCount - 1); },
         nullptr, 0, 0, nullptr},
        {"ACarEntryAtTheRacerCountIsRefused",
         [](auto& i, uint32_t o) { i.template Write<int32_t>(HeaderEntry(o, 3, re::kCarEntry), kRacerCount); },
         hc::kEntryCarEntry, 3, kRacerCount, "hold entry car entry index 8 at entry 3"},
        {"ACarEntryOfMinusTwoIsRefused",
         [](auto& i, uint32_t o) { i.template Write<int32_t>(HeaderEntry(o, 40, re::kCarEntry), -2); },
         hc::kEntryCarEntry, 40, 0xFFFFFFFEu, "hold entry car entry index -2 at entry 40"},
        {"TheRoutesLastSectionPasses",
         [](auto& i, uint32_t o) { i.template Write<int16_t>(HeaderEntry(o, 1, re::kSection), 2); }, nullptr, 0, 0,
         nullptr},
        {"ASectionPastTheRouteIsRefused",
         [](auto& i, uint32_t o) { i.template Write<int16_t>(HeaderEntry(o, 1, re::kSection), 3); }, hc::kEntrySection,
         1, 3, "hold entry route section 3 at entry 1"},
        {"ASectionOfMinusTwoIsRefused",
         [](auto& i, uint32_t o) { i.template Write<int16_t>(HeaderEntry(o, 2, re::kSection), -2); }, hc::kEntrySection,
         2, 0xFFFFFFFEu, "hold entry route section -2 at entry 2"},
        {"WithoutARouteSection299Passes",
         [](auto& i, uint32_t o) {
             // With the route object pointer cleared there is no section count to compare with,
             // and the fixed limit of 300 applies: 299 is the last section that passes.
             i.template Write<uint32_t>(kRouteObject, 0);
             i.template Write<int16_t>(HeaderEntry(o, 1, re::kSection), 299);
         },
         nullptr, 0, 0, nullptr},
        {"WithoutARouteSection300IsRefused",
         [](auto& i, uint32_t o) {
             i.template Write<uint32_t>(kRouteObject, 0);
             i.template Write<int16_t>(HeaderEntry(o, 1, re::kSection), 300);
         },
         hc::kEntrySection, 1, 300, "hold entry route section 300 at entry 1"},
        {"ALongRouteStillStopsAt300",
         [](auto& i, uint32_t o) {
             // The route claims 5000 sections, yet 300 is refused: a route's count can lower the
             // limit but not raise it above 300.
             i.template Write<uint32_t>(kRouteRecord + route::kSectionCount, 5000);
             i.template Write<int16_t>(HeaderEntry(o, 1, re::kSection), 300);
         },
         hc::kEntrySection, 1, 300, "hold entry route section 300 at entry 1"},
        {"ASlotWordOfMinusOnePasses",
         [](auto& i, uint32_t o) { i.template Write<int32_t>(o + rs::kSlotWords + 4 * 2, -1); }, nullptr, 0, 0,
         nullptr},
        {"ASlotWordOfMinusTwoIsRefused",
         [](auto& i, uint32_t o) { i.template Write<int32_t>(o + rs::kSlotWords + 4 * 2, -2); }, hc::kSlotWord, 2,
         0xFFFFFFFEu, "hold vehicle slot word -2 at slot 2"},
    };
    return cases;
}

std::string CaseName(const ::testing::TestParamInfo<HeaderCase>& info) { return info.param.name; }

// A start snapshot the field's TakeStart took, with the case's field.
struct TakenField {
    // The order of these members matters: fakes binds to image and field binds to fakes, and
    // members are initialised in the order they are declared.
    GuestImage image = MakeField({.slots = {0, 2}});
    FakeCallees fakes{image};
    FieldFakes field{fakes};
    TakenField() { race::Call(image, sub_82104D40, {}); }
};

class HeaderCheck : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderCheck, NamesTheFirstFieldThatFails) {
    const HeaderCase& c = GetParam();
    TakenField taken;
    // Checked before the write, so that a fault found afterwards can only come from the case's own
    // change.
    ASSERT_FALSE(hc::Find(taken.image.base(), kStart, kRacerCount)) << "the field's own snapshot passes";
    c.write(taken.image, kStart);
    const auto fault = hc::Find(taken.image.base(), kStart, kRacerCount);
    if (c.field == nullptr) {
        EXPECT_FALSE(fault) << fault->field;
        // Rows that pass end here, as there is no fault to dereference below.
        return;
    }
    // ASSERT rather than EXPECT, because the next lines dereference fault.
    ASSERT_TRUE(fault);
    EXPECT_STREQ(fault->field, c.field);
    EXPECT_EQ(fault->index, c.index);
    EXPECT_EQ(fault->value, c.value);
}

INSTANTIATE_TEST_SUITE_P(Fields, HeaderCheck, ::testing::ValuesIn(Cases()), CaseName);

// Keeps only the rows that name a field; a passing header would be restored and log no refusal.
std::vector<HeaderCase> Refused() {
    std::vector<HeaderCase> out;
    for (const HeaderCase& c : Cases())
        if (c.field != nullptr) out.push_back(c);
    return out;
}

// The name is both the prefix of the error line and the text searched for in the log; object is
// the snapshot the function restores from.
struct RestoreFlow {
    const char* name;
    PPCFunc* function;
    uint32_t object;
};

class RefusedHeader : public ::testing::TestWithParam<std::tuple<HeaderCase, RestoreFlow>> {};

TEST_P(RefusedHeader, RestoresNeitherTheRacersNorTheCarsAndSaysWhy) {
    const auto& [c, flow] = GetParam();
    TakenField taken;
    GuestImage& image = taken.image;
    // Comes before the case's write, which would otherwise be overwritten by taking a snapshot at
    // the same object.
    race::Call(image, sub_82104E68, {});
    c.write(image, flow.object);
    // Moves the race away from the snapshot, so that entries wrongly restored would differ from
    // the copy made next.
    MoveRaceOn(image, {.slots = {0, 2}}, 11);
    const GuestImage before = image.Clone();
    // Drops the calls logged while the snapshots were taken, leaving only those of the restore to
    // be counted.
    taken.field.log().Clear();
    test_support::LogFileCapture capture("qel_checkpoints");

    race::Call(image, flow.function, {});

    const std::string text = capture.Text();
    size_t lines = 0;
    // Counts occurrences of the flow's name, so a second message from the same flow fails the test
    // even if its wording differs.
    for (size_t at = text.find(flow.name); at != std::string::npos; at = text.find(flow.name, at + 1)) ++lines;
    EXPECT_EQ(lines, 1u) << text;
    const std::string line = fmt::format(
        "{}: the racer snapshots at 0x{:08X} {}; neither the race object's racers nor the cars are restored", flow.name,
        flow.object, c.line);
    EXPECT_NE(text.find(line), std::string::npos) << text;
    // No block restore and no placing on the route means the cars were left alone.
    EXPECT_TRUE(taken.field.log().To(fn::kBlockRestore).empty());
    EXPECT_TRUE(taken.field.log().To(callee::kPlaceOnRoute).empty());
    for (uint32_t n = 0; n < ro::kEntryCount; ++n)
        for (uint32_t at = re::kCode; at < re::kSize; at += 4)
            ASSERT_EQ(image.Read<uint32_t>(Entry(n) + at), before.Read<uint32_t>(Entry(n) + at))
                << "entry " << n << " +" << at;
    // A refusal does not end the flow: vehicles are still rebuilt and reordered once each, and the
    // restored word is still set to 1.
    EXPECT_EQ(taken.field.log().To(fn::kRebuildVehicles).size(), 1u) << "the race's own entries are rebuilt";
    EXPECT_EQ(taken.field.log().To(fn::kReorder).size(), 1u);
    EXPECT_EQ(image.Read<uint32_t>(kStore + input_store::kRestored), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, RefusedHeader,
    ::testing::Combine(::testing::ValuesIn(Refused()),
                       ::testing::Values(RestoreFlow{"RacerSnapshots::RestoreAll", sub_821046F8, kStart},
                                         RestoreFlow{"RacerSnapshots::RestoreResume", sub_82104898, kResume})),
    [](const ::testing::TestParamInfo<std::tuple<HeaderCase, RestoreFlow>>& info) {
        // The suffix keeps names unique when one case runs under both flows, as in
        // EightRacersAreRefusedInRestoreAll. The flow's own name contains colons, which a test
        // name may not.
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param).object == kStart ? "InRestoreAll" : "InRestoreResume");
    });

}  // namespace QEL_TEST_UNIT
}  // namespace
