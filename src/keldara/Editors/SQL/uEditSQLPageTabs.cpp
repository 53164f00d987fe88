// The SQL editor's page tabs on both editor pages, the file commands (New, Open, Save, the
// recent files), the page files of the Single SQL page and the "History" tab.
#include <QtCore/QScopedValueRollback>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "uEditSQLPageTabs.h"

#include "fEditSQL.h"
#include "fMessage.h"
#include "uDSAMessage.h"
#include "uEditSQLModel.h"
#include "uEditSQLSimpleModel.h"
#include "uGeneral.h"
#include "uKLR_ErrorText.h"
#include "uKLR_Exceptions.h"
#include "uSyntaxEditor.h"

namespace {

// A file's text (UTF-8); the error is shown and false answered when it cannot be read
bool ReadTextFile(const QString& fileName, QString& text, QWidget* parent) {
    // The text argument is written only on success, so a caller that returns on false has changed
    // nothing. Bytes that are not valid UTF-8 come in as replacement characters.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        Prompter().MessageDlg(QStringLiteral("Cannot open \"%1\": %2").arg(fileName, file.errorString()), mtError, mbOK, parent);
        return false;
    }
    text = QString::fromUtf8(file.readAll());
    return true;
}

// The page's text as it was stored: its exact text, or its lines when it has none
QString PageText(const TEditSQLPage& page) {
    // The test is for null, not for empty: a page stored with an empty, non-null text is shown
    // empty rather than rebuilt from its lines.
    return page.Text.isNull() ? page.SQL.Lines().join(QLatin1Char('\n')) : page.Text;
}

}  // namespace

// The window is the QObject parent, so it deletes this object; the reference kept in m_w relies on
// that lifetime.
TEditSQLPageTabs::TEditSQLPageTabs(TfrmEditSQL& window) : QObject(&window), m_w(window) {
    setObjectName(QStringLiteral("PageTabs"));
}

QString TEditSQLPage::GetFullPageName() const { return EDITSQL_PageTabText(NamePattern, PageNumber); }

// ---- wiring ----------------------------------------------------------------------------------

void TEditSQLPageTabs::Reset() {
    while (m_w.tabSQLPages->count() > 0) m_w.tabSQLPages->removeTab(0);
    while (m_w.tabScriptPages->count() > 0) m_w.tabScriptPages->removeTab(0);
    m_sqlPages.clear();
    m_scriptPages.clear();
    // -1 means that no page is shown. The AddPage calls below then find no page to store, so the
    // old memo text does not leak into the new first page.
    m_shownTab[0] = m_shownTab[1] = -1;
    AddPage(false);
    AddPage(true);
    m_sqlFileName = m_scriptFileName = m_pagesFileName = FILE_UNNAMED;
    // the recent files of every window
    m_mruSQL.Load(EDITSQL_RecentSQLFilesPath());
    m_mruPages.Load(EDITSQL_RecentPagesFilesPath());
    FillRecentMenus();
}

void TEditSQLPageTabs::SaveRecentFiles() {
    m_mruSQL.Save(EDITSQL_RecentSQLFilesPath());
    m_mruPages.Save(EDITSQL_RecentPagesFilesPath());
}

void TEditSQLPageTabs::SetTextQuietly(bool script, const QString& text) {
    const QScopedValueRollback<bool> switching(m_switchingPage, true);
    (script ? m_w.memScript : m_w.memSingle)->setText(text);
}

