// The guest processor state shared by translated functions, native overrides,
// trampolines and the runtime's imported platform functions. The byte offsets
// are part of the interface: the runtime reads arguments from and writes
// results into these exact places.
#pragma once

#include <cstddef>
#include <cstdint>

// One vector register: host byte i holds big-endian memory byte 15 - i, so the
// first guest word of the vector sits in the highest four host bytes.
struct alignas(16) PPCVRegister {
    uint8_t u8[16];
};

struct PPCCRField {
    uint8_t lt;
    uint8_t gt;
    uint8_t eq;
    uint8_t so;  // copy of xer_so taken by the compare that wrote the field
};

struct alignas(16) PPCContext {
    uint64_t r3;  // first argument and integer result; stored first
    uint64_t r0;
    uint64_t r1;  // guest stack pointer
    uint64_t r2;
    uint64_t r4, r5, r6, r7, r8, r9, r10, r11, r12, r13, r14, r15, r16, r17;
    uint64_t r18, r19, r20, r21, r22, r23, r24, r25, r26, r27, r28, r29, r30, r31;
    uint64_t lr;   // guest return address
    uint64_t ctr;  // count register; the target of an indirect call
    uint8_t xer_so;  // XER bit 31, summary overflow, 0 or 1
    uint8_t xer_ov;  // XER bit 30
    uint8_t xer_ca;  // XER bit 29, carry
    uint8_t unused_275[5];
    uint64_t reserve;  // word loaded by the last lwarx/ldarx, in memory byte order
    uint32_t msr;      // 0x8000 external-interrupt enable and 0x0020, as mtmsrd L=1 wrote them
    PPCCRField cr0, cr1, cr2, cr3, cr4, cr5, cr6, cr7;
    // Host MXCSR image. 0x8040 (flush-to-zero and denormals-are-zero) is the
    // flush mode, set around vector code; 0x6000 is the rounding mode.
    uint32_t fp_control;
    uint8_t unused_328[4];
    uint32_t resolve_target;  // guest address handed to the resolver of an unresolved indirect call
    double f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15;
    double f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31;
    PPCVRegister v[128];

    uint64_t& gpr(unsigned n) {
        return n == 0 ? r0 : n == 1 ? r1 : n == 2 ? r2 : n == 3 ? r3 : (&r4)[n - 4];
    }
    uint64_t gpr(unsigned n) const {
        return n == 0 ? r0 : n == 1 ? r1 : n == 2 ? r2 : n == 3 ? r3 : (&r4)[n - 4];
    }
    double& fpr(unsigned n) { return (&f0)[n]; }
    PPCCRField& cr(unsigned n) { return (&cr0)[n]; }
};

static_assert(offsetof(PPCContext, r3) == 0);
static_assert(offsetof(PPCContext, r0) == 8);
static_assert(offsetof(PPCContext, r1) == 16);
static_assert(offsetof(PPCContext, r2) == 24);
static_assert(offsetof(PPCContext, r4) == 32);
static_assert(offsetof(PPCContext, r31) == 248);
static_assert(offsetof(PPCContext, lr) == 256);
static_assert(offsetof(PPCContext, ctr) == 264);
static_assert(offsetof(PPCContext, xer_so) == 272);
static_assert(offsetof(PPCContext, xer_ov) == 273);
static_assert(offsetof(PPCContext, xer_ca) == 274);
static_assert(offsetof(PPCContext, reserve) == 280);
static_assert(offsetof(PPCContext, msr) == 288);
static_assert(offsetof(PPCContext, cr0) == 292);
static_assert(offsetof(PPCContext, cr7) == 320);
static_assert(offsetof(PPCContext, fp_control) == 324);
static_assert(offsetof(PPCContext, resolve_target) == 332);
static_assert(offsetof(PPCContext, f0) == 336);
static_assert(offsetof(PPCContext, f31) == 584);
static_assert(offsetof(PPCContext, v) == 592);
static_assert(sizeof(PPCVRegister) == 16);
static_assert(sizeof(PPCContext) == 592 + 128 * 16);

// Every translated function, override and imported platform function.
using PPCFunc = void(PPCContext& ctx, uint8_t* base);

// One pair of the guest function table; the table ends with {0, nullptr}.
struct PPCFuncMapping {
    uint64_t guest;
    PPCFunc* host;
};

namespace kivo {

// The title's image description handed to the runtime at set-up.
struct PPCImageInfo {
    uint32_t code_base;
    uint32_t code_size;
    uint32_t image_base;
    uint32_t image_size;
    const PPCFuncMapping* function_table;
    uint64_t heap_switch;       // first byte non-zero: set up the runtime's kivocrt heap
    void* post_setup_function;  // called with the kernel state after set-up when not null
    uint64_t last_word;
};
static_assert(sizeof(PPCImageInfo) == 48);

}  // namespace kivo
