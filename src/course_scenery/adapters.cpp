// The overrides of the course scenery. Each sub_<X> reads
// native_course_scenery on every call: off, the translated function runs;
// on, its adapter below. The adapters leave the flush-to-zero bits as they
// find them (this code does no float work of its own), so no row goes
// through the shared float adapter.
#include "course_scenery/adapters.h"
#include "course_scenery/flags.h"
#include "course_scenery/lists.h"
#include "course_scenery/pools.h"
#include "course_scenery/scenery_record.h"
#include "guest/byte_order.h"
#include "guest/override.h"
#include "guest/register_words.h"
#include "qel_pch.h"

namespace course_scenery {
namespace {

using guest::Low;

// The return address of LimitLargeModels's call of the register-save
// routine: just after it, in its prologue.
constexpr uint32_t kLimitLargeModelsSaved = 0x820F2B88u;

// The rows whose result -1 the title's code leaves as the 64-bit -1; any
// other result is zero-extended, those above 2^31 too.
void WriteSigned(PPCContext& ctx, uint32_t result) {
    ctx.r3 = result == 0xFFFFFFFFu ? ~uint64_t{0} : uint64_t{result};
}

// A native that calls back into title code gets the record over this call's
// context and base.
template <class Native>
uint32_t WithCalls(PPCContext& ctx, uint8_t* base, Native&& native) {
    const guest::GuestEnv env{&ctx, base};
    const Calls calls = MakeCalls(&env);
    return native(calls, Low(ctx.r1));
}

// Key(object, length address): the length goes to the word at r4.
template <uint32_t (*Key)(uint8_t*, uint32_t, uint32_t*)>
void AdaptKey(PPCContext& ctx, uint8_t* base) {
    const uint32_t length_word = Low(ctx.r4);
    uint32_t length = 0;
    const uint32_t key = Key(base, Low(ctx.r3), &length);
    guest::store_be<uint32_t>(base, length_word, length);
    ctx.r3 = key;
}

}  // namespace

void AdaptAllocData(PPCContext& ctx, uint8_t* base) { ctx.r3 = AllocData(base, Low(ctx.r3), Low(ctx.r4)); }
void AdaptInUse(PPCContext& ctx, uint8_t* base) { ctx.r3 = InUse(base, Low(ctx.r3)); }
void AdaptIsLoaded(PPCContext& ctx, uint8_t* base) { ctx.r3 = IsLoaded(base, Low(ctx.r3)); }
void AdaptSetVisible(PPCContext& ctx, uint8_t* base) { SetVisible(base, Low(ctx.r3), Low(ctx.r4)); }
void AdaptSetExpiring(PPCContext& ctx, uint8_t* base) { SetExpiring(base, Low(ctx.r3), Low(ctx.r4)); }
void AdaptClearLoadFlags(PPCContext& ctx, uint8_t* base) { ClearLoadFlags(base, Low(ctx.r3)); }
void AdaptMarkLoaded(PPCContext& ctx, uint8_t* base) { MarkLoaded(base, Low(ctx.r3)); }
void AdaptReset(PPCContext& ctx, uint8_t* base) { ResetObject(base, Low(ctx.r3)); }
void AdaptPoolObjectKey(PPCContext& ctx, uint8_t* base) { AdaptKey<&PoolObjectKey>(ctx, base); }
void AdaptAreaLightsKey(PPCContext& ctx, uint8_t* base) { AdaptKey<&AreaLightsKey>(ctx, base); }
void AdaptAreaModelKey(PPCContext& ctx, uint8_t* base) { AdaptKey<&AreaModelKey>(ctx, base); }

void AdaptConstruct(PPCContext& ctx, uint8_t* base) {
    ConstructObject(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5), Low(ctx.r6));
}

void AdaptObject(PPCContext& ctx, uint8_t* base) {
    ctx.r3 = PoolObjectAt(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5));
}

void AdaptAcquire(PPCContext& ctx, uint8_t* base) {
    const uint32_t pools = Low(ctx.r3), i = Low(ctx.r4), key = Low(ctx.r5);
    WriteSigned(ctx, WithCalls(ctx, base, [&](const Calls& calls, uint32_t r1) {
                    return Acquire(base, calls, r1, pools, i, key);
                }));
}

