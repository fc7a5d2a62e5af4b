// Translated functions: the title's entry.
#include "qel_pch.h"

#include "base/log.h"
#include "hooks/heap_setup.h"
#include "hooks/race_setup_table.h"
#include "kivo/kernel_imports.h"
#include "kivo/system/xthread.h"

// xstart (0x82296C80): the title's start-up code. Builds its frame, makes the
// process heap (a host call in place of the title's heap creation), writes
// the race set-up table (a host step of this program's own), sets up the
// standard library, splits the command line, runs main and ends the title.
PPC_FUNC_IMPL(__imp__xstart) {
    // mflr r12; bl __savegprlr_28; stwu r1,-496(r1); mr r31,r1
    ctx.r12 = ctx.lr;
    ctx.lr = 0x82296C88;
    __imp____savegprlr_28(ctx, base);
    const uint32_t caller_r1 = static_cast<uint32_t>(ctx.r1);
    ctx.r1 = caller_r1 - 496;
    PPC_STORE_U32(ctx.r1, caller_r1);
    ctx.r31 = ctx.r1;

    PPC_STORE_U32(0x82978330, 0xFFFFFFFFu);
    PPC_STORE_U32(0x82978334, 0xFFFFFFFFu);

    ctx.lr = 0x82296CB4;
    if (!hooks::MakeHeap(ctx, base)) hooks::FailHeapSetup();
    // qel-fix: the race set-up table lies where the loaded image does not
    // put it (hooks/race_setup_table.cpp); it is written before any title
    // code runs.
    hooks::BuildRaceSetupTable(base);

    ctx.r3 = 1;
    ctx.lr = 0x82296CC0;
    PPC_CALL_UNBUILT(0x82296CBC, 0x82297B38);

    ctx.r3 = 0;
    ctx.cr0.lt = 0;
    ctx.cr0.gt = 0;
    ctx.cr0.eq = 1;
    ctx.cr0.so = ctx.xer_so;
    ctx.lr = 0x82296CCC;
    PPC_CALL_UNBUILT(0x82296CC8, 0x825AA708);
    ctx.lr = 0x82296CD0;
    PPC_CALL_UNBUILT(0x82296CCC, 0x82297AC0);

    ctx.r3 = 1;
    ctx.lr = 0x82296CD8;
    PPC_CALL_UNBUILT(0x82296CD4, 0x822979E0);

    // The command line: split into at most 17 arguments in the frame.
    const uint32_t frame = static_cast<uint32_t>(ctx.r31);
    const uint32_t argv = frame + 112;
    const uint32_t text_area = frame + 192;
    const uint32_t text_end = caller_r1 - 40;  // r28 to r31 and the link word are saved above
    uint32_t argc = 0;
    if (PPC_LOAD_U32(0x829537B8) == 0) {
        ctx.r3 = 0;
        ctx.r4 = 0;
    } else {
        ctx.lr = 0x82296CE8;
        PPC_CALL_UNBUILT(0x82296CE4, 0x822979D0);
        uint32_t text = static_cast<uint32_t>(ctx.r3);
        uint32_t out = text_area;
        if (text != 0) {
            for (;;) {
                uint8_t c = PPC_LOAD_U8(text);
                while (c == ' ' || c == '\t') c = PPC_LOAD_U8(++text);
                if (c == 0) break;
                // qel-fix: arguments are copied only as far as the frame's text
                // area reaches; a longer command line no longer writes over the
                // registers saved at the top of the frame.
                if (out + 1 >= text_end) break;
                const uint32_t argument = out;
                bool quoted = false;
                for (;; c = PPC_LOAD_U8(++text)) {
                    if (c == 0) break;
                    if (c == '"') {
                        quoted = !quoted;
                        continue;
                    }
                    if (!quoted && (c == ' ' || c == '\t')) break;
                    if (out + 1 >= text_end) break;
                    PPC_STORE_U8(out++, c);
                }
                PPC_STORE_U8(out++, 0);
                PPC_STORE_U32(argv + 4 * argc, argument);
                ++argc;
                if (argc > 16 || c == 0) break;
            }
        }
        PPC_STORE_U32(argv + 4 * argc, 0);
        ctx.r3 = argc;
        ctx.r4 = argv;
    }

    ctx.r5 = 0;
    ctx.lr = 0x82296E18;
    PPC_CALL_UNBUILT(0x82296E14, 0x82090108);
    ctx.r30 = ctx.r3;

    ctx.lr = 0x82296E20;
    PPC_CALL_UNBUILT(0x82296E1C, 0x825AA388);

    ctx.r11 = 0x82010000;
    ctx.r3 = 0x82013370;
    ctx.r4 = ctx.r30;
    ctx.lr = 0x82296E30;
    __imp__DbgPrint(ctx, base);

    // qel-fix: the loader's end of the title takes no result, so a title
    // whose start-up failed (main answers non-zero) ended as one that ran; its
    // main thread now ends with main's result as its exit code, from which the
    // program takes its own.
    if (const uint32_t result = static_cast<uint32_t>(ctx.r30);
        result != 0 && kivo::system::XThread::GetCurrentThread() != nullptr) {
        base::Log(base::LogLevel::kError, "main returned {}: the title did not start", result);
        kivo::system::XThread::Exit(result);
    }
    ctx.lr = 0x82296E40;
    __imp__XamLoaderTerminateTitle(ctx, base);
}
