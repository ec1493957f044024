// The registry: keys, values and readers of one key's values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace harbex::platform {

enum class RegRoot { ClassesRoot, CurrentUser, LocalMachine, Users };

enum class RegType : std::uint32_t { None = 0, String = 1, ExpandString = 2, Binary = 3, Dword = 4 };

struct RegValue {
    RegType type = RegType::None;
    std::string data;  // raw bytes; a string's bytes include its terminating zero as stored
};

// Keys are named by root and path below it ("Software\Ulverin\Harbex").
// Value name "" is the key's default value. Writes create missing keys.
// Reads values of one key, many in a row, without naming the key again for
// each: the system's implementation keeps the key open while it lives.
// Reads see what is in the key at the time of each read, as ReadValue does.
class RegKeyReader {
public:
    virtual ~RegKeyReader() = default;
    virtual std::optional<RegValue> ReadValue(const std::string& name) = 0;
    std::optional<std::uint32_t> ReadDword(const std::string& name);
    // Every value of the key as it is now, with its name: nullopt when the
    // key holds more than limit values or cannot be listed whole. Costs a
    // call per value, where reading by name costs one per name asked for.
    virtual std::optional<std::vector<std::pair<std::string, RegValue>>> ReadAll(std::size_t limit) = 0;
};

// The number a 4-byte value holds (of whatever type, as the rules read it),
// and the REG_DWORD value of a number.
std::optional<std::uint32_t> AsDword(const std::optional<RegValue>& value);
RegValue DwordValue(std::uint32_t number);

class Registry {
public:
    virtual ~Registry() = default;
    virtual bool KeyExists(RegRoot root, const std::string& key) = 0;
    virtual bool CreateKey(RegRoot root, const std::string& key) = 0;
    // Whether an existing key opens with read and write access; creates nothing.
    virtual bool KeyWritable(RegRoot root, const std::string& key) = 0;
    virtual std::optional<RegValue> ReadValue(RegRoot root, const std::string& key, const std::string& name) = 0;
    virtual bool WriteValue(RegRoot root, const std::string& key, const std::string& name, const RegValue& value) = 0;
    virtual bool DeleteValue(RegRoot root, const std::string& key, const std::string& name) = 0;
    virtual bool DeleteKey(RegRoot root, const std::string& key) = 0;  // with its subkeys
    virtual std::vector<std::string> SubKeys(RegRoot root, const std::string& key) = 0;
    virtual std::vector<std::string> ValueNames(RegRoot root, const std::string& key) = 0;

    // Convenience on top of the above.
    // A string value that is present, not empty and at most maxBytes long
    // including its terminating zero (the 261-byte buffers of the rules).
    std::optional<std::string> ReadString(RegRoot root, const std::string& key, const std::string& name,
                                          std::size_t maxBytes = 261);
    bool WriteString(RegRoot root, const std::string& key, const std::string& name, const std::string& value);
    std::optional<std::uint32_t> ReadDword(RegRoot root, const std::string& key, const std::string& name);
    bool WriteDword(RegRoot root, const std::string& key, const std::string& name, std::uint32_t value);

    // A reader of the values of key; never null, also when the key is
    // missing (its reads then find nothing until the key is made).
    virtual std::unique_ptr<RegKeyReader> OpenKeyReader(RegRoot root, const std::string& key) = 0;
};

}  // namespace harbex::platform