// Meant to run once per window: a second call would connect the signals twice and replace the menu
// pointers with new menus.
void TEditSQLPageTabs::ConnectCommands() {
    connect(m_w.tabSQLPages, &QTabBar::currentChanged, this, [this](int index) { PageTabChanged(false, index); });
    connect(m_w.tabScriptPages, &QTabBar::currentChanged, this, [this](int index) { PageTabChanged(true, index); });
    for (QTabBar* bar : {m_w.tabSQLPages, m_w.tabScriptPages}) {
        bar->setExpanding(false);
        bar->setContextMenuPolicy(Qt::ActionsContextMenu);
        bar->addActions({m_w.aPageAdd, m_w.aPageDelete, m_w.aPageRename, m_w.aPageFirst, m_w.aPageLast});
    }
    m_w.tbSQLPages->addActions({m_w.aPageRename, m_w.aPageLoad, m_w.aPageSave, m_w.aPageSaveAs});
    m_w.tbScriptPages->addAction(m_w.aPageRename);
    // The recent files: SQL and script files on both pages, page files on the Single SQL page
    m_w.mruSQL = new QMenu(QStringLiteral("Reopen"), &m_w);
    m_w.mruSQL->setObjectName(QStringLiteral("mruSQL"));
    m_w.mruPages = new QMenu(QStringLiteral("Reopen Pages"), &m_w);
    m_w.mruPages->setObjectName(QStringLiteral("mruPages"));
    // One menu serves both toolbars, since an action may sit in several widgets. Filling it once
    // updates both.
    m_w.tbSQLMain->insertAction(m_w.aSave, m_w.mruSQL->menuAction());
    m_w.tbScriptMain->insertAction(m_w.aSave, m_w.mruSQL->menuAction());
    m_w.tbSQLPages->addAction(m_w.mruPages->menuAction());
    for (QComboBox* box : {m_w.cbSelectConnection, m_w.cbSelectConnectionScript})
        connect(box, &QComboBox::activated, this, [this, box](int index) { m_w.m_conn->ConnectionBoxChanged(box, index); });
}

void TEditSQLPageTabs::FillRecentMenus() {
    // ConnectCommands makes both menus together, so the test of mruSQL also stands for mruPages.
    if (!m_w.mruSQL) return;
    m_w.mruSQL->clear();
    // The name is captured by copy: the action runs long after the loop, and opening a file
    // changes the list the reference points into.
    for (const QString& name : m_mruSQL.Items())
        m_w.mruSQL->addAction(name, this, [this, name] { OpenRecentSQLFile(name); });
    m_w.mruSQL->menuAction()->setEnabled(!m_mruSQL.Items().isEmpty());
    m_w.mruPages->clear();
    for (const QString& name : m_mruPages.Items()) m_w.mruPages->addAction(name, this, [this, name] { LoadPages(name); });
    m_w.mruPages->menuAction()->setEnabled(!m_mruPages.Items().isEmpty());
}

// ---- pages -----------------------------------------------------------------------------------

TEditSQLPage* TEditSQLPageTabs::ShownPage(bool script) const {
    const auto& pages = script ? m_scriptPages : m_sqlPages;
    // Slot 0 is the Single SQL page, slot 1 the Script page. The pointer returned is owned by the
    // page list and dies when the page is erased.
    const int index = m_shownTab[script ? 1 : 0];
    return index >= 0 && index < int(pages.size()) ? pages[size_t(index)].get() : nullptr;
}

void TEditSQLPageTabs::RefreshTabTexts() {
    // Only the tab set of the shown editor page carries texts, so the accelerators of the
    // hidden one do not act
    const bool script = m_w.ScriptPageActive();
    for (bool which : {false, true}) {
        QTabBar* bar = which ? m_w.tabScriptPages : m_w.tabSQLPages;
        const auto& pages = which ? m_scriptPages : m_sqlPages;
        // Both counts bound the loop because pages and tabs are added one after the other and can
        // differ for a moment.
        for (int i = 0; i < bar->count() && i < int(pages.size()); ++i)
            bar->setTabText(i, which == script ? pages[size_t(i)]->GetFullPageName() : QString());
    }
    m_w.aPageDelete->setEnabled((script ? m_scriptPages : m_sqlPages).size() > 1);
}

void TEditSQLPageTabs::RenumberPages(bool script) {
    auto& pages = script ? m_scriptPages : m_sqlPages;
    // The number follows the position: when page 2 of 3 is deleted, the former page 3 becomes 2,
    // and a caption pattern with %d shows it.
    for (size_t i = 0; i < pages.size(); ++i) pages[i]->PageNumber = int(i) + 1;
    RefreshTabTexts();
}

