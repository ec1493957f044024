// The product's own registry key. Below HKEY_LOCAL_MACHINE it holds the
// installation index (a value per product naming its log), the "Setup"
// value of the write check and, in a subkey, the digests of the logs.
#pragma once

namespace harbex {

inline constexpr const char* kProductKey = "Software\\Ulverin\\Harbex";

}  // namespace harbex
