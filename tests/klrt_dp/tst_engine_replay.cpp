// The data pump engine against a replayed server with bracket delimiters, triggers and
// constraints that are switched as a whole per table, and identity insertion set on the
// connection: the statements sent, in order, and what a failing switch leaves behind.
#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QMutex>

#include <memory>

#include "KlrReplay.h"
#include "KlrTestSupport.h"
#include "uDataPumpEngine.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Connection.h"

using klrreplay::KReplay;

namespace {

// Runs the engine without a real server: SetUp installs the replay, lets two connections talk to
// it and builds a one-transfer project with all three switch-off options and identity insertion.
// Run drives the engine thread to its end and stores its fatal error, while Sent reads back what
// reached the replay. Tests call Run first, then compare Sent, the returned log and the transfer's
// messages.
class DataPumpReplay : public ::testing::Test {
protected:
    void SetUp() override {
        replay = KReplay::Install(ctMSSQL);
        replay->Load(QStringLiteral("klrt_dp/fixtures/orders.replay"));
        src.reset(KLR_GetConnection(ctMSSQL));
        dest.reset(KLR_GetConnection(ctMSSQL));
        src->Connect();
        dest->Connect();
        project.SrcDelimiter = dtBrackets;
        project.DestDelimiter = dtBrackets;
        project.Options.SetValue("OPT_DISABLE_TRIGGERS", "1");
        project.Options.SetValue("OPT_DISABLE_CONSTRAINTS", "1");
        project.Options.SetValue("OPT_DISABLE_USER_INDICES", "1");
        TDataPumpTransfer* t = project.NewTransfer();
        t->SrcTable = "Src";
        t->DestTable = "Orders";
        t->TurnOffIdentity = true;
        t->AddColumnMapping("ID", "ID", false);
        t->AddColumnMapping("NAME", "NAME", false);
        // Comes last, so that calls made while connecting do not appear in Sent.
        replay->ClearLog();
    }
    QStringList Run() {
        auto engine = std::make_unique<TDataPumpEngine>();
        // The unique_ptr owns the engine and FatalException is read after the thread has ended, so
        // the engine must not delete itself.
        engine->SetFreeOnTerminate(false);
        engine->SetOptions(project.Options);
        QMutex lock;
        QStringList lines;
        engine->RunProject(src.get(), dest.get(), &project, {}, [&](const QString& l) {
            QMutexLocker g(&lock);
            lines << l;
        }, false);
        // The log callback holds references to lock and lines, so the thread has to be over before
        // this function returns.
        engine->wait();
        fatal = engine->FatalException();
        return lines;
    }
    // The calls that reached the server, transaction calls left out
    QStringList Sent() const {
        // Works by prefix: "execute:", "open:" and "perform" lines stay, so the tests can compare
        // whole lists without tying themselves to where transactions begin and end.
        QStringList out;
        for (const QString& l : replay->CallLines())
            if (!l.startsWith("start") && !l.startsWith("commit") && !l.startsWith("rollback") && !l.startsWith("prepare"))
                out << l;
        return out;
    }