TEditSQLPage* TEditSQLPageTabs::AddPage(bool script) {
    auto& pages = script ? m_scriptPages : m_sqlPages;
    QTabBar* bar = script ? m_w.tabScriptPages : m_w.tabSQLPages;
    auto page = std::make_unique<TEditSQLPage>();
    page->FileName = FILE_UNNAMED;
    page->PageNumber = bar->count() + 1;
    TEditSQLPage* raw = page.get();
    // The page must be in the list before its tab is made current, because PageTabChanged ignores
    // an index that has no page.
    pages.push_back(std::move(page));
    {
        // The first tab of an empty set becomes current by itself: it is shown below
        QSignalBlocker block(bar);
        bar->addTab(raw->GetFullPageName());
    }
    RenumberPages(script);
    bar->setCurrentIndex(bar->count() - 1);
    // For the first tab the index is already 0 after the blocked addTab, so setCurrentIndex sends
    // no signal. m_shownTab is still -1 then, and the handler is called by hand. For later tabs
    // the signal has normally done the work and this is skipped.
    if (m_shownTab[script ? 1 : 0] != bar->count() - 1) PageTabChanged(script, bar->count() - 1);
    return raw;
}

// While a page is shown, its text, file name and modified state live in the memo and the window;
// the page's own copies are stale until this call. Whoever leaves the page or reads the stored
// texts has to call it first.
void TEditSQLPageTabs::StoreShownPage(bool script) {
    TEditSQLPage* page = ShownPage(script);
    if (!page) return;
    TSyntaxMemo* memo = script ? m_w.memScript : m_w.memSingle;
    page->Text = memo->text();
    page->SQL.SetText(page->Text);
    GetMemoInfo(memo, page->ViewState);
    page->Modified = script ? m_w.m_scriptModified : m_w.m_sqlModified;
    page->FileName = script ? m_scriptFileName : m_sqlFileName;
}

void TEditSQLPageTabs::ShowPage(bool script, int index) {
    auto& pages = script ? m_scriptPages : m_sqlPages;
    if (index < 0 || index >= int(pages.size())) return;
    TEditSQLPage* page = pages[size_t(index)].get();
    TSyntaxMemo* memo = script ? m_w.memScript : m_w.memSingle;
    // PageTabChanged may have raised the flag already. The rollback restores the earlier value
    // rather than false, so this inner scope does not end the outer one.
    const QScopedValueRollback<bool> switching(m_switchingPage, true);
    memo->setText(PageText(*page));
    // Flushed while m_switchingPage is still true, so that a pending change notice is not taken
    // for typing.
    memo->FlushTextChanged();
    // The view state comes after the text, since a caret or scroll position has meaning only in
    // the text it was taken from.
    SetMemoInfo(memo, page->ViewState);
}

void TEditSQLPageTabs::PageTabChanged(bool script, int index) {
    auto& pages = script ? m_scriptPages : m_sqlPages;
    if (index < 0 || index >= int(pages.size())) return;
    // the memo's text changes of the switch are not the user's edits
    const QScopedValueRollback<bool> switching(m_switchingPage, true);
    // the page left is stored, the chosen one shown, unless a deletion shows it
    if (!m_deletingPage) {
        // m_shownTab still names the page being left, so it may be updated only after this. Going
        // from tab 0 to tab 2 stores the memo into page 0, then shows page 2.
        if (m_shownTab[script ? 1 : 0] != index) StoreShownPage(script);
        ShowPage(script, index);
    }
    m_shownTab[script ? 1 : 0] = index;
    // the window takes the page's file and modified state
    TEditSQLPage* page = pages[size_t(index)].get();
    if (script) {
        m_w.m_scriptModified = page->Modified;
        m_scriptFileName = page->FileName;
    } else {
        m_w.m_sqlModified = page->Modified;
        m_sqlFileName = page->FileName;
    }
    m_w.RefreshCaption();
}

