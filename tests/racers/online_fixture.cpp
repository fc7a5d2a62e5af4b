/*
 * Builds a guest image holding one online race and runs the translated exchange on it. The
 * constructor writes a complete default state and binds recorders to the body calls and the send;
 * the setters then overwrite single parts of it, so they belong between construction and Exchange.
 * Afterwards the getters read the image back, while body_calls and datagrams hold what the
 * exchange called and sent. The free functions work out expected values separately, for comparison
 * with those results.
 */
#include "online_fixture.h"

#include <bit>

#include "online_pose_check.h"
#include "racers_refusal.h"
#include "qel_pch.h"
#include "records/race_object.h"
#include "support/race_image.h"

namespace online_test {
namespace {

namespace rd = race_data;
namespace rules = race_flow::race_rules;
namespace race = test_support::race;

constexpr uint32_t kRaceFlags = race::RaceField(rd::kRaceFlags);

// History slots lie one after another, st::kSize bytes apart. k is not checked, so callers must
// keep it below mod::kHistorySlots.
uint32_t SlotAddress(uint32_t k) { return kModule + mod::kHistory + st::kSize * k; }

// Fills a racer-state record, the layout that a history slot and the current state share. Only the
// named fields are written; any other bytes of the record keep what they held.
void WriteState(const GuestImage& image, uint32_t record, const Received& s) {
    image.Write<uint32_t>(record + st::kTime, s.time);
    image.WriteBytes(record + st::kInput, s.input);
    image.Write<uint32_t>(record + st::kRules, s.rules);
    for (uint32_t i = 0; i < 4; ++i) image.Write<float>(record + st::kOrientation + 4 * i, s.orientation[i]);
    for (uint32_t i = 0; i < 3; ++i) image.Write<float>(record + st::kPosition + 4 * i, s.position[i]);
}

}  // namespace

// Example: 1841 ticks are 1 minute, 1 second and 11 ticks, giving 60000 + 1000 + 366 = 61366 ms,
// and -1841 gives -61366. The count is widened before it is negated, because the lowest int32_t
// has no positive counterpart in 32 bits.
int32_t MsOfTicks(int32_t ticks) {
    const int64_t a = ticks < 0 ? -static_cast<int64_t>(ticks) : ticks;
    const int64_t minutes = a / 1800;
    const int64_t seconds = (a % 1800) / 30;
    const int64_t rest = a % 30;
    // Multiplying before dividing keeps the fraction until the end: 11 * 1000 / 30 is 366, whereas
    // 11 * (1000 / 30) would give 363.
    const int64_t ms = minutes * 60000 + seconds * 1000 + rest * 1000 / 30;
    return static_cast<int32_t>(ticks < 0 ? -ms : ms);
}

// Seed 2 gives input bytes 62 to 81, rules 0x5E1E0002, orientation -0.25, -0.125, 0, 0.125 and
// position 200, 207.25, 214.5. The steps are exact in binary, so small seeds give floats that can
// be compared bit for bit. Keep seeds below 0x10000, or the OR may merge them into the constant's
// own bits.
Received MakeState(uint32_t time, uint32_t seed) {
    Received s{};
    s.time = time;
    for (uint32_t b = 0; b < 20; ++b) s.input[b] = static_cast<uint8_t>(seed * 31 + b);
    s.rules = 0x5E1E0000u | seed;
    for (uint32_t i = 0; i < 4; ++i) s.orientation[i] = 0.125f * static_cast<float>(seed + i) - 0.5f;
    for (uint32_t i = 0; i < 3; ++i) s.position[i] = 100.0f * static_cast<float>(seed) + 7.25f * static_cast<float>(i);
    return s;
}

StateWords WordsOf(const Received& s) {
    StateWords w{};
    w.time = s.time;
    w.input = s.input;
    w.rules = s.rules;
    for (uint32_t i = 0; i < 4; ++i) w.orientation[i] = std::bit_cast<uint32_t>(s.orientation[i]);
    for (uint32_t i = 0; i < 3; ++i) w.position[i] = std::bit_cast<uint32_t>(s.position[i]);
    return w;
}

// Both racer entries are always made; local and remote only decide which of them are listed as
// active. The recorders bound below hold this, so the object must not move after construction.
OnlineRace::OnlineRace(bool local, bool remote, int32_t ticks)
    : image([&] {
          std::vector<ti::Racer> racers(2);
          racers[kRemoteEntry] = {.flags = 0x40, .vehicle = kRemoteVehicle, .car_entry = kRemoteKey};
          racers[kLocalEntry] = {.flags = 0x40, .vehicle = kLocalVehicle, .car_entry = kLocalKey};
          std::vector<uint32_t> active;
          if (local) active.push_back(kLocalEntry);
          if (remote) active.push_back(kRemoteEntry);
          return ti::MakeRacersImage({.cars = kCars, .racers = racers, .active = active, .physical = {0, 1}});
      }()),
      fakes(image),
      racer_fakes(fakes) {
    online_pose_check::ResetClock();
    racers_refusal::Rearm();
    // Car entry 0 reads as the remote racer's flags and 1 as the reserve
    // car's: a racer whose flags were read by its vehicle or entry index
    // would take the other path.
    image.Write<uint32_t>(race::CarEntry(0) + rd::car_entry::kFlags, 0x4);
    image.Write<uint32_t>(race::CarEntry(1) + rd::car_entry::kFlags, 0x400);
    image.Write<uint32_t>(race::CarEntry(kLocalKey) + rd::car_entry::kFlags, 0);
    image.Write<uint32_t>(race::CarEntry(kRemoteKey) + rd::car_entry::kFlags, 0x400);
    image.Write<uint32_t>(kRaceFlags, 0x20);

    image.Write<uint32_t>(rules::kPointer, kRules);
    // Here the pattern uses the offset, not the address: the word at offset 4 is 0x3A1E0004. The
    // fill covers the tick counter too, so SetTicks has to come after it.
    for (uint32_t at = 0; at < 8192; at += 4) image.Write<uint32_t>(kRules + at, 0x3A1E0000u ^ at);
    SetTicks(ticks);

    for (uint32_t b = 0; b < 8; ++b) image.Write<uint8_t>(on::kIdentity + b, static_cast<uint8_t>(0xC0 + b));
    // Pad 0's identity is 0x10 to 0x17 and pad 1's 0x20 to 0x27, so a datagram built with the
    // wrong pad shows in its bytes.
    for (uint32_t k = 0; k < on::kPadCount; ++k)
        for (uint32_t b = 0; b < 8; ++b)
            image.Write<uint8_t>(on::kPadIdentities + 8 * k + b, static_cast<uint8_t>(0x10 * (k + 1) + b));
    image.Write<uint32_t>(on::kPadWord, 0x1);
    image.Write<uint32_t>(on::kPeerSocketSwitch, 0);
    image.Write<uint32_t>(on::kPeerAddress, kSinglePeer);
    image.Write<uint32_t>(on::kReceivedTime, kNoTime);

    // The module's history empty; its other words a pattern.
    for (uint32_t at = mod::kCurrentState; at < mod::kSize; at += 4) image.Write<uint32_t>(kModule + at, 0x6D0D0000u ^ at);
    // These times are written after the pattern fill, which would otherwise leave pattern words
    // that read as real times.
    image.Write<uint32_t>(kModule + mod::kCurrentState + st::kTime, kNoTime);
    for (uint32_t k = 0; k < mod::kHistorySlots; ++k) image.Write<uint32_t>(SlotAddress(k) + st::kTime, kNoTime);
    image.Write<uint32_t>(kModule + mod::kHistoryCount, 0);
    image.Write<uint32_t>(kModule + mod::kLastTaken, kNoTime);

    for (const uint32_t address : {kSetPosition, kSetOrientation, kPlaceAtBody, kSyncFromBody, kWheelRefresh}) {
        // The vector is copied at the time of the call, since its memory may be reused later. For
        // the other three calls r4 is not followed and words stays zero.
        fakes.BindBody(address, [this, address](PPCContext& ctx, uint8_t* base) {
            BodyCall call{address, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4), {}};
            if (address == kSetPosition || address == kSetOrientation)
                for (uint32_t i = 0; i < 4; ++i) call.words[i] = guest::load_be<uint32_t>(base, call.r4 + 4 * i);
            body_calls.push_back(call);
        });
    }
    fakes.BindBody(kSendTo, [this](PPCContext& ctx, uint8_t* base) {
        const uint32_t message = static_cast<uint32_t>(ctx.r3);
        // Stored before the copy below, so the kept bytes include the length: 75 - 2 = 73,
        // big-endian, as ExpectedDatagram has it.
        guest::store_be<uint16_t>(base, message + on::message::kLength, on::message::kDatagramSize - 2);
        Datagram d{static_cast<uint32_t>(ctx.r4), {}};
        for (uint32_t b = 0; b < d.bytes.size(); ++b) d.bytes[b] = guest::load_be<uint8_t>(base, message + b);
        datagrams.push_back(d);
    });
}

