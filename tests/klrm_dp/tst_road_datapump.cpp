// The data pump on the main road: the real main window with the modules of the bin folder, the
// window opened from the menu bar's Tools menu, the Keldara sample on the Firebird 3 test server
// (registered through the Enterprise Manager) as the source, a database of the test's own on the
// MariaDB test server (its server registered) as the destination, both chosen on the window's
// pages, the tables auto-mapped, and the run on the window's default options: the rows arrive
// (counted on the server with a connection of the test's own), and Cancel during a long run
// stops it while the run still goes on, with nothing asked after its end.
#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

#include "KlrMainRoad.h"
#include "KlrMariaDBConnectionSupport.h"
#include "KlrTestSupport.h"
#include "MySQLRoadDatabase.h"
#include "MySQLRoadSteps.h"
#include "fDatapump.h"
#include "fMain.h"

using klrroad::TMainRoad;
using klrtest::Env;

namespace {

class DataPumpRoad : public ::testing::Test {
protected:
    void SetUp() override {
        KLR_REQUIRE_SERVER(klrtest::Server::Firebird);
        KLR_REQUIRE_SERVER(klrtest::Server::MariaDB);
    }
    // The program started with the sample on the test server (`extraSql` run on it first), the
    // MariaDB server registered and `table` made in the test's own database
    void StartRoad(const QString& extraSql, const char* destTable) {
        my = std::make_unique<KMySQLRoadDatabase>(QStringLiteral("klrtest_dproad_%1").arg(QCoreApplication::applicationPid()),
                                                  QStringLiteral("CHARACTER SET utf8mb4"));
        my->Run({destTable});
        QString error;
        ASSERT_TRUE(road.StartWithSample(klrroad::TWhere::Server, &error, extraSql)) << qPrintable(error);
        ASSERT_NE(klrmytest::RegisterRoadServer(road, kMyCaption), nullptr);
    }
    // Tools, the data pump's item, from the menu bar; the window shown in the work area
    TfrmDatapump* OpenPump() {
        QWidget* w = road.OpenTool(QStringLiteral("Dudidoru"), TfrmDatapump::staticMetaObject.className());
        EXPECT_NE(w, nullptr) << qPrintable(TMainRoad::Items(road.Main()->miTools).join(u','));
        if (!w) return nullptr;
        EXPECT_TRUE(road.ShownInMdiArea(w));
        return static_cast<TfrmDatapump*>(w);
    }
    // The source: the sample on the InterBase page, chosen from the registered databases
    bool ConnectSource(TfrmDatapump* pump) {
        TfrmDatapump::TSide& side = pump->SourceSide();
        side.cbConnectionType->setCurrentIndex(pump->IndexOfConnectionType(side.cbConnectionType, ctInterBase));
        pump->ConnectionTypeChanged(side);
        auto& ib = side.IB[0];
        pump->RegisteredDropDown(side, 0);
        int at = -1;
        for (int i = 0; i < ib.cbProject->count(); ++i)
            if (ib.cbProject->itemText(i).contains(QStringLiteral("road_sample_"))) at = i;
        EXPECT_GE(at, 0) << "the sample on the server is listed";
        if (at < 0) return false;
        ib.cbProject->setCurrentIndex(at);
        pump->RegisteredChange(side, 0);
        ib.edUsername->setText(Env("KLR_TEST_FB_USER"));
        ib.edPassword->setText(Env("KLR_TEST_FB_PASSWORD"));
        road.ClickWidget(side.ConnectButton(ctInterBase));
        road.WaitFor([&] { return side.Connection && side.Connection->GetConnected(); });
        EXPECT_TRUE(side.Connection && side.Connection->GetConnected()) << qPrintable(road.ShownTexts().join(u'\n'));
        return side.Connection && side.Connection->GetConnected();
    }
    // The destination: the test's database on the MySQL page, below the registered server
    bool ConnectDestination(TfrmDatapump* pump) {
        TfrmDatapump::TSide& side = pump->DestSide();
        side.cbConnectionType->setCurrentIndex(pump->IndexOfConnectionType(side.cbConnectionType, ctMySQL));
        pump->ConnectionTypeChanged(side);
        auto& page = side.Server[1];
        pump->ServerDropDown(side, 1);
        page.cbServer->setCurrentIndex(page.cbServer->findText(kMyCaption));
        EXPECT_GE(page.cbServer->currentIndex(), 0);
        pump->ServerChange(side, 1);
        page.cbDatabase->setCurrentIndex(page.cbDatabase->findText(my->Name));
        EXPECT_GE(page.cbDatabase->currentIndex(), 0);
        road.ClickWidget(side.ConnectButton(ctMySQL));
        road.WaitFor([&] { return side.Connection && side.Connection->GetConnected(); });
        EXPECT_TRUE(side.Connection && side.Connection->GetConnected()) << qPrintable(road.ShownTexts().join(u'\n'));
        return side.Connection && side.Connection->GetConnected();
    }
    QString Count(const char* table) const {
        return klrmytest::FirstValue(my->admin.get(), QStringLiteral("SELECT COUNT(*) FROM %1.%2").arg(my->Quoted(), QLatin1String(table)));
    }
    void TearDown() override {
        road.Leave();
        my.reset();
    }

    static inline const QString kMyCaption = QStringLiteral("MariaDB data pump road");
    TMainRoad road;
    std::unique_ptr<KMySQLRoadDatabase> my;
};

}  // namespace

