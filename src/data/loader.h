#pragma once

#include "data/VarObject.h"

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

// The load behind "Continue": settles the data folder, reads the descriptor list and the chosen
// matrix into the shared state, shows progress and hands over to the correlation window.

inline constexpr const char* kDescriptorListFile = "properties.txt";
// "corrmat_min.txt", "corrmat_mean.txt" or "corrmat_max.txt" for kind 1, 2 or 3.
const char* MatrixFileName(std::int32_t kind);

// What the load needs of the window that starts it.
class LoadView {
public:
    virtual ~LoadView() = default;

    // Warning box with Yes (default) and No; true for Yes.
    virtual bool AskYesNo(const std::string& text) = 0;
    // The folder chooser: the chosen folder's path, nothing when cancelled.
    virtual std::optional<std::string> ChooseFolder() = 0;
    // Error box with OK; returns when the user has closed it.
    virtual void ShowError(const std::string& text) = 0;
    // The window's mouse cursor: busy or normal.
    virtual void SetBusy(bool busy) = 0;
    // Shows the caption and a progress bar from 0 to maximum at 0.
    virtual void ShowProgress(const std::string& caption, std::int32_t maximum) = 0;
    virtual void StepProgress() = 0;
    // Hides the progress bar, then the caption.
    virtual void HideProgress() = 0;
    // Lets the window paint and answer the user between rows.
    virtual void ProcessEvents() = 0;
    // True once the program is ending (its main window was closed during the load).
    virtual bool Abandoned() = 0;
    // 1, 2 or 3: the matrix the user chose.
    virtual std::int32_t CheckedMatrixKind() = 0;
    // Hides the main window and shows the correlation window.
    virtual void HandOver() = 0;
};

enum class LoadOutcome { HandedOver, Failed, Abandoned };

// Runs the load on the shared state. Failures of the matrix step are shown through the view;
// a failure reading the descriptor list, or saving a picked folder, is thrown (TessalyError)
// for the application's failure handler.
LoadOutcome LoadData(LoadView& view);

// A data folder read without any window.
struct DataSet {
    TVectorDesc Descriptors;
    TMatrixSingle Correlations;
    std::int32_t MatrixKind = 0;
};

// Reads the descriptor list and the matrix of the given kind from folder (ending with "/").
// Throws TessalyError with the texts the program shows: "Data file (...) is missing", the
// descriptor-list failures, "... holds no descriptors (...)" and "Error loading data file (...)"
// (with a second line for a matrix of the wrong shape).
DataSet ReadDataFolder(const std::string& folder, std::int32_t kind);

// "Error loading data file (" + path + ")", with a second line saying what is wrong when the
// failure is a matrix of the wrong shape.
std::string MatrixFailureText(const std::string& path, const std::exception& failure);
