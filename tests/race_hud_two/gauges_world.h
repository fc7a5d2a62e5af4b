// The HUD world with the gauge cluster's view and state, movie 22 loaded,
// and readers of the title's needle templates and model rows.
#pragma once

#include <array>
#include <vector>

#include "../race_hud_one/hud_world.h"
#include "records/race_hud_gauges.h"

namespace race_hud_test {

namespace rg = race_hud_gauges;

inline constexpr uint32_t kView = kUi + rh::ui::kGaugeView;
inline constexpr uint32_t kState = test_support::kScratch + 0x20000;
inline constexpr uint32_t kList = kState + 0x200;

class GaugeWorld : public HudWorld {
protected:
    void SetUp() override {
        HudWorld::SetUp();
        LoadMovies({rg::nodes::kMovie});
        SetWord(kView + rg::view::kState, kState);
        SetWord(kView + rg::view::kList, kList);
    }

    uint32_t M22() const { return MovieOf(rg::nodes::kMovie); }
    uint32_t Dial(uint32_t field) { return Node(M22(), static_cast<int32_t>(rg::nodes::kDialItem), field); }
    uint32_t Top(uint32_t field) { return Node(M22(), -1, field); }

    // A HudGauge record of guest memory as the host model holds it.
    model::Gauge GaugeAt(uint32_t at) const { return model::GaugeAt(image_, at); }
    uint32_t TemplateAt(uint32_t t) const { return rg::words::kTemplates + rh::gauge::kBytes * t; }
    uint32_t Row(uint32_t model) const { return rg::words::kModelRows + rg::words::kModelRowBytes * model; }

    // (r3, r4, r5) and f1 of every call of an address.
    struct Args {
        uint32_t r3, r4, r5;
        double f1;
    };
    std::vector<Args> ArgsOf(uint32_t address) const {
        std::vector<Args> out;
        for (const auto& c : CallsTo(address))
            out.push_back({static_cast<uint32_t>(c.at_entry.r3), static_cast<uint32_t>(c.at_entry.r4),
                           static_cast<uint32_t>(c.at_entry.r5), c.at_entry.f1});
        return out;
    }
    // The addresses of the calls in order, of those in `of`.
    std::vector<uint32_t> Order(std::initializer_list<uint32_t> of) const {
        std::vector<uint32_t> out;
        for (const auto& c : fakes_.Calls())
            for (uint32_t a : of)
                if (c.address == a) out.push_back(a);
        return out;
    }
};

}  // namespace race_hud_test
