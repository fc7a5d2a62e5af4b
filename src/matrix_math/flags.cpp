// Flags of the matrix and quaternion math. They register in this
// order, after the files before this one in src/flag_sources.cmake.
#include "base/flags.h"

QEL_BOOL_FLAG(native_matrix_math, true,
    "Run the game's matrix and quaternion math (Matrix::Multiply, Copy and Inverse, "
    "sub_8209BD50, sub_820A0AC0 and sub_820A9988; sub_820A9BC8; Matrix::RotateX, Y and Z, "
    "sub_820A65F0, sub_820A67F8 and sub_820A2D30; Vec4::Transform, sub_820AB560; "
    "Vec3::SwapXZ, sub_820AB688; sub_8209B038; the physics' matrices and quaternions, "
    "sub_82293988 to sub_82293F10, sub_822B8F78; SinCos, sub_820B0E10) natively instead of "
    "through the translated code (the same words, bit for bit; checked by "
    "--run_harnesses=matrix_math)")
