// The route file's checks before its completion writes anything: each
// refusal ending the title with the line that names the course, the resource
// and the first failed check, the record and the file left as they were; a
// table of hostile files (each header word, count, offset and index of a
// small file set in turn to edge values) refused or answered alike in both
// forms without a byte changed outside the buffer and the record; links
// outside the route counted and logged; adjustment entries that name no
// slice skipped and counted, one line per file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "route_fixture.h"
#include "support/log_file_capture.h"
#include "support/route_files.h"
#include "track_collision/route_file.h"

namespace route_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::course::AdjustmentTable;
using test_support::course::RouteBuilder;
using test_support::course::RouteLayout;
using test_support::course::StraightChain;
namespace rf = test_support::course::route_file;

constexpr uint32_t kCourse = 4;
constexpr uint8_t kCanary = 0xA5;
constexpr uint32_t kCanarySpan = 0x10000;  // on each side of the buffer

void Put32(CourseFile& file, uint32_t at, uint32_t v) {
    v = guest::byteswap(v);
    std::memcpy(file.bytes.data() + at, &v, 4);
}
void Put16(CourseFile& file, uint32_t at, uint16_t v) {
    v = guest::byteswap(v);
    std::memcpy(file.bytes.data() + at, &v, 2);
}

// The load's stage and the completion in one form, a refusal caught: true
// when the title ended.
bool Complete(PPCContext& ctx, uint8_t* base, const CourseFile& file, Form form, uint32_t options) {
    track_collision::ForgetCourseReads();
    track_collision::NoteLoadingCourse(kCourse);
    test_support::course::StageRoute(base, file, options);
    try {
        test_support::course::RunRouteCompletion(ctx, base, form);
        return false;
    } catch (const test_support::TitleEnded& ended) {
        EXPECT_EQ(ended.exit_code, 1);
        return true;
    }
}

class RouteChecks : public RouteTest {
protected:
    // Refused in both forms with the line, the record and the buffer as
    // staged.
    void ExpectRefused(const CourseFile& file, const std::string& check,
                       const std::function<void(uint8_t*)>& spoil_after_staging = {}) {
        for (Form form : {Form::kTranslated, Form::kNative}) {
            SCOPED_TRACE(form == Form::kNative ? "native" : "translated");
            track_collision::ForgetCourseReads();
            track_collision::NoteLoadingCourse(kCourse);
            image_.Write<uint32_t>(kRouteRecord + 4, 0x5151u);
            test_support::course::StageRoute(image_.base(), file);
            if (spoil_after_staging) spoil_after_staging(image_.base());
            const RouteRecordWords record = Record();
            const std::vector<uint8_t> staged(image_.base() + kRouteBuffer, image_.base() + kRouteBuffer + file.size());
            test_support::LogFileCapture log;
            PPCContext ctx = test_support::MakeContext(kEntryR1);
            EXPECT_THROW(test_support::course::RunRouteCompletion(ctx, image_.base(), form), test_support::TitleEnded);
            const std::string line = "course 4: the route file (resource 47077) is refused: " + check;
            EXPECT_NE(log.Text().find(line), std::string::npos) << log.Text();
            EXPECT_EQ(Record().file, record.file);
            EXPECT_EQ(Record().slice_total, record.slice_total);
            EXPECT_EQ(Record().state, 1u);
            EXPECT_TRUE(std::equal(staged.begin(), staged.end(), image_.base() + kRouteBuffer)) << "the file is kept";
        }
    }
};

TEST_F(RouteChecks, ARouteWithoutSectionsIsRefused) {
    RouteBuilder route;
    ExpectRefused(route.Build(), "section count 0 is below 1");
}

TEST_F(RouteChecks, ANegativeSectionCountIsRefused) {
    RouteBuilder route = StraightChain(2, 2);
    route.section_count = -3;
    ExpectRefused(route.Build(), "section count -3 is below 1");
}

// What the archive leaves of a read it refused: a buffer of zeros.
TEST_F(RouteChecks, AZeroFilledFileIsRefused) {
    ExpectRefused(CourseFile{std::vector<uint8_t>(256, 0)}, "section count 0 is below 1");
}