void AdaptFind(PPCContext& ctx, uint8_t* base) {
    const uint32_t pools = Low(ctx.r3), i = Low(ctx.r4), key = Low(ctx.r5);
    WriteSigned(ctx, WithCalls(ctx, base, [&](const Calls& calls, uint32_t r1) {
                    return Find(base, calls, r1, pools, i, key);
                }));
}

void AdaptLoadObject(PPCContext& ctx, uint8_t* base) {
    const uint32_t pools = Low(ctx.r3), i = Low(ctx.r4), j = Low(ctx.r5);
    ctx.r3 = WithCalls(ctx, base, [&](const Calls& calls, uint32_t r1) {
        return LoadObject(base, calls, r1, pools, i, j);
    });
}

void AdaptInit(PPCContext& ctx, uint8_t* base) {
    const uint32_t pools = Low(ctx.r3), n = Low(ctx.r4), plans = Low(ctx.r5);
    uint32_t result = 0;
    bool handled = false;
    WithCalls(ctx, base, [&](const Calls& calls, uint32_t r1) {
        handled = Init(base, calls, r1, pools, n, plans, &result);
        return 0u;
    });
    if (handled) {
        ctx.r3 = result;
    } else {
        __imp__sub_820FBBE8(ctx, base);
    }
}

void AdaptShutdown(PPCContext& ctx, uint8_t* base) {
    const uint32_t pools = Low(ctx.r3);
    uint32_t result = 0;
    bool handled = false;
    WithCalls(ctx, base, [&](const Calls& calls, uint32_t r1) {
        handled = Shutdown(base, calls, r1, pools, &result);
        return 0u;
    });
    if (handled) {
        ctx.r3 = result;
    } else {
        __imp__sub_820FBDC8(ctx, base);
    }
}

void AdaptModelAsset(PPCContext& ctx, uint8_t* base) {
    WriteSigned(ctx, ModelAsset(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5)));
}

void AdaptListClear(PPCContext& ctx, uint8_t* base) { ListClear(base, Low(ctx.r4)); }

void AdaptListAdd(PPCContext& ctx, uint8_t* base) {
    // The title's function leaves r3, the scenery, as it came.
    ListAdd(base, Low(ctx.r4), ctx.f1, Low(ctx.r6), Low(ctx.r7), Low(ctx.r8), Low(ctx.r3));
}

void AdaptListSort(PPCContext& ctx, uint8_t* base) { ListSort(base, Low(ctx.r4), Low(ctx.r5), Low(ctx.r6)); }

// The translated function has no frame of its own: its prologue keeps the
// link register in r12 and saves r27 to r31 and it below the caller's r1
// through the title's register-save routine, which the adapter runs the
// same way; it leaves r3 = the scenery + 100.
void AdaptLimitLargeModels(PPCContext& ctx, uint8_t* base) {
    const uint32_t scenery = Low(ctx.r3);
    const uint64_t lr = ctx.lr;
    ctx.r12 = lr;
    ctx.lr = kLimitLargeModelsSaved;
    __imp____savegprlr_27(ctx, base);
    ctx.lr = lr;
    LimitLargeModels(base, scenery, Low(ctx.r1));
    ctx.r3 = scenery + record::kModels;
}

void AdaptReleaseUnused(PPCContext& ctx, uint8_t* base) {
    const uint32_t scenery = Low(ctx.r3), list = Low(ctx.r4);
    ctx.r3 = WithCalls(ctx, base, [&](const Calls& calls, uint32_t r1) {
        return ReleaseUnused(base, calls, r1, scenery, list);
    });
}

void AdaptStartLoad(PPCContext& ctx, uint8_t* base) {
    const uint32_t scenery = Low(ctx.r3);
    StartLoadRegisters registers{ctx.r3, ctx.f1};
    WithCalls(ctx, base, [&](const Calls& calls, uint32_t r1) {
        StartLoad(base, calls, r1, scenery, registers);
        return 0u;
    });
    ctx.r3 = registers.r3;
    ctx.f1 = registers.f1;
}

