// A read-only data source on the main road: the test servers' SQLite and MariaDB ODBC data
// sources opened with Tools, "Browse Data Source..." of the real main window, a table of the
// test's own right-clicked in the navigator (no item that would write is enabled) and its rows
// opened with "Quick Browse Data..." (a grid with no insert, delete, NULL or cell editing, the
// rows fetched counted, a NULL shown as the SQL editor shows it).
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTreeView>

#include "KOdbcConnection.h"
#include "KOdbcQuery.h"
#include "KlrMainRoad.h"
#include "KlrTestSupport.h"
#include "Navigator/fDatabaseNavigator.h"
#include "Tools/fBrowseDataSource.h"
#include "fConnectionPages.h"
#include "fEditSQL.h"
#include "fMain.h"
#include "uKLR_DataSet.h"
#include "uKLR_Statement.h"

// Readable texts in failure messages
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// One of the two test data sources: its DSN, and the login its dialog is given
struct TReadOnlySource {
    const char* Name;
    klrtest::Server Server;
    const char* DsnVariable;
    const char* UserVariable;
    const char* PasswordVariable;
};

std::string ReadOnlySourceName(const ::testing::TestParamInfo<TReadOnlySource>& info) { return info.param.Name; }

// What the items of a popup that only read may say; everything else enabled would write
const QStringList kReadingItems{
    "Quick Browse Data...", "Count Table Rows", "Export Data...", "Print...", "Show Description", "Refresh List",
    // the tool modules': a comparison and a migration read this source
    "Compare...", "Migrate...",
};

// The captions of the enabled items of a popup and its sub-menus ("Sub|Item")
QStringList EnabledItems(QMenu* menu, const QString& prefix = QString()) {
    QStringList out;
    if (!menu) return out;
    for (QAction* a : menu->actions()) {
        if (!a->isVisible() || a->isSeparator()) continue;
        const QString caption = prefix + QString(a->text()).remove(QLatin1Char('&'));
        if (a->menu()) {
            if (a->isEnabled()) out << EnabledItems(a->menu(), caption + QLatin1Char('|'));
            continue;
        }
        if (a->isEnabled()) out << caption;
    }
    return out;
}

class RoadReadOnlySource : public ::testing::TestWithParam<TReadOnlySource> {
protected:
    void SetUp() override {
        KLR_REQUIRE_SERVER(GetParam().Server);
        for (const char* name : {"ODBCSYSINI", "ODBCINI"}) {
            const QString value = klrtest::Env(name);
            if (!value.isEmpty()) qputenv(name, value.toUtf8());
        }
        klrtest::KeepOdbcInstallerLoaded();
        m_dsn = klrtest::Env(GetParam().DsnVariable);
        if (GetParam().UserVariable) m_user = klrtest::Env(GetParam().UserVariable);
        if (GetParam().PasswordVariable) m_password = klrtest::Env(GetParam().PasswordVariable);
        // A table of this test's own with one row whose second value is NULL
        m_table = QStringLiteral("klrtest_ro_%1").arg(QCoreApplication::applicationPid());
        Run(QStringLiteral("CREATE TABLE %1 (id INTEGER NOT NULL PRIMARY KEY, note VARCHAR(20))").arg(m_table));
        m_made = true;
        Run(QStringLiteral("INSERT INTO %1 (id, note) VALUES (7, NULL)").arg(m_table));
        ASSERT_NE(road.Start(), nullptr);
        road.DesktopRoom();
    }
    void TearDown() override {
        if (!m_made) return;
        try {
            Run(QStringLiteral("DROP TABLE %1").arg(m_table));
        } catch (const std::exception& e) {
            ADD_FAILURE() << "the test's table stays: " << e.what();
        }
    }
    void Run(const QString& sql) {
        KOdbcConnection c;
        QString cs = QStringLiteral("DSN=%1").arg(m_dsn);
        if (!m_user.isEmpty()) cs += QStringLiteral(";UID=%1;PWD={%2}").arg(m_user, m_password);
        c.SetConnectionString(cs);
        c.Connect();
        KOdbcQuery q(&c);
        q.SetParamCheck(false);
        q.SetSQLText(sql);
        q.ExecSQL();
    }
    // Tools, "Browse Data Source...", the ODBC page filled as a user fills it and OK pressed
    bool OpenSource() {
        bool seen = false;
        road.Respond([this, &seen](const KPromptRequest& r, KPromptAnswer& a) {
            auto* dialog = qobject_cast<TfrmBrowseDataSource*>(r.dialog);
            if (seen || r.kind != KPromptRequest::Dialog || !dialog) return false;
            seen = true;
            dialog->show();
            road.WaitFor([dialog] { return dialog->isVisible(); });
            TfrmConnectionPages* pages = dialog->Pages();
            pages->SelectType(ctODBC);
            QComboBox* combo = pages->cbODBCDSN;
            if (QLineEdit* edit = combo->lineEdit()) {
                edit->clear();
                QTest::keyClicks(edit, m_dsn);
            } else {
                combo->setCurrentIndex(combo->findText(m_dsn));
            }
            if (!m_user.isEmpty()) {
                pages->edODBCUsername->clear();
                QTest::keyClicks(pages->edODBCUsername, m_user);
                pages->edODBCPassword->clear();
                QTest::keyClicks(pages->edODBCPassword, m_password);
            }
            road.ClickWidget(dialog->Buttons()->button(QDialogButtonBox::Ok));
            a.result = dialog->result() == QDialog::Accepted ? mrOk : mrCancel;
            if (a.result != mrOk) road.ClickWidget(dialog->Buttons()->button(QDialogButtonBox::Cancel));
            return true;
        });
        if (!road.Choose(road.Main()->miTools, QStringLiteral("Browse Data Source..."))) return false;
        return road.WaitFor([&] { return seen; }) && road.WaitFor([&] { return road.Navigator() != nullptr; });
    }

