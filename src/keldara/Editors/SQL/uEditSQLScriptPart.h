// The SQL editor's "SQL Script" page, a part the window owns: the page's controls, the
// connectivity library's script executor on the window's transaction, the run on the main thread
// with the statements the window handles itself (INPUT, CONNECT, CREATE DATABASE), the error
// dialog with "Ignore all errors for this run?", cancelling between statements, the nested
// executors of INPUT files (freed last first) and the lines that other tools add to the script.
//
// The window makes the part once (its child, freed with it) and builds the page through it; the
// part makes its executor when the window has a connection (CreateExecutor) and frees it when the
// window lets the connection go (FreeExecutor). A run enters and leaves the window's running
// state; the part asks the user only through the prompter, over the window. Main thread only.
#pragma once

#include <vector>

#include <QtCore/QElapsedTimer>
#include <QtCore/QObject>
#include <QtCore/QStringList>

#include "uEditSQLPagesModel.h"
#include "uKLR_StringList.h"

class QWidget;
class TfrmEditSQL;
class TKLR_Script;

class TEditSQLScriptPart : public QObject {
    Q_OBJECT
public:
    explicit TEditSQLScriptPart(TfrmEditSQL& window);
    ~TEditSQLScriptPart() override;

    // The page ("tsScript") with its bars, the script memo and its messages; made once
    QWidget* BuildPage();
    // The executor on the window's connection and transaction; a connection without one hides
    // the page
    void CreateExecutor();
    // The nested executors, then the executor itself
    void FreeExecutor();
    TKLR_Script* Executor() const { return m_script; }

    // Runs the selection of the script, or the whole script (the Run command on the script page)
    void Execute();
    // The executor's handlers
    void ScriptStatement(TKLR_Script* sender, QString& statement, bool& skip);
    void ScriptError(const KStringList& messages, bool& raiseException);
    // The "Script Error:" dialog; true when the user chose Ignore (at once after "Ignore all")
    bool AskIgnoreScriptError(const QString& message);
    // Frees the nested executors of INPUT, last first
    void DestroyScriptComponents();
    const std::vector<TKLR_Script*>& ScriptComponents() const { return m_scriptComponents; }
    bool Running() const { return m_scriptRunning; }
    // A cancel: the run stops before its next statement
    void Cancel() { m_scriptCancelled = true; }
    QString MessageText() const;
    // The error lines in red, the rest in the window's text colour
    void AppendMessage(const QString& text, bool error);

    // The script's lines for a caller that fills them on the main thread and returns to the
    // event loop; the memo then shows what it added
    KStringList* ScriptLines();
    void AddScriptLine(const QString& line);

private:
    void RunNestedScript(const QString& fileName);

    TfrmEditSQL& m_w;
    TKLR_Script* m_script = nullptr;
    std::vector<TKLR_Script*> m_scriptComponents;
    QStringList m_inputChain;  // the files of the INPUTs running, outermost first
    bool m_scriptRunning = false;
    bool m_ignoreAllScriptErrors = false;
    // The user chose Abort in a script error dialog: the error that ends the run was shown
    bool m_scriptAbortAsked = false;
    // The error that stopped the script is on the script page already (told as it came)
    bool m_scriptStopErrorShown = false;
    // The last COMMIT or ROLLBACK of the run (Open: none, or work after it)
    TScriptWorkEnd m_scriptWorkEnd = TScriptWorkEnd::Open;
    bool m_scriptCancelled = false;
    int m_scriptStatementCount = 0;
    QElapsedTimer m_scriptTick;
    KStringList m_scriptLines;
};
