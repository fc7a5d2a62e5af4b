// The first-call lines of the sprite helpers' natives, labelled with the
// guest function's name as the switch's help text gives it.
#pragma once

#include "guest/once_log.h"

namespace sprites::once {

QEL_ONCE_LABEL(kReset, "sub_8211EB60 SpriteList::Reset")
QEL_ONCE_LABEL(kReset2000, "sub_821298C0 SpriteList::Reset2000")
QEL_ONCE_LABEL(kLayerForPass, "sub_82126630 CameraPassLayer")
QEL_ONCE_LABEL(kEqual, "sub_82123300 Vec4::Equal")
QEL_ONCE_LABEL(kTurnSide, "sub_82129940 Trail::TurnSide")
QEL_ONCE_LABEL(kRecord, "sub_82128E70 ScreenRect::Record")
QEL_ONCE_LABEL(kDraw, "sub_82129280 ScreenRect::Draw")

// Every label above, for the tests that start from no line logged.
inline constexpr ::guest::OnceLabel* kAll[] = {&kReset, &kReset2000, &kLayerForPass, &kEqual,
                                                &kTurnSide, &kRecord, &kDraw};

}  // namespace sprites::once
