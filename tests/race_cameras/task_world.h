// The race cameras task's own tests: the race cameras' world with every
// callee of the task answered. The built callees (Racers::Vehicle,
// Stages::Copy, RacerRecords::At, the viewports' functions, and the views'
// activations and roll reset as they get built) are the suite's stand-ins
// (CMakeLists.txt), bound as recording bodies; the activations answer the
// object they were given, or the case's answer. Stages::Copy writes the
// case's stage type; RacerRecords::At answers the case's last racer record;
// SaveData::Of runs its code over the race image's save table. Each call is
// seen by name with r3 to r5, f1 to f3 and the link and stack words.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "race_cameras/race_cameras_world.h"
#include "records/race_cameras.h"

namespace race_cameras_test {

inline constexpr uint32_t kLastRacerRecord = 0x49400000u;
inline constexpr uint32_t kDelegateInvoke = 0x82F81200u;  // slot 0 of the member delegate class
inline constexpr uint32_t kEmptyInvoke = 0x82F81210u;     // slot 0 of the empty delegate class
inline constexpr uint32_t kTaskReturn = 0x82F81300u;       // the link a task call is made with

// One call a fake saw.
struct Seen {
    std::string name;
    uint32_t r3, r4, r5;
    uint64_t f1, f2, f3;  // bits
    uint32_t lr, r1;
};

class TaskWorld : public RaceCamerasWorld {
public:
    explicit TaskWorld(ConstantSet constants = ConstantSet::kScrambled);

    uint32_t Word(uint32_t task_offset) const { return Read<uint32_t>(kTask + task_offset); }
    void SetWord(uint32_t task_offset, uint32_t value) const { Write<uint32_t>(kTask + task_offset, value); }

    // The case's words.
    void SetSplitWord(uint32_t value) const;
    uint32_t SplitWord() const;
    void SetRequest(uint32_t viewport, uint32_t mode) const;
    uint32_t Request(uint32_t viewport) const;
    void SetRaceMode(uint32_t value) const;   // RaceData +670448
    void SetStageFlags(uint32_t value) const;  // the stage list's +1220
    void SetSetupWord(uint32_t value) const;  // RaceData +4
    void SetPeerSwitch(uint32_t value) const;
    void SetPreference(uint32_t value) const;  // save slot 0's view preference
    uint32_t Preference() const;
    void SetInput(uint32_t slot, uint32_t buttons, int16_t look = 0) const;
    void SetLastRecordWord(uint32_t value) const;

    uint32_t stage_type = 0;                     // the copy's type word Stages::Copy writes
    uint32_t vehicles[2] = {kVehicles[0], kVehicles[1]};  // Racers::Vehicle(0), (1)
    std::optional<uint32_t> activation_answer;   // what every activation answers (else its object)

    // Runs a task function from a fresh context: r3 = the task (or given),
    // r4 = a; checks that r1 comes back, and the link unless told not to.
    PPCContext Run(PPCFunc* function, uint64_t r4 = 0) const { return Run(function, kTask, r4); }
    PPCContext Run(PPCFunc* function, uint32_t r3, uint64_t r4, bool link_back = true) const;

    // The fakes' calls since the last Forget, in order, by name.
    std::vector<Seen> Calls() const;
    std::vector<std::string> Names() const;
    std::vector<Seen> CallsTo(const std::string& name) const;
    void Forget() { forgotten_ = fakes.Calls().size(); }

private:
    void Body(uint32_t address, std::string name, FakeCallees::Behaviour behaviour = {});
    std::map<uint32_t, std::string> names_;
    size_t forgotten_ = 0;
};

}  // namespace race_cameras_test
