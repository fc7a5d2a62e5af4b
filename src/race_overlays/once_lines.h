// The first-call lines of the race overlays' view natives, one flag each,
// labelled with the guest function's name as the switch's help text gives it.
#pragma once

#include "guest/once_log.h"

namespace race_overlays::once {

// Gives the natives shared label objects to pass to guest::LogRunning: MarkerKind does so on
// entry, ModelSpriteReset after its last store. The objects are mutable and have static storage,
// which lets kAll hold their addresses as non-const pointers in a constant array. Nothing ties
// kAll to the declarations, so a new label has to be added there by hand, or a test that walks the
// array misses it and can start with that line already logged. The text is also typed separately
// from the rows of RACE_OVERLAY_ROWS, which build "sub_82126550 CarOverlays::View" from address
// and name, so a rename must touch both.
QEL_ONCE_LABEL(kOverlayConstruct, "sub_82126498 Overlay::Overlay")
QEL_ONCE_LABEL(kViewportEntry, "sub_821264A8 CarOverlays::ViewportEntry")
QEL_ONCE_LABEL(kBindViewport, "sub_821264C0 CarOverlays::BindViewport")
QEL_ONCE_LABEL(kClearViews, "sub_82126530 CarOverlays::ClearViews")
QEL_ONCE_LABEL(kView, "sub_82126550 CarOverlays::View")
QEL_ONCE_LABEL(kViewDescClear, "sub_82126860 ViewDesc::Clear")
QEL_ONCE_LABEL(kOverlayViewConstruct, "sub_82126870 OverlayView::OverlayView")
QEL_ONCE_LABEL(kOverlayViewSet, "sub_82126890 OverlayView::Set")
QEL_ONCE_LABEL(kSpeedKmh, "sub_821268C0 OverlayView::SpeedKmh")
QEL_ONCE_LABEL(kVehicleWord340, "sub_82126AB0 OverlayView::VehicleWord340")
QEL_ONCE_LABEL(kRacerId, "sub_82126AE0 OverlayView::RacerId")
QEL_ONCE_LABEL(kRacerInCurrentStage, "sub_82126B50 RacerInCurrentStage")
QEL_ONCE_LABEL(kSaveFlag199FA, "sub_82126BB0 SaveFlag199FA")
QEL_ONCE_LABEL(kSaveFlag199F8, "sub_82126C08 SaveFlag199F8")
QEL_ONCE_LABEL(kSaveFlag199FC, "sub_82126C58 SaveFlag199FC")
QEL_ONCE_LABEL(kSaveFlag199F8Or199FC, "sub_82126CB0 SaveFlag199F8Or199FC")
QEL_ONCE_LABEL(kRaceMode, "sub_82126D18 RaceOverlays::RaceMode")
QEL_ONCE_LABEL(kBodyPosition, "sub_82126F80 OverlayView::BodyPosition")
QEL_ONCE_LABEL(kBodyMatrixCopy, "sub_82126FF0 OverlayView::BodyMatrixCopy")
QEL_ONCE_LABEL(kModelMatrix, "sub_821270E8 OverlayView::ModelMatrix")
QEL_ONCE_LABEL(kRacerFlags, "sub_82127178 OverlayView::RacerFlags")
QEL_ONCE_LABEL(kNoSaveFlags, "sub_82127198 OverlayView::NoSaveFlags")
QEL_ONCE_LABEL(kRand, "sub_82293568 rand")
QEL_ONCE_LABEL(kModelSpriteEntry, "sub_8211F300 ModelSprite::Entry")
QEL_ONCE_LABEL(kModelSpriteSetTextures, "sub_8211F408 ModelSprite::SetTextures")
QEL_ONCE_LABEL(kModelSpriteReset, "sub_8211F430 ModelSprite::Reset")
QEL_ONCE_LABEL(kModelSpritePlaceHidden, "sub_82121560 ModelSprite::PlaceHidden")
QEL_ONCE_LABEL(kModelSpriteConstruct, "sub_82122880 ModelSprite::ModelSprite")
QEL_ONCE_LABEL(kMarkerKind, "sub_82122EA8 CarOverlays::MarkerKind")
QEL_ONCE_LABEL(kModelSpriteKind, "sub_82123188 CarOverlays::ModelSpriteKind")
QEL_ONCE_LABEL(kSpriteResetStyle2, "sub_82123A00 Sprite::ResetStyle2")
QEL_ONCE_LABEL(kRaceOverlaysClear, "sub_8215DE80 RaceOverlays::Clear")
QEL_ONCE_LABEL(kShareTextures, "sub_8215E000 RaceOverlays::ShareTextures")
QEL_ONCE_LABEL(kSlotOf, "sub_8215E048 RaceOverlays::SlotOf")
QEL_ONCE_LABEL(kRandomRange, "sub_8211F118 RandomRange")
QEL_ONCE_LABEL(kWheelContact, "sub_821268C8 OverlayView::WheelContact")
QEL_ONCE_LABEL(kWheelSpin, "sub_821268F0 OverlayView::WheelSpin")
QEL_ONCE_LABEL(kWheelValue512, "sub_82126908 OverlayView::WheelValue512")
QEL_ONCE_LABEL(kAxleValue3764, "sub_82126920 OverlayView::AxleValue3764")
QEL_ONCE_LABEL(kWheelOnGround, "sub_82126998 OverlayView::WheelOnGround")
QEL_ONCE_LABEL(kWheelSurfaceMarks, "sub_821269B0 OverlayView::WheelSurfaceMarks")
QEL_ONCE_LABEL(kWheelOnSurface8, "sub_82126A00 OverlayView::WheelOnSurface8")
QEL_ONCE_LABEL(kWheelOnSurface1Or2, "sub_82126A38 OverlayView::WheelOnSurface1Or2")
QEL_ONCE_LABEL(kWheelSlip, "sub_82126A70 OverlayView::WheelSlip")
QEL_ONCE_LABEL(kHasPoint, "sub_82126A78 OverlayView::HasPoint")
QEL_ONCE_LABEL(kVehicleByte2504, "sub_82126A80 OverlayView::VehicleByte2504")
QEL_ONCE_LABEL(kVehicleFloat2508, "sub_82126A90 OverlayView::VehicleFloat2508")
QEL_ONCE_LABEL(kVehicleFloat6256, "sub_82126AC0 OverlayView::VehicleFloat6256")
QEL_ONCE_LABEL(kVehicleFloat6252, "sub_82126AD0 OverlayView::VehicleFloat6252")
QEL_ONCE_LABEL(kPointPosition, "sub_82127140 OverlayView::PointPosition")
QEL_ONCE_LABEL(kIsBehindCamera, "sub_82124630 CarOverlays::IsBehindCamera")
QEL_ONCE_LABEL(kUpdateLightSprites, "sub_821251C0 CarOverlays::UpdateLightSprites")
QEL_ONCE_LABEL(kLightSpriteShow, "sub_8211EAA0 LightSprite::Show")
QEL_ONCE_LABEL(kLightSpriteSetPosition, "sub_8211EBE0 LightSprite::SetPosition")
QEL_ONCE_LABEL(kParticlesBConstruct, "sub_8212BFE8 ParticlesB::ParticlesB")
QEL_ONCE_LABEL(kParticlesBReset, "sub_8212BA98 ParticlesB::Reset")
QEL_ONCE_LABEL(kParticlesBDeletingDestructor, "sub_8212C070 ParticlesB::~ParticlesB")
QEL_ONCE_LABEL(kParticlesCConstruct, "sub_8212CAF8 ParticlesC::ParticlesC")
QEL_ONCE_LABEL(kParticlesCReset, "sub_8212C0E8 ParticlesC::Reset")
QEL_ONCE_LABEL(kSetTextures104, "sub_8212C0E0 Overlay::SetTextures104")
// The trail's and the marker's.
QEL_ONCE_LABEL(kTrailConstruct, "sub_8212A140 Trail::Trail")
QEL_ONCE_LABEL(kTrailReset, "sub_82129498 Trail::Reset")
QEL_ONCE_LABEL(kTrailUpdate, "sub_821292E8 Trail::Update")
QEL_ONCE_LABEL(kTrailAddPoint, "sub_82129598 Trail::AddPoint")
QEL_ONCE_LABEL(kTrailSetLastPosition, "sub_821299D8 Trail::SetLastPosition")
QEL_ONCE_LABEL(kUpdateTrails, "sub_82124EE0 CarOverlays::UpdateTrails")
QEL_ONCE_LABEL(kMarkerConstruct, "sub_8212D620 Marker::Marker")
QEL_ONCE_LABEL(kMarkerReset, "sub_8212CC38 Marker::Reset")
QEL_ONCE_LABEL(kMarkerUpdate, "sub_8212CBE0 Marker::Update")
QEL_ONCE_LABEL(kMarkerSet, "sub_8212CCE0 Marker::Set")
QEL_ONCE_LABEL(kMarkerSetTextures, "sub_8212CC10 Marker::SetTextures")
QEL_ONCE_LABEL(kMarkerSetCameraPosition, "sub_8212CE18 Marker::SetCameraPosition")
// The particle lists' emission and ticks and the car's particle steps.
QEL_ONCE_LABEL(kParticlesBEmit, "sub_8212B4A8 ParticlesB::Emit")
QEL_ONCE_LABEL(kParticlesBUpdate, "sub_8212B748 ParticlesB::Update")
QEL_ONCE_LABEL(kParticlesCUpdate, "sub_8212C2F0 ParticlesC::Update")
QEL_ONCE_LABEL(kUpdateParticlesB, "sub_821252D0 CarOverlays::UpdateParticlesB")
QEL_ONCE_LABEL(kUpdateParticlesC, "sub_82125798 CarOverlays::UpdateParticlesC")

// The tyre smoke's natives.
QEL_ONCE_LABEL(kSmokeConstruct, "sub_8212B2E8 Smoke::Smoke")
QEL_ONCE_LABEL(kSmokeEmitterConstruct, "sub_8212B230 SmokeEmitter::SmokeEmitter")
QEL_ONCE_LABEL(kSmokeReset, "sub_8212A9E0 Smoke::Reset")
QEL_ONCE_LABEL(kSmokeEmitterReset, "sub_8212A218 SmokeEmitter::Reset")
QEL_ONCE_LABEL(kSmokeSetVelocity, "sub_8212A840 Smoke::SetVelocity")
QEL_ONCE_LABEL(kSmokeSetRegion, "sub_8212A998 Smoke::SetRegion")
QEL_ONCE_LABEL(kSmokeSetFrame, "sub_8212B1B0 Smoke::SetFrame")
QEL_ONCE_LABEL(kSmokeInRegion, "sub_8212A868 Smoke::InRegion")
QEL_ONCE_LABEL(kSmokeUpdate, "sub_8212AA78 Smoke::Update")
QEL_ONCE_LABEL(kSmokeDestruct, "sub_8212B288 Smoke::~Smoke")
QEL_ONCE_LABEL(kSmokeDeletingDestructor, "sub_8212B358 Smoke::~Smoke (deleting)")
QEL_ONCE_LABEL(kEmitSmoke, "sub_82123240 CarOverlays::EmitSmoke")
QEL_ONCE_LABEL(kSmokeEmit, "sub_8212A350 Smoke::Emit")
QEL_ONCE_LABEL(kUpdateSmoke, "sub_82125B60 CarOverlays::UpdateSmoke")

// The sparks.
QEL_ONCE_LABEL(kSetTextures108, "sub_8212D6D8 Overlay::SetTextures108")
QEL_ONCE_LABEL(kSparksReset, "sub_8212D6E0 Sparks::Reset")
QEL_ONCE_LABEL(kSparksEmit, "sub_8212D818 Sparks::Emit")
QEL_ONCE_LABEL(kSparksUpdate, "sub_8212DDC8 Sparks::Update")
QEL_ONCE_LABEL(kSparksSetPosition, "sub_8212DF90 Sparks::SetPosition")
QEL_ONCE_LABEL(kSparksUpdateStreak, "sub_8212E660 Sparks::UpdateStreak")
QEL_ONCE_LABEL(kSparksConstruct, "sub_8212E9A0 Sparks::Sparks")

// Every label above, for the tests that start from no line logged.
inline constexpr ::guest::OnceLabel* kAll[] = {
    &kOverlayConstruct, &kViewportEntry, &kBindViewport, &kClearViews, &kView, &kViewDescClear,
    &kOverlayViewConstruct, &kOverlayViewSet, &kSpeedKmh, &kVehicleWord340, &kRacerId, &kRacerInCurrentStage,
    &kSaveFlag199FA, &kSaveFlag199F8, &kSaveFlag199FC, &kSaveFlag199F8Or199FC, &kRaceMode, &kBodyPosition,
    &kBodyMatrixCopy, &kModelMatrix, &kRacerFlags, &kNoSaveFlags, &kRand,
    &kModelSpriteEntry, &kModelSpriteSetTextures, &kModelSpriteReset, &kModelSpritePlaceHidden,
    &kModelSpriteConstruct, &kMarkerKind, &kModelSpriteKind, &kSpriteResetStyle2, &kRaceOverlaysClear,
    &kShareTextures, &kSlotOf, &kRandomRange,
    &kWheelContact, &kWheelSpin, &kWheelValue512, &kAxleValue3764, &kWheelOnGround, &kWheelSurfaceMarks,
    &kWheelOnSurface8, &kWheelOnSurface1Or2, &kWheelSlip, &kHasPoint, &kVehicleByte2504, &kVehicleFloat2508,
    &kVehicleFloat6256, &kVehicleFloat6252, &kPointPosition, &kIsBehindCamera, &kUpdateLightSprites,
    &kLightSpriteShow, &kLightSpriteSetPosition,
    &kParticlesBConstruct, &kParticlesBReset, &kParticlesBDeletingDestructor, &kParticlesCConstruct,
    &kParticlesCReset, &kSetTextures104,
    &kTrailConstruct, &kTrailReset, &kTrailUpdate, &kTrailAddPoint, &kTrailSetLastPosition, &kUpdateTrails,
    &kMarkerConstruct, &kMarkerReset, &kMarkerUpdate, &kMarkerSet, &kMarkerSetTextures, &kMarkerSetCameraPosition,
    &kParticlesBEmit, &kParticlesBUpdate, &kParticlesCUpdate, &kUpdateParticlesB, &kUpdateParticlesC,
    // The tyre smoke's.
    &kSmokeConstruct, &kSmokeEmitterConstruct, &kSmokeReset, &kSmokeEmitterReset, &kSmokeSetVelocity,
    &kSmokeSetRegion, &kSmokeSetFrame, &kSmokeInRegion, &kSmokeUpdate, &kSmokeDestruct, &kSmokeDeletingDestructor,
    &kEmitSmoke, &kSmokeEmit, &kUpdateSmoke,
    &kSetTextures108, &kSparksReset, &kSparksEmit, &kSparksUpdate, &kSparksSetPosition, &kSparksUpdateStreak,
    &kSparksConstruct,
};

}  // namespace race_overlays::once
