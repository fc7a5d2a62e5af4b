#include "track_collision/mesh_file_check.h"

#include <fmt/format.h>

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

// The slices of section i with everything they name; empty when they fit.
// A slice, polygon or wall lying on a word the relocation rewrites would be
// read changed (its counts and indices raised by the buffer's address), so
// it is refused as well. Polygons and walls that several slices share are
// checked once.
std::string CheckSlices(const MeshBytes& f, const Relocated& relocated, uint32_t i, uint64_t section,
                        int16_t slice_count) {
    const SectionArrays a = ArraysOf(f, section);
    std::vector<bool> polygon_done(0x20000, false), wall_done(0x20000, false);
    for (int j = 0; j < slice_count; ++j) {
        const uint64_t slice = a.slices + uint64_t{mf::kSliceSize} * static_cast<uint32_t>(j);
        if (!f.Fits(slice, mf::kSliceSize)) return fmt::format("section {} slice {} ends past the file", i, j);
        if (relocated.Hit(slice, mf::kSliceSize))
            return fmt::format("section {} slice {} overlaps the section table", i, j);
        const int corners = f.U16(slice + mf::kSliceCorners + 6) == mf::kNoCorner ? 3 : 4;
        for (int k = 0; k < corners; ++k) {
            const uint16_t point = f.U16(slice + mf::kSliceCorners + 2 * k);
            if (!f.Fits(a.points + uint64_t{mf::kPointSize} * point, mf::kPointSize))
                return fmt::format("section {} slice {} corner {} (point {}) lies past the file", i, j, k, point);
        }
        const uint32_t first_polygon = f.U16(slice + mf::kSliceFirstPolygon);
        const uint32_t polygon_count = f.U16(slice + mf::kSlicePolygonCount);
        for (uint32_t p = first_polygon; p < first_polygon + polygon_count; ++p) {
            if (polygon_done[p]) continue;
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
            polygon_done[p] = true;
        }
        const uint32_t wall_first = f.U16(slice + mf::kSliceWallFirst);
        const uint32_t wall_total = f.U16(slice + mf::kSliceWallTotal);
        for (uint32_t w = wall_first; w < wall_first + wall_total; ++w) {
            if (wall_done[w]) continue;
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
            wall_done[w] = true;
        }
    }
    return {};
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
    for (uint32_t i = 0; i < count; ++i) {
        const int16_t slice_count = f.S16(sections[i] + mf::kSectionSliceCount);
        if (slice_count <= 0) continue;
        check.refusal = CheckSlices(f, Relocated{table, table_bytes}, i, sections[i], slice_count);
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
