#include "engine/text/TextTableData.h"

// Hints for translators, in key order; null for a key without one.
const char32_t* const translatorCommentTexts[kTextKeyCount] = {
    nullptr,  // 0 NULL
    U"Name of language you're translating to (as is written in the language itself, e.g. \"Deutsch\" for German)",  // 1 LANGUAGENAME
    nullptr,  // 2 LANGUAGEISOCODE
    U"Language reading order. Enter LLL for left-to-right, or RRR for right-to-left",  // 3 LANGUAGEREADINGORDER
    U"If you would like to be credited for your translation, enter your name here exactly as you would like it to appear. Real names and callsigns/nicknames allowed.",  // 4 TRANSLATORNAME
    U"Character used to separate thousands in numbers (eg. enter , for 1,000,000). Note: If you use a regular space here, the number might be split across multiple lines. To prevent this, use a non-breaking space instead (Alt+0160)",  // 5 THOUSANDSEPARATOR
    U"Character used to separate decimal points in numbers (eg. \".\" for 3.14)",  // 6 DECIMALSEPARATOR
    U"Enter the numeric digits your language uses, in order from 0 to 9",  // 7 NUMERICDIGITS
    U"How words are pluralized. Please check forum for details. https://forum.vornak.example/",  // 8 PLURALIZATIONMETHOD
    U"How a colon is formatted when it separates two values. For example: \"Speed: 100\". Some languages require spaces on either side of the colon.",  // 9 COLONFORMAT
    nullptr,  // 10 HAT
    nullptr,  // 11 DUMMYTEXT
    nullptr,  // 12 PLACEHOLDER0
    nullptr,  // 13 PLACEHOLDER1
    nullptr,  // 14 PLACEHOLDER2
    nullptr,  // 15 PLACEHOLDER3
    U"Keyboard key DIK_NONE",  // 16 DIK_NONE
    U"Keyboard key DIK_UNKNOWN",  // 17 DIK_UNKNOWN
    U"Keyboard key DIK_ESCAPE",  // 18 DIK_ESCAPE
    U"Keyboard key DIK_1",  // 19 DIK_1
    U"Keyboard key DIK_2",  // 20 DIK_2
    U"Keyboard key DIK_3",  // 21 DIK_3
    U"Keyboard key DIK_4",  // 22 DIK_4
    U"Keyboard key DIK_5",  // 23 DIK_5
    U"Keyboard key DIK_6",  // 24 DIK_6
    U"Keyboard key DIK_7",  // 25 DIK_7
    U"Keyboard key DIK_8",  // 26 DIK_8
    U"Keyboard key DIK_9",  // 27 DIK_9
    U"Keyboard key DIK_0",  // 28 DIK_0
    U"Keyboard key DIK_MINUS",  // 29 DIK_MINUS
    U"Keyboard key DIK_EQUALS",  // 30 DIK_EQUALS
    U"Keyboard key DIK_BACK",  // 31 DIK_BACK
    U"Keyboard key DIK_TAB",  // 32 DIK_TAB
    U"Keyboard key DIK_Q",  // 33 DIK_Q
    U"Keyboard key DIK_W",  // 34 DIK_W
    U"Keyboard key DIK_E",  // 35 DIK_E
    U"Keyboard key DIK_R",  // 36 DIK_R
    U"Keyboard key DIK_T",  // 37 DIK_T
    U"Keyboard key DIK_Y",  // 38 DIK_Y
    U"Keyboard key DIK_U",  // 39 DIK_U
    U"Keyboard key DIK_I",  // 40 DIK_I
    U"Keyboard key DIK_O",  // 41 DIK_O
    U"Keyboard key DIK_P",  // 42 DIK_P
    U"Keyboard key DIK_LBRACKET",  // 43 DIK_LBRACKET
    U"Keyboard key DIK_RBRACKET",  // 44 DIK_RBRACKET
    U"Keyboard key DIK_RETURN",  // 45 DIK_RETURN
    U"Keyboard key DIK_LCONTROL",  // 46 DIK_LCONTROL
    U"Keyboard key DIK_A",  // 47 DIK_A
    U"Keyboard key DIK_S",  // 48 DIK_S
    U"Keyboard key DIK_D",  // 49 DIK_D
    U"Keyboard key DIK_F",  // 50 DIK_F
    U"Keyboard key DIK_G",  // 51 DIK_G
    U"Keyboard key DIK_H",  // 52 DIK_H
    U"Keyboard key DIK_J",  // 53 DIK_J
    U"Keyboard key DIK_K",  // 54 DIK_K
    U"Keyboard key DIK_L",  // 55 DIK_L
    U"Keyboard key DIK_SEMICOLON",  // 56 DIK_SEMICOLON
    U"Keyboard key DIK_APOSTROPHE",  // 57 DIK_APOSTROPHE
    U"Keyboard key DIK_GRAVE",  // 58 DIK_GRAVE
    U"Keyboard key DIK_LSHIFT",  // 59 DIK_LSHIFT
    U"Keyboard key DIK_BACKSLASH",  // 60 DIK_BACKSLASH
    U"Keyboard key DIK_Z",  // 61 DIK_Z
    U"Keyboard key DIK_X",  // 62 DIK_X
    U"Keyboard key DIK_C",  // 63 DIK_C
    U"Keyboard key DIK_V",  // 64 DIK_V
    U"Keyboard key DIK_B",  // 65 DIK_B
    U"Keyboard key DIK_N",  // 66 DIK_N
    U"Keyboard key DIK_M",  // 67 DIK_M
    U"Keyboard key DIK_COMMA",  // 68 DIK_COMMA
    U"Keyboard key DIK_PERIOD",  // 69 DIK_PERIOD
    U"Keyboard key DIK_SLASH",  // 70 DIK_SLASH
    U"Keyboard key DIK_RSHIFT",  // 71 DIK_RSHIFT
    U"Keyboard key DIK_MULTIPLY",  // 72 DIK_MULTIPLY
    U"Keyboard key DIK_LMENU",  // 73 DIK_LMENU
    U"Keyboard key DIK_SPACE",  // 74 DIK_SPACE
    U"Keyboard key DIK_CAPITAL",  // 75 DIK_CAPITAL
    U"Keyboard key DIK_F1",  // 76 DIK_F1
    U"Keyboard key DIK_F2",  // 77 DIK_F2
    U"Keyboard key DIK_F3",  // 78 DIK_F3
    U"Keyboard key DIK_F4",  // 79 DIK_F4
    U"Keyboard key DIK_F5",  // 80 DIK_F5
    U"Keyboard key DIK_F6",  // 81 DIK_F6
    U"Keyboard key DIK_F7",  // 82 DIK_F7
    U"Keyboard key DIK_F8",  // 83 DIK_F8
    U"Keyboard key DIK_F9",  // 84 DIK_F9
    U"Keyboard key DIK_F10",  // 85 DIK_F10
    U"Keyboard key DIK_NUMLOCK",  // 86 DIK_NUMLOCK
    U"Keyboard key DIK_SCROLL",  // 87 DIK_SCROLL
    U"Keyboard key DIK_NUMPAD7",  // 88 DIK_NUMPAD7
    U"Keyboard key DIK_NUMPAD8",  // 89 DIK_NUMPAD8
    U"Keyboard key DIK_NUMPAD9",  // 90 DIK_NUMPAD9
    U"Keyboard key DIK_SUBTRACT",  // 91 DIK_SUBTRACT
    U"Keyboard key DIK_NUMPAD4",  // 92 DIK_NUMPAD4
    U"Keyboard key DIK_NUMPAD5",  // 93 DIK_NUMPAD5
    U"Keyboard key DIK_NUMPAD6",  // 94 DIK_NUMPAD6
    U"Keyboard key DIK_ADD",  // 95 DIK_ADD
    U"Keyboard key DIK_NUMPAD1",  // 96 DIK_NUMPAD1
    U"Keyboard key DIK_NUMPAD2",  // 97 DIK_NUMPAD2
    U"Keyboard key DIK_NUMPAD3",  // 98 DIK_NUMPAD3
    U"Keyboard key DIK_NUMPAD0",  // 99 DIK_NUMPAD0
    U"Keyboard key DIK_DECIMAL",  // 100 DIK_DECIMAL
    U"Keyboard key DIK_OEM_102",  // 101 DIK_OEM_102
    U"Keyboard key DIK_F11",  // 102 DIK_F11
    U"Keyboard key DIK_F12",  // 103 DIK_F12
    U"Keyboard key DIK_F13",  // 104 DIK_F13
    U"Keyboard key DIK_F14",  // 105 DIK_F14
    U"Keyboard key DIK_F15",  // 106 DIK_F15
    U"Keyboard key DIK_KANA",  // 107 DIK_KANA
    U"Keyboard key DIK_ABNT_C1",  // 108 DIK_ABNT_C1
    U"Keyboard key DIK_CONVERT",  // 109 DIK_CONVERT
    U"Keyboard key DIK_NOCONVERT",  // 110 DIK_NOCONVERT
    U"Keyboard key DIK_YEN",  // 111 DIK_YEN
    U"Keyboard key DIK_ABNT_C2",  // 112 DIK_ABNT_C2
    U"Keyboard key DIK_NUMPADEQUALS",  // 113 DIK_NUMPADEQUALS
    U"Keyboard key DIK_PREVTRACK",  // 114 DIK_PREVTRACK
    U"Keyboard key DIK_AT",  // 115 DIK_AT
    U"Keyboard key DIK_COLON",  // 116 DIK_COLON
    U"Keyboard key DIK_UNDERLINE",  // 117 DIK_UNDERLINE
    U"Keyboard key DIK_KANJI",  // 118 DIK_KANJI
    U"Keyboard key DIK_STOP",  // 119 DIK_STOP
    U"Keyboard key DIK_AX",  // 120 DIK_AX
    U"Keyboard key DIK_UNLABELED",  // 121 DIK_UNLABELED
    U"Keyboard key DIK_NEXTTRACK",  // 122 DIK_NEXTTRACK
    U"Keyboard key DIK_NUMPADENTER",  // 123 DIK_NUMPADENTER
    U"Keyboard key DIK_RCONTROL",  // 124 DIK_RCONTROL
    U"Keyboard key DIK_MUTE",  // 125 DIK_MUTE
    U"Keyboard key DIK_CALCULATOR",  // 126 DIK_CALCULATOR
    U"Keyboard key DIK_PLAYPAUSE",  // 127 DIK_PLAYPAUSE
    U"Keyboard key DIK_MEDIASTOP",  // 128 DIK_MEDIASTOP
    U"Keyboard key DIK_VOLUMEDOWN",  // 129 DIK_VOLUMEDOWN
    U"Keyboard key DIK_VOLUMEUP",  // 130 DIK_VOLUMEUP
    U"Keyboard key DIK_WEBHOME",  // 131 DIK_WEBHOME
    U"Keyboard key DIK_NUMPADCOMMA",  // 132 DIK_NUMPADCOMMA
    U"Keyboard key DIK_DIVIDE",  // 133 DIK_DIVIDE
    U"Keyboard key DIK_SYSRQ",  // 134 DIK_SYSRQ
    U"Keyboard key DIK_RMENU",  // 135 DIK_RMENU
    U"Keyboard key DIK_PAUSE",  // 136 DIK_PAUSE
    U"Keyboard key DIK_HOME",  // 137 DIK_HOME
    U"Keyboard key DIK_UP",  // 138 DIK_UP
    U"Keyboard key DIK_PRIOR",  // 139 DIK_PRIOR
    U"Keyboard key DIK_LEFT",  // 140 DIK_LEFT
    U"Keyboard key DIK_RIGHT",  // 141 DIK_RIGHT
    U"Keyboard key DIK_END",  // 142 DIK_END
    U"Keyboard key DIK_DOWN",  // 143 DIK_DOWN
    U"Keyboard key DIK_NEXT",  // 144 DIK_NEXT
    U"Keyboard key DIK_INSERT",  // 145 DIK_INSERT
    U"Keyboard key DIK_DELETE",  // 146 DIK_DELETE
    U"Keyboard key DIK_LWIN",  // 147 DIK_LWIN
    U"Keyboard key DIK_RWIN",  // 148 DIK_RWIN
    U"Keyboard key DIK_APPS",  // 149 DIK_APPS
    U"Keyboard key DIK_POWER",  // 150 DIK_POWER
    U"Keyboard key DIK_SLEEP",  // 151 DIK_SLEEP
    U"Keyboard key DIK_WAKE",  // 152 DIK_WAKE
    U"Keyboard key DIK_WEBSEARCH",  // 153 DIK_WEBSEARCH
    U"Keyboard key DIK_WEBFAVORITES",  // 154 DIK_WEBFAVORITES
    U"Keyboard key DIK_WEBREFRESH",  // 155 DIK_WEBREFRESH
    U"Keyboard key DIK_WEBSTOP",  // 156 DIK_WEBSTOP
    U"Keyboard key DIK_WEBFORWARD",  // 157 DIK_WEBFORWARD
    U"Keyboard key DIK_WEBBACK",  // 158 DIK_WEBBACK
    U"Keyboard key DIK_MYCOMPUTER",  // 159 DIK_MYCOMPUTER
    U"Keyboard key DIK_MAIL",  // 160 DIK_MAIL
    U"Keyboard key DIK_MEDIASELECT",  // 161 DIK_MEDIASELECT
    U"Joystick direction DIK_JOYUP",  // 162 DIK_JOYUP
    U"Joystick direction DIK_JOYDOWN",  // 163 DIK_JOYDOWN
    U"Joystick direction DIK_JOYLEFT",  // 164 DIK_JOYLEFT
    U"Joystick direction DIK_JOYRIGHT",  // 165 DIK_JOYRIGHT
    U"Joystick button DIK_JOYBUTTON0",  // 166 DIK_JOYBUTTON0
    U"Joystick button DIK_JOYBUTTON1",  // 167 DIK_JOYBUTTON1
    U"Joystick button DIK_JOYBUTTON2",  // 168 DIK_JOYBUTTON2
    U"Joystick button DIK_JOYBUTTON3",  // 169 DIK_JOYBUTTON3
    U"Joystick button DIK_JOYBUTTON4",  // 170 DIK_JOYBUTTON4
    U"Joystick button DIK_JOYBUTTON5",  // 171 DIK_JOYBUTTON5
    U"Joystick button DIK_JOYBUTTON6",  // 172 DIK_JOYBUTTON6
    U"Joystick button DIK_JOYBUTTON7",  // 173 DIK_JOYBUTTON7
    U"Joystick button DIK_JOYBUTTON8",  // 174 DIK_JOYBUTTON8
    U"Joystick button DIK_JOYBUTTON9",  // 175 DIK_JOYBUTTON9
    U"Joystick button DIK_JOYBUTTON10",  // 176 DIK_JOYBUTTON10
    U"Joystick button DIK_JOYBUTTON11",  // 177 DIK_JOYBUTTON11
    U"Joystick button DIK_JOYBUTTON12",  // 178 DIK_JOYBUTTON12
    U"Joystick button DIK_JOYBUTTON13",  // 179 DIK_JOYBUTTON13
    U"Joystick button DIK_JOYBUTTON14",  // 180 DIK_JOYBUTTON14
    U"Joystick button DIK_JOYBUTTON15",  // 181 DIK_JOYBUTTON15
    U"Joystick button DIK_JOYBUTTON16",  // 182 DIK_JOYBUTTON16
    U"Joystick button DIK_JOYBUTTON17",  // 183 DIK_JOYBUTTON17
    U"Joystick button DIK_JOYBUTTON18",  // 184 DIK_JOYBUTTON18
    U"Joystick button DIK_JOYBUTTON19",  // 185 DIK_JOYBUTTON19
    U"Joystick button DIK_JOYBUTTON20",  // 186 DIK_JOYBUTTON20
    U"Joystick button DIK_JOYBUTTON21",  // 187 DIK_JOYBUTTON21
    U"Joystick button DIK_JOYBUTTON22",  // 188 DIK_JOYBUTTON22
    U"Joystick button DIK_JOYBUTTON23",  // 189 DIK_JOYBUTTON23
    U"Joystick button DIK_JOYBUTTON24",  // 190 DIK_JOYBUTTON24
    U"Joystick button DIK_JOYBUTTON25",  // 191 DIK_JOYBUTTON25
    U"Joystick button DIK_JOYBUTTON26",  // 192 DIK_JOYBUTTON26
    U"Joystick button DIK_JOYBUTTON27",  // 193 DIK_JOYBUTTON27
    U"Joystick button DIK_JOYBUTTON28",  // 194 DIK_JOYBUTTON28
    U"Joystick button DIK_JOYBUTTON29",  // 195 DIK_JOYBUTTON29
    U"Joystick button DIK_JOYBUTTON30",  // 196 DIK_JOYBUTTON30
    U"Joystick button DIK_JOYBUTTON31",  // 197 DIK_JOYBUTTON31
    nullptr,  // 198 CONTROLLER_JOYSTICK_DPAD
    nullptr,  // 199 CONTROLLER_JOYSTICK_LEFT_STICK
    nullptr,  // 200 CONTROLLER_JOYSTICK_RIGHT_STICK
    nullptr,  // 201 CONTROLLER_JOYSTICK_SHOULDER
    U"For mouse controller",  // 202 CONTROLLER_MOUSE_MOVE
    U"For mouse controller",  // 203 CONTROLLER_MOUSE_DRAG
    U"For mouse controller",  // 204 CONTROLLER_MOUSE_WHEEL
    U"For mouse controller",  // 205 CONTROLLER_MOUSE_CLICK
    U"For touch controller",  // 206 CONTROLLER_TOUCH
    U"For touch controller",  // 207 CONTROLLER_TOUCH_DRAG
    U"For touch controller. \"Pinch to zoom\" gesture",  // 208 CONTROLLER_TOUCH_PINCH
    U"For touch controller",  // 209 CONTROLLER_TOUCH_TAP
    nullptr,  // 210 CONFIRM
    nullptr,  // 211 SELECTAGAINTOCONFIRM
    nullptr,  // 212 YES
    nullptr,  // 213 NO
    nullptr,  // 214 OK
    nullptr,  // 215 SUBMIT
    nullptr,  // 216 IAGREE
    nullptr,  // 217 DONE
    nullptr,  // 218 APPLY
    nullptr,  // 219 SAVE
    nullptr,  // 220 LOAD
    nullptr,  // 221 OFF
    nullptr,  // 222 ON
    nullptr,  // 223 ADD
    nullptr,  // 224 DELETE
    nullptr,  // 225 BACK
    nullptr,  // 226 NEXT
    nullptr,  // 227 CANCEL
    nullptr,  // 228 FINISH
    nullptr,  // 229 SKIP
    nullptr,  // 230 HELP
    nullptr,  // 231 QUIT
    nullptr,  // 232 PLEASEWAIT
    nullptr,  // 233 COMINGSOON
    nullptr,  // 234 DATASTILLLOADING
    nullptr,  // 235 RESETTODEFAULT
    nullptr,  // 236 EMDASH
    nullptr,  // 237 REDIRECTTOWEBSITE
    nullptr,  // 238 NONETWORK
    nullptr,  // 239 LOWMEMORY
    U"Incoming network traffic (download) in bandwidth monitor (keep translation very short)",  // 240 BANDWIDTH_IN
    U"Outgoing network traffic (upload) in bandwidth monitor (keep translation very short)",  // 241 BANDWIDTH_OUT
    nullptr,  // 242 STARTGAME
    nullptr,  // 243 HIGHSCORES
    U"Menu title (no dots)",  // 244 OPTIONS
    nullptr,  // 245 LEGAL
    nullptr,  // 246 CREDITS
    nullptr,  // 247 VISITVNWEBSITE
    nullptr,  // 248 GAMEPLAY
    nullptr,  // 249 ALLOWCHEATS
    nullptr,  // 250 MOUSEPREDICTOR
    nullptr,  // 251 ENUMMOUSEPREDICTOR0
    nullptr,  // 252 ENUMMOUSEPREDICTOR1
    nullptr,  // 253 ENUMMOUSEPREDICTOR2
    nullptr,  // 254 ENUMMOUSEPREDICTOR3
    nullptr,  // 255 GRAPHICS
    nullptr,  // 256 DETAIL
    nullptr,  // 257 ENUMDETAIL0
    nullptr,  // 258 ENUMDETAIL1
    nullptr,  // 259 ADVANCEDOPTIONS
    nullptr,  // 260 VIDEOMODE
    nullptr,  // 261 DISPLAY
    nullptr,  // 262 ENUMDISPLAY0
    nullptr,  // 263 ENUMDISPLAY1
    nullptr,  // 264 ENUMDISPLAY2
    nullptr,  // 265 WINDOWSIZE
    nullptr,  // 266 QUALITY
    nullptr,  // 267 MONITOR
    U"See https://encyclopedia.example/wiki/Letterboxing_(filming)",  // 268 LETTERBOX
    nullptr,  // 269 VSYNC
    nullptr,  // 270 MAXIMUMFPS
    nullptr,  // 271 BILINEARFILTER
    nullptr,  // 272 SHOWFPS
    nullptr,  // 273 SOUND
    nullptr,  // 274 SOUNDQUALITY
    nullptr,  // 275 ENUMSOUNDQUALITY0
    nullptr,  // 276 ENUMSOUNDQUALITY1
    nullptr,  // 277 ENUMSOUNDQUALITY2
    nullptr,  // 278 SOUNDVOLUME
    nullptr,  // 279 MUSICVOLUME
    nullptr,  // 280 STEREOPANNING
    nullptr,  // 281 INGAMEMUSIC
    nullptr,  // 282 MUTEAUDIO
    nullptr,  // 283 CONTROLS
    nullptr,  // 284 CONTROLSHINT
    nullptr,  // 285 CONTROLSUP
    nullptr,  // 286 CONTROLSDOWN
    nullptr,  // 287 CONTROLSLEFT
    nullptr,  // 288 CONTROLSRIGHT
    nullptr,  // 289 CONTROLSFIRE
    nullptr,  // 290 CONTROLSMISSILE
    nullptr,  // 291 CONTROLSINGAMEMENU
    nullptr,  // 292 CONTROLSINGAMEMENUHINT
    nullptr,  // 293 MOUSESENSITIVITY
    nullptr,  // 294 MOUSECAPTURE
    nullptr,  // 295 CONTROLSMOUSEBUTTONSHINT
    nullptr,  // 296 ENUMCONTROLSMOUSEBUTTON0
    nullptr,  // 297 ENUMCONTROLSMOUSEBUTTON1
    nullptr,  // 298 ENUMCONTROLSMOUSEBUTTON2
    nullptr,  // 299 ENUMCONTROLSMOUSEBUTTON3
    nullptr,  // 300 ENUMCONTROLSMOUSEBUTTON4
    nullptr,  // 301 ENUMCONTROLSMOUSEBUTTON5
    nullptr,  // 302 ENUMCONTROLSMOUSEBUTTON6
    U"A joystick's 'dead zone' is the region of movement which is not recognized (the stick appears to be perfectly centered)",  // 303 JOYSTICKDEADZONE
    nullptr,  // 304 JOYSTICKIGNORE
    nullptr,  // 305 DEVICE_KEYBOARD
    nullptr,  // 306 DEVICE_MOUSE
    nullptr,  // 307 DEVICE_JOYPAD
    nullptr,  // 308 DEVICE_TOUCHSCREEN
    nullptr,  // 309 DEVICE_CUSTOMIZE_PLAYER1
    nullptr,  // 310 DEVICE_CUSTOMIZE_PLAYER2
    nullptr,  // 311 ERRORSERVERISFULL
    nullptr,  // 312 ERRORINCOMPATIBLEGAME
    nullptr,  // 313 ERRORVERSIONMISMATCH
    U"^ will be substituted with version numbers",  // 314 ERRORMINVERSIONCLIENT
    U"^ will be substituted with version numbers",  // 315 ERRORMINVERSIONSERVER
    nullptr,  // 316 ERRORCLIENTCOULDNOTCONNECT
    U"^ will be substituted with network address",  // 317 CONNECTEDTO
    U"^ will be substituted with network address",  // 318 DISCONNECTEDFROM
    nullptr,  // 319 QUITDISCONNECTED
    nullptr,  // 320 QUITUSERQUIT
    nullptr,  // 321 QUITGAMEOVER
    nullptr,  // 322 QUITPLAYBACKFINISHED
    nullptr,  // 323 QUITEMERGENCY
    nullptr,  // 324 QUITUNKNOWN
    U"^ will be substituted with \"Halvorn\"",  // 325 HVPRESENTS
    nullptr,  // 326 VORNAK
    nullptr,  // 327 COPYRIGHTDATE
    nullptr,  // 328 QUORLIN
    nullptr,  // 329 HALVORN
    nullptr,  // 330 ORSENTASA
    nullptr,  // 331 LEGALBLURB
    nullptr,  // 332 CREDITS1A1
    nullptr,  // 333 CREDITS1A2
    nullptr,  // 334 CREDITS1A3
    nullptr,  // 335 CREDITS1B
    nullptr,  // 336 CREDITS2A
    nullptr,  // 337 CREDITS2B1
    nullptr,  // 338 GAMEPAUSED
    nullptr,  // 339 RESUME
};
