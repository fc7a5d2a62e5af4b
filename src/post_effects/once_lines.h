// The first-call lines of the post effects' natives, one flag each. A
// native that carries out another title function's work inline logs that
// function's line through its flag too.
#pragma once

#include "guest/once_log.h"

namespace post_effects::once {

QEL_ONCE_LABEL(kGet, "sub_82133AE8 PostEffects::Get")
QEL_ONCE_LABEL(kMarkUpdated, "sub_82133A08 PostEffects::MarkUpdated")
QEL_ONCE_LABEL(kToggleEffects, "sub_8215B690 Race::ToggleEffects")
QEL_ONCE_LABEL(kToggleNoHistory, "sub_82133A38 PostEffects::ToggleNoHistory")
QEL_ONCE_LABEL(kToggleHidden, "sub_8212EDE0 ScreenObject::ToggleHidden")
QEL_ONCE_LABEL(kDestroyRace, "sub_82133A70 PostEffects::DestroyRace")
QEL_ONCE_LABEL(kRenderTexturesRelease, "sub_821332F0 RenderTextures::Release")
QEL_ONCE_LABEL(kRenderTextureRelease, "sub_82133070 RenderTexture::Release")
QEL_ONCE_LABEL(kReleaseSurface, "sub_82133C60 PostEffect::ReleaseSurface")
QEL_ONCE_LABEL(kRecordBeginStates, "sub_82133340 PostEffect::RecordBeginStates")
QEL_ONCE_LABEL(kRecordEndStates, "sub_82133608 PostEffect::RecordEndStates")
QEL_ONCE_LABEL(kRecordTargets, "sub_82133790 PostEffect::RecordTargets")
QEL_ONCE_LABEL(kRecordPixelConstants, "sub_82133D00 PostEffect::RecordPixelConstants")
QEL_ONCE_LABEL(kRecordPixelBool, "sub_82133D70 PostEffect::RecordPixelBool")
QEL_ONCE_LABEL(kRecordTexelSize, "sub_82133DD8 PostEffect::RecordTexelSize")
QEL_ONCE_LABEL(kAddQuad, "sub_82133E30 PostEffect::AddQuad")
QEL_ONCE_LABEL(kRecordResolve, "sub_82133F58 PostEffect::RecordResolve")
QEL_ONCE_LABEL(kTargetFilterConstruct, "sub_82135AA8 TargetFilter::TargetFilter")

}  // namespace post_effects::once