void OnlineRace::SetTicks(int32_t ticks) const { image.Write<int32_t>(kRules + rules::kClock, ticks); }

// Off writes 0x40 rather than 0, so code that tests the whole word instead of bit 0x20 would be
// caught.
void OnlineRace::SetRecordBit(bool on) const { image.Write<uint32_t>(kRaceFlags, on ? 0x20u : 0x40u); }

void OnlineRace::SetReceived(const Received& s) const {
    image.Write<uint32_t>(on::kReceivedTime, s.time);
    image.WriteBytes(on::kReceivedInput, s.input);
    image.Write<uint32_t>(on::kReceivedRules, s.rules);
    for (uint32_t i = 0; i < 4; ++i) image.Write<float>(on::kReceivedOrientation + 4 * i, s.orientation[i]);
    for (uint32_t i = 0; i < 3; ++i) image.Write<float>(on::kReceivedPosition + 4 * i, s.position[i]);
}

void OnlineRace::SetSlot(uint32_t k, const Received& s) const { WriteState(image, SlotAddress(k), s); }
void OnlineRace::SetCount(uint32_t count) const { image.Write<uint32_t>(kModule + mod::kHistoryCount, count); }
void OnlineRace::SetCurrent(const Received& s) const { WriteState(image, kModule + mod::kCurrentState, s); }

