// Flags of the race overlays' update helpers. They register in this
// order, after the files before this one in src/flag_sources.cmake.
#include "base/flags.h"

// One switch, on by default, covers every routine named in the text, so they cannot be turned off
// one by one through it. Overrides such as those of sub_821251C0 and sub_8212CCE0 name this flag;
// natives that call each other directly, as UpdateLightSprites calls LightSpriteShow, do not test
// it again. The list is plain help text that nothing ties to the overrides, so a routine added or
// removed must be edited here by hand. The pieces are joined into one string with nothing between
// them, which is why each piece but the last ends in its own space.
QEL_BOOL_FLAG(native_race_overlays, true,
    "Run the race overlays' update helpers (the car overlays' view and vehicle accessors, "
    "sub_82126550 to sub_82127178, and OverlayView::SpeedKmh, sub_821268C0; the child "
    "overlays' setters, sub_8211E9C8 to sub_8212DF90; the game's rand, sub_82293568, and "
    "RandomRange, sub_8211F118; Marker::Set and Update, sub_8212CCE0 and sub_8212CBE0; "
    "Trail::Update and AddPoint, sub_821292E8 and sub_82129598; ParticlesB and "
    "ParticlesC::Emit, sub_8212B4A8 and sub_8212C1C0; the car-model sprites' kind and table "
    "entry, sub_82123188 and sub_8211F300; the model points' checks and positions, "
    "sub_82126A78 and sub_82127140; Sparks::UpdateStreak, sub_8212E660; Sparks::Emit, "
    "sub_8212D818; CarOverlays::EmitSmoke, sub_82123240, with Smoke::Emit; the set-up's "
    "constructors, clears and bindings, sub_82126498 to sub_8215E000; the resets, "
    "sub_8211E9F0 to sub_8212D6E0; Smoke::InRegion, sub_8212A868; Sparks::Update, "
    "sub_8212DDC8; Smoke::Update, sub_8212AA78; ParticlesB::Update, sub_8212B748; "
    "ParticlesC::Update, sub_8212C2F0; RaceOverlays::SlotOf, sub_8215E048; the children's "
    "constructors, sub_8211F060 to sub_8212E9A0, and Smoke and ParticlesB::Reset, "
    "sub_8212A9E0 and sub_8212BA98; ParticlesB::ParticlesB, sub_8212BFE8, and Smoke's and "
    "ParticlesB's destructors, sub_8212B288 to sub_8212C070; the view's body and wheels "
    "through the vehicle accessors, sub_821268B0 to sub_82126FF0; "
    "CarOverlays::IsBehindCamera, sub_82124630; the racers' save flags and stages, "
    "sub_82126B50 to sub_82126CB0; CarOverlays::UpdateTrails, sub_82124EE0; "
    "CarOverlays::MarkerKind, sub_82122EA8; the effects' updates UpdateLightSprites, "
    "UpdateParticlesB and UpdateParticlesC, sub_821251C0, sub_821252D0 and sub_82125798; "
    "CarOverlays::UpdateSmoke, sub_82125B60; OverlayView::ModelMatrix, sub_821270E8) natively "
    "instead of through the translated code (same results; checked by "
    "--run_harnesses=race_overlays)")
