// The nine application forms as constant data, and the helpers their tables are written with.
#pragma once

#include <cstddef>

#include "console/Text.h"
#include "forms/FormDefinition.h"

namespace tolvek {

// The text followed by blanks up to length characters. The tables give every text with the
// length it has with its trailing blanks; a text already longer than that is a mistake in the
// table and throws std::length_error.
Text Padded(const Text& text, std::size_t length);
// A run of length box-drawing characters "─" (code page 437 byte 0xC4).
Text Underline(std::size_t length);

const FormDefinition& PersonalInfoForm();  // menu item 2
const FormDefinition& SiteOpForm();        // menu item 3
const FormDefinition& BbsOpForm();         // menu item 4
const FormDefinition& ArtistForm();        // menu item 5
const FormDefinition& CoderForm();         // menu item 6
const FormDefinition& CourierForm();       // menu item 7
const FormDefinition& CrackerForm();       // menu item 8
const FormDefinition& SupplierForm();      // menu item 9
const FormDefinition& WebMasterForm();     // menu item 10

// The definition of the form of menu item 2 to 10; any other item throws std::out_of_range.
const FormDefinition& FormForMenuItem(int item);

}  // namespace tolvek
