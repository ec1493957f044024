// The decoders of the texts and records held in blocks: text table lines,
// information fields, component and file type records, the background.
#include <gtest/gtest.h>

#include "common/Errors.h"
#include "package/reader/BackgroundSection.h"
#include "package/reader/ComponentRecord.h"
#include "package/reader/FileTypesSection.h"
#include "package/reader/InfoRecord.h"
#include "package/reader/TextTable.h"

namespace harbex::package {
namespace {

using Lines = std::vector<std::string>;

TEST(TextTable, EveryLineBreakGivesTheSameNumbering) {
    // The index of a line is the number of its text, so one break counted twice or missed would
    // shift every text after it. A zero byte ends the text: of the seven characters in that case,
    // c and d are dropped. The length is given there because a plain literal would itself stop at
    // the zero.
    struct Case {
        std::string text;
        Lines lines;
    } cases[] = {
        {"a\r\nb\r\n\r\nd", {"a", "b", "", "d"}},
        {"a\nb\n\nd", {"a", "b", "", "d"}},
        {"a\rb\r\rd", {"a", "b", "", "d"}},
        {"a\r\nb\n\rd", {"a", "b", "", "d"}},  // LF then CR: two breaks
        {"a\r\nb\r\n", {"a", "b"}},            // a final break starts no line
        {std::string("a\nb\0c\nd", 7), {"a", "b"}},
        {"", {}},
        {"\n", {""}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitLines(c.text), c.lines) << c.text;
}

TEST(TextTable, MissingTextIsAListIndexError) {
    TextTable table(Lines(75, "t"));
    EXPECT_EQ(table.GetText(74), "t");
    // Seventy-five lines carry the numbers 0 to 74, so 75 is the first one past the end and -1 the
    // first one before the start.
    for (int n : {75, -1}) {
        try {
            table.GetText(n);
            // FAIL returns from the test and does not raise an EHarbex, so the handler below
            // cannot mistake it for the expected error.
            FAIL();
        } catch (const EHarbex& e) {
            EXPECT_EQ(e.Kind(), ErrorKind::ListIndex);
        }
    }
}

// Every field, the last one included, is closed by the byte 0x0C, and one flags byte follows
// without an end byte. The readers tell the flags from a field only by their place at the very
// end.
std::string Record(const Lines& fields, char flags) {
    std::string r;
    for (const auto& f : fields) r += f + '\x0c';
    return r + flags;
}

TEST(InfoRecord, FieldsInTurnAndIdentityFlagsFromTheLastByte) {
    InfoRecord info(Record({"Pub", "", "Prod", "", "", "", "", "", "", "", ""}, '\x21'));
    EXPECT_EQ(info.IdentityFlags(), 0x21);
    EXPECT_EQ(info.NextInfoField(), "Pub");
    // The cursor has passed the three characters of the first field and its end byte.
    EXPECT_EQ(info.InfoCursor(), 4);
    EXPECT_EQ(info.NextInfoField(), "");
    EXPECT_EQ(info.NextInfoField(), "Prod");
    // Eleven fields were written and three are taken, which leaves the fourth to the eleventh. The
    // flags byte after them must not turn up as a twelfth.
    for (int i = 4; i <= 11; ++i) EXPECT_EQ(info.NextInfoField(), "");
    // Field counts from one and looks the field up by itself, so it still answers after the cursor
    // has gone through the whole record.
    EXPECT_EQ(info.Field(3), "Prod");
}

TEST(InfoRecord, RecordThatEndsEarlyYieldsEmptyFieldsAndNeverItsFlags) {
    // Two fields, then a last field without its end byte; flags 'X'.
    InfoRecord info(Record({"A", "B"}, 'C') + 'X');
    EXPECT_EQ(info.NextInfoField(), "A");
    EXPECT_EQ(info.NextInfoField(), "B");
    EXPECT_EQ(info.NextInfoField(), "");
    EXPECT_EQ(info.NextInfoField(), "");
    EXPECT_EQ(info.IdentityFlags(), 'X');
    // In a record of a single 0x0C that byte is the last one and so counts as the flags, not as
    // the end of an empty field.
    for (const std::string& bytes : {std::string(), std::string("\x0c")}) {
        InfoRecord tiny(bytes);
        EXPECT_EQ(tiny.NextInfoField(), "");
        EXPECT_EQ(tiny.NextInfoField(), "");
    }
}

// Fields 18 and 19 follow the seventeen; a record without them (every
// package made before them) installs for the machine, as a 32-bit product.
TEST(InfoRecord, InstallTargetFromTheOptionalFields) {
    const Lines seventeen(17, "");
    struct Case {
        Lines extra;
        InstallScope scope;
        bool x64;
    } cases[] = {
        {{}, InstallScope::Machine, false},
        {{"", ""}, InstallScope::Machine, false},
        {{"user", ""}, InstallScope::User, false},
        {{"choice", "x64"}, InstallScope::Choice, true},
        {{"", "x64"}, InstallScope::Machine, true},
        {{"user"}, InstallScope::User, false},  // a record that ends after field 18
    };
    for (const auto& c : cases) {
        Lines fields = seventeen;
        fields.insert(fields.end(), c.extra.begin(), c.extra.end());
        const InstallTarget target = ReadInstallTarget(InfoRecord(Record(fields, '\0')));
        EXPECT_EQ(target.scope, c.scope) << fields.size();
        EXPECT_EQ(target.x64, c.x64) << fields.size();
    }
    // A scope left to choice does not count as per user; only User does.
    EXPECT_FALSE((InstallTarget{InstallScope::Choice, false}.PerUser()));
    // A newer builder's word that this engine does not know is refused, not guessed at.
    for (const Lines& extra : {Lines{"users", ""}, Lines{"", "arm64"}, Lines{"User", ""}}) {
        Lines fields = seventeen;
        fields.insert(fields.end(), extra.begin(), extra.end());
        EXPECT_THROW(ReadInstallTarget(InfoRecord(Record(fields, '\0'))), EHarbex) << extra[0] << extra[1];
    }
}

TEST(InfoRecord, PublisherContact) {
    EXPECT_EQ(PublisherContact("Ulverin", "www.u.example"), "Ulverin (www.u.example)");
    EXPECT_EQ(PublisherContact("Ulverin", ""), "Ulverin");
}

// Takes numbers so that zero bytes and values above 127 can stand anywhere in a block; a zero in a
// plain literal would end the string.
std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += static_cast<char>(v);
    return out;
}

// A record is a flags byte, a name with its length before it, a counted list of dependencies, and
// a description that takes whatever is left. In the second block the name has 2 characters, the
// list has the 2 entries 0 and 5, and nothing remains for the description.
TEST(ComponentRecord, LayoutWithEmptyNameAndNoDependencies) {
    Component c = ParseComponent(Bytes({3, 0, 0}) + "desc", 0);
    EXPECT_TRUE(c.Selected);
    EXPECT_TRUE(c.Selectable);
    EXPECT_EQ(c.Name, "");
    EXPECT_TRUE(c.Dependencies.empty());
    EXPECT_EQ(c.Description, "desc");
    Component d = ParseComponent(Bytes({2, 2, 'a', 'b', 2, 0, 5}), 0);
    EXPECT_EQ(d.Name, "ab");
    EXPECT_EQ(d.Dependencies, (std::vector<std::uint8_t>{0, 5}));
    EXPECT_EQ(d.Description, "");
}

// The blocks end before the flags, before the name length, inside a name of five, before the
// dependency count, and inside a list of three.
TEST(ComponentRecord, BlockShorterThanItsLengthsIsRefused) {
    for (const std::string& block :
         {Bytes({}), Bytes({1}), Bytes({1, 5, 'a', 'b'}), Bytes({1, 1, 'a'}), Bytes({1, 1, 'a', 3, 0})}) {
        try {
            ParseComponent(block, 2);
            FAIL() << block.size();
        } catch (const EHarbex& e) {
            // The index passed in counts from zero and the message from one, so index 2 is
            // reported as component 3.
            EXPECT_NE(e.Message().find("component 3"), std::string::npos) << e.Message();
        }
    }
}

// After the two texts come a two-byte icon file index with its low byte first, the icon index and
// the number of actions. The count is written as given, so it has to match the actions passed in.
std::string FileType(const std::string& actions, int count) {
    return Bytes({1}) + "Some file\x0c.abc\x0c" + Bytes({0xFF, 0xFF, 2, count}) + actions;
}

TEST(FileTypes, DisplayTextWithAndWithoutActions) {
    // An action is a verb, a two-byte program index and its arguments. The literal is broken
    // before "Edit" because E is a hex digit and would otherwise be taken into the \x0c escape.
    // The display text lowers the verbs, so "OPEN" is shown as "open".
    std::vector<TFileType> types = ParseFileTypes(FileType("", 0) + FileType("OPEN\x0c" + Bytes({1, 0}) +
                                                                                 "\x0c"
                                                                                 "Edit\x0c" +
                                                                                 Bytes({2, 0}) + "-e\x0c",
                                                                             2));
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0].DisplayText(), ".abc -> Some file");
    EXPECT_EQ(types[0].IconFileIndex, 0xFFFF);
    EXPECT_EQ(types[0].IconIndex, 2);
    EXPECT_EQ(types[1].DisplayText(), ".abc -> Some file (open, edit)");
    EXPECT_EQ(types[1].Actions[1].second->ProgramFileIndex, 2);
    EXPECT_EQ(types[1].Actions[1].second->Arguments, "-e");
    // Lowering reaches beyond ASCII: the byte 0xC9 becomes 0xE9.
    EXPECT_EQ(AnsiLowerCase("\xC9TAT"), "\xE9tat");
}

TEST(FileTypes, BlockEndingInsideATypeIsRefused) {
    std::string whole = FileType("open\x0c" + Bytes({1, 0}) + "x\x0c", 1);
    // Every cut leaves at least one byte, so a type has always been started. A block without any
    // bytes is another matter: it stands for no file types.
    for (std::size_t cut = 1; cut < whole.size(); ++cut)
        EXPECT_THROW(ParseFileTypes(whole.substr(0, cut)), EHarbex) << cut;
    EXPECT_EQ(ParseFileTypes(whole).size(), 1u);
}

TEST(BackgroundRecord, ShorterThan95BytesIsRefused) {
    EXPECT_THROW(ParseBackgroundRecord(std::string(94, '\0')), EHarbex);
    std::string bytes(95, '\0');
    bytes[19] = 40;  // a length beyond the 31 characters the field holds
    // The over-long length is cut down to 31 and not refused, unlike a record that is too short.
    // Only the size is checked, because the characters themselves are all zero here.
    EXPECT_EQ(ParseBackgroundRecord(bytes).topFont.name.size(), 31u);
}

}  // namespace
}  // namespace harbex::package
