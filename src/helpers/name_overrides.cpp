// void OutputDebugStringA(const char*), void OutputDebugStringW(const wchar_t*)
// void InitObjectAttributes(OBJECT_ATTRIBUTES* attributes, ANSI_STRING* name, const char* text)
// HANDLE CreateFile(const char* name, ...): logged, then the title's own
#include <array>

#include "base/log.h"
#include "guest/window_access.h"
#include "helpers/guest_text.h"
#include "helpers/object_names.h"
#include "helpers/overrides.h"
#include "helpers/registers.h"
#include "hooks/flags.h"
#include "qel_pch.h"

namespace {

using helpers::Arg32;

// Longest text the object-name record reads; its length field keeps 16 bits.
constexpr size_t kObjectNameMax = 1 << 20;

// qel-fix: a record near the top of guest memory continues at guest 0, as the
// guest's stores do; host indexes past base + address left the window.
template <size_t N>
void WriteImage(uint8_t* base, uint32_t address, const std::array<uint8_t, N>& image) {
    guest::CopyToGuest(base, address, image.data(), N);
}

}  // namespace

// The debug texts go nowhere; the context is left as it came.
extern "C" void sub_82296270(PPCContext&, uint8_t*) { helpers::DebugOutput(nullptr); }

extern "C" void sub_825BA4A0(PPCContext&, uint8_t*) { helpers::DebugOutput(nullptr); }

extern "C" void sub_822970A8(PPCContext& ctx, uint8_t* base) {
    const uint32_t attributes = Arg32(ctx, 3), name = Arg32(ctx, 4), text = Arg32(ctx, 5);
    if (text == 0) {
        WriteImage(base, name, helpers::AnsiString_Init(nullptr, 0));
    } else {
        const std::string host = helpers::ReadGuestText(base, text, kObjectNameMax);
        WriteImage(base, name, helpers::AnsiString_Init(host.c_str(), text));
    }
    WriteImage(base, attributes, helpers::NamedObjectAttributes(name));
}

extern "C" void sub_82295508(PPCContext& ctx, uint8_t* base) {
    if (FLAGS_log_file_opens_storage_().get() && base::LevelEnabled(base::LogLevel::kInfo)) {
        const std::string name = helpers::ReadGuestText(base, Arg32(ctx, 3), helpers::kFileNameMax);
        base::Log(base::LogLevel::kInfo, "file open: {} (from {:08X})", name, static_cast<uint32_t>(ctx.lr));
    }
    __imp__sub_82295508(ctx, base);
}

namespace helpers {
namespace {
constexpr std::array<guest::OverrideRow, kOverrideCount> kRows = {{
    {0x82296648, "sub_82296648 MultiByteToWideChar", nullptr, &sub_82296648, nullptr},
    {0x82296720, "sub_82296720 WideCharToMultiByte", nullptr, &sub_82296720, nullptr},
    {0x82296870, "sub_82296870 swprintf", nullptr, &sub_82296870, nullptr},
    {0x82296270, "sub_82296270 OutputDebugStringA", nullptr, &sub_82296270, nullptr},
    {0x825BA4A0, "sub_825BA4A0 OutputDebugStringW", nullptr, &sub_825BA4A0, nullptr},
    {0x822970A8, "sub_822970A8 InitObjectAttributes", nullptr, &sub_822970A8, nullptr},
    {0x82295508, "sub_82295508 CreateFile", &__imp__sub_82295508, &sub_82295508, nullptr},
}};
static_assert(guest::AddressesUnique(kRows));
}  // namespace

const std::array<guest::OverrideRow, kOverrideCount> kOverrides = kRows;

}  // namespace helpers
