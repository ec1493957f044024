// A session's extraction state on the fake platform, with a text table whose
// extraction texts are recognisable in the messages they build.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "package/extraction/ExtractionContext.h"
#include "package/reader/TextTable.h"
#include "platform/fake/FakeFileSystem.h"
#include "platform/fake/FakeRestartQueue.h"

namespace harbex::package::testing {

inline TextTable ExtractionTexts() {
    // Texts 70 and 72 to 74 go into the messages; the rest are numbered so that a wrong index
    // shows.
    std::vector<std::string> texts(75);
    for (int i = 0; i < 75; ++i) texts[i] = "text " + std::to_string(i);
    texts[70] = "Setup cannot go on.";
    texts[72] = "%s could not be read from the package. Please ask %s for a new copy.";
    texts[73] = "%s could not be written.";
    texts[74] = "The folder %s could not be created.";
    return TextTable(std::move(texts));
}

class ExtractionTest : public ::testing::Test {
protected:
    ExtractionTest() {
        context.Texts = &texts;
        context.TempFolder = "C:\\TEMP\\";
        context.WininitPath = "C:\\WINDOWS\\WININIT.INI";
        context.PublisherContact = "Ulverin (www.ulverin.test)";
    }

    std::string Wininit() { return files.Content(context.WininitPath).value_or(""); }

    platform::fake::FakeFileSystem files;
    platform::OsFamily family = platform::OsFamily::WinNT;
    std::string windowsDirectory = "C:\\WINDOWS";
    platform::fake::FakeRestartQueue restart{files, family, windowsDirectory};
    TextTable texts = ExtractionTexts();
    ExtractionContext context{files, restart};
};

}  // namespace harbex::package::testing
