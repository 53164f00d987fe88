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
#include "fEditSQL.h"
#include "fMessage.h"
#include "uDSAMessage.h"
#include "uEditSQLModel.h"
#include "uGeneral.h"
#include "uKLR_Exceptions.h"
#include "uSyntaxEditor.h"

namespace {

QString EditSQLPagesErrorText(const std::exception& e) {
    if (const auto* k = dynamic_cast<const Exception*>(&e)) return k->Message();
    return QString::fromUtf8(e.what());
}

// A file's text (UTF-8); the error is shown and false answered when it cannot be read
bool ReadTextFile(const QString& fileName, QString& text, QWidget* parent) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        Prompter().MessageDlg(QStringLiteral("Cannot open \"%1\": %2").arg(fileName, file.errorString()), mtError, mbOK, parent);
        return false;
    }
    text = QString::fromUtf8(file.readAll());
    return true;
}

// The page's text as it was stored: its exact text, or its lines when it has none
QString PageText(const TfrmEditSQL::TSQLPage& page) {
    return page.Text.isNull() ? page.SQL.Lines().join(QLatin1Char('\n')) : page.Text;
}

}  // namespace

// ---- wiring ----------------------------------------------------------------------------------

void TfrmEditSQL::ConnectPageCommands() {
    connect(tabSQLPages, &QTabBar::currentChanged, this, [this](int index) { PageTabChanged(false, index); });
    connect(tabScriptPages, &QTabBar::currentChanged, this, [this](int index) { PageTabChanged(true, index); });
    for (QTabBar* bar : {tabSQLPages, tabScriptPages}) {
        bar->setExpanding(false);
        bar->setContextMenuPolicy(Qt::ActionsContextMenu);
        bar->addActions({aPageAdd, aPageDelete, aPageRename, aPageFirst, aPageLast});
    }
    tbSQLPages->addActions({aPageRename, aPageLoad, aPageSave, aPageSaveAs});
    tbScriptPages->addAction(aPageRename);
    // The recent files: SQL and script files on both pages, page files on the Single SQL page
    mruSQL = new QMenu(QStringLiteral("Reopen"), this);
    mruSQL->setObjectName(QStringLiteral("mruSQL"));
    mruPages = new QMenu(QStringLiteral("Reopen Pages"), this);
    mruPages->setObjectName(QStringLiteral("mruPages"));
    tbSQLMain->insertAction(aSave, mruSQL->menuAction());
    tbScriptMain->insertAction(aSave, mruSQL->menuAction());
    tbSQLPages->addAction(mruPages->menuAction());
    for (QComboBox* box : {cbSelectConnection, cbSelectConnectionScript})
        connect(box, &QComboBox::activated, this, [this, box](int index) { m_conn->ConnectionBoxChanged(box, index); });
}

void TfrmEditSQL::FillRecentMenus() {
    if (!mruSQL) return;
    mruSQL->clear();
    for (const QString& name : m_mruSQL.Items())
        mruSQL->addAction(name, this, [this, name] { OpenRecentSQLFile(name); });
    mruSQL->menuAction()->setEnabled(!m_mruSQL.Items().isEmpty());
    mruPages->clear();
    for (const QString& name : m_mruPages.Items()) mruPages->addAction(name, this, [this, name] { LoadPages(name); });
    mruPages->menuAction()->setEnabled(!m_mruPages.Items().isEmpty());
}

// ---- pages -----------------------------------------------------------------------------------

TfrmEditSQL::TSQLPage* TfrmEditSQL::ShownPage(bool script) const {
    const auto& pages = script ? m_scriptPages : m_sqlPages;
    const int index = m_shownTab[script ? 1 : 0];
    return index >= 0 && index < int(pages.size()) ? pages[size_t(index)].get() : nullptr;
}

void TfrmEditSQL::RefreshTabTexts() {
    // Only the tab set of the shown editor page carries texts, so the accelerators of the
    // hidden one do not act
    const bool script = ScriptPageActive();
    for (bool which : {false, true}) {
        QTabBar* bar = which ? tabScriptPages : tabSQLPages;
        const auto& pages = which ? m_scriptPages : m_sqlPages;
        for (int i = 0; i < bar->count() && i < int(pages.size()); ++i)
            bar->setTabText(i, which == script ? pages[size_t(i)]->GetFullPageName() : QString());
    }
    aPageDelete->setEnabled((script ? m_scriptPages : m_sqlPages).size() > 1);
}

