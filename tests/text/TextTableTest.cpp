// The table itself: set selection, lookups and their stamps, reading order,
// key range checks and the wiring through the engine object.

#include <string>

#include "tests/text/TextTableFixture.h"

namespace {

// Nothing has been selected or looked up yet, so the zeros come from construction alone. Even an
// empty text needs an object behind its pointer, so a null slot in texts ends the test at once.
TEST_F(TextTableTest, ConstructionSelectsNothingAndStampsNothing) {
    EXPECT_EQ(table->currentSet, 0);
    EXPECT_EQ(table->isRightToLeft(), 0);
    for (std::int32_t k = 0; k < TextTable::kKeyCount; ++k) {
        EXPECT_EQ(table->lastUseFrame[k], 0u) << k;
        for (std::int32_t s = 0; s < TextTable::kSetCount; ++s) {
            ASSERT_NE(table->texts[s][k], nullptr) << s << " " << k;
        }
    }
}

TEST_F(TextTableTest, SetsOneAndTwoAreEmpty) {
    for (std::int32_t k = 0; k < TextTable::kKeyCount; ++k) {
        EXPECT_EQ(table->textInSet(k, 1), U"") << k;
        EXPECT_EQ(table->textInSet(k, 2), U"") << k;
    }
    table->selectTextSet(1);
    EXPECT_EQ(table->currentSet, 1);
    EXPECT_EQ(table->text(TextKey::OK), U"");
    EXPECT_EQ(table->text(TextKey::LANGUAGEREADINGORDER), U"");
    EXPECT_EQ(table->isRightToLeft(), 0);
}

TEST_F(TextTableTest, OutOfRangeSetSelectsSetZero) {
    for (std::int32_t set : {3, 7, -1, 1000}) {
        // Leaving set 0 first gives the check below its meaning: without it, currentSet could
        // still be 0 because the bad number was simply ignored. 3 and -1 are the nearest numbers
        // outside sets 0 to 2.
        table->selectTextSet(2);
        table->selectTextSet(set);
        EXPECT_EQ(table->currentSet, 0) << set;
        EXPECT_EQ(table->text(TextKey::OK), U"OK") << set;
    }
}

TEST_F(TextTableTest, EnglishSetReadsLeftToRight) {
    table->selectTextSet(0);
    EXPECT_EQ(table->text(TextKey::LANGUAGEREADINGORDER), U"LLL");
    EXPECT_EQ(table->isRightToLeft(), 0);
    // Direction follows the selected set here, not the letters: even the two Hebrew ones at the
    // end give false.
    for (const VString& text : {VString(), VString(U"abc"), VString(U"\U0001F3C1"), VString(U"\u05D0\u05D1")}) {
        EXPECT_FALSE(table->isRightToLeftText(text));
    }
}

TEST_F(TextTableTest, OnlyTheExactMarkerMakesASetRightToLeft) {
    // The table keeps only the address, so the marker is static and outlives it.
    static const VString marker = U"RRR";
    table->texts[1][TextKey::LANGUAGEREADINGORDER] = &marker;
    table->selectTextSet(1);
    EXPECT_EQ(table->isRightToLeft(), 1);
    EXPECT_TRUE(table->isRightToLeftText(U""));
    EXPECT_TRUE(table->isRightToLeftText(U"\u05D0 abc"));
    // U+1F3C1 anywhere in a text makes that text left-to-right, although the set stays
    // right-to-left.
    EXPECT_FALSE(table->isRightToLeftText(U"\U0001F3C1"));
    EXPECT_FALSE(table->isRightToLeftText(U"start \U0001F3C1 end"));

    // Selecting again starts from left-to-right.
    table->selectTextSet(0);
    EXPECT_EQ(table->isRightToLeft(), 0);

    // Wrong case, too short, trailing space, leading space, too long: the comparison neither trims
    // nor folds case nor accepts a prefix.
    static const VString nearMisses[] = {U"rrr", U"RR", U"RRR ", U" RRR", U"RRRR"};
    for (const VString& order : nearMisses) {
        table->texts[2][TextKey::LANGUAGEREADINGORDER] = &order;
        table->selectTextSet(2);
        EXPECT_EQ(table->isRightToLeft(), 0) << std::string(order.begin(), order.end());
        EXPECT_FALSE(table->isRightToLeftText(U"abc"));
    }
}

TEST_F(TextTableTest, TextStampsTheEngineFrameAndTextInSetDoesNot) {
    EngineScope scope;
    scope.engine.frameNumber = 41;
    EXPECT_EQ(table->text(TextKey::CANCEL), U"Cancel");
    EXPECT_EQ(table->lastUseFrame[TextKey::CANCEL], 41u);

    // The frame moves on so that a stamp written by textInSet would show as 42. CANCEL must keep
    // the 41 from the text call above, and QUIT its initial 0.
    scope.engine.frameNumber = 42;
    EXPECT_EQ(table->textInSet(TextKey::CANCEL, 0), U"Cancel");
    EXPECT_EQ(table->textInSet(TextKey::QUIT, 0), U"Quit");
    EXPECT_EQ(table->lastUseFrame[TextKey::CANCEL], 41u);
    EXPECT_EQ(table->lastUseFrame[TextKey::QUIT], 0u);

    table->text(TextKey::CANCEL);
    EXPECT_EQ(table->lastUseFrame[TextKey::CANCEL], 42u);
}

TEST_F(TextTableTest, SelectingStampsOnlyTheReadingOrderKey) {
    EngineScope scope;
    scope.engine.frameNumber = 7;
    table->selectTextSet(0);
    for (std::int32_t k = 0; k < TextTable::kKeyCount; ++k) {
        // Selecting looks up the reading order with a stamp, hence the 7. With an input service
        // installed it also writes the input names, and that must leave the other keys at 0.
        EXPECT_EQ(table->lastUseFrame[k], k == TextKey::LANGUAGEREADINGORDER ? 7u : 0u) << k;
    }
}

TEST_F(TextTableTest, TextsAreStaticAndShared) {
    // The same object every time, across tables, so a caller may keep the
    // reference for the whole run.
    const VString* first = &table->text(TextKey::YES);
    TextTable other;
    EXPECT_EQ(&other.text(TextKey::YES), first);
    EXPECT_EQ(table->text(TextKey::NULL_), U"");
    EXPECT_EQ(table->text(TextKey::NULL_).c_str()[0], U'\0');
}

TEST_F(TextTableTest, KeysAndSetsOutOfRangeGiveTheEmptyText) {
    for (std::int32_t key : {-1, TextTable::kKeyCount, 100000, INT32_MIN}) {
        EXPECT_EQ(table->text(key), U"") << key;
        EXPECT_EQ(table->textInSet(key, 0), U"") << key;
    }
    // A bad set number gives the empty text here, unlike in selectTextSet, which falls back to set
    // 0.
    EXPECT_EQ(table->textInSet(TextKey::OK, 3), U"");
    EXPECT_EQ(table->textInSet(TextKey::OK, -1), U"");
    for (std::int32_t k = 0; k < TextTable::kKeyCount; ++k) {
        EXPECT_EQ(table->lastUseFrame[k], 0u);
    }
}

TEST_F(TextTableTest, SelectingWritesTheNamesOfTheEnginesInputService) {
    EngineScope scope;
    scope.input.inputNames[1] = U"stale";
    table->selectTextSet(0);
    EXPECT_EQ(scope.input.inputNames[0], U"");
    EXPECT_EQ(scope.input.inputNames[1], U"Esc");
    // 0x54 is 84: this input gets a general text plus its number in decimal. In set 2 that text is
    // empty, so only "-84" remains.
    EXPECT_EQ(scope.input.inputNames[0x54], U"UNKNOWN-84");

    // The names follow the selected set.
    table->selectTextSet(2);
    EXPECT_EQ(scope.input.inputNames[1], U"");
    EXPECT_EQ(scope.input.inputNames[0x54], U"-84");
}

TEST_F(TextTableTest, SelectingWithoutAnInputServiceOnlyChangesTheSet) {
    // EngineScope can't serve here because it attaches an input service. The test covers an engine
    // without one, then no engine at all, and puts vek back by hand because engine dies with this
    // scope.
    Vek engine;
    Vek* previous = vek;
    vek = &engine;
    table->selectTextSet(0);
    EXPECT_EQ(table->currentSet, 0);
    vek = nullptr;
    table->selectTextSet(1);
    EXPECT_EQ(table->currentSet, 1);
    vek = previous;
}

}  // namespace
