#pragma once
// The engine's graphics service: shows the fixed 640 x 480 design screen in a
// window, a borderless window over one monitor or exclusive full screen (with
// black bars when the aspect ratios do not match), owns the device, swap
// chain, shaders and fixed pipeline states with a small state cache, runs the
// frame's set-up and present, and writes screenshots.
//
// The device exists only between the presentation steps 1 -> 2 and 2 -> 1.
// Main thread only.

#include <cstdint>

#include "engine/core/IntRect.h"
#include "engine/core/Matrix4.h"
#include "engine/core/VColor.h"
#include "engine/core/VString.h"
#include "engine/core/VekBase.h"
#include "engine/platform/Presentation.h"
#include "host/d3d11/ID3D11Device.h"
#include "host/d3d11/ID3D11DeviceContext.h"
#include "host/d3d11/IDXGISwapChain.h"

class ClassInfo;
class MemoryImageFile;
struct FrameStatistics;

// A point handed to and from the coordinate mappings.
struct GraphicsPoint {
    float x = 0, y = 0, z = 0;
};

class VekGraphics {
public:
    static constexpr std::int32_t kPixelShaderCount = 9;
    // Pixel-shader indices of setPixelShader.
    static constexpr std::int32_t kShaderTextured = 0;
    static constexpr std::int32_t kShaderSolid = 6;
    static constexpr std::int32_t kShaderWireframe = 8;

    // The engine's frame counters by name (views of Vek::frameStatistics;
    // FrameCounter.h numbers them).
    struct Statistics {
        explicit Statistics(FrameStatistics& frame);
        std::int32_t &worldMatrixUploads, &viewMatrixUploads, &projectionMatrixUploads, &colourUploads;
        std::int32_t &pixelShaderBinds, &blendBinds, &textureBinds, &vertexUploads, &elementsSubmitted;
        std::int32_t &texturesUsed, &texelsUsed, &textureUploads, &renderablesConsidered, &renderablesInView;
        std::int32_t &transformUpdates, &matrixInversions, &collisionTests;
    };

    // The start: settings, "-safe", desktop, monitors, adapters and video
    // modes, the first presentation. No device yet.
    VekGraphics();
    VekGraphics(const VekGraphics&) = delete;
    VekGraphics& operator=(const VekGraphics&) = delete;
    virtual ~VekGraphics();

    static ClassInfo& staticClassInfo();
    virtual ClassInfo* classInfo() const;

    // --- settings and presentation ---
    void saveSettings();
    void applySettings();
    void computePendingPresentation();
    void placeWindow();
    void syncFullscreenState();
    GraphicsPoint windowToGame(const GraphicsPoint& p, bool clamp) const;
    GraphicsPoint gameToWindow(const GraphicsPoint& p) const;
    // One step of the engine's presentation level (1 not presented, 2
    // inactive, 3 active).
    void presentationChanged(std::int32_t from, std::int32_t to);

    // --- monitors and video modes ---
    void addVideoMode(std::int32_t width, std::int32_t height);
    static VString dxgiFormatName(std::uint32_t format);
    static VString formatByteSize(std::int64_t bytes, std::int32_t decimals);

    // --- device, swap chain and state cache ---
    void createDevice();
    void createWindowResources();
    void destroyDevice();
    void setPixelShader(std::int32_t index, bool force);
    void setColorization(VColor colour, bool force);
    void setBilinearFilter(bool bilinear);
    void setWorldMatrix(const Matrix4& matrix);
    void resetWorldMatrix();
    void setViewMatrix(const Matrix4& matrix);
    void setProjectionMatrix(const Matrix4& matrix);
    void setBlendMode(std::int32_t mode);
    void setTexture(host::ID3D11ShaderResourceView* view);
    // The shader file name of an entry for the device's feature level.
    static VString shaderFileName(const VString& shaderName, std::int32_t featureLevelIndex, bool vertex);
    // The pixel shader of an index (null past the table).
    host::ID3D11PixelShader* pixelShader(std::int32_t index) const;

    // --- frame and screenshots ---
    bool beginFrame();
    void unbindTargets();
    void present();
    MemoryImageFile* captureBackBuffer();
    // The drawable is what a transparent screenshot redraws (may be null).
    void takeScreenshot(const VString& path, VekBase* drawable);

