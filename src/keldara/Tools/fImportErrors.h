// The list of an import's row errors: number, input line and message per row, the selected
// error's full message below. A child window of the main window that frees itself when closed.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include <QtWidgets/QWidget>

class QPlainTextEdit;
class QTreeWidget;
class TImportData;

struct TImportErrorRecord {
    int64_t Number;
    int64_t Line;
    QString Message;
};

class TfrmImportErrors : public QWidget {
    Q_OBJECT
public:
    explicit TfrmImportErrors(QWidget* parent = nullptr);
    // Replaces the records by the import's errors
    void ShowErrors(TImportData* data);
    const std::vector<TImportErrorRecord>& Records() const { return m_records; }

    QTreeWidget* lvErrors;
    QPlainTextEdit* memMessage;

private:
    std::vector<TImportErrorRecord> m_records;
};