// Deletes the shown page of one editor and shows a neighbour. The last page cannot go, nor can any
// page while a statement runs.
void TEditSQLPageTabs::DeletePage(bool script) {
    auto& pages = script ? m_scriptPages : m_sqlPages;
    QTabBar* bar = script ? m_w.tabScriptPages : m_w.tabSQLPages;
    TSyntaxMemo* memo = script ? m_w.memScript : m_w.memSingle;
    if (pages.size() <= 1 || m_w.m_exec->Running()) return;
    // 1. a modified page is deleted only once it was saved or the user lets its text go
    const bool modified = script ? m_w.m_scriptModified : m_w.m_sqlModified;
    // A modified page whose text is blank goes without a question, as there is nothing to lose.
    if (modified && !memo->text().trimmed().isEmpty()) {
        const int answer = Prompter().MessageDlg(
            (script ? QStringLiteral("Script") : QStringLiteral("SQL")) +
                QStringLiteral(" has been modified, do you want to save it before deleting the page?"),
            mtConfirmation, mbYesNoCancel, &m_w);
        if (answer == mrCancel) return;
        // A cancelled file dialog or a failed write answers false, and the page stays.
        if (answer == mrYes && !SaveActivePage(false)) return;
    }
    // the tab bar's change of the deletion shows no page of its own
    {
        // removeTab may call PageTabChanged while m_shownTab still holds the old index. Without
        // this flag the handler could store the deleted text into the page that moved into its
        // place.
        const QScopedValueRollback<bool> deleting(m_deletingPage, true);
        const int index = m_shownTab[script ? 1 : 0];
        pages.erase(pages.begin() + index);
        bar->removeTab(index);
        // the page now at the deleted place, or the one before it for the last
        const int shown = qMin(index, int(pages.size()) - 1);
        {
            QSignalBlocker block(bar);
            bar->setCurrentIndex(shown);
        }
        m_shownTab[script ? 1 : 0] = shown;
        ShowPage(script, shown);
        TEditSQLPage* page = pages[size_t(shown)].get();
        // The blocked setCurrentIndex told nobody, so the window's file name and modified state
        // are taken over here by hand.
        if (script) {
            m_scriptFileName = page->FileName;
            m_w.m_scriptModified = page->Modified;
        } else {
            m_sqlFileName = page->FileName;
            m_w.m_sqlModified = page->Modified;
        }
        RenumberPages(script);
    }
    m_w.RefreshCaption();
}

void TEditSQLPageTabs::RenamePage(bool script) {
    TEditSQLPage* page = ShownPage(script);
    if (!page) return;
    QString caption = page->NamePattern;
    if (!Prompter().InputQuery(EDITSQL_RenamePageTitle(page->GetFullPageName()),
                               QStringLiteral("Enter new pagename (%d = page number): "), caption, &m_w))
        return;
    if (caption.isEmpty()) return;
    page->NamePattern = caption;
    // Marks the caption as the user's own, so that NewText does not reset a renamed script page to
    // the numbered pattern.
    page->CustomCaption = true;
    RenumberPages(script);
}

// ---- file commands ---------------------------------------------------------------------------

void TEditSQLPageTabs::NewText() {
    const bool script = m_w.ScriptPageActive();
    TSyntaxMemo* memo = script ? m_w.memScript : m_w.memSingle;
    // A blank memo skips the question and counts as Yes. Otherwise Yes clears the page, No keeps
    // it and adds a new one, and Cancel changes nothing.
    int answer = mrYes;
    if (!memo->text().trimmed().isEmpty())
        answer = DSAIdentsMessageDlg(script ? QStringLiteral("Clear current script?") : QStringLiteral("Clear current SQL?"),
                                     mtConfirmation, mbYesNoCancel, 0,
                                     script ? QStringLiteral("editor.script.new") : QStringLiteral("editor.sql.new"), mrYes, &m_w);
    if (answer == mrYes) {
        TEditSQLPage* page = ShownPage(script);
        (script ? m_scriptFileName : m_sqlFileName) = FILE_UNNAMED;
        {
            const QScopedValueRollback<bool> switching(m_switchingPage, true);
            memo->clear();
            memo->FlushTextChanged();
        }
        if (page) {
            page->FileName = FILE_UNNAMED;
            // A script page opened from a file carries the file's name with CustomCaption false.
            // Once cleared it goes back to the numbered caption.
            if (script && !page->CustomCaption) page->NamePattern = QStringLiteral("Page &%d");
        }
        // a new text has nothing to save
        if (script) m_w.SetScriptModified(false);
        else m_w.SetSQLModified(false);
        RenumberPages(script);
    } else if (answer == mrNo) {
        AddPage(script);
    }
    m_w.RefreshCaption();
}

