// The PowerPC double-precision instructions the translated standard library
// uses, and the double forms of the fused steps and conversions for all
// translated code: each arithmetic step one host instruction with frA as the
// first operand (of two NaN operands frA's survives), fcmpu into a condition
// field, and the conversions between doubles and integers as fctid, fctidz,
// fctiwz and fcfid give them. The standard library's math routines keep the
// host's rules for their fused steps and conversions (the Library forms
// below), which their native forms follow too. A
// converted integer lives in a floating-point register as its bit pattern,
// and reaches a general register through a stack word, as on the guest.
#pragma once

#include <bit>
#include <cstdint>

#include "c_runtime/math_numeric.h"
#include "guest/invalid_operation.h"
#include "guest/truncate_to_integer.h"
#include "ppc_float_ops.h"

namespace ppc_ops {

// fadd, fsub, fmul, fdiv and their host-rule forms are in ppc_float_ops.h,
// beside the single-precision forms built on them.

// fmadd frD = frA * frC + frB, fmsub frD = frA * frC - frB, fnmadd
// frD = -(frA * frC + frB) and fnmsub frD = -(frA * frC - frB), a NaN result
// as the processor gives it (guest/fused_steps.h).
inline double Fmadd(double a, double c, double b) { return ::guest::FusedMultiplyAdd(a, c, b); }
inline double Fmsub(double a, double c, double b) { return ::guest::FusedMultiplySub(a, c, b); }
inline double Fnmadd(double a, double c, double b) { return ::guest::NegatedFusedAdd(a, c, b); }
inline double Fnmsub(double a, double c, double b) { return ::guest::NegatedFusedSub(a, c, b); }

// The standard library's fmadd, fmsub and fnmadd, as its math routines are
// defined in both forms: libm's fma on (frA, frC, frB) with libm's NaN (the
// first NaN in that order, or the host's default NaN 0xFFF8000000000000),
// fmsub's addend negated first and fnmadd's fused result negated, NaNs'
// signs included.
// LibraryFnmadd takes the fused step `Way` (guest::ThroughInstruction inside
// a function built for the fused instruction): the same words either way.
inline double LibraryFmadd(double a, double c, double b) { return LibmFma(a, c, b); }
inline double LibraryFmsub(double a, double c, double b) { return LibmFma(a, c, Fneg(b)); }
template <class Way = ::guest::ThroughLibm>
[[gnu::always_inline]] inline double LibraryFnmadd(double a, double c, double b) {
    return Fneg(Way::Fma(a, c, b));
}

// fabs: the sign bit cleared, NaN payloads kept.
inline double Fabs(double a) { return std::bit_cast<double>(std::bit_cast<uint64_t>(a) & 0x7FFFFFFFFFFFFFFFull); }

// fmr of a constant word of the library's data: the double whose bits it holds.
inline double Word(uint64_t bits) { return std::bit_cast<double>(bits); }

// fcmpu crN, frA, frB: lt, gt and eq, and the unordered bit in so.
inline void Fcmpu(PPCCRField& cr, double a, double b) {
    cr.lt = a < b;
    cr.gt = a > b;
    cr.eq = a == b;
    cr.so = !(a == a) || !(b == b);
}

// cmpw / cmpd crN, rA, rB (signed), cmplwi crN, rA, imm (unsigned).
inline void Cmpw(PPCCRField& cr, int32_t a, int32_t b) {
    cr.lt = a < b;
    cr.gt = a > b;
    cr.eq = a == b;
    cr.so = 0;
}
inline void Cmpd(PPCCRField& cr, int64_t a, int64_t b) {
    cr.lt = a < b;
    cr.gt = a > b;
    cr.eq = a == b;
    cr.so = 0;
}
inline void Cmplw(PPCCRField& cr, uint32_t a, uint32_t b) {
    cr.lt = a < b;
    cr.gt = a > b;
    cr.eq = a == b;
    cr.so = 0;
}

// 2^63, the double that 9223372036854775807 converts to.
inline constexpr uint64_t kTwoTo63Bits = 0x43E0000000000000ull;

// fctid (current mode) and fctidz (toward zero) as the processor gives them:
// a NaN gives 0x8000000000000000, 2^63 and above 0x7FFFFFFFFFFFFFFF, -2^63 and
// below 0x8000000000000000, the rest converted in the current rounding mode
// (the host rule's conversion below, which differs only at 2^63 itself) or
// toward zero (guest::TruncateToInt64, which native code shares). The
// integer's bits in the register.
inline double Fctid(double x) {
    if (x >= Word(kTwoTo63Bits)) return std::bit_cast<double>(INT64_MAX);
    return std::bit_cast<double>(::c_runtime::ConvertCurrentMode(x));
}
inline double Fctidz(double x) { return std::bit_cast<double>(::guest::TruncateToInt64(x)); }
// fctid and fctidz by the host's rule, for the routines defined on it in both
// forms (the standard library's math, the billboards' colour words, the
// action mappers' 16-bit fields): as above but 2^63 itself gives
// 0x8000000000000000, as the host's conversion does; pow's integer test calls
// 2^63 a non-integer by it.
inline double HostFctid(double x) { return std::bit_cast<double>(::c_runtime::ConvertCurrentMode(x)); }
inline double HostFctidz(double x) { return std::bit_cast<double>(::guest::HostTruncateToInt64(x)); }
// fctiwz: toward zero into the low word, saturating at the 32-bit limits; a
// NaN gives 0x80000000.
inline double Fctiwz(double x) {
    return std::bit_cast<double>(static_cast<uint64_t>(static_cast<uint32_t>(::guest::TruncateToInt32(x))));
}
// fcfid: the register's 64-bit integer as a double, in the current mode.
inline double Fcfid(double bits) {
    const int64_t n = std::bit_cast<int64_t>(bits);
    double x;
    asm("cvtsi2sd %1, %0" : "=x"(x) : "r"(n));
    return x;
}
// extsw; std; lfd; fcfid; frsp: the register's low word, a signed integer, as
// a single-precision value (exact for the 16-bit values the title converts).
inline double WordToSingle(uint64_t reg) {
    return Frsp(Fcfid(std::bit_cast<double>(static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(reg))))));
}
// extsw; std to ea; lfd from ea; fcfid; frsp: the same conversion through
// the doubleword at ea (a frame's conversion slot or the one below r1), which
// is left holding the sign-extended word as the guest's store leaves it. The
// registers are the caller's to set: only the single is returned.
inline double WordToSingleThrough(uint8_t* base, uint64_t ea, uint64_t reg) {
    PPC_STORE_U64(ea, static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(reg))));
    return Frsp(Fcfid(Lfd(base, ea)));
}

// clrldi; std; lfd; fcfid; frsp: the register's low word, an unsigned
// integer, as a single: exact in the double, rounded once to single.
inline double UnsignedWordToSingle(uint64_t reg) {
    return Frsp(Fcfid(std::bit_cast<double>(static_cast<uint64_t>(static_cast<uint32_t>(reg)))));
}
// The same through the doubleword at ea, which is left holding the
// zero-extended word as the guest's store leaves it.
inline double UnsignedWordToSingleThrough(uint8_t* base, uint64_t ea, uint64_t reg) {
    PPC_STORE_U64(ea, static_cast<uint64_t>(static_cast<uint32_t>(reg)));
    return Frsp(Fcfid(Lfd(base, ea)));
}

}  // namespace ppc_ops
