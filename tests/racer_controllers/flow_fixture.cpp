#include "flow_fixture.h"

#include "guest/indirect_call.h"
#include "qel_pch.h"
#include "records/message_tables.h"
#include "support/race_image.h"

namespace flow_test {
namespace {

namespace gc = ::game_core;
namespace rf = ::race_flow;
using test_support::race_flow::kMessages;
using test_support::race_flow::kModule;
using test_support::race_flow::kQueue;

}  // namespace

void PrepareModule(const GuestImage& image, FakeCallees& fakes) {
    for (uint32_t at = 0; at < rf::module::kSize; at += 4) image.Write<uint32_t>(kModule + at, kStaleWord);
    test_support::race::Call(image, &sub_82108160, {kModule});  // MessageHandlers::MessageHandlers

    image.Write<uint32_t>(gc::table_delegate::kMemberFunctionClass + 4 * gc::table_delegate::kSlotInvoke,
                          kMemberInvokeFake);
    image.Write<uint32_t>(gc::table_delegate::kEmptyClass + 4 * gc::table_delegate::kSlotInvoke, kEmptyInvokeFake);
    fakes.Bind(kMemberInvokeFake, [](PPCContext& ctx, uint8_t* base) {
        const uint32_t delegate = static_cast<uint32_t>(ctx.r3);
        ctx.r3 = guest::load_be<uint32_t>(base, delegate + gc::table_delegate::kObject);
        guest::CallIndirect(ctx, base, guest::load_be<uint32_t>(base, delegate + gc::table_delegate::kFunction));
    });
    fakes.Bind(kEmptyInvokeFake);
}

void RegisterModule(const GuestImage& image) { test_support::race::Call(image, &sub_82160AE0, {kModule}); }

void ListModule(const GuestImage& image) { gc::RegisterTable(image.base(), kMessages, kModule); }

void Post(const GuestImage& image, uint32_t id) { gc::PostMessage(image.base(), kQueue, id, 0, 0); }

void Pump(const GuestImage& image) { test_support::race::Call(image, &sub_821062E8, {kQueue}); }

uint32_t ModuleState(const GuestImage& image) { return image.Read<uint32_t>(kModule + rf::module::kState); }

void SetModuleState(const GuestImage& image, uint32_t state) {
    image.Write<uint32_t>(kModule + rf::module::kState, state);
}

}  // namespace flow_test
