// A replayed MySQL server's user table and database list for the user manager's headless tests
// and its gallery scenes: each account with the privilege columns it holds, in the table's form
// of a 5.0 server (with the 5.0 columns) or of an older one.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

namespace myaccounts {

struct TReplayedAccount {
    QString User, Host;
    QStringList Privileges;  // column names holding 'Y', as "Select_priv"
    int MaxQuestions = 0, MaxUpdates = 0, MaxConnections = 0;
};

inline QString UserTable(const std::vector<TReplayedAccount>& accounts, bool fiveColumns) {
    QStringList columns{"Select_priv", "Insert_priv", "Update_priv", "Delete_priv", "Create_priv", "Drop_priv", "Reload_priv",
                        "Shutdown_priv", "Process_priv", "File_priv", "Grant_priv", "References_priv", "Index_priv", "Alter_priv",
                        "Show_db_priv", "Super_priv", "Create_tmp_table_priv", "Lock_tables_priv", "Execute_priv", "Repl_slave_priv",
                        "Repl_client_priv"};
    if (fiveColumns) columns << "Create_view_priv" << "Show_view_priv" << "Create_routine_priv" << "Alter_routine_priv" << "Create_user_priv";
    QString s = QStringLiteral("> select * from user order by Host, User\ncolumns: Host string(60), User string(80), Password string(41)");
    for (const QString& c : columns) s += QStringLiteral(", ") + c + QStringLiteral(" string(1)");
    s += QStringLiteral(", max_questions integer, max_updates integer, max_connections integer\n");
    const auto literal = [](QString v) { return QLatin1Char('\'') + v.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\''); };
    for (const TReplayedAccount& a : accounts) {
        s += QStringLiteral("row: ") + literal(a.Host) + QStringLiteral(", ") + literal(a.User) + QStringLiteral(", '*HASH'");
        for (const QString& c : columns) s += a.Privileges.contains(c) ? QStringLiteral(", 'Y'") : QStringLiteral(", 'N'");
        s += QStringLiteral(", %1, %2, %3\n").arg(a.MaxQuestions).arg(a.MaxUpdates).arg(a.MaxConnections);
    }
    return s;
}

inline QString ShowDatabases(const QStringList& names) {
    QString s = QStringLiteral("> SHOW DATABASES\ncolumns: Database string(64)\n");
    for (QString n : names) s += QStringLiteral("row: '") + n.replace(QLatin1Char('\''), QLatin1String("''")) + QStringLiteral("'\n");
    return s;
}

// Four accounts of a 5.0 server, as the gallery shows them
inline std::vector<TReplayedAccount> FourAccounts() {
    return {{"root", "localhost", {"Select_priv", "Insert_priv", "Update_priv", "Delete_priv", "Create_priv", "Drop_priv", "Grant_priv",
                                    "Create_view_priv", "Show_view_priv", "Create_user_priv", "Super_priv", "Process_priv"}},
            {"shop", "%", {"Select_priv", "Insert_priv", "Update_priv", "Delete_priv"}, 1000, 100, 10},
            {"report", "10.0.0.%", {"Select_priv", "Show_view_priv", "Execute_priv"}, 0, 0, 5},
            {"backup", "localhost", {"Select_priv", "Lock_tables_priv", "Reload_priv", "Show_db_priv"}}};
}

}  // namespace myaccounts
