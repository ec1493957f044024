// The decoders of outside input, each driven the way the engine and the
// builder drive them, from one byte string.
//
// A harness returns normally or throws EHarbex: that is the behaviour the
// decoders promise for any input. Anything else (another exception, a
// sanitizer report, a hang) is a fault. The fuzz targets and the native
// regression tests call the same functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Platform.h"

namespace harbex::fuzz {

// Bytes 0-2 choose the layout, the rest is the package file:
//   byte 0 bit 0: split the package into volumes of the span in bytes 1-2
//                 (little-endian, at least 1);
//   byte 0 bit 1: also write that span into the package's SpanSize field,
//                 so that the reader follows the split instead of refusing it.
// Then opens the package on a fake machine, reads every section in order,
// extracts the start-up files and decompresses every stored file.
void ReadWholePackage(std::string_view input);

// DecodeFolderContent; a decoded content must encode back to bytes that
// decode to the same entries.
void DecodeContent(std::string_view input);

// ParseFileTypes on a file-types block.
void ParseFileTypesBlock(std::string_view input);

// Byte 0 picks the record: 0 component block, 1 background record, 2 text
// table, 3 information record (every field until the cursor stops).
void ParseRecord(std::string_view input);

// The support library's folder texts: the input up to its first zero byte is
// a GetInstallFolders text, the part after it a SystemFolderText; then
// every named folder is expanded and a few placeholders are resolved.
void ExpandFolderTexts(std::string_view input);

// WriteRegistryTree over a fake registry.
void WalkRegistryData(std::string_view input);

// The input as a previous installation's log: read directly, then through
// the detection of a previous installation on a fake machine.
void ReadPreviousLog(std::string_view input);

// The input as the log the uninstaller is given: loaded and checked, and
// written back as the log of what a removal that removed nothing leaves.
void ReadUninstallLog(std::string_view input);

// The builder's project file text.
void ParseProjectText(std::string_view input);

// Byte 0 plus one is how many bytes setup.exe's deflate decoder is given at
// a time; the rest is a raw deflate stream, which it must take, and decode
// to the same bytes, exactly when zlib's inflate does. It never refuses
// with EHarbex: a disagreement aborts.
void InflateRaw(std::string_view input);

// The digest of the log as an installation records it, chosen by the
// input's length so that every way of the check is fuzzed: none recorded
// (a multiple of 3), the input's own (one more), another text's (two more).
void RecordDigestFor(platform::Platform& platform, const std::string& logPath, std::string_view input);

}  // namespace harbex::fuzz
