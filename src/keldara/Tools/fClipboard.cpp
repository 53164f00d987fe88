/*
 * Shows the texts collected by the shared clipboard watcher, newest first, with a preview of the
 * selected one. The watcher owns the texts; the list holds only a time and a first line, and row n
 * stands for item n, so rows and items must be added, dropped and cleared in step. New texts
 * arrive through the watcher's OnNewItem, and the actions look the text up again by row number.
 * The constructor builds the widgets and hooks up the watcher, FormCreate loads the maximum and
 * the texts already collected, and closing deletes the window.
 */
#include "fClipboard.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtGui/QKeyEvent>
#include <QtGui/QShortcut>
#include <QtGui/QClipboard>
#include <QtGui/QCloseEvent>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "DockPanel.h"
#include "uMainWindowServices.h"
#include "uClipboard.h"
#include "uCustomHintWindow.h"
#include "uGeneralGUI.h"
#include "uKLR_GUI.h"
#include "uModuleManager.h"
#include "tvSettings.h"
#include "uSettings.h"
#include "uSyntaxEditor.h"

namespace {

QAction* ClipboardNewAction(QObject* owner, const char* name, const QString& caption, const QString& hint, int image) {
    auto* a = new QAction(caption, owner);
    a->setObjectName(QLatin1String(name));
    KLR_SetHint(a, hint);
    a->setProperty("ImageIndex", image);
    // The icon is set only when the image list exists and reaches that far; otherwise the action
    // shows its caption alone, with the index kept as a property.
    if (TImageList* images = KLR_StdImgList(); images && image < images->Count()) a->setIcon(images->Icon(image));
    return a;
}

}  // namespace

