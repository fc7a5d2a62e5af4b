// Flags of the standard-library helpers with the memcpy switch (one start-up
// routine), then the math functions. The memcpy override that reads
// native_memcpy lives in src/native/buffers. They register in this order, after
// the files before this one in src/flag_sources.cmake.
#include "base/flags.h"

QEL_BOOL_FLAG(native_c_runtime, true,
    "Run the title's standard-library helpers (memset, sub_825A71D0; XMemSet, sub_822962B0; "
    "the wide string functions; the single-byte path of mbtowc; the narrow string functions; "
    "the second memcpy, sub_825A7830; memmove and memcpy_s; the character classes; strtoul "
    "and strtoxl; the number conversions to and from text, atof and its helpers and the %f "
    "conversions; the character writers; __iob_func; the start-up's conversion and pointer "
    "set-up; __initmbctable and setSBCS; the compiler's vector constructor and destructor "
    "iterators, sub_820911A8 and sub_820900C0, which call an element function that has a "
    "native version natively, skip the empty destructor sub_82106540 and run any other as "
    "translated code; rand, sub_825A9BB8, over the calling thread's seed) natively instead of through the translated code (same results; checked "
    "by --run_harnesses=c_runtime)")

QEL_BOOL_FLAG(native_memcpy, true,
    "Copy natively inside the override of the title's memcpy (sub_825A7410, in "
    "src/native/buffers, which records copies for the renderer's memory mirrors): the host's "
    "memory copy where source and destination don't overlap, the translated code otherwise "
    "(the same bytes; checked by --run_harnesses=c_runtime)")

// The standard library's math functions.
QEL_BOOL_FLAG(native_math, true,
    "Run the title's standard-library math functions (acos, asin sub_825A80A8, sin "
    "sub_825A88A0, cos sub_825A8978, atan, atan2, pow sub_825A8ED0 with its helpers and log, "
    "copysign, floor, ceil, log10, __ultod, _fpclass, rint, _ctrlfp, which sets the rounding "
    "mode, _abstract_sw, abs, tan sub_825A8A50, ldexp and _clearfp) natively instead of "
    "through the translated code (the same doubles, bit for bit; checked by "
    "--run_harnesses=math)")
