// The byte layout of a setup package: the one description shared by the
// engine's reader, the builder's writer and the inspector.
//
// Conventions: little-endian numbers; int32 signed, u16 unsigned; texts are
// single-byte ANSI without terminator unless said otherwise. A "position" is
// a byte offset from the start of volume 1, counted across all volumes as if
// they were one file.
#pragma once

#include <cstddef>
#include <cstdint>

namespace harbex::package::format {

// ------------------------------------------------------------ container
//
//   offset 0 .. 143   anything (the builder's stub; in setup.exe the launcher
//                     and its record, package/LauncherLayout.h); never read
//   offset 144        int32 DataOffset: position of the setup data
//   DataOffset        int32 SpanSize, then the sections in Section order
//
// SpanSize <= 0: one file. SpanSize > 0: volume n (1-based) holds positions
// [(n-1)*SpanSize, n*SpanSize); every volume but the last is exactly
// SpanSize bytes, except that volume 1 may go on after them with bytes that
// are never read (a signed setup.exe's certificate table). Volume 1 is the
// package path itself, volume n >= 2 the path with its extension replaced
// by "." and n in at least three decimal digits (".002", ".999", ".1000");
// see VolumePath().
//
// Only stored file data (section 17) may cross volumes. The header pointer,
// SpanSize and sections 2-16 lie in volume 1; the int32 length that starts
// a stored file's data lies wholly in one volume.
inline constexpr std::uint32_t kDataOffsetPosition = 144;  // 0x90
inline constexpr std::uint32_t kHeaderSize = kDataOffsetPosition + 4;
inline constexpr int kMinVolumeDigits = 3;

// ------------------------------------------------------- compressed block
//
//   int32 length L; L bytes: one zlib stream (header, deflate, Adler-32).
//   L <= 0: an empty block; only the 4 length bytes are consumed.
// The inflated size is not stored; DecompressBuffer grows its output.
inline constexpr std::size_t kBlockLengthSize = 4;
inline constexpr std::size_t kBufferGranule = 256;   // DecompressBuffer's step unit
inline constexpr std::size_t kStreamRefill = 65536;  // decompression stream's input refill
inline constexpr std::size_t kExtractChunk = 65536;  // pieces a stored file is written in

// Stored file data (section 17), at the file's StoredOffset:
//   int32 L; L bytes of one zlib stream, which may continue in later volumes.

// ------------------------------------------------------------- sections
//
// Read strictly in this order; nothing is indexed, each section is found by
// reading everything before it.
enum class Section : int {
    SpanSize = 1,       // raw int32
    TextTable = 2,      // block: lines of text
    InformationRecord,  // block: fields ended by kFieldEnd, last byte IdentityFlags
    IdentityKeyPath,    // block, only when IdentityFlags != 0
    ReservedBlocks,     // 2 blocks, only when IdentityFlags != 0; discarded
    SettingsBytes,      // 3 raw bytes
    BackgroundRecord,   // block of kBackgroundRecordSize, only when BackgroundWindowEnabled
    StartupFiles,       // one non-empty block per start-up file present
    Components,         // raw byte N, N blocks
    FileTable,          // block of names, then five raw arrays
    FolderTrees,        // raw, one tree per component
    RegistryData,       // block, may be empty
    FileTypes,          // block, may be empty
    FinishOptions,      // byte; when bit 2: u16 + block
    UninstallOptions,   // u16; when != 0: block; then byte
    UpdateOptions,      // byte + u16; when bit 1: 3 blocks
    StoredFileData,     // found by position only
};

// ------------------------------------------------------------ text table
//
// Block text split into lines at CR, LF or CR LF; a zero byte ends the whole
// text. Line n is text number n; every package has 0..74, the engine reads
// up to 78 (below).
inline constexpr int kTextCount = 75;

// The most each block can legitimately hold once inflated: a block that
// inflates further is a damaged (or hostile) package, refused before it
// takes the memory. Texts and fields are at most kMaxText bytes.
inline constexpr std::size_t kMaxText = 65536;
inline constexpr std::size_t kMaxTextTable = 79 * (kMaxText + 2);
inline constexpr std::size_t kMaxInfoRecord = 19 * (kMaxText + 1) + 1;
inline constexpr std::size_t kMaxSmallBlock = kMaxText;  // key paths, parameters, refusal lines
inline constexpr std::size_t kMaxComponentRecord = 3 + 255 + 255 + kMaxText;
inline constexpr std::size_t kMaxFileNames = 65535 * (255 + 2);  // every index, names of 255 bytes
inline constexpr std::size_t kMaxFolderContent = 16u << 20;
inline constexpr std::size_t kMaxRegistryData = 64u << 20;
inline constexpr std::size_t kMaxFileTypes = 16u << 20;
inline constexpr std::size_t kMaxBlock = std::size_t(1) << 30;  // what no block goes beyond
inline constexpr int kTextMissingVolume = 50;                   // "%d" = volume number
inline constexpr int kTextStoredFileError = 72;                 // "%s" file name, "%s" publisher contact
inline constexpr int kTextWriteError = 73;                      // "%s" target path
inline constexpr int kTextFolderError = 74;                     // "%s" folder path
inline constexpr int kTextExtractionClosing = 70;
// Texts after the first 75, which packages made before them lack: the
// engine uses its English ones, the same as the builder's defaults, where
// the table ends early.
inline constexpr int kTextScopeHeading = 75;  // above the choice of whom a "choice" package installs for
inline constexpr int kTextScopeMachine = 76;
inline constexpr int kTextScopeUser = 77;  // "%s" the user's name
inline constexpr int kTextNotUndone = 78;  // heading of what undoing a failed run left
inline constexpr int kTextCountMax = 79;   // the most the engine reads
inline constexpr const char* kDefaultScopeHeading = "Install this product for:";
inline constexpr const char* kDefaultScopeMachine = "Anyone who uses this computer (all &users)";
inline constexpr const char* kDefaultScopeUser = "Only for &me (%s)";
inline constexpr const char* kNotUndoneHeading = "Setup could not undo these changes:";

// ---------------------------------------------------- information record
//
// Up to 17 fields, each ended by the byte 12; the record's last byte is
// IdentityFlags (taken independently of how many fields are read).
//
// Two optional fields may follow field 17, where engines that know only the
// 17 never look; a package that leaves both empty writes neither, so its
// bytes are those of a package made before they existed:
//   18 InstallScope: "" the machine (every user; the default), "user" the
//      current user only (registrations under HKEY_CURRENT_USER, folders in
//      the user's profile, nothing under HKEY_LOCAL_MACHINE), "choice" the
//      user's choice between the two on the welcome screen (or /user and
//      /machine), the machine when nobody chooses (a silent run).
//   19 ProductArch: "" a 32-bit product, "x64" a 64-bit one: its registry
//      data and uninstall entry go to the 64-bit registry view. The engine
//      stays a 32-bit program either way.
// Fields 18 and 19 need fields 15 to 17 before them, empty without the
// background window. Any other text in them is refused.
inline constexpr std::uint8_t kFieldEnd = 12;
enum InfoField : int {
    kPublisherName = 1,
    kPublisherUrl,
    kProductName,
    kProductUrl,
    kProductVersion,
    kReleaseDate,  // decimal days since 30 December 1899
    kInfoLine,
    kIconFile,            // start-up file when not empty
    kReadmeFile,          // start-up file when not empty
    kLicenceFile,         // start-up file when not empty
    kSupportLibraryFile,  // start-up file when not empty
    kAppFolderPath,
    kAppCommonFolderPath,
    kAppMenuPath,
    kBackgroundImageFile,  // start-up file when not empty and the background window is on
    kBackgroundTopText,
    kBackgroundBottomText,
    kInstallScope,  // optional: "", "user", "choice"
    kProductArch,   // optional: "", "x64"
};
inline constexpr int kInfoFieldCount = 17;     // the fields every package has
inline constexpr int kInfoFieldCountMax = 19;  // with the optional ones
inline constexpr const char* kScopeUser = "user";
inline constexpr const char* kScopeChoice = "choice";
inline constexpr const char* kArchX64 = "x64";

// IdentityFlags bits.
inline constexpr std::uint8_t kIdentityAskName = 1;
inline constexpr std::uint8_t kIdentityAskCompany = 2;
inline constexpr std::uint8_t kIdentityViaLibrary = 16;
inline constexpr std::uint8_t kIdentityViaRegistry = 32;

// --------------------------------------------------------- settings bytes
//
// Three raw bytes, each true when not 0: AdvancedEnabled,
// GradientBackground, BackgroundWindowEnabled.
inline constexpr std::size_t kSettingsSize = 3;

// ------------------------------------------------------ background record
//
//   0 int32 TopColour          4 int32 BottomColour
//   8 int32 TopShadowColour   12 int32 BottomShadowColour
//  16 byte ImageTransparent   17 byte TopShadowVisible   18 byte BottomShadowVisible
//  19 FontRecord TopFont      57 FontRecord BottomFont
// FontRecord (38 bytes): 0 length byte (0..31) + name, padded to 32;
//   32 int32 colour; 36 byte size (points); 37 byte style (bold 1, italic 2,
//   underline 4, strike-out 8). Colours: red in the lowest byte.
inline constexpr std::size_t kBackgroundRecordSize = 95;
inline constexpr std::size_t kBackgroundTopFont = 19;
inline constexpr std::size_t kBackgroundBottomFont = 57;
inline constexpr std::size_t kFontRecordSize = 38;
inline constexpr std::size_t kFontNameField = 32;
inline constexpr std::size_t kFontNameMax = 31;

// ------------------------------------------------------------- components
//
// Raw byte N (0..255), then N blocks. One component block:
//   0 byte flags (kComponentSelected, kComponentSelectable)
//   1 byte L; 2 L bytes name
//   2+L byte K; 3+L K bytes dependencies (component indexes)
//   3+L+K .. end: description
inline constexpr std::uint8_t kComponentSelected = 1;
inline constexpr std::uint8_t kComponentSelectable = 2;
inline constexpr std::size_t kMaxComponents = 255;

// ------------------------------------------------------------- file table
//
// One block of stored file names (lines as in the text table), then five raw
// arrays of N entries each, N = start-up files + stored names:
//   int32 StoredOffset (-1 = start-up file), int32 DOS date-time (date high),
//   2 x int32 version (least significant word first; 0xB669FD2E = none),
//   int32 size, int32 CRC-32.
// File index k < start-up count is the k-th start-up file; the last index is
// the uninstaller.
inline constexpr std::int32_t kStartupFileOffset = -1;
inline constexpr std::size_t kFileTableColumnsSize = 4 + 4 + 8 + 4 + 4;  // bytes per file index

// ----------------------------------------------------------- folder trees
//
// One tree per component. A folder's list of subfolders:
//   byte b; while b < 254: b bytes StoredName, the child's own list, next b;
//   b = 254: one block, the Content of the folder whose list this is;
//   b = 255: no content.
inline constexpr std::uint8_t kFolderContentFollows = 254;
inline constexpr std::uint8_t kFolderListEnd = 255;
inline constexpr std::size_t kMaxFolderName = 253;

// --------------------------------------------------------- folder content
//
// Entries to the end of the Content string; the high four bits of a tag
// byte give the kind. Short string = length byte + text. u16 little-endian.
//   0x8_ file:     u16 file index. Low bits: 0-1 overwrite mode, 2 permanent, 3 register
//   0x4_ shortcut: u16 target index; short name; short description;
//                  short arguments; byte icon index (low 4 bits); u16 icon file (0xFFFF none)
//   0x2_ internet: short URL; short name; byte icon index (low 4 bits);
//                  u16 icon file (0xFFFF none)
//   other:         the tag byte alone
inline constexpr std::uint8_t kTagKindMask = 0xF0;
inline constexpr std::uint8_t kTagFile = 0x80;
inline constexpr std::uint8_t kTagShortcut = 0x40;
inline constexpr std::uint8_t kTagInternetShortcut = 0x20;
inline constexpr std::uint8_t kFileModeMask = 0x03;
inline constexpr std::uint8_t kFilePermanent = 0x04;
inline constexpr std::uint8_t kFileRegister = 0x08;
inline constexpr std::uint8_t kIconIndexMask = 0x0F;
inline constexpr std::uint16_t kNoIconFile = 0xFFFF;

// ---------------------------------------------------------- registry data
//
// Kept whole by the reader; walked by the registry phase. Root entries:
//   one skipped byte; root name (bytes 32..254, ended by the first byte < 32
//   or 255, which is not consumed); the root's content; end byte 255.
// A key's content: items until 255 (or the end of the data):
//   1 subkey:      zero-ended name, then its own content ended by 255
//   2 value name:  zero-ended name ("(Default)" = the default value)
//   3 record only: log the current value without writing it
//   4 text:        zero-ended text, REG_SZ (placeholders expanded)
//   5 number:      4 bytes, REG_DWORD
//   6 binary:      int32 L, L bytes, REG_BINARY
//   31 whole key:  log "key path TAB *"
//   other:         the tag byte alone
inline constexpr std::uint8_t kRegSubkey = 1;
inline constexpr std::uint8_t kRegValueName = 2;
inline constexpr std::uint8_t kRegRecordOnly = 3;
inline constexpr std::uint8_t kRegText = 4;
inline constexpr std::uint8_t kRegNumber = 5;
inline constexpr std::uint8_t kRegBinary = 6;
inline constexpr std::uint8_t kRegWholeKey = 31;
inline constexpr std::uint8_t kRegEnd = 255;
inline constexpr std::uint8_t kRegRootLead = 0;  // what the builder writes as the skipped byte

// ------------------------------------------------------------- file types
//
// Types one after another to the end of the block:
//   byte Register; Description, Extension (each ended by 12);
//   u16 IconFileIndex (0xFFFF none); byte IconIndex; byte n;
//   n actions: Verb (ended by 12), u16 ProgramFileIndex (0xFFFF none),
//              Arguments (ended by 12).

// -------------------------------------------------------- option sections
//
// Finish:    byte FinishFlags; when kFinishRunProgram: u16 RunProgramFile,
//            block RunProgramParameters.
// Uninstall: u16 MainProgramFile (0 = none); when != 0: block
//            MainProgramParameters; byte UninstallShortcut.
// Update:    byte UpdateFlags, u16 MinimumRelease; when kUpdateOnly: 3 blocks
//            RefusalLines. kUpdateRollback asks for a transactional run: a run
//            that fails gives back every change it made. Readers that know
//            only the two lower bits pass over it, so such a package still
//            installs as before with them.
inline constexpr std::uint8_t kFinishRestart = 1;
inline constexpr std::uint8_t kFinishOpenMenu = 2;
inline constexpr std::uint8_t kFinishRunProgram = 4;
inline constexpr std::uint8_t kFinishWait = 0x80;
inline constexpr std::uint8_t kUpdateRemoveObsolete = 1;
inline constexpr std::uint8_t kUpdateOnly = 2;
inline constexpr std::uint8_t kUpdateRollback = 4;
inline constexpr int kRefusalLineCount = 3;

}  // namespace harbex::package::format
