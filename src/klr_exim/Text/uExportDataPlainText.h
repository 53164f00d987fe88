// TExportDataPlainText: the line output of the text formats (CSV, padded text, and the SQL,
// DIF and XML writers that build on it). Lines go to one file (otFile), to one file per relation
// (otFolder, named by EximRelationFileName) or to the clipboard (otClipboard), each followed by
// CR LF. Files are UTF-8 and are created or truncated, written in blocks of 1 MiB; the clipboard
// text is handed to the application's clipboard on the main thread when the export finishes.
// Writers that build a line from raw values append its UTF-8 bytes straight to the output
// buffer (BeginLine, EndLine): no text object per line or value.
//
// The writer runs on the export thread; nothing but the clipboard hand-over leaves it.
#pragma once

#include <memory>
#include <vector>

#include <QtCore/QFile>
#include <QtCore/QStringList>

#include "uEximCommon.h"
#include "uExportData.h"

class TExportDataPlainText : public TExportData {
public:
    using TExportData::TExportData;
    ~TExportDataPlainText() override;

    // The class name named by "Unknown output target for "
    virtual QString ClassName() const { return QStringLiteral("TExportDataPlainText"); }

    // The one output primitive: the text and CR LF to the open file, or to the clipboard lines
    void WriteLine(const QString& text);
    // A line built as UTF-8 bytes: BeginLine answers the buffer to append the line's bytes to
    // (the output buffer itself for a file), EndLine ends the line with CR LF. No other output
    // call comes between the two.
    TEximByteBuffer& BeginLine();
    void EndLine();

    void Prepare() override;
    void PrepareForRelation() override;
    void FinalizeAfterRelation() override;
    void FinishExport() override;

    // The lines collected for the clipboard (otClipboard)
    const QStringList& ClipboardLines() const { return m_lines; }

protected:
    // The fields of the current relation or result set, resolved by Prepare (single source) or
    // PrepareForRelation (several relations)
    std::vector<TWrittenField> m_fields;

private:
    void OpenFile(const QString& fileName);
    void CloseFile();

    void WriteOut();

    std::unique_ptr<QFile> m_file;
    TEximByteBuffer m_buffer;
    TEximByteBuffer m_clipboardLine;  // the line BeginLine gave out for the clipboard
    QStringList m_lines;
};

// Puts `text` on the application's clipboard from any thread (the main thread does the work);
// raises when the program has no clipboard (no GUI application)
void EximSetClipboardText(const QString& text);
