// The results page's world for its texts and boards: movie 17 with nodes
// found by (item, field) and children by index, each at an address of its
// own and named for the log, and every movie call written to one log line
// by line ("show -1 23", "text 3 5 1965", "child (-1,23).0 533 [7]", ...).
#pragma once

#include <fmt/format.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "end_screens_world.h"

namespace race_end_screens_test {

namespace tx = eu::texts;

// The page sits well below the node area, so the nodes made during a test grow upwards, away from
// the record.
inline constexpr uint32_t kPage = test_support::kScratch + 0x20000;  // the results record
inline constexpr uint32_t kNodes = test_support::kScratch + 0x40000;  // nodes, 0x200 bytes each

// Stands in for movie 17 so that tests can check what the page shows by reading text lines instead
// of guest addresses. A lookup by (item, field) or by child index makes a node and records its
// name in both directions; later calls that receive the address are logged under that name. A
// child's name extends its parent's, so the parent must have been looked up first. The log keeps
// the order of the calls across the different kinds.
class PageWorld : public EndScreensWorld {
protected:
    void SetUp() override {
        EndScreensWorld::SetUp();
        PlaceFlow(kPage, 0, 0);
        SetWord(kPage + fl::kMovie17, MovieOf(17));
        auto node_call = [this](const char* what) {
            // The inner lambda copies the word and the fixture pointer, so it stays valid after
            // SetUp has returned. The numbers are logged as signed, so 0xFFFFFFFF reads as -1.
            return [this, what](PPCContext& ctx, uint8_t*) {
                EXPECT_EQ(static_cast<uint32_t>(ctx.r3), MovieOf(17));
                log_.push_back(fmt::format("{} {} {}", what, static_cast<int32_t>(ctx.r4),
                                           static_cast<int32_t>(ctx.r5)));
            };
        };
        fakes_.Bind(tx::kShowNode, node_call("show"));
        fakes_.Bind(ui::kHideNode, node_call("hide"));
        fakes_.Bind(ui::kFindNode, [this](PPCContext& ctx, uint8_t*) {
            const auto key = fmt::format("({},{})", static_cast<int32_t>(ctx.r4), static_cast<int32_t>(ctx.r5));
            // The set is consulted at the time of the call, so a test can hide a node at any
            // point, even one that was found before. The key must be spelled as built here, for
            // example "(-1,23)".
            ctx.r3 = missing_.count(key) ? 0 : NodeAt(key);
        });
        fakes_.Bind(tx::kChild, [this](PPCContext& ctx, uint8_t*) {
            // A parent address that was not handed out by NodeAt makes at() throw, so a child call
            // on a stray or zero pointer fails the test instead of inventing a node.
            ctx.r3 = NodeAt(fmt::format("{}.{}", names_.at(static_cast<uint32_t>(ctx.r3)),
                                        static_cast<uint32_t>(ctx.r4)));
        });
        fakes_.Bind(ui::kSetText, [this](PPCContext& ctx, uint8_t*) {
            const uint32_t id = static_cast<uint32_t>(ctx.r6);
            std::string line = fmt::format("text {} {} {}", static_cast<int32_t>(ctx.r4),
                                           static_cast<int32_t>(ctx.r5), id);
            // The arguments are logged only for the string that uses them; for other ids the
            // registers could hold leftovers and make the lines unstable.
            if (id == tx::kTimeString)
                line += fmt::format(" [{} {} {}]", static_cast<uint32_t>(ctx.r7), static_cast<uint32_t>(ctx.r8),
                                    static_cast<uint32_t>(ctx.r9));
            log_.push_back(line);
        });
        fakes_.Bind(ui::kSetNodeText, [this](PPCContext& ctx, uint8_t*) {
            const uint32_t id = static_cast<uint32_t>(ctx.r5);
            std::string line = fmt::format("nodetext {} {}", names_.at(static_cast<uint32_t>(ctx.r4)), id);
            // The node takes one register where the call by item and field takes two, so the
            // arguments here start at r6 rather than r7.
            if (id == tx::kTimeString)
                line += fmt::format(" [{} {} {}]", static_cast<uint32_t>(ctx.r6), static_cast<uint32_t>(ctx.r7),
                                    static_cast<uint32_t>(ctx.r8));
            if (id == tx::kRankString || id == tx::kReplayIdString)
                line += fmt::format(" [{}]", static_cast<uint32_t>(ctx.r6));
            log_.push_back(line);
        });
        fakes_.Bind(tx::kClearNodeText, [this](PPCContext& ctx, uint8_t*) {
            log_.push_back(fmt::format("clear {}", names_.at(static_cast<uint32_t>(ctx.r4))));
        });
        fakes_.Bind(tx::kSetNodeTextShiftJis, [this](PPCContext& ctx, uint8_t*) {
            std::string tag;
            // Copies the raw bytes up to the zero byte, with no conversion. The limit of 64 ends
            // the loop when the terminator is missing.
            for (uint32_t a = static_cast<uint32_t>(ctx.r5); tag.size() < 64; ++a) {
                const char c = static_cast<char>(image_.Read<uint8_t>(a));
                if (c == 0) break;
                tag += c;
            }
            log_.push_back(fmt::format("tag {} {}", names_.at(static_cast<uint32_t>(ctx.r4)), tag));
        });
        fakes_.Bind(ui::kStopNamed, [this](PPCContext& ctx, uint8_t*) {
            log_.push_back(fmt::format("stop {}", static_cast<uint32_t>(ctx.r4)));
        });
        fakes_.Bind(ui::kPlayNamed, [this](PPCContext& ctx, uint8_t*) {
            log_.push_back(fmt::format("play {}", static_cast<uint32_t>(ctx.r4)));
        });
    }

    // The node of a name, made on first use.
    uint32_t NodeAt(const std::string& name) {
        auto it = nodes_.find(name);
        if (it != nodes_.end()) return it->second;
        // The count of nodes made so far gives the next slot, so it must be read before the
        // insertion: the first node is at kNodes, the second at kNodes + 0x200. Addresses
        // therefore depend on the order of first use, and tests should compare names.
        const uint32_t address = kNodes + 0x200u * static_cast<uint32_t>(nodes_.size());
        // Each word starts as 0x6E000000 plus its offset, so a word the page has not set can be
        // told from one it set to 0.
        for (uint32_t k = 0; k < 0x200; k += 4) SetWord(address + k, 0x6E000000u + k);
        nodes_[name] = address;
        names_[address] = name;
        return address;
    }
    // Asking for a node the page did not touch creates it, and the answer is then the seed
    // 0x6E000000 + kPicture, not an error.
    uint32_t Frame(const std::string& name) { return Word(NodeAt(name) + ui::kPicture); }

    // The log's lines that start with one of the prefixes.
    std::vector<std::string> Lines(std::initializer_list<const char*> prefixes) const {
        // Matches at the start of the line only, so "text" does not pick up "nodetext" lines. The
        // order of the log is kept.
        std::vector<std::string> out;
        for (const std::string& l : log_)
            for (const char* p : prefixes)
                if (l.rfind(p, 0) == 0) {
                    out.push_back(l);
                    // Without the break a line that fits two of the prefixes would be listed
                    // twice.
                    break;
                }
        return out;
    }

    std::vector<std::string> log_;
    std::map<std::string, uint32_t> nodes_;
    // The reverse of nodes_; NodeAt fills both together, and they must stay in step for the log to
    // name an address.
    std::map<uint32_t, std::string> names_;
    std::set<std::string> missing_;
};

}  // namespace race_end_screens_test