// The recorders append and nothing here empties them, so a second call adds to the first one's
// entries.
void OnlineRace::Exchange() const { race::Call(image, &sub_821743A8, {kModule}); }

uint32_t OnlineRace::SlotTime(uint32_t k) const { return image.Read<uint32_t>(SlotAddress(k) + st::kTime); }
uint32_t OnlineRace::Count() const { return image.Read<uint32_t>(kModule + mod::kHistoryCount); }

StateWords OnlineRace::Current() const {
    const uint32_t r = kModule + mod::kCurrentState;
    StateWords w{};
    w.time = image.Read<uint32_t>(r + st::kTime);
    for (uint32_t b = 0; b < 20; ++b) w.input[b] = image.Read<uint8_t>(r + st::kInput + b);
    w.rules = image.Read<uint32_t>(r + st::kRules);
    for (uint32_t i = 0; i < 4; ++i) w.orientation[i] = image.Read<uint32_t>(r + st::kOrientation + 4 * i);
    for (uint32_t i = 0; i < 3; ++i) w.position[i] = image.Read<uint32_t>(r + st::kPosition + 4 * i);
    return w;
}

// Input is found by vehicle index, while RulesWord takes a car entry key; for the remote racer
// these are 0 and 3.
std::array<uint8_t, 20> OnlineRace::RemoteInput() const {
    std::array<uint8_t, 20> out{};
    for (uint32_t b = 0; b < 20; ++b) out[b] = image.Read<uint8_t>(race::CarInput(kRemoteVehicle) + b);
    return out;
}

uint32_t OnlineRace::RulesWord(uint32_t key) const {
    return image.Read<uint32_t>(kRules + rules::kRulesWord + rules::kBlockSize * key);
}

// The parts add up to 2 + 1 + 8 + 8 + 4 + 20 + 4 + 16 + 12 = 75 bytes. The state is read from the
// image at the time of this call, so the local racer's data must still be what the exchange sent.
std::array<uint8_t, on::message::kDatagramSize> ExpectedDatagram(const GuestImage& image, uint32_t pad, int32_t ms) {
    std::array<uint8_t, on::message::kDatagramSize> d{};
    size_t at = 0;
    auto put8 = [&](uint8_t v) { d[at++] = v; };
    // High byte first: the default 300 ticks are 10000 ms, 0x2710, written as 00 00 27 10.
    auto put32 = [&](uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) put8(static_cast<uint8_t>(v >> s));
    };
    put8(0);
    put8(73);
    put8(12);
    for (uint32_t b = 0; b < 8; ++b) put8(image.Read<uint8_t>(on::kIdentity + b));
    for (uint32_t b = 0; b < 8; ++b) put8(image.Read<uint8_t>(on::kPadIdentities + 8 * pad + b));
    put32(static_cast<uint32_t>(ms));
    for (uint32_t b = 0; b < 20; ++b) put8(image.Read<uint8_t>(race::CarInput(kLocalVehicle) + b));
    put32(image.Read<uint32_t>(kRules + rules::kRulesWord + rules::kBlockSize * kLocalKey));
    for (uint32_t i = 0; i < 4; ++i) put32(image.Read<uint32_t>(ti::Body(kLocalVehicle) + 80 + 4 * i));
    for (uint32_t i = 0; i < 3; ++i) put32(image.Read<uint32_t>(ti::Body(kLocalVehicle) + 208 + 4 * i));
    return d;
}

}  // namespace online_test
