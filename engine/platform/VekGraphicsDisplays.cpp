// Display enumeration for the graphics service: the monitors offered to
// borderless mode, the exclusive video modes (first output only), and the log
// dump of every adapter, output and mode.

// Its checks report the class's source name.
#define VEK_SOURCE_NAME U"VekGraphics"

#include <cinttypes>
#include <cstdio>

#include "engine/core/FatalError.h"
#include "engine/core/Format.h"
#include "engine/core/Vek.h"
#include "engine/platform/GraphicsWindow.h"
#include "engine/platform/ScreenSize.h"
#include "engine/platform/VekGraphics.h"
#include "host/d3d11/IDXGIFactory.h"

namespace {

// Indexed by the numeric DXGI_FORMAT value, so the order is that of the enum: entry 28 is
// R8G8B8A8_UNORM and entry 87 is B8G8R8A8_UNORM. Inserting or dropping an entry would shift every
// later name. The names leave out the DXGI_FORMAT_ prefix, which dxgiFormatName puts back.
const char* const kFormatNames[100] = {
    "UNKNOWN", "R32G32B32A32_TYPELESS", "R32G32B32A32_FLOAT", "R32G32B32A32_UINT", "R32G32B32A32_SINT",
    "R32G32B32_TYPELESS", "R32G32B32_FLOAT", "R32G32B32_UINT", "R32G32B32_SINT", "R16G16B16A16_TYPELESS",
    "R16G16B16A16_FLOAT", "R16G16B16A16_UNORM", "R16G16B16A16_UINT", "R16G16B16A16_SNORM", "R16G16B16A16_SINT",
    "R32G32_TYPELESS", "R32G32_FLOAT", "R32G32_UINT", "R32G32_SINT", "R32G8X24_TYPELESS", "D32_FLOAT_S8X24_UINT",
    "R32_FLOAT_X8X24_TYPELESS", "X32_TYPELESS_G8X24_UINT", "R10G10B10A2_TYPELESS", "R10G10B10A2_UNORM",
    "R10G10B10A2_UINT", "R11G11B10_FLOAT", "R8G8B8A8_TYPELESS", "R8G8B8A8_UNORM", "R8G8B8A8_UNORM_SRGB",
    "R8G8B8A8_UINT", "R8G8B8A8_SNORM", "R8G8B8A8_SINT", "R16G16_TYPELESS", "R16G16_FLOAT", "R16G16_UNORM",
    "R16G16_UINT", "R16G16_SNORM", "R16G16_SINT", "R32_TYPELESS", "D32_FLOAT", "R32_FLOAT", "R32_UINT", "R32_SINT",
    "R24G8_TYPELESS", "D24_UNORM_S8_UINT", "R24_UNORM_X8_TYPELESS", "X24_TYPELESS_G8_UINT", "R8G8_TYPELESS",
    "R8G8_UNORM", "R8G8_UINT", "R8G8_SNORM", "R8G8_SINT", "R16_TYPELESS", "R16_FLOAT", "D16_UNORM", "R16_UNORM",
    "R16_UINT", "R16_SNORM", "R16_SINT", "R8_TYPELESS", "R8_UNORM", "R8_UINT", "R8_SNORM", "R8_SINT", "A8_UNORM",
    "R1_UNORM", "R9G9B9E5_SHAREDEXP", "R8G8_B8G8_UNORM", "G8R8_G8B8_UNORM", "BC1_TYPELESS", "BC1_UNORM",
    "BC1_UNORM_SRGB", "BC2_TYPELESS", "BC2_UNORM", "BC2_UNORM_SRGB", "BC3_TYPELESS", "BC3_UNORM", "BC3_UNORM_SRGB",
    "BC4_TYPELESS", "BC4_UNORM", "BC4_SNORM", "BC5_TYPELESS", "BC5_UNORM", "BC5_SNORM", "B5G6R5_UNORM",
    "B5G5R5A1_UNORM", "B8G8R8A8_UNORM", "B8G8R8X8_UNORM", "R10G10B10_XR_BIAS_A2_UNORM", "B8G8R8A8_TYPELESS",
    "B8G8R8A8_UNORM_SRGB", "B8G8R8X8_TYPELESS", "B8G8R8X8_UNORM_SRGB", "BC6H_TYPELESS", "BC6H_UF16", "BC6H_SF16",
    "BC7_TYPELESS", "BC7_UNORM", "BC7_UNORM_SRGB"};

// Stops at the first zero or after capacity units, so a fixed array filled to its last element,
// with no terminator, is still read within its bounds. Callers must pass the number of elements,
// not the size in bytes.
VString utf16Text(const char16_t* text, std::size_t capacity) {
    std::size_t n = 0;
    while (n < capacity && text[n] != 0)
        ++n;
    return fromWString(std::u16string(text, n), true);
}

VString hex8(std::uint32_t v) { return format(U"^", HexArg(v, 8)); }

// When GetDesc fails, desc holds nothing usable, so no details are logged and the enumeration goes
// on to the adapter's outputs.
void logAdapter(host::IDXGIAdapter& adapter) {
    host::DXGI_ADAPTER_DESC desc;
    if (host::FAILED(adapter.GetDesc(&desc)))
        return;
    Vek::log(U" Description: " + utf16Text(desc.Description, 128));
    Vek::log(U" VendorId: " + hex8(desc.VendorId));
    Vek::log(U" DeviceId: " + hex8(desc.DeviceId));
    Vek::log(U" SubSysId: " + hex8(desc.SubSysId));
    Vek::log(U" Revision: " + hex8(desc.Revision));
    Vek::log(U" DedicatedVideoMemory: " +
             VekGraphics::formatByteSize(std::int64_t(desc.DedicatedVideoMemory), 3));
    Vek::log(U" DedicatedSystemMemory: " +
             VekGraphics::formatByteSize(std::int64_t(desc.DedicatedSystemMemory), 3));
    Vek::log(U" SharedSystemMemory: " + VekGraphics::formatByteSize(std::int64_t(desc.SharedSystemMemory), 3));
    // A LUID is one 64-bit number in two halves, the high one signed and the low one unsigned; the
    // casts keep that.
    Vek::log(format(U" AdapterLuid: ^ ^", std::int32_t(desc.AdapterLuid.HighPart),
                    std::uint32_t(desc.AdapterLuid.LowPart)));
}

void logOutput(host::IDXGIOutput& output) {
    host::DXGI_OUTPUT_DESC desc;
    if (host::FAILED(output.GetDesc(&desc)))
        return;
    Vek::log(U"  DeviceName: " + utf16Text(desc.DeviceName, 32));
    const auto& c = desc.DesktopCoordinates;
    Vek::log(format(U"  DesktopCoordinates: (^,^)-(^,^)", c.left, c.top, c.right, c.bottom));
    Vek::log(format(U"  AttachedToDesktop: ^", std::int32_t(desc.AttachedToDesktop)));
    Vek::log(format(U"  Rotation: {^}", std::int32_t(desc.Rotation)));
    char pointer[32];
    std::snprintf(pointer, sizeof pointer, "%p", desc.Monitor);
    Vek::log(U"  Monitor: " + fromUtf8(pointer, true));
}

} // namespace

