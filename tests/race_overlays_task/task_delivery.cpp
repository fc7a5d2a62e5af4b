/*
 * Delivers one message to the module and runs the handler chosen for it, calling translated
 * functions directly with a hand-made register context. The message record is written into guest
 * memory, the delivery answers with a slot that leads to a delegate, and the delegate's object and
 * function words decide what runs. The module's rows must be registered beforehand.
 */
#include "task_delivery.h"

#include <gtest/gtest.h>

#include <utility>

#include "qel_pch.h"
#include "records/message_tables.h"

namespace race_overlays_task_test {

namespace gc = game_core;

void DeliverToModule(test_support::GuestImage& image, uint32_t module, uint32_t message, uint32_t id) {
    image.Write<uint32_t>(message + gc::message::kId, id);
    image.Write<uint32_t>(message + gc::message::kA, 0);
    image.Write<uint32_t>(message + gc::message::kB, 0);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = module;
    ctx.r4 = message;
    ctx.lr = 0x82F9F000u;
    sub_82106280(ctx, image.base());  // GameMessages::Deliver
    const uint32_t delegate = image.Read<uint32_t>(static_cast<uint32_t>(ctx.r3) + gc::handler_slot::kDelegatePointer);
    if (image.Read<uint32_t>(delegate + gc::table_delegate::kClass) != gc::table_delegate::kMemberFunctionClass) return;
    // The same context carries on from the delivery, so r3 and r4 are set again: the handler takes
    // its object in r3 and the message in r4.
    ctx.r3 = image.Read<uint32_t>(delegate + gc::table_delegate::kObject);
    ctx.r4 = message;
    ctx.lr = 0x82F9F004u;
    // The bare image has no function table: the handlers the rows name.
    static const std::pair<uint32_t, PPCFunc*> kHandlers[] = {
        {0x8215E680u, &sub_8215E680}, {0x82106540u, &sub_82106540}, {0x8215E6C0u, &sub_8215E6C0},
        {0x8215DD58u, &sub_8215DD58}, {0x8215DD90u, &sub_8215DD90}, {0x8215DDD0u, &sub_8215DDD0},
        {0x8215DE10u, &sub_8215DE10}, {0x8215E150u, &sub_8215E150}, {0x8215E158u, &sub_8215E158},
        {0x8215E140u, &sub_8215E140}, {0x8215E688u, &sub_8215E688}};
    const uint32_t function = image.Read<uint32_t>(delegate + gc::table_delegate::kFunction);
    for (auto [address, host] : kHandlers)
        if (address == function) return host(ctx, image.base());
    // Reached when a row names a function that kHandlers lacks; a new handler needs an entry there
    // or its delivery fails the test.
    ADD_FAILURE() << "a row names 0x" << std::hex << function;
}

}  // namespace race_overlays_task_test
