/*
 * Holds helpers shared by the shell: wait cursors, counting and deleting a relation's rows, status
 * messages, settings access and the statement terminator. The two row commands share one pattern:
 * a transaction of their own, commit on success, rollback and rethrow on failure, and a message
 * once the database objects are freed. The other functions mostly pass their work on to the main
 * window services or the settings.
 */
#include "uAlgemeen.h"

#include <memory>

#include <QtCore/QTimer>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

#include "KPrompter.h"
#include "uMainWindowServices.h"
#include "uShellServices.h"
#include "tvSettings.h"
#include "uGeneralGUI.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_Exceptions.h"
#include "uKLR_Statement.h"

namespace {

// Set once by the unit's initialisation, then by the main window
struct TInitTerminator {
    TInitTerminator() { SetStatementTerminator(QStringLiteral("^!")); }
} g_initTerminator;

QString KindOf(IKLR_Relation* relation, bool lowerCase) {
    QString kind = QStringLiteral("???");
    // Table is tested first, so a relation that supports both interfaces is called a table.
    if (Supports<IKLR_Table>(relation)) kind = QStringLiteral("Table");
    else if (Supports<IKLR_View>(relation)) kind = QStringLiteral("View");
    return lowerCase && kind != QLatin1String("???") ? kind.toLower() : kind;
}

// The hourglass for as long as the object lives

}  // namespace

void StartWaitCursor() {
    ScreenWaitCursor();
    if (TKLR_Connection* c = KLR_CurrentConnection()) c->WaitCursor();
}

void EndWaitCursor() {
    // The reverse of StartWaitCursor: the connection's cursor first, then the screen's.
    if (TKLR_Connection* c = KLR_CurrentConnection()) c->NormalCursor();
    ScreenNormalCursor();
}

void CountRows(TKLR_Connection* connection, IKLR_Relation* relation) {
    KLR_ASSERT(connection && relation, "uAlgemeen", "CountRows needs a connection and a relation");
    // Declared outside the block, so the message appears after the transaction has ended and the
    // dataset is freed, not while the user reads it.
    QString count;
    {
        std::unique_ptr<TKLR_Dataset> dataset(KLR_GetDataset(connection, QStringLiteral("uAlgemeen.CountRows")));
        std::unique_ptr<TKLR_Transaction> transaction(KLR_GetTransaction(connection, true));
        dataset->SetTransaction(transaction.get());
        transaction->SetReadOnly(true);
        transaction->StartTransaction();
        try {
            KStringList sql;
            sql.SetText(QStringLiteral("select count(*) as aantal from ") + relation->GetQualifiedDelimitedName());
            dataset->SetSQL(sql);
            {
                // The scope covers just the query, and its end restores the cursor even when Open
                // throws.
                TScreenWaitScope wait;
                dataset->Open();
            }
            count = dataset->GetFieldAsStringByName(QStringLiteral("aantal"));
            dataset->Close();
            transaction->Commit();
        } catch (...) {
            // An error during the rollback is swallowed, so the caller gets the one that made the
            // query fail.
            try {
                if (transaction->GetInTransaction()) transaction->Rollback();
            } catch (...) {
            }
            throw;
        }
    }
    if (!count.isEmpty())
        Prompter().ShowMessage(QStringLiteral("%1 \"%2\" contains %3 rows.").arg(KindOf(relation, false), relation->GetName(), count));
}

void DeleteAllRows(TKLR_Connection* connection, IKLR_Relation* relation) {
    KLR_ASSERT(connection && relation, "uAlgemeen", "DeleteAllRows needs a connection and a relation");
    // Any answer but Yes leaves here, before a connection is cloned or a transaction started.
    if (Prompter().MessageDlg(QStringLiteral("This will delete all data in the table and will only succeed if there "
                                             "aren't any foreign key constraints pointing to this table. Are you sure "
                                             "you want to continue?"),
                              mtWarning, mbYesNoCancel) != mrYes)
        return;
    std::unique_ptr<TKLR_Connection> clone;
    TKLR_Connection* work = connection;
    // A connection limited to one transaction is cloned, so the delete commits on its own and
    // leaves the transaction of the caller's connection alone.
    if (!connection->GetSupportsMultipleTransactions()) {
        clone.reset(KLR_CloneConnection(connection, true));
        work = clone.get();
    }
    // Stays -1 when the statement reports no count, and then no message is shown. A count of 0 is
    // still reported.
    int rows = -1;
    {
        std::unique_ptr<TKLR_Statement> statement(KLR_GetStatement(work, QStringLiteral("uAlgemeen.DeleteAllRows")));
        std::unique_ptr<TKLR_Transaction> transaction(KLR_GetTransaction(work, true));
        statement->SetTransaction(transaction.get());
        transaction->StartTransaction();
        try {
            KStringList sql;
            // Qualified: with schemas, the bare name would reach the default schema's table
            sql.SetText(QStringLiteral("delete from ") + relation->GetQualifiedDelimitedName());
            statement->SetSQL(sql);
            {
                TScreenWaitScope wait;
                statement->Execute();
            }
            rows = statement->GetRowsAffected();
            transaction->Commit();
        } catch (...) {
            try {
                if (transaction->GetInTransaction()) transaction->Rollback();
            } catch (...) {
            }
            throw;
        }
    }
    // The clone goes after the statement and transaction that used it, and before the message box
    // waits for the user.
    clone.reset();
    if (rows != -1)
        Prompter().ShowMessage(
            QStringLiteral("%1 rows deleted from %2 \"%3\".").arg(rows).arg(KindOf(relation, true), relation->GetName()));
}

QString GetQuickBrowseOrderBy(IKLR_Relation* relation) {
    // With the setting off the clause is empty, so the browse query gets no order from here.
    if (!MainSettings()->SettingByName(QStringLiteral("NavQuickBrowseByPK")).GetAsBoolean()) return QString();
    return GetOrderByPKClause(relation);
}

int StatusMessageImage(int kind) {
    switch (kind) {
    case smkInformation: return 51;
    case smkDone: return 49;
    case smkError: return 52;
    // An unknown kind gets image 0 and its message is still shown.
    default: return 0;
    }
}

void ShowStatusMessage(const QString& text, int kind) { MainWindowServices().ShowStatusMessage(text, StatusMessageImage(kind)); }

TtvSettings* MainSettings() {
    TtvSettings* settings = ShellServices().Settings;
    // The exception needs both to be absent. While a main window exists but no settings are set,
    // the result is null.
    if (!settings && !KLR_MainWindow()) throw Exception(QStringLiteral("The main window does not exist"));
    return settings;
}

QTreeWidgetItem* SetTreeNodeImage(QTreeWidgetItem* node, int imageIndex, bool hasChildren) {
    SetNodeImages(node, imageIndex, hasChildren);
    return node;
}

void SetStatementTerminator(const QString& terminator) {
    // The three strings belong together and change only as a set. For "^!" they are "^!", "SET
    // TERM ^! ;" and "SET TERM ; ^!": the switch statement ends with the old terminator, the reset
    // with the new one.
    cTerm = terminator;
    cSetTerm = QStringLiteral("SET TERM ") + terminator + QStringLiteral(" ;");
    cResetTerm = QStringLiteral("SET TERM ; ") + terminator;
}

QString TemplateFolder() { return TEMPLATE_DIR(); }