    klrroad::TMainRoad road;
    QString m_dsn, m_user, m_password, m_table;
    bool m_made = false;
};

}  // namespace

TEST_P(RoadReadOnlySource, ATablesPopupOffersNothingThatWritesAndItsRowsOpenInAGridThatCannotBeEdited) {
    ASSERT_TRUE(OpenSource()) << qPrintable(road.ShownTexts().join(u'\n'));
    QTreeView* tree = road.NavigatorTree();
    ASSERT_NE(tree, nullptr);
    ASSERT_GT(tree->model()->rowCount(), 0);
    const QModelIndex root = tree->model()->index(0, 0);
    // The root names the data source
    EXPECT_EQ(root.data().toString(), QStringLiteral("Schema: ") + m_dsn);
    const QModelIndex table = road.Node(tree, {root.data().toString(), QStringLiteral("Tables"), m_table});
    ASSERT_TRUE(table.isValid()) << qPrintable(road.NodeMiss());

    // The table's popup: only the items that read are enabled
    QMenu* popup = road.RightClick(tree, table);
    ASSERT_NE(popup, nullptr);
    const QStringList enabled = EnabledItems(popup);
    for (const QString& item : enabled) EXPECT_TRUE(kReadingItems.contains(item)) << "enabled: " << qPrintable(item);
    EXPECT_TRUE(enabled.contains(QStringLiteral("Quick Browse Data..."))) << qPrintable(enabled.join(u','));
    road.Picture(QStringLiteral("table-popup"));

    // Its rows: the browse opens, the grid offers no writing command and no cell to edit
    ASSERT_TRUE(road.Choose(popup, QStringLiteral("Quick Browse Data..."))) << qPrintable(klrroad::TMainRoad::Items(popup).join(u','));
    TfrmEditSQL* browse = nullptr;
    ASSERT_TRUE(road.WaitFor([&] {
        const QList<TfrmEditSQL*> editors = road.MdiWindowsOf<TfrmEditSQL>();
        browse = editors.isEmpty() ? nullptr : editors.front();
        return browse && browse->Dataset() && browse->Dataset()->GetDataSet() && browse->Dataset()->GetDataSet()->Active() &&
               browse->aRun->isEnabled();
    })) << qPrintable(road.ShownTexts().join(u'\n'));
    EXPECT_TRUE(road.ShownInMdiArea(browse));
    QTableView* grid = browse->tsgResults;
    ASSERT_EQ(grid->model()->rowCount(), 1);
    for (QAction* a : {browse->aGridInsert, browse->aGridDelete, browse->aGridSetNull})
        EXPECT_FALSE(a->isEnabled()) << qPrintable(a->objectName());
    EXPECT_FALSE(browse->Dataset()->GetDataSet()->CanModify());
    // The row counted as fetched; the NULL shown as the SQL editor shows one
    EXPECT_EQ(browse->stbPanels[2]->text(), QStringLiteral("Fetched: 1"));
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(), QStringLiteral("7"));
    EXPECT_EQ(grid->model()->index(0, 1).data().toString(), QStringLiteral("<null>"));
    for (int column = 0; column < grid->model()->columnCount(); ++column)
        EXPECT_FALSE(grid->model()->flags(grid->model()->index(0, column)) & Qt::ItemIsEditable) << column;
    // A key on a cell starts no editing
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 1));
    road.Key(grid->viewport(), Qt::Key_F2);
    road.Settle(50);
    EXPECT_EQ(grid->indexWidget(grid->model()->index(0, 1)), nullptr);
    EXPECT_EQ(browse->Dataset()->GetDataSet()->State(), dsBrowse);
    road.Picture(QStringLiteral("browse"));

    road.KeepNothing();
    road.CloseMdiWindow(browse);
    road.AnswerMessage(QStringLiteral("Are you sure you want to quit"), mrYes);
    EXPECT_TRUE(road.Exit()) << qPrintable(road.ShownTexts().join(u'\n'));
}

INSTANTIATE_TEST_SUITE_P(Road, RoadReadOnlySource,
                         ::testing::Values(TReadOnlySource{"Sqlite", klrtest::Server::OdbcSqlite, "KLR_TEST_ODBC_SQLITE_DSN", nullptr, nullptr},
                                           TReadOnlySource{"MariaDB", klrtest::Server::OdbcMariaDB, "KLR_TEST_ODBC_MYSQL_DSN",
                                                           "KLR_TEST_MYSQL_USER", "KLR_TEST_MYSQL_PASSWORD"}),
                         ReadOnlySourceName);
