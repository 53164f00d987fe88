// The BLOB editor on the Firebird 3 test server through the InterBase connectivity library: a
// BLOB table of the navigator fixture opened in an SQL editor. Nodes follow the session, a
// clone's disconnect and a closed dataset; text and binary values are written back byte for
// byte and read through a second connection; a 10 MB value is shown and saved; and the SQL trace
// masks the passwords the library sends.
#include <sys/stat.h>

#include <QtCore/QFile>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTreeWidget>
#include <QtTest/QTest>

#include "KlrFirebirdConnectionSupport.h"
#include "NavigatorFixture.h"
#include "fEditBLOB.h"
#include "fEditBLOBFrame.h"
#include "SQLEditorWait.h"
#include "fEditSQL.h"
#include "fSQLTrace.h"
#include "uEditSQLThreads.h"
#include "uHexEditor.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DataSet.h"
#include "uKLR_Session.h"
#include "uKLR_Statement.h"
#include "tvSettings.h"
#include "uSettings.h"
#include "uSyntaxEditor.h"

KLR_FB_TEST_PROGRAM();

using namespace navtest;
using klrtest::Server;

namespace {

// Builds the 256 bytes 00, 01 ... FF in ascending order. The zero byte comes first and the values
// from 80 up are not valid UTF-8 in this order, so a save that stops at a zero or passes through a
// text conversion cannot compare equal.
QByteArray AllBytes() {
    QByteArray b;
    for (int i = 0; i < 256; ++i) b += char(i);
    return b;
}

// Works with two database connections: the editors use the navigator's session or a clone of it,
// while the fixture creates, fills, reads and drops the table through its own. What Stored returns
// has therefore passed through the server and not through the editor's buffers.
class BLOBEditorServer : public NavigatorTest {
protected:
    void SetUp() override {
        NavigatorTest::SetUp();
        KLR_REQUIRE_SERVER(Server::Firebird);
        // Static, so it counts on across the tests of one process: BLOBED_1, BLOBED_2 and so on. A
        // table whose drop failed cannot collide with the next test's create.
        static int counter = 0;
        table = QStringLiteral("BLOBED_%1").arg(++counter);
        second = Database().Connect();
        Exec(second.get(), QStringLiteral("create table %1 (ID integer not null primary key, TXT blob sub_type text "
                                          "character set UTF8, BIN blob sub_type binary)")
                               .arg(table));
        // Both rows start with a null BIN, and their differing TXT values show which row the BLOB
        // window is on.
        Exec(second.get(), QStringLiteral("insert into %1 values (1, 'first', null)").arg(table));
        Exec(second.get(), QStringLiteral("insert into %1 values (2, 'second', null)").arg(table));
        entry = Entry();
    }
    void TearDown() override {
        // The BLOB window goes before the editors whose datasets it shows. The pointer is a
        // QPointer, so the delete does nothing if the window was never shown or is already gone.
        delete blob.data();
        for (QPointer<TfrmEditSQL>& w : windows)
            if (w) {
                w->SetSQLModified(false);
                // Any question raised by CloseQuery is answered with No, so closing does not
                // depend on answers a test has queued.
                strict.SetHandler([](const KPromptRequest&) {
                    KPromptAnswer a;
                    a.result = mrNo;
                    return a;
                });
                // An editor that refuses to close is passed over and not deleted.
                if (!w->CloseQuery()) continue;
                delete w.data();
            }
        strict.SetHandler(nullptr);
        // Both waits come before the drop: a clone disconnects on the job queue, and Firebird can
        // refuse to drop a table that another connection still has in use.
        WaitForJobs();
        TSQLThread::WaitForAll();
        // Null when SetUp ended before the connection was made.
        if (second) {
            // A failed drop is swallowed so that the connection is still released and the base
            // class still cleans up.
            try {
                Exec(second.get(), QStringLiteral("drop table %1").arg(table));
            } catch (...) {
            }
        }
        second.reset();
        NavigatorTest::TearDown();
    }
    static void Exec(TKLR_Connection* c, const QString& sql) { klrfbtest::Execute(c, sql); }
    // A BLOB value as the second connection reads it
    QByteArray Stored(int id, const char* column) {
        std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(second.get(), true));
        // Declared after the transaction, so it is destroyed first, also when Open throws.
        std::unique_ptr<TKLR_Dataset> d(KLR_GetDataset(second.get()));
        d->SetTransaction(t.get());
        t->StartTransaction();
        d->GetSQL().SetText(QStringLiteral("select %1 from %2 where ID = %3").arg(QLatin1String(column), table).arg(id));
        d->Open();
        const QByteArray v = d->GetDataSet()->Field(0)->AsBytes();
        d->Close();
        t->Commit();
        return v;
    }
    TfrmEditSQL* Editor(bool clone) {
        // The setting is written before the editor is created, and it stays as it is for later
        // editors until the next call. The navigator is opened on first use and then shared.
        Settings().GetSettingByName(QStringLiteral("SQLEditorBorland InterBaseCloneConnection")).SetAsBoolean(clone);
        if (!navigator) navigator = Open(entry.get());
        TfrmEditSQL* w = TfrmEditSQL::CreateSQLEditor(navigator, false, navigator->GetConnection());
        windows << w;
        return w;
    }
    void Run(TfrmEditSQL* w, const QString& sql) {
        // trigger() flips a checkable action, so an unconditional call would switch live results
        // off again on a second Run.
        if (!w->aOptionsRequestLive->isChecked()) w->aOptionsRequestLive->trigger();
        w->memSingle->setText(sql);
        w->memSingle->FlushTextChanged();
        w->SetSQLModified(false);
        w->aRun->trigger();
        WaitEditorIdle(w);
        // Events processed while waiting may destroy the editor. The guarded pointer turns null
        // then, which counts as finished; otherwise the wait ends after 60 seconds at the latest.
        QPointer<TfrmEditSQL> p(w);
        ASSERT_TRUE(klrtest::WaitUntil([&] {
            QCoreApplication::processEvents();
            return !p || !p->Running();
        }, 60000));
        QCoreApplication::processEvents();
    }
    TfrmEditBLOB* Blob() {
        if (!blob) blob = static_cast<TfrmEditBLOB*>(main->ShowBLOBEditor());
        return blob;
    }
    // Flattens the tree parent first, with two spaces per level, so nesting can be compared as
    // plain strings: a column below an editor below a session comes out with four spaces. Blob()
    // must have been called before, as the window is used unchecked.
    QStringList Tree() {
        QStringList out;
        std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* i, int d) {
            out << QString(d * 2, QLatin1Char(' ')) + i->text(0);
            for (int k = 0; k < i->childCount(); ++k) walk(i->child(k), d + 1);
        };
        for (int i = 0; i < blob->tvBLOBColumns->topLevelItemCount(); ++i) walk(blob->tvBLOBColumns->topLevelItem(i), 0);
        return out;
    }
    // Gives queued events up to 20 rounds of at most 10 ms. It waits for no condition, so work on
    // other threads needs WaitForJobs or WaitUntil first.
    void Settle() {
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    QString table;
    std::unique_ptr<TKLR_Connection> second;
    std::unique_ptr<klrtest::TTestRegisteredDatabase> entry;
    TfrmDatabaseNavigator* navigator = nullptr;
    QList<QPointer<TfrmEditSQL>> windows;
    QPointer<TfrmEditBLOB> blob;
};

