#pragma once

// Small data folders in the files' own format, and a load view that records what it is asked.

#include "app/interactive_load.h"

#include <cstdint>
#include <optional>
#include <queue>
#include <string>
#include <vector>

namespace tessaly {

// A small data folder in the files' own format: n descriptors "D0".."Dn-1" and the matrix
// whose value [i][j] is (i * 10 + j) / 100 in four decimals, lines ending in CR LF.
inline std::string DescriptorListText(int n) {
    std::string text = "N\tSymbol\tName\tEmin\tEmean\tEmax\r\n";
    for (int i = 0; i < n; ++i) {
        const std::string k = std::to_string(i);
        text +=
            k + "\tD" + k + "\tDescriptor " + k + "\t0." + k + "1\t0." + k + "2\t0." + k + "3\r\n";
    }
    return text;
}

inline std::string MatrixText(int n) {
    std::string text;
    char field[32];
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            std::snprintf(field, sizeof field, "%.4f", (i * 10 + j) / 100.0);
            text += field;
            text += j + 1 < n ? "\t" : "\r\n";
        }
    }
    return text;
}

// Records what the load asks of its window and answers from queues.
class RecordingView : public LoadView {
public:
    std::queue<bool> yesNo;                         // answers to the question, then No
    std::queue<std::optional<std::string>> folders; // chooser results, then cancel
    MatrixKind kind = MatrixKind::Minimum;
    int abandonAfterRounds = -1; // the main window closes after this many rounds of events

    std::vector<std::string> questions;
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    std::vector<std::string> calls; // busy, progress and hand-over, in order
    std::string caption;
    std::int32_t maximum = -1;
    std::int32_t progress = -1; // the progress bar's value
    int eventRounds = 0;
    bool busy = false;
    bool handedOver = false;
    std::optional<DataFolder> data; // what was handed over

    bool AskYesNo(const std::string& text) override {
        questions.push_back(text);
        if (yesNo.empty())
            return false;
        const bool answer = yesNo.front();
        yesNo.pop();
        return answer;
    }
    std::optional<std::string> ChooseFolder() override {
        calls.push_back("choose");
        if (folders.empty())
            return std::nullopt;
        auto folder = folders.front();
        folders.pop();
        return folder;
    }
    void ShowError(const std::string& text) override {
        errors.push_back(text);
        calls.push_back(busy ? "error while busy" : "error");
    }
    void ShowWarning(const std::string& text) override {
        warnings.push_back(text);
        calls.push_back("warning");
    }
    void SetBusy(bool on) override {
        busy = on;
        calls.push_back(on ? "busy" : "normal");
    }
    void ShowProgress(const std::string& text, std::int32_t max) override {
        caption = text;
        maximum = max;
        calls.push_back("progress");
    }
    void SetProgress(std::int32_t value) override { progress = value; }
    void HideProgress() override { calls.push_back("hide progress"); }
    void ProcessEvents() override { ++eventRounds; }
    bool Abandoned() override {
        return abandonAfterRounds >= 0 && eventRounds >= abandonAfterRounds;
    }
    MatrixKind CheckedMatrixKind() override { return kind; }
    void HandOver(DataFolder loaded) override {
        handedOver = true;
        data = std::move(loaded);
        calls.push_back("hand over");
    }
};

} // namespace tessaly
