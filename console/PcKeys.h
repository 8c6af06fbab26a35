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

// Codes of character keys with a meaning of their own. Ctrl with a letter gives the letter's
// place in the alphabet (Ctrl-A 1 to Ctrl-Z 26).
namespace KeyCode {
inline constexpr std::uint8_t CtrlA = 1;
inline constexpr std::uint8_t CtrlB = 2;
inline constexpr std::uint8_t CtrlC = 3;
inline constexpr std::uint8_t CtrlE = 5;
inline constexpr std::uint8_t CtrlF = 6;
inline constexpr std::uint8_t CtrlG = 7;
inline constexpr std::uint8_t Backspace = 8;
inline constexpr std::uint8_t Tab = 9;
inline constexpr std::uint8_t CtrlJ = 10;  // line feed
inline constexpr std::uint8_t CtrlK = 11;
inline constexpr std::uint8_t CtrlL = 12;
inline constexpr std::uint8_t Enter = 13;
inline constexpr std::uint8_t CtrlN = 14;
inline constexpr std::uint8_t CtrlR = 18;
inline constexpr std::uint8_t CtrlU = 21;
inline constexpr std::uint8_t CtrlZ = 26;
inline constexpr std::uint8_t Esc = 27;
inline constexpr std::uint8_t Blank = 32;  // the first code that types a character
}  // namespace KeyCode

// Scan codes: the byte after the zero byte of an extended key.
namespace ScanCode {
inline constexpr std::uint8_t Ctrl2 = 3;  // also Ctrl-Space
inline constexpr std::uint8_t ShiftTab = 15;
// Alt with a letter: the letter key's scan code, along the three letter rows of the keyboard.
inline constexpr std::uint8_t AltQ = 16;  // Q W E R T Y U I O P: 16 to 25
inline constexpr std::uint8_t AltP = 25;
inline constexpr std::uint8_t AltA = 30;  // A S D F G H J K L: 30 to 38
inline constexpr std::uint8_t AltL = 38;
inline constexpr std::uint8_t AltZ = 44;  // Z X C V B N M: 44 to 50
inline constexpr std::uint8_t AltM = 50;
inline constexpr std::uint8_t F1 = 59;  // F1 to F10: 59 to 68
inline constexpr std::uint8_t F10 = 68;
inline constexpr std::uint8_t Home = 71;
inline constexpr std::uint8_t Up = 72;
inline constexpr std::uint8_t PgUp = 73;
inline constexpr std::uint8_t Left = 75;
inline constexpr std::uint8_t Right = 77;
inline constexpr std::uint8_t End = 79;
inline constexpr std::uint8_t Down = 80;
inline constexpr std::uint8_t PgDn = 81;
inline constexpr std::uint8_t Ins = 82;
inline constexpr std::uint8_t Del = 83;
inline constexpr std::uint8_t ShiftF1 = 84;  // Shift-F1 to Shift-F10: 84 to 93
inline constexpr std::uint8_t ShiftF10 = 93;
inline constexpr std::uint8_t CtrlF1 = 94;  // Ctrl-F1 to Ctrl-F10: 94 to 103
inline constexpr std::uint8_t CtrlF10 = 103;
inline constexpr std::uint8_t AltF1 = 104;  // Alt-F1 to Alt-F10: 104 to 113
inline constexpr std::uint8_t AltF10 = 113;
inline constexpr std::uint8_t CtrlPrtSc = 114;
inline constexpr std::uint8_t CtrlLeft = 115;
inline constexpr std::uint8_t CtrlRight = 116;
inline constexpr std::uint8_t CtrlEnd = 117;
inline constexpr std::uint8_t CtrlPgDn = 118;
inline constexpr std::uint8_t CtrlHome = 119;
inline constexpr std::uint8_t Alt1 = 120;  // Alt with 1 to 9, 0, -, =: 120 to 131
inline constexpr std::uint8_t AltEquals = 131;
inline constexpr std::uint8_t CtrlPgUp = 132;
inline constexpr std::uint8_t F11 = 133;
inline constexpr std::uint8_t F12 = 134;
inline constexpr std::uint8_t ShiftF11 = 135;
inline constexpr std::uint8_t ShiftF12 = 136;
inline constexpr std::uint8_t CtrlF11 = 137;
inline constexpr std::uint8_t CtrlF12 = 138;
inline constexpr std::uint8_t AltF11 = 139;
inline constexpr std::uint8_t AltF12 = 140;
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
