/*
 * Builds a guest memory image for race flow tests and supplies scripted callees that run against
 * it. MakeRaceFlowImage lays race flow records over the base race image, planting fake code
 * addresses in the virtual tables as it goes. FakePads and FakeAi then bind handlers at the
 * addresses the guest code calls, so an image whose pads are read needs a FakePads bound as well.
 * The handlers capture their object, which must therefore stay alive and at the same address for
 * as long as guest code can call them.
 */
#include "support/race_flow_image.h"

#include <bit>

#include "records/action_mapper.h"
#include "records/message_tables.h"

namespace test_support::race_flow {
namespace {

namespace rf = ::race_flow;
namespace rd = ::race_data;
namespace gm = ::game_core::game_messages;

// The word of a fake mapper that names its pad for the input manager.
constexpr uint32_t kMapperPadWord = 2888;
// A physical pad's status word (bit 0: connected) and state byte (bit 0x2: a wheel).
constexpr uint32_t kPadStatus = 4;
constexpr uint32_t kPadState = 193;
constexpr uint8_t kWheelBit = 0x2;
// The owner's slot that gives the input manager, and the manager's that gives a pad.
constexpr uint32_t kOwnerManagerSlot = 9;
// This slot and the owner's are indices, scaled by 4 when their table words are written (5 becomes
// byte offset 20), whereas the mapper slots below are byte offsets already.
constexpr uint32_t kManagerPadSlot = 5;
constexpr uint32_t kOwnerVtable = kInputOwner + 0x100;
constexpr uint32_t kManagerVtable = kInputManager + 0x100;

// One list drives both the table words written into the image and the fakes FakePads binds, so a
// slot added here gets both.
constexpr uint32_t kMapperSlots[] = {rf::mapper_slot::kAnalogFloat, rf::mapper_slot::kHeld,
                                     rf::mapper_slot::kPressed, rf::mapper_slot::kFired,
                                     rf::mapper_slot::kAnalogRaw};

// The inverse of Mapper(pad): 0x49322000 gives (0x2000) / 0x1000 = 2. It holds only for addresses
// from kMappers up, as the subtraction is unsigned.
uint32_t PadOfMapper(uint32_t mapper) { return (mapper - kMappers) / kMapperStride; }

}  // namespace

GuestImage MakeRaceFlowImage(const RaceFlowOptions& options) {
    // This has to come first: it fills the whole race data record with a pattern, which would wipe
    // out the words written below.
    GuestImage image = race::MakeRaceImage(
        {.constants = options.constants, .cars = static_cast<uint32_t>(options.racers.size())});

    // The race data words the flow reads.
    image.Write<uint32_t>(race::RaceField(rd::kSetupOrigin), options.origin);
    image.Write<uint32_t>(race::RaceField(rd::kRaceFlags), options.race_flags);
    image.Write<uint32_t>(race::RaceField(rd::kStages + rd::stages::kCount), 1);
    image.Write<uint32_t>(race::RaceField(rd::kStages + rd::stages::kCurrent), 0);
    image.Write<uint32_t>(race::Stage(0) + rd::stage::kType, options.stage_type);

    // The race object and its active racers.
    image.Write<uint32_t>(rf::race_object::kPointer, kRaceObject);
    for (uint32_t n = 0; n < options.racers.size(); ++n) {
        const Racer& racer = options.racers[n];
        // The active table holds guest addresses of racer entries, not indices, so the entry
        // itself can sit anywhere.
        image.Write<uint32_t>(kRaceObject + rf::race_object::kActiveEntries + 4 * n, RacerEntry(n));
        image.Write<uint32_t>(RacerEntry(n) + rf::racer_entry::kFlags, racer.entry_flags);
        image.Write<uint32_t>(RacerEntry(n) + rf::racer_entry::kVehicle, racer.vehicle);
        image.Write<uint32_t>(RacerEntry(n) + rf::racer_entry::kCarEntry, racer.car_entry);
        // Only seven vehicle records exist. A racer with index 7 or more keeps that index in its
        // entry, but no flags are written past the last record.
        if (racer.vehicle < 7)
            image.Write<uint32_t>(Vehicle(racer.vehicle) + rf::vehicle::kFlags, racer.vehicle_flags);
    }
    SetRacerCount(image, static_cast<uint32_t>(options.racers.size()));

    // Vehicles in a forward gear at speed 0; AI drivers in the table.
    image.Write<uint32_t>(rf::vehicle::kTableWord, options.vehicle_table ? kVehicles : 0);
    image.Write<uint32_t>(rf::ai_driver::kTableWord, options.ai_table ? kAiDrivers : 0);
    for (uint32_t v = 0; v < 7; ++v) {
        image.Write<uint8_t>(Vehicle(v) + rf::vehicle::kStarted, 0);
        image.Write<uint32_t>(Vehicle(v) + rf::vehicle::kGear, 0);
    }

    // The race rules record: its tick counter.
    image.Write<uint32_t>(rf::race_rules::kPointer, kRaceRules);
    image.Write<uint32_t>(kRaceRules + rf::race_rules::kClock, 1234);

    // The module as its builder leaves it, and an empty queue.
    image.Write<uint32_t>(kModule + rf::module::kState, rf::module::kInitialState);
    image.Write<uint32_t>(kModule + rf::module::kFlags, 0);
    image.Write<uint32_t>(kModule + rf::module::kFirstPlayer, 0);
    // With the online origin both player words are 0; with any other the second player is 1.
    image.Write<uint32_t>(kModule + rf::module::kSecondPlayer, options.origin == rf::kOnlineOrigin ? 0 : 1);
    SetQueue(image, 0, 0);

    // Pad n is player n's; its mapper shares the fake virtual table.
    for (uint32_t p = 0; p < 4; ++p) {
        image.Write<uint32_t>(rf::pads::kPadMap + 4 * p, p);
        // A mapper call is resolved in steps: the entry's first word gives the mapper, the
        // mapper's first word gives the table, and the table's slot gives the fake to call.
        image.Write<uint32_t>(MapperEntry(p), Mapper(p));
        image.Write<uint32_t>(MapperEntry(p) + rf::pads::kEntryInactive, 0);
        image.Write<uint32_t>(Mapper(p), kMapperVtable);
        image.Write<uint32_t>(Mapper(p) + kMapperPadWord, p);
        image.Write<uint32_t>(PhysicalPad(p) + kPadStatus, 1);
        image.Write<uint8_t>(PhysicalPad(p) + kPadState, 0);
    }
    // Adding the byte offset gives each slot its own address, so one handler per slot can tell
    // which was called: offset 32 becomes 0x82F02020.
    for (uint32_t slot : kMapperSlots) image.Write<uint32_t>(kMapperVtable + slot, kMapperSlotFake + slot);

    // The input objects the pad tests ask.
    image.Write<uint32_t>(::action_mappers::kOwnerWord, kInputOwner);
    image.Write<uint32_t>(kInputOwner, kOwnerVtable);
    image.Write<uint32_t>(kOwnerVtable + 4 * kOwnerManagerSlot, kOwnerManagerFake);
    image.Write<uint32_t>(kInputManager, kManagerVtable);
    image.Write<uint32_t>(kManagerVtable + 4 * kManagerPadSlot, kManagerPadFake);
    return image;
}

// Only the count changes. Raising it above the racers the image was made with exposes table words
// that were not filled in here.
void SetRacerCount(const GuestImage& image, uint32_t count) {
    image.Write<uint32_t>(kRaceObject + rf::race_object::kRacerCount, count);
}

// Writes the two counters alone; messages already in the ring stay there and become visible again
// if the counters cover them.
void SetQueue(const GuestImage& image, uint32_t first, uint32_t count) {
    image.Write<uint32_t>(kQueue + gm::kQueueReadCounter, first);
    image.Write<uint32_t>(kQueue + gm::kQueuePending, count);
}

std::vector<Message> Queued(const GuestImage& image) {
    const uint32_t first = image.Read<uint32_t>(kQueue + gm::kQueueReadCounter);
    const uint32_t count = image.Read<uint32_t>(kQueue + gm::kQueuePending);
    std::vector<Message> messages;
    // The second bound stops a huge pending count from reading any slot twice.
    for (uint32_t k = 0; k < count && k < gm::kRingCapacity; ++k) {
        // Messages are 12 bytes each and wrap at the ring's end: from the last slot, a count of 2
        // reads that slot and then slot 0.
        const uint32_t slot = kQueue + gm::kQueueRing + 12 * ((first + k) % gm::kRingCapacity);
        messages.push_back({image.Read<uint32_t>(slot), image.Read<uint32_t>(slot + 4), image.Read<uint32_t>(slot + 8)});
    }
    return messages;
}

std::array<uint8_t, 20> InputAt(const GuestImage& image, uint32_t address) {
    std::array<uint8_t, 20> bytes{};
    for (uint32_t b = 0; b < bytes.size(); ++b) bytes[b] = image.Read<uint8_t>(address + b);
    return bytes;
}

FakePads::FakePads(FakeCallees& fakes, const GuestImage& image, WordAnswer words, FloatAnswer floats)
    : image_(image), words_(std::move(words)), floats_(std::move(floats)) {
    for (uint32_t slot : kMapperSlots) {
        fakes.Bind(kMapperSlotFake + slot, [this, slot](PPCContext& ctx, uint8_t*) {
            const uint32_t pad = PadOfMapper(static_cast<uint32_t>(ctx.r3));
            const uint32_t action = static_cast<uint32_t>(ctx.r4);
            // Recorded before the answer is computed, so an answer function that looks at Reads()
            // finds its own call last.
            reads_.push_back({pad, action, slot, static_cast<uint32_t>(ctx.lr), static_cast<uint32_t>(ctx.r1)});
            // Only the result register of the slot's kind is written. An answer function left
            // empty gives zero.
            if (slot == rf::mapper_slot::kAnalogFloat) {
                ctx.f1 = floats_ ? floats_(pad, action) : 0.0;
            } else {
                ctx.r3 = words_ ? words_(pad, action, slot) : 0;
            }
        });
    }
    fakes.Bind(kOwnerManagerFake, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kInputManager; });
    fakes.Bind(kManagerPadFake, [](PPCContext& ctx, uint8_t* base) {
        // r4 is the guest address of the pad number, not the number itself, hence the big-endian
        // load.
        const uint32_t pad = guest::load_be<uint32_t>(base, static_cast<uint32_t>(ctx.r4));
        ctx.r3 = PhysicalPad(pad);
    });
}

