// The light glows' material set-up as every translated caller reaches it:
// natively with native_billboards set, which changes no guest register, or
// the translated bodies with their scratch registers. (The vertex builder's
// override belongs to frame pacing: src/frame_pacing/billboard_override.cpp.)
#include "guest/override.h"
#include "qel_pch.h"
#include "sprites/billboard_material.h"
#include "sprites/flags.h"

QEL_OVERRIDE(sub_8209F5A0, native_billboards, (&guest::Adapt<&sprites::InitBillboardMaterial>))
QEL_OVERRIDE(sub_8209F5C8, native_billboards, (&guest::Adapt<&sprites::SetBillboardLights>))