void TEditSQLPageTabs::OpenFiles() {
    if (m_w.ScriptPageActive()) {
        const QStringList files = Prompter().GetOpenFileNames(QStringLiteral("Select a file..."), QString(), KLR_SQL_FILE_FILTER, &m_w);
        if (files.isEmpty()) return;
        // Each file gets a page of its own, because OpenScriptFile adds one whenever the memo
        // already holds text. From a blank page, three files with text make three pages.
        for (const QString& f : files) OpenScriptFile(f);
        m_w.SetScriptModified(false);
        m_w.RefreshCaption();
        return;
    }
    const QString file = Prompter().GetOpenFileName(QStringLiteral("Select a file..."), QString(), KLR_SQL_FILE_FILTER, &m_w);
    if (!file.isEmpty()) LoadSQLFile(file);
}

void TEditSQLPageTabs::LoadSQLFile(const QString& fileName) {
    QString text;
    // Reading comes first, so a file that cannot be opened leaves the text, the file name and the
    // recent list as they were.
    if (!ReadTextFile(fileName, text, &m_w)) return;
    m_sqlFileName = fileName;
    {
        const QScopedValueRollback<bool> switching(m_switchingPage, true);
        m_w.memSingle->setText(text);
        m_w.memSingle->FlushTextChanged();
    }
    m_w.SetSQLModified(false);
    // The page's copy of the name is set along with the window's, so both agree before the page is
    // next stored.
    if (TEditSQLPage* page = ShownPage(false)) page->FileName = fileName;
    m_w.RefreshCaption();
    m_mruSQL.Add(fileName);
    FillRecentMenus();
}

TEditSQLPage* TEditSQLPageTabs::OpenScriptFile(const QString& fileName) {
    QString text;
    if (!ReadTextFile(fileName, text, &m_w)) return nullptr;
    // Added only after the file was read, so a failed read leaves no empty page behind. AddPage
    // also shows the new page, and ShownPage below returns it.
    if (!m_w.memScript->text().trimmed().isEmpty()) AddPage(true);
    TEditSQLPage* page = ShownPage(true);
    {
        const QScopedValueRollback<bool> switching(m_switchingPage, true);
        m_w.memScript->setText(text);
        m_w.memScript->FlushTextChanged();
    }
    if (page) {
        page->NamePattern = QFileInfo(fileName).fileName();
        page->CustomCaption = false;
        page->FileName = fileName;
    }
    RenumberPages(true);
    m_scriptFileName = fileName;
    m_w.SetScriptModified(false);
    if (QWidget* top = m_w.window()) top->raise();
    m_mruSQL.Add(fileName);
    FillRecentMenus();
    return page;
}

void TEditSQLPageTabs::OpenRecentSQLFile(const QString& fileName) {
    if (m_w.ScriptPageActive()) {
        OpenScriptFile(fileName);
        m_w.SetScriptModified(false);
        m_w.RefreshCaption();
    } else {
        LoadSQLFile(fileName);
    }
}

// ---- page files ------------------------------------------------------------------------------

void TEditSQLPageTabs::SavePages(bool askName) {
    QString name = m_pagesFileName;
    if (askName || name == FILE_UNNAMED) {
        name = Prompter().GetSaveFileName(QStringLiteral("Save SQL Pages..."), m_pagesFileName == FILE_UNNAMED ? QString() : m_pagesFileName,
                                          EDITSQL_PAGES_FILE_FILTER, QStringLiteral("sqp"), &m_w);
        if (name.isEmpty()) return;
    }
    // The shown page's stored text is stale while it is being edited; without this call the file
    // would get its older text.
    StoreShownPage(false);
    std::vector<TSQLPageFileEntry> entries;
    for (const auto& page : m_sqlPages) entries.push_back({page->NamePattern, PageText(*page)});
    // m_pagesFileName and the modified flags change only after the save went through, so a failure
    // leaves the pages marked as they were.
    try {
        EDITSQL_SavePageFile(name, entries);
    } catch (const std::exception& e) {
        TfrmMessage::Execute(KLR_ErrorText(e), mlError);
        return;
    }
    m_pagesFileName = name;
    // The page file holds the texts of all SQL pages, so the hidden ones count as saved too, not
    // just the shown one.
    for (const auto& page : m_sqlPages) page->Modified = false;
    m_w.SetSQLModified(false);
    m_mruPages.Add(name);
    FillRecentMenus();
    m_w.RefreshCaption();
}

