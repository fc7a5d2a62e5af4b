// Platform stand-ins: the routines of the title's Direct3D that the device's
// set-up, swap and gamma patches and the register flush call and that are not
// specified here. Each does only what its callers rely on: the command ring's
// packets reach no GPU (the native renderer reads the register shadow), the
// kernel's video calls are not made, and the display's gamma is the
// renderer's. Each logs its first call.
#include "qel_pch.h"

#include "graphics/video_output/device_setup.h"
#include "platform_stand_in.h"

namespace setup = graphics::video_output::setup;

// The device's first set-up step (0x822AD228): r3 = device; r3 = 1, done.
PPC_FUNC_IMPL(__imp__sub_822AD228) {
    QEL_STAND_IN_CALLED("sub_822AD228 the device's first set-up step");
    ctx.r3 = 1;
}

// The start of the library's worker thread (0x822B6D70): r3 = device; r3 = 1.
// No thread is made: the command-buffer kicks are applied at once by the
// renderer's packet walk, and nothing waits for the worker.
PPC_FUNC_IMPL(__imp__sub_822B6D70) {
    QEL_STAND_IN_CALLED("sub_822B6D70 the library's worker thread start");
    ctx.r3 = 1;
}

// The device set-up steps after the rings (0x822AC2A0) and after the default
// state (0x822B1E70): r3 = device; nothing the callers read.
PPC_FUNC_IMPL(__imp__sub_822AC2A0) { QEL_STAND_IN_CALLED("sub_822AC2A0 the device's set-up step after the rings"); }
PPC_FUNC_IMPL(__imp__sub_822B1E70) {
    QEL_STAND_IN_CALLED("sub_822B1E70 the device's set-up step after the default state");
}

// The library's last set-up check (0x822B43C0): r3 = device; r3 = 1 (passed).
PPC_FUNC_IMPL(__imp__sub_822B43C0) {
    QEL_STAND_IN_CALLED("sub_822B43C0 the device's last set-up check");
    ctx.r3 = 1;
}

// The library's debug print (0x822AC530): r3 = the text. Shown nowhere.
PPC_FUNC_IMPL(__imp__sub_822AC530) { QEL_STAND_IN_CALLED("sub_822AC530 the library's debug print"); }

// The release of an old ring range (0x822AC470): r3, r4 = its two ends in the
// 0xC0000000 view. Nothing is cached to give back.
PPC_FUNC_IMPL(__imp__sub_822AC470) { QEL_STAND_IN_CALLED("sub_822AC470 the old ring range's release"); }

// The rings' start (0x8229F0E0): r3 = device; nothing the caller reads.
PPC_FUNC_IMPL(__imp__sub_8229F0E0) { QEL_STAND_IN_CALLED("sub_8229F0E0 the rings' start"); }

// The end of the current command-buffer segment (0x8229EF48): r3 = device;
// r3 = the write position the next packet takes. The stand-ins write no
// packets, so the segment holds none to hand over and the position stays.
PPC_FUNC_IMPL(__imp__sub_8229EF48) {
    QEL_STAND_IN_CALLED("sub_8229EF48 the command-buffer segment end");
    ctx.r3 = PPC_LOAD_U32(ctx.r3 + setup::kWritePosition);
}

// The command-buffer advance at a swap (0x8229EC00): r3 = device, r4 = the
// segment size in words. Nothing waits on the ring here.
PPC_FUNC_IMPL(__imp__sub_8229EC00) { QEL_STAND_IN_CALLED("sub_8229EC00 the command-buffer advance"); }

// The set-up from the copied presentation parameters (0x822B42D0): r3 =
// device, r4 = parameters + 96. Nothing the caller reads.
PPC_FUNC_IMPL(__imp__sub_822B42D0) {
    QEL_STAND_IN_CALLED("sub_822B42D0 the set-up from the presentation parameters");
}

// The gamma ramp's build (0x822B0E08): r3 = a ramp of 3 x 256 big-endian u16
// (red, green, blue), filled with the identity: entry i of each channel is
// i x 257, so that 0 and 255 reach 0 and 0xFFFF.
PPC_FUNC_IMPL(__imp__sub_822B0E08) {
    QEL_STAND_IN_CALLED("sub_822B0E08 the gamma ramp's build");
    for (uint32_t channel = 0; channel < 3; ++channel) {
        for (uint32_t i = 0; i < 256; ++i) PPC_STORE_U16(ctx.r3 + 512 * channel + 2 * i, i * 257);
    }
}

// The piecewise-linear gamma ramp's build (0x822B0E60, r3 = the ramp) and set
// (0x822A3AA8, r3 = device, r4 = 0, r5 = the ramp): the device keeps no
// piecewise ramp that anything reads, so neither writes.
PPC_FUNC_IMPL(__imp__sub_822B0E60) { QEL_STAND_IN_CALLED("sub_822B0E60 the piecewise gamma ramp's build"); }
PPC_FUNC_IMPL(__imp__sub_822A3AA8) { QEL_STAND_IN_CALLED("sub_822A3AA8 the piecewise gamma ramp's set"); }

// The gamma ramp's packet writer (0x822B0C38): r3 = device. Its packets
// reach no GPU.
PPC_FUNC_IMPL(__imp__sub_822B0C38) { QEL_STAND_IN_CALLED("sub_822B0C38 the gamma ramp's packet writer"); }

// The register-block writer (0x822ADE30): r3 = device, r4 = mask (bit 63 the
// first register), r5 = the first register, r6 = its shadow word. Its
// packets reach no GPU; the caller reads no result.
PPC_FUNC_IMPL(__imp__sub_822ADE30) { QEL_STAND_IN_CALLED("sub_822ADE30 the register-block writer"); }

// The writer of register 0x2203 (0x822ADC08): r3 = device, r4 = dirty word 0,
// r5 = the register's value, r6 = 0; r3 = the further dirty bits for word 0:
// none, as nothing was written that another register depends on.
PPC_FUNC_IMPL(__imp__sub_822ADC08) {
    QEL_STAND_IN_CALLED("sub_822ADC08 the writer of register 0x2203");
    ctx.r3 = 0;
}

// SetScreenScissor (0x822A0F80): r3 = device. The screen scissor is set with
// packets only; the device record is left as it was, and the renderer keeps
// a screen scissor of its own.
PPC_FUNC_IMPL(__imp__sub_822A0F80) { QEL_STAND_IN_CALLED("sub_822A0F80 SetScreenScissor"); }
