#include <gtest/gtest.h>

#include "engine/EntryPathMarks.h"

namespace harbex::engine {
namespace {

std::vector<TFileEntry> Entries(std::initializer_list<const char*> paths) {
    std::vector<TFileEntry> entries;
    for (const char* path : paths) {
        TFileEntry e;
        e.Path = path;
        entries.push_back(e);
    }
    return entries;
}

// Spellings that name one file share their marks, whichever entry holds
// them; each mark is given once; a path no entry holds behaves the same.
TEST(EntryPathMarksTest, EachSpellingTakesEachMarkOnce) {
    const auto entries = Entries({"C:\\App\\b.dll", "C:\\App\\a.exe", "C:\\APP\\B.DLL", "C:\\App\\b.dl", ""});
    EntryPathMarks marks(entries);
    struct Step {
        const char* path;
        EntryPathMarks::Mark mark;
        bool first;
    } steps[] = {
        {"C:\\App\\b.dll", EntryPathMarks::kPlaced, true},
        {"c:\\app\\B.dll", EntryPathMarks::kPlaced, false},  // another spelling of an entry's path
        {"C:\\APP\\B.DLL", EntryPathMarks::kCounted, true},  // the other mark is apart
        {"C:\\App\\b.dll", EntryPathMarks::kCounted, false},
        {"C:\\App\\b.dl", EntryPathMarks::kPlaced, true},  // a prefix is another file
        {"C:\\App\\a.exe", EntryPathMarks::kCounted, true},
        {"C:\\App\\a.exe", EntryPathMarks::kPlaced, true},
        {"", EntryPathMarks::kPlaced, true},
        {"", EntryPathMarks::kPlaced, false},
        {"D:\\elsewhere.txt", EntryPathMarks::kPlaced, true},  // no entry holds it
        {"d:\\ELSEWHERE.TXT", EntryPathMarks::kPlaced, false},
        {"D:\\elsewhere.txt", EntryPathMarks::kCounted, true},
    };
    for (const Step& step : steps)
        EXPECT_EQ(marks.Set(step.path, step.mark), step.first) << step.path << " mark " << int(step.mark);
}

// Asking changes nothing; the answer holds for every spelling, and for a
// path no entry holds once it was marked.
TEST(EntryPathMarksTest, HasAnswersForEverySpellingWithoutMarking) {
    const auto entries = Entries({"C:\\App\\b.dll", "C:\\App\\a.exe"});
    EntryPathMarks marks(entries);
    EXPECT_FALSE(marks.Has("C:\\App\\b.dll", EntryPathMarks::kLogged));  // before anything was marked
    marks.Set("c:\\app\\B.DLL", EntryPathMarks::kLogged);
    marks.Set("D:\\elsewhere.txt", EntryPathMarks::kLogged);
    struct Case {
        const char* path;
        EntryPathMarks::Mark mark;
        bool has;
    } cases[] = {
        {"C:\\App\\b.dll", EntryPathMarks::kLogged, true},    {"C:\\APP\\B.DLL", EntryPathMarks::kLogged, true},
        {"C:\\App\\b.dll", EntryPathMarks::kPlaced, false},   {"C:\\App\\a.exe", EntryPathMarks::kLogged, false},
        {"d:\\ELSEWHERE.TXT", EntryPathMarks::kLogged, true}, {"D:\\other.txt", EntryPathMarks::kLogged, false},
    };
    for (const Case& c : cases) EXPECT_EQ(marks.Has(c.path, c.mark), c.has) << c.path;
    EXPECT_TRUE(marks.Set("C:\\App\\a.exe", EntryPathMarks::kLogged));  // Has did not mark it
}

}  // namespace
}  // namespace harbex::engine