TEST_F(DataPumpRoad, RowsOfTheSampleArriveInMariaDBOnTheDefaultOptions) {
    ASSERT_NO_FATAL_FAILURE(StartRoad(QString(), "CREATE TABLE customer (customer_id INT PRIMARY KEY, name VARCHAR(60), city VARCHAR(40))"));
    TfrmDatapump* pump = OpenPump();
    ASSERT_NE(pump, nullptr);
    ASSERT_TRUE(ConnectSource(pump));
    ASSERT_TRUE(ConnectDestination(pump));
    ASSERT_TRUE(road.PressToolButton(pump, QStringLiteral("aAutoMap")));
    EXPECT_FALSE(pump->cbTransPumpAllInOneTransaction->isChecked()) << "the default options";
    road.ClickWidget(pump->btnRun);
    ASSERT_TRUE(road.WaitFor([&] { return !pump->Transferring(); }, 120000));
    road.Picture(QStringLiteral("datapump-mariadb-done"));
    EXPECT_EQ(pump->SavedMessages().filter(QStringLiteral("Error")).size(), 0) << qPrintable(pump->SavedMessages().join(u'\n'));
    EXPECT_EQ(Count("customer"), QStringLiteral("3")) << qPrintable(pump->SavedMessages().join(u'\n'));
    EXPECT_EQ(pump->statusPanels[2]->text(), QStringLiteral("3 records committed, 0 errors"));
}

// Cancel pressed while the rows flow, its question read for a second before Yes: the run holds
// while the question is up, stops at the answer with fewer rows committed than the source has,
// and the window says it was cancelled; nothing is asked after the end, and the window closes
TEST_F(DataPumpRoad, CancelDuringTheRunStopsItAtOnceAndNothingIsAskedAfterTheEnd) {
    const int total = 300000;
    ASSERT_NO_FATAL_FAILURE(StartRoad(QStringLiteral("create table big (id integer not null primary key, txt varchar(40));\n"
                                                     "commit;\n"
                                                     "set term ^ ;\n"
                                                     "execute block as declare i integer = 1; begin while (i <= %1) do begin "
                                                     "insert into big values (:i, 'row ' || :i); i = i + 1; end end^\n"
                                                     "set term ; ^\n")
                                          .arg(total),
                                      "CREATE TABLE big (id INT PRIMARY KEY, txt VARCHAR(40))"));
    TfrmDatapump* pump = OpenPump();
    ASSERT_NE(pump, nullptr);
    ASSERT_TRUE(ConnectSource(pump));
    ASSERT_TRUE(ConnectDestination(pump));
    ASSERT_TRUE(road.PressToolButton(pump, QStringLiteral("aAutoMap")));
    // The user reads the question for a second, then answers Yes
    struct TAsked {
        bool running = false, stillRunning = false;
        qint64 rowsAsked = -1, rowsAnswered = -1;
    };
    std::vector<TAsked> asked;
    road.Respond([&](const KPromptRequest& r, KPromptAnswer& a) {
        if (!r.text.startsWith(QStringLiteral("Cancel the data transfer"))) return false;
        TAsked q;
        q.running = pump->Transferring();
        const auto rows = [&] { return pump->Engine() ? pump->Engine()->RecCnt.load() : qint64(-1); };
        q.rowsAsked = rows();
        road.Settle(1000);
        q.stillRunning = pump->Transferring();
        q.rowsAnswered = rows();
        asked.push_back(q);
        a.result = mrYes;
        return true;
    });
    road.ClickWidget(pump->btnRun);
    ASSERT_TRUE(road.WaitFor([&] { return !pump->statusPanels[0]->text().isEmpty() || !pump->Transferring(); }, 60000));
    ASSERT_TRUE(pump->Transferring()) << "the run ended before its first progress";
    road.Picture(QStringLiteral("datapump-running"));
    road.ClickWidget(pump->btnCancel);
    EXPECT_FALSE(pump->btnCancel->isEnabled());
    ASSERT_TRUE(road.WaitFor([&] { return !pump->Transferring(); }, 120000));
    road.Picture(QStringLiteral("datapump-cancelled"));
    const QString log = pump->SavedMessages().join(u'\n');

    ASSERT_EQ(asked.size(), 1u) << qPrintable(road.ShownTexts().join(u'\n'));
    EXPECT_TRUE(asked[0].running);
    EXPECT_TRUE(asked[0].stillRunning) << "the run ended while the question was up";
    EXPECT_EQ(asked[0].rowsAnswered, asked[0].rowsAsked) << "rows went on while the question was up";
    const qint64 committed = Count("big").toLongLong();
    EXPECT_LT(committed, total) << qPrintable(log);
    EXPECT_LE(committed, asked[0].rowsAnswered);
    EXPECT_TRUE(log.contains(QStringLiteral("Transfer cancelled by user ["))) << qPrintable(log);
    EXPECT_TRUE(pump->statusPanels[2]->text().contains(QStringLiteral("cancelled"))) << qPrintable(pump->statusPanels[2]->text());
    EXPECT_TRUE(pump->statusPanels[2]->text().startsWith(QStringLiteral("%1 records committed").arg(committed)))
        << qPrintable(pump->statusPanels[2]->text());
    // After the end: nothing more is asked, and closing closes
    EXPECT_FALSE(pump->btnCancel->isEnabled());
    road.ClearShown();
    road.ClickWidget(pump->btnCancel);
    road.Settle(200);
    QPointer<TfrmDatapump> window(pump);
    road.CloseMdiWindow(pump);
    EXPECT_TRUE(road.WaitFor([&] { return !window || !window->isVisible(); }));
    EXPECT_TRUE(road.ShownTexts().isEmpty()) << qPrintable(road.ShownTexts().join(u'\n'));
}
