// Removing registry values and keys, and the keys they leave empty.
#pragma once

#include <optional>
#include <string>

#include "platform/Platform.h"

namespace harbex::uninstall {

// A text value without its terminating zero, whatever its length; nullopt
// when the value is missing or holds no text.
std::optional<std::string> ReadText(platform::Registry& registry, platform::RegRoot root, const std::string& key,
                                    const std::string& name);

// True when the value is gone afterwards (also when it was never there).
bool RemoveValue(platform::Registry& registry, platform::RegRoot root, const std::string& key, const std::string& name);
// True when the key is gone afterwards, with everything below it.
bool RemoveKey(platform::Registry& registry, platform::RegRoot root, const std::string& key);

// Removes key and then each parent for as long as they hold neither values
// nor subkeys. With top given, it goes no higher than top (which it may
// remove); without, it stops at the first protected key (LogEntryChecks.h).
void RemoveEmptyKeys(platform::Registry& registry, platform::RegRoot root, std::string key,
                     const std::string& top = {});

// Puts a value back as it was before the product wrote it: only while it
// still holds what the product wrote (otherwise someone else owns it now
// and it stays); a value that was empty before is removed. False when the
// value could not be put back.
bool RestoreValue(platform::Registry& registry, platform::RegRoot root, const std::string& key, const std::string& name,
                  const std::string& before, const std::string& written);

}  // namespace harbex::uninstall
