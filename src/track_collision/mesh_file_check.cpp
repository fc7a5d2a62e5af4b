#include "track_collision/mesh_file_check.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "base/log.h"
#include "guest/byte_order.h"
#include "track_collision/course_load_end.h"
#include "track_collision/course_reads.h"
#include "track_collision/mesh_format.h"

namespace track_collision {
namespace {

namespace mf = mesh;

// What the relocated mesh's records do not need named: the header's size,
// a wall's and a colour's.
constexpr uint32_t kHeaderSize = 8;
constexpr uint32_t kWallSize = 8;
constexpr uint32_t kColourSize = 2;

// Reads of the file by offset; every caller has checked that the bytes lie
// inside it.
struct MeshBytes {
    const uint8_t* base;
    uint32_t buffer;
    uint64_t size;

    bool Fits(uint64_t offset, uint64_t bytes) const { return offset <= size && bytes <= size - offset; }
    uint32_t U32(uint64_t offset) const { return guest::load_be<uint32_t>(base, buffer + static_cast<uint32_t>(offset)); }
    uint16_t U16(uint64_t offset) const { return guest::load_be<uint16_t>(base, buffer + static_cast<uint32_t>(offset)); }
    int16_t S16(uint64_t offset) const { return static_cast<int16_t>(U16(offset)); }
};

bool Overlap(uint64_t a, uint64_t a_bytes, uint64_t b, uint64_t b_bytes) { return a < b + b_bytes && b < a + a_bytes; }

// The arrays of one section, as file offsets.
struct SectionArrays {
    uint64_t points, vertices, colours, slices, polygons, walls;
};

SectionArrays ArraysOf(const MeshBytes& f, uint64_t section) {
    return {section + f.U16(section + mf::kSectionPoints),   section + f.U32(section + mf::kSectionVertices),
            section + f.U32(section + mf::kSectionColours),  section + f.U32(section + mf::kSectionSlices),
            section + f.U32(section + mf::kSectionPolygons), section + f.U32(section + mf::kSectionWalls)};
}

// A vertex with its colour.
bool VertexFits(const MeshBytes& f, const SectionArrays& a, uint32_t vertex) {
    return f.Fits(a.vertices + uint64_t{mf::kVertexSize} * vertex, mf::kVertexSize) &&
           f.Fits(a.colours + uint64_t{kColourSize} * vertex, kColourSize);
}

// The words the relocation rewrites: the header's table word and the table.
struct Relocated {
    uint64_t table, table_bytes;

    bool Hit(uint64_t at, uint64_t bytes) const {
        return Overlap(at, bytes, mf::kFileSections, 4) || Overlap(at, bytes, table, table_bytes);
    }
};

// The polygon or wall indices of one section not yet checked: a slice names
// a run of them, and runs that several slices share are checked once. Find
// answers the lowest unchecked index at or above its argument, skipping runs
// already checked in one step (indices joined to their successor, with path
// halving), so a section costs its slices plus its distinct records however
// its slices' runs overlap. One set serves every section: Reset undoes the
// marks of the section just checked, at the cost of the marks made.
class Unchecked {
public:
    // A run starts below 0x10000 and holds fewer than 0x10000 records.
    static constexpr uint32_t kLimit = 0x20000;

