// The title's log, log10, pow and ldexp with pow's supporting routines, each
// giving the title's result bit for bit in the calling thread's rounding mode.
#pragma once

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

// pow's integer test (sub_825A8CE0): 0 not an integer, 1 odd, 2 even.
inline constexpr int kNotInteger = 0;
inline constexpr int kOddInteger = 1;
inline constexpr int kEvenInteger = 2;
int IntType(double y);

// double _decomp(double x, int* e) (sub_825AFF80): m in [0.5, 1) with x's sign, x = m 2^e.
double Decomp(double x, int* e);
// int _get_exp(double) (sub_825AFEA8): the exponent of Decomp from the field alone.
int GetExp(double x);
// double _set_exp(double x, int e) (sub_825AFE80): x moved into [2^(e-1), 2^e).
double SetExp(double x, int e);

}  // namespace c_runtime
