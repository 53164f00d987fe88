/*
 * Sorts script statements and keeps the editor's pages, recent files and history as plain data,
 * apart from two small files it reads and writes. The statement functions cut a leading block
 * comment, then test an upper-case copy, so keywords match in any case while names come from the
 * original text. Page files pass through the XML document class, whose errors leave here as
 * Exception. The recent list and the history are objects with state: the list is loaded, changed
 * and saved by path, and the history derives its shown entries from the full one.
 */
#include "uEditSQLPagesModel.h"

#include <algorithm>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>

#include "KPaths.h"
#include "tvXMLParser.h"
#include "uEditSQLSimpleModel.h"
#include "uGeneral.h"
#include "uKLR_Exceptions.h"
#include "uKLR_PasswordMask.h"

const QString EDITSQL_SCRIPT_ABORTED = QStringLiteral("Script aborted by user.");
const QString EDITSQL_IGNORE_ALL_ERRORS = QStringLiteral("Ignore all errors for this run?");
const QString EDITSQL_NOT_A_PAGES_FILE = QStringLiteral("Not a valid SQL Pages file.");
const QString EDITSQL_PAGES_FILE_FILTER = QStringLiteral("SQL Pages Files (*.sqp);;All Files (*)");

namespace {

// The statement trimmed, with a leading block comment and the blanks after it dropped
QString WithoutLeadingBlockComment(const QString& statement) {
    QString text = statement.trimmed();
    if (text.startsWith(QLatin1String("/*"))) {
        const qsizetype end = text.indexOf(QLatin1String("*/"), 2);
        text = end < 0 ? QString() : text.mid(end + 2).trimmed();
    }
    return text;
}

}  // namespace

TScriptStatementDecision EDITSQL_ScriptStatement(const QString& statement, bool createDatabaseOnClient) {
    TScriptStatementDecision decision;
    const QString original = WithoutLeadingBlockComment(statement);
    const QString upper = original.toUpper();
    if (upper.startsWith(QLatin1String("INPUT "))) {
        decision.Action = ssaInput;
        // "INPUT " is six characters long, so the rest of the original text is the name: INPUT
        // 'Sub\A.sql' gives Sub\A.sql. Quotes go before the trim, so blanks just inside them are
        // dropped too.
        decision.FileName = original.mid(6).remove(QLatin1Char('\'')).trimmed();
        return decision;
    }
    const bool connectWithPassword = upper.startsWith(QLatin1String("CONNECT ")) && upper.contains(QLatin1String("USER")) &&
                                     upper.contains(QLatin1String("PASSWORD"));
    // Single-line comments count as comments too: they are turned into block comments first
    QString bare = ReCommentText(upper);
    RemoveCommentsFromStatement(bare);
    const bool createDatabase = createDatabaseOnClient && upper.startsWith(QLatin1String("CREATE DATABASE"));
    // The bare text serves only to find statements with nothing left to run, an empty one
    // included. INPUT has already returned above.
    if (connectWithPassword || createDatabase || bare.trimmed().isEmpty())
        decision.Action = ssaSkip;
    return decision;
}

QString EDITSQL_ScriptTransactionText(bool autoCommit, TScriptWorkEnd end) {
    // Autocommit wins over the given end, since no transaction of the script's own is left to
    // describe.
    if (autoCommit) return QStringLiteral("Autocommit: each statement of the script was committed as it ran");
    switch (end) {
        case TScriptWorkEnd::Committed:
            return QStringLiteral("Committed: the script's COMMIT ended its transaction");
        case TScriptWorkEnd::RolledBack:
            return QStringLiteral("Rolled back: the script's ROLLBACK ended its transaction");
        case TScriptWorkEnd::Open:
            break;
    }
    return QStringLiteral("Not committed: Commit or Rollback ends the script's changes, definitions too");
}

TScriptWorkEnd EDITSQL_ScriptStatementEnd(const QString& statement) {
    QString bare = ReCommentText(WithoutLeadingBlockComment(statement).toUpper());
    RemoveCommentsFromStatement(bare);
    // Semicolons go and blanks collapse, so whole words are compared: "commit work;" becomes
    // COMMIT, WORK and counts as committed, while "ROLLBACK TO A" holds TO and stays Open.
    const QStringList words = bare.simplified().remove(QLatin1Char(';')).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty() || words.contains(QLatin1String("RETAIN")) || words.contains(QLatin1String("TO")) ||
        words.contains(QLatin1String("SAVEPOINT")))
        return TScriptWorkEnd::Open;
    if (words.first() == QLatin1String("COMMIT")) return TScriptWorkEnd::Committed;
    if (words.first() == QLatin1String("ROLLBACK")) return TScriptWorkEnd::RolledBack;
    return TScriptWorkEnd::Open;
}

QString EDITSQL_ScriptProcessedText(qint64 milliseconds) {
    return QStringLiteral("Script processed in ") + SQLSIMPLE_DurationText(milliseconds);
}

QString EDITSQL_ScriptErrorMessage(const QStringList& messages) {
    QString text = messages.join(QStringLiteral("\r\n"));
    // The search runs over the joined messages and minds case, so the first match also drops the
    // messages after it.
    const qsizetype at = text.indexOf(QLatin1String("STATEMENT"));
    if (at >= 0) text.truncate(at);
    return text;
}

QString EDITSQL_ScriptErrorDialogText(const QString& message) {
    return QStringLiteral("Script Error:\n\r") + message;
}

QString EDITSQL_PageTabText(const QString& caption, int pageNumber) {
    // "Page &%d" with 3 gives "Page &3"; "Orders" with 2 has no place for the number and gives "&2
    // Orders". The caption is filled in last, so a percent sign in it is not taken for a
    // placeholder.
    if (caption.contains(QLatin1String("%d"))) return QString(caption).replace(QLatin1String("%d"), QString::number(pageNumber));
    return QStringLiteral("&%1 %2").arg(pageNumber).arg(caption);
}