void TfrmEditSQL::RenumberPages(bool script) {
    auto& pages = script ? m_scriptPages : m_sqlPages;
    for (size_t i = 0; i < pages.size(); ++i) pages[i]->PageNumber = int(i) + 1;
    RefreshTabTexts();
}

TfrmEditSQL::TSQLPage* TfrmEditSQL::AddPage(bool script) {
    auto& pages = script ? m_scriptPages : m_sqlPages;
    QTabBar* bar = script ? tabScriptPages : tabSQLPages;
    auto page = std::make_unique<TSQLPage>();
    page->FileName = FILE_UNNAMED;
    page->PageNumber = bar->count() + 1;
    TSQLPage* raw = page.get();
    pages.push_back(std::move(page));
    {
        // The first tab of an empty set becomes current by itself: it is shown below
        QSignalBlocker block(bar);
        bar->addTab(raw->GetFullPageName());
    }
    RenumberPages(script);
    bar->setCurrentIndex(bar->count() - 1);
    if (m_shownTab[script ? 1 : 0] != bar->count() - 1) PageTabChanged(script, bar->count() - 1);
    return raw;
}

void TfrmEditSQL::StoreShownPage(bool script) {
    TSQLPage* page = ShownPage(script);
    if (!page) return;
    TSyntaxMemo* memo = script ? memScript : memSingle;
    page->Text = memo->text();
    page->SQL.SetText(page->Text);
    GetMemoInfo(memo, page->ViewState);
    page->Modified = script ? m_scriptModified : m_sqlModified;
    page->FileName = script ? m_scriptFileName : m_sqlFileName;
}

void TfrmEditSQL::ShowPage(bool script, int index) {
    auto& pages = script ? m_scriptPages : m_sqlPages;
    if (index < 0 || index >= int(pages.size())) return;
    TSQLPage* page = pages[size_t(index)].get();
    TSyntaxMemo* memo = script ? memScript : memSingle;
    const QScopedValueRollback<bool> switching(m_switchingPage, true);
    memo->setText(PageText(*page));
    memo->FlushTextChanged();
    SetMemoInfo(memo, page->ViewState);
}

void TfrmEditSQL::PageTabChanged(bool script, int index) {
    auto& pages = script ? m_scriptPages : m_sqlPages;
    if (index < 0 || index >= int(pages.size())) return;
    // the memo's text changes of the switch are not the user's edits
    const QScopedValueRollback<bool> switching(m_switchingPage, true);
    // the page left is stored, the chosen one shown, unless a deletion shows it
    if (!m_deletingPage) {
        if (m_shownTab[script ? 1 : 0] != index) StoreShownPage(script);
        ShowPage(script, index);
    }
    m_shownTab[script ? 1 : 0] = index;
    // the window takes the page's file and modified state
    TSQLPage* page = pages[size_t(index)].get();
    if (script) {
        m_scriptModified = page->Modified;
        m_scriptFileName = page->FileName;
    } else {
        m_sqlModified = page->Modified;
        m_sqlFileName = page->FileName;
    }
    RefreshCaption();
}

void TfrmEditSQL::DeletePage(bool script) {
    auto& pages = script ? m_scriptPages : m_sqlPages;
    QTabBar* bar = script ? tabScriptPages : tabSQLPages;
    TSyntaxMemo* memo = script ? memScript : memSingle;
    if (pages.size() <= 1 || m_exec->Running()) return;
    // 1. a modified page is deleted only once it was saved or the user lets its text go
    const bool modified = script ? m_scriptModified : m_sqlModified;
    if (modified && !memo->text().trimmed().isEmpty()) {
        const int answer = Prompter().MessageDlg(
            (script ? QStringLiteral("Script") : QStringLiteral("SQL")) +
                QStringLiteral(" has been modified, do you want to save it before deleting the page?"),
            mtConfirmation, mbYesNoCancel, this);
        if (answer == mrCancel) return;
        if (answer == mrYes && !SaveActivePage(false)) return;
    }
    // the tab bar's change of the deletion shows no page of its own
    {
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
        TSQLPage* page = pages[size_t(shown)].get();
        if (script) {
            m_scriptFileName = page->FileName;
            m_scriptModified = page->Modified;
        } else {
            m_sqlFileName = page->FileName;
            m_sqlModified = page->Modified;
        }
        RenumberPages(script);
    }
    RefreshCaption();
}

