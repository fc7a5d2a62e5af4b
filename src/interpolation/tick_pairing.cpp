// The end of every draw: after a logic draw the tick's products are paired
// with the previous tick's (by group and distance), given object ids that
// survive the pairing, and planned (how to blend each pair, which camera
// pairs may be blended); then, after every draw, a frame is published for the
// render thread and the draw's substitutions are put back.
#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

#include "base/log.h"
#include "interpolation/flags.h"
#include "interpolation/frame_publication.h"
#include "interpolation/guest_matrices.h"
#include "interpolation/tick_plans.h"

namespace interpolation {
namespace {

using Key = DrawState::ProductKey;
using KeyHash = DrawState::ProductKeyHash;

constexpr float kPairingRadius = 8.0f;     // metres
constexpr float kOrderPenalty = 0.001f;    // for a candidate of another occurrence
constexpr float kLensTolerance = 0.05f;    // x, y
constexpr float kDepthTolerance = 0.01f;   // w, aspect, depth scale, depth offset
constexpr std::size_t kCutTextLimit = 1499;  // characters
constexpr uint32_t kOverlayBudgetPeriod = 90;  // ticks
constexpr std::size_t kMinPlanSlots = 16;

Vec3 PositionOf(const ProductInputs& inputs) { return {inputs.A[12], inputs.A[13], inputs.A[14]}; }

Vec3 Minus(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

// A product of one tick, in its group (its key without the occurrence).
struct Member {
    const Key* key;
    Vec3 position;
};
using Groups = std::unordered_map<Key, std::vector<Member>, KeyHash>;

// The products of a tick whose key names a part, grouped; each group's list
// is in occurrence order (the map's own order is unspecified and would make
// ties between equal candidates depend on hashing).
Groups GroupByPart(const std::unordered_map<Key, ProductInputs, KeyHash>& tick) {
    Groups groups;
    for (const auto& [key, inputs] : tick) {
        if (key.part == 0) continue;
        Key group = key;
        group.occurrence = 0;
        groups[group].push_back({&key, PositionOf(inputs)});
    }
    for (auto& [group, members] : groups) {
        std::stable_sort(members.begin(), members.end(),
                         [](const Member& a, const Member& b) { return a.key->occurrence < b.key->occurrence; });
    }
    return groups;
}

bool AnyOtherWithin(const std::vector<Member>& members, std::size_t self, const Vec3& at) {
    for (std::size_t k = 0; k < members.size(); ++k) {
        if (k != self && Distance(members[k].position, at) <= kPairingRadius) return true;
    }
    return false;
}

struct Moving {
    Vec3 position;      // this tick's
    Vec3 displacement;  // since the previous tick
};

struct Candidate {
    float cost;
    std::size_t current;   // index into the group's current members
    std::size_t previous;  // index into the group's previous members
};

const ScaledTransform kIdentityTransform{{0, 0, 0, 1}, {0, 0, 0}, {1, 1, 1}};

bool Differs(float a, float b, float tolerance) {
    return std::fabs(a - b) > tolerance * std::max(std::fabs(a), std::fabs(b));
}

}  // namespace

void DrawState::MatchTick() {
    for (const auto& [key, inputs] : currentTick) {
        if (key.part == 0 && previousTick.contains(key)) pairing[key] = key;
    }
    const Groups current = GroupByPart(currentTick);
    const Groups previous = GroupByPart(previousTick);

    struct GroupState {
        const std::vector<Member>* current;
        const std::vector<Member>* previous;
        std::vector<bool> paired, taken;
    };
    std::vector<GroupState> both;
    for (const auto& [group, members] : current) {
        const auto other = previous.find(group);
        if (other == previous.end()) continue;
        both.push_back({&members, &other->second, std::vector<bool>(members.size()),
                        std::vector<bool>(other->second.size())});
    }

    // Unique nearest: a product alone in its neighbourhood, with exactly one
    // product of the previous tick near it, which is alone in its own.
    std::vector<Moving> moving;
    for (GroupState& g : both) {
        const std::vector<Member>& cur = *g.current;
        const std::vector<Member>& prev = *g.previous;
        for (std::size_t i = 0; i < cur.size(); ++i) {
            if (AnyOtherWithin(cur, i, cur[i].position)) continue;
            std::size_t near = 0, q = 0;
            for (std::size_t k = 0; k < prev.size(); ++k) {
                if (Distance(prev[k].position, cur[i].position) <= kPairingRadius) ++near, q = k;
            }
            if (near != 1) continue;
            // qel-fix: a previous product one current product has claimed is
            // not given to a second one that is alone near it too (two
            // products more than 8 m apart with the same one between them):
            // both would blend from the same previous product.
            if (g.taken[q]) continue;
            if (AnyOtherWithin(prev, q, prev[q].position)) continue;
            pairing[*cur[i].key] = *prev[q].key;
            g.paired[i] = true;
            g.taken[q] = true;
            moving.push_back({cur[i].position, Minus(cur[i].position, prev[q].position)});
        }
    }

    // Predicted: the rest go by where they would have been, moved back by
    // the displacement of the nearest uniquely paired product, cheapest
    // first.
    std::vector<Candidate> candidates;
    for (GroupState& g : both) {
        const std::vector<Member>& cur = *g.current;
        const std::vector<Member>& prev = *g.previous;
        candidates.clear();
        for (std::size_t i = 0; i < cur.size(); ++i) {
            if (g.paired[i]) continue;
            Vec3 displacement{0, 0, 0};
            float best = kPairingRadius;
            for (const Moving& m : moving) {
                const float d = Distance(m.position, cur[i].position);
                if (d <= best) best = d, displacement = m.displacement;
            }
            const Vec3 predicted = Minus(cur[i].position, displacement);
            for (std::size_t k = 0; k < prev.size(); ++k) {
                if (g.taken[k]) continue;
                const float d = Distance(prev[k].position, predicted);
                if (d > kPairingRadius) continue;
                const bool otherOccurrence = prev[k].key->occurrence != cur[i].key->occurrence;
                candidates.push_back({otherOccurrence ? d + kOrderPenalty : d, i, k});
            }
        }
        // qel-fix: equal costs keep the order they were found in (a stable
        // sort); an unstable sort gave ties to whichever product its
        // partitioning left first, so the same tick could pair differently.
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const Candidate& a, const Candidate& b) { return a.cost < b.cost; });
        for (const Candidate& c : candidates) {
            if (g.paired[c.current] || g.taken[c.previous]) continue;
            pairing[*cur[c.current].key] = *prev[c.previous].key;
            g.paired[c.current] = true;
            g.taken[c.previous] = true;
        }
    }
}

