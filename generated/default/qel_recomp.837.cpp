// Translated function: the trackside zone file slot's load completion, run
// by the archive on its streaming thread once the zone's file is in the
// slot's buffer. The file's sets are fixed up (shot indices and curve key
// indices become pointers) and the slot is marked loaded; its state word is
// stored last, with release order, so that the race cameras on the main
// thread see a loaded slot only with its sets fixed up.
#include <algorithm>
#include <string>
#include <vector>

#include "base/log.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/trackside_cameras.h"
#include "trackside_slot_state.h"

PPC_FUNC(sub_820AC000);  // TracksideCameraSet::Fixup

namespace tc = trackside_cameras;
namespace ts = trackside_cameras::slot;
namespace tf = trackside_cameras::file;
namespace slot_state = trackside_slot_state;

using namespace ppc_ops;

namespace {

// r25 the key table, r26 the shot table, r27 the set count, r28 the set,
// r29 the slot, r30 the file, r31 the sets left.
constexpr uint32_t kOnLoadedFrame = 144;
constexpr unsigned kOnLoadedSaved = 7;
constexpr uint32_t kOnLoadedAfterFixup = tc::fn::kOnLoaded + 0x5C;
static_assert(kOnLoadedAfterFixup < tc::fn::kLookApply);

// The offsets of a shot's parameters, in the order the fix-up visits them:
// roll, zoom, then each half's base, car offset, car weight, route offset,
// route weight and route index.
std::vector<uint32_t> ShotParams() {
    std::vector<uint32_t> at = {tc::shot::kRoll, tc::shot::kZoom};
    for (const uint32_t half : {tc::shot::kEye, tc::shot::kTarget}) {
        for (uint32_t c = 0; c < 3; ++c) at.push_back(half + tc::half::kBase + tc::param::kSize * c);
        for (uint32_t c = 0; c < 3; ++c) at.push_back(half + tc::half::kCarOffset + tc::param::kSize * c);
        at.push_back(half + tc::half::kCarWeight);
        for (uint32_t c = 0; c < 3; ++c) at.push_back(half + tc::half::kRouteOffset + tc::param::kSize * c);
        at.push_back(half + tc::half::kRouteWeight);
        at.push_back(half + tc::half::kRouteIndex);
    }
    return at;
}

// qel-fix: the title takes a zone file's words as they come: a set's first
// shot and shot count place the shots it fixes up anywhere, and a curve's key
// index anywhere past the key table, so that the fix-up writes kind and
// pointer words outside the file, and a curve without a last key sends the
// evaluation's key search on past the file. The file is checked before
// anything is fixed up: its header, sets and shots within the buffer (and
// the buffer below the top of guest memory); every set's shots within the
// shot table, and its first shot even when it counts none, since the mode
// evaluates a stretch's first shot whatever its count; in those shots every
// curve's first key within the key table, with a key of interpolation 3
// after it before the table's end, and no parameter already in the pointer
// form. Sums are taken without wrapping.
// Returns the reason of a refusal, empty for a file that may be fixed up.
std::string Refusal(uint8_t* base, uint32_t file, uint64_t size) {
    if (uint64_t{file} + size > (uint64_t{1} << 32)) return "its buffer passes the top of guest memory";
    if (size < tf::kHeaderSize) return "shorter than its header";
    const uint64_t sets = PPC_LOAD_U32(file + tf::kSetCount);
    const uint64_t shots = PPC_LOAD_U32(file + tf::kShotCount);
    const uint64_t shot_table = tf::kSets + tc::set::kSize * sets;
    const uint64_t key_table = shot_table + tc::shot::kSize * shots;
    if (key_table > size) return "its sets and shots pass the end of the file";
    const uint64_t keys = (size - key_table) / tc::key::kSize;

    // The index of the first last key (interpolation 3) at or after each key.
    std::vector<uint32_t> next_last(static_cast<size_t>(keys) + 1, static_cast<uint32_t>(keys));
    for (uint64_t k = keys; k-- > 0;) {
        const uint32_t key = file + static_cast<uint32_t>(key_table + tc::key::kSize * k);
        next_last[k] = PPC_LOAD_U32(key + tc::key::kInterpolation) == tc::key::interpolation::kLast
                           ? static_cast<uint32_t>(k)
                           : next_last[k + 1];
    }
    static const std::vector<uint32_t> params = ShotParams();
    for (uint64_t s = 0; s < sets; ++s) {
        const uint32_t set = file + static_cast<uint32_t>(tf::kSets + tc::set::kSize * s);
        const uint64_t first = PPC_LOAD_U32(set + tc::set::kFirstShot);
        const uint64_t count = std::max<uint64_t>(PPC_LOAD_U32(set + tc::set::kShotCount), 1);
        if (first + count > shots) return "the shots of set " + std::to_string(s) + " pass the shot table";
        for (uint64_t n = first; n < first + count; ++n) {
            const uint32_t shot = file + static_cast<uint32_t>(shot_table + tc::shot::kSize * n);
            for (const uint32_t at : params) {
                const uint32_t kind = PPC_LOAD_U32(shot + at + tc::param::kKind);
                const uint64_t index = PPC_LOAD_U32(shot + at + tc::param::kValue);
                const auto where = [&] {
                    return " (shot " + std::to_string(n) + ", offset " + std::to_string(at) + ")";
                };
                if (kind == tc::param::kind::kCurve) return "a parameter holds a key pointer" + where();
                if (kind != tc::param::kind::kCurveIndex) continue;
                if (index >= keys) return "a curve's first key is past the key table" + where();
                if (index + 1 >= keys || next_last[static_cast<size_t>(index + 1)] >= keys)
                    return "a curve has no last key before the key table's end" + where();
            }
        }
    }
    return {};
}

}  // namespace

