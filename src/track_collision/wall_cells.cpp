// The cells a wall query tests natively: the cell under each of the box's
// four wheels with its slices on either side and the cells its section's
// links lead to from those three slices, each cell once and each inside the
// mesh.
#include "collision/collision_shape.h"
#include "collision/shapes.h"
#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "track_collision/guest_words.h"
#include "track_collision/mesh_format.h"
#include "track_collision/wall_query.h"

namespace track_collision {
namespace {

namespace wq = wall_query;

// The gathering's frame words: the cell's slice + 1 and slice - 1, and a
// link's cell, each as one word; AddCell keeps the cell it was given at +28
// of its caller's frame.
constexpr uint32_t kNextSliceCell = 80;
constexpr uint32_t kPreviousSliceCell = 84;
constexpr uint32_t kLinkCell = 88;
constexpr uint32_t kAddCellWord = 28;

uint16_t Half(const uint8_t* base, uint32_t a) { return guest::load_be<uint16_t>(base, a); }
void SetHalf(uint8_t* base, uint32_t a, uint16_t v) { guest::store_be<uint16_t>(base, a, v); }

}  // namespace

bool WallQueryGatherCells(uint8_t* base, uint32_t query, uint32_t mesh, uint32_t frame, uint32_t* count) {
    uint32_t box = 0;
    if (!collision::CollisionShapeCurrent(base, Word(base, query + wq::kShape), box) || !collision::IsBox(base, box))
        return false;
    QEL_LOG_ONCE("sub_820FC188 WallQuery::GatherCells");
    const uint32_t pairs = collision::BoxCornerCount() / 2;
    SetWord(base, query + wq::kCellCount, 0);
    const uint32_t file = Word(base, mesh + mesh::kRecordFile);
    for (uint32_t k = 0; k < pairs; ++k) {
        const uint32_t position = collision::BoxCacheWord(base, box, k);
        // qel-fix: the title reads the cell at guest 0 for a cache word of 0;
        // such a corner adds no cell.
        if (position == 0) continue;
        const uint32_t cell = Word(base, position);
        const auto section = static_cast<int16_t>(cell >> 16);
        const auto slice = static_cast<int16_t>(cell);
        // qel-fix: the title reads the section of whatever cell the wheel's
        // track position holds (-1 for a wheel off the mesh), and its walls
        // then come from the wrong record: a cell outside the mesh adds no
        // cell and so no walls.
        if (!mesh::CellInMesh(base, file, section, slice)) continue;
        if (WallQueryAddCell(base, query, cell, frame) == 0) continue;  // its neighbours are in already
        const uint32_t record = mesh::Section(base, file, section);
        const auto up = static_cast<int16_t>(slice + 1);
        const auto down = static_cast<int16_t>(slice - 1);
        SetWord(base, frame + kNextSliceCell, cell);
        SetWord(base, frame + kPreviousSliceCell, cell);
        SetHalf(base, frame + kNextSliceCell + mesh::kCellSlice, static_cast<uint16_t>(up));
        SetHalf(base, frame + kPreviousSliceCell + mesh::kCellSlice, static_cast<uint16_t>(down));
        if (up < mesh::SliceCount(base, record))
            WallQueryAddCell(base, query, Word(base, frame + kNextSliceCell), frame);
        if (down >= 0) WallQueryAddCell(base, query, Word(base, frame + kPreviousSliceCell), frame);
        for (uint32_t l = 0; l < mesh::kLinkCount; ++l) {
            const uint32_t link = mesh::Link(record, l);
            const auto from = static_cast<int16_t>(Half(base, link + mesh::kLinkFromSlice));
            if (from == -1 || (from != slice && from != up && from != down)) continue;
            const uint16_t to_section = Half(base, link + mesh::kLinkSection);
            const uint16_t to_slice = Half(base, link + mesh::kLinkSlice);
            SetHalf(base, frame + kLinkCell + mesh::kCellSection, to_section);
            SetHalf(base, frame + kLinkCell + mesh::kCellSlice, to_slice);
            // qel-fix: the title adds a link's cell as the file gives it, and
            // its cell test then reads that section's slice wherever it
            // lies: a link outside the mesh (the one the mesh's load logs as
            // taken as no link) adds no cell.
            if (!mesh::CellInMesh(base, file, static_cast<int16_t>(to_section), static_cast<int16_t>(to_slice)))
                continue;
            WallQueryAddCell(base, query, Word(base, frame + kLinkCell), frame);
        }
    }
    *count = Word(base, query + wq::kCellCount);
    return true;
}

uint32_t WallQueryAddCell(uint8_t* base, uint32_t query, uint32_t cell, uint32_t frame) {
    SetWord(base, frame + kAddCellWord, cell);
    const auto n = static_cast<int32_t>(Word(base, query + wq::kCellCount));
    uint32_t added = 1;
    for (int32_t i = 0; i < n; ++i) {
        if (Word(base, query + wq::kCells + 4u * static_cast<uint32_t>(i)) == cell) {
            added = 0;
            break;
        }
    }
    if (added != 0) {
        SetWord(base, query + wq::kCells + 4u * static_cast<uint32_t>(n), cell);
        SetWord(base, query + wq::kCellCount, static_cast<uint32_t>(n + 1));
    }
    QEL_LOG_ONCE("sub_820FC110 WallQuery::AddCell");
    return added;
}

}  // namespace track_collision