int32_t DrawState::PlanIndexOf(const ProductKey& key) const {
    if (planIndexTable.empty()) return -1;
    const std::size_t mask = planIndexTable.size() - 1;
    std::size_t slot = static_cast<std::size_t>((KeyHash{}(key) * 0x9E3779B97F4A7C15ull) >> planShift);
    while (planIndexTable[slot].index >= 0 && !(planIndexTable[slot].key == key)) slot = (slot + 1) & mask;
    return planIndexTable[slot].index;
}

TickProduct DrawState::TickProductOf(const ProductKey& key, const ProductInputs& inputs) const {
    TickProduct product{};
    const auto id = objectIds.find(key);
    product.objectId = id != objectIds.end() ? id->second : KeyHash{}(key);
    product.handler = key.handler;
    product.pairIndex = -1;
    product.inputs = inputs;
    product.hasPrevious = false;
    const auto paired = pairing.find(key);
    if (paired == pairing.end()) return product;
    const auto previous = previousTick.find(paired->second);
    if (previous == previousTick.end()) return product;
    product.previous = previous->second;
    product.hasPrevious = true;
    const auto index = pairIndex.find(key);
    if (index != pairIndex.end()) product.pairIndex = static_cast<int32_t>(index->second);
    return product;
}

void DrawState::PlanTick(TickPlans& tick) {
    tick.products.reserve(currentTick.size());
    const std::size_t slots = std::max(kMinPlanSlots, std::bit_ceil(2 * currentTick.size()));
    planShift = static_cast<uint8_t>(64 - std::countr_zero(slots));
    planIndexTable.assign(slots, PlanSlot{ProductKey{}, -1});
    const std::size_t mask = slots - 1;
    const auto plan = [&](const Key& key, const ProductInputs& inputs) {
        std::size_t slot = static_cast<std::size_t>((KeyHash{}(key) * 0x9E3779B97F4A7C15ull) >> planShift);
        while (planIndexTable[slot].index >= 0) {
            if (planIndexTable[slot].key == key) return;  // each key once
            slot = (slot + 1) & mask;
        }
        planIndexTable[slot] = {key, static_cast<int32_t>(tick.products.size())};
        tick.products.push_back(TickProductOf(key, inputs));
        planKeys.push_back(key);
    };
    for (const Key& key : previousNotedOrder) {
        const auto found = currentTick.find(key);
        if (found != currentTick.end()) plan(key, found->second);
    }
    for (const auto& [key, inputs] : currentTick) plan(key, inputs);
}