void FakePads::SetConnected(uint32_t pad, bool connected) const {
    image_.Write<uint32_t>(PhysicalPad(pad) + kPadStatus, connected ? 1 : 0);
}

// Replaces the whole state byte, so any other bits a test has set there are lost.
void FakePads::SetWheel(uint32_t pad, bool wheel) const {
    image_.Write<uint8_t>(PhysicalPad(pad) + kPadState, wheel ? kWheelBit : 0);
}

void FakePads::SetInactive(uint32_t pad, bool inactive) const {
    image_.Write<uint32_t>(MapperEntry(pad) + rf::pads::kEntryInactive, inactive ? 1 : 0);
}

// Vehicle 2 with hold 1 starts at 0x90 + 0x20 + 8 = 0xB8 and climbs by 3 a byte, wrapping at 256.
// At any position the eight vehicle values and two holds give sixteen different bytes; only the
// low bit of hold counts.
std::array<uint8_t, 20> FakeAi::InputFor(uint32_t vehicle, uint32_t hold) {
    std::array<uint8_t, 20> bytes{};
    for (uint32_t b = 0; b < bytes.size(); ++b)
        bytes[b] = static_cast<uint8_t>(0x90 + 0x10 * (vehicle & 7) + 8 * (hold & 1) + b * 3);
    return bytes;
}

