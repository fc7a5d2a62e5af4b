// The first-call lines of the course scenery's natives, one flag each: a
// native that carries out another title function's work inline (SetKey in
// Acquire, a known Key or Reset in place of a call back) logs that
// function's line through the same flag.
#pragma once

#include "guest/once_log.h"

namespace course_scenery::once {

// Gives natives the labels they hand to guest::LogRunning, each pairing a guest function's address
// with its name. A native with several exits passes its label at each one, as ListAdd does for a
// merged key, a full list and a new item. Nested natives log their own: AdvanceTextureAnimations
// always passes kTextureAnimations, but kAnimationSet follows only when the model has a set, and
// kAnimation only when that set has an animation. The recursive Sort passes none, leaving
// kListSort to ListSort. A new native needs its own label here, since sharing one would hide
// whichever ran second.
QEL_ONCE_LABEL(kAllocData, "sub_820FB8B8 PoolObject::AllocData")
QEL_ONCE_LABEL(kInUse, "sub_820FB8E0 PoolObject::InUse")
QEL_ONCE_LABEL(kIsLoaded, "sub_820FB8F0 PoolObject::IsLoaded")
QEL_ONCE_LABEL(kIsVisible, "sub_820FB908 PoolObject::IsVisible")
QEL_ONCE_LABEL(kIsExpiring, "sub_820FB920 PoolObject::IsExpiring")
QEL_ONCE_LABEL(kSetVisible, "sub_820FB938 PoolObject::SetVisible")
QEL_ONCE_LABEL(kSetExpiring, "sub_820FB968 PoolObject::SetExpiring")
QEL_ONCE_LABEL(kClearLoadFlags, "sub_820FB998 PoolObject::ClearLoadFlags")
QEL_ONCE_LABEL(kMarkLoaded, "sub_820FB9A8 PoolObject::MarkLoaded")
QEL_ONCE_LABEL(kReset, "sub_820FB9D8 PoolObject::Reset")
QEL_ONCE_LABEL(kKey, "sub_820FB9F0 PoolObject::Key")
QEL_ONCE_LABEL(kSetKey, "sub_820FBA00 PoolObject::SetKey")
QEL_ONCE_LABEL(kKeyEquals, "sub_820FBA60 PoolObject::KeyEquals")
QEL_ONCE_LABEL(kConstruct, "sub_820FBB20 PoolObject::PoolObject")
QEL_ONCE_LABEL(kAreaLightsKey, "sub_820F1C20 AreaLights::Key")
QEL_ONCE_LABEL(kAreaModelKey, "sub_820F1CD8 AreaModel::Key")
QEL_ONCE_LABEL(kPool, "sub_820FBB10 ObjectPools::Pool")
QEL_ONCE_LABEL(kObject, "sub_820FC0E8 ObjectPools::Object")
QEL_ONCE_LABEL(kAcquire, "sub_820FBF08 ObjectPools::Acquire")
QEL_ONCE_LABEL(kFind, "sub_820FBE80 ObjectPools::Find")
QEL_ONCE_LABEL(kLoad, "sub_820FBFD0 ObjectPools::Load")
QEL_ONCE_LABEL(kRelease, "sub_820FC038 ObjectPools::Release")
QEL_ONCE_LABEL(kInit, "sub_820FBBE8 ObjectPools::Init")
QEL_ONCE_LABEL(kShutdown, "sub_820FBDC8 ObjectPools::Shutdown")
QEL_ONCE_LABEL(kModelAsset, "sub_820F1530 SceneryConfig::ModelAsset")
QEL_ONCE_LABEL(kModelListInit, "sub_820F1A20 ModelList::Init")
QEL_ONCE_LABEL(kClearGlobal, "sub_820F1480 Scenery::ClearGlobal")
QEL_ONCE_LABEL(kSceneryInit, "sub_820F1360 Scenery::Init")

QEL_ONCE_LABEL(kListClear, "sub_820F1588 SceneryList::Clear")
QEL_ONCE_LABEL(kListAdd, "sub_820F1888 SceneryList::Add")
QEL_ONCE_LABEL(kListSort, "sub_820F1930 SceneryList::Sort")
QEL_ONCE_LABEL(kLimitLargeModels, "sub_820F2B80 Scenery::LimitLargeModels")
QEL_ONCE_LABEL(kReleaseUnused, "sub_820F17C0 SceneryList::ReleaseUnused")
QEL_ONCE_LABEL(kStartLoad, "sub_820F1E00 Scenery::StartLoad")
QEL_ONCE_LABEL(kTextureAnimations, "sub_820F11A8 TextureAnimations::Advance")
QEL_ONCE_LABEL(kAnimationSet, "sub_82146B20 AnimationSet::Advance")
QEL_ONCE_LABEL(kAnimation, "sub_82146AC0 Animation::Advance")

}  // namespace course_scenery::once