    float pixelOffsetX = 0.0f;
    float pixelOffsetY = 0.0f;
    std::uint8_t bEnableFontCache = 0;
    std::uint8_t bSimulate256x256TextureHW = 0;
    std::int32_t gameWidth = 640;
    std::int32_t gameHeight = 480;
    float gameAspect = 0.75f;
    std::uint8_t bScreenshotRequested = 0;
    std::uint8_t bTakingScreenshot = 0;
    std::uint8_t bScreenshotWithAlpha = 0;
    // Children: the monitors' ScreenSize entries, primary first.
    VekBase monitors;
    // Children: the full-screen video modes, sorted by width, then height.
    VekBase videoModes;
    Presentation presentation_desired;
    Presentation presentation_current;
    std::uint8_t bResetRequested = 0;
    host::ComPtr<host::ID3D11Device> dx_device;
    host::ComPtr<host::ID3D11DeviceContext> dx_context;
    Presentation presentation_pending;
    std::int32_t desktopWidth = 0;
    std::int32_t desktopHeight = 0;
    IntRect desktopWorkArea;
    std::uint8_t bFullscreenActual = 0;
    std::uint8_t bFullscreenWanted = 0;

    host::ComPtr<host::IDXGISwapChain> dx_swapChain;
    host::ComPtr<host::ID3D11RenderTargetView> dx_renderTargetView;
    host::ComPtr<host::ID3D11BlendState> dx_blendState_noAlpha;
    host::ComPtr<host::ID3D11BlendState> dx_blendState_withAlpha_modulated;
    host::ComPtr<host::ID3D11BlendState> dx_blendState_withAlpha_additive;
    host::ComPtr<host::ID3D11SamplerState> dx_samplerState_point;
    host::ComPtr<host::ID3D11SamplerState> dx_samplerState_bilinear;
    host::ComPtr<host::ID3D11RasterizerState> dx_rasterizerState_noScissor;
    host::ComPtr<host::ID3D11RasterizerState> dx_rasterizerState_withScissor;
    host::ComPtr<host::ID3D11VertexShader> dx_vertexShader;
    host::ComPtr<host::ID3D11InputLayout> dx_inputLayout;
    host::ComPtr<host::ID3D11PixelShader> dx_pixelShader_solid;
    host::ComPtr<host::ID3D11PixelShader> dx_pixelShader_maskcutout;
    host::ComPtr<host::ID3D11PixelShader> dx_pixelShader_textured;
    host::ComPtr<host::ID3D11PixelShader> dx_pixelShader_gradientramp_rgb;
    host::ComPtr<host::ID3D11PixelShader> dx_pixelShader_gradientramp_a;
    host::ComPtr<host::ID3D11PixelShader> dx_pixelShader_overlaycolor;
    host::ComPtr<host::ID3D11PixelShader> dx_pixelShader_grayscale_fast;
    host::ComPtr<host::ID3D11PixelShader> dx_pixelShader_grayscale_proper;
    host::ComPtr<host::ID3D11PixelShader> dx_pixelShader_wireframe;
    host::ComPtr<host::ID3D11Buffer> dx_constantBuffer_world;
    host::ComPtr<host::ID3D11Buffer> dx_constantBuffer_view;
    host::ComPtr<host::ID3D11Buffer> dx_constantBuffer_projection;
    host::ComPtr<host::ID3D11Buffer> dx_constantBuffer_colorization;

    Matrix4 worldMatrix;
    Matrix4 viewMatrix;
    Matrix4 projectionMatrix;
    float colorization[4] = {0, 0, 0, 0};
    std::int32_t currentPixelShader = 0;
    std::int32_t currentBlendMode = 0;
    VColor currentColour;
    host::ComPtr<host::ID3D11ShaderResourceView> currentTexture;
    std::uint8_t bCurrentBilinear = 0;

    // The feature-level index of the device (0 for 11_0 ... 5 for 9_1).
    std::int32_t featureLevelIndex = 0;
    // The base of the shader archive's name (the game's data archive path);
    // ".shaders" is appended.
    VString dataArchiveBase = U"wad/win/data";
    // The window the swap chain presents into (the engine's window handle).
    void* windowHandle() const;

    // The engine's statisticsEnabled and frame counters.
    bool& statisticsEnabled;
    Statistics statistics;

private:
    void readSettings();
    void buildMonitorList();
    void enumerateAdapters();
    void loadShaders();
    void createStates();
    void logPlacement(const char32_t* prefix);
    // The windowed position "-windowPosX" and "-windowPosY" ask for, into
    // left and top; a position past kFarthestWindowCoordinate is refused
    // with a log line and leaves them as they are.
    void positionFromSwitches(std::int32_t W, std::int32_t H, std::int32_t& left, std::int32_t& top) const;

    static constexpr std::int32_t kFarthestWindowCoordinate = 32767;
    bool bPresentFailed = false;
};

// The game's view in logical units, as the graphics service has it; 640 x 480
// while there is no engine or no graphics service (screens built without one).
std::int32_t gameViewWidth();
std::int32_t gameViewHeight();
