/*
 * Writes into a guest image the tables, objects and globals the camera code walks, binds the fakes
 * those tables point to, and turns their recorded calls into comparable rows. Writing and binding
 * are separate steps: the image holds only slot addresses, so each run's FakeCallees needs its own
 * binding before guest code calls through them.
 */
#include "support/camera_image.h"

#include <bit>
#include <cstring>
#include <sstream>
#include <fmt/format.h>

namespace test_support::camera {

namespace {

// Only the low word of a register enters a log row, so differing upper halves do not count as a
// difference.
uint32_t U32(uint64_t r) { return static_cast<uint32_t>(r); }

}  // namespace

// The product wraps at 32 bits and the shift leaves 24, so the top byte stays 0x5C. Address 0x100
// gives 0x3779B100, shifted to 0x3779B1, hence 0x5C3779B1.
uint32_t PassWordPattern(uint32_t address) { return 0x5C000000u ^ (address * 2654435761u >> 8); }

GuestImage MakeCameraImage(const CameraImageOptions& options) {
    GuestImage image;
    physics::WriteTitleConstants(image, options.constants);
    WriteCameraWords(image, options);
    return image;
}

void WriteCameraWords(const GuestImage& image, const CameraImageOptions& options) {
    image.Write<uint32_t>(library_camera::kVtable + library_camera::kSetViewportSizeSlotOffset,
                          library_camera::fn::kSetViewportSize);
    image.Write<uint32_t>(library_camera::kVtable + library_camera::kSetFieldOfViewSlotOffset,
                          library_camera::fn::kSetFieldOfView);

    for (uint32_t a = camera_passes::kMode; a < camera_pass::Pass(camera_pass::kCount); a += 4)
        image.Write<uint32_t>(a, PassWordPattern(a));
    // Has to follow the fill, which starts at this very word and would overwrite the mode.
    image.Write<uint32_t>(camera_passes::kMode, options.mode);

    image.Write<uint32_t>(kApplicationWord, kApplication);
    image.Write<uint32_t>(kApplication, kApplicationTable);
    // Entry 7 lies at 0x4500011C. No word written here leads on to kComponent; the fake in this
    // slot supplies it in r3.
    image.Write<uint32_t>(kApplicationTable + 4 * kApplicationSlot, kApplicationSlotFake);
    image.Write<uint32_t>(kComponent, kComponentTable);
    image.Write<uint32_t>(kComponentTable + 4 * kComponentSlot, kComponentSlotFake);
    image.Write<uint32_t>(kVideoOutput + kVideoOutputWidth, options.width);
    image.Write<uint32_t>(kVideoOutput + kVideoOutputHeight, options.height);
}

// Both fakes ignore the object passed in r3, so a call on the wrong object still gets an answer,
// and only the logged r3 shows it.
void BindVideoOutputChain(FakeCallees& fakes) {
    fakes.Bind(kApplicationSlotFake, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kComponent; });
    fakes.Bind(kComponentSlotFake, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kVideoOutput; });
}

void WriteEngineCameraSlots(const GuestImage& image) {
    image.Write<uint32_t>(library_camera::kVtable + 4 * kEngineCameraDeleteSlot, library_camera::fn::kDestroy);
    // The same slot list drives the binding, which keeps table and fakes in step: slot 5 at +20
    // holds 0x82F80114.
    for (uint32_t slot : kEngineCameraFakeSlots)
        image.Write<uint32_t>(library_camera::kVtable + 4 * slot, EngineCameraSlotFake(slot));
}

void BindEngineCameraFakes(FakeCallees& fakes) {
    for (uint32_t slot : kEngineCameraFakeSlots) fakes.Bind(EngineCameraSlotFake(slot));
}

std::ostream& operator<<(std::ostream& out, const LoggedCall& c) {
    return out << fmt::format("{:08X}(r3 {:08X} r4 {:08X} r5 {:08X} r6 {:08X} r7 {:08X} f1 {:016X}) lr {:08X} r1 {:08X}",
                              c.callee, c.r3, c.r4, c.r5, c.r6, c.r7, c.f1_bits, c.lr, c.r1);
}

std::vector<LoggedCall> CallLogOf(const FakeCallees& fakes) {
    std::vector<LoggedCall> log;
    for (const RecordedCall& call : fakes.Calls()) {
        const PPCContext& c = call.at_entry;
        // f1 is kept as bits so that equality is exact: as doubles, a NaN would differ from itself
        // and -0 would equal +0.
        log.push_back({call.address, U32(c.r3), U32(c.r4), U32(c.r5), U32(c.r6), U32(c.r7),
                       std::bit_cast<uint64_t>(c.f1), U32(c.lr), U32(c.r1)});
    }
    return log;
}

// The log is the outer loop, so rows keep their call order across callees. A callee listed twice
// yields its rows twice, and an empty list yields none.
std::vector<LoggedCall> CallLogOf(const FakeCallees& fakes, const std::vector<uint32_t>& callees) {
    std::vector<LoggedCall> log;
    for (const LoggedCall& call : CallLogOf(fakes))
        for (const uint32_t callee : callees)
            if (call.callee == callee) log.push_back(call);
    return log;
}

std::string FirstLogDifference(const std::vector<LoggedCall>& a, const std::vector<LoggedCall>& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        if (a[i] == b[i]) continue;
        std::ostringstream line;
        line << "call " << i << ": " << a[i] << " against " << b[i];
        return line.str();
    }
    if (a.size() == b.size()) return "";
    // Reached only when the common rows all match, so logs of 3 and 5 calls are reported as
    // agreeing on the first 3.
    return fmt::format("the logs have {} and {} calls; they agree on the first {}", a.size(), b.size(), n);
}

}  // namespace test_support::camera
