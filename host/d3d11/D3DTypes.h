/*
 * Supplies the vocabulary that the device, buffers, views and state objects share: result codes,
 * numbered enumerations and the records a caller fills in and passes by pointer. Fields that
 * combine several flags are UINT, since an OR of enumerators need not be an enumerator itself. The
 * numeric fields start from defaults, some of them not zero, so a record is best
 * default-constructed and not cleared with memset, which would turn a sample count of 1 or a blend
 * factor of ONE into a value with another meaning or none.
 */
#pragma once
// The constants, enumerations and description records of the graphics
// interfaces, as far as the engine uses them. Values match the ones the engine
// was written against so that logged numbers read the same.

#include "host/win32/ResultNames.h"
#include "host/win32/Win32Types.h"
#include "host/win32/Window.h"

#include <cstdint>

namespace host {

using FLOAT = float;
using INT = std::int32_t;
using BYTE = std::uint8_t;
using SIZE_T = std::size_t;
using UINT64 = std::uint64_t;

// ---- results ----
inline constexpr HRESULT S_OK = 0;
// A success although not zero: creation calls return it when only the check was asked for. Test
// results with FAILED, not against S_OK.
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
inline constexpr HRESULT DXGI_ERROR_INVALID_CALL = static_cast<HRESULT>(0x887A0001u);
inline constexpr HRESULT DXGI_ERROR_NOT_FOUND = static_cast<HRESULT>(0x887A0002u);
inline constexpr HRESULT DXGI_ERROR_MORE_DATA = static_cast<HRESULT>(0x887A0003u);
inline constexpr HRESULT DXGI_ERROR_DEVICE_REMOVED = static_cast<HRESULT>(0x887A0005u);
inline constexpr HRESULT DXGI_ERROR_DEVICE_RESET = static_cast<HRESULT>(0x887A0007u);
inline constexpr HRESULT DXGI_ERROR_NOT_CURRENTLY_AVAILABLE = static_cast<HRESULT>(0x887A0022u);

// ---- formats ----
enum DXGI_FORMAT : UINT {
    DXGI_FORMAT_UNKNOWN = 0,
    DXGI_FORMAT_R32G32B32_FLOAT = 6,
    DXGI_FORMAT_R8G8B8A8_UNORM = 28,
    DXGI_FORMAT_R32_UINT = 42,
    DXGI_FORMAT_R32G32_FLOAT = 16,
    DXGI_FORMAT_R16_UINT = 57,
};

// ---- device creation ----
enum D3D_DRIVER_TYPE : UINT {
    D3D_DRIVER_TYPE_UNKNOWN = 0,
    D3D_DRIVER_TYPE_HARDWARE = 1,
    D3D_DRIVER_TYPE_REFERENCE = 2,
    D3D_DRIVER_TYPE_NULL = 3,
    D3D_DRIVER_TYPE_SOFTWARE = 4,
    D3D_DRIVER_TYPE_WARP = 5,
};

// The digits are the version, major then minor: 0xa100 is 10.1. A larger number is thus a higher
// level, and levels can be compared directly.
enum D3D_FEATURE_LEVEL : UINT {
    D3D_FEATURE_LEVEL_9_1 = 0x9100,
    D3D_FEATURE_LEVEL_9_2 = 0x9200,
    D3D_FEATURE_LEVEL_9_3 = 0x9300,
    D3D_FEATURE_LEVEL_10_0 = 0xa000,
    D3D_FEATURE_LEVEL_10_1 = 0xa100,
    D3D_FEATURE_LEVEL_11_0 = 0xb000,
};

inline constexpr UINT D3D11_SDK_VERSION = 7;

// ---- usage, binding, CPU access ----
enum D3D11_USAGE : UINT {
    // Usage decides the CPU access a buffer may ask for: none for DEFAULT and IMMUTABLE, write
    // alone for DYNAMIC, at least one flag for STAGING.
    D3D11_USAGE_DEFAULT = 0,
    D3D11_USAGE_IMMUTABLE = 1,
    D3D11_USAGE_DYNAMIC = 2,
    D3D11_USAGE_STAGING = 3,
};

// One bit each, so a buffer can serve as vertices and indices at once with 0x1 | 0x2 = 0x3.
enum D3D11_BIND_FLAG : UINT {
    D3D11_BIND_VERTEX_BUFFER = 0x1,
    D3D11_BIND_INDEX_BUFFER = 0x2,
    D3D11_BIND_CONSTANT_BUFFER = 0x4,
    D3D11_BIND_SHADER_RESOURCE = 0x8,
    D3D11_BIND_RENDER_TARGET = 0x20,
};

enum D3D11_CPU_ACCESS_FLAG : UINT {
    D3D11_CPU_ACCESS_WRITE = 0x10000,
    D3D11_CPU_ACCESS_READ = 0x20000,
};

// Modes, not flags: 5 is WRITE_NO_OVERWRITE, not WRITE_DISCARD with READ, so compare whole values
// instead of testing bits.
enum D3D11_MAP : UINT {
    D3D11_MAP_READ = 1,
    D3D11_MAP_WRITE = 2,
    D3D11_MAP_READ_WRITE = 3,
    D3D11_MAP_WRITE_DISCARD = 4,
    D3D11_MAP_WRITE_NO_OVERWRITE = 5,
};

struct DXGI_SAMPLE_DESC {
    UINT Count = 1;
    UINT Quality = 0;
};

// ByteWidth has to be above zero, and a multiple of 16 for constants. ID3D11Buffer::create does
// not look at MiscFlags or StructureByteStride.
struct D3D11_BUFFER_DESC {
    UINT ByteWidth = 0;
    D3D11_USAGE Usage = D3D11_USAGE_DEFAULT;
    UINT BindFlags = 0;
    UINT CPUAccessFlags = 0;
    UINT MiscFlags = 0;
    UINT StructureByteStride = 0;
};

struct D3D11_TEXTURE2D_DESC {
    UINT Width = 0;
    UINT Height = 0;
    UINT MipLevels = 1;
    UINT ArraySize = 1;
    DXGI_FORMAT Format = DXGI_FORMAT_UNKNOWN;
    DXGI_SAMPLE_DESC SampleDesc;
    D3D11_USAGE Usage = D3D11_USAGE_DEFAULT;
    UINT BindFlags = 0;
    UINT CPUAccessFlags = 0;
    UINT MiscFlags = 0;
};

// For a buffer only pSysMem is used, and it has to hold ByteWidth bytes; the pitch, the bytes from
// one row to the next, matters for textures.
struct D3D11_SUBRESOURCE_DATA {
    const void* pSysMem = nullptr;
    UINT SysMemPitch = 0;
    UINT SysMemSlicePitch = 0;
};

struct D3D11_MAPPED_SUBRESOURCE {
    void* pData = nullptr;
    UINT RowPitch = 0;
    UINT DepthPitch = 0;
};

// Half-open: left 2 and right 5 cover texels 2, 3 and 4. back starts at 1 so that a 2D box is one
// slice deep rather than empty.
struct D3D11_BOX {
    UINT left = 0, top = 0, front = 0, right = 0, bottom = 0, back = 1;
};

// ---- views ----
enum D3D11_SRV_DIMENSION : UINT { D3D11_SRV_DIMENSION_TEXTURE2D = 4 };
enum D3D11_RTV_DIMENSION : UINT { D3D11_RTV_DIMENSION_TEXTURE2D = 4 };

struct D3D11_TEX2D_SRV {
    UINT MostDetailedMip = 0;
    UINT MipLevels = 1;
};

struct D3D11_SHADER_RESOURCE_VIEW_DESC {
    DXGI_FORMAT Format = DXGI_FORMAT_UNKNOWN;
    D3D11_SRV_DIMENSION ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
    D3D11_TEX2D_SRV Texture2D;
};

struct D3D11_TEX2D_RTV {
    UINT MipSlice = 0;
};

struct D3D11_RENDER_TARGET_VIEW_DESC {
    DXGI_FORMAT Format = DXGI_FORMAT_UNKNOWN;
    D3D11_RTV_DIMENSION ViewDimension = D3D11_RTV_DIMENSION_TEXTURE2D;
    D3D11_TEX2D_RTV Texture2D;
};

// ---- pipeline state ----
enum D3D11_BLEND : UINT {
    // A factor scales the source or the destination before BlendOp joins them: SRC_ALPHA with
    // INV_SRC_ALPHA at alpha 0.25 gives 0.25 × source + 0.75 × destination.
    D3D11_BLEND_ZERO = 1,
    D3D11_BLEND_ONE = 2,
    D3D11_BLEND_SRC_ALPHA = 5,
    D3D11_BLEND_INV_SRC_ALPHA = 6,
    D3D11_BLEND_DEST_ALPHA = 7,
    D3D11_BLEND_INV_DEST_ALPHA = 8,
};

enum D3D11_BLEND_OP : UINT { D3D11_BLEND_OP_ADD = 1 };

enum D3D11_COLOR_WRITE_ENABLE : UINT { D3D11_COLOR_WRITE_ENABLE_ALL = 0xF };

struct D3D11_RENDER_TARGET_BLEND_DESC {
    BOOL BlendEnable = FALSE;
    D3D11_BLEND SrcBlend = D3D11_BLEND_ONE;
    D3D11_BLEND DestBlend = D3D11_BLEND_ZERO;
    D3D11_BLEND_OP BlendOp = D3D11_BLEND_OP_ADD;
    D3D11_BLEND SrcBlendAlpha = D3D11_BLEND_ONE;
    D3D11_BLEND DestBlendAlpha = D3D11_BLEND_ZERO;
    D3D11_BLEND_OP BlendOpAlpha = D3D11_BLEND_OP_ADD;
    std::uint8_t RenderTargetWriteMask = D3D11_COLOR_WRITE_ENABLE_ALL;
};

// With IndependentBlendEnable off, entry 0 of RenderTarget holds for all targets and the other
// seven are ignored.
struct D3D11_BLEND_DESC {
    BOOL AlphaToCoverageEnable = FALSE;
    BOOL IndependentBlendEnable = FALSE;
    D3D11_RENDER_TARGET_BLEND_DESC RenderTarget[8];
};

enum D3D11_FILTER : UINT {
    D3D11_FILTER_MIN_MAG_MIP_POINT = 0,
    // 0x14 is linear minification (0x10) plus linear magnification (0x4); the clear mip bit leaves
    // the choice between mip levels at point.
    D3D11_FILTER_MIN_MAG_LINEAR_MIP_POINT = 0x14,
};

// WRAP repeats the texture: coordinate 1.25 samples at 0.25.
enum D3D11_TEXTURE_ADDRESS_MODE : UINT { D3D11_TEXTURE_ADDRESS_WRAP = 1 };

enum D3D11_COMPARISON_FUNC : UINT { D3D11_COMPARISON_NEVER = 1 };

inline constexpr FLOAT D3D11_FLOAT32_MAX = 3.402823466e+38f;

struct D3D11_SAMPLER_DESC {
    D3D11_FILTER Filter = D3D11_FILTER_MIN_MAG_MIP_POINT;
    D3D11_TEXTURE_ADDRESS_MODE AddressU = D3D11_TEXTURE_ADDRESS_WRAP;
    D3D11_TEXTURE_ADDRESS_MODE AddressV = D3D11_TEXTURE_ADDRESS_WRAP;
    D3D11_TEXTURE_ADDRESS_MODE AddressW = D3D11_TEXTURE_ADDRESS_WRAP;
    FLOAT MipLODBias = 0;
    UINT MaxAnisotropy = 0;
    D3D11_COMPARISON_FUNC ComparisonFunc = D3D11_COMPARISON_NEVER;
    FLOAT BorderColor[4] = {0, 0, 0, 0};
    FLOAT MinLOD = 0;
    FLOAT MaxLOD = D3D11_FLOAT32_MAX;
};

enum D3D11_FILL_MODE : UINT { D3D11_FILL_SOLID = 3 };
enum D3D11_CULL_MODE : UINT { D3D11_CULL_NONE = 1 };

// Culling is off by default, so triangles of both windings are drawn, and while ScissorEnable is
// FALSE scissor rectangles have no effect.
struct D3D11_RASTERIZER_DESC {
    D3D11_FILL_MODE FillMode = D3D11_FILL_SOLID;
    D3D11_CULL_MODE CullMode = D3D11_CULL_NONE;
    BOOL FrontCounterClockwise = FALSE;
    INT DepthBias = 0;
    FLOAT DepthBiasClamp = 0;
    FLOAT SlopeScaledDepthBias = 0;
    BOOL DepthClipEnable = TRUE;
    BOOL ScissorEnable = FALSE;
    BOOL MultisampleEnable = FALSE;
    BOOL AntialiasedLineEnable = FALSE;
};

struct D3D11_VIEWPORT {
    FLOAT TopLeftX = 0, TopLeftY = 0, Width = 0, Height = 0, MinDepth = 0, MaxDepth = 1;
};

// Scissor rectangles are the window layer's RECT, as in the original interface.
using D3D11_RECT = RECT;

// A list takes fresh vertices for each shape, a strip reuses the last ones: 6 vertices make 2
// triangles as a list and 4 as a strip.
enum D3D11_PRIMITIVE_TOPOLOGY : UINT {
    D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED = 0,
    D3D11_PRIMITIVE_TOPOLOGY_POINTLIST = 1,
    D3D11_PRIMITIVE_TOPOLOGY_LINELIST = 2,
    D3D11_PRIMITIVE_TOPOLOGY_LINESTRIP = 3,
    D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST = 4,
    D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP = 5,
};

enum D3D11_INPUT_CLASSIFICATION : UINT { D3D11_INPUT_PER_VERTEX_DATA = 0 };

struct D3D11_INPUT_ELEMENT_DESC {
    const char* SemanticName = nullptr;
    UINT SemanticIndex = 0;
    DXGI_FORMAT Format = DXGI_FORMAT_UNKNOWN;
    UINT InputSlot = 0;
    UINT AlignedByteOffset = 0;
    D3D11_INPUT_CLASSIFICATION InputSlotClass = D3D11_INPUT_PER_VERTEX_DATA;
    UINT InstanceDataStepRate = 0;
};

// ---- DXGI ----
struct DXGI_RATIONAL {
    UINT Numerator = 0;
    UINT Denominator = 0;
};

enum DXGI_MODE_SCANLINE_ORDER : UINT { DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED = 0 };
enum DXGI_MODE_SCALING : UINT { DXGI_MODE_SCALING_UNSPECIFIED = 0 };
enum DXGI_MODE_ROTATION : UINT { DXGI_MODE_ROTATION_UNSPECIFIED = 0, DXGI_MODE_ROTATION_IDENTITY = 1 };

// 28 bytes in the engine's original: the mode list is fetched by count.
struct DXGI_MODE_DESC {
    UINT Width = 0;
    UINT Height = 0;
    DXGI_RATIONAL RefreshRate;
    DXGI_FORMAT Format = DXGI_FORMAT_UNKNOWN;
    DXGI_MODE_SCANLINE_ORDER ScanlineOrdering = DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED;
    DXGI_MODE_SCALING Scaling = DXGI_MODE_SCALING_UNSPECIFIED;
};
// Seven 4-byte fields: 2 for the size, 2 for the rate and 3 enumerations. An added field or a
// wider underlying type would stop the build here.
static_assert(sizeof(DXGI_MODE_DESC) == 28);

using DXGI_USAGE = UINT;
inline constexpr DXGI_USAGE DXGI_USAGE_RENDER_TARGET_OUTPUT = 0x20;

enum DXGI_SWAP_EFFECT : UINT {
    DXGI_SWAP_EFFECT_DISCARD = 0,
    DXGI_SWAP_EFFECT_SEQUENTIAL = 1,
    DXGI_SWAP_EFFECT_FLIP_SEQUENTIAL = 3,
    DXGI_SWAP_EFFECT_FLIP_DISCARD = 4,
};

enum DXGI_SWAP_CHAIN_FLAG : UINT { DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH = 2 };

// Bits for one mask: the first keeps DXGI from reacting to window messages at all, the second only
// from toggling full screen on Alt+Enter.
inline constexpr UINT DXGI_MWA_NO_WINDOW_CHANGES = 1u << 0;
inline constexpr UINT DXGI_MWA_NO_ALT_ENTER = 1u << 1;

struct DXGI_SWAP_CHAIN_DESC {
    DXGI_MODE_DESC BufferDesc;
    DXGI_SAMPLE_DESC SampleDesc;
    DXGI_USAGE BufferUsage = 0;
    UINT BufferCount = 0;
    HWND OutputWindow = nullptr;
    BOOL Windowed = TRUE;
    DXGI_SWAP_EFFECT SwapEffect = DXGI_SWAP_EFFECT_DISCARD;
    UINT Flags = 0;
};

struct LUID {
    DWORD LowPart = 0;
    LONG HighPart = 0;
};

struct DXGI_ADAPTER_DESC {
    // char16_t keeps these 16-bit units on platforms where wchar_t has 32. The array starts
    // zeroed, so an unfilled name reads as empty.
    char16_t Description[128] = {};
    UINT VendorId = 0;
    UINT DeviceId = 0;
    UINT SubSysId = 0;
    UINT Revision = 0;
    SIZE_T DedicatedVideoMemory = 0;
    SIZE_T DedicatedSystemMemory = 0;
    SIZE_T SharedSystemMemory = 0;
    LUID AdapterLuid;
};

struct DXGI_OUTPUT_DESC {
    char16_t DeviceName[32] = {};
    RECT DesktopCoordinates;
    BOOL AttachedToDesktop = FALSE;
    DXGI_MODE_ROTATION Rotation = DXGI_MODE_ROTATION_UNSPECIFIED;
    // The + 1 keeps the first display, index 0, from looking like a null handle.
    void* Monitor = nullptr; // the monitor's handle; here the SDL display index + 1
};

} // namespace host
