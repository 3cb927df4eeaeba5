#pragma once
#include "assets/Synth.h"

// Designs of the game's sounds, synthesised at 44100 Hz (mono effects, stereo loops).
namespace assets::sounds {

synth::Buffer queryBlips();
synth::Buffer clickBlip();
synth::Buffer doneChime();
synth::Buffer sliderTick();
synth::Buffer speechBabble();
synth::Buffer fireworkLaunch();
synth::Buffer fireworkBang();
synth::Buffer gameOverWah();
synth::Buffer asteroidBoom();
synth::Buffer chomp();
synth::Buffer fanfare();
synth::Buffer eggSplat();
synth::Buffer eggPlop();
synth::Buffer explosion();
synth::Buffer missileLaunch();
synth::Buffer engineRoar();
synth::Buffer bossSquawk();
synth::Buffer chickenSquawk();
synth::Buffer bonusArpeggio();
synth::Buffer laserShot();
synth::Buffer logoSting();

// Interleaved stereo loops whose ends join the start exactly.
synth::Buffer menuTheme();  // 32 s, 120 BPM
synth::Buffer titleTheme(); // 16 s, slow

} // namespace assets::sounds
