// Values the trigonometric routines share, exact as hexadecimal doubles.
#pragma once

namespace c_runtime::trig {

inline constexpr double kPiOver2 = 0x1.921fb54442d18p+0;
inline constexpr double kPi = 0x1.921fb54442d18p+1;
inline constexpr double kPiOver6 = 0x1.0c152382d7366p-1;
inline constexpr double kPiOver3 = 0x1.0c152382d7366p+0;
inline constexpr double kInvPi = 0x1.45f306dc9c883p-2;
inline constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;

}  // namespace c_runtime::trig
