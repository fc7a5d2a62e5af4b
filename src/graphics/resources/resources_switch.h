// native_graphics_resources is fixed for a run: the first override that
// asks reads the flag and every later call keeps that answer, so a run never
// mixes the two forms of the graphics library's resources (a header one form
// lays out is locked and destroyed by the same form).
#pragma once

namespace graphics {

bool ResourcesNative();

namespace testing {
// Lets the next ResourcesNative() read the flag again (tests run both forms).
void ForgetResourcesSwitch();
}  // namespace testing

}  // namespace graphics
