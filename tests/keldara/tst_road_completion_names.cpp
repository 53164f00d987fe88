// Completion of names that need quotes, on the main road on a database of the test's own on the
// MariaDB test server: a column with a space in its name goes in backquoted, a plain one plain,
// and the statement runs as inserted.
#include <QtCore/QCoreApplication>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QTreeView>

#include <memory>

#include "KlrMainRoad.h"
#include "KlrMariaDBConnectionSupport.h"
#include "KlrTestSupport.h"
#include "MySQLRoadDatabase.h"
#include "MySQLRoadSteps.h"
#include "fEditSQL.h"
#include "fMain.h"
#include "uSyntaxEditor.h"

using klrroad::MainRoadTest;

namespace {

// The program ends before the scratch database is dropped (its connection holds the table's
// metadata lock while its transaction is open)
class MariaDBCompletionNamesRoad : public MainRoadTest {
protected:
    void TearDown() override { road.Leave(); }
    std::unique_ptr<KMySQLRoadDatabase> scratch;
};

}  // namespace

TEST_F(MariaDBCompletionNamesRoad, AColumnNameWithASpaceIsInsertedBackquoted) {
    KLR_REQUIRE_SERVER(klrtest::Server::MariaDB);
    const QString db = QStringLiteral("klrtest_names_road_%1").arg(QCoreApplication::applicationPid());
    scratch = std::make_unique<KMySQLRoadDatabase>(db, QStringLiteral("CHARACTER SET utf8mb4"));
    scratch->Run({"CREATE TABLE bestellung (id INT PRIMARY KEY, `bestellt am` DATE, menge INT) ENGINE=InnoDB"});
    ASSERT_NE(road.Start(), nullptr);
    road.DesktopRoom();
    ASSERT_NE(klrmytest::RoadConnected(road, QStringLiteral("MariaDB names %1").arg(QCoreApplication::applicationPid()), db), nullptr);
    road.KeepNothing();
    TfrmEditSQL* w = road.OpenSQLEditor();
    ASSERT_NE(w, nullptr) << qPrintable(road.WindowBarCaptions().join(QStringLiteral(", ")));
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->showMaximized();
    road.Settle(50);
    struct {
        const char* typed;
        const char* inserted;
    } const cases[] = {{"b.best", "b.`bestellt am`"}, {"b.men", "b.menge"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        w->memSingle->setText(QStringLiteral("select  from bestellung b"));
        w->memSingle->FlushTextChanged();
        w->memSingle->setFocus(Qt::MouseFocusReason);
        w->memSingle->setCursorPosition(0, 7);
        road.Type(w->memSingle, QString::fromLatin1(c.typed));
        road.Key(w->memSingle, Qt::Key_Space, Qt::ControlModifier);
        ASSERT_TRUE(road.WaitFor([&] { return w->memSingle->IsCompletionListShown(); }, 10000));
        road.Key(w->memSingle, Qt::Key_Return);
        EXPECT_EQ(w->memSingle->text().toStdString(), "select " + std::string(c.inserted) + " from bestellung b");
        // It runs as inserted
        w->memSingle->FlushTextChanged();
        ASSERT_TRUE(road.PressToolButton(w, QStringLiteral("aRun")));
        QPointer<TfrmEditSQL> p(w);
        ASSERT_TRUE(road.WaitFor([&] { return !p || !p->Running(); }, 30000));
        EXPECT_FALSE(w->MessageShownAsError()) << qPrintable(w->MessageText());
    }
}
