// The scenery's per-frame update on the host, written from its rules: the
// areas and objects each view reaches with their ground distances and pass
// bits, the two lists merged, sorted by the lists' quicksort, the large
// models limited and both cut, and the entries filled against viewport 0's
// view distance. Its input is the fixture's layout, the title's words of a
// set and which keys are loaded; every object is taken as bound.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "host_quicksort.h"
#include "records/course_scenery.h"
#include "support/title_constants.h"
#include "update_scene.h"

namespace course_scenery_test {

struct HostWords {
    float far, inside, probe, area_reach, model_reach;
    // The values are listed in the order of the fields; all five are floats, so a swapped pair
    // would still compile.
    static HostWords Of(ConstantSet set) {
        namespace up = ::course_scenery::update;
        using test_support::physics::TitleK;
        return {TitleK(up::kFarWord, set), TitleK(up::kInsideWord, set), TitleK(up::kProbeWord, set),
                TitleK(up::kAreaReachWord, set), TitleK(up::kModelReachWord, set)};
    }
};

// The ground distance: dx² rounded, dz² added to it in one fused step.
inline float HostGround(float px, float pz, float cx, float cz) {
    const float dx = cx - px, dz = cz - pz;
    // The square of dx is rounded on its own before the fused step. Exchanging the roles of dx and
    // dz could change the last bit of the result, and with it a comparison against a reach.
    const float dx2 = dx * dx;
    return std::sqrt(std::fmaf(dz, dz, dx2));
}

// Only corners 0 and 2, the low and the high one, are read. The edges count as inside, so a
// one-point rectangle contains exactly its own point.
inline bool HostInside(float x, float z, const Quad& q) {
    return x >= q.x[0] && x <= q.x[2] && z >= q.z[0] && z <= q.z[2];
}

// The key is (area, 0) for an area and (area, object id) for an object.
struct HostItem {
    float distance;
    uint32_t flags;
    uint16_t high, low;
};

// Items stay where they were added, and order holds their indices. Sorting, exchanging and cutting
// touch order alone, so an index kept in it remains valid.
class HostList {
public:
    // A key already listed is merged, not added twice. An area reached by view 0 at 20 with flags
    // 0x3 and by view 1 at 12 with 0xC ends as one item at 12 with 0xF.
    void Add(uint16_t high, uint16_t low, uint32_t flags, float d) {
        for (size_t i = order.size(); i-- > 0;) {
            HostItem& item = items[order[i]];
            if (item.high != high || item.low != low) continue;
            if (double{d} < double{item.distance}) item.distance = d;
            item.flags |= flags;
            return;
        }
        order.push_back(static_cast<uint32_t>(items.size()));
        items.push_back({d, flags, high, low});
    }
    // With fewer than two items it returns before the callback and the cut, so a single item
    // survives even a limit of 0. The callback runs between sort and cut, while it can still bring
    // items from beyond the limit into the kept part.
    void SortAndCut(uint32_t limit, const std::function<void()>& between = {}) {
        if (order.size() < 2) return;
        std::vector<float> d;
        for (const HostItem& item : items) d.push_back(item.distance);
        HostSort(order, d, 0, static_cast<int32_t>(order.size()) - 1);
        if (between) between();
        if (order.size() > limit) order.resize(limit);
    }
    const HostItem& At(size_t i) const { return items[order[i]]; }
    size_t size() const { return order.size(); }

