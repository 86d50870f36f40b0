#pragma once

// Copy and save for one result list box: Ctrl+C and a context menu copy the selected line (or
// every line when none is selected) as text and as TSV; "Save list..." writes the whole list as
// TSV to a file chosen through the prompts.

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QAction;
class QMenu;

namespace tessaly {

struct DataFolder;
struct ResultList;
class ResultListBox;

class ResultListActions : public QObject {
    Q_OBJECT
public:
    // data and list are the window's own, shown in box; they outlive these actions. data is the
    // window's pointer to its folder, followed as the window takes another one.
    ResultListActions(ResultListBox* box, const std::shared_ptr<const DataFolder>& data,
                      const ResultList& list);

    QMenu* menu = nullptr;        // the box's context menu; other entries may be added to it
    QAction* copyLines = nullptr; // "Copy": the lines as text (Ctrl+C, which also offers TSV)
    QAction* copyTsv = nullptr;   // "Copy as TSV"
    QAction* copyAll = nullptr;   // "Copy all lines"
    QAction* saveList = nullptr;  // "Save list..."

    // The rows a copy takes: the selected line, or none for all of them.
    std::vector<std::int32_t> CopiedRows() const;

private:
    void Copy(bool asText, bool allRows);
    void Save();

    ResultListBox* box_ = nullptr;
    const std::shared_ptr<const DataFolder>& data_;
    const ResultList& list_;
};

} // namespace tessaly
