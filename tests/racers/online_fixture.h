// The online exchange as its tests meet it: the racers image with two
// physical vehicles (1 the local racer's, 0 the remote racer's), the race
// rules record with its tick counter and rules words, the online layer's
// globals (identities, pad word, peers, the last received state), the
// driving module's history empty, and recording fakes for the body calls
// (stand-ins of online_stand_ins.cpp) and for OnlineNet::SendTo, which fills
// the length word as the online layer does and keeps each 75-byte datagram.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "records/online_racers.h"
#include "records/race_data.h"
#include "records/race_flow.h"
#include "records/racer_driving.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/racers_image.h"

namespace online_test {

using test_support::FakeCallees;
using test_support::GuestImage;
namespace ti = test_support::racers;
namespace on = online_racers;
namespace st = online_racers::state;
namespace mod = racer_driving::module;

inline constexpr uint32_t kModule = 0x4A700000u;  // the driving module record
inline constexpr uint32_t kRules = 0x4A600000u;   // the race rules record

// The body calls the replay makes (all translated; stand-ins here).
inline constexpr uint32_t kSetPosition = 0x820B6710u;
inline constexpr uint32_t kSetOrientation = 0x820B71E8u;
inline constexpr uint32_t kPlaceAtBody = 0x820B7998u;
inline constexpr uint32_t kSyncFromBody = 0x820B13C8u;
inline constexpr uint32_t kWheelRefresh = 0x820B62E8u;
inline constexpr uint32_t kSendTo = 0x8214AA70u;

// Every index of a racer differs from the others, so that code reading one
// for another is caught: the local racer is active slot 0, racer entry 1,
// vehicle 1 and car entry 2; the remote racer active slot 1 (slot 0 when
// alone), racer entry 0, vehicle 0 and car entry 3. Car entries 0 and 1 hold
// the flags the other racer's would be read with by a mix-up.
inline constexpr uint32_t kCars = 4;
inline constexpr uint32_t kLocalEntry = 1;
inline constexpr uint32_t kRemoteEntry = 0;
inline constexpr uint32_t kLocalKey = 2;
inline constexpr uint32_t kRemoteKey = 3;
inline constexpr uint32_t kLocalVehicle = 1;
inline constexpr uint32_t kRemoteVehicle = 0;

inline constexpr uint32_t kSinglePeer = 0x0A000002u;
inline constexpr uint32_t kNoTime = st::kNoTime;

// A body call: its address, r3, r4 and the four words at r4 (when r4 names
// a vector).
struct BodyCall {
    uint32_t address;
    uint32_t r3;
    uint32_t r4;
    std::array<uint32_t, 4> words;
};

struct Datagram {
    uint32_t address;
    std::array<uint8_t, on::message::kDatagramSize> bytes;
};

// The state the online layer's receive handler left.
struct Received {
    uint32_t time;
    std::array<uint8_t, 20> input;
    uint32_t rules;
    std::array<float, 4> orientation;
    std::array<float, 3> position;
};

// A racer-state record's fields a test compares.
struct StateWords {
    uint32_t time;
    std::array<uint8_t, 20> input;
    uint32_t rules;
    std::array<uint32_t, 4> orientation;
    std::array<uint32_t, 3> position;
    bool operator==(const StateWords&) const = default;
};

class OnlineRace {
public:
    // `local` and `remote`: whether the active racers include the local
    // racer (car flags 0) and the remote one (car flags 0x400). The race
    // flags hold bit 0x20; the tick counter is `ticks`.
    explicit OnlineRace(bool local = true, bool remote = true, int32_t ticks = 300);

    void SetTicks(int32_t ticks) const;
    void SetRecordBit(bool on) const;
    void SetReceived(const Received& received) const;
    // History slot k (its time and fields from `state`) and the count word.
    void SetSlot(uint32_t k, const Received& state) const;
    void SetCount(uint32_t count) const;
    void SetCurrent(const Received& state) const;

    void Exchange() const;  // OnlineRacers::Exchange(kModule), translated

    uint32_t SlotTime(uint32_t k) const;
    uint32_t Count() const;
    StateWords Current() const;
    std::array<uint8_t, 20> RemoteInput() const;
    uint32_t RulesWord(uint32_t key) const;

    GuestImage image;
    FakeCallees fakes;
    ti::RacerFakes racer_fakes;
    std::vector<BodyCall> body_calls;
    std::vector<Datagram> datagrams;
};

// The milliseconds RaceTime::FromTicks gives for a tick count, worked out
// from the packing: whole minutes and seconds, then the remaining ticks at
// 1,000 / 30 ms each, truncated; negative counts mirror positive ones.
int32_t MsOfTicks(int32_t ticks);

// A state whose every field tells it apart from others built with another `seed`.
Received MakeState(uint32_t time, uint32_t seed);
StateWords WordsOf(const Received& state);

// The bytes a 75-byte datagram holds, big-endian, for a local racer's state.
std::array<uint8_t, on::message::kDatagramSize> ExpectedDatagram(const GuestImage& image, uint32_t pad,
                                                                 int32_t ms);

}  // namespace online_test