TEST_F(BLOBEditorServer, NodesFollowOpenCloneDisconnectCloseAndTheSessionsDisconnect) {
    KLR_InstallBLOBEditor();
    navigator = Open(entry.get());
    Blob();
    ASSERT_EQ(Tree().size(), 1);
    TfrmEditSQL* w = Editor(true);
    Run(w, QStringLiteral("select ID, TXT, BIN from %1 order by ID").arg(table));
    Settle();
    // mid(1) leaves out the session's own node, whose caption is not compared. ID is missing from
    // the list because it is no BLOB column.
    EXPECT_EQ(Tree().mid(1), (QStringList{QStringLiteral("  SQL Editor"), QStringLiteral("    TXT"), QStringLiteral("    BIN")}));
    EXPECT_EQ(blob->Frame()->GetColumn(), QStringLiteral("TXT"));
    EXPECT_EQ(blob->Frame()->edAsText->toPlainText(), QStringLiteral("first"));
    // Closing the dataset hides the frame behind the caption
    w->Dataset()->Close();
    Settle();
    // isHidden() looks at the widget's own flag, so the result does not depend on whether the
    // parent window is on screen.
    EXPECT_TRUE(blob->Frame()->isHidden());
    EXPECT_FALSE(blob->lblNoColumn->isHidden());
    // The editor goes: its clone disconnects on the job queue, the session's node stays
    w->SetSQLModified(false);
    strict.Push(mrNo);
    ASSERT_TRUE(w->CloseQuery());
    delete w;
    WaitForJobs();
    Settle();
    ASSERT_FALSE(Tree().isEmpty());
    EXPECT_EQ(Tree().size(), 1);
    // The session's own connection disconnecting removes its node
    navigator->GetConnection()->Disconnect();
    Settle();
    EXPECT_TRUE(Tree().isEmpty());
}