TfrmClipboard::TfrmClipboard(QWidget* owner) : TfrmIBSDockForm(owner) {
    setObjectName(QStringLiteral("frmClipboard"));
    setWindowTitle(tr("Multi-level Clipboard"));
    setProperty("HelpContext", kHelpContext);
    setMinimumHeight(188);

    aClear = ClipboardNewAction(this, "aClear", tr("Clear Items"), tr("Clear Items"), 120);
    aItemToClipboard = ClipboardNewAction(this, "aItemToClipboard", tr("Copy Item to Clipboard"), tr("Copy Item to Clipboard"), 15);
    aItemToMemo = ClipboardNewAction(this, "aItemToMemo", tr("Paste Item into Editor"), tr("Paste Item into Editor"), 17);
    aClear->setEnabled(false);
    connect(aClear, &QAction::triggered, this, [this] { ClearItems(); });
    connect(aItemToClipboard, &QAction::triggered, this, [this] { ItemToClipboard(); });
    connect(aItemToMemo, &QAction::triggered, this, [this] { ItemToMemo(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    tbClipboard = new QToolBar(this);
    tbClipboard->setObjectName(QStringLiteral("tbClipboard"));
    tbClipboard->setIconSize(QSize(16, 16));
    tbClipboard->addAction(aClear);
    tbClipboard->addAction(aItemToClipboard);
    tbClipboard->addAction(aItemToMemo);
    layout->addWidget(tbClipboard);

    splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("splitter"));
    lvClipItems = new QTreeWidget(splitter);
    lvClipItems->setObjectName(QStringLiteral("lvClipItems"));
    lvClipItems->setColumnCount(2);
    lvClipItems->setHeaderLabels({tr("Time"), tr("First Line")});
    lvClipItems->setRootIsDecorated(false);
    lvClipItems->setSelectionMode(QAbstractItemView::SingleSelection);
    lvClipItems->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvClipItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvClipItems->setUniformRowHeights(true);
    lvClipItems->header()->setStretchLastSection(true);
    lvClipItems->setColumnWidth(0, 70);
    connect(lvClipItems, &QTreeWidget::itemSelectionChanged, this, [this] { RowSelected(); });
    connect(lvClipItems, &QTreeWidget::itemDoubleClicked, this, [this] { ItemToClipboard(); });
    memItem = new QPlainTextEdit(splitter);
    memItem->setObjectName(QStringLiteral("memItem"));
    memItem->setReadOnly(true);
    memItem->setLineWrapMode(QPlainTextEdit::NoWrap);
    memItem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memItem->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);

    // After construction: the watcher collects and reports to this window
    TClipboardWatcher* watcher = ClipboardWatcher();
    watcher->SetEnabled(true);
    // Both handlers capture this window without guarding its lifetime, so the destructor has to
    // empty them.
    watcher->OnNewItem = [this](const QString& text) { AddListRow(text); };
    watcher->OnMaxChanged = [this] { DropRows(); };
}

TfrmClipboard::~TfrmClipboard() {
    // Set before anything else, so that a selection change raised while the window is taken down
    // makes RowSelected return at once.
    m_destroying = true;
    if (TClipboardWatcher* watcher = ClipboardWatcher()) {
        watcher->OnNewItem = nullptr;
        watcher->OnMaxChanged = nullptr;
    }
}

void TfrmClipboard::FormCreate() {
    TfrmIBSDockForm::FormCreate();
    // The short-cut shows on the action; inside the main window the main window's own command
    // (the same key) runs it, so only a window of its own listens for the key itself, and the
    // two never compete for it
    aItemToMemo->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
    // With this context the action's own key works only while a widget carrying the action, here
    // the tool bar, has the focus. The separate shortcut below covers the window and its children.
    aItemToMemo->setShortcutContext(Qt::WidgetShortcut);
    m_pasteKey = new QShortcut(aItemToMemo->shortcut(), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(m_pasteKey, &QShortcut::activated, this, [this] { ItemToMemo(); });
    UpdatePasteKey();
    TClipboardWatcher* watcher = ClipboardWatcher();
    // A stored maximum below 1 cannot be kept: the window goes on with the default
    int maximum = KLR_CLIPBOARD_DEFAULT_MAX;
    // Without assigned settings the default set above stays in force.
    if (SettingsAssigned()) maximum = Settings().SettingByName(QStringLiteral("ClipboardMaxEntries")).GetAsInteger();
    try {
        watcher->SetMaxItems(maximum);
    } catch (const EClipboardError&) {
        watcher->SetMaxItems(KLR_CLIPBOARD_DEFAULT_MAX);
    }
    // A copy, not a reference: AddListRow lets events run, and the watcher's list may change
    // during the loop.
    const QStringList items = watcher->Items();
    // Goes from the oldest to the newest because AddListRow inserts at the top. With three items
    // the order is 2, 1, 0, which leaves item 0 in row 0.
    for (qsizetype i = items.size() - 1; i >= 0; --i) AddListRow(items[i]);
}

void TfrmClipboard::AddListRow(const QString& text) {
    // Trimming first keeps leading blank lines from giving an empty first line. The pattern tries
    // the pair \r\n before the single characters, so a Windows line end counts as one break.
    const QStringList lines = text.trimmed().split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    auto* row = new QTreeWidgetItem;
    row->setText(0, QLocale().toString(QTime::currentTime(), QLocale::ShortFormat));
    row->setText(1, lines.value(0));
    lvClipItems->insertTopLevelItem(0, row);
    {
        // Blocks the list's signals so that selecting the new row does not go through RowSelected;
        // the preview is set directly below from the text passed in.
        const QSignalBlocker block(lvClipItems);
        lvClipItems->setCurrentItem(row);
    }
    lvClipItems->scrollToItem(row);
    memItem->setPlainText(text);
    aClear->setEnabled(lvClipItems->topLevelItemCount() > 0);
    // Running the event loop can destroy this window, so the guard is checked before any member is
    // touched again.
    const QPointer<TfrmClipboard> self(this);
    QCoreApplication::processEvents();
    if (!self) return;
    // One row was added, so dropping one is enough to get back to the limit; DropRows loops
    // because a lowered maximum can leave several too many.
    if (lvClipItems->topLevelItemCount() > ClipboardWatcher()->MaxItems()) DeleteLastRow();
}

void TfrmClipboard::DeleteLastRow() {
    const int count = lvClipItems->topLevelItemCount();
    if (count == 0) return;
    // The row being deleted still counts
    aClear->setEnabled(count > 1);
    // takeTopLevelItem only detaches the row and hands it to the caller, so it must be deleted
    // here. The last row is the oldest.
    delete lvClipItems->takeTopLevelItem(count - 1);
}

void TfrmClipboard::DropRows() {
    while (lvClipItems->topLevelItemCount() > ClipboardWatcher()->MaxItems()) DeleteLastRow();
}

void TfrmClipboard::RowSelected() {
    if (m_destroying) return;
    QTreeWidgetItem* row = lvClipItems->currentItem();
    if (!row) return;
    const int index = lvClipItems->indexOfTopLevelItem(row);
    const QStringList& items = ClipboardWatcher()->Items();
    // The range test covers moments when the list and the watcher differ in length; the preview
    // then keeps its text.
    if (index >= 0 && index < items.size()) memItem->setPlainText(items[index]);
}

// Returns the row number, or -1 for an empty list. With nothing selected it selects the first row,
// so the actions fall back on the newest text; this also fires the selection signal and updates
// the preview.
int TfrmClipboard::SelectedItem() {
    if (lvClipItems->topLevelItemCount() == 0) return -1;
    if (lvClipItems->selectedItems().isEmpty()) lvClipItems->setCurrentItem(lvClipItems->topLevelItem(0));
    const QList<QTreeWidgetItem*> selected = lvClipItems->selectedItems();
    return selected.isEmpty() ? -1 : lvClipItems->indexOfTopLevelItem(selected.first());
}

void TfrmClipboard::ItemToClipboard() {
    const int index = SelectedItem();
    const QStringList& items = ClipboardWatcher()->Items();
    if (index < 0 || index >= items.size()) return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The clipboard is left alone when it already holds the same text apart from whitespace at the
    // ends.
    if (clipboard->text().trimmed() != items[index].trimmed()) clipboard->setText(items[index]);
}

// Looks first at the focused widget of the active window. When that is no editor, for example
// because this window's list has the focus, it takes the widget that last had the focus inside the
// active MDI child. The result is null when neither is an editor.
TSyntaxMemo* TfrmClipboard::PasteTarget() {
    QWidget* active = QApplication::activeWindow();
    if (auto* memo = qobject_cast<TSyntaxMemo*>(active ? active->focusWidget() : QApplication::focusWidget())) return memo;
    if (QMdiSubWindow* sub = MainWindowServices().ActiveSubWindow(); sub && sub->widget())
            return qobject_cast<TSyntaxMemo*>(sub->widget()->focusWidget());
    return nullptr;
}

void TfrmClipboard::ItemToMemo() {
    const int index = SelectedItem();
    const QStringList& items = ClipboardWatcher()->Items();
    if (index < 0 || index >= items.size()) return;
    if (TSyntaxMemo* memo = PasteTarget()) memo->replaceSelectedText(items[index]);
}

// The rows and the watcher's texts are emptied together, since a row number is the index of its
// text.
void TfrmClipboard::ClearItems() {
    lvClipItems->clear();
    memItem->clear();
    ClipboardWatcher()->Clear();
    aClear->setEnabled(false);
}

void TfrmClipboard::closeEvent(QCloseEvent* event) {
    event->accept();
    // Lets the clean-up run once, even if another close event arrives before the deferred
    // deletion.
    if (m_freed) return;
    m_freed = true;
    if (QAction* action = MainWindowServices().FindAction(QStringLiteral("aToolsMultilevelClipboard"))) action->setChecked(false);
    QMainWindow* main = KLR_MainWindow();
    if (QDockWidget* dock = main ? DockHandler(main)->DockWidgetFor(this, false) : nullptr) dock->hide();
    // Inside an MDI child the frame is deleted and takes this widget with it; otherwise the widget
    // deletes itself. Both are deferred because its own event handler is still running.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->deleteLater();
    else deleteLater();
}

void TfrmClipboard::UpdatePasteKey() {
    if (m_pasteKey) {
        QMainWindow* main = KLR_MainWindow();
        // On when there is no main window or this widget is in another top-level window. Docked in
        // the main window, window() is the main window and the key is off; in a floating dock,
        // window() is the dock and the key is on.
        m_pasteKey->setEnabled(!main || window() != main);
    }
}

void TfrmClipboard::showEvent(QShowEvent* event) {
    TfrmIBSDockForm::showEvent(event);
    // The dock is looked up at each show because the parent can change after construction.
    // Repeated shows add nothing twice: Qt keeps one entry per event filter, and UniqueConnection
    // refuses a second equal connection.
    if (auto* dock = qobject_cast<QDockWidget*>(parentWidget())) {
        dock->installEventFilter(this);
        connect(dock, &QDockWidget::topLevelChanged, this, &TfrmClipboard::UpdatePasteKey, Qt::UniqueConnection);
    }
    UpdatePasteKey();
}

bool TfrmClipboard::eventFilter(QObject* watched, QEvent* event) {
    // The close button of the dock it sits in closes the window itself
    if (event->type() == QEvent::Close && watched == parentWidget() && qobject_cast<QDockWidget*>(watched)) close();
    // The close event is not swallowed here but goes on to the base class, so closing this window
    // does not by itself stop the dock's own close.
    return TfrmIBSDockForm::eventFilter(watched, event);
}
