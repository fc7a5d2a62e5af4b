// Translated functions: a vehicle record built from its car entry
// (sub_820C3150) or rebuilt on the body it has (sub_820C33B8): the car data
// from the car entry, the route response, the body, the wheels bound to
// their contact records, the option flags and tuning values, and the two
// axles' surface response records (sub_820C1E00); the wheel binding itself
// (sub_820C1D08). Scalar floating-point code: the flush bits are cleared on
// entry where floats are computed.
#include <atomic>
#include <cstdint>

#include "base/log.h"
#include "qel_pch.h"
#include "records/vehicle.h"

#include "ppc_float_ops.h"

using namespace ppc_ops;

namespace {

namespace rec = vehicles::record;

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

double K(uint8_t* base, uint32_t low) { return Lfs(base, 0x82000000u | low); }

double IntToSingle(int32_t n) { return Frsp(static_cast<double>(static_cast<int64_t>(n))); }

constexpr uint32_t kCreateBody = 0x820B5670u;
constexpr uint32_t kResetBody = 0x820B5B08u;

// The build's frame: the seven-row table at +80, one (integer, float) pair
// of words per row; the saved r29 to r31 and the link at the top.
constexpr uint32_t kBuildFrame = 176;
constexpr uint32_t kRowTable = 80;
constexpr int32_t kLastRow = 6;

// The surface set-up's frame: the four columns (nine words each) from +80,
// the record being assembled at +224; the saved f26 to f31, r30, r31 and
// the link at the top.
constexpr uint32_t kSurfaceFrame = 368;
constexpr uint32_t kColumns = 80;
constexpr uint32_t kAssembled = 224;
constexpr uint32_t kSurfaceKinds = 9;
constexpr uint32_t kResponseSize = 24;

// The title's surface tables: pairs P and Q (two singles a row), the factor
// table T (nine singles a row) and the global factor G.
constexpr uint32_t kPairsP = 0x826014A0u;
constexpr uint32_t kPairsQ = 0x82601560u;
constexpr uint32_t kFactorsT = 0x82601580u;
constexpr uint32_t kGlobalG = 0x82601488u;
// Table Q's rows: T begins 32 bytes after it, so Q holds four; the other
// tables are indexed by the same row.
constexpr int32_t kLastSurfaceSet = 3;

std::atomic<bool> g_row_logged{false};
std::atomic<bool> g_front_set_logged{false};
std::atomic<bool> g_rear_set_logged{false};
std::atomic<bool> g_unbound_logged{false};

// qel-fix: the row and the surface-set indices come from the user's saved
// car entries and index the title's tables without a bound (garbage
// physics); each takes its table's last row (a negative one row 0), logged
// once per field with the car entry. Every in-range value reads its row as
// before.
int32_t ClampRow(const char* function, uint32_t car, uint32_t field, int32_t n, int32_t last,
                 std::atomic<bool>& logged) {
    int32_t row = n;
    if (n > last) row = last;
    if (n < 0) row = 0;
    if (row != n && !logged.exchange(true)) {
        base::Log(base::LogLevel::kWarning, "{}: car entry 0x{:08X} field +{} holds row {}; row {} is used", function,
                  car, field, n, row);
    }
    return row;
}

// Build and rebuild: the same steps, with a new body or the one the record
// has. The link values are the return sites of the calls in each function.
struct Sites {
    uint32_t resolve, spec, response, body, bind, value, surfaces, half;
};
constexpr Sites kBuildSites{0x820C3190, 0x820C31B8, 0x820C31C8, 0x820C31E0, 0x820C31E8,
                            0x820C3250, 0x820C3300, 0x820C3398};
constexpr Sites kRebuildSites{0x820C33F8, 0x820C3420, 0x820C3430, 0x820C3444, 0x820C344C,
                              0x820C34B4, 0x820C3564, 0x820C35FC};

void BuildRecord(PPCContext& ctx, uint8_t* base, bool rebuild) {
    const Sites& at = rebuild ? kRebuildSites : kBuildSites;
    EnterScalar(ctx);
    ctx.r12 = ctx.lr;
    PPC_STORE_U32(ctx.r1 - 8, ctx.r12);
    PPC_STORE_U64(ctx.r1 - 32, ctx.r29);
    PPC_STORE_U64(ctx.r1 - 24, ctx.r30);
    PPC_STORE_U64(ctx.r1 - 16, ctx.r31);
    const uint32_t caller_r1 = Low(ctx.r1);
    ctx.r1 = caller_r1 - kBuildFrame;
    PPC_STORE_U32(ctx.r1, caller_r1);
    const uint32_t frame = Low(ctx.r1);
    ctx.r31 = ctx.r3;  // the vehicle
    ctx.r30 = ctx.r4;  // the car entry
    const uint32_t v = Low(ctx.r31);
    const uint32_t car = Low(ctx.r30);

    // 1: the entry's resolved record.
    ctx.r3 = car;
    ctx.lr = at.resolve;
    sub_820C4550(ctx, base);
    ctx.r29 = Low(ctx.r3);
    const uint32_t resolved = Low(ctx.r29);

    // 2: the entry and its flags.
    PPC_STORE_U32(v + 6152, 0);
    PPC_STORE_U32(v + 5712, car);
    ctx.r11 = PPC_LOAD_U32(car + 3888);
    PPC_STORE_U32(v + rec::kCarFlags, Low(ctx.r11));

    // 3, 4: the car data, then the route response from it.
    ctx.r3 = v + rec::kCarData;
    ctx.r4 = car;
    ctx.lr = at.spec;
    sub_820C27E8(ctx, base);
    ctx.r3 = v + rec::kRouteState;
    ctx.r4 = v;
    ctx.lr = at.response;
    sub_820BFC48(ctx, base);

    // 5: a new body, or the record's own re-initialised.
    ctx.r3 = v;
    ctx.r4 = v + rec::kCarData;
    if (rebuild) {
        ctx.r5 = 7;
        ctx.lr = at.body;
        PPC_CALL_UNBUILT(at.body - 4, kResetBody);
    } else {
        ctx.r5 = 1;
        ctx.r6 = 7;
        ctx.lr = at.body;
        PPC_CALL_UNBUILT(at.body - 4, kCreateBody);
    }

    // 6: the wheels bound to their contact records; the surfaces ready.
    ctx.r3 = v;
    ctx.lr = at.bind;
    sub_820C1D08(ctx, base);
    PPC_STORE_U8(v + 2664, 1);

    // 7: the +2388 value from the entry's signed byte +76.
    ctx.r11 = static_cast<int64_t>(static_cast<int8_t>(PPC_LOAD_U8(car + 76)));
    ctx.r3 = v;
    if (static_cast<int32_t>(Low(ctx.r11)) != 0) {
        ctx.r4 = 1;
        ctx.f1 = Fmuls(IntToSingle(static_cast<int32_t>(Low(ctx.r11))), K(base, 0x2BBC));
    } else {
        ctx.r4 = 0;
        ctx.f1 = K(base, 0x0A34);
    }
    ctx.lr = at.value;
    sub_820B3C20(ctx, base);

    // 8, 9: the option byte, the set-up number and its flag.
    PPC_STORE_U8(v + 2386, PPC_LOAD_U8(car + 77) != 0 ? 1 : 0);
    int32_t n;
    uint8_t flag;
    if (PPC_LOAD_U8(resolved + 131) == 1) {
        n = 6;
        flag = 1;
    } else {
        n = static_cast<int32_t>(PPC_LOAD_U32(car + 1672));
        flag = n >= 3 ? 1 : 0;
    }
    PPC_STORE_U8(v + 2512, flag);
    PPC_STORE_U32(v + 2524, static_cast<uint32_t>(n));
    if (PPC_LOAD_U8(resolved + 69) == 1) {
        if (static_cast<int32_t>(PPC_LOAD_U32(car + 1656)) < 8) {
            PPC_STORE_U8(v + rec::kCarData + 1605, 0);
        } else {
            PPC_STORE_U8(v + rec::kCarData + 1605, 1);
            PPC_STORE_U8(v + 2512, 1);
            if (n < 3) n = 3;
            PPC_STORE_U32(v + 2524, static_cast<uint32_t>(n));
        }
    }

    // 10, 11.
    PPC_STORE_U32(v + 2372, PPC_LOAD_U32(v + 2372) | 0x02000000u);
    PPC_STORE_U8(v + 2249, PPC_LOAD_U32(car + 3892) != 0 ? 1 : 0);

    // 12, 13: the surface records; built, nothing pending.
    ctx.r3 = v;
    ctx.r4 = car;
    ctx.lr = at.surfaces;
    sub_820C1E00(ctx, base);
    PPC_STORE_U8(v + 2380, 1);
    PPC_STORE_U8(v + 2384, 0);

    // 14: the row of the seven-row table chosen by the entry's word +1676.
    {
        static constexpr uint32_t kFloats[7] = {0x0A30, 0x27A8, 0x2CF4, 0x2C40, 0x2C1C, 0x2CF0, 0x2CEC};
        for (uint32_t k = 0; k < 7; ++k) {
            PPC_STORE_U32(frame + kRowTable + 8 * k, k == 0 ? 0u : 330u + 60u * k);
            PPC_STORE_U32(frame + kRowTable + 8 * k + 4, PPC_LOAD_U32(0x82000000u | kFloats[k]));
        }
        const int32_t k = ClampRow(rebuild ? "Vehicle::Rebuild" : "Vehicle::Build", car, 1676,
                                   static_cast<int32_t>(PPC_LOAD_U32(car + 1676)), kLastRow, g_row_logged);
        const uint32_t row = frame + kRowTable + 8 * static_cast<uint32_t>(k);
        PPC_STORE_U32(v + 2416, PPC_LOAD_U32(row + 4));
        Stfs(base, v + 2420, IntToSingle(static_cast<int32_t>(PPC_LOAD_U32(row))));
    }

    // 15: the +344 object's half word from the entry's flags.
    ctx.r3 = PPC_LOAD_U32(v + rec::kObject344);
    if (Low(ctx.r3) != 0) {
        ctx.r11 = PPC_LOAD_U32(car + 3888);
        if ((Low(ctx.r11) & 0x4u) != 0) {
            ctx.r4 = 2;
        } else if ((Low(ctx.r11) & 0x2u) != 0) {
            ctx.r4 = 1;
        } else {
            ctx.r4 = 0;
        }
        ctx.lr = at.half;
        sub_820B99B8(ctx, base);
    }

    ctx.r1 = caller_r1;
    ctx.r29 = PPC_LOAD_U64(ctx.r1 - 32);
    ctx.r30 = PPC_LOAD_U64(ctx.r1 - 24);
    ctx.r31 = PPC_LOAD_U64(ctx.r1 - 16);
    ctx.lr = PPC_LOAD_U32(ctx.r1 - 8);
}

// One axle's nine surface response records and its table slots.
void SurfaceAxle(PPCContext& ctx, uint8_t* base, uint32_t frame, uint32_t car, uint32_t index_field,
                 uint32_t records, uint32_t table, std::atomic<bool>& logged, uint32_t copy_site) {
    const int32_t a = ClampRow("Vehicle::SetUpSurfaces", car, index_field,
                               static_cast<int32_t>(PPC_LOAD_U32(car + index_field)), kLastSurfaceSet, logged);
    const int32_t b = a != 0 ? static_cast<int32_t>(PPC_LOAD_U32(car + index_field + 4)) : 0;
    const double k2 = K(base, 0x2968);
    ctx.f31 = Fmuls(IntToSingle(b), k2);                  // t
    ctx.f30 = Fadds(K(base, 0x0A30), ctx.f31);           // den
    const uint32_t row = 8 * static_cast<uint32_t>(a);
    ctx.f0 = Lfs(base, kPairsP + row);
    ctx.f13 = Fmadds(Fsubs(Lfs(base, kPairsP + row + 4), ctx.f0), ctx.f31, ctx.f0);  // p
    ctx.f0 = Lfs(base, kPairsQ + row);
    ctx.f12 = Fmadds(Fsubs(Lfs(base, kPairsQ + row + 4), ctx.f0), ctx.f31, ctx.f0);  // q
    const double k3 = K(base, 0x256C), k4 = K(base, 0x1070);
    ctx.f29 = Fmadds(ctx.f13, k3, k4);  // sP
    ctx.f28 = Fmadds(ctx.f12, k3, k4);  // sQ
    ctx.f27 = Lfs(base, kGlobalG);
    ctx.f26 = K(base, 0x222C);
    for (uint32_t i = 0; i < kSurfaceKinds; ++i) {
        const double s = (i == 1 || i == 8) ? ctx.f28 : ctx.f29;
        ctx.f0 = Fmuls(Lfs(base, kFactorsT + 4 * (kSurfaceKinds * static_cast<uint32_t>(a) + i)), s);
        ctx.f13 = Fmuls(ctx.f27, ctx.f0);  // y
        const uint32_t out = frame + kAssembled;
        PPC_STORE_U32(out + 0, PPC_LOAD_U32(frame + kColumns + 4 * i));
        Stfs(base, out + 4, Fmuls(Lfs(base, frame + kColumns + 36 + 4 * i), ctx.f26));
        PPC_STORE_U32(out + 8, PPC_LOAD_U32(frame + kColumns + 72 + 4 * i));
        Stfs(base, out + 12, ctx.f13);
        Stfs(base, out + 16, Fmuls(Fdivs(Fmuls(ctx.f13, ctx.f13), ctx.f30), k2));
        PPC_STORE_U32(out + 20, PPC_LOAD_U32(frame + kColumns + 108 + 4 * i));
        const uint32_t record = records + kResponseSize * i;
        ctx.r3 = record;
        ctx.r4 = out;
        ctx.r5 = kResponseSize;
        ctx.lr = copy_site;
        sub_825A7410(ctx, base);  // memcpy
        PPC_STORE_U32(table + 4 * i, record);
    }
}

}  // namespace

