// A caption without its accelerator marks, as a title shows it.
#pragma once

#include <string>

#include "platform/Platform.h"

namespace harbex::wizard {

// "&" goes and the character after it stays ("&&" leaves one "&"); the
// second byte of a double-byte character is never read as a mark. In a
// Far-East locale a mark written "(&X)" after the caption goes with its
// parentheses and its character.
std::string StripAccelerators(const std::string& text, platform::System& system);

}  // namespace harbex::wizard