// Values from 100 up have no table entry and come out as their number, so a format newer than the
// table can still be identified in the log.
VString VekGraphics::dxgiFormatName(std::uint32_t value) {
    if (value < 100)
        return U"DXGI_FORMAT_" + fromUtf8(kFormatNames[value], false);
    return format(U"unknown({^})", std::int32_t(value));
}

// Whole-number divisions choose the unit, then a floating-point division gives the printed value.
// With three decimals, 1536 bytes has kb = 1 and mb = 0 and prints as 1.500KB; 1023 has kb = 0 and
// prints as plain 1023, without unit or decimals. Zero and negative values also take the last
// branch.
VString VekGraphics::formatByteSize(std::int64_t bytes, std::int32_t decimals) {
    const std::int64_t kb = bytes / 1024, mb = kb / 1024, gb = mb / 1024;
    char text[64];
    if (gb > 0)
        std::snprintf(text, sizeof text, "%.*fGB", decimals, double(bytes) / (1024.0 * 1024.0 * 1024.0));
    else if (mb > 0)
        std::snprintf(text, sizeof text, "%.*fMB", decimals, double(bytes) / (1024.0 * 1024.0));
    else if (kb > 0)
        std::snprintf(text, sizeof text, "%.*fKB", decimals, double(bytes) / 1024.0);
    else
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(bytes));
    return fromUtf8(text, false);
}

// Keeps videoModes free of duplicates and sorted by width, then height, in ascending order. An
// equal entry ends the call; otherwise after ends at the last smaller one. Adding 1024x768 to a
// list of 800x600 and 1280x720 leaves after at 800x600. Modes that differ only in refresh rate,
// format or scaling thus become one entry.
void VekGraphics::addVideoMode(std::int32_t width, std::int32_t height) {
    BasicLink* after = nullptr;
    for (BasicLink* node = videoModes.firstChild; node; node = node->next) {
        const auto* mode = static_cast<const ScreenSize*>(node);
        if (mode->width == width && mode->height == height)
            return;
        if (mode->width < width || (mode->width == width && mode->height < height))
            after = node;
    }
    // A null after means that no entry is smaller, and the new one goes to the front.
    videoModes.insertChildAfter(new ScreenSize(width, height), after);
}