namespace {

// How one pair of products blends: the object between the two left
// matrices, the camera between the two right ones.
PairPlan PlanPair(DrawState& state, TickPlans& tick, const Key& thisKey, const ProductInputs& now,
                  const ProductInputs& last) {
    PairPlan plan{};
    const std::optional<ScaledTransform> from = ScaledTransformFromWorldMatrix(last.A);
    const std::optional<ScaledTransform> to = ScaledTransformFromWorldMatrix(now.A);
    if (!from || !to) {
        plan.objectBlend = kLeaveObject;
        plan.from = plan.to = kIdentityTransform;
    } else {
        plan.from = *from;
        plan.to = *to;
        const float moved = Distance(to->position, from->position);
        const float turned = AngleBetween(from->rotation, to->rotation);
        if (moved > kCutDistance) {
            plan.objectBlend = kLeaveObject;
        } else if (turned <= kCutAngle) {
            plan.objectBlend = kBlendObject;
        } else {
            plan.objectBlend = BlendSpinning(*from, *to, 0.0f, kCutAngle) ? kBlendSpinning : kLeaveObject;
        }
    }
    plan.worldChanged = !SameFloats(last.A, now.A);

    plan.cameraIndex = -1;
    plan.cameraCut = false;
    if (SameFloats(last.B, now.B)) return plan;
    DrawState::CameraPairKey pairKey;
    for (std::size_t k = 0; k < 16; ++k) {
        pairKey.words[k] = std::bit_cast<uint32_t>(last.B[k]);
        pairKey.words[16 + k] = std::bit_cast<uint32_t>(now.B[k]);
    }
    const auto [entry, added] = state.cameraPairCache.try_emplace(pairKey, -1);
    if (added) {
        const std::optional<PerspectiveCamera> was = SplitViewProjection(last.B);
        const std::optional<PerspectiveCamera> is = SplitViewProjection(now.B);
        if (was && is) {
            const float moved = Distance(is->view.position, was->view.position);
            const float turned = AngleBetween(was->view.rotation, is->view.rotation);
            const bool cut = moved > kCutDistance || turned > kCutAngle || Differs(was->x, is->x, kLensTolerance) ||
                             Differs(was->y, is->y, kLensTolerance) || Differs(was->w, is->w, kDepthTolerance) ||
                             Differs(was->x / was->y, is->x / is->y, kDepthTolerance) ||
                             Differs(was->depthScale, is->depthScale, kDepthTolerance) ||
                             (!FLAGS_camera_ids_ignore_depth_offset_storage_().get() &&
                              Differs(was->depthOffset, is->depthOffset, kDepthTolerance));
            if (cut) {
                entry->second = -2;
                if (FLAGS_log_blend_state_storage_().get()) {
                    CameraCutText& cuts = TheCameraCutText();
                    std::lock_guard lock(cuts.mutex);
                    if (cuts.text.size() <= kCutTextLimit) {
                        cuts.text += fmt::format(
                            "\n  camera {:08X}, world {:08X}, handler {:08X}, from {:08X}->{:08X}: moved {:.2f} m, "
                            "turned {:.3f} rad, x {:.4g}->{:.4g}, y {:.4g}->{:.4g}, w {:.4g}->{:.4g}, depth "
                            "{:.4g}->{:.4g} {:.4g}->{:.4g}",
                            thisKey.camera, thisKey.world, thisKey.handler, last.caller, now.caller, moved, turned,
                            was->x, is->x, was->y, is->y, was->w, is->w, was->depthScale, is->depthScale,
                            was->depthOffset, is->depthOffset);
                    }
                }
            } else {
                entry->second = static_cast<int32_t>(tick.cameras.size());
                tick.cameras.push_back({*was, *is});
            }
        }
    }
    plan.cameraIndex = entry->second >= 0 ? entry->second : -1;
    plan.cameraCut = entry->second == -2;
    return plan;
}

}  // namespace

