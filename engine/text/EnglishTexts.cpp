#include "engine/text/TextTableData.h"

// The built-in English texts (text set 0), in key order. "^" is the caret
// placeholder the caller fills; U+001E starts a markup tag of the rich-text
// paragraph; U+0003 to U+0006 are the arrow glyphs of the texture fonts.
const char32_t* const englishTexts[kTextKeyCount] = {
    U"",  // 0 NULL
    U"English",  // 1 LANGUAGENAME
    U"en",  // 2 LANGUAGEISOCODE
    U"LLL",  // 3 LANGUAGEREADINGORDER
    U"Translator name",  // 4 TRANSLATORNAME
    U",",  // 5 THOUSANDSEPARATOR
    U".",  // 6 DECIMALSEPARATOR
    U"0123456789",  // 7 NUMERICDIGITS
    U"B",  // 8 PLURALIZATIONMETHOD
    U"^: ^",  // 9 COLONFORMAT
    U"^",  // 10 HAT
    U"DummyText",  // 11 DUMMYTEXT
    U"",  // 12 PLACEHOLDER0
    U"",  // 13 PLACEHOLDER1
    U"",  // 14 PLACEHOLDER2
    U"",  // 15 PLACEHOLDER3
    U"",  // 16 DIK_NONE
    U"UNKNOWN",  // 17 DIK_UNKNOWN
    U"Esc",  // 18 DIK_ESCAPE
    U"1",  // 19 DIK_1
    U"2",  // 20 DIK_2
    U"3",  // 21 DIK_3
    U"4",  // 22 DIK_4
    U"5",  // 23 DIK_5
    U"6",  // 24 DIK_6
    U"7",  // 25 DIK_7
    U"8",  // 26 DIK_8
    U"9",  // 27 DIK_9
    U"0",  // 28 DIK_0
    U"-",  // 29 DIK_MINUS
    U"=",  // 30 DIK_EQUALS
    U"Backspace",  // 31 DIK_BACK
    U"Tab",  // 32 DIK_TAB
    U"Q",  // 33 DIK_Q
    U"W",  // 34 DIK_W
    U"E",  // 35 DIK_E
    U"R",  // 36 DIK_R
    U"T",  // 37 DIK_T
    U"Y",  // 38 DIK_Y
    U"U",  // 39 DIK_U
    U"I",  // 40 DIK_I
    U"O",  // 41 DIK_O
    U"P",  // 42 DIK_P
    U"[",  // 43 DIK_LBRACKET
    U"]",  // 44 DIK_RBRACKET
    U"Enter",  // 45 DIK_RETURN
    U"Ctrl",  // 46 DIK_LCONTROL
    U"A",  // 47 DIK_A
    U"S",  // 48 DIK_S
    U"D",  // 49 DIK_D
    U"F",  // 50 DIK_F
    U"G",  // 51 DIK_G
    U"H",  // 52 DIK_H
    U"J",  // 53 DIK_J
    U"K",  // 54 DIK_K
    U"L",  // 55 DIK_L
    U";",  // 56 DIK_SEMICOLON
    U"'",  // 57 DIK_APOSTROPHE
    U"`",  // 58 DIK_GRAVE
    U"Left Shift",  // 59 DIK_LSHIFT
    U"\\",  // 60 DIK_BACKSLASH
    U"Z",  // 61 DIK_Z
    U"X",  // 62 DIK_X
    U"C",  // 63 DIK_C
    U"V",  // 64 DIK_V
    U"B",  // 65 DIK_B
    U"N",  // 66 DIK_N
    U"M",  // 67 DIK_M
    U",",  // 68 DIK_COMMA
    U".",  // 69 DIK_PERIOD
    U"/",  // 70 DIK_SLASH
    U"Right Shift",  // 71 DIK_RSHIFT
    U"*",  // 72 DIK_MULTIPLY
    U"Alt",  // 73 DIK_LMENU
    U"Space",  // 74 DIK_SPACE
    U"Caps Lock",  // 75 DIK_CAPITAL
    U"F1",  // 76 DIK_F1
    U"F2",  // 77 DIK_F2
    U"F3",  // 78 DIK_F3
    U"F4",  // 79 DIK_F4
    U"F5",  // 80 DIK_F5
    U"F6",  // 81 DIK_F6
    U"F7",  // 82 DIK_F7
    U"F8",  // 83 DIK_F8
    U"F9",  // 84 DIK_F9
    U"F10",  // 85 DIK_F10
    U"Num Lock",  // 86 DIK_NUMLOCK
    U"Scroll Lock",  // 87 DIK_SCROLL
    U"Num 7",  // 88 DIK_NUMPAD7
    U"Num 8",  // 89 DIK_NUMPAD8
    U"Num 9",  // 90 DIK_NUMPAD9
    U"-",  // 91 DIK_SUBTRACT
    U"Num 4",  // 92 DIK_NUMPAD4
    U"Num 5",  // 93 DIK_NUMPAD5
    U"Num 6",  // 94 DIK_NUMPAD6
    U"+",  // 95 DIK_ADD
    U"Num 1",  // 96 DIK_NUMPAD1
    U"Num 2",  // 97 DIK_NUMPAD2
    U"Num 3",  // 98 DIK_NUMPAD3
    U"Num 0",  // 99 DIK_NUMPAD0
    U"Num Del",  // 100 DIK_DECIMAL
    U"OEM 102",  // 101 DIK_OEM_102
    U"F11",  // 102 DIK_F11
    U"F12",  // 103 DIK_F12
    U"F13",  // 104 DIK_F13
    U"F14",  // 105 DIK_F14
    U"F15",  // 106 DIK_F15
    U"KANA",  // 107 DIK_KANA
    U"ABNT_C1",  // 108 DIK_ABNT_C1
    U"CONVERT",  // 109 DIK_CONVERT
    U"NOCONVERT",  // 110 DIK_NOCONVERT
    U"YEN",  // 111 DIK_YEN
    U"ABNT_C2",  // 112 DIK_ABNT_C2
    U"NUMPADEQUALS",  // 113 DIK_NUMPADEQUALS
    U"PREVTRACK",  // 114 DIK_PREVTRACK
    U"AT",  // 115 DIK_AT
    U"COLON",  // 116 DIK_COLON
    U"UNDERLINE",  // 117 DIK_UNDERLINE
    U"KANJI",  // 118 DIK_KANJI
    U"STOP",  // 119 DIK_STOP
    U"AX",  // 120 DIK_AX
    U"UNLABELED",  // 121 DIK_UNLABELED
    U"NEXTTRACK",  // 122 DIK_NEXTTRACK
    U"Num Enter",  // 123 DIK_NUMPADENTER
    U"Right Ctrl",  // 124 DIK_RCONTROL
    U"MUTE",  // 125 DIK_MUTE
    U"CALCULATOR",  // 126 DIK_CALCULATOR
    U"PLAYPAUSE",  // 127 DIK_PLAYPAUSE
    U"MEDIASTOP",  // 128 DIK_MEDIASTOP
    U"VOLUMEDOWN",  // 129 DIK_VOLUMEDOWN
    U"VOLUMEUP",  // 130 DIK_VOLUMEUP
    U"WEBHOME",  // 131 DIK_WEBHOME
    U"NUMPADCOMMA",  // 132 DIK_NUMPADCOMMA
    U"Num /",  // 133 DIK_DIVIDE
    U"Prnt Scrn",  // 134 DIK_SYSRQ
    U"Right Alt",  // 135 DIK_RMENU
    U"Pause",  // 136 DIK_PAUSE
    U"Home",  // 137 DIK_HOME
    U"\u0005",  // 138 DIK_UP
    U"Page Up",  // 139 DIK_PRIOR
    U"\u0003",  // 140 DIK_LEFT
    U"\u0004",  // 141 DIK_RIGHT
    U"End",  // 142 DIK_END
    U"\u0006",  // 143 DIK_DOWN
    U"Page Down",  // 144 DIK_NEXT
    U"Insert",  // 145 DIK_INSERT
    U"Delete",  // 146 DIK_DELETE
    U"Left Windows",  // 147 DIK_LWIN
    U"RWIN",  // 148 DIK_RWIN
    U"Application",  // 149 DIK_APPS
    U"POWER",  // 150 DIK_POWER
    U"SLEEP",  // 151 DIK_SLEEP
    U"WAKE",  // 152 DIK_WAKE
    U"WEBSEARCH",  // 153 DIK_WEBSEARCH
    U"WEBFAVORITES",  // 154 DIK_WEBFAVORITES
    U"WEBREFRESH",  // 155 DIK_WEBREFRESH
    U"WEBSTOP",  // 156 DIK_WEBSTOP
    U"WEBFORWARD",  // 157 DIK_WEBFORWARD
    U"WEBBACK",  // 158 DIK_WEBBACK
    U"MYCOMPUTER",  // 159 DIK_MYCOMPUTER
    U"MAIL",  // 160 DIK_MAIL
    U"MEDIASELECT",  // 161 DIK_MEDIASELECT
    U"JOYUP",  // 162 DIK_JOYUP
    U"JOYDOWN",  // 163 DIK_JOYDOWN
    U"JOYLEFT",  // 164 DIK_JOYLEFT
    U"JOYRIGHT",  // 165 DIK_JOYRIGHT
    U"XBOX A",  // 166 DIK_JOYBUTTON0
    U"XBOX B",  // 167 DIK_JOYBUTTON1
    U"XBOX X",  // 168 DIK_JOYBUTTON2
    U"XBOX Y",  // 169 DIK_JOYBUTTON3
    U"XBOX SHOULDER L",  // 170 DIK_JOYBUTTON4
    U"XBOX SHOULDER R",  // 171 DIK_JOYBUTTON5
    U"XBOX BACK",  // 172 DIK_JOYBUTTON6
    U"XBOX START",  // 173 DIK_JOYBUTTON7
    U"JOYBUTTON8",  // 174 DIK_JOYBUTTON8
    U"JOYBUTTON9",  // 175 DIK_JOYBUTTON9
    U"JOYBUTTON10",  // 176 DIK_JOYBUTTON10
    U"JOYBUTTON11",  // 177 DIK_JOYBUTTON11
    U"JOYBUTTON12",  // 178 DIK_JOYBUTTON12
    U"JOYBUTTON13",  // 179 DIK_JOYBUTTON13
    U"JOYBUTTON14",  // 180 DIK_JOYBUTTON14
    U"JOYBUTTON15",  // 181 DIK_JOYBUTTON15
    U"JOYBUTTON16",  // 182 DIK_JOYBUTTON16
    U"JOYBUTTON17",  // 183 DIK_JOYBUTTON17
    U"JOYBUTTON18",  // 184 DIK_JOYBUTTON18
    U"JOYBUTTON19",  // 185 DIK_JOYBUTTON19
    U"JOYBUTTON20",  // 186 DIK_JOYBUTTON20
    U"JOYBUTTON21",  // 187 DIK_JOYBUTTON21
    U"JOYBUTTON22",  // 188 DIK_JOYBUTTON22
    U"JOYBUTTON23",  // 189 DIK_JOYBUTTON23
    U"JOYBUTTON24",  // 190 DIK_JOYBUTTON24
    U"JOYBUTTON25",  // 191 DIK_JOYBUTTON25
    U"JOYBUTTON26",  // 192 DIK_JOYBUTTON26
    U"JOYBUTTON27",  // 193 DIK_JOYBUTTON27
    U"JOYBUTTON28",  // 194 DIK_JOYBUTTON28
    U"JOYBUTTON29",  // 195 DIK_JOYBUTTON29
    U"JOYBUTTON30",  // 196 DIK_JOYBUTTON30
    U"JOYBUTTON31",  // 197 DIK_JOYBUTTON31
    U"D-pad",  // 198 CONTROLLER_JOYSTICK_DPAD
    U"Left Analogue Stick",  // 199 CONTROLLER_JOYSTICK_LEFT_STICK
    U"Right Analogue Stick",  // 200 CONTROLLER_JOYSTICK_RIGHT_STICK
    U"Shoulder Buttons",  // 201 CONTROLLER_JOYSTICK_SHOULDER
    U"Move",  // 202 CONTROLLER_MOUSE_MOVE
    U"Drag",  // 203 CONTROLLER_MOUSE_DRAG
    U"Wheel",  // 204 CONTROLLER_MOUSE_WHEEL
    U"Click",  // 205 CONTROLLER_MOUSE_CLICK
    U"Touch",  // 206 CONTROLLER_TOUCH
    U"Drag",  // 207 CONTROLLER_TOUCH_DRAG
    U"Pinch",  // 208 CONTROLLER_TOUCH_PINCH
    U"Tap",  // 209 CONTROLLER_TOUCH_TAP
    U"Are you sure?",  // 210 CONFIRM
    U"(select button again to confirm)",  // 211 SELECTAGAINTOCONFIRM
    U"Yes",  // 212 YES
    U"No",  // 213 NO
    U"OK",  // 214 OK
    U"Submit",  // 215 SUBMIT
    U"I agree",  // 216 IAGREE
    U"Done",  // 217 DONE
    U"Apply",  // 218 APPLY
    U"Save",  // 219 SAVE
    U"Load",  // 220 LOAD
    U"Off",  // 221 OFF
    U"On",  // 222 ON
    U"Add",  // 223 ADD
    U"Delete",  // 224 DELETE
    U"Back",  // 225 BACK
    U"Next",  // 226 NEXT
    U"Cancel",  // 227 CANCEL
    U"Finish",  // 228 FINISH
    U"Skip",  // 229 SKIP
    U"Help",  // 230 HELP
    U"Quit",  // 231 QUIT
    U"Please wait...",  // 232 PLEASEWAIT
    U"COMING SOON",  // 233 COMINGSOON
    U"Data is still being loaded. Please try again later.",  // 234 DATASTILLLOADING
    U"Reset to default",  // 235 RESETTODEFAULT
    U"\u2014",  // 236 EMDASH
    U"You will now be taken to \u001E{em}www.vornak.example\u001E{/em}. Proceed?",  // 237 REDIRECTTOWEBSITE
    U"Network connection is not available. Please check your internet connection.",  // 238 NONETWORK
    U"Your device has insufficient free memory (^). This game requires at least ^.\u000A\u000AYou may experience poor performance, instability, or crashes. Close unnecessary applications to free up memory.",  // 239 LOWMEMORY
    U"in",  // 240 BANDWIDTH_IN
    U"out",  // 241 BANDWIDTH_OUT
    U"Save the World",  // 242 STARTGAME
    U"Hall of Fame",  // 243 HIGHSCORES
    U"Options",  // 244 OPTIONS
    U"Legal",  // 245 LEGAL
    U"Credits",  // 246 CREDITS
    U"Visit Vornak website",  // 247 VISITVNWEBSITE
    U"Gameplay",  // 248 GAMEPLAY
    U"Allow cheats",  // 249 ALLOWCHEATS
    U"Mouse Predictor",  // 250 MOUSEPREDICTOR
    U"Cross",  // 251 ENUMMOUSEPREDICTOR0
    U"Triangle",  // 252 ENUMMOUSEPREDICTOR1
    U"Circle",  // 253 ENUMMOUSEPREDICTOR2
    U"Ghost",  // 254 ENUMMOUSEPREDICTOR3
    U"Graphics",  // 255 GRAPHICS
    U"Detail",  // 256 DETAIL
    U"Low",  // 257 ENUMDETAIL0
    U"High",  // 258 ENUMDETAIL1
    U"Advanced Options",  // 259 ADVANCEDOPTIONS
    U"Video mode",  // 260 VIDEOMODE
    U"Display",  // 261 DISPLAY
    U"Window",  // 262 ENUMDISPLAY0
    U"Borderless",  // 263 ENUMDISPLAY1
    U"Full screen",  // 264 ENUMDISPLAY2
    U"Window size",  // 265 WINDOWSIZE
    U"Quality",  // 266 QUALITY
    U"Monitor",  // 267 MONITOR
    U"Letterbox",  // 268 LETTERBOX
    U"V-Sync",  // 269 VSYNC
    U"Maximum fps",  // 270 MAXIMUMFPS
    U"Bilinear filter",  // 271 BILINEARFILTER
    U"Show fps",  // 272 SHOWFPS
    U"Sound",  // 273 SOUND
    U"Audio quality",  // 274 SOUNDQUALITY
    U"Low",  // 275 ENUMSOUNDQUALITY0
    U"High",  // 276 ENUMSOUNDQUALITY1
    U"Very high",  // 277 ENUMSOUNDQUALITY2
    U"Sound volume",  // 278 SOUNDVOLUME
    U"Music volume",  // 279 MUSICVOLUME
    U"Stereo panning",  // 280 STEREOPANNING
    U"In-game music",  // 281 INGAMEMUSIC
    U"Mute audio",  // 282 MUTEAUDIO
    U"Controls",  // 283 CONTROLS
    U"Press the new key or joystick button for this control, or press ESC to cancel.",  // 284 CONTROLSHINT
    U"Move up",  // 285 CONTROLSUP
    U"Move down",  // 286 CONTROLSDOWN
    U"Move left",  // 287 CONTROLSLEFT
    U"Move right",  // 288 CONTROLSRIGHT
    U"Fire",  // 289 CONTROLSFIRE
    U"Missile",  // 290 CONTROLSMISSILE
    U"In-game menu",  // 291 CONTROLSINGAMEMENU
    U"\u001E{sc:ui-icons16x16:2} You can also press \u001E{g}ESC\u001E{/g}",  // 292 CONTROLSINGAMEMENUHINT
    U"Mouse sensitivity",  // 293 MOUSESENSITIVITY
    U"Capture mouse",  // 294 MOUSECAPTURE
    U"Select which mouse button to use",  // 295 CONTROLSMOUSEBUTTONSHINT
    U"Left-click",  // 296 ENUMCONTROLSMOUSEBUTTON0
    U"Right-click",  // 297 ENUMCONTROLSMOUSEBUTTON1
    U"Middle-click",  // 298 ENUMCONTROLSMOUSEBUTTON2
    U"Thumb-1-click",  // 299 ENUMCONTROLSMOUSEBUTTON3
    U"Thumb-2-click",  // 300 ENUMCONTROLSMOUSEBUTTON4
    U"Mouse wheel up",  // 301 ENUMCONTROLSMOUSEBUTTON5
    U"Mouse wheel down",  // 302 ENUMCONTROLSMOUSEBUTTON6
    U"Dead zone",  // 303 JOYSTICKDEADZONE
    U"Ignore all joypads",  // 304 JOYSTICKIGNORE
    U"Keyboard",  // 305 DEVICE_KEYBOARD
    U"Mouse",  // 306 DEVICE_MOUSE
    U"Joypad",  // 307 DEVICE_JOYPAD
    U"Touchscreen",  // 308 DEVICE_TOUCHSCREEN
    U"Customize Player 1",  // 309 DEVICE_CUSTOMIZE_PLAYER1
    U"Customize Player 2",  // 310 DEVICE_CUSTOMIZE_PLAYER2
    U"Server is full.",  // 311 ERRORSERVERISFULL
    U"Incompatible game (^ vs ^).",  // 312 ERRORINCOMPATIBLEGAME
    U"Host has a different version of the game (^ vs your own ^).",  // 313 ERRORVERSIONMISMATCH
    U"You need at least version ^ of the game (you have ^).",  // 314 ERRORMINVERSIONCLIENT
    U"Server must be at least version ^ of the game (it's ^).",  // 315 ERRORMINVERSIONSERVER
    U"Client timed out trying to connect.",  // 316 ERRORCLIENTCOULDNOTCONNECT
    U"Connected to ^",  // 317 CONNECTEDTO
    U"Disconnected from ^",  // 318 DISCONNECTEDFROM
    U"Disconnected from server.",  // 319 QUITDISCONNECTED
    U"User requested exit.",  // 320 QUITUSERQUIT
    U"Game over.",  // 321 QUITGAMEOVER
    U"Playback finished.",  // 322 QUITPLAYBACKFINISHED
    U"Emergency exit requested.",  // 323 QUITEMERGENCY
    U"Quit for an unknown reason.",  // 324 QUITUNKNOWN
    U"^ presents",  // 325 HVPRESENTS
    U"Vornak",  // 326 VORNAK
    U"\u00A9 2002\u20132025 ^ and ^. All rights reserved.",  // 327 COPYRIGHTDATE
    U"Quorlin Ashgrove",  // 328 QUORLIN
    U"Halvorn",  // 329 HALVORN
    U"Orsentasa Games",  // 330 ORSENTASA
    U"^ and the ^ logo, ^ and the ^ logo are trademarks of ^.",  // 331 LEGALBLURB
    U"Game Design,",  // 332 CREDITS1A1
    U"Programming,",  // 333 CREDITS1A2
    U"and Artwork",  // 334 CREDITS1A3
    U"Quorlin Ashgrove",  // 335 CREDITS1B
    U"Music",  // 336 CREDITS2A
    U"Kestrel Lane Audio",  // 337 CREDITS2B1
    U"Game Paused",  // 338 GAMEPAUSED
    U"Resume",  // 339 RESUME
};