void TEditSQLPageTabs::OpenPages() {
    const QString file = Prompter().GetOpenFileName(QStringLiteral("Open SQL Pages..."), QString(), EDITSQL_PAGES_FILE_FILTER, &m_w);
    if (!file.isEmpty()) LoadPages(file);
}

void TEditSQLPageTabs::LoadPages(const QString& fileName) {
    // 1. a file that is not a page file changes no page
    std::vector<TSQLPageFileEntry> entries;
    try {
        entries = EDITSQL_LoadPageFile(fileName);
    } catch (const std::exception& e) {
        Prompter().MessageDlg(KLR_ErrorText(e), mtError, mbOK, &m_w);
        return;
    }
    // 2. the first goes into the shown page only when that page holds no text: the editor's
    // text, since the page's stored copy is only written when the user leaves the page
    for (size_t i = 0; i < entries.size(); ++i) {
        const TSQLPageFileEntry& entry = entries[i];
        // With a blank editor, a file of three entries fills the shown page and adds two; with
        // text in the editor all three are added and the text stays.
        if (i == 0 && m_w.memSingle->text().trimmed().isEmpty()) {
            TEditSQLPage* page = ShownPage(false);
            if (!page) continue;
            page->NamePattern = entry.Caption;
            page->CustomCaption = true;
            page->SQL.SetText(entry.Text);
            page->Text = entry.Text;
            {
                const QScopedValueRollback<bool> switching(m_switchingPage, true);
                m_w.memSingle->setText(entry.Text);
                m_w.memSingle->FlushTextChanged();
            }
            m_w.SetSQLModified(false);
            continue;
        }
        auto page = std::make_unique<TEditSQLPage>();
        page->FileName = FILE_UNNAMED;
        page->NamePattern = entry.Caption;
        page->CustomCaption = true;
        page->SQL.SetText(entry.Text);
        page->Text = entry.Text;
        // The page goes to the end of the list and its tab to the end of the bar, which keeps
        // equal indexes for both. The tab's caption is left empty until RenumberPages sets it.
        m_sqlPages.push_back(std::move(page));
        QSignalBlocker block(m_w.tabSQLPages);
        m_w.tabSQLPages->addTab(QString());
    }
    RenumberPages(false);
    m_pagesFileName = fileName;
    // 3.
    m_mruPages.Add(fileName);
    FillRecentMenus();
}

// ---- statement history -----------------------------------------------------------------------

QWidget* TEditSQLPageTabs::BuildHistoryPanel() {
    // Made without a parent: the caller takes the panel and has to place it in a layout or tab
    // that owns it.
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("pnlHistory"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    m_w.cbNoDuplicates = new QCheckBox(QStringLiteral("No duplicate history items"), panel);
    m_w.cbNoDuplicates->setObjectName(QStringLiteral("cbNoDuplicates"));
    layout->addWidget(m_w.cbNoDuplicates);
    auto* splitter = new QSplitter(Qt::Horizontal, panel);
    m_w.grdHistory = new QTableWidget(0, 2, splitter);
    m_w.grdHistory->setObjectName(QStringLiteral("grdHistory"));
    m_w.grdHistory->setHorizontalHeaderLabels({QStringLiteral("#"), QStringLiteral("Statement")});
    m_w.grdHistory->horizontalHeader()->setStretchLastSection(true);
    m_w.grdHistory->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_w.grdHistory->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_w.grdHistory->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_w.grdHistory->setSelectionMode(QAbstractItemView::SingleSelection);
    m_w.grdHistory->verticalHeader()->hide();
    m_w.memHistory = new TSyntaxMemo(splitter);
    m_w.memHistory->setObjectName(QStringLiteral("memHistory"));
    m_w.memHistory->setReadOnly(true);
    splitter->addWidget(m_w.grdHistory);
    splitter->addWidget(m_w.memHistory);
    splitter->setSizes({420, 300});
    layout->addWidget(splitter, 1);
    // clicked comes only from the user, not from setChecked, so SetNoDuplicateHistory can set the
    // box without calling itself again.
    connect(m_w.cbNoDuplicates, &QCheckBox::clicked, this, [this](bool on) { SetNoDuplicateHistory(on); });
    connect(m_w.grdHistory, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) { SelectHistoryRow(row); });
    connect(m_w.grdHistory, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { ChooseHistoryRow(row); });
    return panel;
}

