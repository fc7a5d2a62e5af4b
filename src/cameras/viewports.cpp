// The viewports' natives. Scalar steps round each operation to single as
// the title's fadds/fsubs/fmuls do; the rear view's normalisation is the
// vector unit's, inside a flush zone.
#include "cameras/viewports.h"

#include <bit>
#include <cmath>

#include "c_runtime/trig_functions.h"
#include "cameras/passes.h"
#include "cameras/viewport_roll.h"
#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "memory/native_heap.h"
#include "ppc_double_ops.h"
#include "records/viewport.h"
#include "vector_library/float_rules.h"

namespace cameras {
namespace {

namespace vp = viewport;
using vector_library::AddF;
using vector_library::DivF;
using vector_library::MulF;
using vector_library::SubF;

// Derives a viewport's entries in guest memory from its eye, target, up and centre. Set and LookAt
// store those vectors and then run the same update as Update, so the entries follow within one
// call. Entry 0 is refreshed early because later views read its eye. Zoom and roll have their own
// setters, and the update does not recompute them. Words that need no arithmetic move as raw bits;
// the rest goes through helpers that round to single, so the order of operations is part of the
// result.
uint32_t Bits(const uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
float Float(const uint8_t* base, uint32_t address) { return std::bit_cast<float>(Bits(base, address)); }
void Put(uint8_t* base, uint32_t address, uint32_t bits) { guest::store_be<uint32_t>(base, address, bits); }
void PutFloat(uint8_t* base, uint32_t address, float value) { Put(base, address, std::bit_cast<uint32_t>(value)); }
void PutVec(uint8_t* base, uint32_t address, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    Put(base, address, a);
    Put(base, address + 4, b);
    Put(base, address + 8, c);
    Put(base, address + 12, d);
}
// Reads all four words before writing the first, so overlapping source and destination still copy
// correctly.
void CopyVec(uint8_t* base, uint32_t to, uint32_t from) {
    uint32_t words[4];
    for (uint32_t i = 0; i < 4; ++i) words[i] = Bits(base, from + 4 * i);
    PutVec(base, to, words[0], words[1], words[2], words[3]);
}
// lvx/stvx: the 16 bytes at the address with its low four bits cleared.
void CopyAligned(uint8_t* base, uint32_t to, uint32_t from) { CopyVec(base, to & ~15u, from & ~15u); }

uint32_t EntryField(uint32_t viewport, uint32_t k, uint32_t field) { return viewport + vp::Entry(k) + field; }

// The rear view's direction scaled to unit length by the reciprocal root
// estimate and one refinement step; a zero length gives (d, d, d, d).
void NormalizeByEstimate(float n[4]) {
    vector_library::FlushZone zone;
    for (int k = 0; k < 4; ++k) vector_library::Pin(n[k]);
    // The fourth lane is left out of the length, though it is scaled with the others below. The
    // grouping (0 + z²) + (y² + x²) matters: another order can round differently.
    const float d = AddF(AddF(0.0f, MulF(n[2], n[2])), AddF(MulF(n[1], n[1]), MulF(n[0], n[0])));
    // Without this case 1/0 would give infinity and 0 times infinity a NaN. Very small lanes can
    // land here too, since their squares may flush to zero.
    if (d == 0.0f) {
        for (int k = 0; k < 4; ++k) n[k] = d;
    } else {
        const float r0 = DivF(1.0f, vector_library::SqrtF(d));
        // One Newton step for 1/sqrt(d): r0 + r0 * (0.5 - r0² * d/2). With d = 4, r0 = 0.5 and the
        // correction is 0.5 - 0.25 * 2 = 0, so r1 stays 0.5.
        const float r1 = AddF(r0, MulF(r0, SubF(0.5f, MulF(MulF(r0, r0), MulF(d, 0.5f)))));
        for (int k = 0; k < 4; ++k) n[k] = MulF(n[k], r1);
    }
    for (int k = 0; k < 4; ++k) vector_library::Pin(n[k]);
}

// Places the rear entry's target at a fixed distance from the eye, along the direction to the goal
// with its y replaced. View kind 1 aims at the alternative target, any other kind at the normal
// one.
void UpdateRearView(uint8_t* base, uint32_t v) {
    const uint32_t target = EntryField(v, vp::kRearEntry, vp::kEntryTarget);
    const uint32_t goal = Bits(base, v + vp::kViewKind) == 1 ? v + vp::kAltTarget : v + vp::kTarget;
    float n[4];
    for (uint32_t i = 0; i < 3; ++i) n[i] = SubF(Float(base, goal + 4 * i), Float(base, v + vp::kEye + 4 * i));
    // Replaces the y difference before normalising, so the height between eye and goal has no
    // effect on the direction.
    n[1] = Float(base, vp::kRearY);
    // The old w is scaled by the normalisation and written back, but not multiplied by g; a zero
    // length sets it to zero.
    n[3] = Float(base, target + 12);
    NormalizeByEstimate(n);
    const float g = Float(base, vp::kRearScale);
    for (uint32_t i = 0; i < 3; ++i) n[i] = AddF(Float(base, v + vp::kEye + 4 * i), MulF(n[i], g));
    for (uint32_t i = 0; i < 4; ++i) PutFloat(base, target + 4 * i, n[i]);
    CopyVec(base, EntryField(v, vp::kRearEntry, vp::kEntryEye), v + vp::kEye);
    CopyVec(base, EntryField(v, vp::kRearEntry, vp::kEntryUp), v + vp::kUp);
}

// Entry k's target: the source's three words but lane `lane` moved by
// +-u (w kept).
void StepTarget(uint8_t* base, uint32_t target, uint32_t source, uint32_t lane, bool add, float u) {
    for (uint32_t i = 0; i < 3; ++i) {
        const float p = Float(base, source + 4 * i);
        if (i == lane) {
            PutFloat(base, target + 4 * i, add ? AddF(p, u) : SubF(p, u));
        } else {
            // Copied as an integer word, so the unmoved lanes keep their exact bits.
            Put(base, target + 4 * i, Bits(base, source + 4 * i));
        }
    }
}

// Fills entry 2 according to the mode, then the entries from 3 on with views from the centre along
// fixed axes.
void UpdateAxisViews(uint8_t* base, uint32_t v, uint32_t z, uint32_t u, float uf) {
    const uint32_t centre = v + vp::kCentre;
    const uint32_t mode = static_cast<uint32_t>(Mode(base, 1));
    // Modes other than 0 and 1 leave entry 2 as the previous update left it.
    if (mode == 1) {
        CopyVec(base, EntryField(v, 2, vp::kEntryEye), centre);
        StepTarget(base, EntryField(v, 2, vp::kEntryTarget), centre, 0, true, uf);
        PutVec(base, EntryField(v, 2, vp::kEntryUp), z, u, z, z);
    } else if (mode == 0) {
        CopyVec(base, EntryField(v, 2, vp::kEntryEye), centre);
        // Looks from the centre towards entry 0's eye, so entry 0 must already hold the new
        // vectors.
        CopyVec(base, EntryField(v, 2, vp::kEntryTarget), EntryField(v, 0, vp::kEntryEye));
        PutVec(base, EntryField(v, 2, vp::kEntryUp), z, u, z, u);
    }
    const uint32_t g = Bits(base, vp::kRearScale);
    struct Axis {
        uint32_t lane;
        bool add;
        uint32_t up[4];
    };
    // Row k - 3 serves entry k: -x, +y, -y, +z, -z for entries 3 to 7. The two y views take their
    // up from lane 2, because an up along y would be parallel to the view. A larger kLastAxisEntry
    // needs more rows here.
    const Axis axes[5] = {{0, false, {z, u, z, z}},
                          {1, true, {z, z, g, z}},
                          {1, false, {z, z, u, z}},
                          {2, true, {z, u, z, z}},
                          {2, false, {z, u, z, z}}};
    for (uint32_t k = 3; k <= vp::kLastAxisEntry; ++k) {
        const Axis& a = axes[k - 3];
        CopyVec(base, EntryField(v, k, vp::kEntryEye), centre);
        // For k = 6 the row is axes[3], lane 2 added: with a step of 1, centre (1, 2, 3) gives
        // target (1, 2, 4).
        StepTarget(base, EntryField(v, k, vp::kEntryTarget), centre, a.lane, a.add, uf);
        PutVec(base, EntryField(v, k, vp::kEntryUp), a.up[0], a.up[1], a.up[2], a.up[3]);
    }
}

// Looks from entry 0's eye along negative lane 2. The target is stepped from the eye just copied,
// so the copy must come first.
void UpdateDownView(uint8_t* base, uint32_t v, uint32_t k, uint32_t z, uint32_t u, float uf) {
    const uint32_t eye = EntryField(v, k, vp::kEntryEye);
    CopyVec(base, eye, EntryField(v, 0, vp::kEntryEye));
    StepTarget(base, EntryField(v, k, vp::kEntryTarget), eye, 2, false, uf);
    PutVec(base, EntryField(v, k, vp::kEntryUp), z, u, z, u);
}

// Puts eye and target on one line through the centre's x and z. The eye's height is the viewport's
// overhead scale times a constant, and the centre's y is not used: centre (10, 5, 20) gives eye
// (10, s, 20).
void UpdateOverhead(uint8_t* base, uint32_t v, uint32_t z, uint32_t u) {
    const float s = MulF(Float(base, v + vp::kOverheadScale), Float(base, vp::kHalfScale));
    const uint32_t px = Bits(base, v + vp::kCentre), pz = Bits(base, v + vp::kCentre + 8);
    const uint32_t entry = EntryField(v, vp::kOverheadEntry, 0);
    PutVec(base, entry + vp::kEntryEye, px, std::bit_cast<uint32_t>(s), pz, u);
    PutVec(base, entry + vp::kEntryTarget, px, z, pz, u);
    PutVec(base, entry + vp::kEntryUp, z, z, u, u);
}

// Rebuilds the entries in dependency order; the axis and down views read entry 0, so they must
// follow its refresh.
uint32_t UpdateEntriesBody(uint8_t* base, uint32_t v) {
    // Saves entry 0's three vectors before the next line overwrites them; swapped, the previous
    // view would equal the new one.
    for (uint32_t w = 0; w < 48; w += 16) CopyVec(base, v + vp::kPrevious + w, EntryField(v, 0, vp::kEntryEye + w));
    for (uint32_t w = 0; w < 48; w += 16) CopyVec(base, EntryField(v, 0, vp::kEntryEye + w), v + vp::kEye + w);
    UpdateRearView(base, v);
    const uint32_t z = Bits(base, vp::kZero), u = Bits(base, vp::kOne);
    const float uf = Float(base, vp::kOne);
    UpdateAxisViews(base, v, z, u, uf);
    for (uint32_t k = vp::kFirstDownEntry; k <= vp::kLastDownEntry; ++k) UpdateDownView(base, v, k, z, u, uf);
    for (uint32_t w = 0; w < 48; w += 16)
        CopyVec(base, EntryField(v, vp::kCopyEntry, vp::kEntryEye + w), v + vp::kEye + w);
    UpdateOverhead(base, v, z, u);
    UpdateDownView(base, v, vp::kLastEntry, z, u, uf);
    return v + vp::kResultOffset;
}

}  // namespace

uint32_t ViewportUpdateEntries(uint8_t* base, uint32_t viewport) {
    QEL_LOG_ONCE("sub_820AA550 Viewport::UpdateEntries");
    return UpdateEntriesBody(base, viewport);
}

uint32_t ViewportUpdate(uint8_t* base, uint32_t viewport) {
    QEL_LOG_ONCE("sub_820AAE40 Viewport::Update");
    return ViewportUpdateEntries(base, viewport);
}

uint32_t ViewportSet(uint8_t* base, uint32_t viewport, uint32_t eye, uint32_t target, uint32_t up,
                     uint32_t centre) {
    QEL_LOG_ONCE("sub_820AAE48 Viewport::Set");
    // The viewport's own field addresses are rounded down to 16 as well as the arguments. The
    // copies run in order, so an argument pointing at a field already written here reads its new
    // value.
    CopyAligned(base, viewport + vp::kEye, eye);
    CopyAligned(base, viewport + vp::kTarget, target);
    CopyAligned(base, viewport + vp::kUp, up);
    CopyAligned(base, viewport + vp::kCentre, centre);
    return ViewportUpdateEntries(base, viewport);
}

uint32_t ViewportLookAt(uint8_t* base, uint32_t viewport, uint32_t eye, uint32_t target) {
    QEL_LOG_ONCE("sub_820AAF68 Viewport::LookAt");
    CopyAligned(base, viewport + vp::kEye, eye);
    CopyAligned(base, viewport + vp::kTarget, target);
    const uint32_t z = Bits(base, vp::kZero), u = Bits(base, vp::kOne);
    PutVec(base, viewport + vp::kUp, z, u, z, u);
    CopyAligned(base, viewport + vp::kCentre, target);
    return ViewportUpdateEntries(base, viewport);
}

// The zoom argument reaches the entries outside the axis range and the overhead entry. Axis
// entries get a zoom computed from the cube size, and the overhead entry one from its scale.
double ViewportSetZoom(uint8_t* base, uint32_t viewport, double zoom) {
    QEL_LOG_ONCE("sub_820AAE90 Viewport::SetZoom");
    const float size = vector_library::ToFloat(static_cast<double>(Bits(base, vp::kCubeSize)));
    const float q = MulF(Float(base, vp::kHalfScale), size);
    const double atan_q = c_runtime::Atan(static_cast<double>(q));
    const float angle = vector_library::ToFloat(atan_q);
    const float axis_zoom = MulF(Float(base, vp::kAxisZoomScale), angle);
    const float single_zoom = vector_library::ToFloat(zoom);
    for (uint32_t k = 0; k < vp::kEntryCount; ++k) {
        if (k == vp::kOverheadEntry) continue;
        const bool axis = k >= vp::kFirstAxisEntry && k <= vp::kLastAxisEntry;
        PutFloat(base, EntryField(viewport, k, vp::kEntryZoom), axis ? axis_zoom : single_zoom);
    }
    // Inverse to the overhead scale: doubling the scale halves this zoom. UpdateOverhead takes the
    // height from the same scale without writing the zoom, so a changed scale needs both calls.
    const float overhead =
        MulF(Float(base, vp::kOverheadZoomScale), DivF(Float(base, vp::kOne), Float(base, viewport + vp::kOverheadScale)));
    PutFloat(base, EntryField(viewport, vp::kOverheadEntry, vp::kEntryZoom), overhead);
    // Returns the arctangent as a double, before the rounding used for the axis zoom.
    return atan_q;
}

// Shifts the roll by h, brings it into the range z to l by whole periods, then shifts back. If h
// were 3, l 6 and z 0, a roll of 10 would go 13, 7, 1 and be stored as -2.
void ViewportSetRoll(uint8_t* base, uint32_t viewport, double roll) {
    QEL_LOG_ONCE("sub_820AA2D0 Viewport::SetRoll");
    const float h = Float(base, vp::kRollOffset), l = Float(base, vp::kRollPeriod), z = Float(base, vp::kZero);
    float c = vector_library::ToFloat(ppc_ops::Fadd(roll, static_cast<double>(h)));
    bool stuck = false;
    // The comparison is strict, so an angle exactly at l stays. A NaN fails both loop tests and is
    // stored as a NaN.
    while (c > l) {
        const float next = SubF(c, l);
        if (RollStuck(c, next)) {  // qel-fix: see cameras/viewport_roll.h
            stuck = true;
            break;
        }
        // Advances after the progress test, so a stuck loop leaves c at its last value for the
        // store below.
        c = next;
    }
    while (!stuck && z > c) {
        const float next = AddF(c, l);
        if (RollStuck(c, next)) {  // qel-fix: see cameras/viewport_roll.h
            stuck = true;
            break;
        }
        c = next;
    }
    if (stuck) ReportRollStuck(roll);
    const float a = SubF(c, h);
    for (uint32_t k = 0; k < vp::kEntryCount; ++k) {
        if (k == vp::kOverheadEntry) continue;
        // The rear entry takes the roll with opposite sign; the overhead entry's roll is never
        // written here.
        PutFloat(base, EntryField(viewport, k, vp::kEntryRoll), k == vp::kRearEntry ? vector_library::NegF(a) : a);
    }
}

bool ReleaseViewports(uint8_t* base) {
    const uint32_t table = Bits(base, vp::kTableWord);
    // Both viewport addresses are read while the table still exists, because it is freed below.
    const uint32_t first = Bits(base, table + vp::TableEntry(0));
    const uint32_t second = Bits(base, table + vp::TableEntry(1));
    // All three blocks are tested before the first is freed. On false the caller runs the
    // translated release on the same blocks, so a partial release here would free some of them
    // twice.
    if (!memory::IsPages(table) || !memory::IsPages(first) || !memory::IsPages(second)) return false;
    QEL_LOG_ONCE("sub_820AA430 Viewports::Release");
    memory::FreePages(first);
    memory::FreePages(second);
    memory::FreePages(table);
    // Clears the word so that it no longer points at the freed table.
    Put(base, vp::kTableWord, 0);
    return true;
}

}  // namespace cameras