TEST_F(RouteChecks, AFileShorterThanItsHeaderIsRefused) {
    CourseFile file = StraightChain(1, 1).Build();
    file.bytes.resize(23);
    ExpectRefused(file, "the file's 23 bytes are shorter than its 24-byte header");
}

struct RefusalCase {
    const char* name;
    std::function<void(CourseFile&, const RouteLayout&)> spoil;
    std::function<std::string(const CourseFile&, const RouteLayout&)> check;
    friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
};

RouteBuilder SmallRoute() {
    RouteBuilder route = StraightChain(2, 2);
    // Values that a stray write would store over fresh memory and over the
    // canary alike: a lowering to -1 and raisings to 2 and 3.
    route.adjustments[0] = AdjustmentTable{1, {{1, 1, -1.0f}}};
    route.adjustments[5] = AdjustmentTable{0, {{0, 0, 2.0f}, {1, 0, 3.0f}}};
    route.extras = {{1, 2, 3, 4}};
    return route;
}

class RouteRefusals : public RouteChecks, public testing::WithParamInterface<RefusalCase> {};

TEST_P(RouteRefusals, EndTheTitleNamingTheFirstFailedCheck) {
    RouteLayout layout;
    CourseFile file = SmallRoute().Build(&layout);
    GetParam().spoil(file, layout);
    ExpectRefused(file, GetParam().check(file, layout));
}

std::string Hex(uint32_t v) { return fmt::format("{:#x}", v); }

