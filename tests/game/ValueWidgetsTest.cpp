// The value widgets on the loaded game, each on a blank menu screen: the
// checkbox toggled by a click and showing a value changed elsewhere (and only
// its audio variant applying settings), the number row's arrows with their
// ends, steps and out-of-range values, its geometry and grouped digits, the
// text row's labels and its fatal error, the bar's notches and drag, and the
// hidden and disabled rows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/VekException.h"
#include "engine/platform/VekAudio.h"
#include "engine/render/Skin.h"
#include "engine/render/font/TextLabel.h"
#include "engine/render/gui/GUIcolorScheme.h"
#include "engine/render/gui/MenuBox.h"
#include "engine/render/gui/MenuButton.h"
#include "engine/text/TextKeys.h"
#include "engine/text/TextTable.h"
#include "game/menu/MenuCheckbox.h"
#include "game/menu/MenuCheckboxAudio.h"
#include "game/menu/MenuEnum.h"
#include "game/menu/MenuEnumBar.h"
#include "game/menu/MenuEnumNumber.h"
#include "tests/game/MenuTestSupport.h"

namespace {

// Checks the menu's value widgets by changing a variable they point to, or by pressing the widget,
// then reading the variable and the widget's parts. Each test keeps the value in a local or the
// game's profile and hands the widget its address, so changes travel both ways: a press writes the
// variable, and a value written by the test shows after the next tick. The first placed widget
// brings up the blank screen and later ones in the same test share it. Assertions on looks
// therefore need a tick after the variable or a flag is changed directly.
class ValueWidgetsTest : public menutest::MenuFixture {
protected:
    template <class Widget>
    Widget* place(Widget* widget) {
        // Created on first use, so a test that places several widgets stacks them on one screen
        // instead of pushing a new one each time.
        if (screen == nullptr) {
            screen = pushBlankScreen();
        }
        screen->addChild(widget);
        return widget;
    }
    // The arrow's press as the row reads it (a click is tested once below).
    void pressArrow(MenuButton* arrow) {
        // Setting the flag directly bypasses the pointer, so the press reaches the row even when
        // the arrow is disabled. The tests at the ends of the range rely on this to show that the
        // row itself stops the value.
        arrow->bActivated = 1;
        tick();
    }
    MenuScreenContext* screen = nullptr;
};

TEST_F(ValueWidgetsTest, ACheckboxTogglesItsValueOnAClickAndShowsAValueChangedElsewhereWithinAFrame) {
    std::uint8_t value = 0;
    auto* box = place(new MenuCheckbox(0.0f, 24.0f, 0.0f, U"Allow", &value, 2, -1.0f));
    tick();
    EXPECT_EQ(box->width, 44);
    EXPECT_EQ(box->panelType, 2);
    EXPECT_EQ(box->pCheckMark->hidden, 1);
    EXPECT_GE(box->color.a, 32);
    ASSERT_NE(box->pCaption, nullptr);
    EXPECT_EQ(box->pCaption->flags, 20u) << "right-aligned left of the box";

    clickAt(0.0f, 24.0f);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(box->panelType, 1);
    EXPECT_EQ(box->pCheckMark->hidden, 0);
    clickAt(0.0f, 24.0f);
    EXPECT_EQ(value, 0);

    // Changed behind the widget's back: the tick must pick it up without a click.
    value = 7; // any non-zero value is true
    tick();
    EXPECT_EQ(box->bShownValue, 7);
    EXPECT_EQ(box->panelType, 1);
    EXPECT_EQ(box->pCheckMark->hidden, 0);
    // Toggling is logical, not a flip of the lowest bit: 7 becomes 0, where a bit flip would leave
    // 6 and the box still checked.
    box->activate();
    EXPECT_EQ(value, 0);
}

TEST_F(ValueWidgetsTest, OnlyTheAudioCheckboxAppliesTheSettingsWhenToggled) {
    VekAudio* audio = vek->audio;
    ASSERT_NE(audio, nullptr);
    ASSERT_GT(audio->sampleVolume, 0.0f);
    auto* plain = place(new MenuCheckbox(0.0f, 24.0f, 0.0f, U"Plain", &game->profile.muteAudio, 2, -1.0f));
    // Relies on the profile starting unmuted: the toggle writes 1 but leaves the audio engine's
    // volume as it was.
    plain->activate();
    EXPECT_EQ(game->profile.muteAudio, 1);
    EXPECT_GT(audio->sampleVolume, 0.0f) << "written, not applied";
    auto* applying =
        place(new MenuCheckboxAudio(0.0f, -24.0f, 0.0f, U"Audio", &game->profile.stereoPanning, 2, -1.0f));
    // Applying covers the whole audio settings, not just this box's value. The mute left pending
    // by the plain checkbox takes effect here too, which is why the volume drops to 0 although
    // only panning was toggled.
    applying->activate();
    EXPECT_EQ(game->profile.stereoPanning, 0);
    EXPECT_EQ(audio->bStereoPanning, 0);
    EXPECT_EQ(audio->sampleVolume, 0.0f) << "the mute applied with it";
}

TEST_F(ValueWidgetsTest, RowGeometryFollowsTheCellWidth) {
    std::int32_t value = 0;
    struct Case {
        float cells;
        std::int32_t row, box;
        float arrow;
    };
    // The row is 48 units per cell less 4: 6 cells give 284. Two 44-unit arrows and two 4-unit
    // gaps leave 188 for the box, and the arrow centres lie (284 - 44) / 2 = 120 from the middle.
    for (const Case& c : {Case{6.0f, 284, 188, 120.0f}, Case{8.0f, 380, 284, 168.0f}}) {
        auto* row = place(new MenuEnumNumber(0.0f, 0.0f, 0.0f, &value, 0, 10, 1, c.cells));
        EXPECT_EQ(row->width, c.row);
        EXPECT_EQ(row->height, 44);
        EXPECT_EQ(row->pValueBox->width, c.box);
        EXPECT_FLOAT_EQ(row->pArrowLeft->position.x, -c.arrow);
        EXPECT_FLOAT_EQ(row->pArrowRight->position.x, c.arrow);
        EXPECT_EQ(row->pArrowLeft->width, 44);
        EXPECT_EQ(row->bPassive, 1);
        EXPECT_EQ(row->selectable, 0);
        EXPECT_EQ(row->pValueLabel->maxWidth, c.box);
        // Children in order: box, left arrow, right arrow, label.
        EXPECT_EQ(row->firstChild, row->pValueBox);
        EXPECT_EQ(row->lastChild, row->pValueLabel);
        // Marked rather than deleted here, because the screen still holds the row as its child.
        row->pendingDelete = 1;
    }
}

TEST_F(ValueWidgetsTest, ArrowsStepTheValueStopAtTheEndsAndWalkAnOutOfRangeValueBack) {
    std::int32_t value = 100;
    auto* row = place(new MenuEnumNumber(0.0f, 0.0f, 0.0f, &value, 25, 150, 5, 6.0f));
    for (int i = 0; i < 4; ++i) {
        pressArrow(row->pArrowRight);
    }
    EXPECT_EQ(value, 120);
    EXPECT_EQ(row->bChanged, 1);
    // Six presses take 120 to 150; the other four must change nothing.
    for (int i = 0; i < 10; ++i) {
        pressArrow(row->pArrowRight);
    }
    EXPECT_EQ(value, 150);
    EXPECT_EQ(row->pArrowRight->bDisabled, 1);
    EXPECT_EQ(row->pArrowLeft->bDisabled, 0);

    struct Case {
        std::int32_t start;
        bool right;
        std::int32_t after;
    };
    // Steps are not aligned to multiples of 5, so 101 goes to 96 or 106. Only the end being
    // approached limits a step: 27 - 5 = 22 is raised to 25, while 200 comes down to 195 and 10
    // goes up to 15, both still out of range, instead of jumping to the nearest end.
    const Case cases[] = {{101, false, 96}, {101, true, 106}, {200, false, 195}, {27, false, 25}, {10, true, 15}};
    for (const Case& c : cases) {
        value = c.start;
        pressArrow(c.right ? row->pArrowRight : row->pArrowLeft);
        EXPECT_EQ(value, c.after) << c.start;
    }
    value = 200;
    tick();
    EXPECT_EQ(row->pArrowRight->bDisabled, 1) << "no press further out";
    EXPECT_EQ(row->pValueLabel->text, U"200") << "shown as it is";
    value = 10;
    tick();
    EXPECT_EQ(row->pArrowLeft->bDisabled, 1);
    EXPECT_EQ(row->pArrowRight->bDisabled, 0);

    // Cleared by hand so the last check can show that ticks without a press do not set it again,
    // even with this row's value out of range at 10.
    row->bChanged = 0;
    std::int32_t fixed = 3;
    // With equal ends there is nowhere to step, so both arrows are disabled at once.
    auto* stuck = place(new MenuEnumNumber(0.0f, -100.0f, 0.0f, &fixed, 3, 3, 1, 6.0f));
    tick();
    EXPECT_EQ(stuck->pArrowLeft->bDisabled, 1);
    EXPECT_EQ(stuck->pArrowRight->bDisabled, 1);
    EXPECT_EQ(row->bChanged, 0);
}

TEST_F(ValueWidgetsTest, AClickOnAnArrowChangesTheValueOnce) {
    std::int32_t value = 5;
    auto* row = place(new MenuEnumNumber(0.0f, 0.0f, 0.0f, &value, 0, 10, 1, 6.0f));
    tick();
    // The arrow centres of a 6-cell row are at x 120 and -120. A press and its release together
    // count as one step: 5 to 6, then back to 4 in two clicks.
    clickAt(120.0f, 0.0f);
    EXPECT_EQ(value, 6);
    clickAt(-120.0f, 0.0f);
    clickAt(-120.0f, 0.0f);
    EXPECT_EQ(value, 4);
    clickAt(0.0f, 0.0f); // the value box is no button
    EXPECT_EQ(value, 4);
    EXPECT_EQ(row->bChanged, 1);
}

TEST_F(ValueWidgetsTest, NumbersPrintWithThousandsGroups) {
    std::int32_t value = 0;
    auto* row = place(new MenuEnumNumber(0.0f, 0.0f, 0.0f, &value, -1000000, 1000000, 1, 6.0f));
    // The sign stays outside the grouping, and a number under four digits gets no comma.
    const std::pair<std::int32_t, VString> cases[] = {{100, U"100"}, {12345, U"12,345"}, {-1234, U"-1,234"},
                                                      {0, U"0"}, {1000000, U"1,000,000"}};
    for (const auto& [v, text] : cases) {
        value = v;
        tick();
        EXPECT_EQ(row->pValueLabel->text, text);
    }
}

TEST_F(ValueWidgetsTest, ATextRowShowsItsKeyTextOrListEntryAndAValueOutsideTheListIsFatal) {
    std::int32_t detail = 1;
    // The row is given the key for value 0, and value 1 selects the next text.
    auto* keyed = place(new MenuEnum(0.0f, 0.0f, 0.0f, &detail, 0, 1, 1, 6.0f, TextKey::ENUMDETAIL0));
    tick();
    EXPECT_EQ(keyed->pValueLabel->text, vek->textTable->text(TextKey::ENUMDETAIL1));
    detail = 9; // from a file: the key stays one of the row's
    tick();
    EXPECT_EQ(keyed->pValueLabel->text, vek->textTable->text(TextKey::ENUMDETAIL1));
    keyed->pendingDelete = 1;

    const std::vector<VString> modes = {U"640x480", U"800x600", U"1024x768"};
    std::int32_t mode = 2;
    // With a list the value is an index from 0, so 2 shows the third entry.
    auto* listed = place(new MenuEnum(0.0f, 0.0f, 0.0f, &mode, 0, 2, 1, 6.0f, 0, &modes));
    tick();
    EXPECT_EQ(listed->pValueLabel->text, U"1024x768");
    pressArrow(listed->pArrowLeft);
    EXPECT_EQ(listed->pValueLabel->text, U"800x600");
    mode = 5;
    try {
        // Called directly rather than through a tick, so the exception is raised inside this try
        // block. Unlike the keyed row, a list row does not fall back to its last entry.
        listed->refreshLabel();
        FAIL() << "no error";
    } catch (const VekException& e) {
        EXPECT_EQ(toUtf8(e.message), "Error: `asked for 5, only 3 available` Function: `???` File: `MenuEnum` "
                                     "Line: `33` Build: `VN1 v2.1hv WIN 32-bit REL DX11`");
    }
    // Back inside the list, so a later refresh of the row would not raise the error again.
    mode = 0;
}

TEST_F(ValueWidgetsTest, ABarLightsNotchesInProportionAndShowsNoNumber) {
    std::int32_t value = 0;
    auto* bar = place(new MenuEnumBar(0.0f, 0.0f, 0.0f, &value, 6.0f));
    ASSERT_EQ(bar->notchCount, 23);
    EXPECT_EQ(bar->minValue, 0);
    EXPECT_EQ(bar->maxValue, 23);
    // The notches are 8 units apart and centred on the box: 22 gaps of 8 make the 176 units from
    // -88 to 88.
    EXPECT_FLOAT_EQ(bar->notch(0)->position.x, -88.0f);
    EXPECT_FLOAT_EQ(bar->notch(22)->position.x, 88.0f);
    for (const std::int32_t v : {0, 1, 12, 23}) {
        value = v;
        tick();
        int lit = 0;
        for (int k = 0; k < 23; ++k) {
            lit += bar->notch(k)->hidden == 0 ? 1 : 0;
            // Notches fill from the left: value 12 lights 0 to 11. With 23 notches there are 24
            // values, since 0 lights none.
            EXPECT_EQ(bar->notch(k)->hidden == 0, k < v) << v << " notch " << k;
        }
        EXPECT_EQ(lit, v);
        EXPECT_EQ(bar->pValueLabel->text, U"");
    }
}

TEST_F(ValueWidgetsTest, APressOnTheBarSetsTheValueByPlaceAndADragBeyondTheEndsKeepsTheEndValue) {
    std::int32_t value = 12;
    auto* bar = place(new MenuEnumBar(0.0f, 0.0f, 0.0f, &value, 6.0f));
    tick();
    pressAt(-93.0f, 0.0f); // the box spans -94 .. 94
    EXPECT_EQ(value, 0);
    EXPECT_EQ(bar->bChanged, 1);
    moveTo(93.0f, 0.0f);
    tick();
    EXPECT_EQ(value, 23);
    moveTo(1.0f, 0.0f); // zone 11 of 0 .. 23, from x -94 + 11 x 188/24 = -7.8
    tick();
    EXPECT_EQ(value, 12);
    // Both the x and the y lie outside the bar. A drag that began inside goes on following the
    // pointer, and the value is held at the nearer end.
    moveTo(-200.0f, 40.0f);
    tick();
    EXPECT_EQ(value, 0);
    moveTo(250.0f, -60.0f);
    tick();
    EXPECT_EQ(value, 23);
    release();

    value = 5;
    pressAt(0.0f, 60.0f); // outside the bar: no drag
    // Reaching the bar with the button already down must not start a drag; x 0 would otherwise
    // have set 12.
    moveTo(0.0f, 0.0f);
    tick();
    EXPECT_EQ(value, 5);
    release();

    // The zones: 24 equal parts of the box.
    EXPECT_EQ(bar->valueAt(-94.0f, 188.0f), 0);
    EXPECT_EQ(bar->valueAt(93.9f, 188.0f), 23);
    // 94 units from the left edge, divided by zones of 188 / 24 = 7.83, is exactly 12: a point on
    // a boundary belongs to the zone on its right.
    EXPECT_EQ(bar->valueAt(0.0f, 188.0f), 12);
    // A box without width gives 0 instead of a division by zero.
    EXPECT_EQ(bar->valueAt(5.0f, 0.0f), 0);
}

TEST_F(ValueWidgetsTest, AHiddenRowHidesEveryPartAndADisabledRowShowsDisabledArrowsAndColours) {
    // In the middle of the range both arrows would normally be enabled and notch 0 is lit, so any
    // change to them below comes from the row's own flags.
    std::int32_t value = 12;
    auto* bar = place(new MenuEnumBar(0.0f, 0.0f, 0.0f, &value, 6.0f));
    tick();
    bar->hidden = 1;
    tick();
    for (Renderable* part : {static_cast<Renderable*>(bar->pValueBox), static_cast<Renderable*>(bar->pArrowLeft),
                             static_cast<Renderable*>(bar->pArrowRight), static_cast<Renderable*>(bar->pValueLabel)}) {
        EXPECT_EQ(part->hidden, 1);
    }
    for (int k = 0; k < bar->notchCount; ++k) {
        EXPECT_EQ(bar->notch(k)->hidden, 1);
    }
    pressAt(0.0f, 0.0f);
    // The press at x 0 would give 12 anyway; only this move, worth 23, can reveal a drag.
    moveTo(90.0f, 0.0f);
    tick();
    EXPECT_EQ(value, 12) << "a hidden bar takes no drag";
    release();

    bar->hidden = 0;
    bar->bDisabled = 1;
    tick();
    EXPECT_EQ(bar->pArrowLeft->bDisabled, 1);
    EXPECT_EQ(bar->pArrowRight->bDisabled, 1);
    EXPECT_EQ(bar->pValueLabel->color, GUIcolors.disabledPanel);
    EXPECT_EQ(bar->notch(0)->color, GUIcolors.disabledPanel);
    // A copy takes the alpha, so the shared colour scheme stays unchanged. The box has its colour
    // at about a quarter opacity in both states, unlike the label and notches.
    VColor box = GUIcolors.disabledPanel;
    box.a = 0x40;
    EXPECT_EQ(bar->pValueBox->color, box);
    // On an enabled bar this place would set 0.
    pressAt(-90.0f, 0.0f);
    EXPECT_EQ(value, 12) << "nor does a disabled one";
    release();

    // Enabling must restore the colours too, as the row sets them again from its current state.
    bar->bDisabled = 0;
    tick();
    EXPECT_EQ(bar->pValueLabel->color, GUIcolors.captionAlt);
    EXPECT_EQ(bar->notch(0)->color, GUIcolors.captionAlt);
    box = GUIcolors.baseDarkFaded;
    box.a = 0x40;
    EXPECT_EQ(bar->pValueBox->color, box);
}

} // namespace
