// The course scenery's override table: one row per guest function that the
// switch native_course_scenery stands in for through an adapter.
#pragma once

#include <array>
#include <cstddef>

#include "guest/override.h"

namespace course_scenery {

// The count is part of the array's type, so it has to change together with the rows of kOverrides.
// Too many rows fail to compile, while too few can leave value-initialized rows at the end. The 28
// matches the adapters declared below.
inline constexpr size_t kOverrideCount = 28;
extern const std::array<guest::OverrideRow, kOverrideCount> kOverrides;

// The adapters share one signature and return nothing, so whatever a guest caller is to receive
// has to go back through ctx or guest memory at base.
void AdaptAllocData(PPCContext& ctx, uint8_t* base);
void AdaptInUse(PPCContext& ctx, uint8_t* base);
void AdaptIsLoaded(PPCContext& ctx, uint8_t* base);
// IsVisible and IsExpiring have no adapter beside their setters, because only native code reaches
// them; the flag's text lists the others of that sort.
void AdaptSetVisible(PPCContext& ctx, uint8_t* base);
void AdaptSetExpiring(PPCContext& ctx, uint8_t* base);
void AdaptClearLoadFlags(PPCContext& ctx, uint8_t* base);
void AdaptMarkLoaded(PPCContext& ctx, uint8_t* base);
void AdaptReset(PPCContext& ctx, uint8_t* base);
void AdaptPoolObjectKey(PPCContext& ctx, uint8_t* base);
void AdaptAreaLightsKey(PPCContext& ctx, uint8_t* base);
void AdaptAreaModelKey(PPCContext& ctx, uint8_t* base);
void AdaptConstruct(PPCContext& ctx, uint8_t* base);
void AdaptObject(PPCContext& ctx, uint8_t* base);
void AdaptAcquire(PPCContext& ctx, uint8_t* base);
void AdaptFind(PPCContext& ctx, uint8_t* base);
void AdaptLoadObject(PPCContext& ctx, uint8_t* base);
void AdaptInit(PPCContext& ctx, uint8_t* base);
void AdaptShutdown(PPCContext& ctx, uint8_t* base);
void AdaptModelAsset(PPCContext& ctx, uint8_t* base);
void AdaptModelListInit(PPCContext& ctx, uint8_t* base);
void AdaptClearGlobal(PPCContext& ctx, uint8_t* base);
void AdaptSceneryInit(PPCContext& ctx, uint8_t* base);
void AdaptListClear(PPCContext& ctx, uint8_t* base);
void AdaptListAdd(PPCContext& ctx, uint8_t* base);
void AdaptListSort(PPCContext& ctx, uint8_t* base);
void AdaptLimitLargeModels(PPCContext& ctx, uint8_t* base);
void AdaptReleaseUnused(PPCContext& ctx, uint8_t* base);
void AdaptStartLoad(PPCContext& ctx, uint8_t* base);

}  // namespace course_scenery
