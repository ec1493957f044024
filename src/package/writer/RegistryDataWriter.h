// Builds the registry data byte string (layout in Format.h) item by item,
// for the builder and for tests of the registry phase.
#pragma once

#include <cstdint>
#include <string>

namespace harbex::package {

class RegistryDataWriter {
public:
    // Starts a root entry ("HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE").
    RegistryDataWriter& Root(const std::string& name);
    RegistryDataWriter& Subkey(const std::string& name);
    // Ends the innermost open subkey, or the root when none is open.
    RegistryDataWriter& End();
    RegistryDataWriter& ValueName(const std::string& name);  // "(Default)" = default value
    RegistryDataWriter& RecordOnly();
    RegistryDataWriter& Text(const std::string& text);
    RegistryDataWriter& Number(std::uint32_t value);
    RegistryDataWriter& Binary(const std::string& bytes);
    RegistryDataWriter& WholeKey();
    RegistryDataWriter& RawByte(std::uint8_t byte);  // e.g. an unknown tag

    // The data so far; open keys are closed in the copy returned.
    std::string Data() const;
    int OpenKeys() const { return depth_; }

private:
    static void CheckName(const std::string& name);
    std::string data_;
    int depth_ = 0;
};

}  // namespace harbex::package