void AdaptModelListInit(PPCContext& ctx, uint8_t* base) { ModelListInit(base, Low(ctx.r3)); }
void AdaptClearGlobal(PPCContext&, uint8_t* base) { ClearGlobal(base); }
void AdaptSceneryInit(PPCContext& ctx, uint8_t* base) { ctx.r3 = InitScenery(base, Low(ctx.r3)); }

}  // namespace course_scenery

#define QEL_COURSE_SCENERY_OVERRIDES(X)                               \
    X(820FB8B8, "PoolObject::AllocData", AdaptAllocData)              \
    X(820FB8E0, "PoolObject::InUse", AdaptInUse)                      \
    X(820FB8F0, "PoolObject::IsLoaded", AdaptIsLoaded)                \
    X(820FB938, "PoolObject::SetVisible", AdaptSetVisible)            \
    X(820FB968, "PoolObject::SetExpiring", AdaptSetExpiring)          \
    X(820FB998, "PoolObject::ClearLoadFlags", AdaptClearLoadFlags)    \
    X(820FB9A8, "PoolObject::MarkLoaded", AdaptMarkLoaded)            \
    X(820FB9D8, "PoolObject::Reset", AdaptReset)                      \
    X(820FB9F0, "PoolObject::Key", AdaptPoolObjectKey)                \
    X(820F1C20, "AreaLights::Key", AdaptAreaLightsKey)                \
    X(820F1CD8, "AreaModel::Key", AdaptAreaModelKey)                  \
    X(820FBB20, "PoolObject::PoolObject", AdaptConstruct)             \
    X(820FC0E8, "ObjectPools::Object", AdaptObject)                   \
    X(820FBF08, "ObjectPools::Acquire", AdaptAcquire)                 \
    X(820FBE80, "ObjectPools::Find", AdaptFind)                       \
    X(820FBFD0, "ObjectPools::Load", AdaptLoadObject)                 \
    X(820FBBE8, "ObjectPools::Init", AdaptInit)                       \
    X(820FBDC8, "ObjectPools::Shutdown", AdaptShutdown)               \
    X(820F1530, "SceneryConfig::ModelAsset", AdaptModelAsset)         \
    X(820F1A20, "ModelList::Init", AdaptModelListInit)                \
    X(820F1480, "Scenery::ClearGlobal", AdaptClearGlobal)             \
    X(820F1360, "Scenery::Init", AdaptSceneryInit)                    \
    X(820F1588, "SceneryList::Clear", AdaptListClear)                 \
    X(820F1888, "SceneryList::Add", AdaptListAdd)                     \
    X(820F1930, "SceneryList::Sort", AdaptListSort)                   \
    X(820F2B80, "Scenery::LimitLargeModels", AdaptLimitLargeModels)   \
    X(820F17C0, "SceneryList::ReleaseUnused", AdaptReleaseUnused)     \
    X(820F1E00, "Scenery::StartLoad", AdaptStartLoad)

#define QEL_COURSE_SCENERY_OVERRIDE(address, name, adapter) \
    QEL_OVERRIDE(sub_##address, native_course_scenery, (&::course_scenery::adapter))
QEL_COURSE_SCENERY_OVERRIDES(QEL_COURSE_SCENERY_OVERRIDE)
#undef QEL_COURSE_SCENERY_OVERRIDE

namespace course_scenery {
namespace {

#define QEL_COURSE_SCENERY_ROW(address, name, adapter)                                                 \
    guest::OverrideRow{0x##address##u, "sub_" #address " " name, &__imp__sub_##address, &adapter, \
                       &FLAGS_native_course_scenery_storage_},
constexpr std::array<guest::OverrideRow, kOverrideCount> kRows = {
    {QEL_COURSE_SCENERY_OVERRIDES(QEL_COURSE_SCENERY_ROW)}};
#undef QEL_COURSE_SCENERY_ROW
static_assert(guest::AddressesUnique(kRows));

}  // namespace

const std::array<guest::OverrideRow, kOverrideCount> kOverrides = kRows;

}  // namespace course_scenery
