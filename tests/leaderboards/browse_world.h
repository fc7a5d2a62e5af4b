// The browse's world: statistics results as the platform delivers them into
// the statsRows buffer, and host models of the row search and of the
// player's own value, written from the rules of the browse rather than from
// the translated code.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "records/leaderboards.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace leaderboards_test {

namespace br = leaderboards::browse;
namespace res = leaderboards::browse::results;

// One StatsRow: its XUID, rank and the 64-bit values of its columns.
struct Row {
    uint64_t xuid;
    uint32_t rank;
    std::vector<uint64_t> columns;
};

// The bytes results of `rows` take: the header, one view, the rows and
// their columns.
inline uint32_t ResultsBytes(const std::vector<Row>& rows) {
    uint32_t bytes = 8 + 16 + res::kRowBytes * static_cast<uint32_t>(rows.size());
    for (const Row& row : rows) bytes += res::kColumnBytes * static_cast<uint32_t>(row.columns.size());
    return bytes;
}

// Writes results of one view holding `rows` at `at` (header, view, rows,
// columns in that order); the view's row count word says `row_count` when
// given, the header's view count `view_count`.
inline void WriteResults(const test_support::GuestImage& image, uint32_t at, const std::vector<Row>& rows,
                         std::optional<uint32_t> row_count = {}, uint32_t view_count = 1) {
    const uint32_t view = at + 8, first_row = view + 16;
    uint32_t column = first_row + res::kRowBytes * static_cast<uint32_t>(rows.size());
    image.Write<uint32_t>(at + res::kViewCount, view_count);
    image.Write<uint32_t>(at + res::kViews, view);
    image.Write<uint32_t>(view + 0, 0x0Bu);
    image.Write<uint32_t>(view + 4, 5000);
    image.Write<uint32_t>(view + res::kRowCount, row_count.value_or(static_cast<uint32_t>(rows.size())));
    image.Write<uint32_t>(view + res::kRows, first_row);
    for (size_t i = 0; i < rows.size(); ++i) {
        const uint32_t row = first_row + res::kRowBytes * static_cast<uint32_t>(i);
        image.Write<uint64_t>(row + res::kRowXuid, rows[i].xuid);
        image.Write<uint32_t>(row + res::kRowRank, rows[i].rank);
        image.Write<uint64_t>(row + 16, 0x1234);  // the rating, not read
        image.Write<uint32_t>(row + res::kRowColumnCount, static_cast<uint32_t>(rows[i].columns.size()));
        image.Write<uint32_t>(row + res::kRowColumns, rows[i].columns.empty() ? 0xDEAD0000u : column);
        for (uint64_t value : rows[i].columns) {
            image.Write<uint16_t>(column, 1);
            image.Write<uint8_t>(column + 8, 2);
            image.Write<uint64_t>(column + res::kColumnValue, value);
            column += res::kColumnBytes;
        }
    }
}

// The row the finished browse finds: the first whose rank is `find_rank`
// when that is non-zero, else the first of the XUID `find_xuid`; 0 when
// none does.
inline uint32_t ModelFoundRow(const std::vector<Row>& rows, uint32_t find_rank, uint64_t find_xuid) {
    for (size_t i = 0; i < rows.size(); ++i) {
        if (find_rank != 0 ? rows[i].rank == find_rank : rows[i].xuid == find_xuid) return static_cast<uint32_t>(i);
    }
    return 0;
}

// The player's own value the results give: the first column of the last
// row of the player's XUID that has columns; none when no such row.
inline std::optional<uint64_t> ModelOwnValue(const std::vector<Row>& rows, uint64_t xuid) {
    std::optional<uint64_t> value;
    for (const Row& row : rows)
        if (row.xuid == xuid && !row.columns.empty()) value = row.columns[0];
    return value;
}

// The overlapped block's extended-error query, which the runtime serves:
// 996 while the block's status word is 997, else its word +24 sign-extended.
inline void BindOverlappedQuery(test_support::FakeCallees& fakes, const test_support::GuestImage& image) {
    namespace async = leaderboards::browse::async;
    fakes.Bind(br::fn::kExtendedError, [&image](PPCContext& ctx, uint8_t*) {
        const uint32_t block = static_cast<uint32_t>(ctx.r3);
        const int32_t extended = static_cast<int32_t>(image.Read<uint32_t>(block + async::kExtendedError));
        ctx.r3 = image.Read<uint32_t>(block + async::kStatus) == async::kPending
                     ? uint64_t{async::kIncomplete}
                     : static_cast<uint64_t>(int64_t{extended});
    });
}

}  // namespace leaderboards_test
