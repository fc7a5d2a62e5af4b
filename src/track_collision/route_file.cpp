/*
 * Bounds and overlap checks for a route file in guest memory, made around its completion.
 * AcceptRouteFile runs before relocation: it ties the record to the buffer read, then has
 * CheckRouteFile walk the header, sections and adjustment tables while their words are still file
 * offsets. The first failed check becomes a refusal text, while links leading outside the route
 * are only counted and logged. AdjustmentTableValid and AdjustmentTargetValid run after
 * relocation, when the same words hold guest addresses, so they subtract the file's address first.
 * Nothing here writes guest memory.
 */
#include "track_collision/route_file.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <vector>

#include "base/log.h"
#include "guest/byte_order.h"
#include "track_collision/course_load_end.h"
#include "track_collision/guest_words.h"

namespace track_collision {
namespace {

namespace rf = route_file;

// Signed on purpose: a stored 0xFFFF must read as -1, the mark of an unused link, and a negative
// slice count must stay negative.
int16_t Half(const uint8_t* base, uint32_t address) { return guest::load_be<int16_t>(base, address); }

// A table of the header: where it starts in the file and how many bytes it
// spans.
struct Table {
    const char* name;
    uint64_t offset;
    uint64_t length;
    // One past the last byte. With 64-bit fields, an offset near 2^32 plus a length cannot wrap to
    // a small value and slip under the size test.
    uint64_t end() const { return offset + length; }
};

// Spans are half-open, so neighbours may touch: 24..32 and 32..40 do not overlap. An empty span
// overlaps nothing, which lets an extras table with count 0 share its offset with another table.
bool Overlap(const Table& a, const Table& b) {
    if (a.length == 0 || b.length == 0) return false;
    return a.offset < b.end() && b.offset < a.end();
}

std::string RouteName(const CourseCompletion& completion) {
    return fmt::format("course {}: the route file (resource {})", completion.course(), completion.resource());
}

}  // namespace

// Must see the file before relocation, since it takes the pointer words as offsets. Each read is
// preceded by a test that its bytes lie inside the size. When a refusal is set, outside_links
// covers only the sections walked so far.
RouteFileCheck CheckRouteFile(const uint8_t* base, uint32_t file, uint32_t size) {
    RouteFileCheck check;
    if (size < rf::kHeaderSize) {
        check.refusal = fmt::format("the file's {} bytes are shorter than its {}-byte header", size, rf::kHeaderSize);
        return check;
    }
    // Read as signed, so 0xFFFFFFFF is -1 and refused here; past this test the widening casts
    // below cannot sign-extend.
    const int32_t sections = static_cast<int32_t>(Word(base, file + rf::kSectionCount));
    if (sections < 1) {
        check.refusal = fmt::format("section count {} is below 1", sections);
        return check;
    }
    const uint64_t extras = Word(base, file + rf::kExtraCount);
    // The order matters: index 0 is used below as the section table and index 2 as the adjustment
    // list. Lengths are 64-bit products: a section count of 0x40000001 gives 0x100000004 bytes and
    // is refused, where 32 bits would wrap to 4.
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
    // qel-fix: what the relocation rewrites (the header's pointers and the
    // three tables) and what the adjustments rewrite (the sections' slice
    // limits) lie under no section and no adjustment table, so no count the
    // checks read can change before it is used.
    const Table header{"header", 0, rf::kHeaderSize};
    // The header is tried first, then the tables in order. The answer points at a local of this
    // function, or is null when the span is clear of them all.
    const auto overlaps_fixed = [&](const Table& span) -> const Table* {
        if (Overlap(span, header)) return &header;
        for (const Table& t : tables)
            if (Overlap(span, t)) return &t;
        return nullptr;
    };
    const auto overlap_line = [&header](const std::string& what, const Table& span, const Table& under) {
        // Compares addresses, not contents, so the caller must pass on the very pointer that
        // overlaps_fixed returned.
        if (&under == &header) return fmt::format("{} at {:#x} overlaps the header", what, span.offset);
        return fmt::format("{} at {:#x} overlaps the {} at {:#x}", what, span.offset, under.name, under.offset);
    };
    // Keeps the section's index beside its bytes, because sorting by offset loses the table order
    // that the messages need.
    struct Span {
        Table table;
        int32_t section;
    };
    std::vector<Span> spans;
    // The section table is known to fit by now, so this reserves at most size / 4 entries however
    // large the count word was.
    spans.reserve(static_cast<size_t>(sections));
    const uint32_t table = file + static_cast<uint32_t>(tables[0].offset);
    for (int32_t i = 0; i < sections; ++i) {
        const uint64_t offset = Word(base, table + 4u * static_cast<uint32_t>(i));
        // The fixed 124 bytes must fit before the slice count and the links inside them are read.
        if (offset + rf::kSectionHeader > size) {
            check.refusal = fmt::format("section {} at {:#x} ends past the file's {} bytes", i, offset, size);
            return check;
        }
        const uint32_t section = file + static_cast<uint32_t>(offset);
        const int16_t slices = Half(base, section + rf::kSliceCount);
        // Ten slices span 124 + 108 x 10 = 1204 bytes. A zero or negative count leaves the bare
        // header, and the test keeps a negative one from converting to a huge unsigned product.
        const uint64_t span = rf::kSectionHeader + (slices > 0 ? uint64_t{rf::kPerSlice} * slices : 0);
        if (offset + span > size) {
            check.refusal = fmt::format("section {} at {:#x} with {} slices ends past the file's {} bytes", i, offset,
                                        slices, size);
            return check;
        }
        const Table section_span{"section", offset, span};
        if (const Table* under = overlaps_fixed(section_span)) {
            check.refusal = overlap_line(fmt::format("section {}", i), section_span, *under);
            return check;
        }
        spans.push_back({section_span, i});
        for (uint32_t link = 0; link < rf::kLinkCount; ++link) {
            const int16_t to = Half(base, section + rf::kLinks + rf::kLinkSize * link);
            // A bad link is not a refusal: -1 passes as unused, while -2 or a value equal to the
            // section count is counted.
            if (to != -1 && (to < 0 || to >= sections)) ++check.outside_links;
        }
    }
    // Sorted by their start, two spans overlap only if two neighbours do.
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) {
        // Equal offsets fall back to the index, so two entries naming the same section become
        // neighbours, are refused, and are reported lower index first.
        return a.table.offset != b.table.offset ? a.table.offset < b.table.offset : a.section < b.section;
    });
    for (size_t k = 1; k < spans.size(); ++k) {
        if (Overlap(spans[k - 1].table, spans[k].table)) {
            check.refusal = fmt::format("sections {} at {:#x} and {} at {:#x} overlap", spans[k - 1].section,
                                        spans[k - 1].table.offset, spans[k].section, spans[k].table.offset);
            return check;
        }
    }
    const uint32_t list = file + static_cast<uint32_t>(tables[2].offset);
    for (uint32_t t = 0; t < rf::kAdjustmentTables; ++t) {
        const uint64_t offset = Word(base, list + 4u * t);
        // The count word must lie inside the file before it is read; the full length is tested
        // after it.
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
        // Adjustment tables are only read: they may share bytes with each
        // other, not with what the relocation or the adjustments rewrite.
        const Table adjustment{"adjustment table", offset, rf::kAdjustmentEntries + rf::kAdjustmentEntry * count};
        const std::string what = fmt::format("adjustment table {}", t);
        if (const Table* under = overlaps_fixed(adjustment)) {
            check.refusal = overlap_line(what, adjustment, *under);
            return check;
        }
        for (const Span& section : spans) {
            if (Overlap(adjustment, section.table)) {
                check.refusal = fmt::format("{} at {:#x} overlaps section {} at {:#x}", what, offset, section.section,
                                            section.table.offset);
                return check;
            }
        }
    }
    return check;
}

