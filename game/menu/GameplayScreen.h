#pragma once
// The Gameplay screen: title, the allow-cheats checkbox and Back on a plain
// menu screen. It needs no update of its own because the checkbox is bound
// straight to the profile flag.

class MenuScreenContext;

// Fills a newly made screen and returns it for the caller to push.
MenuScreenContext* buildGameplayScreen(MenuScreenContext* screen);