    std::vector<HostItem> items;
    std::vector<uint32_t> order;
};

struct HostUpdate {
    HostList areas, objects;
    std::vector<Entry> entries;
};

// `loaded(high, low)`: whether the key's object has loaded.
inline HostUpdate HostRun(const Layout& layout, ConstantSet set, uint32_t areas_kept, uint32_t models_kept,
                          const std::function<bool(uint16_t, uint16_t)>& loaded) {
    const HostWords w = HostWords::Of(set);
    HostUpdate out;
    // Under the default links view 0 gets 0x1 | 0x2 = 0x3 and view 1 gets 0xC; with pass 1
    // disabled view 0 is left with 0x1.
    auto flags_of = [&](uint32_t v) {
        uint32_t flags = 0;
        for (const PassLink& link : layout.links)
            if (link.view == v && layout.enabled_passes.count(link.pass)) flags |= link.bit;
        return flags;
    };
    const uint32_t views = static_cast<uint32_t>(layout.views.size());
    for (uint32_t v = 0; v < views; ++v) {
        const View& view = layout.views[v];
        const float m = view.distance * w.probe, reach = view.distance + w.area_reach;
        for (uint32_t a = 0; a < layout.areas.size(); ++a) {
            const Quad& q = layout.areas[a].corners;
            float d;
            if (HostInside(view.x, view.z, q)) {
                d = w.inside;
            } else {
                d = w.far;
                // Each step tries probe point k first and then the distance to corner k. A probe
                // that hits sets d to m and ends the loop, even if an earlier corner had given a
                // smaller distance.
                for (uint32_t k = 0; k < 4; ++k) {
                    // Bit 0 of k picks the side in x and bit 1 the side in z, so the probes run
                    // (-,-), (+,-), (-,+), (+,+). This is not the order of the rectangle's
                    // corners.
                    const float x = (k & 1) ? view.x + m : view.x - m, z = (k & 2) ? view.z + m : view.z - m;
                    if (HostInside(x, z, q)) {
                        d = m;
                        break;
                    }
                    const float g = HostGround(view.x, view.z, q.x[k], q.z[k]);
                    if (g < d) d = g;
                }
            }
            if (d > reach) continue;
            // An area is listed even when the view has no enabled pass. It then takes up room
            // under areas_kept, though with flags 0 it yields no entry.
            out.areas.Add(static_cast<uint16_t>(a), 0, flags_of(v), d);
        }
    }
    // Has to come before the object pass, which walks only the areas that survive the cut, nearest
    // first.
    out.areas.SortAndCut(areas_kept);
    for (uint32_t v = 0; v < views; ++v) {
        const View& view = layout.views[v];
        const float reach = view.distance + w.model_reach;
        // The list is the merged one, so each view also tests the objects of areas that only
        // another view reached.
        for (size_t i = 0; i < out.areas.size(); ++i) {
            const uint16_t a = out.areas.At(i).high;
            for (const SceneryObject& o : layout.areas[a].objects) {
                float d = w.far;
                for (uint32_t k = 0; k < 4; ++k) {
                    const float g = HostGround(view.x, view.z, o.corners.x[k], o.corners.z[k]);
                    if (g < d) d = g;
                }
                // Tested on the corner distance, before the inside case can replace it: a camera
                // within an object whose four corners all lie beyond the reach does not add that
                // object.
                if (d > reach) continue;
                if (HostInside(view.x, view.z, o.corners)) d = w.inside;
                const uint32_t flags = flags_of(v);
                if (flags == 0) continue;
                out.objects.Add(a, static_cast<uint16_t>(o.id), flags, d);
            }
        }
    }
    out.objects.SortAndCut(models_kept, [&] {
        // At most limit + 1 large models among the first models_kept; each
        // further one exchanged for the next small item before the last.
        namespace ls = ::course_scenery::lists;
        const uint32_t limit = views == 2 ? ls::kLargeLimitTwoViews : ls::kLargeLimitOneView;
        auto& order = out.objects.order;
        const size_t count = order.size();
        if (models_kept == 0 || models_kept >= count) return;
        auto large = [&](uint32_t at) {
            const HostItem& item = out.objects.items[at];
            // The range check guards the table index; an area number past the table has no
            // threshold and its objects never count as large.
            return item.high < ls::kThresholdCount && item.low >= ls::kThresholds[item.high];
        };
        uint32_t kept = 0;
        for (size_t i = 0; i < models_kept; ++i) {
            if (!large(order[i])) continue;
            // With a limit of 3, kept passes this test at 0, 1, 2 and 3, so four large models
            // stay.
            if (kept <= limit) {
                ++kept;
                continue;
            }
            // The search may find nothing, and the large model then stays. With limit 0, three
            // kept and the order L L S S, the second L changes places with the first S; at its new
            // place only the last item is behind it, so L S L is kept.
            for (size_t k = i + 1; k + 1 < count; ++k) {
                if (!large(order[k])) {
                    std::swap(order[i], order[k]);
                    break;
                }
            }
        }
    });
    if (views == 0) return out;
    const float cutoff = layout.views[0].distance;
    for (size_t i = 0; i < out.areas.size(); ++i) {
        const HostItem& area = out.areas.At(i);
        if (!loaded(area.high, 0) || area.flags == 0) continue;
        Entry entry{area.flags, area.high, {}};
        for (size_t j = 0; j < out.objects.size(); ++j) {
            const HostItem& o = out.objects.At(j);
            if (o.flags == 0) continue;
            // Ends the scan at the first item beyond the cutoff. The exchanges above can leave a
            // nearer large model behind a farther small one, and such a model is then not reached.
            if (o.distance > cutoff) break;
            if (o.high != area.high || !loaded(o.high, o.low)) continue;
            entry.models.emplace_back(o.high, o.low);
        }
        // Areas without a usable model produce no entry, so an entry's position need not match its
        // area's position in the list.
        if (!entry.models.empty()) out.entries.push_back(entry);
    }
    return out;
}

}  // namespace course_scenery_test
