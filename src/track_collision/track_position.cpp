// The track position natively, and the overrides of its Update and Init
// behind native_collision_world. Floats are held as the guest's registers
// hold them and every step is one guest instruction's helper.
#include "track_collision/track_position.h"

#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "track_collision/course_files_ready.h"
#include "track_collision/flags.h"
#include "track_collision/ground_height.h"
#include "track_collision/guest_words.h"
#include "track_collision/mesh_constants.h"
#include "track_collision/mesh_format.h"
#include "track_collision/mesh_lookups.h"
#include "track_collision/route_file.h"
#include "track_route/following.h"

namespace track_collision {
namespace {

namespace tp = track_position_record;
using ppc_ops::Fadds;
using ppc_ops::Lfs;
using ppc_ops::Stfs;

constexpr uint32_t kRouteRecord = 0x826C5B10u;

int32_t Half(const uint8_t* base, uint32_t address) { return guest::load_be<int16_t>(base, address); }
void SetHalf(uint8_t* base, uint32_t address, int32_t value) {
    guest::store_be<uint16_t>(base, address, static_cast<uint16_t>(value));
}

// The mesh file, its section count (read again at each use, as the title
// does) and section i.
uint32_t MeshFile(const uint8_t* base) { return Word(base, mesh::kRecord + mesh::kRecordFile); }
int32_t SectionCount(const uint8_t* base) {
    return static_cast<int32_t>(Word(base, MeshFile(base) + mesh::kFileSectionCount));
}
uint32_t SectionAt(const uint8_t* base, int32_t index) { return mesh::Section(base, MeshFile(base), index); }

int32_t Contains(uint8_t* base, uint32_t section, int32_t slice, uint32_t point) {
    return TrackMeshSliceContains(base, mesh::Slice(base, section, slice), mesh::Points(base, section), point);
}

// A section's link l: where it leads, or nothing for an unused link.
struct Link {
    bool used;
    int32_t section, slice;
};
Link LinkOf(const uint8_t* base, uint32_t section, uint32_t l) {
    const uint32_t at = mesh::Link(section, l);
    if (Half(base, at + mesh::kLinkFromSlice) == -1) return {false, 0, 0};
    const int32_t to_section = Half(base, at + mesh::kLinkSection), to_slice = Half(base, at + mesh::kLinkSlice);
    // qel-fix: the title follows a link whose cell lies outside the mesh (a
    // section past the file's count, a slice outside that section) into the
    // tables; it is the link the load logs as taken as no link, and it is
    // skipped as an unused one.
    if (!mesh::CellInMesh(base, MeshFile(base), to_section, to_slice)) return {false, 0, 0};
    return {true, to_section, to_slice};
}

// sub_820F8090 TrackPosition::FindCell(r3 mesh record, r4 position, r5
// point), its status at frame + 80.
int32_t FindCell(uint8_t* base, uint32_t position, uint32_t point, uint32_t frame) {
    QEL_LOG_ONCE("sub_820F8090 TrackPosition::FindCell");
    const uint32_t status = frame + kFindCellStatus;
    SetWord(base, status, kCellFound);
    int32_t s = Half(base, position + tp::kSection);
    // qel-fix: the title takes any section but -1 as the table's index; one
    // outside the mesh is no cell, written as -1 and searched from scratch.
    if (s != -1 && (s < 0 || s >= SectionCount(base))) {
        s = -1;
        SetHalf(base, position + tp::kSection, s);
    }
    if (s == -1) {
        TrackPositionSearchLinked(base, position, point, mesh::kRecord);
        return kCellFound;
    }
    const uint32_t section = SectionAt(base, s);
    const int32_t j = Half(base, position + tp::kSlice);
    const int32_t n = mesh::SliceCount(base, section);
    // qel-fix: a slice outside its section holds nothing; the title tests
    // whatever record the index reaches.
    if (j >= 0 && j < n && Contains(base, section, j, point) != 0) return kCellFound;
    for (const int32_t d : {1, -1, 2, -2, 3, -3}) {
        const int32_t i = j + d;
        if (i >= 0 && i < n && Contains(base, section, i, point) != 0) {
            SetHalf(base, position + tp::kSlice, i);
            return kCellFound;
        }
    }
    if (j - 1 > 0 && j + 1 < n) {
        // Inside the section: the links' entry slices.
        for (uint32_t l = 0; l < mesh::kLinkCount; ++l) {
            const Link link = LinkOf(base, section, l);
            if (!link.used || Contains(base, SectionAt(base, link.section), link.slice, point) == 0) continue;
            SetHalf(base, position + tp::kSection, link.section);
            SetHalf(base, position + tp::kSlice, link.slice);
            return kCellFound;
        }
    } else {
        // At an end: the next slice past it, carried across the section.
        SetHalf(base, position + tp::kSlice, j + 1 >= n ? j + 1 : j - 1);
        if (TrackPositionCrossSection(base, position, point, mesh::kRecord) == 1) return kCellFound;
    }
    const uint32_t current = SectionAt(base, Half(base, position + tp::kSection));
    for (uint32_t l = 0; l < mesh::kLinkCount; ++l) {
        const Link link = LinkOf(base, current, l);
        if (!link.used) continue;
        const uint32_t there = SectionAt(base, link.section);
        int32_t k = TrackMeshFindSlice(base, there, link.slice, point);
        if (k == -1) k = TrackMeshFindSlice(base, there, -1, point);
        if (k != -1) {
            SetHalf(base, position + tp::kSection, link.section);
            SetHalf(base, position + tp::kSlice, k);
            break;
        }
    }
    if (Half(base, position + tp::kSlice) == -1) {
        SetWord(base, status, static_cast<uint32_t>(kCellByLinkedSearch));
        if (TrackPositionSearchLinked(base, position, point, mesh::kRecord) == 1) return kCellByLinkedSearch;
        SetWord(base, status, static_cast<uint32_t>(kCellByGlobalSearch));
        if (TrackPositionSearchAll(base, position, point, frame - kSearchAllFrame, mesh::kRecord) == 1)
            return kCellByGlobalSearch;
        SetHalf(base, position + tp::kSlice, j);
        SetWord(base, status, static_cast<uint32_t>(kCellLost));
        return kCellLost;
    }
    return kCellFound;
}

// The route slice of a normal route position: 0 <= section < the file's
// count and 0 <= offset < that section's slice count; 0 for any other.
uint32_t RouteSliceOfNormal(const uint8_t* base, uint32_t route_position) {
    const uint32_t file = Word(base, kRouteRecord + route_record::kFile);
    const int32_t section = Half(base, route_position + 0), offset = Half(base, route_position + 2);
    if (section < 0 || section >= static_cast<int32_t>(Word(base, file + route_file::kSectionCount))) return 0;
    const uint32_t record = Word(base, Word(base, file + route_file::kSections) + 4u * static_cast<uint32_t>(section));
    if (offset < 0 || offset >= Half(base, record + route_file::kSliceCount)) return 0;
    return record + route_file::kSectionHeader + route_file::kSliceSize * static_cast<uint32_t>(offset);
}

}  // namespace

int32_t TrackPositionCrossSection(uint8_t* base, uint32_t position, uint32_t point, uint32_t /*ignored*/) {
    QEL_LOG_ONCE("sub_820F71B0 TrackPosition::CrossSection");
    int32_t s = Half(base, position + tp::kSection);
    int32_t found = 0;
    int32_t c = Half(base, position + tp::kSlice);
    const uint32_t section = SectionAt(base, s);
    int32_t r = TrackMeshFindSlice(base, section, c > 0 ? c : 0, point);
    if (r != -1) found = 1, c = r;
    const int32_t n = mesh::SliceCount(base, section);
    if (c < 0 || c >= n) {
        bool linked = false;
        for (uint32_t l = 0; l < mesh::kLinkCount && !linked; ++l) {
            const Link link = LinkOf(base, section, l);
            if (!link.used) continue;
            r = TrackMeshFindSlice(base, SectionAt(base, link.section), link.slice, point);
            if (r != -1) found = 1, s = link.section, c = r, linked = true;
        }
        if (!linked) {
            // The other end of the section: its last slices for a candidate
            // before its start, its first for one past its end.
            r = TrackMeshFindSlice(base, section, c < 0 ? n - 1 : 0, point);
            if (r != -1) found = 1, c = r;
        }
    }
    SetHalf(base, position + tp::kSection, s);
    const int32_t count = mesh::SliceCount(base, SectionAt(base, s));
    SetHalf(base, position + tp::kSlice, c >= 0 && c < count ? c : 0);
    return found;
}

int32_t TrackPositionSearchLinked(uint8_t* base, uint32_t position, uint32_t point, uint32_t /*ignored*/) {
    QEL_LOG_ONCE("sub_820F7EE8 TrackPosition::SearchLinked");
    for (uint32_t slot = 0; slot < kTriedSectionSlots; ++slot) SetHalf(base, kTriedSections + 2 * slot, -1);
    uint32_t tried = 0;
    const int32_t s = Half(base, position + tp::kSection);
    if (s != -1) {
        const uint32_t section = SectionAt(base, s);
        for (uint32_t l = 0; l < mesh::kLinkCount; ++l) {
            const Link link = LinkOf(base, section, l);
            if (!link.used) continue;
            if (TrackMeshSectionOutcode(base, point, static_cast<int16_t>(link.section), mesh::kRecord) != 0) continue;
            const int32_t r = TrackMeshFindSlice(base, SectionAt(base, link.section), -1, point);
            if (r != -1) {
                SetHalf(base, position + tp::kSlice, r);
                SetHalf(base, position + tp::kSection, link.section);
                return 1;
            }
            SetHalf(base, kTriedSections + 2 * tried, link.section);
            ++tried;
        }
    }
    for (int32_t i = 0; i < SectionCount(base); ++i) {
        bool listed = false;
        for (uint32_t slot = 0; slot < tried && !listed; ++slot) listed = Half(base, kTriedSections + 2 * slot) == i;
        if (listed) continue;
        if (TrackMeshSectionOutcode(base, point, static_cast<int16_t>(i), mesh::kRecord) != 0) continue;
        const int32_t r = TrackMeshFindSlice(base, SectionAt(base, i), -1, point);
        if (r != -1) {
            SetHalf(base, position + tp::kSlice, r);
            SetHalf(base, position + tp::kSection, i);
            return 1;
        }
    }
    return 0;
}

int32_t TrackPositionSearchAll(uint8_t* base, uint32_t position, uint32_t point, uint32_t frame,
                               uint32_t /*ignored*/) {
    QEL_LOG_ONCE("sub_820F7E30 TrackPosition::SearchAll");
    const uint32_t best = frame + kSearchAllBest;
    Stfs(base, best, Lfs(base, kGlobalBestWord));
    int32_t result = 0;
    for (int32_t i = 0; i < SectionCount(base); ++i) {
        if (TrackMeshSectionOutcode(base, point, static_cast<int16_t>(i), mesh::kRecord) != 0) continue;
        const int32_t k = TrackMeshNearestSlice(base, SectionAt(base, i), point, best);
        if (k == -1) continue;
        SetHalf(base, position + tp::kSlice, k);
        SetHalf(base, position + tp::kSection, i);
        result = 1;
        if (Lfs(base, best) == Lfs(base, kContainedWord)) return 1;
    }
    return result;
}

namespace {
// One flag for Update's line, whether its entry or Init runs its body.
void LogUpdateOnce() { QEL_LOG_ONCE("sub_820F8470 TrackPosition::Update"); }
}  // namespace

void TrackPositionUpdate(uint8_t* base, uint32_t position, uint32_t frame) {
    LogUpdateOnce();
    // qel-fix: the title reads the mesh and the route whatever their states;
    // unless both files are relocated the update does nothing.
    if (!CourseFilesReady(base)) {
        WarnCourseFilesNotReady(base, "TrackPosition::Update");
        return;
    }
    TrackPositionUpdateBody(base, position, frame);
}

void TrackPositionUpdateBody(uint8_t* base, uint32_t position, uint32_t frame) {
    const uint32_t point = position + tp::kPoint;
    SetWord(base, frame + kUpdateRouteCopy, Word(base, position + tp::kRoute));
    FindCell(base, position, point, frame - kFindCellFrame);
    const double y0 = Lfs(base, point + 4);
    Stfs(base, point + 4, Fadds(y0, Lfs(base, kPointLiftWord)));
    const int kind = TrackMeshGroundHeight(base, mesh::kRecord, point, position, position + tp::kColour,
                                           position + tp::kNormal, frame - kGroundHeightFrame);
    if (kind < 0) Stfs(base, point + 4, y0);
    uint16_t flags = (static_cast<uint32_t>(kind) & ~16u) == 4 ? tp::kRaisedGroundFlag : 0;
    guest::store_be<uint16_t>(base, position + tp::kSurfaceFlags, flags);
    switch (TrackMeshSliceKind(base, mesh::kRecord, position)) {
        case 30: flags |= tp::kSliceKind30Flag; break;
        case 31: flags |= tp::kSliceKind31Flag; break;
        case 32: flags |= tp::kSliceKind32Flag; break;
        default: break;
    }
    guest::store_be<uint16_t>(base, position + tp::kSurfaceFlags, flags);
    track_route::Follow(base, kRouteRecord, position + tp::kRoute, point, frame + kUpdateRouteCopy,
                        frame - kFollowFrame);
}

void TrackPositionInit(uint8_t* base, uint32_t position, uint32_t frame) {
    QEL_LOG_ONCE("sub_820F8578 TrackPosition::Init");
    // qel-fix: as in Update, nothing unless both files are relocated.
    if (!CourseFilesReady(base)) {
        WarnCourseFilesNotReady(base, "TrackPosition::Init");
        return;
    }
    TrackPositionInitBody(base, position, frame);
}

void TrackPositionInitBody(uint8_t* base, uint32_t position, uint32_t frame) {
    track_route::Point(base, kRouteRecord, position + tp::kPoint, position + tp::kRoute, frame - kPointFrame);
    // qel-fix: the title copies the cell from the route slice of a route
    // position nobody normalised (any section and offset index the tables);
    // a position outside the route gives the cell -1, searched from scratch.
    const uint32_t slice = RouteSliceOfNormal(base, position + tp::kRoute);
    if (slice != 0) {
        SetHalf(base, position + tp::kSection, Half(base, slice + route_file::kMeshSection));
        SetHalf(base, position + tp::kSlice, Half(base, slice + route_file::kMeshSlice));
    } else {
        SetHalf(base, position + tp::kSection, -1);
        SetHalf(base, position + tp::kSlice, -1);
    }
    guest::store_be<uint16_t>(base, position + tp::kGroundKind, 0);
    guest::store_be<uint16_t>(base, position + tp::kSurfaceFlags, 0);
    // Update's body: the course files' test belongs to the two entries.
    LogUpdateOnce();
    TrackPositionUpdateBody(base, position, frame - kUpdateFrame);
}

namespace {

// Both take an address but compute in floats: flush mode off first.
void AdaptTrackPositionUpdate(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    TrackPositionUpdate(base, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r1) - kUpdateFrame);
}
void AdaptTrackPositionInit(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    TrackPositionInit(base, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r1) - kInitFrame);
}

}  // namespace
}  // namespace track_collision

QEL_OVERRIDE(sub_820F8470, native_collision_world, (&track_collision::AdaptTrackPositionUpdate))
QEL_OVERRIDE(sub_820F8578, native_collision_world, (&track_collision::AdaptTrackPositionInit))