    Unchecked() : next_(kLimit + 1) {
        for (uint32_t i = 0; i <= kLimit; ++i) next_[i] = i;
    }
    uint32_t Find(uint32_t i) {
        while (next_[i] != i) {
            next_[i] = next_[next_[i]];
            i = next_[i];
        }
        return i;
    }
    void Mark(uint32_t i) {
        next_[i] = i + 1;
        marked_.push_back(i);
    }
    void Reset() {
        for (const uint32_t i : marked_) next_[i] = i;
        marked_.clear();
    }

private:
    std::vector<uint32_t> next_;
    std::vector<uint32_t> marked_;
};

// What the slice checks share across the sections: the two unchecked sets
// and the bytes the sections have named so far. A file whose sections each
// keep their own records names at most its own size; one whose sections
// share their arrays would have its records checked once for every section
// that names them, so the named bytes are held to the file's size and the
// check stays linear in it.
struct SliceChecks {
    Unchecked polygons, walls;
    uint64_t named = 0;
};

std::string TooMuchNamed(const MeshBytes& f, uint32_t i) {
    return fmt::format("section {} with the sections before it names more records than the file's {} bytes hold", i,
                       f.size);
}

// The slices of section i with everything they name; empty when they fit.
// A slice, polygon or wall lying on a word the relocation rewrites would be
// read changed (its counts and indices raised by the buffer's address), so
// it is refused as well. Polygons and walls that several slices share are
// checked and counted once.
std::string CheckSlices(const MeshBytes& f, const Relocated& relocated, SliceChecks& checks, uint32_t i,
                        uint64_t section, int16_t slice_count) {
    const SectionArrays a = ArraysOf(f, section);
    checks.named += mf::kSectionHeaderSize;
    if (checks.named > f.size) return TooMuchNamed(f, i);
    checks.polygons.Reset();
    checks.walls.Reset();
    for (int j = 0; j < slice_count; ++j) {
        const uint64_t slice = a.slices + uint64_t{mf::kSliceSize} * static_cast<uint32_t>(j);
        if (!f.Fits(slice, mf::kSliceSize)) return fmt::format("section {} slice {} ends past the file", i, j);
        if (relocated.Hit(slice, mf::kSliceSize))
            return fmt::format("section {} slice {} overlaps the section table", i, j);
        checks.named += mf::kSliceSize;
        if (checks.named > f.size) return TooMuchNamed(f, i);
        const int corners = f.U16(slice + mf::kSliceCorners + 6) == mf::kNoCorner ? 3 : 4;
        for (int k = 0; k < corners; ++k) {
            const uint16_t point = f.U16(slice + mf::kSliceCorners + 2 * k);
            if (!f.Fits(a.points + uint64_t{mf::kPointSize} * point, mf::kPointSize))
                return fmt::format("section {} slice {} corner {} (point {}) lies past the file", i, j, k, point);
        }
        const uint32_t first_polygon = f.U16(slice + mf::kSliceFirstPolygon);
        const uint32_t polygon_end = first_polygon + f.U16(slice + mf::kSlicePolygonCount);
        for (uint32_t p = checks.polygons.Find(first_polygon); p < polygon_end; p = checks.polygons.Find(p + 1)) {
            const uint64_t polygon = a.polygons + uint64_t{mf::kPolygonSize} * p;
            if (!f.Fits(polygon, mf::kPolygonSize))
                return fmt::format("section {} slice {} polygon {} lies past the file", i, j, p);
            if (relocated.Hit(polygon, mf::kPolygonSize))
                return fmt::format("section {} slice {} polygon {} overlaps the section table", i, j, p);
            const int vertices = f.U16(polygon + 6) == mf::kNoCorner ? 3 : 4;
            for (int k = 0; k < vertices; ++k) {
                const uint16_t vertex = f.U16(polygon + 2 * k);
                if (!VertexFits(f, a, vertex))
                    return fmt::format("section {} polygon {} vertex {} (or its colour) lies past the file", i, p,
                                       vertex);
            }
            checks.named += mf::kPolygonSize;
            if (checks.named > f.size) return TooMuchNamed(f, i);
            checks.polygons.Mark(p);
        }
        const uint32_t wall_first = f.U16(slice + mf::kSliceWallFirst);
        const uint32_t wall_end = wall_first + f.U16(slice + mf::kSliceWallTotal);
        for (uint32_t w = checks.walls.Find(wall_first); w < wall_end; w = checks.walls.Find(w + 1)) {
            const uint64_t wall = a.walls + uint64_t{kWallSize} * w;
            if (!f.Fits(wall, kWallSize))
                return fmt::format("section {} slice {} wall {} lies past the file", i, j, w);
            if (relocated.Hit(wall, kWallSize))
                return fmt::format("section {} slice {} wall {} overlaps the section table", i, j, w);
            for (int k = 0; k < 2; ++k) {
                const uint16_t vertex = f.U16(wall + 2 * k);
                if (!f.Fits(a.vertices + uint64_t{mf::kVertexSize} * vertex, mf::kVertexSize))
                    return fmt::format("section {} wall {} vertex {} lies past the file", i, w, vertex);
            }
            checks.named += kWallSize;
            if (checks.named > f.size) return TooMuchNamed(f, i);
            checks.walls.Mark(w);
        }
    }
    return {};
}

// The first table entry, in table order, that names a section an earlier
// entry names too: {that entry, the earlier one}; {count, count} when every
// entry names its own section.
std::pair<uint32_t, uint32_t> RepeatedSection(const std::vector<uint32_t>& sections) {
    const auto count = static_cast<uint32_t>(sections.size());
    std::vector<uint32_t> order(count);
    for (uint32_t i = 0; i < count; ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](uint32_t x, uint32_t y) { return sections[x] != sections[y] ? sections[x] < sections[y] : x < y; });
    std::pair<uint32_t, uint32_t> first{count, count};
    for (uint32_t k = 1; k < count; ++k) {
        const uint32_t earlier = order[k - 1], later = order[k];
        if (sections[earlier] != sections[later]) continue;
        // Within a run of equal sections the first two entries in table order
        // come first; later entries of the run repeat an earlier one too.
        if (later < first.first) first = {later, earlier};
    }
    return first;
}

}  // namespace

