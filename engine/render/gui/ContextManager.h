#pragma once
// The stack of open screens, kept as children in push order. Only the last
// (top) screen is updated and drawn. Each frame it drops finished screens,
// activates whichever screen is now on top, handles Back (asking for
// confirmation if wanted), dismisses screens waiting for any key once input
// arrives, and moves the menu pointer between navigation targets for keys and
// joysticks. Above the top screen it draws the pointer and the iris wipe, and
// on request the frame-time graph and frame rate. When the last screen closes
// it sets its own bFinished: that is how the program learns to quit. Main
// thread only.

#include <cstdint>

#include "engine/core/VString.h"
#include "engine/render/Context.h"

class IrisWipe;
class MousePointer;
class VertexBuffer;

class ContextManager : public Context {
public:
    // Navigation modes: the pointer follows mouse or touch, or keys and
    // joysticks move it between navigation targets.
    static constexpr std::int32_t kPointerNavigation = 1;
    static constexpr std::int32_t kKeyNavigation = 2;
    // The values of confirmAnswer.
    static constexpr std::int32_t kNoAnswer = -1;
    static constexpr std::int32_t kAnswerConfirm = 0;
    // The frame-time graph: frames shown and vertices (four per frame).
    static constexpr int kGraphFrames = 30;
    static constexpr int kGraphVertices = 4 * kGraphFrames;
    // Seconds between two refreshes of the shown frame rate.
    static constexpr double kFpsRefreshInterval = 0.125;
    // The frame-rate text's flags: right + top + no string cache.
    static constexpr std::int32_t kFpsTextFlags = 140;

    // What the manager reads of the player profile. The game writes it
    // whenever it applies its options; the defaults are the profile's.
    struct Profile {
        std::int32_t fireKey[2] = {57, 42};     // space, left shift
        std::int32_t fireButton[2] = {272, 320}; // button 0 of joysticks 0 and 1
        std::uint8_t bConfirmChoices = 1;
        std::uint8_t bShowFrameRate = 0;
        // How often the "select again to confirm" hint was shown since the
        // current profile was selected: the game points this at the current
        // profile entry's count; while it does not, selectAgainHints counts.
        std::int32_t* pSelectAgainHints = nullptr;
        std::int32_t selectAgainHints = 0;

        std::int32_t& selectAgainHintCount() {
            return pSelectAgainHints != nullptr ? *pSelectAgainHints : selectAgainHints;
        }
    };

    // The manager a screen or widget sits under (directly or deeper), or null.
    static ContextManager* above(const VekBase* object);
    // That manager's profile; outside any manager, a default profile.
    static Profile& profileFor(const VekBase* object);

    ContextManager();
    // Deletes both layers and the camera; the open screens are detached and
    // left to their owners.
    ~ContextManager() override;

    static ClassInfo& staticClassInfo();
    ClassInfo* classInfo() const override;

    // The screen becomes the top screen at the next update.
    void push(Context* screen);

    // The pointer queries go to the top screen only.
    VekBase* findHit(int& skip) override;
    void findBest(VekBase*& best, float& bestScore) override;
    // Touch input always leaves key navigation.
    void inputModeChanged() override;

    void onUpdate(double time, double dt) override;
    void drawContents() override;

    // Logs and switches when the mode is a new one.
    void setNavigationMode(std::int32_t mode);
    // Puts the pointer (in mouse mode) at a game position.
    void movePointer(const Vec3f& position);

    // The 30-frame graph of the engine's frame-time history, newest frame at
    // x = W / 2, bars hanging from y = H / 2 (W x H the view in pixels).
    static void buildFrameGraph(VertexBuffer& buffer, const std::int32_t* frameMsHistory, std::int32_t frameNumber,
                                std::int32_t viewWidth, std::int32_t viewHeight);
    // The shown frame rate with one decimal, refreshed at most every 1/8 s.
    VString frameRateText(double now);

    Profile profile;
    Context* pPointerLayer = nullptr; // owned
    MousePointer* pPointer = nullptr; // owned by pPointerLayer
    Context* pIrisLayer = nullptr;    // owned
    IrisWipe* pIris = nullptr;        // owned by pIrisLayer
    std::int32_t navigationMode = kPointerNavigation;
    std::int32_t snapCounter = 0;
    Context* pActive = nullptr; // not owned
    Context* pTop = nullptr;    // not owned
    float shownFps = 0.0f;
    double nextFpsRefresh = 0.0;
    std::int32_t confirmAnswer = kNoAnswer;

private:
    Context* topScreen() const;
    Context* screenBeneath(Context* screen) const;
    void retireFinishedScreens();
    void activateTop();
    bool claimBack();
    bool claimAnyInput();
    void backAction();
    void applyConfirmAnswer();
    bool claimAction(const std::int32_t* joystickCodes, std::int32_t keyCode);
    void keyNavigation();
    void clickAtPointer();
    void navigationBookkeeping();
    void drawFrameRate();
};
