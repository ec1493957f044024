/*
 * Plays a printer by writing down what it is asked to do. The device holds only the current page,
 * the alignment and whether a document is open; the settings, the scripted failure and the log
 * belong to FakePrinters, which must outlive its devices because they refer to it. Calls that can
 * fail ask Fails first and are recorded only when they go through.
 */
#include "platform/fake/FakePrinters.h"

#include <algorithm>

namespace harbex::platform::fake {
namespace {

class FakePrinterDevice : public PrinterDevice {
public:
    explicit FakePrinterDevice(FakePrinters& printers) : p_(printers) {}
    ~FakePrinterDevice() override {
        // A device dropped in mid-document leaves an "abort" in the log. This includes one whose
        // EndDocument failed, as that leaves the document open.
        if (open_) AbortDocument();
    }

    PrintPage Page() override { return p_.page; }
    bool BeginDocument(const std::string& title) override {
        // The page is given as 1 because page_ is set only after the call has succeeded.
        if (Fails("begin", 1)) return false;
        open_ = true;
        page_ = 1;
        Record("begin", 0, 0, title);
        return true;
    }
    bool NewPage() override {
        // Tested against the page about to start: with failPage 3 the call that would open page 3
        // fails, and page_ stays at 2.
        if (Fails("page", page_ + 1)) return false;
        ++page_;
        Record("page", 0, 0, "");
        return true;
    }
    bool EndDocument() override {
        if (Fails("end", page_)) return false;
        Record("end", 0, 0, "");
        open_ = false;
        return true;
    }
    void AbortDocument() override {
        Record("abort", 0, 0, "");
        open_ = false;
    }
    bool SetFont(const PrintFont& font) override {
        if (Fails("font", page_)) return false;
        p_.fonts.push_back(font);
        Record("font", 0, 0, font.name);
        return true;
    }
    PrintTextMetrics Metrics() override { return p_.metrics; }
    int TextWidth(const std::string& text) override { return static_cast<int>(text.size()) * p_.charWidth; }
    void SetAlignment(PrintAlignment alignment) override {
        alignment_ = alignment;
        Record("align", 0, 0, "");
    }
    bool PrintText(int x, int y, const std::string& text) override {
        if (Fails("text", page_)) return false;
        Record("text", x, y, text);
        return true;
    }

private:
    // Clearing failCall makes the failure happen once, so a repeat of the same call succeeds until
    // a test sets it again.
    bool Fails(const char* what, int page) {
        if (p_.failCall != what || (p_.failPage != 0 && p_.failPage != page)) return false;
        p_.failCall.clear();
        return true;
    }
    void Record(const char* what, int x, int y, const std::string& text) {
        p_.calls.push_back({what, page_, x, y, alignment_, text});
    }

    FakePrinters& p_;
    bool open_ = false;
    int page_ = 0;
    PrintAlignment alignment_ = PrintAlignment::Left;
};

}  // namespace

std::unique_ptr<PrinterDevice> FakePrinters::OpenDefault() {
    if (!present) return nullptr;
    return std::make_unique<FakePrinterDevice>(*this);
}

std::vector<FakePrinters::Call> FakePrinters::Texts() const {
    std::vector<Call> texts;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(texts), [](const Call& c) { return c.what == "text"; });
    return texts;
}

// Searches the whole log, so with several documents one "end" from any of them is enough; Aborted
// works the same way.
bool FakePrinters::Ended() const {
    return std::any_of(calls.begin(), calls.end(), [](const Call& c) { return c.what == "end"; });
}

bool FakePrinters::Aborted() const {
    return std::any_of(calls.begin(), calls.end(), [](const Call& c) { return c.what == "abort"; });
}

}  // namespace harbex::platform::fake