void DrawState::AfterDraw(uint8_t* guestBase) {
    insideDraw = false;
    base = guestBase;
    if (logicDraw) {
        tickCounter += 1;
        if (tickCounter % kOverlayBudgetPeriod <= 1) overlayLogBudget = 0;

        previousTick = std::move(currentTick);
        currentTick = std::move(recording);
        recording.clear();
        previousNotedOrder = std::move(notedOrder);
        notedOrder.clear();
        pairing.clear();
        std::unordered_map<ProductKey, uint64_t, ProductKeyHash> oldIds = std::move(objectIds);
        objectIds.clear();

        MatchTick();
        for (const auto& [key, inputs] : currentTick) {
            uint64_t id = 0;
            const auto paired = pairing.find(key);
            if (paired != pairing.end()) {
                const auto old = oldIds.find(paired->second);
                if (old != oldIds.end()) id = old->second;
            }
            objectIds[key] = id != 0 ? id : nextObjectId++;
        }
        oldIds.clear();

        if (FLAGS_log_camera_copies_storage_().get()) LogCameraCopies();
        publishByTick = FLAGS_publish_by_tick_storage_().get();

        auto tick = std::make_shared<TickPlans>();
        tick->pairs.reserve(pairing.size());
        pairIndex.clear();
        cameraPairCache.clear();
        for (const auto& [thisKey, lastKey] : pairing) {
            const auto now = currentTick.find(thisKey);
            const auto last = previousTick.find(lastKey);
            if (now == currentTick.end() || last == previousTick.end()) continue;
            pairIndex[thisKey] = static_cast<uint32_t>(tick->pairs.size());
            tick->pairs.push_back(PlanPair(*this, *tick, thisKey, now->second, last->second));
        }

        planKeys.clear();
        if (publishByTick) PlanTick(*tick);

        logicOutputsChanged = true;
        plans = std::move(tick);
        previousOverlayKeys = std::move(overlayKeys);
        overlayKeys.clear();
    }

    PublishFrame(*this);

    renderOnlyOutputs.Clear();
    renderOnlyLivePoses.clear();
    occurrences.Clear();
    planCursor = 0;
    if (guestBase) {
        Restore(guestBase, savedPassMatrices);
        RestoreTriples(guestBase, savedLookAts);
    }
    savedPassMatrices.clear();
    savedLookAts.clear();
    stats.draws += 1;

    WriteDrawDiagnostics(*this);
}

void BlendState_AfterDraw(uint8_t* base) { DrawState::Get().AfterDraw(base); }

}  // namespace interpolation
