// The SQL editor's pages of text, a part the window owns: the page tabs on both editor pages
// (Single SQL and script), each page's text, file and caret while another is shown, the file
// commands (New, Open, Save, Save As, the recent files), the page files of the Single SQL page and
// the "History" tab with the statements prepared in the window.
//
// The window makes the part once (its child, freed with it); the part wires the tab bars and the
// page commands the window built (ConnectCommands) and makes the history panel. The recent files
// are shared by every window: read when a window is constructed (Reset), written when it goes
// (SaveRecentFiles). The part asks the user through the prompter, over the window. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include <QtCore/QObject>
#include <QtCore/QString>

#include "uEditSQLPagesModel.h"
#include "uKLR_StringList.h"
#include "uSyntaxEditorAids.h"

class QWidget;
class TfrmEditSQL;

// One tab of a page's tab set (the first of each page set is made at construction)
class TEditSQLPage {
public:
    KStringList SQL;       // the page's lines while another page is shown
    QString Text;          // the same text exactly as the editor held it
    QString FileName;      // "-Unnamed-" when new
    bool Modified = false;
    bool CustomCaption = false;
    QString NamePattern = QStringLiteral("Page &%d");  // the caption
    int PageNumber = 1;
    TMemoInfo ViewState;
    QString GetFullPageName() const;
};

class TEditSQLPageTabs : public QObject {
    Q_OBJECT
public:
    explicit TEditSQLPageTabs(TfrmEditSQL& window);

    // The tab bars' and the page commands' wiring, the recent-file menus
    void ConnectCommands();
    // One page in each tab set, no file, the recent files read
    void Reset();
    void SaveRecentFiles();
    // The "History" tab's panel; made once
    QWidget* BuildHistoryPanel();

    // ---- pages ----
    const std::vector<std::unique_ptr<TEditSQLPage>>& Pages(bool script) const { return script ? m_scriptPages : m_sqlPages; }
    // The page the editor shows (nil before the first)
    TEditSQLPage* ShownPage(bool script) const;
    // Adds a page to the Single SQL (script false) or script tab set and shows it
    TEditSQLPage* AddPage(bool script);
    void DeletePage(bool script);
    void RenamePage(bool script);
    void RenumberPages(bool script);
    // Only the tab set of the shown editor page carries texts
    void RefreshTabTexts();
    // The tab sets' change: stores the shown page and shows the page of the new tab
    void PageTabChanged(bool script, int index);
    // An editor's text set as a page switch sets it: not an edit of the user's
    void SetTextQuietly(bool script, const QString& text);
    // The text changes of a page switch are not the user's edits
    bool Switching() const { return m_switchingPage; }

    // ---- files ----
    QString FileName(bool script) const { return script ? m_scriptFileName : m_sqlFileName; }
    void SetFileName(bool script, const QString& name) { (script ? m_scriptFileName : m_sqlFileName) = name; }
    QString PagesFileName() const { return m_pagesFileName; }
    void NewText();
    void OpenFiles();
    void LoadSQLFile(const QString& fileName);
    TEditSQLPage* OpenScriptFile(const QString& fileName);
    void OpenRecentSQLFile(const QString& fileName);
    // Saves the active page's text to its file (asked for when it has none, or askName); false
    // when nothing was saved
    bool SaveActivePage(bool askName);
    void SavePages(bool askName);
    void OpenPages();
    void LoadPages(const QString& fileName);
    TSQLRecentFiles& RecentSQLFiles() { return m_mruSQL; }
    TSQLRecentFiles& RecentPagesFiles() { return m_mruPages; }

    // ---- the statement history ----
    const TEditSQLStatementHistory& History() const { return m_history; }
    // A statement prepared in the window (masked for MySQL's text rules when mysql)
    void AddToHistory(const QString& statement, bool mysql);
    void SetNoDuplicateHistory(bool value);
    void SelectHistoryRow(int row);
    void ChooseHistoryRow(int row);

private:
    void StoreShownPage(bool script);
    void ShowPage(bool script, int index);
    void FillRecentMenus();
    void FillHistoryGrid();

    TfrmEditSQL& m_w;
    std::vector<std::unique_ptr<TEditSQLPage>> m_sqlPages, m_scriptPages;
    QString m_sqlFileName, m_scriptFileName, m_pagesFileName;
    bool m_switchingPage = false;
    bool m_deletingPage = false;
    int m_shownTab[2] = {-1, -1};  // the page shown in each editor, by tab index
    TSQLRecentFiles m_mruSQL, m_mruPages;
    TEditSQLStatementHistory m_history;
};
