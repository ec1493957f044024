// Writes the seed inputs of every fuzz target:
//   fuzz_seed_writer DIR     writes DIR/<target>/<seed>
// Each seed is small and well formed, so that the fuzzer starts from inputs
// that reach deep into its decoder. The package seeds begin with the three
// layout bytes the package harness reads first.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "package/FolderContent.h"
#include "package/Format.h"
#include "package/writer/PackageWriter.h"
#include "package/writer/RegistryDataWriter.h"

namespace harbex::package {
namespace {

namespace fs = std::filesystem;

// The DIR argument; main sets it before the first call of Seed.
fs::path g_out;

// Creates the target's folder if needed and replaces a seed of the same name. Binary mode matters,
// as the seeds hold zero bytes and deliberate line ends that a text mode could change.
void Seed(const std::string& target, const std::string& name, const std::string& bytes) {
    fs::create_directories(g_out / target);
    std::ofstream(g_out / target / name, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A literal with its zero bytes, without the terminator.
template <std::size_t N>
std::string Raw(const char (&text)[N]) {
    // N counts the terminator, so a literal of four escaped bytes has N = 5 and gives four.
    // Building from a plain char pointer would stop at the first zero byte instead.
    return std::string(text, N - 1);
}

// The three bytes WritePackageFiles takes off the front: the flags, then the span with its low
// byte first. Layout(3, 0x0234) gives 03 34 02.
std::string Layout(std::uint8_t flags, std::uint16_t span) {
    return std::string{static_cast<char>(flags), static_cast<char>(span & 0xFF), static_cast<char>(span >> 8)};
}

// The base for the other package seeds. BombSeeds relies on UnHarbex.exe being its only file, so
// another file added here would change the names block it searches for.
PackageSpec Minimal() {
    PackageSpec spec;
    for (int i = 0; i < format::kTextCount; ++i) spec.texts.push_back("t" + std::to_string(i));
    // The field constants count from 1 and the info array from 0, hence the subtraction here and
    // in Full.
    spec.info[format::kProductName - 1] = "Demo";
    spec.info[format::kReleaseDate - 1] = "36000";
    spec.storedFiles.push_back({"UnHarbex.exe", "MZ"});
    return spec;
}

// Fills in the optional parts on top of Minimal, so that the section readers meet real entries.
// File numbers count the start-up files first and then the stored ones: app.ico 0, licence.txt 1,
// back.bmp 2, demo.exe 3, demo.hlp 4, UnHarbex.exe 5.
PackageSpec Full() {
    PackageSpec spec = Minimal();
    spec.info[format::kPublisherName - 1] = "Ulverin";
    // This name and the next two must match entries of startupFiles below, because the package
    // harness extracts start-up files by the names in these fields.
    spec.info[format::kIconFile - 1] = "app.ico";
    spec.info[format::kLicenceFile - 1] = "licence.txt";
    spec.info[format::kBackgroundImageFile - 1] = "back.bmp";
    spec.info[format::kAppFolderPath - 1] = "%PROGRAMFILES%\\Demo";
    spec.identityFlags = format::kIdentityAskName | format::kIdentityViaRegistry;
    spec.identityKeyPath = "HKEY_CURRENT_USER\\Software\\Demo";
    spec.settings = {1, 1, 1};
    BackgroundRecord bg;
    bg.topFont = {"Arial", 0xFF, 24, 1};
    spec.backgroundRecord = EncodeBackgroundRecord(bg);
    spec.startupFiles = {{"app.ico", "ICON"}, {"licence.txt", "Terms"}, {"back.bmp", "BM"}};

    ComponentSpec main;
    main.name = "Main";
    main.description = "The program";
    FolderSpec& app = main.root.AddFolder("%APPFOLDER%");
    // File 3 is demo.exe, for the file entry as well as the shortcut; one start-up file more or
    // less would shift it.
    app.SetContent(EncodeFolderContent({ContentFile{3, 1, false, true}, ContentShortcut{3, "Demo", "d", "/a"},
                                        ContentInternetShortcut{"http://x.example", "Web", 1, 0xFFFF}}));
    app.AddFolder("Help").SetContent(EncodeFolderContent({ContentFile{4}}));
    ComponentSpec extra;
    extra.flags = format::kComponentSelectable;
    extra.name = "Extra";
    // Component 0 is Main, so the selectable component depends on the one before it.
    extra.dependencies = {0};
    // The leading asterisk is the mark that the package harness's expander turns into a true flag.
    extra.root.AddFolder("*%COMMONFILES%");
    spec.components = {main, extra};
    // Inserted at the front, which leaves UnHarbex.exe last and gives demo.exe and demo.hlp the
    // numbers 3 and 4 used above.
    spec.storedFiles.insert(spec.storedFiles.begin(), {{"demo.exe", "MZ demo program"}, {"demo.hlp", "help"}});
    spec.registryData =
        RegistryDataWriter().Root("HKEY_CURRENT_USER").Subkey("Software").ValueName("v").Number(7).Data();
    spec.fileTypes = {{true, "Demo file", ".dmo", 3, 1, {{"Open", 3, "\"%1\""}}}};
    spec.finish = {format::kFinishRunProgram, true, 3, "/first"};
    spec.uninstall = {3, "/main", true};
    spec.update.flags = format::kUpdateOnly;
    spec.update.refusalLines = {"Only updates", "", "x"};
    return spec;
}

// Puts the volumes back into one byte string, since the harness takes a whole package and does its
// own splitting.
std::string Joined(const PackageImage& image) {
    std::string all;
    for (const auto& volume : image.volumes) all += volume;
    return all;
}

void PackageSeeds() {
    Seed("package", "minimal", Layout(0, 0) + Joined(WritePackage(Minimal())));
    Seed("package", "full", Layout(0, 0) + Joined(WritePackage(Full())));
    // Stored data that crosses volumes: metadata in volume 1, files beyond.
    PackageSpec spread = Full();
    // Written once unsplit, only to learn where the stored data begins.
    PackageImage single = WritePackage(spread);
    // Six bytes past that point, volume 1 ends after the first stored file's 4-byte length and two
    // bytes of its stream, so a single read has to cross the boundary. The span must fit in 16
    // bits, as the layout has two bytes for it.
    std::uint16_t span = static_cast<std::uint16_t>(single.storedOffsets.front() + 6);
    spread.spanSize = span;
    // Flag bits 0 and 1 split the file and write the span into the package, where it agrees with
    // the spanSize set above.
    Seed("package", "volumes", Layout(3, span) + Joined(WritePackage(spread)));
}

// Small packages that ask for far more than they hold: the file table's
// names block inflating to millions of empty names, and a text table of
// one endless text. A reader must refuse both without the memory.
void BombSeeds() {
    PackageImage names = WritePackage(Minimal());
    std::string& volume = names.volumes[0];
    // The names block is found by encoding the same text again, which works because Minimal holds
    // a single name. Its replacement inflates to 8,000,000 line feeds.
    const std::string block = EncodeBlock("UnHarbex.exe");
    if (auto at = volume.find(block); at != std::string::npos)
        volume.replace(at, block.size(), EncodeBlock(std::string(8'000'000, '\n')));
    Seed("package", "name_bomb", Layout(0, 0) + Joined(names));
    PackageSpec text = Minimal();
    // One repeated byte compresses close to deflate's limit of about 1032 to 1, so 20,000,000
    // bytes need only some 20 KB.
    text.texts[0] = std::string(20'000'000, 'x');
    Seed("package", "text_bomb", Layout(0, 0) + Joined(WritePackage(text)));
}

// The first seed holds one entry of each kind the encoder is given here. The second is spelled as
// raw bytes, since an encoder of known entries has no way to express an unknown one.
void ContentSeeds() {
    Seed("folder_content", "entries",
         EncodeFolderContent({ContentFile{1, 3, true, true}, ContentShortcut{2, "Name", "Desc", "/x", 5, 0},
                              ContentInternetShortcut{"http://a.example/", "A", 15, 1}}));
    Seed("folder_content", "unknown_tag", Raw("\x10\x81\x02\x00"));
}

void FileTypeSeeds() {
    const std::string e(1, static_cast<char>(format::kFieldEnd));
    // The first byte is a literal of its own because a hex escape takes in every hex digit after
    // it, and the D of "Demo" is one. Pieces with zero bytes are given explicit lengths; without
    // the 4, the string would end at its first zero.
    std::string block = std::string("\x01") + "Demo file" + e + ".dmo" + e + std::string("\x03\x00\x01\x02", 4) +
                        "Open" + e + std::string("\x03\x00", 2) + "\"%1\"" + e + "Print" + e +
                        std::string("\xFF\xFF", 2) + "/p" + e;
    // The second type has no action after it, so the block ends right behind its fixed bytes. The
    // explicit length of 1 keeps the leading zero byte, which would otherwise give an empty
    // string.
    block += std::string("\x00", 1) + "Text" + e + ".txt" + e + std::string("\xFF\xFF\x00\x00", 4);
    Seed("file_types", "two_types", block);
}

// The first byte of each seed chooses the record that ParseRecord decodes: 0 component, 1
// background, 2 text table, 3 information. The record itself starts at the second byte.
void RecordSeeds() {
    Seed("records", "component", Raw("\x00\x03\x04Main\x02\x01\x02The program"));
    BackgroundRecord bg;
    bg.topFont = {"Arial", 0xFF, 24, 1};
    bg.bottomFont = {"Times New Roman", 0, 10, 2};
    Seed("records", "background", "\x01" + EncodeBackgroundRecord(bg));
    // Mixes the three line ends and goes on after a zero byte, so the decoder has to settle where
    // lines and the table end.
    Seed("records", "texts", Raw("\x02one\r\ntwo\rthree\nfour\r\n\0after"));
    const std::string e(1, static_cast<char>(format::kFieldEnd));
    // Two field ends in a row make an empty field between "Demo" and "1.0". The last byte stands
    // after the final field end.
    Seed("records", "info", "\x03Ulverin" + e + "www.example" + e + "Demo" + e + e + "1.0" + e + "36000" + e + "\x21");
}

// The zero byte after "Cut" parts the two texts. The first is in groups of name, description and
// path, and its last group breaks off before the path. In the second, each name follows the
// previous path directly, and %DATA% appears again with another path.
void FolderTextSeeds() {
    Seed("folder_texts", "library",
         Raw("%DATA%|Data files|*%APPFOLDER%\\Data|%TOOLS%|Tools|C:\\Tools\\|%CUT%|Cut\0"
             "%LIBDIR%*C:\\Lib%OTHER%D:\\Other\\%DATA%E:\\x"));
}

// Covers text, number and binary values, an empty text, nested keys and a root name that Windows
// doesn't have. The first two roots get one End for each level they opened, three and two; the
// last gets none before Data.
void RegistrySeeds() {
    Seed("registry_data", "values",
         RegistryDataWriter()
             .Root("HKEY_CURRENT_USER")
             .Subkey("Software")
             .Subkey("Demo")
             .ValueName("(Default)")
             .Text("%APPFOLDER%\\demo.exe")
             .ValueName("n")
             .Number(42)
             .ValueName("b")
             .Binary(std::string("\x01\x02\x03", 3))
             .RecordOnly()
             .WholeKey()
             .RawByte(9)
             .End()
             .End()
             .End()
             .Root("HKEY_LOCAL_MACHINE")
             .Subkey("Software")
             .ValueName("x")
             .Text("")
             .End()
             .End()
             .Root("HKEY_OTHER")
             .Subkey("k")
             .Data());
}

// The base log follows its own counts: the "2" is followed by two folders of three lines each, and
// the "3" by three components of two lines each. Lines added to either group need the count
// changed with them. "Gone" is a component that FillState doesn't supply, while "Main" and "Extra"
// match it.
void LogSeeds() {
    const std::vector<std::string> lines = {"; Harbex Installation Log",
                                            "1",
                                            "Ulverin Demo 1.0",
                                            "1998",
                                            "7",
                                            "24",
                                            "Ulverin",
                                            "Demo",
                                            "1.0",
                                            "Uninstall %s",
                                            "Remove",
                                            "Keep",
                                            "Removing files...",
                                            "Done",
                                            "Cancel",
                                            "\"C:\\Program Files\\Demo\\demo.exe\" /x",
                                            "2",
                                            "%APPFOLDER%",
                                            "Program",
                                            "C:\\Program Files\\Demo\\",
                                            "%DATA%",
                                            "Data",
                                            "*C:\\Data",
                                            "3",
                                            "Main",
                                            "S",
                                            "Extra",
                                            "SR",
                                            "Gone",
                                            "R",
                                            "C:\\Program Files\\Demo\\demo.exe",
                                            "C:\\Program Files\\Demo\\old.dll",
                                            "%%%",
                                            "HKEY_CURRENT_USER\\Software\\Demo\tv",
                                            "HKEY_LOCAL_MACHINE\\Software\\Demo\t*",
                                            "%%%",
                                            ".dmo",
                                            "",
                                            "Demo file",
                                            "",
                                            "C:\\Program Files\\Demo\\demo.exe,1",
                                            "open",
                                            "",
                                            "\"C:\\Program Files\\Demo\\demo.exe\" \"%1\"",
                                            "%",
                                            "%%%",
                                            "C:\\Program Files\\Demo\\demo.ocx",
                                            "%%%"};
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    Seed("previous_log", "log", text);
    // Uses a line feed, a lone carriage return and the pair in one log.
    Seed("previous_log", "mixed_line_ends", "; c\n1\rDemo\r\n2000\n1\n1\n");
    // The harnesses record no digest, the log's own or another one, by the
    // length's remainder of 3 (RecordDigestFor): the same log, ended by
    // empty lines, in each of the three ways.
    const char* const ways[] = {"log_digest_none", "log_digest_recorded", "log_digest_changed"};
    // The index is the remainder wanted, so the names must stay in the order of RecordDigestFor's
    // cases. Each added line end is two bytes, which reaches any remainder in at most two steps:
    // from a multiple of 3, remainder 2 takes one and remainder 1 takes two.
    for (int way = 0; way < 3; ++way) {
        std::string padded = text;
        while (padded.size() % 3 != static_cast<std::size_t>(way)) padded += "\r\n";
        Seed("previous_log", ways[way], padded);
        // The uninstaller's log target gets the same bytes as the previous-log target.
        Seed("uninstall_log", ways[way], padded);
    }
}

void ProjectSeeds() {
    // Dotted keys the TOML library would follow until its stack ends.
    std::string deep = "[product]\nname = \"Deep\"\n";
    // Gives 40,000 characters of key, so with the final "b" a single line nests 20,001 parts deep.
    for (int i = 0; i < 20000; ++i) deep += "a.";
    Seed("project", "deep_keys", deep + "b = 1\n");
    // Names and texts in Windows-1252 and beyond it, for the builder's
    // checks of what the package can spell.
    Seed("project", "non_ascii_texts",
         "[product]\nname = \"Caf\xC3\xA9\"\nrelease_date = 1998-07-24\n# \xC3\xA9t\xC3\xA9\n\n[[components]]\n"
         "name = \"\xE2\x82\xAC uro\"\ndescription = '\xE6\x97\xA5'\n"
         "  [[components.folders]]\n  path = \"%APPFOLDER%\"\n  files = [\"demo.exe\"]\n");
    Seed("project", "minimal",
         "[product]\nname = \"Demo\"\nrelease_date = 1998-07-24\n\n[[components]]\nname = \"Main\"\n"
         "  [[components.folders]]\n  path = \"%APPFOLDER%\"\n  files = [\"demo.exe\"]\n");
}

}  // namespace
}  // namespace harbex::package

int main(int argc, char** argv) {
    // Exactly one argument is accepted; otherwise nothing is written and the exit code is 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    using namespace harbex::package;
    g_out = argv[1];
    PackageSeeds();
    BombSeeds();
    ContentSeeds();
    FileTypeSeeds();
    RecordSeeds();
    FolderTextSeeds();
    RegistrySeeds();
    LogSeeds();
    ProjectSeeds();
    return 0;
}
