#pragma once
// The Legal screen: one paragraph of legal text, built once in the language
// of the moment, and the Back button. It has no update of its own.

#include "engine/core/VString.h"

class MenuScreenContext;

// Fills a newly made screen and returns it for the caller to push.
MenuScreenContext* buildLegalScreen(MenuScreenContext* screen);
// The paragraph's text: the title, the copyright line and the trademark
// sentence, filled from the text table.
VString legalText();