void TfrmEditSQL::RenamePage(bool script) {
    TSQLPage* page = ShownPage(script);
    if (!page) return;
    QString caption = page->NamePattern;
    if (!Prompter().InputQuery(EDITSQL_RenamePageTitle(page->GetFullPageName()),
                               QStringLiteral("Enter new pagename (%d = page number): "), caption, this))
        return;
    if (caption.isEmpty()) return;
    page->NamePattern = caption;
    page->CustomCaption = true;
    RenumberPages(script);
}

// ---- file commands ---------------------------------------------------------------------------

void TfrmEditSQL::NewText() {
    const bool script = ScriptPageActive();
    TSyntaxMemo* memo = script ? memScript : memSingle;
    int answer = mrYes;
    if (!memo->text().trimmed().isEmpty())
        answer = DSAIdentsMessageDlg(script ? QStringLiteral("Clear current script?") : QStringLiteral("Clear current SQL?"),
                                     mtConfirmation, mbYesNoCancel, 0,
                                     script ? QStringLiteral("editor.script.new") : QStringLiteral("editor.sql.new"), mrYes, this);
    if (answer == mrYes) {
        TSQLPage* page = ShownPage(script);
        (script ? m_scriptFileName : m_sqlFileName) = FILE_UNNAMED;
        {
            const QScopedValueRollback<bool> switching(m_switchingPage, true);
            memo->clear();
            memo->FlushTextChanged();
        }
        if (page) {
            page->FileName = FILE_UNNAMED;
            if (script && !page->CustomCaption) page->NamePattern = QStringLiteral("Page &%d");
        }
        // a new text has nothing to save
        if (script) SetScriptModified(false);
        else SetSQLModified(false);
        RenumberPages(script);
    } else if (answer == mrNo) {
        AddPage(script);
    }
    RefreshCaption();
}

void TfrmEditSQL::OpenFiles() {
    if (ScriptPageActive()) {
        const QStringList files = Prompter().GetOpenFileNames(QStringLiteral("Select a file..."), QString(), EDITSQL_SQL_FILE_FILTER, this);
        if (files.isEmpty()) return;
        for (const QString& f : files) OpenScriptFile(f);
        SetScriptModified(false);
        RefreshCaption();
        return;
    }
    const QString file = Prompter().GetOpenFileName(QStringLiteral("Select a file..."), QString(), EDITSQL_SQL_FILE_FILTER, this);
    if (!file.isEmpty()) LoadSQLFile(file);
}

void TfrmEditSQL::LoadSQLFile(const QString& fileName) {
    QString text;
    if (!ReadTextFile(fileName, text, this)) return;
    m_sqlFileName = fileName;
    {
        const QScopedValueRollback<bool> switching(m_switchingPage, true);
        memSingle->setText(text);
        memSingle->FlushTextChanged();
    }
    SetSQLModified(false);
    if (TSQLPage* page = ShownPage(false)) page->FileName = fileName;
    RefreshCaption();
    m_mruSQL.Add(fileName);
    FillRecentMenus();
}

TfrmEditSQL::TSQLPage* TfrmEditSQL::OpenScriptFile(const QString& fileName) {
    QString text;
    if (!ReadTextFile(fileName, text, this)) return nullptr;
    if (!memScript->text().trimmed().isEmpty()) AddPage(true);
    TSQLPage* page = ShownPage(true);
    {
        const QScopedValueRollback<bool> switching(m_switchingPage, true);
        memScript->setText(text);
        memScript->FlushTextChanged();
    }
    if (page) {
        page->NamePattern = QFileInfo(fileName).fileName();
        page->CustomCaption = false;
        page->FileName = fileName;
    }
    RenumberPages(true);
    m_scriptFileName = fileName;
    SetScriptModified(false);
    if (QWidget* top = window()) top->raise();
    m_mruSQL.Add(fileName);
    FillRecentMenus();
    return page;
}

