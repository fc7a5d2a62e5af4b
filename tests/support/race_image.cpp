/*
 * Fills a guest image with recognisable race data, car inputs, recordings and save data, and
 * provides the helpers that run guest functions on it. Patterns go in first and the meaningful
 * words over them. RaceArena answers heap calls from a bump pointer and logs them, while Call and
 * ChangedOffStack run a function and compare images around it.
 */
#include "support/race_image.h"

#include "support/differential.h"

#include <cstring>

#include "memory/flags.h"

namespace test_support::race {

namespace rd = race_data;

// The shift leaves 24 bits, so the top byte stays 0xA5 and no pattern word is zero: offset 4 gives
// 0xA578DDE6.
uint32_t RaceWordPattern(uint32_t offset) { return 0xA5000000u ^ (offset * 2654435761u >> 8); }

GuestImage MakeRaceImage(const RaceImageOptions& options) {
    GuestImage image;
    physics::WriteTitleConstants(image, options.constants);

    // Tests whether a fill was given, not its value, so a fill of 0 clears the record.
    if (options.fill) {
        std::memset(image.base() + kRaceData, *options.fill, rd::kSize);
    } else {
        for (uint32_t offset = 0; offset < rd::kSize; offset += 4)
            image.Write<uint32_t>(kRaceData + offset, RaceWordPattern(offset));
    }
    image.Write<uint32_t>(rd::kPointer, kRaceData);
    image.Write<uint32_t>(RaceField(rd::kRacerCount), options.cars);
    for (uint32_t i = 0; i < options.cars; ++i) {
        image.Write<uint32_t>(CarEntry(i) + rd::car_entry::kModel, i);
        image.Write<uint32_t>(CarEntry(i) + rd::car_entry::kRacerId, 100 + i);
        if (options.racer_flags) image.Write<uint32_t>(CarEntry(i) + kRacerFlags, RacerFlagsOf(i));
    }

    // Slots continue each other's values: slot 0 ends at 0x53 and slot 1 starts at 0x54, so a byte
    // identifies both its slot and position.
    for (uint32_t slot = 0; slot < rd::car_input::kTableSlots; ++slot) {
        image.Write<uint32_t>(rd::kCarInputTable + 4 * slot, CarInput(slot));
        for (uint32_t b = 0; b < rd::car_input::kSize; ++b)
            image.Write<uint8_t>(CarInput(slot) + b, static_cast<uint8_t>(0x40 + 20 * slot + b));
    }

    image.Write<uint32_t>(rd::kRecordingsPointer, kRecordings);
    for (uint32_t n = 0; n < rd::recordings::kRecordingCount; ++n)
        image.Write<uint32_t>(Recording(n) + rd::recordings::kPosition, 0);

    image.Write<uint32_t>(kSaveDataTable, kSaveSlot0);
    // Player 2 gets settings 0x21, 0x22, 0x23, and control number 5 reads 2005.
    for (uint32_t p = 0; p < save_slot::kPlayerCount; ++p) {
        for (uint32_t k = 0; k < 3; ++k)
            image.Write<uint8_t>(kSaveSlot0 + save_slot::kPlayerSettings + 3 * p + k, static_cast<uint8_t>(0x10 * p + k + 1));
        for (uint32_t c = 0; c < save_slot::kControlCount; ++c)
            image.Write<uint32_t>(kSaveSlot0 + save_slot::kControlNumbers + 120 * p + 4 * c, 1000 * p + c);
    }
    return image;
}

RaceArena::RaceArena(FakeCallees& fakes)
    : fakes_(fakes), c_runtime_heap_(FLAGS_native_c_runtime_heap_storage_(), false) {
    fakes_.BindBody(kOperatorNew, [this](PPCContext& ctx, uint8_t*) {
        const uint32_t size = static_cast<uint32_t>(ctx.r3);
        const uint32_t rounded = (size + 15u) & ~15u;
        // Comparing the unrounded size is enough, because the space left is a multiple of 16. A
        // size of 0 succeeds without advancing, so the next block shares its address.
        const bool refused = allocations_.size() >= refuse_from_ || size > kArenaSize - (next_ - kArenaBase) ||
                             rounded < size;
        const uint32_t address = refused ? 0 : next_;
        if (!refused) next_ += rounded;
        // Refused requests are logged too, so they count towards the number RefuseFrom compares
        // with.
        allocations_.push_back({size, address});
        ctx.r3 = address;
    });
    fakes_.BindBody(kFree, [this](PPCContext& ctx, uint8_t*) { frees_.push_back(static_cast<uint32_t>(ctx.r3)); });
}

void RaceArena::RecordConstructor(uint32_t constructor) {
    fakes_.Bind(constructor, [this, constructor](PPCContext& ctx, uint8_t*) {
        constructions_.push_back({constructor, static_cast<uint32_t>(ctx.r3)});
    });
}

PPCContext Call(const GuestImage& image, PPCFunc* function, std::initializer_list<uint64_t> arguments) {
    PPCContext ctx = MakeContext();
    int reg = 3;
    for (const uint64_t argument : arguments) ctx.gpr(reg++) = argument;
    ctx.lr = kReturnAddress;
    function(ctx, image.base());
    return ctx;
}

std::vector<uint32_t> ChangedOffStack(const GuestImage& before, const GuestImage& after, size_t most) {
    // The unsigned subtraction wraps for addresses below the stack, so one comparison excludes
    // exactly the range from its bottom up to, but not including, kStackTop.
    return ChangedAddresses(before, after, most,
                            [](uint32_t address) { return address - (kStackTop - kStackSize) >= kStackSize; });
}

}  // namespace test_support::race