FakeAi::FakeAi(FakeCallees& fakes) {
    fakes.BindBody(kAiDriverUpdate, [this](PPCContext& ctx, uint8_t* base) {
        const uint32_t driver = static_cast<uint32_t>(ctx.r3);
        const uint32_t output = static_cast<uint32_t>(ctx.r4);
        // r5 points at the hold word, so its value is fetched now, while r3 and r4 are used
        // directly as addresses.
        const Drive drive{(driver - kAiDrivers) / ::race_flow::ai_driver::kSize,
                          guest::load_be<uint32_t>(base, static_cast<uint32_t>(ctx.r5)), output,
                          static_cast<uint32_t>(ctx.r1)};
        const auto bytes = InputFor(drive.vehicle, drive.hold);
        for (uint32_t b = 0; b < bytes.size(); ++b) guest::store_be<uint8_t>(base, output + b, bytes[b]);
        drives_.push_back(drive);
        // The hook runs last, so it can read or overwrite the output and already finds this drive
        // in Drives().
        if (hook_) hook_(base, drive);
    });
    fakes.BindBody(kAiDriverUpdateIdle, [this](PPCContext& ctx, uint8_t*) {
        const uint32_t driver = static_cast<uint32_t>(ctx.r3);
        // A null driver is logged as 0xFFFFFFFF, which cannot be mistaken for a vehicle index.
        idle_.push_back(driver == 0 ? 0xFFFFFFFFu : (driver - kAiDrivers) / ::race_flow::ai_driver::kSize);
    });
}

}  // namespace test_support::race_flow
