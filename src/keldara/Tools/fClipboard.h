// The multi-level clipboard window: the texts the watcher (TClipboardWatcher) collected, newest
// on top, with the time each came and its first line; below a splitter the whole selected text.
// Its actions put an item back on the clipboard or paste it into the focused SQL or code editor
// (the focused TSyntaxMemo of the active window, else the one focused in the active MDI child).
// Opening the window enables the watcher; closing frees the window and leaves the watcher
// collecting. Main thread only.
#pragma once

#include "fIBSDockForm.h"

class QAction;
class QPlainTextEdit;
class QShortcut;
class QSplitter;
class QToolBar;
class QTreeWidget;
class TSyntaxMemo;

class TfrmClipboard : public TfrmIBSDockForm {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 6130;

    explicit TfrmClipboard(QWidget* owner = nullptr);
    ~TfrmClipboard() override;

    QToolBar* tbClipboard = nullptr;
    QTreeWidget* lvClipItems = nullptr;
    QSplitter* splitter = nullptr;
    QPlainTextEdit* memItem = nullptr;
    QAction* aItemToClipboard = nullptr;
    QAction* aItemToMemo = nullptr;
    QAction* aClear = nullptr;

    // The editor a paste goes to, or nil
    static TSyntaxMemo* PasteTarget();

protected:
    void FormCreate() override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddListRow(const QString& text);
    void DropRows();
    void DeleteLastRow();
    void RowSelected();
    // Selects the first row when rows exist and none is selected; answers the selected index
    int SelectedItem();
    void ItemToClipboard();
    void ItemToMemo();
    void ClearItems();

    void UpdatePasteKey();

    QShortcut* m_pasteKey = nullptr;
    bool m_destroying = false;
    bool m_freed = false;
};