    std::shared_ptr<KReplay> replay;
    std::unique_ptr<TKLR_Connection> src, dest;
    TDataPumpProject project;
    QString fatal;
};

TEST_F(DataPumpReplay, TheTableIsBracketedInAlterStatementsAndPlainInTheIdentitySwitch) {
    const QStringList log = Run();
    ASSERT_TRUE(fatal.isEmpty()) << fatal.toStdString();
    EXPECT_EQ(Sent(), (QStringList{
                          "execute: ALTER TABLE [Orders] DISABLE TRIGGER ALL",
                          "execute: ALTER TABLE [Orders] NOCHECK CONSTRAINT ALL",
                          "perform CUSTOM: SET IDENTITY_INSERT Orders ON",
                          "open: select * from [Src]",
                          "execute: insert into [Orders] ([ID], [NAME]) values (:p0, :p1) [1, 'one']",
                          "execute: insert into [Orders] ([ID], [NAME]) values (:p0, :p1) [2, 'it''s two']",
                          "execute: insert into [Orders] ([ID], [NAME]) values (:p0, :p1) [3, NULL]",
                          "perform CUSTOM: SET IDENTITY_INSERT Orders OFF",
                          "execute: ALTER TABLE [Orders] ENABLE TRIGGER ALL",
                          "execute: ALTER TABLE [Orders] CHECK CONSTRAINT ALL",
                      }));
    // the headings; user indices are not a thing of this server: no heading
    for (const char* line : {"Disabling triggers for table [Orders].", "Disabling constraints for table [Orders].",
                             "Setting \"identity insert\" for table Orders.", "Enabling triggers for table [Orders].",
                             "Enabling constraints for table [Orders]."})
        EXPECT_TRUE(log.contains(QString::fromUtf8(line))) << line << "\n" << log.join('\n').toStdString();
    EXPECT_TRUE(log.filter("user-defined indices").isEmpty());
    // The section call drops whatever stands before the first " - " of the line. Three inserts are
    // sent and one is refused: 3 processed, 3 - 1 = 2 transferred.
    EXPECT_EQ(log.filter("done transferring data").value(0).section(" - ", 1),
              "done transferring data [processed 3 records, transferred 2 records, 1 errors]");
    const KStringList& m = project.Transfers[0]->Messages;
    EXPECT_EQ(m.At(0), "Cannot insert duplicate key in object 'dbo.Orders'.");
    // Index 3 follows the error text, the "Source values:" heading and the ID line. The value is
    // shown as it is, while the sent statement doubles its apostrophe.
    EXPECT_EQ(m.At(3), TDataPumpEngine::PadRight("NAME", 60) + " = it's two");
    // A reply left over would mean that the engine skipped a statement the fixture expects.
    EXPECT_TRUE(replay->Unused().isEmpty()) << replay->Unused().join('\n').toStdString();
}

// A switch that fails leaves the run with its error, after everything that can be switched on
// again has been: a failing step of the re-enabling does not skip the steps after it
TEST_F(DataPumpReplay, AFailingIdentitySwitchEndsTheRunWithEverythingSwitchedOnAgain) {
    struct Case {
        const char* Failing;
        QStringList Sent;
    };
    const QString off = "perform CUSTOM: SET IDENTITY_INSERT Orders OFF";
    const QString onAgain1 = "execute: ALTER TABLE [Orders] ENABLE TRIGGER ALL";
    const QString onAgain2 = "execute: ALTER TABLE [Orders] CHECK CONSTRAINT ALL";
    const QString disabling1 = "execute: ALTER TABLE [Orders] DISABLE TRIGGER ALL";
    const QString disabling2 = "execute: ALTER TABLE [Orders] NOCHECK CONSTRAINT ALL";
    const QString on = "perform CUSTOM: SET IDENTITY_INSERT Orders ON";
    // When ON fails, the select is not opened, yet OFF is still sent before triggers and
    // constraints come back. When OFF fails after the rows, both ALTER statements must still
    // follow it.
    for (const Case& c : std::vector<Case>{
             {"SET IDENTITY_INSERT Orders ON", {disabling1, disabling2, on, off, onAgain1, onAgain2}},
             {"SET IDENTITY_INSERT Orders OFF", {disabling1, disabling2, on, "open: select * from [Src]", off, onAgain1,
                                                 onAgain2}},
         }) {
        SCOPED_TRACE(c.Failing);
        // the fixture with an error as the failing statement's reply
        QFile f(klrtest::SourceDir() + QStringLiteral("/tests/klrt_dp/fixtures/orders.replay"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The line break belongs to the search text, so only a request line that ends right there
        // matches and the error line lands directly beneath it.
        const QString failing = QStringLiteral("> ") + QString::fromUtf8(c.Failing) + QLatin1Char('\n');
        QString text = QString::fromUtf8(f.readAll());
        ASSERT_TRUE(text.contains(failing));
        text.replace(failing, failing + QStringLiteral("error: Table 'Orders' does not have the identity property.\n"));
        replay->Reset();
        replay->LoadText(text);
        replay->ClearLog();
        // The engine appends to a transfer's messages, so the first case's lines would otherwise
        // still be there in the second.
        for (auto& t : project.Transfers) t->Messages.Clear();
        const QStringList log = Run();
        EXPECT_EQ(fatal, "Table 'Orders' does not have the identity property.") << log.join('\n').toStdString();
        QStringList sent;
        // Inserts are sent in the second case only. Leaving them out reduces both lists to the
        // order of the switches and the select.
        for (const QString& l : Sent())
            if (!l.startsWith("execute: insert")) sent << l;
        EXPECT_EQ(sent, c.Sent);
        EXPECT_FALSE(log.contains("Finished data tranfer process!"));
    }
}

}  // namespace