TEST_F(BLOBEditorServer, TextEditedThenScrolledAwayIsSavedAndBinaryRoundTripsThroughHex) {
    KLR_InstallBLOBEditor();
    TfrmEditSQL* w = Editor(false);
    Run(w, QStringLiteral("select ID, TXT, BIN from %1 order by ID").arg(table));
    Blob();
    blob->SelectColumn(w->Dataset(), QStringLiteral("TXT"));
    blob->Frame()->edAsText->setPlainText(QStringLiteral("edited ünï"));
    // Nothing is posted by hand here: moving to the next row has to store the typed text by
    // itself.
    w->Dataset()->Next();
    Settle();
    EXPECT_EQ(blob->Frame()->edAsText->toPlainText(), QStringLiteral("second"));
    // All 256 byte values into the binary column of the first row through the hex page
    w->Dataset()->First();
    blob->SelectColumn(w->Dataset(), QStringLiteral("BIN"));
    THexEditor* hex = blob->Frame()->edAsHex;
    EXPECT_FALSE(blob->Frame()->isHidden());
    hex->setFocus();
    // BIN is null, so there are no bytes to type over. The 10 MB test, which overwrites one byte,
    // does without this key.
    QTest::keyClick(hex, Qt::Key_Insert);
    QString digits;
    // Two digits per byte, padded with a zero: 10 becomes "0a", which makes 512 keystrokes for 256
    // bytes.
    for (int i = 0; i < 256; ++i) digits += QStringLiteral("%1").arg(i, 2, 16, QLatin1Char('0'));
    QTest::keyClicks(hex, digits);
    ASSERT_EQ(hex->Data(), AllBytes());
    blob->btnPostClick();
    // Firebird shows other transactions committed data only, so Stored would miss the edits
    // without this.
    w->aCommit->trigger();
    Settle();
    EXPECT_EQ(Stored(1, "TXT"), QStringLiteral("edited ünï").toUtf8());
    EXPECT_EQ(Stored(1, "BIN"), AllBytes());
}