QString EDITSQL_RenamePageTitle(const QString& tabText) {
    return QStringLiteral("Rename Page \"") + QString(tabText).remove(QLatin1Char('&')) + QStringLiteral("\"");
}

// ---- page files ----

void EDITSQL_SavePageFile(const QString& fileName, const std::vector<TSQLPageFileEntry>& pages) {
    TtvXMLFile document;
    TtvXMLNode* root = document.AddNode(QStringLiteral("SQLPAGES"));
    // Pages are written in the order given, and loading returns them in file order, so the tab
    // order survives a round trip.
    for (const TSQLPageFileEntry& page : pages) {
        TtvXMLNode* node = root->AddNode(QStringLiteral("SQLPAGE"));
        node->SetLevel(1);
        node->AddAttribute(QStringLiteral("PAGE_NAME"), page.Caption);
        node->AddAttribute(QStringLiteral("PAGE_VALUE"), page.Text);
    }
    try {
        document.SaveToFile(fileName);
    } catch (const EtvXMLError& e) {
        throw Exception(QString::fromUtf8(e.what()));
    }
}

std::vector<TSQLPageFileEntry> EDITSQL_LoadPageFile(const QString& fileName) {
    TtvXMLFile document;
    try {
        document.LoadFromFile(fileName);
    } catch (const EtvXMLParseError&) {
        throw Exception(EDITSQL_NOT_A_PAGES_FILE);
    } catch (const EtvXMLError& e) {
        throw Exception(QString::fromUtf8(e.what()));
    }
    TtvXMLNode* root = document.NodeByTagname(QStringLiteral("SQLPAGES"));
    if (!root) throw Exception(EDITSQL_NOT_A_PAGES_FILE);
    std::vector<TSQLPageFileEntry> pages;
    for (int i = 0; i < root->GetNodeCount(); ++i) {
        TtvXMLNode* node = root->GetNode(i);
        // Other elements under the root are passed over. A page without one of the attributes is
        // still added, with that field empty.
        if (node->TagName().compare(QLatin1String("SQLPAGE"), Qt::CaseInsensitive) != 0) continue;
        TSQLPageFileEntry entry;
        if (TtvXMLAttribute* a = node->AttributeByName(QStringLiteral("PAGE_NAME"))) entry.Caption = a->Value();
        if (TtvXMLAttribute* a = node->AttributeByName(QStringLiteral("PAGE_VALUE"))) entry.Text = a->Value();
        pages.push_back(entry);
    }
    return pages;
}

// ---- recent files ----

void TSQLRecentFiles::Load(const QString& fileName) {
    m_items.clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (const QString& line : lines) {
        const QString name = line.trimmed();
        // A line with control characters is no file name anybody typed
        const bool junk = std::any_of(name.begin(), name.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
        // Keeping the first of two equal names keeps the more recent place, as the newest stands
        // on top. The trim comes first, so only control characters inside a name reject the line.
        if (name.isEmpty() || junk || m_items.contains(name)) continue;
        m_items << name;
        // Only accepted names count towards the limit; blank or repeated lines use up no place.
        if (m_items.size() == MaxEntries) break;
    }
}

void TSQLRecentFiles::Save(const QString& fileName) const {
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    // QSaveFile writes to a temporary file that commit() puts in place of the old one, so a failed
    // write leaves the previous list intact.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) return;
    for (const QString& item : m_items) file.write((item + QLatin1Char('\n')).toUtf8());
    file.commit();
}

void TSQLRecentFiles::Add(const QString& name) {
    if (name.trimmed().isEmpty()) return;
    // Removing first prevents a second entry. Names compare exactly, so two spellings that differ
    // in case are two entries.
    m_items.removeAll(name);
    m_items.prepend(name);
    while (m_items.size() > MaxEntries) m_items.removeLast();
}

void TSQLRecentFiles::Remove(const QString& name) { m_items.removeAll(name); }

QString EDITSQL_RecentSQLFilesPath() { return QDir(KPaths::DataDir()).filePath(QStringLiteral("sqledit.mru")); }
QString EDITSQL_RecentPagesFilesPath() { return QDir(KPaths::DataDir()).filePath(QStringLiteral("sqleditp.mru")); }

// ---- statement history ----

bool TEditSQLStatementHistory::Show(const QString& statement) {
    if (m_noDuplicates)
        for (const QString& s : m_filtered)
            if (s.compare(statement, Qt::CaseInsensitive) == 0) return false;
    m_filtered << statement;
    // Counted after the append, so the first shown entry is 1. This list runs parallel to
    // m_filtered, and both must grow and be cleared together.
    m_numbers.push_back(int(m_filtered.size()));
    return true;
}

bool TEditSQLStatementHistory::Add(const QString& statement, bool mysql) {
    // Masking comes before storing, so the duplicate test also compares masked texts. A statement
    // that is not shown still stays in m_all and returns when duplicates are allowed again.
    m_all << MaskPasswordLiterals(statement.trimmed(), mysql);
    return Show(m_all.last());
}

void TEditSQLStatementHistory::SetNoDuplicates(bool value) {
    // Set before the rebuild because Show reads it. With duplicates hidden, the history A, a, B
    // shows A and B, numbered 1 and 2.
    m_noDuplicates = value;
    m_filtered.clear();
    m_numbers.clear();
    for (const QString& s : m_all) Show(s);
}

QString EDITSQL_HistoryCellText(const QString& statement) { return SQLSIMPLE_OneLine(statement); }