// sub_82152078 TracksideZoneSlot::OnLoaded(r4 file, r5 its size, r6 slot),
// the archive's completion: with S sets at file +16, the shot table after
// them and the key table after the shots, TracksideCameraSet::Fixup(set k,
// shot table, key table) for k from 0 to S - 1; slot +4 = the first set,
// +8 = set S - 1 (file + 16 and file - 4 for a file without sets), state 3.
// qel-fix: a file the checks refuse (Refusal above) is not fixed up; the
// slot is marked loaded with no sets (+4 = file + 16, +8 = file - 4, first
// after last), so that the camera holds its view as for a progress outside
// every stretch, and one error line names the zone.
PPC_FUNC_IMPL(__imp__sub_82152078) {
    guest_frames::Open(ctx, base, kOnLoadedFrame, kOnLoadedSaved);
    ctx.r30 = U32(ctx.r4);  // mr r30,r4: the file
    ctx.r29 = U32(ctx.r6);  // mr r29,r6: the slot
    const uint64_t size = U32(ctx.r5);
    const std::string refused = Refusal(base, U32(ctx.r30), size);
    ctx.r27 = !refused.empty() ? 0 : PPC_LOAD_U32(U32(ctx.r30) + tf::kSetCount);  // lwz r27,0(r30)
    if (!refused.empty()) {
        const int32_t zone = static_cast<int32_t>(PPC_LOAD_U32(U32(ctx.r29) + ts::kZone));
        if (slot_state::FirstReport(zone))
            base::Log(base::LogLevel::kError,
                      "TracksideZoneSlot::OnLoaded: zone {} file of {} bytes at {:#010x} refused: {}", zone, size,
                      U32(ctx.r30), refused);
    } else {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + tf::kShotCount);  // lwz r11,4(r30)
        ctx.r10 = Mulli(ctx.r27, tc::set::kSize);               // mulli r10,r27,20
        ctx.r28 = U32(ctx.r30) + tf::kSets;                     // addi r28,r30,16: set 0
        ctx.r26 = U32(ctx.r28 + ctx.r10);                       // add r26,r28,r10: the shot table
        ctx.r11 = Mulli(ctx.r11, tc::shot::kSize);              // mulli r11,r11,216
        ctx.r25 = U32(ctx.r26 + ctx.r11);                       // add r25,r26,r11: the key table
        const uint32_t shots = U32(ctx.r26), keys = U32(ctx.r25);
        for (ctx.r31 = ctx.r27; U32(ctx.r31) != 0; ctx.r31 = U32(ctx.r31) - 1) {  // addi r31,r31,-1; cmpwi; bne
            ctx.r3 = ctx.r28;                                                     // mr r3,r28
            ctx.r4 = shots;
            ctx.r5 = keys;
            Call(ctx, base, &sub_820AC000, kOnLoadedAfterFixup);  // TracksideCameraSet::Fixup
            ctx.r28 = U32(ctx.r28) + tc::set::kSize;              // addi r28,r28,20
        }
    }
    ctx.r11 = U32(ctx.r30) + tf::kSets;                         // addi r11,r30,16
    PPC_STORE_U32(U32(ctx.r29) + ts::kFirstSet, U32(ctx.r11));  // stw r11,4(r29)
    ctx.r10 = Mulli(ctx.r27, tc::set::kSize);                   // mulli r10,r27,20
    ctx.r10 = U32(ctx.r10 + ctx.r11 - tc::set::kSize);          // add; addi r10,r10,-20
    PPC_STORE_U32(U32(ctx.r29) + ts::kLastSet, U32(ctx.r10));   // stw r10,8(r29)
    slot_state::Store(base, U32(ctx.r29), ts::state::kLoaded);  // li r9,3; stw r9,24(r29)
    guest_frames::Close(ctx, base, kOnLoadedFrame, kOnLoadedSaved);
}
