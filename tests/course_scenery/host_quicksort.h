// The scenery lists' quicksort as their rules give it, on the host: it
// permutes `order` (storage indexes) between first and last by the
// distances d, ties and NaNs falling where the title's partition puts them.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace course_scenery_test {

inline void HostSort(std::vector<uint32_t>& order, const std::vector<float>& d, int32_t first, int32_t last) {
    while (first < last) {
        const float pivot = d[order[(first + last) / 2]];
        int32_t i = first, j = last;
        for (;;) {
            while (d[order[i]] < pivot) ++i;
            while (pivot < d[order[j]]) --j;
            if (i >= j) break;
            std::swap(order[i], order[j]);
            ++i;
            --j;
        }
        if (first < i - 1) HostSort(order, d, first, i - 1);
        first = j + 1;
    }
}

}  // namespace course_scenery_test
