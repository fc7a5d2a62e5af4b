// The course resources' world for tests: a guest image with the title's
// words of one constant set and the class tables, a fresh native heap that
// serves the page allocations, and recording fakes of every callee: the
// archive (sizes by id, handles counting up, or a refusal; its cancel's
// answer), the shared model (its construction writes the three new
// requests, its build notes the requests it finds and sets the built flag,
// the variant setter stores the variant) and the heap's page calls. A way to
// run a guest function by its host body with the registers a test gives.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "qel_pch.h"
#include "records/course_resources.h"
#include "support/call_script.h"
#include "support/fake_callees.h"
#include "support/fresh_heap.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace course_world {

using test_support::physics::ConstantSet;

namespace cr = course_resources;
namespace crb = course_resource;
namespace lr = load_request;
namespace fn = course_resources_fn;
namespace sites = course_resources_sites;

inline constexpr uint32_t kRecord = 0x48000000u;    // a record a test places itself
inline constexpr uint32_t kRequest = 0x48001000u;   // a request a test places itself
inline constexpr uint32_t kBuffer = 0x48100000u;    // a buffer a test lends
inline constexpr uint32_t kCallback = 0x82F10000u;  // a recording completion callback
inline constexpr uint32_t kArgument = 0x5EED0001u;
inline constexpr uint32_t kFirstHandle = 0x120;
inline constexpr uint32_t kLr = 0x82FF0000u;

// The words of a request, +0 .. +32.
struct RequestWords {
    uint32_t vtable, id, handle, state, buffer, size, owns, callback, argument;
    bool operator==(const RequestWords&) const = default;
};
inline constexpr RequestWords NewRequest(uint32_t vtable = lr::kVtableWord) {
    return {vtable, lr::kNone, lr::kNone, 0, 0, 0, 1, 0, 0};
}
std::string Describe(const RequestWords& words);

// What the build fake found in the model's three requests.
struct BuildSeen {
    uint32_t model = 0, release = 0;
    RequestWords requests[3]{};
};

class World {
public:
    explicit World(ConstantSet set);

    test_support::GuestImage image;
    test_support::FakeCallees fakes{image};
    test_support::FreshHeap heap{image};
    ConstantSet set;

    // The archive fakes' answers.
    std::map<uint32_t, uint32_t> sizes;    // Archive::ResourceSize by id (others 0)
    std::optional<uint32_t> queue_answer;  // Archive::ResourceById's answer, else handles count up
    uint32_t next_handle = kFirstHandle;
    uint32_t cancel_answer = 1;            // Archive::Cancel: 1 withdrawn, 0 started
    std::optional<uint32_t> alloc_answer;  // VirtualAlloc's answer for every size, else the heap's
    std::vector<BuildSeen> builds;

    uint32_t Word(uint32_t at) const { return image.Read<uint32_t>(at); }
    void Put(uint32_t at, uint32_t value) const { image.Write<uint32_t>(at, value); }
    float K(uint32_t address) const { return test_support::physics::TitleK(address, set); }
    RequestWords Request(uint32_t at) const;
    void PutRequest(uint32_t at, const RequestWords& words) const;

    // Runs a host body with r3..r7 and LR; answers the context it left.
    PPCContext Run(PPCFunc* body, uint64_t r3 = 0, uint64_t r4 = 0, uint64_t r5 = 0, uint64_t r6 = 0, uint64_t r7 = 0,
                   uint32_t lr = kLr) const;

    // A recording fake at `address` in place of the fixture's.
    void Fake(uint32_t address, test_support::FakeCallees::Behaviour then = {}) {
        fakes.BindBody(address, std::move(then));
    }
    std::vector<test_support::LoggedCall> Log() const;
    std::vector<test_support::LoggedCall> LogOf(uint32_t callee) const;
    std::string Differs(const std::vector<test_support::ExpectedCall>& want) const {
        return test_support::FirstDifferingCall(Log(), want);
    }
    // The calls recorded so far are forgotten (the fakes stay bound).
    void ClearLog();

    // A record made as CourseResources::CourseResources makes it, at `at`.
    void Construct(uint32_t at = kRecord) const;
    uint32_t Slot(uint32_t record, uint32_t n) const { return Word(record + cr::Slot(n)); }

private:
    size_t log_start_ = 0;
};

// A call of the log, r3 onward as far as given, with its LR.
test_support::ExpectedCall Expect(const char* step, uint32_t callee, std::vector<uint32_t> args,
                                  std::optional<uint32_t> lr = std::nullopt);

// The names of both constant sets for the suites' parameters, and of a case
// of a table run on both.
std::string SetName(const testing::TestParamInfo<ConstantSet>& info);
template <class Case>
std::string CaseName(const testing::TestParamInfo<std::tuple<ConstantSet, Case>>& info) {
    return std::string(std::get<1>(info.param).name) +
           (std::get<0>(info.param) == ConstantSet::kPlausible ? "Plausible" : "Scrambled");
}

}  // namespace course_world
