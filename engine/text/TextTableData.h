#pragma once
// The static data of the text table, one entry per text key in key order.
// Plain constant tables of literals: they are ready before any code runs and
// live for the whole program, so the table can hand out references to them.

#include "engine/text/TextKeys.h"

// The upper-case name of every key ("NULL", "DIK_ESCAPE", ...).
extern const char32_t* const textKeyNames[kTextKeyCount];
// The built-in English text of every key (text set 0).
extern const char32_t* const englishTexts[kTextKeyCount];
// A hint for translators per key, or null.
extern const char32_t* const translatorCommentTexts[kTextKeyCount];