void TfrmEditSQL::OpenRecentSQLFile(const QString& fileName) {
    if (ScriptPageActive()) {
        OpenScriptFile(fileName);
        SetScriptModified(false);
        RefreshCaption();
    } else {
        LoadSQLFile(fileName);
    }
}

// ---- page files ------------------------------------------------------------------------------

void TfrmEditSQL::SavePages(bool askName) {
    QString name = m_pagesFileName;
    if (askName || name == FILE_UNNAMED) {
        name = Prompter().GetSaveFileName(QStringLiteral("Save SQL Pages..."), m_pagesFileName == FILE_UNNAMED ? QString() : m_pagesFileName,
                                          EDITSQL_PAGES_FILE_FILTER, QStringLiteral("sqp"), this);
        if (name.isEmpty()) return;
    }
    StoreShownPage(false);
    std::vector<TSQLPageFileEntry> entries;
    for (const auto& page : m_sqlPages) entries.push_back({page->NamePattern, PageText(*page)});
    try {
        EDITSQL_SavePageFile(name, entries);
    } catch (const std::exception& e) {
        TfrmMessage::Execute(EditSQLPagesErrorText(e), mlError);
        return;
    }
    m_pagesFileName = name;
    for (const auto& page : m_sqlPages) page->Modified = false;
    SetSQLModified(false);
    m_mruPages.Add(name);
    FillRecentMenus();
    RefreshCaption();
}

void TfrmEditSQL::OpenPages() {
    const QString file = Prompter().GetOpenFileName(QStringLiteral("Open SQL Pages..."), QString(), EDITSQL_PAGES_FILE_FILTER, this);
    if (!file.isEmpty()) LoadPages(file);
}

void TfrmEditSQL::LoadPages(const QString& fileName) {
    // 1. a file that is not a page file changes no page
    std::vector<TSQLPageFileEntry> entries;
    try {
        entries = EDITSQL_LoadPageFile(fileName);
    } catch (const std::exception& e) {
        Prompter().MessageDlg(EditSQLPagesErrorText(e), mtError, mbOK, this);
        return;
    }
    // 2. the first goes into the shown page only when that page holds no text: the editor's
    // text, since the page's stored copy is only written when the user leaves the page
    for (size_t i = 0; i < entries.size(); ++i) {
        const TSQLPageFileEntry& entry = entries[i];
        if (i == 0 && memSingle->text().trimmed().isEmpty()) {
            TSQLPage* page = ShownPage(false);
            if (!page) continue;
            page->NamePattern = entry.Caption;
            page->CustomCaption = true;
            page->SQL.SetText(entry.Text);
            page->Text = entry.Text;
            {
                const QScopedValueRollback<bool> switching(m_switchingPage, true);
                memSingle->setText(entry.Text);
                memSingle->FlushTextChanged();
            }
            SetSQLModified(false);
            continue;
        }
        auto page = std::make_unique<TSQLPage>();
        page->FileName = FILE_UNNAMED;
        page->NamePattern = entry.Caption;
        page->CustomCaption = true;
        page->SQL.SetText(entry.Text);
        page->Text = entry.Text;
        m_sqlPages.push_back(std::move(page));
        QSignalBlocker block(tabSQLPages);
        tabSQLPages->addTab(QString());
    }
    RenumberPages(false);
    m_pagesFileName = fileName;
    // 3.
    m_mruPages.Add(fileName);
    FillRecentMenus();
}

// ---- statement history -----------------------------------------------------------------------

