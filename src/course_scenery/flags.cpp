// Flags of the course scenery. They register in this order, after
// the files before this one in src/flag_sources.cmake.
#include "base/flags.h"

// Switches the whole layer at once and is on by default. Functions without an adapter follow their
// native callers: ReleaseUnused, for instance, calls the native IsVisible and IsExpiring directly,
// so they change over with it and not by themselves. The name has to match the declaration in
// flags.h, through which other files read the flag. The adjacent literals join into one help text,
// so each piece that continues must end with a space.
QEL_BOOL_FLAG(native_course_scenery, true,
    "Run the course scenery (docs/functions/course-scenery.md: PoolObject::AllocData "
    "sub_820FB8B8, InUse sub_820FB8E0, IsLoaded sub_820FB8F0, IsVisible sub_820FB908, "
    "IsExpiring sub_820FB920, SetVisible sub_820FB938, SetExpiring sub_820FB968, "
    "ClearLoadFlags sub_820FB998, MarkLoaded sub_820FB9A8, Reset sub_820FB9D8, Key "
    "sub_820FB9F0, PoolObject sub_820FBB20, SetKey sub_820FBA00, KeyEquals sub_820FBA60, "
    "AreaLights::Key sub_820F1C20, AreaModel::Key sub_820F1CD8, ObjectPools::Pool "
    "sub_820FBB10, Object sub_820FC0E8, Acquire sub_820FBF08, Find sub_820FBE80, Load "
    "sub_820FBFD0, Release sub_820FC038, Init sub_820FBBE8, Shutdown sub_820FBDC8, "
    "SceneryConfig::ModelAsset sub_820F1530, SceneryList::Clear sub_820F1588, Add "
    "sub_820F1888, Sort sub_820F1930, Scenery::LimitLargeModels sub_820F2B80, ModelList::Init "
    "sub_820F1A20, Scenery::ClearGlobal sub_820F1480, Scenery::Init sub_820F1360, "
    "SceneryList::ReleaseUnused sub_820F17C0, Scenery::StartLoad sub_820F1E00, "
    "TextureAnimations::Advance sub_820F11A8 (in the per-frame logic's wrap), "
    "AnimationSet::Advance sub_82146B20, Animation::Advance sub_82146AC0) natively instead of "
    "through the translated code (the same writes; checked by "
    "--run_harnesses=course_scenery). Those reached only from native callers have no "
    "adapters, and the flag switches their callers: sub_82146B20, sub_82146AC0, sub_820FBA00, "
    "sub_820FBA60, sub_820FB908, sub_820FB920, sub_820FBB10, sub_820FC038")
