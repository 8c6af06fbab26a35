// The PC key codes that PollKey returns and that every reader of keys compares with.
//
// A character key is one byte, its code page 437 code (Enter 13, Esc 27, Ctrl with a letter 1 to
// 26). An extended key is two bytes: a zero byte, then the key's scan code on the PC keyboard
// (Up is 0, 72: "\0H"). KeyCode names the first kind, ScanCode the second byte of the other, and
// PcKey holds the key texts that are compared or typed most often.
#pragma once

#include <cstdint>

#include "console/Text.h"

namespace tolvek {

// Codes of character keys. Ctrl with a letter gives the letter's place in the alphabet; Backspace,
// Tab and Enter share their codes with Ctrl-H, Ctrl-I and Ctrl-M, and Ctrl-J is a line feed.
namespace KeyCode {
inline constexpr std::uint8_t CtrlA = 1, CtrlB = 2, CtrlC = 3, CtrlD = 4, CtrlE = 5, CtrlF = 6, CtrlG = 7, CtrlH = 8,
                              CtrlI = 9, CtrlJ = 10, CtrlK = 11, CtrlL = 12, CtrlM = 13, CtrlN = 14, CtrlO = 15,
                              CtrlP = 16, CtrlQ = 17, CtrlR = 18, CtrlS = 19, CtrlT = 20, CtrlU = 21, CtrlV = 22,
                              CtrlW = 23, CtrlX = 24, CtrlY = 25, CtrlZ = 26;
inline constexpr std::uint8_t Backspace = 8, Tab = 9, Enter = 13, Esc = 27;
inline constexpr std::uint8_t Blank = 32;  // the first code that types a character
}  // namespace KeyCode

// Scan codes: the byte after the zero byte of an extended key, for every key that gives one.
namespace ScanCode {
// The cursor and editing keys, alone and with Ctrl (Ctrl-Up, Ctrl-Down, Ctrl-Ins and Ctrl-Del
// have no code).
inline constexpr std::uint8_t Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77, End = 79, Down = 80, PgDn = 81,
                              Ins = 82, Del = 83;
inline constexpr std::uint8_t CtrlLeft = 115, CtrlRight = 116, CtrlEnd = 117, CtrlPgDn = 118, CtrlHome = 119,
                              CtrlPgUp = 132;
// The function keys: F1 to F10 run in blocks of ten (plain, Shift, Ctrl, Alt), F11 and F12 in
// pairs after them.
inline constexpr std::uint8_t F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63, F6 = 64, F7 = 65, F8 = 66, F9 = 67, F10 = 68;
inline constexpr std::uint8_t ShiftF1 = 84, ShiftF2 = 85, ShiftF3 = 86, ShiftF4 = 87, ShiftF5 = 88, ShiftF6 = 89,
                              ShiftF7 = 90, ShiftF8 = 91, ShiftF9 = 92, ShiftF10 = 93;
inline constexpr std::uint8_t CtrlF1 = 94, CtrlF2 = 95, CtrlF3 = 96, CtrlF4 = 97, CtrlF5 = 98, CtrlF6 = 99,
                              CtrlF7 = 100, CtrlF8 = 101, CtrlF9 = 102, CtrlF10 = 103;
inline constexpr std::uint8_t AltF1 = 104, AltF2 = 105, AltF3 = 106, AltF4 = 107, AltF5 = 108, AltF6 = 109, AltF7 = 110,
                              AltF8 = 111, AltF9 = 112, AltF10 = 113;
inline constexpr std::uint8_t F11 = 133, F12 = 134, ShiftF11 = 135, ShiftF12 = 136, CtrlF11 = 137, CtrlF12 = 138,
                              AltF11 = 139, AltF12 = 140;
// Alt with a letter: the letter key's scan code, along the three letter rows of the keyboard.
inline constexpr std::uint8_t AltQ = 16, AltW = 17, AltE = 18, AltR = 19, AltT = 20, AltY = 21, AltU = 22, AltI = 23,
                              AltO = 24, AltP = 25;
inline constexpr std::uint8_t AltA = 30, AltS = 31, AltD = 32, AltF = 33, AltG = 34, AltH = 35, AltJ = 36, AltK = 37,
                              AltL = 38;
inline constexpr std::uint8_t AltZ = 44, AltX = 45, AltC = 46, AltV = 47, AltB = 48, AltN = 49, AltM = 50;
// Alt with the top row's 1 to 9, 0, - and =.
inline constexpr std::uint8_t Alt1 = 120, Alt2 = 121, Alt3 = 122, Alt4 = 123, Alt5 = 124, Alt6 = 125, Alt7 = 126,
                              Alt8 = 127, Alt9 = 128;
inline constexpr std::uint8_t Alt0 = 129, AltMinus = 130, AltEquals = 131;
// The rest: Shift-Tab, Ctrl-2 (also Ctrl-Space), Ctrl-PrtSc.
inline constexpr std::uint8_t ShiftTab = 15, Ctrl2 = 3, CtrlPrtSc = 114;
}  // namespace ScanCode

// The text of a character key.
inline Text CharacterKey(std::uint8_t code) { return Text(1, static_cast<char>(code)); }
// The text of an extended key: the zero byte and the scan code.
inline Text ExtendedKey(std::uint8_t scanCode) { return Text{'\0', static_cast<char>(scanCode)}; }

// Key texts as PollKey returns them.
namespace PcKey {
inline const Text Enter = CharacterKey(KeyCode::Enter);
inline const Text Esc = CharacterKey(KeyCode::Esc);
inline const Text Backspace = CharacterKey(KeyCode::Backspace);
inline const Text Tab = CharacterKey(KeyCode::Tab);
inline const Text CtrlC = CharacterKey(KeyCode::CtrlC);
inline const Text Up = ExtendedKey(ScanCode::Up);
inline const Text Down = ExtendedKey(ScanCode::Down);
inline const Text Left = ExtendedKey(ScanCode::Left);
inline const Text Right = ExtendedKey(ScanCode::Right);
inline const Text Home = ExtendedKey(ScanCode::Home);
inline const Text End = ExtendedKey(ScanCode::End);
inline const Text PgUp = ExtendedKey(ScanCode::PgUp);
inline const Text PgDn = ExtendedKey(ScanCode::PgDn);
inline const Text Ins = ExtendedKey(ScanCode::Ins);
inline const Text Del = ExtendedKey(ScanCode::Del);
inline const Text F1 = ExtendedKey(ScanCode::F1);
}  // namespace PcKey

}  // namespace tolvek
