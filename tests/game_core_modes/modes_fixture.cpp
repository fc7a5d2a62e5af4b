/*
 * Gives the mode tests a small guest heap, scratch memory and fake callees that translated code
 * can call. Three counters hand out heap blocks, scratch space and fake code addresses, and none
 * of them ever steps back. The fakes report through lists that the tests compare: names in call
 * order, object addresses, block sizes. current_ ties nested calls together: a delegate invoke, or
 * a fake with a behaviour, makes its own context current while it runs, so a Call from inside
 * starts from that frame.
 */
#include "modes_fixture.h"

#include "base/log.h"
#include "guest/indirect_call.h"
#include "records/game_modes.h"
#include "records/guest_heap.h"
#include "records/message_tables.h"
#include "support/allocator_fakes.h"

namespace game_core_test {

using namespace game_core;

ModesTest::ModesTest() {
    test_support::BindTitleAllocator(fakes_, kOperatorNew, [this](PPCContext& ctx, uint8_t*) {
        const uint32_t size = static_cast<uint32_t>(ctx.r3);
        // failing_size_ starts at 0, so until a test picks a size only a zero-byte request gets
        // null. A refused request is not recorded in allocations_.
        if (size == failing_size_) {
            ctx.r3 = 0;
            return;
        }
        const uint32_t block = next_block_;
        // Leaves at least 16 unused bytes after each block: a size of 20 advances by 48, a size of
        // 16 by 32.
        next_block_ += (size + 31) & ~15u;
        allocations_.emplace_back(block, size);
        // Whole words are written, so a size that is no multiple of 4 spills up to 3 bytes into
        // the gap behind the block.
        for (uint32_t i = 0; i < size; i += 4) Write<uint32_t>(block + i, 0xCDCDCDCDu);  // dirty blocks
        ctx.r3 = block;
    });
    // Bound without a behaviour: a freed block keeps its contents, so tests can still read an
    // object after its teardown.
    fakes_.Bind(kFree);

    // The empty delegate does nothing; the member-function delegate calls
    // its function with r3 = the object; the member-function-pointer
    // delegate calls its code with r4 = the object, r3 as it came.
    fakes_.Bind(NextFakeForClass(table_delegate::kEmptyClass));
    const uint32_t member = NextFakeForClass(table_delegate::kMemberFunctionClass);
    fakes_.Bind(member, [this](PPCContext& ctx, uint8_t* base) {
        // The delegate's address is kept because r3 is overwritten with the object before the
        // function word is read.
        const uint32_t self = static_cast<uint32_t>(ctx.r3);
        ctx.r3 = guest::load_be<uint32_t>(base, self + table_delegate::kObject);
        PPCContext* outer = current_;
        current_ = &ctx;
        guest::CallIndirect(ctx, base, guest::load_be<uint32_t>(base, self + table_delegate::kFunction));
        current_ = outer;
    });
    const uint32_t pointer = NextFakeForClass(table_delegate::kMemberPointerClass);
    fakes_.Bind(pointer, [this](PPCContext& ctx, uint8_t* base) {
        const uint32_t self = static_cast<uint32_t>(ctx.r4);
        ctx.r4 = guest::load_be<uint32_t>(base, self + table_delegate::kObject);
        PPCContext* outer = current_;
        current_ = &ctx;
        guest::CallIndirect(ctx, base, guest::load_be<uint32_t>(base, self + table_delegate::kFunction));
        current_ = outer;
    });
}

void ModesTest::BindOtherAreas(bool real_overlays) {
    const std::pair<uint32_t, const char*> others[] = {
        {0x82596E68u, "ResourcePackage"},   {0x82597148u, "~ResourcePackage"}, {0x8215DE80u, "RaceOverlays::Clear"},
        {0x8215E1D0u, "RaceOverlays::Shutdown"}, {0x82155118u, "TracksideCameras::TracksideCameras"}, {0x82152D28u, "TracksideZoneSlot::~TracksideZoneSlot"},
        {0x82155D90u, "StageView::StageView"}, {0x8223D2F0u, "Module8A"},   {0x8223F140u, "Module8B"},
        {0x8223DFC0u, "Module8C"},          {0x822386F0u, "Module8D"},         {0x82238368u, "~Module8D"},
        {0x822531F0u, "~ListScreenB"},      {0x82255198u, "~ListScreenD"},     {0x822544E8u, "~ListScreenC"},
        {0x82257548u, "~ListScreenF"},      {0x8223BF00u, "~Module8A"},
    };
    for (const auto& [address, name] : others) {
        const std::string label = name;
        auto record = [this, label](PPCContext& ctx, uint8_t*) {
            others_.push_back(label + "@" + std::to_string(static_cast<uint32_t>(ctx.r3)));
        };
        // The race mode calls the built Clear and Shutdown directly: their
        // stand-ins (stand_ins.cpp) run the bodies bound here.
        if (address == kRaceOverlaysClear || address == kRaceOverlaysShutdown) {
            // Both stay unbound when real_overlays is set, so neither leaves a line in others_.
            if (!real_overlays) fakes_.BindBody(address, record);
        } else {
            fakes_.Bind(address, record);
        }
    }
}

uint32_t ModesTest::NextFakeForClass(uint32_t class_table) {
    // Steps before use, so the first address is kFakeCode + 16. Handler draws on the same counter,
    // which keeps the two from colliding.
    const uint32_t address = next_fake_ += 16;
    Write<uint32_t>(class_table + 4 * table_delegate::kSlotInvoke, address);
    return address;
}

uint32_t ModesTest::Scratch(uint32_t size) {
    const uint32_t at = next_scratch_;
    // Rounds up to 16 with no gap: 20 bytes take 32, 16 bytes take 16. The memory is not filled
    // here.
    next_scratch_ += (size + 15) & ~15u;
    return at;
}

void ModesTest::BindNamed(uint32_t address, std::string name, std::function<void(PPCContext&, uint8_t*)> behaviour) {
    fakes_.Bind(address, [this, name, behaviour](PPCContext& ctx, uint8_t* base) {
        // Logged before the behaviour runs, so a caller's name precedes those of the fakes it
        // calls.
        if (!name.empty()) log_.push_back(name);
        if (!behaviour) return;
        PPCContext* outer = current_;
        current_ = &ctx;
        behaviour(ctx, base);
        current_ = outer;
    });
}

uint32_t ModesTest::Handler(std::string name, std::function<void(PPCContext&, uint8_t*)> behaviour) {
    const uint32_t address = next_fake_ += 16;
    BindNamed(address, std::move(name), std::move(behaviour));
    return address;
}

uint32_t ModesTest::Object(const std::vector<uint32_t>& slots) {
    // One spare word keeps the table non-empty even for no slots, so table and object get
    // different addresses.
    const uint32_t table = Scratch(4 * static_cast<uint32_t>(slots.size()) + 4);
    for (uint32_t i = 0; i < slots.size(); ++i) Write<uint32_t>(table + 4 * i, slots[i]);
    const uint32_t object = Scratch(64);
    Write<uint32_t>(object, table);
    return object;
}

uint64_t ModesTest::Call(PPCFunc* function, uint64_t r3, uint64_t r4, uint64_t r5, uint64_t r6) {
    PPCContext& ctx = *current_;
    // Works on a copy, so register changes made by the function are dropped except for the
    // returned r3. Registers not set below keep the caller's values.
    PPCContext copy = ctx;
    copy.r1 = ctx.r1 - 256;  // below the caller's frame
    const uint64_t r1 = copy.r1;
    copy.r3 = r3;
    copy.r4 = r4;
    copy.r5 = r5;
    copy.r6 = r6;
    PPCContext* outer = current_;
    current_ = &copy;
    function(copy, base());
    current_ = outer;
    EXPECT_EQ(copy.r1, r1) << "a translated function leaves r1 as it found it";
    return copy.r3;
}

uint32_t ModesTest::AllocationsOf(uint32_t size) const {
    uint32_t n = 0;
    for (const auto& [address, bytes] : allocations_) n += bytes == size;
    return n;
}

std::vector<uint32_t> ModesTest::Freed() const {
    std::vector<uint32_t> freed;
    for (const auto& call : fakes_.CallsTo(kFree)) freed.push_back(static_cast<uint32_t>(call.at_entry.r3));
    return freed;
}

}  // namespace game_core_test
