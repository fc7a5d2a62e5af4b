// The title's log, log10, pow and ldexp with pow's supporting routines, each
// giving the title's result bit for bit in the calling thread's rounding mode.
#pragma once

#include "c_runtime/logpow_exponent.h"

namespace c_runtime {

// double log(double) (sub_825A9C00), double log10(double) (sub_825A9D80).
double Log(double x);
double Log10(double x);

// double pow(double x, double y) (sub_825A8ED0). No denormal results.
double Pow(double x, double y);

// double ldexp(double x, int n) (sub_825AAD20): true with x 2^n in *out when
// the result is normal or x is zero or infinite; false leaves the case to the
// title's routine.
bool Ldexp(double x, int n, double* out);

}  // namespace c_runtime
