// The BLOB viewer frame: the value of one BLOB column in the current row of an open dataset,
// shown as text, hex bytes, an image, an OLE object or HTML. The value is read as bytes into a
// temporary file stream on each load and written back as bytes when saved; only the text page
// decodes it (UTF-8). The BLOB editor window owns the frame and tells it which dataset and
// column to show and when to load, save and clear. HTML is rendered offline: no script runs and
// nothing is fetched. Main thread only.
#pragma once

#include <memory>

#include <QtCore/QPointer>
#include <QtWidgets/QCheckBox>

#include "fIBSFrame.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QStatusBar;
class QTabWidget;
class QTemporaryDir;
class QTextBrowser;
class THexEditor;
class TKLR_Dataset;
class TTemporaryFileStream;

// The "Stretch Image" box; its check state is remembered as "cbAsImageStretch.Checked"
class TStretchCheckBox : public QCheckBox {
    Q_OBJECT
    Q_PROPERTY(bool Checked READ isChecked WRITE setChecked)
public:
    using QCheckBox::QCheckBox;
};

class TfrmEditBLOBFrame : public TfrmIBSFrame {
    Q_OBJECT
public:
    enum TPage { pgText, pgHex, pgImage, pgOLE, pgHTML };

    explicit TfrmEditBLOBFrame(QWidget* owner = nullptr);
    ~TfrmEditBLOBFrame() override;

    TKLR_Dataset* GetDataset() const { return m_dataset; }
    // A different, non-nil dataset empties the column name
    void SetDataset(TKLR_Dataset* dataset);
    const QString& GetColumn() const { return m_column; }
    void SetColumn(const QString& name);

    // Reads the column of the current row into a new value stream and shows it
    void Load();
    // Writes a modified value back into the row and posts it (server errors pass on)
    void Save();
    // Save, then drop the value and the column, and hide
    void Clear();
    // Per page: load a file into the value, or save the value to a file (through the prompter)
    void LoadFromFile();
    void SaveToFile();
    // The value's size in bytes; 0 without one
    qint64 GetSize();
    bool GetModified() const { return m_modified; }
    // While loading only clearing is possible
    void SetModified(bool value);
    // The value as it stands (pending text edits included); empty without one
    QByteArray Value();
    bool HasValue() const { return static_cast<bool>(m_stream); }
    int CurrentPage() const;
    void SetCurrentPage(int page);
    // The detected type of the value shown last (-1 for none)
    int DetectedImageType() const { return m_detectedType; }
    // The HTML file shown last (empty when none was written)
    QString HTMLFileName() const { return m_htmlFile; }
    // Remote or unknown resources the HTML page refused to fetch since the last load
    QStringList BlockedResources() const;

    QTabWidget* pcBLOB = nullptr;
    QWidget* tsAsText = nullptr;
    QPlainTextEdit* edAsText = nullptr;
    QWidget* tsAsHex = nullptr;
    THexEditor* edAsHex = nullptr;
    QStatusBar* sbAsHex = nullptr;
    QLabel* sbAsHexMode = nullptr;
    QWidget* tsAsImage = nullptr;
    QComboBox* cbImageType = nullptr;
    TStretchCheckBox* cbAsImageStretch = nullptr;
    QScrollArea* sbImage = nullptr;
    QLabel* edAsImage = nullptr;
    QWidget* tsAsOLE = nullptr;
    QLabel* textNoValidOLE = nullptr;
    QWidget* tsAsHTML = nullptr;
    QWidget* pnlAsHTML = nullptr;
    QTextBrowser* browser = nullptr;

    // Handlers
    void pcBLOBChange();
    void cbImageTypeChange();
    void cbAsImageStretchClick();
    void edAsTextChange();
    void edAsHexKeyUp();

protected:
    void AfterCreate() override;

private:
    void ShowValue();
    void ShowImage();
    void ShowHTML();
    void FlushText();
    void ReplaceValue(const QByteArray& bytes);
    bool AtEof();

    TKLR_Dataset* m_dataset = nullptr;
    QString m_column;
    std::unique_ptr<TTemporaryFileStream> m_stream;
    bool m_loading = false;
    bool m_modified = false;
    bool m_columnChanged = false;
    bool m_pageChange = false;
    bool m_textPending = false;  // the memo changed since the value last took its text
    int m_detectedType = -1;
    std::unique_ptr<QTemporaryDir> m_htmlDir;
    QString m_htmlFile;
};
