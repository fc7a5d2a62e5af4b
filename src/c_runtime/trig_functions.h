// The title's asin, acos, sin, cos, tan, atan and atan2: reduction, rational
// or polynomial approximation and reconstruction with the title's constants in
// its order of operations, so that every result matches it bit for bit.
#pragma once

namespace c_runtime {

// The kernel that asin and acos share (sub_825A7FB0); acos selects acos.
double AsinAcos(double x, bool acos);
// double acos(double) (sub_825A8170): the kernel with acos set.
double Acos(double x);
// double asin(double) (sub_825A80A8).
double Asin(double x);
// double sin(double) (sub_825A88A0), double cos(double) (sub_825A8978).
double Sin(double x);
double Cos(double x);
// double tan(double) (sub_825A8A50) under round-to-nearest: true with the
// result in *out, false for the arguments the title's routine handles itself
// (infinities, NaNs, |x| > 298156826.8647902, a denormal reduced argument).
bool Tan(double x, double* out);
// double atan(double) (sub_825A8688), double atan2(double y, double x) (sub_825A8770).
double Atan(double x);
double Atan2(double y, double x);

}  // namespace c_runtime
