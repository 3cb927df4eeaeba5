/*
 * Builds the sound settings screen and applies volume changes while the user is still editing.
 * Rows and boxes are bound to profile fields; the two volume bars are also kept as members,
 * because onUpdate polls their changed flags after the children have updated. At most one bar is
 * served per frame, and either one leads to a single call that applies the settings.
 */
#include "game/menu/ContextSound.h"

#include "engine/core/Vek.h"
#include "engine/render/gui/GuiResources.h"
#include "engine/text/TextKeys.h"
#include "engine/text/TextTable.h"
#include "game/GameBase.h"
#include "game/menu/ContextMain.h"
#include "game/menu/MenuCheckbox.h"
#include "game/menu/MenuCheckboxAudio.h"
#include "game/menu/MenuEnum.h"
#include "game/menu/MenuEnumBar.h"
#include "game/menu/MenuScreenParts.h"
#include "game/menu/SettingsRows.h"

namespace {

// Takes a row's changed flag.
bool takeChange(MenuEnumNumber* row) {
    // Reading and clearing go together, so one change is reported once; the next call returns
    // false unless the row has set the flag again.
    const bool changed = row->bChanged != 0;
    row->bChanged = 0;
    return changed;
}

} // namespace

ContextSound::ContextSound() {
    setUpMenuScreen(*this);
    TextTable& texts = *vek->textTable;
    PlayerProfile& profile = game->profile;
    const auto r = float(menuRowOffset());
    addScreenTitle(*this, texts.text(TextKey::SOUND));
    addRow(*this, new MenuEnum(0.0f, r + 72.0f, 0.0f, &profile.soundQuality, 0, 2, 1, kRowCells,
                               TextKey::ENUMSOUNDQUALITY0),
           TextKey::SOUNDQUALITY);
    pSoundVolumeBar = addRow(*this, new MenuEnumBar(0.0f, r + 24.0f, 0.0f, &profile.soundVolume, kRowCells),
                             TextKey::SOUNDVOLUME);
    pMusicVolumeBar = addRow(*this, new MenuEnumBar(0.0f, r - 24.0f, 0.0f, &profile.musicVolume, kRowCells),
                             TextKey::MUSICVOLUME);
    // This box and the two below it are not kept in members, since onUpdate has nothing to poll on
    // them.
    addChild(new MenuCheckbox(-120.0f, r - 72.0f, 0.0f, texts.text(TextKey::STEREOPANNING), &profile.stereoPanning,
                              kCaptionLeft, kWideCaption));
    addChild(new MenuCheckbox(-120.0f, r - 120.0f, 0.0f, texts.text(TextKey::INGAMEMUSIC), &profile.inGameMusic,
                              kCaptionLeft, kWideCaption));
    addChild(new MenuCheckboxAudio(-120.0f, r - 168.0f, 0.0f, texts.text(TextKey::MUTEAUDIO), &profile.muteAudio,
                                   kCaptionLeft, kWideCaption));
    addBackButton(*this);
}

ContextSound::~ContextSound() = default;

void ContextSound::onUpdate(double time, double dt) {
    Context::onUpdate(time, dt);
    // With both flags set, this frame gives sound = true and music = false; if the sound bar then
    // rests, the next frame gives false and true, and the music change is served.
    const bool sound = takeChange(pSoundVolumeBar);
    // Both bars in one frame: the music bar keeps its flag for the next.
    const bool music = !sound && takeChange(pMusicVolumeBar);
    if (sound || music)
        game->applySettings();
    // Comes after the settings are applied so that the notch is heard at the new volume. A music
    // step plays none.
    if (sound)
        playSoundNamed(U"ui_sliderNotch");
}
