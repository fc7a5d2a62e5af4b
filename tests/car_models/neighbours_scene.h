// The car scene with every neighbour of the car model built: pool B's
// records of all eight kinds constructed by their own constructors and set
// up by their own set-up handlers when a car model claims them; the car
// model's part claim (not built yet) a fake that claims, links and sets up
// each part as the car model's description gives it. Only the drawing core
// and the pool-A objects' routines, not built, are fakes: ModelPart::Draw
// records each part draw (r3..r7, LR and the 64 bytes of its view and world
// matrices), the pool-A objects answer ready, the model parts' slot models
// are the car scene's stand-in engine models named from the title's tables.
// Shared by the whole cars' neighbour tests and the car draw's benchmark.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "kivo/ppc_context.h"
#include "support/car_scene.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace car_neighbours {

namespace cs = test_support::car_scene;
using test_support::physics::ConstantSet;

// The node index the scene's binders give a part outside the model parts.
uint32_t BoundNode(uint32_t part);

// One ModelPart::Draw as its fake saw it.
// Besides the registers: the 64 bytes at r4 and r5, the layer keys (guest
// 0x8296B90C and 0x8296B900) and the state of the five vector tables from
// 0x8296BA80 (as the car model's draw fills them, or as the scene poisoned
// them before the draw).
struct PartDraw {
    uint32_t part, view, world, r6, r7, lr;
    std::array<uint32_t, 16> view_matrix, world_matrix;
    uint32_t key_a, key_b;
    bool tables_filled, tables_poisoned;
    bool operator==(const PartDraw&) const = default;
};

// The parts a car model holds, as its words hold them (0 where none), and
// the kind-2 set's own panel.
struct Parts {
    uint32_t model, body, body_object, parts, panel, set, set_panel, blink, lit, groups;
};

class NeighboursScene {
public:
    NeighboursScene(ConstantSet set, uint32_t mode);
    NeighboursScene(const NeighboursScene&) = delete;
    NeighboursScene& operator=(const NeighboursScene&) = delete;

    cs::CarScene scene;

    uint32_t W(uint32_t address) const { return scene.image.Read<uint32_t>(address); }
    void Put(uint32_t address, uint32_t value) const { scene.image.Write<uint32_t>(address, value); }
    void PutF(uint32_t address, float value) const { scene.image.Write<float>(address, value); }

    // Claims a car model and hands it configuration `n` of `kind` (blink
    // rows on its three groups, its part groups drawn in mode B when asked,
    // else A); answers the record.
    uint32_t Claim(uint32_t kind, uint32_t n, bool groups_mode_b = false);
    Parts PartsOf(uint32_t model) const;
    // The car's world matrix: the identity moved to z (in front of the
    // current view for z < 0).
    void Place(uint32_t model, float z) const;

    // Releases a car model through the scene pools (its release handler
    // releases its parts).
    void Release(uint32_t model);
    // The image as the scene's set-up left it, before any claim.
    const test_support::GuestImage& Constructed() const { return *constructed_; }

    uint32_t Update(uint32_t model) { return static_cast<uint32_t>(scene.Run(0x820DA318u, model).r3); }
    void Draw(uint32_t model) { scene.Run(0x820DAC68u, model); }

    // The part draws since the last Take.
    std::vector<PartDraw> Take();
    // The model parts' model set (pool A's kind-1 object) answers not loaded
    // to its next `asks` readiness checks (it answers loaded otherwise).
    void ModelSetLoadsAfter(uint32_t asks) { model_set_not_loaded_ = asks; }
    // From now on ModelPart::Draw only counts its calls (a benchmark's
    // stand-in), in part_draws.
    void CountPartDraws();
    uint64_t part_draws = 0;
    // Poisons the five vector tables (before a draw).
    void PoisonTables() const;
    // Camera pass n's view matrix (its +144), as words.
    std::array<uint32_t, 16> ViewOf(uint32_t pass) const;

    static constexpr uint32_t kCurrentPass = 3, kBlinkPass = 5;

private:
    bool TablesFilled() const;
    bool TablesPoisoned() const;
    uint32_t ClaimPart(PPCContext& ctx, uint8_t* base, uint32_t kind);
    void SetUpPart(PPCContext& ctx, uint8_t* base, uint32_t kind, uint32_t index, uint32_t params);
    void ClaimParts(PPCContext& ctx, uint8_t* base);

    uint32_t mode_;
    uint32_t model_set_not_loaded_ = 0;
    std::vector<PartDraw> draws_;
    std::optional<test_support::GuestImage> constructed_;
};

}  // namespace car_neighbours