MeshFileCheck CheckMeshFile(const uint8_t* base, uint32_t buffer, uint32_t size) {
    MeshFileCheck check;
    const MeshBytes f{base, buffer, size};
    if (uint64_t{buffer} + size > (uint64_t{1} << 32)) {
        check.refusal = fmt::format("the buffer at 0x{:08X} of {} bytes runs past guest memory", buffer, size);
        return check;
    }
    if (size < kHeaderSize) {
        check.refusal = fmt::format("the file of {} bytes is shorter than its {}-byte header", size, kHeaderSize);
        return check;
    }
    const uint32_t count = f.U32(mf::kFileSectionCount);
    const uint32_t table = f.U32(mf::kFileSections);
    check.sections = count;
    const uint64_t table_bytes = uint64_t{4} * count;
    if (table < kHeaderSize) {
        check.refusal = fmt::format("the section table at {} overlaps the header", table);
        return check;
    }
    if (!f.Fits(table, table_bytes)) {
        check.refusal =
            fmt::format("the section table of {} entries at {} ends past the file's {} bytes", count, table, size);
        return check;
    }
    // Every section header first: the links name other sections' counts.
    std::vector<uint32_t> sections(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t section = f.U32(table + 4ull * i);
        sections[i] = section;
        if (section < kHeaderSize) {
            check.refusal = fmt::format("section {} at {} overlaps the header", i, section);
            return check;
        }
        if (!f.Fits(section, mf::kSectionHeaderSize)) {
            check.refusal = fmt::format("section {} at {} ends past the file's {} bytes", i, section, size);
            return check;
        }
        if (Overlap(section, mf::kSectionHeaderSize, table, table_bytes)) {
            check.refusal = fmt::format("section {} at {} overlaps the section table", i, section);
            return check;
        }
    }
    // A section named twice would be checked, and its records counted, once
    // for every entry; no file names one so.
    if (const auto [later, earlier] = RepeatedSection(sections); later < count) {
        check.refusal = fmt::format("section {} at {} is section {} again", later, sections[later], earlier);
        return check;
    }
    SliceChecks checks;
    for (uint32_t i = 0; i < count; ++i) {
        const int16_t slice_count = f.S16(sections[i] + mf::kSectionSliceCount);
        if (slice_count <= 0) continue;
        check.refusal = CheckSlices(f, Relocated{table, table_bytes}, checks, i, sections[i], slice_count);
        if (!check.refusal.empty()) return check;
    }
    for (uint32_t i = 0; i < count; ++i) {
        for (uint32_t k = 0; k < mf::kLinkCount; ++k) {
            const uint64_t link = sections[i] + mf::kSectionLinks + uint64_t{mf::kLinkSize} * k;
            if (f.S16(link) == -1) continue;
            const int16_t to_section = f.S16(link + 2);
            const int16_t to_slice = f.S16(link + 4);
            const bool known = to_section >= 0 && static_cast<uint32_t>(to_section) < count;
            if (!known || to_slice < 0 || to_slice >= f.S16(sections[to_section] + mf::kSectionSliceCount)) {
                ++check.broken_links;
            }
        }
    }
    return check;
}

void AcceptMeshFile(const uint8_t* base, const CourseCompletion& completion, uint32_t file) {
    if (file != completion.buffer()) {
        RefuseCourseFile(completion, "mesh",
                         fmt::format("the record holds 0x{:08X}, not the buffer 0x{:08X} that was read", file,
                                     completion.buffer()));
    }
    const MeshFileCheck check = CheckMeshFile(base, file, completion.size());
    if (!check.refusal.empty()) RefuseCourseFile(completion, "mesh", check.refusal);
    if (check.sections == 0) base::Log(base::LogLevel::kError, "course mesh has no sections");
    if (check.broken_links != 0) {
        base::Log(base::LogLevel::kError, "course mesh has {} links out of range (taken as no link)",
                  check.broken_links);
    }
}

}  // namespace track_collision
