#include "track_collision/route_file.h"

#include <fmt/format.h>

#include <array>

#include "base/log.h"
#include "guest/byte_order.h"
#include "track_collision/course_load_end.h"

namespace track_collision {
namespace {

namespace rf = route_file;

uint32_t Word(const uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
int16_t Half(const uint8_t* base, uint32_t address) { return guest::load_be<int16_t>(base, address); }

// A table of the header: where it starts in the file and how many bytes it
// spans.
struct Table {
    const char* name;
    uint64_t offset;
    uint64_t length;
    uint64_t end() const { return offset + length; }
};

bool Overlap(const Table& a, const Table& b) {
    if (a.length == 0 || b.length == 0) return false;
    return a.offset < b.end() && b.offset < a.end();
}

std::string RouteName(const CourseCompletion& completion) {
    return fmt::format("course {}: the route file (resource {})", completion.course(), completion.resource());
}

}  // namespace

RouteFileCheck CheckRouteFile(const uint8_t* base, uint32_t file, uint32_t size) {
    RouteFileCheck check;
    if (size < rf::kHeaderSize) {
        check.refusal = fmt::format("the file's {} bytes are shorter than its {}-byte header", size, rf::kHeaderSize);
        return check;
    }
    const int32_t sections = static_cast<int32_t>(Word(base, file + rf::kSectionCount));
    if (sections < 1) {
        check.refusal = fmt::format("section count {} is below 1", sections);
        return check;
    }
    const uint64_t extras = Word(base, file + rf::kExtraCount);
    const std::array<Table, 3> tables{{
        {"section table", Word(base, file + rf::kSections), 4ull * static_cast<uint64_t>(sections)},
        {"extras table", Word(base, file + rf::kExtras), 4ull * extras},
        {"adjustment list", Word(base, file + rf::kAdjustments), 4ull * rf::kAdjustmentTables},
    }};
    for (const Table& table : tables) {
        if (table.offset < rf::kHeaderSize) {
            check.refusal = fmt::format("{} at {:#x} lies in the header", table.name, table.offset);
            return check;
        }
        if (table.end() > size) {
            check.refusal = fmt::format("{} at {:#x} of {} bytes ends past the file's {} bytes", table.name,
                                        table.offset, table.length, size);
            return check;
        }
    }
    for (size_t a = 0; a < tables.size(); ++a) {
        for (size_t b = a + 1; b < tables.size(); ++b) {
            if (Overlap(tables[a], tables[b])) {
                check.refusal = fmt::format("{} at {:#x} and {} at {:#x} overlap", tables[a].name, tables[a].offset,
                                            tables[b].name, tables[b].offset);
                return check;
            }
        }
    }
    const uint32_t table = file + static_cast<uint32_t>(tables[0].offset);
    for (int32_t i = 0; i < sections; ++i) {
        const uint64_t offset = Word(base, table + 4u * static_cast<uint32_t>(i));
        if (offset + rf::kSectionHeader > size) {
            check.refusal = fmt::format("section {} at {:#x} ends past the file's {} bytes", i, offset, size);
            return check;
        }
        const uint32_t section = file + static_cast<uint32_t>(offset);
        const int16_t slices = Half(base, section + rf::kSliceCount);
        const uint64_t span = rf::kSectionHeader + (slices > 0 ? uint64_t{rf::kPerSlice} * slices : 0);
        if (offset + span > size) {
            check.refusal = fmt::format("section {} at {:#x} with {} slices ends past the file's {} bytes", i, offset,
                                        slices, size);
            return check;
        }
        for (uint32_t link = 0; link < rf::kLinkCount; ++link) {
            const int16_t to = Half(base, section + rf::kLinks + rf::kLinkSize * link);
            if (to != -1 && (to < 0 || to >= sections)) ++check.outside_links;
        }
    }
    const uint32_t list = file + static_cast<uint32_t>(tables[2].offset);
    for (uint32_t t = 0; t < rf::kAdjustmentTables; ++t) {
        const uint64_t offset = Word(base, list + 4u * t);
        if (offset + rf::kAdjustmentEntries > size) {
            check.refusal = fmt::format("adjustment table {} at {:#x} ends past the file's {} bytes", t, offset, size);
            return check;
        }
        const uint64_t count = guest::load_be<uint16_t>(base, file + static_cast<uint32_t>(offset));
        if (offset + rf::kAdjustmentEntries + rf::kAdjustmentEntry * count > size) {
            check.refusal = fmt::format("adjustment table {} at {:#x} with {} entries ends past the file's {} bytes", t,
                                        offset, count, size);
            return check;
        }
    }
    return check;
}

void AcceptRouteFile(const uint8_t* base, uint32_t route, const CourseCompletion& completion) {
    const uint32_t file = Word(base, route + route_record::kFile);
    if (file != completion.buffer()) {
        RefuseCourseFile(
            completion, "route",
            fmt::format("the record's file 0x{:08X} is not the buffer read, 0x{:08X}", file, completion.buffer()));
    }
    const RouteFileCheck check = CheckRouteFile(base, file, completion.size());
    if (!check.refusal.empty()) RefuseCourseFile(completion, "route", check.refusal);
    if (check.outside_links != 0) {
        const int32_t sections = static_cast<int32_t>(Word(base, file + route_file::kSectionCount));
        base::WriteLogLine(base::LogLevel::kError, "qel",
                           fmt::format("{}: {} links lead outside sections 0..{}; they are taken as no link",
                                       RouteName(completion), check.outside_links, sections - 1));
    }
}

bool AdjustmentTableValid(const uint8_t* base, uint32_t file, uint32_t size, uint32_t table) {
    const uint64_t offset = static_cast<uint32_t>(table - file);
    if (offset < rf::kHeaderSize || offset + rf::kAdjustmentEntries > size) return false;
    const uint64_t count = guest::load_be<uint16_t>(base, table + rf::kAdjustmentCount);
    return offset + rf::kAdjustmentEntries + uint64_t{rf::kAdjustmentEntry} * count <= size;
}

bool AdjustmentTargetValid(const uint8_t* base, uint32_t file, uint32_t size, int32_t section, int32_t slice) {
    const int32_t sections = static_cast<int32_t>(Word(base, file + rf::kSectionCount));
    if (section < 0 || slice < 0 || section >= sections) return false;
    const uint32_t table = Word(base, file + rf::kSections);
    const uint64_t offset = static_cast<uint32_t>(Word(base, table + 4u * static_cast<uint32_t>(section)) - file);
    if (offset + rf::kSectionHeader > size) return false;
    const int16_t slices = Half(base, file + static_cast<uint32_t>(offset) + rf::kSliceCount);
    if (slice >= slices) return false;
    return offset + rf::kSectionHeader + uint64_t{rf::kSliceSize} * (static_cast<uint64_t>(slice) + 1) <= size;
}

void ReportSkippedAdjustments(const CourseCompletion& completion, uint32_t skipped) {
    if (skipped == 0) return;
    base::WriteLogLine(
        base::LogLevel::kError, "qel",
        fmt::format("{}: {} adjustment entries name no slice of the route; skipped", RouteName(completion), skipped));
}

}  // namespace track_collision
