// The MySQL code completion on the main road: the real main window with the modules of the bin
// folder, a MariaDB test server registered and a database of the test's own connected from the
// Enterprise Manager; in the SQL editor, typing an alias and "." opens the completion list with
// that table's columns, also for a table whose backquoted name holds a doubled backquote, and a
// join condition offers the foreign key between the two tables.
#include <QtCore/QCoreApplication>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QTreeView>

#include "fEditSQL.h"
#include "KlrMainRoad.h"
#include "KlrTestSupport.h"
#include "MySQLRoadSteps.h"
#include "MySQLRoadDatabase.h"
#include "fMain.h"
#include "uKLR_StringList.h"
#include "uServerProjectManager.h"
#include "uSyntaxEditor.h"

using klrroad::MainRoadTest;

TEST_F(MainRoadTest, TheSQLEditorCompletesAMySQLTablesColumnsAfterItsAlias) {
    KLR_REQUIRE_SERVER(klrtest::Server::MariaDB);
    const QString db = QStringLiteral("klrtest_myinsight_road_%1").arg(QCoreApplication::applicationPid());
    const KMySQLRoadDatabase scratch(db, QStringLiteral("CHARACTER SET utf8mb4"));
    scratch.Run({"CREATE TABLE customers (id INT PRIMARY KEY, name VARCHAR(20)) ENGINE=InnoDB",
                 "CREATE TABLE orders (id INT PRIMARY KEY, customer_id INT, amount DECIMAL(10,2), "
                 "CONSTRAINT fk_customer FOREIGN KEY (customer_id) REFERENCES customers (id)) ENGINE=InnoDB",
                 "CREATE TABLE `a``b` (quoted_col INT)"});

    ASSERT_NE(road.Start(), nullptr);
    road.DesktopRoom();
    const QString caption = QStringLiteral("MariaDB insight %1").arg(QCoreApplication::applicationPid());
    ASSERT_NE(klrmytest::RoadConnected(road, caption, db), nullptr);

    road.KeepNothing();
    TfrmEditSQL* w = road.OpenSQLEditor();
    ASSERT_NE(w, nullptr) << qPrintable(road.WindowBarCaptions().join(QStringLiteral(", ")));
    EXPECT_TRUE(road.ShownInMdiArea(w));
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->showMaximized();
    road.Settle(50);

    // Types the text at the column of the line and answers the completion list's entries
    auto offered = [&](const QString& text, int column, const QString& typed) {
        w->memSingle->setText(text);
        w->memSingle->FlushTextChanged();
        w->memSingle->setFocus(Qt::MouseFocusReason);
        w->memSingle->setCursorPosition(0, column);
        road.Type(w->memSingle, typed);
        if (!road.WaitFor([&] { return w->memSingle->IsCompletionListShown(); }, 10000)) return QStringList();
        const QStringList shown = w->memSingle->ShownItems().Texts();
        return shown;
    };

    // After "o." the columns of orders, each behind its alias
    const QStringList afterAlias = offered(QStringLiteral("select  from orders o, customers c"), 7, QStringLiteral("o."));
    for (const char* column : {"o.id", "o.customer_id", "o.amount"})
        EXPECT_TRUE(afterAlias.filter(QLatin1String(column)).size() > 0) << column << ": " << qPrintable(afterAlias.join(u','));
    road.Picture(QStringLiteral("my-sql-completion"));
    w->memSingle->CloseCompletion();

    // The table named with a doubled backquote finds its columns
    const QStringList quoted = offered(QStringLiteral("select  from `a``b` q"), 7, QStringLiteral("q."));
    EXPECT_TRUE(quoted.filter(QLatin1String("q.quoted_col")).size() > 0) << qPrintable(quoted.join(u','));
    w->memSingle->CloseCompletion();

    // A join condition (the list asked for as Ctrl+Space does): the foreign key from orders to
    // customers, which inserts the condition over both aliases
    const QString join = QStringLiteral("select * from orders o join customers c on ");
    w->memSingle->setText(join);
    w->memSingle->FlushTextChanged();
    w->memSingle->setFocus(Qt::MouseFocusReason);
    w->memSingle->setCursorPosition(0, int(join.size()));
    w->memSingle->ShowCodeCompletion();
    ASSERT_TRUE(road.WaitFor([&] { return w->memSingle->IsCompletionListShown(); }, 10000));
    const QStringList onJoin = w->memSingle->ShownItems().Texts();
    const int suggestion = int(onJoin.indexOf(QStringLiteral("~orders -> customers ~| (customer_id)")));
    ASSERT_GE(suggestion, 0) << qPrintable(onJoin.join(u','));
    w->memSingle->ChooseCompletion(suggestion);
    EXPECT_TRUE(w->memSingle->text().contains(QLatin1String("o.customer_id = c.id"))) << qPrintable(w->memSingle->text());
}
