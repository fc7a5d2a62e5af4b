/*
 * Builds the object's rings as guest vertices and files each point's u and v in a map of columns,
 * keyed by quantised x and then y. BuildRings computes a vertex, appends it, raises the count and
 * hands the point to AddRingPoint, which finds or makes the column and adds the entry if it is
 * new. Both decline only before their first lasting write; a failure after that ends the process.
 */
#include "screen_objects/rings.h"

#include <bit>
#include <cstdlib>

#include "base/log.h"
#include "c_runtime/math_functions.h"
#include "c_runtime/trig_functions.h"
#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "kivo/logging.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "records/screen_object_setup.h"
#include "records/screen_objects.h"
#include "screen_objects/uv_trees.h"

namespace screen_objects {
namespace {

namespace su = setup;

uint32_t Load(const uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
void Store(uint8_t* base, uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); }
double LoadK(const uint8_t* base, uint32_t address) {
    return static_cast<double>(std::bit_cast<float>(Load(base, address)));
}
double LoadDouble(const uint8_t* base, uint32_t address) {
    return std::bit_cast<double>(guest::load_be<uint64_t>(base, address));
}
void StoreSingle(uint8_t* base, uint32_t address, double value) { Store(base, address, ppc_ops::DoubleToSingleBits(value)); }

// Logging is flushed by hand because abort runs no destructors or exit handlers.
[[noreturn]] void Fail(const char* line) {
    base::Log(base::LogLevel::kError, "{}", line);
    kivo::FlushLogging();
    std::abort();
}

// floor(fma(p, SC, OF)) IN, in double, as the guest forms a key.
double Key(const uint8_t* base, double p) {
    // Points whose scaled values share a whole part share a key: 12.2 and 12.9 both floor to 12.
    // The add is fused and rounds once; two roundings could cross a whole number and give another
    // key.
    const double scaled = ppc_ops::Fmadd(p, LoadDouble(base, su::rings::kKeyScale), LoadDouble(base, su::rings::kKeyOffset));
    return ppc_ops::Fmul(c_runtime::Floor(scaled), LoadDouble(base, su::rings::kKeyStep));
}

// The entry (qy, u, v) at `at`.
void StoreEntry(uint8_t* base, uint32_t at, double qy, double u, double v) {
    guest::store_be<uint64_t>(base, at, std::bit_cast<uint64_t>(qy));
    StoreSingle(base, at + 8, u);
    StoreSingle(base, at + 12, v);
}

void ConstructColumnOrFail(uint8_t* base, uint32_t column) {
    if (!ColumnConstruct(base, column)) Fail("ScreenObject::AddRingPoint: a new column refused its point");
}

void DestroyOrFail(uint8_t* base, uint32_t column) {
    if (!ColumnDestroy(base, column).destroyed) Fail("ScreenObject::AddRingPoint: a temporary column not destroyed");
}

}  // namespace

std::optional<RingResult> AddRingPoint(uint8_t* base, uint32_t object, float x, float y, float u, float v,
                                     uint32_t frame) {
    QEL_LOG_ONCE("sub_82132778 ScreenObject::AddRingPoint");
    namespace f = su::frames;
    const uint32_t map = object + object::kMap;
    // Tested before any column is built, since a refusal after that aborts.
    if (!CanAllocate(base) || Load(base, map + container::kCount) > 0x0AAAAAA8u) return std::nullopt;
    const uint32_t low = frame - f::kAddRingPoint;  // the guest function's r1
    const uint32_t result = low + f::kResult;       // where its calls leave their results
    const double qx = Key(base, x), qy = Key(base, y);
    const Iterator found = MapFind(base, map, qx);
    if (found.node == Load(base, map + container::kHead)) {
        const uint32_t column = low + f::kColumn, entry = low + f::kEntry;
        const uint32_t pair = low + f::kPair, copy = low + f::kPairCopy;
        // A new qx takes four columns: this temporary, one in the pair, one in the pair's copy,
        // and the map node's own, which MapInsertUnique fills from the copy.
        ConstructColumnOrFail(base, column);
        StoreEntry(base, entry, qy, u, v);
        if (!ColumnInsertUnique(base, column, entry)) Fail("ScreenObject::AddRingPoint: a new column refused its point");
        guest::store_be<uint64_t>(base, pair, std::bit_cast<uint64_t>(qx));
        ConstructColumnOrFail(base, pair + map_node::kElementColumn);
        ColumnCopy(base, pair + map_node::kElementColumn, column);
        guest::store_be<uint64_t>(base, copy, std::bit_cast<uint64_t>(qx));
        ConstructColumnOrFail(base, copy + map_node::kElementColumn);
        ColumnCopy(base, copy + map_node::kElementColumn, pair + map_node::kElementColumn);
        if (!MapInsertUnique(base, map, copy)) Fail("ScreenObject::AddRingPoint: the map refused a column (a broken tree)");
        // Read before the column is destroyed, because ColumnDestroy sets this word to 0.
        const uint32_t head = Load(base, column + container::kHead);
        DestroyOrFail(base, copy + map_node::kElementColumn);
        DestroyOrFail(base, pair + map_node::kElementColumn);
        DestroyOrFail(base, column);
        return RingResult{head, qx};  // the last destructor's answer; f1 as the map's lookup left it
    }
    const uint32_t column = found.node + map_node::kColumn;
    // Comes before the lookup, so a full column declines even for a qy it already holds.
    if (Load(base, column + container::kCount) > 0x0FFFFFFDu) return std::nullopt;
    // An existing entry wins: a later point with the same qx and qy leaves the stored u and v
    // alone.
    if (ColumnFind(base, column, qy).node == Load(base, column + container::kHead)) {
        StoreEntry(base, low + f::kEntry, qy, u, v);
        ColumnInsertUnique(base, column, low + f::kEntry);
    }
    // Find and the insert both answer their result's address; the guest's
    // result words there are its own scratch.
    return RingResult{result, qy};
}

std::optional<RingResult> BuildRings(uint8_t* base, uint32_t object, uint32_t r1) {
    QEL_LOG_ONCE("sub_821329B8 ScreenObject::BuildRings");
    if (!CanAllocate(base) || Load(base, object + object::kMapSize) != 0) return std::nullopt;
    // 20 rings of 36 spokes with an inner and an outer point each: 20 * 36 * 2 = 1,440.
    constexpr uint32_t kPoints = su::rings::kCount * (su::rings::kSpokeEnd / su::rings::kSpokeStep) * 2;
    // The points are taken off the room, not added to the count, where the sum could wrap:
    // 0xFFFFFFFF + 1,440 gives 1,439 in 32 bits.
    if (Load(base, object + object::kRingCount) > object::kRingRoom - kPoints) return std::nullopt;
    using namespace ppc_ops;
    const double w = UnsignedWordToSingle(Load(base, object + object::kWidth));
    const double h = UnsignedWordToSingle(Load(base, object + object::kHeight));
    const uint32_t frame = r1 - su::frames::kBuildRings;
    RingResult last;
    for (uint32_t m = 0; m < su::rings::kCount; ++m) {
        for (uint32_t t = 0; t < su::rings::kSpokeEnd; t += su::rings::kSpokeStep) {
            const double alpha = Fmuls(WordToSingle(t), LoadK(base, su::rings::kDegrees));
            const double co = Frsp(c_runtime::Cos(alpha)), si = Frsp(c_runtime::Sin(alpha));
            for (uint32_t outer = 0; outer < 2; ++outer) {
                const double rs = LoadK(base, su::rings::kSpacing);
                // One ring's outer radius is the next ring's inner one, so those points repeat,
                // and at m = 0 the 36 inner points all lie on the centre. The 1,440 vertices thus
                // file at most 1 + 20 * 36 = 721 entries.
                const double r = outer == 0 ? Fmuls(WordToSingle(m), rs) : Fmuls(rs, WordToSingle(m + 1));
                const double k = LoadK(base, kCentreWord);
                const double u = Fmadds(co, r, k), v = Fmadds(si, r, k);
                const double x = Fmuls(w, u), y = Fmuls(v, h);
                const uint32_t count = Load(base, object + object::kRingCount);
                const uint32_t at = object + object::kRings + vertex::kSize * count;
                StoreSingle(base, at + vertex::kX, x);
                StoreSingle(base, at + vertex::kY, y);
                Store(base, at + vertex::kColour, su::rings::kColour);
                StoreSingle(base, at + vertex::kU, u);
                StoreSingle(base, at + vertex::kV, v);
                // Raised before filing, and for repeated points too: each point gets a vertex even
                // when the map takes no new entry.
                Store(base, object + object::kRingCount, count + 1);
                const auto added = AddRingPoint(base, object, static_cast<float>(x), static_cast<float>(y),
                                                static_cast<float>(u), static_cast<float>(v), frame);
                // Vertices are already stored by now, so declining would break the promise that
                // nothing was written.
                if (!added) Fail("ScreenObject::BuildRings: AddRingPoint refused a point after its checks");
                last = *added;
            }
        }
    }
    return last;
}

}  // namespace screen_objects
