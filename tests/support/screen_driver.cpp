/*
 * Runs a guest screen module against a fake message record and collects what it does in events_.
 * The constructor sets up the delegate fakes, Construct builds and registers the module, and Tick
 * then posts messages and pumps them through the guest's own code. Handlers are reached through
 * the member-function fake, which compares the queue before and after each one to find its posts.
 * tick_ ties the parts together: it selects the scheduled actions and the pressed actions, and it
 * stamps the events.
 */
#include "support/screen_driver.h"

#include <cstring>

#include <gtest/gtest.h>

#include "guest/byte_order.h"
#include "guest/indirect_call.h"
#include "kivo/guest_execution.h"
#include "qel_pch.h"
#include "records/message_tables.h"

PPC_FUNC(sub_821062E8);  // GameMessages::Pump

namespace test_support {

using namespace game_core;

namespace {
uint32_t U32(uint64_t r) { return static_cast<uint32_t>(r); }
}  // namespace

ScreenDriver::ScreenDriver(const GuestImage& image, FakeCallees& fakes, uint32_t module, uint32_t module_bytes,
                           uint32_t record, uint32_t fake_code)
    : image_(image), fakes_(fakes), module_(module), module_bytes_(module_bytes), record_(record),
      next_fake_(fake_code), ctx_(MakeContext()) {
    kivo::runtime::BuildLookupTable(image_.base(), qel::kImageInfo);
    for (uint32_t w = 0; w < game_messages::kSize; w += 4) image_.Write<uint32_t>(record_ + w, 0);

    // The delegate classes, their invokes as the delivery expects: the empty
    // one does nothing; the member-function one runs its function with r3 =
    // the object and r4 = the queue, and the messages the handler posts are
    // recorded.
    const uint32_t empty = NextFake();
    image_.Write<uint32_t>(table_delegate::kEmptyClass, empty);
    fakes_.Bind(empty);
    const uint32_t member = NextFake();
    image_.Write<uint32_t>(table_delegate::kMemberFunctionClass, member);
    fakes_.Bind(member, [this](PPCContext& ctx, uint8_t* b) {
        // Must be read before r3 is replaced by the object below, as the function address is still
        // to be loaded from the delegate.
        const uint32_t self = U32(ctx.r3);
        const uint32_t q = queue();
        // Taken before the handler runs, so that only entries added during the call are seen as
        // its posts.
        const uint32_t before = guest::load_be<uint32_t>(b, q + game_messages::kQueuePending);
        const uint32_t read = guest::load_be<uint32_t>(b, q + game_messages::kQueueReadCounter);
        ctx.r3 = guest::load_be<uint32_t>(b, self + table_delegate::kObject);
        guest::CallIndirect(ctx, b, guest::load_be<uint32_t>(b, self + table_delegate::kFunction));
        // The posts are logged once the handler has returned, so in events_ they follow the calls
        // it made to recording fakes, even if it posted first.
        ReadPosted(before, read);
    });
}

uint32_t ScreenDriver::queue() const { return record_ + game_messages::kTables; }

uint32_t ScreenDriver::NextFake() {
    const uint32_t address = next_fake_;
    next_fake_ += 4;
    return address;
}

// Pending entries are counted from the read counter, and the ring index wraps. With read = 5 and
// pending going from 1 to 3, the slots are 6 and 7, each modulo the capacity. An unchanged count
// logs nothing.
void ScreenDriver::ReadPosted(uint32_t from_pending, uint32_t read) {
    const uint32_t q = queue();
    const uint32_t now = image_.Read<uint32_t>(q + game_messages::kQueuePending);
    for (uint32_t k = from_pending; k < now; ++k) {
        const uint32_t slot = q + game_messages::kQueueRing + message::kSize * ((read + k) % game_messages::kRingCapacity);
        events_.push_back({tick_, "message", "", image_.Read<uint32_t>(slot + message::kId),
                           image_.Read<uint32_t>(slot + message::kA), image_.Read<uint32_t>(slot + message::kB), 0});
    }
}

void ScreenDriver::RunCall(uint32_t target, uint64_t r3, uint64_t r4) {
    // Works on a copy, so registers changed by one call don't carry over into the next.
    PPCContext ctx = ctx_;
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.lr = 0x82F00010u;
    guest::CallIndirect(ctx, image_.base(), target);
}

void ScreenDriver::Construct(uint32_t constructor) {
    // Clears whole words, so module_bytes_ should be a multiple of 4: a size of 10 would clear 12
    // bytes.
    for (uint32_t w = 0; w < module_bytes_; w += 4) image_.Write<uint32_t>(module_ + w, 0);
    RunCall(constructor, module_, 0);
    // Registration comes after the constructor has filled the table. A failed ASSERT_TRUE returns
    // from this method only, and the calling test runs on unless it checks for the failure.
    ASSERT_TRUE(RegisterTable(image_.base(), record_, module_));
}

std::vector<HandlerRow> ScreenDriver::Handlers() const {
    std::vector<HandlerRow> rows;
    const uint32_t count = image_.Read<uint32_t>(module_ + message_handlers::kCount);
    // The capacity bounds the walk even if the guest's count is larger. State, key and next state
    // come from the entry itself, function and object from the delegate it points to.
    for (uint32_t k = 0; k < count && k < message_handlers::kCapacity; ++k) {
        const uint32_t entry = module_ + handler_entry::kSize * k;
        const uint32_t delegate_at = image_.Read<uint32_t>(entry + handler_entry::kDelegatePointer);
        rows.push_back({image_.Read<uint32_t>(entry + message_key::kState), image_.Read<uint32_t>(entry + message_key::kId),
                        image_.Read<uint32_t>(entry + message_key::kA), image_.Read<uint32_t>(entry + message_key::kB),
                        image_.Read<uint32_t>(delegate_at + table_delegate::kFunction),
                        image_.Read<uint32_t>(delegate_at + table_delegate::kObject),
                        image_.Read<uint32_t>(entry + handler_entry::kNextState)});
    }
    return rows;
}

// The message posted here gets no event of its own, since only posts made inside a handler are
// logged.
void ScreenDriver::Deliver(uint32_t id, uint32_t a, uint32_t b) {
    ASSERT_TRUE(PostMessage(image_.base(), queue(), id, a, b));
    RunCall(0x821062E8u, queue(), 0);
}

void ScreenDriver::Tick() {
    // Actions of one tick run in the order they were added. One scheduled for a tick already past
    // never runs.
    auto [first, last] = scheduled_.equal_range(tick_);
    for (auto it = first; it != last; ++it) it->second();
    Deliver(1);
    Deliver(0);
    // Advances last, so update, draw and the presses looked up in both share the same tick number.
    ++tick_;
}

void ScreenDriver::Ticks(uint32_t count) {
    for (uint32_t k = 0; k < count; ++k) Tick();
}

void ScreenDriver::At(uint32_t tick, std::function<void()> action) { scheduled_.emplace(tick, std::move(action)); }

void ScreenDriver::Record(uint32_t address, std::string kind, std::string name,
                          std::function<void(PPCContext&, uint8_t*)> behaviour) {
    fakes_.BindBody(address, [this, kind = std::move(kind), name = std::move(name),
                              behaviour = std::move(behaviour)](PPCContext& ctx, uint8_t* b) {
        // Logged before the behaviour runs, so the event holds the registers as the caller passed
        // them, even if the behaviour writes its answer to r3.
        events_.push_back({tick_, kind, name, U32(ctx.r3), U32(ctx.r4), U32(ctx.r5), U32(ctx.r6)});
        if (behaviour) behaviour(ctx, b);
    });
}

std::vector<ScreenEvent> ScreenDriver::EventsOf(const std::string& kind) const {
    std::vector<ScreenEvent> out;
    for (const ScreenEvent& e : events_) {
        if (e.kind == kind) out.push_back(e);
    }
    return out;
}

FakeMapper& ScreenDriver::Mapper(uint32_t address, uint32_t slot_pressed, uint32_t slot_fired) {
    // The fakes below and the caller keep references to this element. A deque leaves them valid
    // when more mappers are added at the end, where a vector could move its elements.
    mappers_.push_back({address, {}});
    FakeMapper& mapper = mappers_.back();
    const uint32_t table = NextFake();
    // With the word from NextFake the table spans 33 words, so slots 0 to 32 fit. Slot 33 would
    // fall on the first code address handed out next.
    next_fake_ += 4 * 32;  // room for the table's slots
    image_.Write<uint32_t>(address, table);
    for (uint32_t slot : {slot_pressed, slot_fired}) {
        const uint32_t code = NextFake();
        image_.Write<uint32_t>(table + 4 * slot, code);
        fakes_.Bind(code, [this, &mapper](PPCContext& ctx, uint8_t*) {
            // Both slots give the same answer, and a press counts for its own tick only: an action
            // pressed for tick 4 answers 0 at tick 5.
            const auto it = mapper.pressed.find(tick_);
            ctx.r3 = it != mapper.pressed.end() && it->second.count(U32(ctx.r4)) != 0 ? 1 : 0;
        });
    }
    return mapper;
}

// Playing a name again restarts it. The length is copied here, so a later SetAnimationLength
// doesn't touch animations already started.
void ScreenDriver::Play(const std::string& name) { animations_[name] = animation_length_; }

void ScreenDriver::Update() {
    for (auto& [name, left] : animations_) {
        // With a length of 2, Playing holds after the first Update and ends with the second.
        // Finished names stay in the map at 0.
        if (left != 0) --left;
    }
}

bool ScreenDriver::Playing(const std::string& name) const {
    const auto it = animations_.find(name);
    return it != animations_.end() && it->second != 0;
}

}  // namespace test_support