void TEditSQLPageTabs::FillHistoryGrid() {
    const QStringList& shown = m_history.FilteredStatementHistory();
    const int count = int(shown.size());
    // Rebuilding could send currentCellChanged for half-filled rows. The signals are held back and
    // the statement pane is refreshed once, at the end.
    QSignalBlocker block(m_w.grdHistory);
    m_w.grdHistory->setRowCount(count);
    for (int r = 0; r < count; ++r) {
        // The history runs from old to new. With three entries, row 0 shows entry 2 and row 2
        // shows entry 0; the select and choose methods use the same formula.
        const int entry = count - 1 - r;  // the newest on top
        auto* number = new QTableWidgetItem(QString::number(m_history.Numbers()[size_t(entry)]));
        number->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_w.grdHistory->setItem(r, 0, number);
        m_w.grdHistory->setItem(r, 1, new QTableWidgetItem(EDITSQL_HistoryCellText(shown[entry])));
    }
    // The row index is kept, not the statement, so after an addition the pane shows whatever now
    // stands in that row. With no current row it is cleared.
    SelectHistoryRow(m_w.grdHistory->currentRow());
}

void TEditSQLPageTabs::AddToHistory(const QString& statement, bool mysql) {
    // The grid is rebuilt only when the history reports a change.
    if (m_history.Add(statement, mysql)) FillHistoryGrid();
}

void TEditSQLPageTabs::SetNoDuplicateHistory(bool value) {
    if (m_w.cbNoDuplicates->isChecked() != value) m_w.cbNoDuplicates->setChecked(value);
    m_history.SetNoDuplicates(value);
    FillHistoryGrid();
}

void TEditSQLPageTabs::SelectHistoryRow(int row) {
    const QStringList& shown = m_history.FilteredStatementHistory();
    const int entry = int(shown.size()) - 1 - row;
    // Row -1, meaning no selection, would give an entry one past the end. It ends as an empty
    // pane.
    m_w.memHistory->setText(row >= 0 && entry >= 0 && entry < shown.size() ? shown[entry] : QString());
}

void TEditSQLPageTabs::ChooseHistoryRow(int row) {
    const QStringList& shown = m_history.FilteredStatementHistory();
    const int entry = int(shown.size()) - 1 - row;
    if (row < 0 || entry < 0 || entry >= shown.size()) return;
    // Replaces the Single SQL text without raising m_switchingPage, so the change is not marked as
    // a page switch the way file loads are.
    m_w.memSingle->setText(shown[entry]);
}

bool TEditSQLPageTabs::SaveActivePage(bool askName) {
    const bool script = m_w.ScriptPageActive();
    TSyntaxMemo* memo = script ? m_w.memScript : m_w.memSingle;
    // A reference to the window's current file name, while name is a working copy. The member
    // changes only after the write succeeded, so a cancel or an error keeps the old name.
    QString& fileName = script ? m_scriptFileName : m_sqlFileName;
    QString name = fileName;
    if (askName || name == FILE_UNNAMED) {
        name = Prompter().GetSaveFileName(QStringLiteral("Enter a filename..."), fileName == FILE_UNNAMED ? QString() : fileName,
                                          KLR_SQL_FILE_FILTER, QStringLiteral("sql"), &m_w);
        if (name.isEmpty()) return false;
    }
    QSaveFile file(name);
    const QByteArray bytes = memo->text().toUtf8();
    // QSaveFile writes to a temporary file and replaces the target only in commit. A short write
    // stops before that, and the existing file keeps its content.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        Prompter().MessageDlg(QStringLiteral("Cannot save \"%1\": %2").arg(name, file.errorString()), mtError, mbOK, &m_w);
        return false;
    }
    fileName = name;
    if (TEditSQLPage* page = ShownPage(script)) {
        page->FileName = name;
        // a script page is captioned by its file
        if (script && askName) {
            page->NamePattern = QFileInfo(name).fileName();
            page->CustomCaption = false;
            RenumberPages(true);
        }
    }
    if (script) m_w.SetScriptModified(false);
    else m_w.SetSQLModified(false);
    m_w.RefreshCaption();
    return true;
}
