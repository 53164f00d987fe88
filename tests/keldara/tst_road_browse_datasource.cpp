// "Browse Data Source..." on the main road: the Tools menu item of the real main window, the ODBC
// page of its dialog filled and OK pressed with mouse and key events, the navigator on the test
// servers' SQLite data source inside the main window; a data source that does not exist gives one
// error and keeps the dialog.
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>

#include "KlrMainRoad.h"
#include "KlrTestSupport.h"
#include "Navigator/fDatabaseNavigator.h"
#include "Tools/fBrowseDataSource.h"
#include "fConnectionPages.h"
#include "fMain.h"

namespace {

// What the scripted dialog saw of the OK press
struct TOkPress {
    bool Seen = false;
    bool Accepted = false;
    bool VisibleAfter = false;
    int ErrorsAfter = 0;
};

class RoadBrowseDataSource : public ::testing::Test {
protected:
    void SetUp() override {
        KLR_REQUIRE_SERVER(klrtest::Server::OdbcSqlite);
        for (const char* name : {"ODBCSYSINI", "ODBCINI"}) {
            const QString value = klrtest::Env(name);
            if (!value.isEmpty()) qputenv(name, value.toUtf8());
        }
        klrtest::KeepOdbcInstallerLoaded();
        ASSERT_NE(road.Start(), nullptr);
        road.DesktopRoom();
    }
    int Errors() const {
        int n = 0;
        for (const klrroad::TShown& s : road.Shown())
            if (s.Kind == KPromptRequest::Message) ++n;
        return n;
    }
    // Answers the dialog the way a user fills it: the ODBC page, the DSN typed, OK clicked; a dialog
    // that stays after OK is cancelled
    void ScriptDialog(const QString& dsn, TOkPress* press) {
        road.Respond([this, dsn, press](const KPromptRequest& r, KPromptAnswer& a) {
            auto* dialog = qobject_cast<TfrmBrowseDataSource*>(r.dialog);
            if (press->Seen || r.kind != KPromptRequest::Dialog || !dialog) return false;
            press->Seen = true;
            dialog->show();
            road.WaitFor([dialog] { return dialog->isVisible(); });
            TfrmConnectionPages* pages = dialog->Pages();
            pages->SelectType(ctODBC);
            QComboBox* combo = pages->cbODBCDSN;
            if (QLineEdit* edit = combo->lineEdit()) {
                edit->clear();
                QTest::keyClicks(edit, dsn);
            } else {
                combo->setCurrentIndex(combo->findText(dsn));
            }
            const int before = Errors();
            road.ClickWidget(dialog->Buttons()->button(QDialogButtonBox::Ok));
            press->Accepted = dialog->result() == QDialog::Accepted;
            press->VisibleAfter = dialog->isVisible();
            press->ErrorsAfter = Errors() - before;
            if (press->Accepted) {
                a.result = mrOk;
            } else {
                road.ClickWidget(dialog->Buttons()->button(QDialogButtonBox::Cancel));
                a.result = mrCancel;
            }
            return true;
        });
    }

    klrroad::TMainRoad road;
};

}  // namespace

TEST_F(RoadBrowseDataSource, TheOdbcPageWithTheSqliteSourceOpensItsNavigatorWithItsTablesAndAMissingSourceKeepsTheDialog) {
    // A data source that does not exist: one error, the dialog kept, no navigator
    TOkPress missing;
    ScriptDialog(QStringLiteral("klrtest-no-such-dsn-%1").arg(QCoreApplication::applicationPid()), &missing);
    ASSERT_TRUE(road.Choose(road.Main()->miTools, QStringLiteral("Browse Data Source...")))
        << qPrintable(klrroad::TMainRoad::Items(road.Main()->miTools).join(u','));
    ASSERT_TRUE(road.WaitFor([&] { return missing.Seen; }));
    EXPECT_FALSE(missing.Accepted);
    EXPECT_TRUE(missing.VisibleAfter);
    EXPECT_EQ(missing.ErrorsAfter, 1) << qPrintable(road.ShownTexts().join(u'\n'));
    TfrmMain::ProcessMessages();
    EXPECT_EQ(road.Navigator(), nullptr);

    // The test servers' SQLite source: its navigator inside the main window with a Tables folder
    road.ClearShown();
    TOkPress sqlite;
    ScriptDialog(klrtest::Env("KLR_TEST_ODBC_SQLITE_DSN"), &sqlite);
    ASSERT_TRUE(road.Choose(road.Main()->miTools, QStringLiteral("Browse Data Source...")));
    ASSERT_TRUE(road.WaitFor([&] { return sqlite.Seen; }));
    EXPECT_TRUE(sqlite.Accepted) << qPrintable(road.ShownTexts().join(u'\n'));
    EXPECT_EQ(sqlite.ErrorsAfter, 0) << qPrintable(road.ShownTexts().join(u'\n'));
    ASSERT_TRUE(road.WaitFor([&] { return road.Navigator() != nullptr; })) << qPrintable(road.ShownTexts().join(u'\n'));
    EXPECT_TRUE(road.ShownInMainWindow(road.Navigator()));
    EXPECT_TRUE(road.Navigator()->windowTitle().contains(klrtest::Env("KLR_TEST_ODBC_SQLITE_DSN"))) << qPrintable(road.Navigator()->windowTitle());
    QTreeView* tree = road.NavigatorTree();
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(road.ShownInMainWindow(tree));
    ASSERT_GT(tree->model()->rowCount(), 0);
    const QModelIndex root = tree->model()->index(0, 0);
    ASSERT_TRUE(road.Expand(tree, root));
    EXPECT_TRUE(klrroad::TMainRoad::Child(tree, root, QStringLiteral("Tables")).isValid())
        << qPrintable(klrroad::TMainRoad::Children(tree, root).join(u','));
    road.Picture(QStringLiteral("browse-data-source"));
    // The program closes with the navigator open, its stand-in freed with it
    road.AnswerMessage(QStringLiteral("Are you sure you want to quit"), mrYes);
    EXPECT_TRUE(road.Exit()) << qPrintable(road.ShownTexts().join(u'\n'));
}