// sub_820C3150 Vehicle::Build(r3 vehicle, r4 car entry).
PPC_FUNC_IMPL(__imp__sub_820C3150) { BuildRecord(ctx, base, false); }

// sub_820C33B8 Vehicle::Rebuild(r3 vehicle, r4 car entry): the build on the
// body the record has.
PPC_FUNC_IMPL(__imp__sub_820C33B8) { BuildRecord(ctx, base, true); }

// sub_820C1E00 Vehicle::SetUpSurfaces(r3 vehicle, r4 car entry).
PPC_FUNC_IMPL(__imp__sub_820C1E00) {
    EnterScalar(ctx);
    ctx.r12 = ctx.lr;
    PPC_STORE_U32(ctx.r1 - 8, ctx.r12);
    PPC_STORE_U64(ctx.r1 - 24, ctx.r30);
    PPC_STORE_U64(ctx.r1 - 16, ctx.r31);
    PPC_STORE_F64(ctx.r1 - 80, ctx.f26);
    PPC_STORE_F64(ctx.r1 - 72, ctx.f27);
    PPC_STORE_F64(ctx.r1 - 64, ctx.f28);
    PPC_STORE_F64(ctx.r1 - 56, ctx.f29);
    PPC_STORE_F64(ctx.r1 - 48, ctx.f30);
    PPC_STORE_F64(ctx.r1 - 40, ctx.f31);
    const uint32_t caller_r1 = Low(ctx.r1);
    ctx.r1 = caller_r1 - kSurfaceFrame;
    PPC_STORE_U32(ctx.r1, caller_r1);
    const uint32_t frame = Low(ctx.r1);
    ctx.r31 = ctx.r3;  // the vehicle
    ctx.r30 = ctx.r4;  // the car entry
    const uint32_t v = Low(ctx.r31);
    const uint32_t car = Low(ctx.r30);

    // The four columns, one title constant per surface kind.
    static constexpr uint16_t kColumn1[9] = {0x2BB4, 0x2BB4, 0x2BB4, 0x2BB4, 0x2CC0, 0x2BB4, 0x2BB4, 0x2BB4, 0x2CBC};
    static constexpr uint16_t kColumn2[9] = {0x0A30, 0x0A30, 0x0A30, 0x0A30, 0x1070, 0x2A2C, 0x2BBC, 0x2A2C, 0x1070};
    static constexpr uint16_t kColumn3[9] = {0x2A08, 0x2A08, 0x2A08, 0x2A08, 0x2A08, 0x2A08, 0x2A08, 0x222C, 0x2BB4};
    static constexpr uint16_t kColumn4[9] = {0x0A34, 0x0A34, 0x0A34, 0x0A34, 0x0A34, 0x0A34, 0x0A34, 0x0A34, 0x2CC4};
    for (uint32_t i = 0; i < kSurfaceKinds; ++i) {
        PPC_STORE_U32(frame + kColumns + 4 * i, PPC_LOAD_U32(0x82000000u | kColumn1[i]));
        PPC_STORE_U32(frame + kColumns + 36 + 4 * i, PPC_LOAD_U32(0x82000000u | kColumn2[i]));
        PPC_STORE_U32(frame + kColumns + 72 + 4 * i, PPC_LOAD_U32(0x82000000u | kColumn3[i]));
        PPC_STORE_U32(frame + kColumns + 108 + 4 * i, PPC_LOAD_U32(0x82000000u | kColumn4[i]));
    }

    // 1: the plain-car word.
    ctx.r11 = PPC_LOAD_U32(car + 3888);
    PPC_STORE_U32(v + 2496, (Low(ctx.r11) & 0x6u) == 0 ? 1u : 0u);

    // 2: the front axle, then the rear.
    SurfaceAxle(ctx, base, frame, car, 1712, v + 5716, v + 2668, g_front_set_logged, 0x820C1FA8);
    SurfaceAxle(ctx, base, frame, car, 1720, v + 5932, v + 2796, g_rear_set_logged, 0x820C2098);

    ctx.r1 = caller_r1;
    ctx.f26 = PPC_LOAD_F64(ctx.r1 - 80);
    ctx.f27 = PPC_LOAD_F64(ctx.r1 - 72);
    ctx.f28 = PPC_LOAD_F64(ctx.r1 - 64);
    ctx.f29 = PPC_LOAD_F64(ctx.r1 - 56);
    ctx.f30 = PPC_LOAD_F64(ctx.r1 - 48);
    ctx.f31 = PPC_LOAD_F64(ctx.r1 - 40);
    ctx.r30 = PPC_LOAD_U64(ctx.r1 - 24);
    ctx.r31 = PPC_LOAD_U64(ctx.r1 - 16);
    ctx.lr = PPC_LOAD_U32(ctx.r1 - 8);
}