void AcceptRouteFile(const uint8_t* base, uint32_t route, const CourseCompletion& completion) {
    const uint32_t file = Word(base, route + route_record::kFile);
    // The completion's size describes only the buffer that was read, so it can bound the record's
    // file only if both are the same address.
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
    // The subtraction wraps in 32 bits: a pointer 16 bytes below the file gives 0xFFFFFFF0, which
    // the size test then rejects, so one comparison covers both sides.
    const uint64_t offset = static_cast<uint32_t>(table - file);
    if (offset < rf::kHeaderSize || offset + rf::kAdjustmentEntries > size) return false;
    const uint64_t count = guest::load_be<uint16_t>(base, table + rf::kAdjustmentCount);
    return offset + rf::kAdjustmentEntries + uint64_t{rf::kAdjustmentEntry} * count <= size;
}

bool AdjustmentTargetValid(const uint8_t* base, uint32_t file, uint32_t size, int32_t section, int32_t slice) {
    const int32_t sections = static_cast<int32_t>(Word(base, file + rf::kSectionCount));
    // Negative indices are turned away before the casts to unsigned below.
    if (section < 0 || slice < 0 || section >= sections) return false;
    const uint32_t table = Word(base, file + rf::kSections);
    // The table entry is a guest address by now; taking the file's address off gives back an
    // offset to hold against the size.
    const uint64_t offset = static_cast<uint32_t>(Word(base, table + 4u * static_cast<uint32_t>(section)) - file);
    if (offset + rf::kSectionHeader > size) return false;
    const int16_t slices = Half(base, file + static_cast<uint32_t>(offset) + rf::kSliceCount);
    if (slice >= slices) return false;
    // The whole slice record must fit, hence slice + 1: slice 2 needs 124 + 84 x 3 = 376 bytes
    // from the section's start.
    return offset + rf::kSectionHeader + uint64_t{rf::kSliceSize} * (static_cast<uint64_t>(slice) + 1) <= size;
}

void ReportSkippedAdjustments(const CourseCompletion& completion, uint32_t skipped) {
    // A completion that skipped nothing logs nothing.
    if (skipped == 0) return;
    base::WriteLogLine(
        base::LogLevel::kError, "qel",
        fmt::format("{}: {} adjustment entries name no slice of the route; skipped", RouteName(completion), skipped));
}

}  // namespace track_collision