INSTANTIATE_TEST_SUITE_P(
    Checks, RouteRefusals,
    testing::Values(
        RefusalCase{"SectionTableInTheHeader",
                    [](CourseFile& f, const RouteLayout&) { Put32(f, rf::kSectionTable, 8); },
                    [](const CourseFile&, const RouteLayout&) {
                        return std::string("section table at 0x8 lies in the header");
                    }},
        RefusalCase{"AdjustmentListAtZero", [](CourseFile& f, const RouteLayout&) { Put32(f, rf::kAdjustmentList, 0); },
                    [](const CourseFile&, const RouteLayout&) {
                        return std::string("adjustment list at 0x0 lies in the header");
                    }},
        RefusalCase{"SectionTableEndsPastTheFile",
                    [](CourseFile& f, const RouteLayout&) { Put32(f, rf::kSectionCount, 0x7FFFFFFF); },
                    [](const CourseFile& f, const RouteLayout& l) {
                        return fmt::format("section table at {} of 8589934588 bytes ends past the file's {} bytes",
                                           Hex(l.sections_table), f.size());
                    }},
        RefusalCase{"ExtrasTableEndsPastTheFile",
                    [](CourseFile& f, const RouteLayout&) { Put32(f, rf::kExtraCount, 0xFFFFFFFF); },
                    [](const CourseFile& f, const RouteLayout& l) {
                        return fmt::format("extras table at {} of 17179869180 bytes ends past the file's {} bytes",
                                           Hex(l.extras_table), f.size());
                    }},
        RefusalCase{"AdjustmentListEndsPastTheFile",
                    [](CourseFile& f, const RouteLayout&) { Put32(f, rf::kAdjustmentList, f.size() - 47); },
                    [](const CourseFile& f, const RouteLayout&) {
                        return fmt::format("adjustment list at {} of 48 bytes ends past the file's {} bytes",
                                           Hex(f.size() - 47), f.size());
                    }},
        RefusalCase{"ExtrasOverlapTheSectionTable",
                    [](CourseFile& f, const RouteLayout& l) { Put32(f, rf::kExtrasTable, l.sections_table + 4); },
                    [](const CourseFile&, const RouteLayout& l) {
                        return fmt::format("section table at {} and extras table at {} overlap", Hex(l.sections_table),
                                           Hex(l.sections_table + 4));
                    }},
        RefusalCase{"AdjustmentListOverlapsTheExtras",
                    [](CourseFile& f, const RouteLayout& l) { Put32(f, rf::kAdjustmentList, l.extras_table); },
                    [](const CourseFile&, const RouteLayout& l) {
                        return fmt::format("extras table at {} and adjustment list at {} overlap", Hex(l.extras_table),
                                           Hex(l.extras_table));
                    }},
        RefusalCase{"SectionHeaderPastTheFile",
                    [](CourseFile& f, const RouteLayout& l) { Put32(f, l.sections_table + 4, f.size() - 123); },
                    [](const CourseFile& f, const RouteLayout&) {
                        return fmt::format("section 1 at {} ends past the file's {} bytes", Hex(f.size() - 123),
                                           f.size());
                    }},
        RefusalCase{"SectionSlicesPastTheFile",
                    [](CourseFile& f, const RouteLayout& l) { Put16(f, l.sections[1] + rf::kSliceCount, 0x7FFF); },
                    [](const CourseFile& f, const RouteLayout& l) {
                        return fmt::format("section 1 at {} with 32767 slices ends past the file's {} bytes",
                                           Hex(l.sections[1]), f.size());
                    }},
        RefusalCase{"AdjustmentTablePastTheFile",
                    [](CourseFile& f, const RouteLayout& l) { Put32(f, l.adjustments_list + 4 * 7, f.size() - 3); },
                    [](const CourseFile& f, const RouteLayout&) {
                        return fmt::format("adjustment table 7 at {} ends past the file's {} bytes", Hex(f.size() - 3),
                                           f.size());
                    }},
        // What the relocation and the adjustments rewrite may not lie under a
        // section or an adjustment table: the header's words, the three
        // tables, another section's slice limits.
        RefusalCase{"SectionOverTheHeader",
                    [](CourseFile& f, const RouteLayout& l) { Put32(f, l.sections_table, 12); },
                    [](const CourseFile&, const RouteLayout&) {
                        return std::string("section 0 at 0xc overlaps the header");
                    }},
        RefusalCase{"SectionOverTheSectionTable",
                    [](CourseFile& f, const RouteLayout& l) { Put32(f, l.sections_table + 4, l.sections_table); },
                    [](const CourseFile&, const RouteLayout& l) {
                        return fmt::format("section 1 at {} overlaps the section table at {}", Hex(l.sections_table),
                                           Hex(l.sections_table));
                    }},
        RefusalCase{"SectionOverTheAdjustmentList",
                    [](CourseFile& f, const RouteLayout& l) { Put32(f, l.sections_table, l.adjustments_list + 8); },
                    [](const CourseFile&, const RouteLayout& l) {
                        return fmt::format("section 0 at {} overlaps the adjustment list at {}",
                                           Hex(l.adjustments_list + 8), Hex(l.adjustments_list));
                    }},
        RefusalCase{"SectionsOverlap",
                    [](CourseFile& f, const RouteLayout& l) {
                        Put32(f, l.sections_table + 4, l.sections[0] + 4);
                        Put16(f, l.sections[0] + 4, 0);  // the slice count section 1 would read
                    },
                    [](const CourseFile&, const RouteLayout& l) {
                        return fmt::format("sections 0 at {} and 1 at {} overlap", Hex(l.sections[0]),
                                           Hex(l.sections[0] + 4));
                    }},
        RefusalCase{"SectionOverAnotherSectionsSlices",
                    [](CourseFile& f, const RouteLayout& l) {
                        Put32(f, l.sections_table, l.sections[1] + 124 + 84);  // over section 1's slice 1
                        Put16(f, l.sections[1] + 124 + 84, 0);
                    },
                    [](const CourseFile&, const RouteLayout& l) {
                        return fmt::format("sections 1 at {} and 0 at {} overlap", Hex(l.sections[1]),
                                           Hex(l.sections[1] + 124 + 84));
                    }},
        RefusalCase{"AdjustmentTableOverTheHeader",
                    [](CourseFile& f, const RouteLayout& l) { Put32(f, l.adjustments_list + 4 * 3, 20); },
                    [](const CourseFile&, const RouteLayout&) {
                        return std::string("adjustment table 3 at 0x14 overlaps the header");
                    }},
        RefusalCase{"AdjustmentTableOverTheExtras",
                    [](CourseFile& f, const RouteLayout& l) { Put32(f, l.adjustments_list, l.extras_table); },
                    [](const CourseFile&, const RouteLayout& l) {
                        return fmt::format("adjustment table 0 at {} overlaps the extras table at {}",
                                           Hex(l.extras_table), Hex(l.extras_table));
                    }},
        RefusalCase{"AdjustmentTableOverTheSectionTable",
                    [](CourseFile& f, const RouteLayout& l) { Put32(f, l.adjustments_list, l.sections_table); },
                    [](const CourseFile&, const RouteLayout& l) {
                        return fmt::format("adjustment table 0 at {} overlaps the section table at {}",
                                           Hex(l.sections_table), Hex(l.sections_table));
                    }},
        RefusalCase{"AdjustmentTableOverASection",
                    [](CourseFile& f, const RouteLayout& l) {
                        Put32(f, l.adjustments_list + 4 * 2, l.sections[1] + 124 + 84 + 20);  // slice 1's limits
                        Put16(f, l.sections[1] + 124 + 84 + 20, 1);
                    },
                    [](const CourseFile&, const RouteLayout& l) {
                        return fmt::format("adjustment table 2 at {} overlaps section 1 at {}",
                                           Hex(l.sections[1] + 124 + 84 + 20), Hex(l.sections[1]));
                    }},
        RefusalCase{
            "AdjustmentEntriesPastTheFile",
            [](CourseFile& f, const RouteLayout& l) { Put16(f, l.adjustments[5] + rf::kAdjustmentCount, 0xFFFF); },
            [](const CourseFile& f, const RouteLayout& l) {
                return fmt::format("adjustment table 5 at {} with 65535 entries ends past the file's {} bytes",
                                   Hex(l.adjustments[5]), f.size());
            }}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

// Adjustment tables are only read: two list entries naming one table, or
// tables overlapping each other, are accepted and applied alike.
TEST_F(RouteChecks, AdjustmentTablesMayShareTheirBytes) {
    RouteLayout layout;
    CourseFile file = SmallRoute().Build(&layout);
    Put32(file, layout.adjustments_list + 4 * 1, layout.adjustments[5]);
    Put32(file, layout.adjustments_list + 4 * 2, layout.adjustments[5] + 4);  // entry 0 as count and mode
    ExpectSameForms(file, 0b100111);
    track_collision::ForgetCourseReads();
    track_collision::NoteLoadingCourse(kCourse);
    test_support::course::LoadRoute(image_, file, Form::kNative, 0b100111);
    EXPECT_EQ(Record().state, 2u);
    EXPECT_EQ(F(kRouteBuffer + layout.sections[1] + rf::SliceAt(0) + rf::kLimitLow), 3.0f);
}

TEST_F(RouteChecks, ARecordWhoseFileIsNotTheBufferReadIsRefused) {
    ExpectRefused(SmallRoute().Build(), "the record's file 0x42000010 is not the buffer read, 0x42000000",
                  [](uint8_t* base) { guest::store_be<uint32_t>(base, kRouteRecord, kRouteBuffer + 16); });
}

// Links whose section lies outside 0..N-1 (-1 is no link) are counted in one
// line and left as the file has them.
TEST_F(RouteChecks, LinksOutsideTheRouteAreCountedAndLeftAsTheyAre) {
    RouteBuilder route = StraightChain(3, 2);
    route.sections[0].links[1] = {7, 0};
    route.sections[1].links[4] = {3, 1};
    route.sections[2].links[6] = {-4, 0};
    RouteLayout layout;
    const CourseFile file = route.Build(&layout);
    ExpectSameForms(file);
    for (Form form : {Form::kTranslated, Form::kNative}) {
        SCOPED_TRACE(form == Form::kNative ? "native" : "translated");
        track_collision::ForgetCourseReads();
        track_collision::NoteLoadingCourse(kCourse);
        test_support::LogFileCapture log;
        test_support::course::LoadRoute(image_, file, form);
        const std::string text = log.Text();
        const std::string line =
            "course 4: the route file (resource 47077): 3 links lead outside sections 0..2; they are taken as no link";
        EXPECT_NE(text.find(line), std::string::npos) << text;
        EXPECT_EQ(text.find(line), text.rfind(line)) << "one line";
        EXPECT_EQ(H(kRouteBuffer + layout.sections[0] + rf::kLinks + 4), 7);
        EXPECT_EQ(H(kRouteBuffer + layout.sections[2] + rf::kLinks + 24), -4);
        EXPECT_EQ(Record().state, 2u);
    }
}

// Entries naming a section at or past the count, a slice at or past its
// section's count (an empty or negative section's slice 0 among them) are
// skipped and counted in one line per file; the others apply.
TEST_F(RouteChecks, AdjustmentEntriesThatNameNoSliceAreSkippedAndCounted) {
    RouteBuilder route = test_support::course::EmptySections();  // counts 4, 0, 4, -3, 4
    route.adjustments[0] = AdjustmentTable{0,
                                           {{0, 1, 2.0f},
                                            {5, 0, 2.0f},
                                            {0, 4, 2.0f},
                                            {1, 0, 2.0f},
                                            {3, 0, 2.0f},
                                            {0x7FFF, 0, 2.0f},
                                            {2, 0x7FFF, 2.0f},
                                            {4, 3, 2.5f}}};
    route.adjustments[3] = AdjustmentTable{1, {{6, 6, 0.0f}, {2, 2, 1.0f}}};
    RouteLayout layout;
    const CourseFile file = route.Build(&layout);
    ExpectSameForms(file, 0b1001);
    for (Form form : {Form::kTranslated, Form::kNative}) {
        SCOPED_TRACE(form == Form::kNative ? "native" : "translated");
        track_collision::ForgetCourseReads();
        track_collision::NoteLoadingCourse(kCourse);
        test_support::LogFileCapture log;
        const std::vector<uint8_t> before = file.bytes;
        test_support::course::LoadRoute(image_, file, form, 0b1001);
        const std::string text = log.Text();
        const std::string line =
            "course 4: the route file (resource 47077): 7 adjustment entries name no slice of the route; skipped";
        EXPECT_NE(text.find(line), std::string::npos) << text;
        EXPECT_EQ(text.find("adjustment entries"), text.rfind("adjustment entries")) << "one line per file";
        const auto slice = [&](int s, int k) { return kRouteBuffer + layout.sections[s] + rf::SliceAt(k); };
        EXPECT_EQ(F(slice(0, 1) + rf::kLimitLow), 2.0f);
        EXPECT_EQ(F(slice(4, 3) + rf::kLimitLow), 2.5f);
        EXPECT_EQ(F(slice(2, 2) + rf::kLimitHigh), 1.0f);
        // The empty sections' headers, which a slice 0 write would have reached
        // past, and the next sections' first slices are untouched.
        EXPECT_EQ(F(slice(2, 0) + rf::kLimitLow), -4.0f);
        EXPECT_EQ(F(slice(4, 0) + rf::kLimitLow), -4.0f);
        EXPECT_EQ(Record().state, 2u);
    }
}

// The check each selected adjustment table passes just before its entries
// are read, both forms, over a relocated file: its offset (pointer less the
// file, as 32 bits) at or past the header, its 4 + 8 x count bytes inside the
// file. The file's checks already refuse a table over words the relocation
// rewrites, so these pointers and counts are set by hand: the extras table's
// entry is what a list entry aimed at the extras table would find (the count
// 0 at the checks, 0x4200 once relocated).
TEST_F(RouteChecks, AnAdjustmentTableIsCheckedBeforeItsEntriesAreRead) {
    RouteLayout layout;
    const CourseFile file = SmallRoute().Build(&layout);
    const uint32_t size = file.size();
    track_collision::ForgetCourseReads();
    track_collision::NoteLoadingCourse(kCourse);
    test_support::course::LoadRoute(image_, file, Form::kNative);
    ASSERT_EQ(Record().state, 2u);
    const uint32_t last = kRouteBuffer + size - 12;  // room for one entry
    image_.Write<uint16_t>(last, 1);
    image_.Write<uint16_t>(kRouteBuffer + size - 4, 0);
    struct Case {
        const char* name;
        uint32_t table;
        bool valid;
    } cases[] = {
        {"a table of the file", kRouteBuffer + layout.adjustments[5], true},
        {"one entry ending at the file's end", last, true},
        {"an empty table in the last 4 bytes", kRouteBuffer + size - 4, true},
        {"the relocated extras table, count 0x4200", kRouteBuffer + layout.extras_table, false},
        {"in the header", kRouteBuffer + 20, false},
        {"below the file", kRouteBuffer - 4, false},
        {"an offset left unrelocated", layout.adjustments[5], false},
        {"its count past the end", kRouteBuffer + size - 8, false},
        {"at the window's last word", 0xFFFFFFFCu, false},
    };
    image_.Write<uint16_t>(kRouteBuffer + size - 8, 1);
    for (const Case& c : cases) {
        EXPECT_EQ(track_collision::AdjustmentTableValid(image_.base(), kRouteBuffer, size, c.table), c.valid)
            << c.name;
    }
}

// The hostile files: each header word, count, offset and index of the small
// file set in turn to each edge value. In a canary-filled image each form
// refuses the file or answers it; neither changes a byte outside the buffer,
// the record and its own frame; both do the same.
struct Spot {
    std::string name;
    uint32_t offset;
    bool half;  // a 16-bit field: the value's low half
};

std::vector<Spot> Spots(const RouteLayout& l) {
    std::vector<Spot> spots = {
        {"section_count", rf::kSectionCount, false}, {"extra_count", rf::kExtraCount, false},
        {"slice_length", rf::kSliceLength, false},   {"sections", rf::kSectionTable, false},
        {"extras", rf::kExtrasTable, false},         {"adjustments", rf::kAdjustmentList, false}};
    for (size_t i = 0; i < l.sections.size(); ++i) {
        spots.push_back({fmt::format("section_table[{}]", i), l.sections_table + 4 * static_cast<uint32_t>(i), false});
        spots.push_back({fmt::format("section[{}].slice_count", i), l.sections[i] + rf::kSliceCount, true});
        spots.push_back({fmt::format("section[{}].link0", i), l.sections[i] + rf::kLinks, true});
    }
    spots.push_back({"extras_table[0]", l.extras_table, false});
    for (uint32_t t = 0; t < 12; ++t)
        spots.push_back({fmt::format("adjustment_list[{}]", t), l.adjustments_list + 4 * t, false});
    for (uint32_t t : {0u, 5u, 6u}) spots.push_back({fmt::format("table[{}].count", t), l.adjustments[t], true});
    spots.push_back({"table[0].entry0.section", l.adjustments[0] + rf::kAdjustmentEntries, true});
    spots.push_back({"table[0].entry0.slice", l.adjustments[0] + rf::kAdjustmentEntries + 2, true});
    spots.push_back({"table[5].entry0.section", l.adjustments[5] + rf::kAdjustmentEntries, true});
    spots.push_back({"table[5].entry1.slice", l.adjustments[5] + rf::kAdjustmentEntries + 8 + 2, true});
    return spots;
}

TEST_F(RouteChecks, HostileFilesAreRefusedOrAnsweredAlikeWithoutAWriteOutsideTheBuffer) {
    RouteLayout layout;
    const CourseFile small = SmallRoute().Build(&layout);
    const uint32_t size = small.size();
    const std::vector<uint8_t> canary(size + 2 * kCanarySpan, kCanary);
    image_.WriteBytes(kRouteBuffer - kCanarySpan, canary);
    test_support::ScratchMask allowed = CompletionFrame();
    allowed.ranges.push_back({kRouteBuffer, size});
    allowed.ranges.push_back({kRouteRecord, 12});
    const auto memory_only = [](const std::vector<std::string>& differences) {
        std::vector<std::string> kept;
        for (const auto& d : differences)
            if (d.starts_with("guest byte") || d.starts_with("...")) kept.push_back(d);
        return kept;
    };
    const uint32_t options = 0xFFFFFFFFu;
    // Each spot at each edge value, then the aliasing values: a section or an
    // adjustment table over words the relocation rewrites, which must be
    // refused.
    struct Case {
        Spot spot;
        uint32_t value;
        bool must_refuse;
    };
    std::vector<Case> cases;
    for (const Spot& spot : Spots(layout))
        for (uint32_t value : {0u, 0xFFFFFFFFu, 0x7FFFu, 0xFFFFu, size - 1, size, 0x7FFFFFFFu})
            cases.push_back({spot, value, false});
    cases.push_back({{"section_table[0]", layout.sections_table, false}, 12, true});
    cases.push_back({{"section_table[1]", layout.sections_table + 4, false}, layout.sections[0] + 4, true});
    cases.push_back({{"adjustment_list[0]", layout.adjustments_list, false}, layout.extras_table, true});
    cases.push_back({{"adjustment_list[0]", layout.adjustments_list, false}, layout.sections_table, true});
    // The slice total an answered file must give: its sections' counts as the
    // staged (unrelocated) bytes hold them.
    const auto staged_total = [](const CourseFile& file) {
        const auto word = [&](uint32_t at) { return guest::load_be<uint32_t>(file.bytes.data(), at); };
        const int32_t sections = static_cast<int32_t>(word(rf::kSectionCount));
        int32_t total = 0;
        for (int32_t i = 0; i < sections; ++i) {
            const uint32_t section = word(word(rf::kSectionTable) + 4 * static_cast<uint32_t>(i));
            total += guest::load_be<int16_t>(file.bytes.data(), section + rf::kSliceCount);
        }
        return total;
    };
    size_t refusals = 0, answers = 0;
    for (const Case& c : cases) {
        const Spot& spot = c.spot;
        const uint32_t value = c.value;
        {
            SCOPED_TRACE(fmt::format("{} = {:#x}", spot.name, value));
            CourseFile file = small;
            if (spot.half) {
                Put16(file, spot.offset, static_cast<uint16_t>(value));
            } else {
                Put32(file, spot.offset, value);
            }
            bool refused[2] = {false, false};
            int32_t slice_total[2] = {0, 0};
            const auto form_run = [&](Form form) {
                return [&, form](PPCContext& ctx, uint8_t* base) {
                    refused[form == Form::kNative] = Complete(ctx, base, file, form, options);
                    slice_total[form == Form::kNative] = guest::load_be<int32_t>(base, kRouteRecord + 4);
                };
            };
            const auto stage_only = [&](PPCContext&, uint8_t* base) {
                track_collision::ForgetCourseReads();
                test_support::course::StageRoute(base, file, options);
            };
            const PPCContext entry = test_support::MakeContext(kEntryR1);
            for (Form form : {Form::kTranslated, Form::kNative}) {
                const auto outcome = test_support::RunTwoForms(image_, entry, stage_only, form_run(form), allowed);
                for (const auto& d : memory_only(outcome.differences))
                    ADD_FAILURE() << (form == Form::kNative ? "native" : "translated") << " wrote outside: " << d;
            }
            const auto outcome = test_support::RunTwoForms(image_, entry, form_run(Form::kTranslated),
                                                           form_run(Form::kNative), CompletionFrame());
            EXPECT_EQ(refused[0], refused[1]);
            if (c.must_refuse) {
                EXPECT_TRUE(refused[0]) << "answered";
            }
            if (!refused[0]) {
                EXPECT_EQ(slice_total[0], staged_total(file));
                EXPECT_EQ(slice_total[1], staged_total(file));
            }
            const auto differences = refused[0] ? memory_only(outcome.differences) : outcome.differences;
            for (const auto& d : differences) ADD_FAILURE() << d;
            (refused[0] ? refusals : answers) += 1;
        }
    }
    EXPECT_GT(refusals, 0u);
    EXPECT_GT(answers, 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace route_test
