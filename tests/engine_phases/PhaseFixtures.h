// Stand-ins for the run's log and progress window, shared by the phase tests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/Errors.h"
#include "engine/LogSink.h"
#include "engine/RunUi.h"

namespace harbex::engine::testing {

// Records what a phase sends to its log and its progress window, so that a test can compare the
// sequences afterwards. Lines, captions and positions are kept in call order, while repaints and
// answered messages are only counted.
class RecordingLog : public LogSink {
public:
    void WriteLine(const std::string& line) override {
        // Thrown before the line is stored, so a failed write leaves the recorded lines as they
        // were.
        if (failing) throw EHarbex("The log cannot be written.", ErrorKind::InOut);
        lines.push_back(line);
    }
    std::vector<std::string> lines;
    bool failing = false;
};

class RecordingRow : public ProgressRow {
public:
    void SetCaption(const std::string& text) override { captions.push_back(text); }
    // The parameter hides the member of the same name, hence this->. Only the latest maximum is
    // kept.
    void SetMax(std::uint64_t max) override { this->max = max; }
    void SetPosition(std::uint64_t position) override { positions.push_back(position); }
    std::vector<std::string> captions;
    std::vector<std::uint64_t> positions;
    std::uint64_t max = 0;
};

class RecordingUi : public RunUi {
public:
    // Each call returns the same row, owned by this object, and the text passed in is not
    // recorded.
    ProgressRow& AddProgressRow(const std::string& text) override { return row; }
    void FreeProgressRows() override {}
    void Repaint() override { ++repaints; }
    void AnswerMessages() override { ++answers; }
    platform::WindowHandle Owner() override { return 0; }
    std::string Caption() override { return "Setup"; }
    RecordingRow row;
    int repaints = 0, answers = 0;
};

}  // namespace harbex::engine::testing
