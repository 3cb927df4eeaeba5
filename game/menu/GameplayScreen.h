#pragma once
// The Gameplay screen: a plain menu screen with its title, the allow-cheats
// checkbox bound to the profile and the Back button. It has no update of its
// own: the checkbox writes the profile flag directly.

class MenuScreenContext;

// Fills a newly made screen and returns it for the caller to push.
MenuScreenContext* buildGameplayScreen(MenuScreenContext* screen);
