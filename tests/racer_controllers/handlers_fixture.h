// What the state handlers' tests share: the ten handlers with their guest
// addresses, translated bodies and frames, the context the message pump
// enters a handler with, and a run of a handler in either form.
#pragma once

#include <cstdint>
#include <ostream>

#include "kivo/ppc_context.h"
#include "qel_pch.h"
#include "racer_controllers/flags.h"
#include "records/race_flow.h"
#include "support/race_flow_image.h"
#include "support/scoped_switch.h"

namespace handlers_test {

using test_support::GuestImage;

enum class Handler { kOnSetUp, kOnEnd, kOnHold, kOnState7, kOnState14, kOnState16, kOnState22, kOnState23,
                     kOnState32, kOnState34 };

struct HandlerInfo {
    const char* name;
    uint32_t address;
    PPCFunc* call;        // sub_<X>: the override where the handler has a native
    PPCFunc* translated;  // __imp__sub_<X>
    uint32_t frame;       // 0: a tail call on the caller's frame
    uint32_t saved;       // registers the translated frame saves below its LR word
    bool has_native;
    bool clears_flush_bits;  // the adapter clears 0x8040 before its native
};

inline HandlerInfo Info(Handler handler) {
    namespace fr = ::race_flow::frame;
    switch (handler) {
        case Handler::kOnSetUp:
            return {"RaceFlow::OnSetUp", 0x8215F728u, sub_8215F728, __imp__sub_8215F728, fr::kOnSetUp, 2, true, false};
        case Handler::kOnEnd:
            return {"RaceFlow::OnEnd", 0x8215F5E8u, sub_8215F5E8, __imp__sub_8215F5E8, 0, 0, true, false};
        case Handler::kOnHold:
            return {"RaceFlow::OnHold", 0x8215FC28u, sub_8215FC28, __imp__sub_8215FC28, 0, 0, true, false};
        case Handler::kOnState7:
            return {"RaceFlow::OnState7", 0x82160940u, sub_82160940, __imp__sub_82160940, 0, 0, true, true};
        case Handler::kOnState14:
            return {"RaceFlow::OnState14", 0x8215FC30u, sub_8215FC30, __imp__sub_8215FC30, 0, 0, false, false};
        case Handler::kOnState16:
            return {"RaceFlow::OnState16", 0x8215FB90u, sub_8215FB90, __imp__sub_8215FB90, fr::kOnState16, 1, true,
                    false};
        case Handler::kOnState22:
            return {"RaceFlow::OnState22", 0x82160948u, sub_82160948, __imp__sub_82160948, fr::kOnState22, 3, true,
                    true};
        case Handler::kOnState23:
            return {"RaceFlow::OnState23", 0x821609E0u, sub_821609E0, __imp__sub_821609E0, fr::kOnState23, 3, true,
                    true};
        case Handler::kOnState32:
            return {"RaceFlow::OnState32", 0x8215F7B0u, sub_8215F7B0, __imp__sub_8215F7B0, fr::kOnState32, 1, false,
                    false};
        case Handler::kOnState34:
            return {"RaceFlow::OnState34", 0x8215FC38u, sub_8215FC38, __imp__sub_8215FC38, fr::kOnState34, 2, true,
                    false};
    }
    return {};
}

inline std::ostream& operator<<(std::ostream& out, Handler handler) { return out << Info(handler).name; }

enum class Form { kTranslated, kNative };

inline const char* FormName(Form form) { return form == Form::kNative ? "native" : "translated"; }

// Where the pump's call returns to, and the r1 it enters the handler with.
inline constexpr uint32_t kPumpReturn = 0x82106330u;
inline constexpr uint32_t kEntryR1 = test_support::kStackTop - 0x800;

// The context the message pump enters a handler with: r3 = the module, r4 =
// the game message queue.
inline PPCContext HandlerContext() {
    PPCContext ctx = test_support::MakeContext(kEntryR1);
    ctx.r3 = test_support::race_flow::kModule;
    ctx.r4 = test_support::race_flow::kQueue;
    ctx.lr = kPumpReturn;
    return ctx;
}

// The handler through sub_<X> with the switch set for the form; the context
// it leaves.
inline PPCContext RunHandler(Handler handler, Form form, const GuestImage& image,
                             PPCContext ctx = HandlerContext()) {
    test_support::ScopedSwitch flag(FLAGS_native_racer_controllers_storage_(), form == Form::kNative);
    Info(handler).call(ctx, image.base());
    return ctx;
}

}  // namespace handlers_test
