// A project built and read back: the package says what the project said.
#include <nlohmann/json.hpp>

#include "RoundTripFixture.h"
#include "tools/info/InfoJson.h"
#include "tools/info/PackageTest.h"
#include "package/Crc32.h"

namespace harbex::testing {
namespace {

using nlohmann::json;

// Opens the package with a PackageReader and returns what InspectPackage finds as plain JSON.
// Dumping the result to text and parsing it again gives the same json type as the expected
// literals, so objects compare by key and value, whatever order the keys were written in.
json ListJson(const std::filesystem::path& package) {
    tools::NativeFileSystem files;
    package::PackageReader reader(files, tools::ToPackagePath(package), nullptr);
    return json::parse(info::PackageJson(info::InspectPackage(reader)).dump());
}

class RoundTrip : public FullProjectTest {
protected:
    // The base SetUp has to run first, since Build works in the folder it prepares. A failed
    // ASSERT here is fatal, and googletest then skips the test body, so no test looks at an empty
    // doc_. Each test gets a fresh fixture and so its own build.
    void SetUp() override {
        FullProjectTest::SetUp();
        ASSERT_EQ(Build(Dir() / "out" / "toolbox.pkg"), 0) << errors_.str();
        doc_ = ListJson(Dir() / "out" / "toolbox.pkg");
    }
    // The listing of the package built in SetUp. It isn't const, so indexing a key that is absent
    // adds a null, and the comparison then fails instead of stopping the run.
    json doc_;
};

TEST_F(RoundTrip, ProductSettingsAndBackground) {
    EXPECT_EQ(doc_["data_offset"], 148);
    EXPECT_EQ(doc_["span_size"], 0);
    // ASSERT rather than EXPECT, because the lines below index up to 78, the last of 79. Texts are
    // identified by position, so one inserted in the middle moves all that follow it, which the
    // checks at 45 and 78 would show.
    ASSERT_EQ(doc_["texts"].size(), 79u);
    EXPECT_EQ(doc_["texts"][0], "%s Setup");
    EXPECT_EQ(doc_["texts"][78], "Setup could not undo these changes:");
    EXPECT_EQ(doc_["texts"][45], "%s is ready.");
    // Inside the raw string a double backslash is JSON's escape for a single one, so
    // app_folder_path is expected as %PROGRAMFILES%\Tool Box.
    EXPECT_EQ(doc_["info"], json::parse(R"j({
        "publisher_name": "Ulverin Café", "publisher_url": "https://ulverin.example",
        "product_name": "Tool Box", "product_url": "https://ulverin.example/toolbox", "product_version": "2.1",
        "release_date": 45413, "info_line": "Everything in one box",
        "icon_file": "icon.ico", "readme_file": "readme.txt", "licence_file": "licence.txt",
        "support_library_file": "support.dll", "app_folder_path": "%PROGRAMFILES%\\Tool Box",
        "app_common_folder_path": "%COMMONFILES%\\Ulverin", "app_menu_path": "%PROGRAMSMENU%\\Tool Box",
        "background_image_file": "back.bmp", "background_top_text": "Tool Box",
        "background_bottom_text": "by Ulverin", "install_scope": "machine", "product_arch": "x86",
        "identity_flags": 35})j"));
    EXPECT_EQ(doc_["identity_key_path"], "HKEY_CURRENT_USER\\Software\\Ulverin\\Identity");
    EXPECT_EQ(doc_["settings"], json::parse(R"j({"advanced_enabled": true, "gradient_background": false,
                                                "background_window_enabled": true})j"));
    EXPECT_EQ(doc_["background"], json::parse(R"j({
        "top_colour": 3153936, "bottom_colour": 0, "top_shadow_colour": 0, "bottom_shadow_colour": 0,
        "image_transparent": false, "top_shadow_visible": false, "bottom_shadow_visible": true,
        "top_font": {"name": "Tahoma", "colour": 65535, "size": 30, "style": 5},
        "bottom_font": {"name": "Arial", "colour": 16777215, "size": 12, "style": 0}})j"));
    // These five take indexes 0 to 4 of the whole file table, so files that belong to components
    // start at 5.
    EXPECT_EQ(doc_["startup_files"], json::parse(R"j([
        {"index": 0, "name": "icon.ico", "size": 4}, {"index": 1, "name": "readme.txt", "size": 16},
        {"index": 2, "name": "licence.txt", "size": 17}, {"index": 3, "name": "support.dll", "size": 692},
        {"index": 4, "name": "back.bmp", "size": 10}])j"));
}

TEST_F(RoundTrip, ComponentsAndTheirFolders) {
    // File indexes here point into the table checked in FileTableColumnsComeFromTheFiles: 5 is
    // tool.exe, 6 helper.dll, 7 and 8 the two Docs files, 9 extra.txt. The shortcut's target_index
    // 5 is therefore tool.exe. Dependencies are positions in the component list, so [0] makes
    // Extras depend on Core. A subfolder stores just its own name, "Docs", while a top folder
    // stores its path from the variable on.
    EXPECT_EQ(doc_["components"], json::parse(R"j([
      {"name": "Core", "description": "The program", "selected": true, "selectable": false, "dependencies": [],
       "root_content": [],
       "folders": [
         {"stored_name": "%APPFOLDER%\\Bin",
          "content": [
            {"kind": "file", "file_index": 5, "mode": 0, "permanent": false, "register": true},
            {"kind": "file", "file_index": 6, "mode": 2, "permanent": true, "register": false},
            {"kind": "shortcut", "target_index": 5, "name": "Tool", "description": "Runs it", "arguments": "/x",
             "icon_index": 2, "icon_file_index": 5}],
          "subfolders": [
            {"stored_name": "Docs", "content": [
               {"kind": "file", "file_index": 7, "mode": 1, "permanent": false, "register": false},
               {"kind": "file", "file_index": 8, "mode": 1, "permanent": false, "register": false}],
             "subfolders": []}]},
         {"stored_name": "%DATA%",
          "content": [{"kind": "url", "url": "https://ulverin.example", "name": "Home", "icon_index": 1,
                       "icon_file_index": null}],
          "subfolders": []}]},
      {"name": "Extras", "description": "", "selected": false, "selectable": true, "dependencies": [0],
       "root_content": [],
       "folders": [{"stored_name": "%APPCOMMONFOLDER%",
                    "content": [{"kind": "file", "file_index": 9, "mode": 1, "permanent": false, "register": false}],
                    "subfolders": []}]}])j"));
}

TEST_F(RoundTrip, FileTableColumnsComeFromTheFiles) {
    // Pairs the name in the package with the source file under Dir(). They can differ: extra.txt
    // is filled from docs/a.txt. The order is the table's own: start-up files, then component
    // files, then the uninstaller.
    const std::pair<const char*, std::string> expected[] = {
        {"icon.ico", "icon.ico"},         {"readme.txt", "readme.txt"},     {"licence.txt", "licence.txt"},
        {"support.dll", "support.dll"},   {"back.bmp", "back.bmp"},         {"tool.exe", "bin/tool.exe"},
        {"helper.dll", "bin/helper.dll"}, {"a.txt", "docs/a.txt"},          {"b.txt", "docs/b.txt"},
        {"extra.txt", "docs/a.txt"},      {"UnHarbex.exe", "UnHarbex.exe"},
    };
    const json& files = doc_["files"];
    // Has to be fatal, since the loop uses the size of files to index expected.
    ASSERT_EQ(files.size(), std::size(expected));
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string content = Read(Dir() / expected[i].second);
        EXPECT_EQ(files[i]["index"], i);
        EXPECT_EQ(files[i]["name"], expected[i].first);
        EXPECT_EQ(files[i]["size"], content.size()) << i;
        // The checksum is worked out here from the source file's bytes, so it doesn't rely on the
        // value the build stored.
        EXPECT_EQ(files[i]["crc32"], package::Crc32Of(content)) << i;
        EXPECT_EQ(files[i]["dos_datetime"], kInputDos) << i;
        // Checks both directions at once: the five start-up files must have -1, and the rest must
        // not. For back.bmp (4) both sides are true, for tool.exe (5) both are false.
        EXPECT_EQ(files[i]["stored_offset"] == -1, i < 5) << i;
    }
    EXPECT_EQ(files[3]["version_ms"], 0x00050006u);
    EXPECT_EQ(files[3]["version_ls"], 0x00070008u);
    EXPECT_EQ(files[5]["version_ms"], 0x00010002u);
    EXPECT_EQ(files[5]["version_ls"], 0x00030004u);
    // This value is above 0x7FFFFFFF, so it matches only if the listing gives it as unsigned; as a
    // signed 32-bit number it would be negative.
    EXPECT_EQ(files[6]["version_ls"], 0xB669FD2Eu);
}

TEST_F(RoundTrip, RegistryFileTypesAndOptions) {
    // The j in the raw string's delimiter is needed: "(Default)" holds a closing bracket followed
    // by a quote, which would end a plain raw string. A row of type key has neither name nor data,
    // and a record has a name but null data. The dword 4294967295 checks that the largest 32-bit
    // value isn't listed as -1.
    EXPECT_EQ(doc_["registry"], json::parse(R"j([
      {"key": "HKEY_LOCAL_MACHINE\\Software\\Ulverin\\Tool Box", "name": "(Default)", "type": "sz", "data": "default"},
      {"key": "HKEY_LOCAL_MACHINE\\Software\\Ulverin\\Tool Box", "name": "Path", "type": "sz", "data": "%APPFOLDER%"},
      {"key": "HKEY_LOCAL_MACHINE\\Software\\Ulverin\\Tool Box", "name": "Later", "type": "record", "data": null},
      {"key": "HKEY_LOCAL_MACHINE\\Software\\Ulverin\\Tool Box\\Settings", "name": "Count", "type": "dword", "data": 4294967295},
      {"key": "HKEY_LOCAL_MACHINE\\Software\\Ulverin\\Tool Box\\Settings", "name": "Blob", "type": "binary", "data": "00ff"},
      {"key": "HKEY_LOCAL_MACHINE\\Software\\Ulverin\\Tool Box\\Settings", "name": null, "type": "key", "data": null},
      {"key": "HKEY_CURRENT_USER", "name": "RootValue", "type": "dword", "data": 1}])j"));
    EXPECT_EQ(doc_["file_types"], json::parse(R"j([
      {"register": true, "description": "Tool Box file", "extension": ".tbx", "icon_file_index": 5, "icon_index": 1,
       "actions": [{"verb": "Open", "program_file_index": 5, "arguments": "\"%1\""},
                   {"verb": "print", "program_file_index": 5, "arguments": "/p \"%1\""}]}])j"));
    EXPECT_EQ(doc_["finish"],
              json::parse(R"j({"flags": 5, "run_program_file": 5, "run_program_parameters": "/first"})j"));
    EXPECT_EQ(
        doc_["uninstall"],
        json::parse(R"j({"main_program_file": 5, "main_program_parameters": "/main", "uninstall_shortcut": false})j"));
    // The empty third refusal line is part of the expected array, so dropping blank lines would
    // fail here.
    EXPECT_EQ(doc_["update"], json::parse(R"j({"flags": 7, "minimum_release": 43831, "rollback": true,
        "refusal_lines": ["Needs an earlier release.", "See the web site.", ""]})j"));
}

TEST_F(RoundTrip, TheSameInputsGiveTheSameBytes) {
    // Built on one processor per thread by default: one thread and a few
    // give the same package.
    for (unsigned threads : {1u, 3u}) {
        // The second pass overwrites again.pkg. Its name and folder differ from those of the SetUp
        // build, so equal bytes also show that the output path doesn't get into the package.
        ASSERT_EQ(Build(Dir() / "again.pkg", std::nullopt, threads), 0);
        EXPECT_EQ(Read(Dir() / "out" / "toolbox.pkg"), Read(Dir() / "again.pkg")) << threads;
    }
}

TEST_F(RoundTrip, VolumesHoldTheSamePackage) {
    const auto single = Read(Dir() / "out" / "toolbox.pkg");
    const std::int32_t span = 16384;
    ASSERT_EQ(Build(Dir() / "span" / "toolbox.pkg", span), 0) << errors_.str();
    std::string joined;
    int volumes = 0;
    // Volume 1 keeps the package's own name and later ones take a number as extension. The loop
    // stops at the first name that doesn't exist.
    for (const char* name : {"toolbox.pkg", "toolbox.002", "toolbox.003", "toolbox.004", "toolbox.005"}) {
        if (!std::filesystem::exists(Dir() / "span" / name)) break;
        const std::string volume = Read(Dir() / "span" / name);
        ++volumes;
        // A volume must be exactly full if another follows it; the last may be shorter. The count
        // is already raised, so while toolbox.pkg is read volumes is 1 and the name looked for is
        // toolbox.002.
        if (std::filesystem::exists(Dir() / "span" / ("toolbox.00" + std::to_string(volumes + 1)))) {
            EXPECT_EQ(volume.size(), static_cast<std::size_t>(span)) << name;
        }
        joined += volume;
    }
    // With four volumes the first three are full, so the package runs past 3 * 16384 = 49152 bytes
    // and its data does cross volume boundaries.
    EXPECT_GE(volumes, 4);
    EXPECT_GE(joined.size(), single.size());
    EXPECT_TRUE(info::TestPackage(Dir() / "span" / "toolbox.pkg").problems.empty());
    // Only volume 1 is named; the reader finds the others beside it. Apart from span_size, which
    // is 0 for the single file, the parts compared must agree with doc_.
    auto doc = ListJson(Dir() / "span" / "toolbox.pkg");
    EXPECT_EQ(doc["span_size"], span);
    EXPECT_EQ(doc["components"], doc_["components"]);
    for (std::size_t i = 0; i < doc["files"].size(); ++i)
        EXPECT_EQ(doc["files"][i]["crc32"], doc_["files"][i]["crc32"]);
}

}  // namespace
}  // namespace harbex::testing