// Puts the primary monitor at the head of the list and the others behind it in the order the
// window reports them. Monitors without available information are left out, as their rectangle
// could not be relied on.
void VekGraphics::buildMonitorList() {
    for (const GraphicsWindow::Monitor& monitor : GraphicsWindow::current().monitors()) {
        if (!monitor.infoAvailable)
            continue;
        auto* entry = new ScreenSize(monitor.rect);
        if (monitor.primary)
            monitors.insertChildAfter(entry, nullptr);
        else
            monitors.appendChild(entry);
    }
    VEK_ASSERT(monitors.childCount > 0);
    for (BasicLink* node = monitors.firstChild; node; node = node->next) {
        const IntRect r = static_cast<ScreenSize*>(node)->rect();
        // The (main) mark goes by position: it is given to the first node, which is the primary
        // monitor whenever one was listed.
        Vek::log(format(U"Monitor: (^,^)-(^,^) ^", r.left, r.top, r.right, r.bottom,
                        node == monitors.firstChild ? U"(main)" : U""));
    }
}

void VekGraphics::enumerateAdapters() {
    host::ComPtr<host::IDXGIFactory> factory;
    VEK_CHECK_RESULT(host::CreateDXGIFactory(factory.ReleaseAndGetAddressOf()),
                     U"CreateDXGIFactory(__uuidof(IDXGIFactory), (void**)dx_factory.ReleaseAndGetAddressOf())");
    for (host::UINT a = 0;; ++a) {
        host::ComPtr<host::IDXGIAdapter> adapter;
        if (factory->EnumAdapters(a, adapter.ReleaseAndGetAddressOf()) == host::DXGI_ERROR_NOT_FOUND)
            break;
        Vek::log(format(U"Adapter #^:", std::uint32_t(a)));
        logAdapter(*adapter.Get());
        for (host::UINT o = 0;; ++o) {
            host::ComPtr<host::IDXGIOutput> output;
            if (adapter->EnumOutputs(o, output.ReleaseAndGetAddressOf()) == host::DXGI_ERROR_NOT_FOUND)
                break;
            Vek::log(format(U" Output ^:", std::uint32_t(o)));
            logOutput(*output.Get());
            host::UINT count = 0;
            // The usual two-step DXGI query: with a null array the call only fills in count, and a
            // second call then writes the descriptions into a vector of that size.
            VEK_CHECK_RESULT(output->GetDisplayModeList(host::DXGI_FORMAT_R8G8B8A8_UNORM, 0, &count, nullptr),
                             U"dx_output->GetDisplayModeList(format, flags, &numDisplayModes, 0)");
            Vek::log(format(U"  Got ^ display modes:", std::uint32_t(count)));
            std::vector<host::DXGI_MODE_DESC> modes(count);
            // An output without modes, or one whose list cannot be read the second time, is passed
            // over and the next output is tried.
            if (count == 0 ||
                host::FAILED(output->GetDisplayModeList(host::DXGI_FORMAT_R8G8B8A8_UNORM, 0, &count, modes.data())))
                continue;
            // The second call may write back a different count, so the loop is bounded by the
            // vector's size as well.
            for (host::UINT i = 0; i < count && i < modes.size(); ++i) {
                const host::DXGI_MODE_DESC& m = modes[i];
                // DXGI gives the refresh rate as a fraction: 60000/1001 is logged as about 59.94.
                // A zero denominator gives 0 instead of a division by zero.
                const double rate = m.RefreshRate.Denominator != 0
                                        ? double(m.RefreshRate.Numerator) / double(m.RefreshRate.Denominator)
                                        : 0.0;
                Vek::log(format(U"   Display mode ^: ^ ^x^ ^/^ (^) Hz Scaling=^ ScanlineOrdering=^", std::uint32_t(i),
                                dxgiFormatName(m.Format), std::uint32_t(m.Width), std::uint32_t(m.Height),
                                std::uint32_t(m.RefreshRate.Numerator), std::uint32_t(m.RefreshRate.Denominator),
                                rate, format(U"{^}", std::int32_t(m.Scaling)),
                                format(U"{^}", std::int32_t(m.ScanlineOrdering))));
                // Sizes from different outputs must not be mixed, since one offered by a second
                // monitor need not exist on the first.
                if (a == 0 && o == 0)
                    addVideoMode(std::int32_t(m.Width), std::int32_t(m.Height));
            }
        }
    }
    Vek::log(U"Sorted video modes:");
    for (BasicLink* node = videoModes.firstChild; node; node = node->next)
        Vek::log(U" " + static_cast<ScreenSize*>(node)->describe());
}
