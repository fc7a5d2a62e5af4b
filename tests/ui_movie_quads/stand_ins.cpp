// The suite's stand-ins (tests/ui_movie_quads/CMakeLists.txt lists the same
// addresses): unbound, each runs the real function.
#include "support/stand_in.h"

// Vec4::Transform, which the draws' tests answer with a marked result.
QEL_TEST_STAND_IN(820AB560)
// UiMovie::SubmitQuad, whose quad the draws' tests read as it is handed on.
QEL_TEST_STAND_IN(8259EBE8)
// CameraPasses::RenderTarget and Texture::LevelDesc, which the render-target
// primitive's tests answer with a target of their own.
QEL_TEST_STAND_IN(8209F7A8)
QEL_TEST_STAND_IN(822A4F60)
// UiMovie::ApplyTransform and UiMovie::RecordResets, which the tests answer
// with a recording of their own.
QEL_TEST_STAND_IN(8259E6C8)
QEL_TEST_STAND_IN(8259D7B0)