// sub_820C1D08 Vehicle::BindWheelContacts(r3 vehicle): the track position
// and the four wheel blocks bound to the record's contact records, each
// contact handed to the collision object's current shape.
PPC_FUNC_IMPL(__imp__sub_820C1D08) {
    ctx.r12 = ctx.lr;
    PPC_STORE_U32(ctx.r1 - 8, ctx.r12);
    PPC_STORE_U64(ctx.r1 - 24, ctx.r30);
    PPC_STORE_U64(ctx.r1 - 16, ctx.r31);
    const uint32_t caller_r1 = Low(ctx.r1);
    ctx.r1 = caller_r1 - 112;
    PPC_STORE_U32(ctx.r1, caller_r1);
    ctx.r31 = ctx.r3;
    const uint32_t v = Low(ctx.r31);

    // 1: the current shape of the collision object.
    ctx.r11 = PPC_LOAD_U32(v + rec::kCollisionObject);
    // qel-fix: a record whose body set-up left no collision object (+340 is
    // 0) had its shape looked up at guest 32 and called through whatever
    // lies there. The wheel blocks are still bound to their contact records
    // (the righting probes read them); the shape calls are skipped, logged
    // once.
    const bool has_object = Low(ctx.r11) != 0;
    if (has_object) {
        ctx.r3 = Low(ctx.r11) + 32;
        ctx.lr = 0x820C1D30;
        sub_820BAE38(ctx, base);
        ctx.r30 = Low(ctx.r3);
    } else {
        ctx.r30 = 0;
        if (!g_unbound_logged.exchange(true)) {
            base::Log(base::LogLevel::kWarning,
                      "Vehicle::BindWheelContacts: vehicle 0x{:08X} has no collision object; its wheels are bound "
                      "without a shape",
                      v);
        }
    }

    // 2, 3: the track position, then each wheel in order.
    PPC_STORE_U32(v + 2984, v + rec::kTrackPosition);
    for (uint32_t w = 0; w < rec::kContactCount; ++w) {
        const uint32_t contact = v + rec::kWheelContacts + rec::kContactSize * w;
        PPC_STORE_U32(v + rec::kWheels + rec::kWheelStride * w, contact);
        if (!has_object) continue;
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r30) + 0);   // the class table
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r11) + 80);  // slot 20: the wheel binding
        ctx.r3 = ctx.r30;
        ctx.r4 = w;
        ctx.r5 = contact;
        ctx.ctr = ctx.r11;
        ctx.lr = 0x820C1D6C;
        PPC_CALL_INDIRECT_FUNC(Low(ctx.r11));
    }

    ctx.r1 = caller_r1;
    ctx.r30 = PPC_LOAD_U64(ctx.r1 - 24);
    ctx.r31 = PPC_LOAD_U64(ctx.r1 - 16);
    ctx.lr = PPC_LOAD_U32(ctx.r1 - 8);
}