QWidget* TfrmEditSQL::BuildHistoryPanel() {
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("pnlHistory"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    cbNoDuplicates = new QCheckBox(QStringLiteral("No duplicate history items"), panel);
    cbNoDuplicates->setObjectName(QStringLiteral("cbNoDuplicates"));
    layout->addWidget(cbNoDuplicates);
    auto* splitter = new QSplitter(Qt::Horizontal, panel);
    grdHistory = new QTableWidget(0, 2, splitter);
    grdHistory->setObjectName(QStringLiteral("grdHistory"));
    grdHistory->setHorizontalHeaderLabels({QStringLiteral("#"), QStringLiteral("Statement")});
    grdHistory->horizontalHeader()->setStretchLastSection(true);
    grdHistory->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    grdHistory->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdHistory->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdHistory->setSelectionMode(QAbstractItemView::SingleSelection);
    grdHistory->verticalHeader()->hide();
    memHistory = new TSyntaxMemo(splitter);
    memHistory->setObjectName(QStringLiteral("memHistory"));
    memHistory->setReadOnly(true);
    splitter->addWidget(grdHistory);
    splitter->addWidget(memHistory);
    splitter->setSizes({420, 300});
    layout->addWidget(splitter, 1);
    connect(cbNoDuplicates, &QCheckBox::clicked, this, [this](bool on) { SetNoDuplicateHistory(on); });
    connect(grdHistory, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) { SelectHistoryRow(row); });
    connect(grdHistory, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { ChooseHistoryRow(row); });
    return panel;
}

void TfrmEditSQL::FillHistoryGrid() {
    const QStringList& shown = m_history.FilteredStatementHistory();
    const int count = int(shown.size());
    QSignalBlocker block(grdHistory);
    grdHistory->setRowCount(count);
    for (int r = 0; r < count; ++r) {
        const int entry = count - 1 - r;  // the newest on top
        auto* number = new QTableWidgetItem(QString::number(m_history.Numbers()[size_t(entry)]));
        number->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grdHistory->setItem(r, 0, number);
        grdHistory->setItem(r, 1, new QTableWidgetItem(EDITSQL_HistoryCellText(shown[entry])));
    }
    SelectHistoryRow(grdHistory->currentRow());
}

void TfrmEditSQL::SetNoDuplicateHistory(bool value) {
    if (cbNoDuplicates->isChecked() != value) cbNoDuplicates->setChecked(value);
    m_history.SetNoDuplicates(value);
    FillHistoryGrid();
}

void TfrmEditSQL::SelectHistoryRow(int row) {
    const QStringList& shown = m_history.FilteredStatementHistory();
    const int entry = int(shown.size()) - 1 - row;
    memHistory->setText(row >= 0 && entry >= 0 && entry < shown.size() ? shown[entry] : QString());
}

void TfrmEditSQL::ChooseHistoryRow(int row) {
    const QStringList& shown = m_history.FilteredStatementHistory();
    const int entry = int(shown.size()) - 1 - row;
    if (row < 0 || entry < 0 || entry >= shown.size()) return;
    memSingle->setText(shown[entry]);
}

bool TfrmEditSQL::SaveActivePage(bool askName) {
    const bool script = ScriptPageActive();
    TSyntaxMemo* memo = script ? memScript : memSingle;
    QString& fileName = script ? m_scriptFileName : m_sqlFileName;
    QString name = fileName;
    if (askName || name == FILE_UNNAMED) {
        name = Prompter().GetSaveFileName(QStringLiteral("Enter a filename..."), fileName == FILE_UNNAMED ? QString() : fileName,
                                          EDITSQL_SQL_FILE_FILTER, QStringLiteral("sql"), this);
        if (name.isEmpty()) return false;
    }
    QSaveFile file(name);
    const QByteArray bytes = memo->text().toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        Prompter().MessageDlg(QStringLiteral("Cannot save \"%1\": %2").arg(name, file.errorString()), mtError, mbOK, this);
        return false;
    }
    fileName = name;
    if (TSQLPage* page = ShownPage(script)) {
        page->FileName = name;
        // a script page is captioned by its file
        if (script && askName) {
            page->NamePattern = QFileInfo(name).fileName();
            page->CustomCaption = false;
            RenumberPages(true);
        }
    }
    if (script) SetScriptModified(false);
    else SetSQLModified(false);
    RefreshCaption();
    return true;
}
