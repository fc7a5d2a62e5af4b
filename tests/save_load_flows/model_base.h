// What the host models of the flows share: the moves between steps written
// from their description over a model world's records, the confirm, the tick
// counter, and the run of one case on the translation and on a model, whose
// records, calls, texts and sounds must agree after every tick.
#pragma once

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "flow_world.h"
#include "records/save_load_flows.h"
#include "records/saves.h"

namespace flow_models {

using flow_world::World;

inline constexpr uint32_t kNone = 0xFFFFFFFFu;
inline constexpr uint32_t kQuestion = 0, kMessage = 1, kWait = 2;

class ModelBase {
public:
    // `open`: the flow's text-opening transition; `exit`, `device`: its exit
    // step and its device wait.
    ModelBase(World& w, uint32_t open, uint32_t exit, uint32_t device)
        : w_(w), open_(open), exit_(exit), device_(device) {}
    virtual ~ModelBase() = default;
    virtual void Open() = 0;
    virtual void Step(uint32_t step) = 0;

protected:
    uint32_t Get(uint32_t at) const { return w_.Param(at); }
    void Set(uint32_t at, uint32_t v) const { w_.SetParam(at, v); }
    void StepWord(uint32_t at, uint32_t v) const { w_.image.Write<uint32_t>(w_.step + at, v); }
    void Move(uint32_t x, uint32_t t, uint32_t q = kNone) const {
        StepWord(12, t), StepWord(16, q), StepWord(4, x), StepWord(0, kNone);
    }
    void Jump(uint32_t x) const { StepWord(0, x), StepWord(12, kNone), StepWord(16, kNone); }
    void Reopen(uint32_t k, uint32_t l, uint32_t x) const {
        Move(x, 2, open_);
        Set(12, k), Set(20, l);
    }
    void Exit() const { Move(exit_, 2); }
    void Select() {
        Jump(device_);
        w_.Query("Call4", 0);
    }
    bool Confirm() {
        if (!w_.FirstFired()) return false;
        w_.PlaySound(0);
        return true;
    }
    uint32_t Count() const {
        Set(24, Get(24) + 1);
        return Get(24);
    }
    void ListSetUp() const { w_.Note(fmt::format("ListInit({:08X}, 1, 1, 0, 154, 153, 155, 156, 159, 158)", w_.list)); }
    // The question step's tail: a moved row plays sound 4 and the highlight.
    void Moved(uint32_t self) {
        if (w_.image.Read<uint32_t>(w_.list + 24) == 0) return;
        w_.PlaySound(4);
        Move(self, 1);
    }

    World& w_;
    uint32_t open_, exit_, device_;
};

// A row of a model table: the game mode and the world's answers and presses.
struct ModelCase {
    std::string name;
    uint32_t mode;
    std::function<void(World&)> setup;
};
inline std::ostream& operator<<(std::ostream& os, const ModelCase& c) { return os << c.name; }
inline std::string CaseName(const testing::TestParamInfo<ModelCase>& info) { return info.param.name; }

// One case on the translation (`guest`) and on `model` (in a world without
// fakes), compared after every tick until the screen returns to idle.
inline void RunAgainstModel(uint32_t opening, uint32_t mode, const std::function<void(World&)>& setup,
                            const std::function<std::unique_ptr<ModelBase>(World&)>& make) {
    World guest;
    World model(World::Top::kNone, false);
    std::unique_ptr<ModelBase> m = make(model);
    model.open_model = [&m](uint32_t) { m->Open(); };
    model.model = [&m](uint32_t step) { m->Step(step); };
    for (World* w : {&guest, &model}) {
        w->image.Write<uint32_t>(save_load_screen::kGameModeWord, mode);
        setup(*w);
        w->Open(opening);
    }
    ASSERT_EQ(guest.log(), model.log()) << "the opening";
    for (uint32_t t = 0; t < 2000 && guest.idle_ticks.empty(); ++t) {
        guest.Tick();
        model.Tick();
        for (uint32_t at = 0; at < save_load_screen::params::kSize; at += 4)
            ASSERT_EQ(guest.Param(at), model.Param(at)) << "the parameters' +" << at << " at tick " << guest.tick();
        for (uint32_t at = 0; at < save_load_screen::step::kSize; at += 4)
            ASSERT_EQ(guest.Step(at), model.Step(at)) << "the step record's +" << at << " at tick " << guest.tick();
        ASSERT_EQ(guest.log(), model.log()) << "at tick " << guest.tick();
        ASSERT_EQ(guest.Sounds(), model.Sounds()) << "at tick " << guest.tick();
    }
    EXPECT_FALSE(guest.idle_ticks.empty());
    EXPECT_EQ(guest.idle_ticks, model.idle_ticks);
    EXPECT_EQ(guest.Messages(), model.Messages());
    EXPECT_EQ(guest.answers_left(), 0u);
    // The save data and the two players' records, as each left them.
    for (uint32_t k = 0; k <= save_load_flows::kSystemSaveBytes; k += 4)
        ASSERT_EQ(guest.image.Read<uint32_t>(World::kSaveData + k), model.image.Read<uint32_t>(World::kSaveData + k))
            << "the save data's +" << k;
    for (uint32_t k = 0; k <= 2 * save_load_flows::kPlayerRecordBytes; k += 4)
        ASSERT_EQ(guest.image.Read<uint32_t>(World::kSecond + k), model.image.Read<uint32_t>(World::kSecond + k))
            << "the records' +" << k;
}

}  // namespace flow_models