TEST_F(BLOBEditorServer, TenMegabytesAreShownAndSaved) {
    QByteArray big(10 * 1024 * 1024, '\0');
    // 7 and 256 share no factor, so each run of 256 bytes holds every value once: 0, 7, 14 ... and
    // at index 37, 259 & FF = 3. Shifted or missing blocks are likely to show up in the
    // comparison.
    for (qsizetype i = 0; i < big.size(); ++i) big[i] = char((i * 7) & 0xFF);
    {
        std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(second.get(), true));
        std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(second.get()));
        st->SetTransaction(t.get());
        t->StartTransaction();
        st->GetSQL().SetText(QStringLiteral("update %1 set BIN = :B where ID = 2").arg(table));
        // Passed as a parameter, since a value of this size does not fit into the statement text.
        st->SetParamBlobData(QStringLiteral("B"), big);
        st->Execute();
        t->Commit();
    }
    KLR_InstallBLOBEditor();
    TfrmEditSQL* w = Editor(false);
    Run(w, QStringLiteral("select ID, TXT, BIN from %1 where ID = 2").arg(table));
    Blob();
    blob->SelectColumn(w->Dataset(), QStringLiteral("BIN"));
    EXPECT_EQ(blob->Frame()->GetSize(), big.size());
    EXPECT_EQ(blob->statusSize->text(), EDITBLOB_SizeText(big.size()));
    EXPECT_EQ(blob->Frame()->edAsHex->Data(), big);
    // Position 10485759, the last byte, which holds F9. The two digits replace it with AB and the
    // length stays the same, so the whole value has to be written back for one changed byte.
    blob->Frame()->edAsHex->SetPosition(big.size() - 1);
    QTest::keyClicks(blob->Frame()->edAsHex, QStringLiteral("ab"));
    big[big.size() - 1] = char(0xAB);
    blob->btnPostClick();
    w->aCommit->trigger();
    EXPECT_EQ(Stored(2, "BIN"), big);
}

TEST_F(BLOBEditorServer, PasswordsSentThroughTheLibraryAreMaskedInTheTraceListAndFile) {
    std::unique_ptr<TfrmSQLTrace> trace(KLR_CreateForm<TfrmSQLTrace>());
    ASSERT_NE(trace->Monitor(0), nullptr) << "klro_ib.so is in the plug-in folder";
    EXPECT_NE(trace->Monitor(1), nullptr) << "klro_fb.so is in the plug-in folder";
    // Switched on before the statements are run, because the file is checked for them below.
    trace->WriteToFile1->setChecked(true);
    // Firebird users belong to the server and not to one database, so the process id keeps test
    // programs running side by side apart.
    const QString user = QStringLiteral("BLOBTRACE_%1").arg(QCoreApplication::applicationPid());
    try {
        Exec(second.get(), QStringLiteral("create user %1 password 'Tr4ce-secret'").arg(user));
    } catch (const std::exception& e) {
        // Recorded without leaving the test, so the user is still dropped below.
        ADD_FAILURE() << e.what();
    }
    try {
        Exec(second.get(), QStringLiteral("drop user %1").arg(user));
    } catch (...) {
    }
    // CREATE DATABASE through the library on a scratch file
    klrtest::TFirebirdFixtureDatabase scratch(QStringLiteral("blobtrace"));
    // Trace entries arrive while events are processed, so both statements are awaited for up to 20
    // seconds. Checking earlier could pass just because nothing had been listed yet.
    ASSERT_TRUE(klrtest::WaitUntil([&] {
        QCoreApplication::processEvents();
        const QString all = trace->Entries(0).join(QString());
        return all.contains(QStringLiteral("create user")) && all.contains(QStringLiteral("CREATE DATABASE"), Qt::CaseInsensitive);
    }, 20000)) << trace->Entries(0).join(QStringLiteral("|")).toStdString();
    const QString all = trace->Entries(0).join(QString());
    EXPECT_FALSE(all.contains(QStringLiteral("Tr4ce-secret")));
    // Shows that the statement was listed with its password replaced, where the check above would
    // also pass for a statement left out.
    EXPECT_TRUE(all.contains(QStringLiteral("password '********'")));
    QFile file(SQLTRACE_FileName(SQLTRACE_Page(0)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    EXPECT_FALSE(content.contains("Tr4ce-secret"));
    EXPECT_FALSE(content.contains(klrtest::Env("KLR_TEST_FB_PASSWORD").toUtf8()));
    EXPECT_TRUE(content.contains("********"));
    struct stat st{};
    ASSERT_EQ(::stat(QFile::encodeName(file.fileName()).constData(), &st), 0);
    // Masking with 0777 drops the file type bits. What remains must be read and write for the
    // owner and nothing for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace
