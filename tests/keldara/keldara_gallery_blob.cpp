// The gallery's BLOB editor and SQL trace scenes on the Firebird test server: an SQL editor on
// a table of pictures, text and bytes, with the BLOB editor showing a PNG on the image page, all
// byte values on the hex page and a text on the text page; then the SQL trace window with the
// InterBase entries of a few statements, a password among them. Without the server the scenes
// say so and fail.
#include <QtCore/QBuffer>
#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtGui/QImage>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QTreeWidget>

#include <cstdio>
#include <memory>

#include "KlrFirebirdFixture.h"
#include "fDatabaseNavigator.h"
#include "fEditBLOB.h"
#include "fEditBLOBFrame.h"
#include "SQLEditorWait.h"
#include "fEditSQL.h"
#include "fMain.h"
#include "fSQLTrace.h"
#include "tvSettings.h"
#include "uEditSQLThreads.h"
#include "uHexEditor.h"
#include "uJobQueue.h"
#include "uKLR_SchemaFactory.h"
#include "uKLR_Statement.h"
#include "uModuleManager.h"
#include "uSettings.h"
#include "uSyntaxEditor.h"

namespace {

// Runs one statement in a transaction of its own and commits it before returning, so each call's
// result is there for the next call and for connections opened later. The transaction is declared
// before the statement and therefore outlives it. An exception from Execute skips the Commit and
// goes on to the caller. The connection stays the caller's.
void BlobExec(TKLR_Connection* c, const QString& sql, const QByteArray& blob = QByteArray()) {
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c, true));
    std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(c));
    st->SetTransaction(t.get());
    t->StartTransaction();
    st->GetSQL().SetText(sql);
    // The default argument is a null array, so a statement without :B binds nothing. An array that
    // is empty but not null would still be bound.
    if (!blob.isNull()) st->SetParamBlobData(QStringLiteral("B"), blob);
    st->Execute();
    t->Commit();
}

// Draws the picture in memory and returns its PNG bytes, so the scene needs no image file. The
// text of row 1 states the same size, 360 x 220, and has to change with it.
QByteArray Picture() {
    QImage image(360, 220, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 360, 220);
    g.setColorAt(0, QColor(30, 90, 170));
    g.setColorAt(1, QColor(240, 180, 60));
    p.fillRect(image.rect(), g);
    p.setPen(Qt::white);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 22, QFont::Bold));
    p.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("PNG in a BLOB"));
    // The painter lets go of the image before save reads it, so all drawing is finished by then.
    p.end();
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    image.save(&b, "PNG");
    return bytes;
}

// Keeps the event loop turning for at least ms milliseconds, in slices of up to 20, so that paint
// events, timers and queued calls run between a change and its picture. A plain sleep would leave
// the window as it was.
void BlobPump(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Brings the main window up in its constructor and takes it down in its destructor. A scene
// declares it ahead of its try block, so the cleanup also runs after a caught exception and after
// the block's own objects are gone.
struct TSceneMain {
    TfrmMain* main = nullptr;
    // The plug-in folder found at the start, put back by the destructor for whatever runs next.
    QByteArray modules;
    TSceneMain() {
        KLR_InstallDatabaseNavigator();
        KLR_InstallSQLEditor();
        modules = qgetenv("KELDARA_PLUGIN_DIR");
        qputenv("KELDARA_PLUGIN_DIR", QCoreApplication::applicationDirPath().toUtf8());
        RegisterSchemaClass(stInterBase, nullptr);
        main = new TfrmMain;
        main->CompleteStartup();  // what waits for the first paint
        main->setGeometry(20, 20, 1100, 700);
        bool activated = false;
        // Connected before show, so the signal cannot be missed; the loop below ends only once it
        // has come.
        QObject::connect(main, &TfrmMain::FirstActivationDone, [&] { activated = true; });
        main->show();
        while (!activated) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    ~TSceneMain() {
        // Goes over a copy of the list, since deleting a navigator may change the original. An
        // entry whose navigator has already gone is a null QPointer, and deleting null does
        // nothing.
        for (const QPointer<TfrmNavigator>& n : QList<QPointer<TfrmNavigator>>(main->NavigatorList())) delete n.data();
        while (JobQueue()->HasTasks()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Queued jobs and SQL threads have to end before the modules are unloaded, as they could
        // still be running code from them.
        TSQLThread::WaitForAll();
        qputenv("KELDARA_PLUGIN_DIR", modules);
        MM_UnloadModules();
        delete main;
    }
};

}  // namespace

// Fills a two-row table, opens it in an SQL editor and points the BLOB editor at one value after
// another. Each picture depends on the dataset's current row and the selected column, so the order
// of the steps decides what is shown. The result is true only if all three saves succeed.
bool BLOBEditorScene(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save) {
    if (!klrtest::ServerAvailable(klrtest::Server::Firebird)) {
        std::printf("FAILED blobeditor: the Firebird test server is not up\n");
        return false;
    }
    TSceneMain scene;
    TfrmMain* main = scene.main;
    KLR_InstallBLOBEditor();
    bool ok = false;
    try {
        klrtest::TFirebirdFixtureDatabase fixture(QStringLiteral("gallery_blob"));
        {
            // This connection only prepares the data and closes at the end of the block; the
            // navigator gets another one.
            std::unique_ptr<TKLR_Connection> c = fixture.Connect();
            BlobExec(c.get(), QStringLiteral("create table DOCUMENTS (ID integer not null primary key, TITLE varchar(40), "
                                         "NOTES blob sub_type text character set UTF8, CONTENT blob sub_type binary)"));
            BlobExec(c.get(), QStringLiteral("insert into DOCUMENTS values (1, 'Logo', 'The company logo, 360 x 220.', :B)"), Picture());
            QByteArray all;
            // Appends the bytes 00 to FF in order. The cast keeps the low eight bits, so i = 200
            // gives C8 whether char is signed or not.
            for (int i = 0; i < 256; ++i) all += char(i);
            BlobExec(c.get(), QStringLiteral("insert into DOCUMENTS values (2, 'Bytes', 'Every byte value once: 00 to FF.\n"
                                         "Second line with \u00fcn\u00efc\u00f8d\u00e9 text.', :B)"),
                 all);
        }
        klrtest::TTestRegisteredDatabase entry(QStringLiteral("documents"));
        entry.ExtAttributes[QStringLiteral("DIALECT")] = QStringLiteral("3");
        Settings().GetSettingByName(QStringLiteral("SQLEditorBorland InterBaseCloneConnection")).SetAsBoolean(false);
        // release gives up the unique_ptr's ownership, so the new connection is not destroyed at
        // the end of this statement but goes to the navigator.
        TfrmNavigator* navigator = TfrmNavigator::Create(main, &entry, fixture.Connect().release());
        main->AddMDIChild(navigator);
        // Only hidden, not closed: the SQL editor below works on this navigator's connection.
        KLR_ContainerOf(navigator)->hide();
        TfrmEditSQL* w = TfrmEditSQL::CreateSQLEditor(navigator, false, navigator->GetConnection());
        // Triggering a checkable action toggles it, so an option that is already on must be left
        // alone.
        if (!w->aOptionsRequestLive->isChecked()) w->aOptionsRequestLive->trigger();
        // The order by fixes which row comes first: the PNG at the start, the byte values after
        // one Next.
        w->memSingle->setText(QStringLiteral("select ID, TITLE, NOTES, CONTENT\r\nfrom DOCUMENTS\r\norder by ID"));
        w->memSingle->FlushTextChanged();
        w->aRun->trigger();
        WaitEditorIdle(w);
        while (w->Running()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        w->SetSQLModified(false);
        // The cast is not checked at run time; it relies on the main window returning the form
        // that KLR_InstallBLOBEditor provides.
        auto* blob = static_cast<TfrmEditBLOB*>(main->ShowBLOBEditor());
        if (auto* sub = qobject_cast<QMdiSubWindow*>(blob->parentWidget())) sub->showMaximized();
        blob->SelectColumn(w->Dataset(), QStringLiteral("CONTENT"));
        BlobPump(200);
        ok = save(main, dir + QStringLiteral("/blob_image.png"));
        // Only the row changes here. CONTENT stays selected, so the editor now gets the 256 bytes
        // of row 2.
        w->Dataset()->Next();
        BlobPump(200);
        // With &= the save runs even when an earlier one failed, so one bad picture does not hold
        // back the rest.
        ok &= save(main, dir + QStringLiteral("/blob_hex.png"));
        // Still on row 2, whose note has a line break and accented letters.
        blob->SelectColumn(w->Dataset(), QStringLiteral("NOTES"));
        BlobPump(200);
        ok &= save(main, dir + QStringLiteral("/blob_text.png"));
        blob->close();
        w->Transaction()->Rollback();
        KLR_ContainerOf(w)->close();
    } catch (const std::exception& e) {
        std::printf("FAILED blobeditor: %s\n", e.what());
        ok = false;
    }
    return ok;
}

// Opens the trace window first and runs the statements afterwards, so that it is there to record
// them, then selects one entry for the picture.
bool SQLTraceScene(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save) {
    if (!klrtest::ServerAvailable(klrtest::Server::Firebird)) {
        std::printf("FAILED sqltrace: the Firebird test server is not up\n");
        return false;
    }
    TSceneMain scene;
    bool ok = false;
    try {
        auto* trace = KLR_CreateForm<TfrmSQLTrace>(scene.main);
        // Set before show, because Qt hides a visible widget when its window flags change.
        trace->setWindowFlag(Qt::Tool, true);
        trace->setGeometry(80, 80, 720, 520);
        trace->show();
        klrtest::TFirebirdFixtureDatabase fixture(QStringLiteral("gallery_trace"));
        std::unique_ptr<TKLR_Connection> c = fixture.Connect();
        BlobExec(c.get(), QStringLiteral("create table PARTS (ID integer not null primary key, NAME varchar(30))"));
        BlobExec(c.get(), QStringLiteral("insert into PARTS values (1, 'Bolt')"));
        BlobExec(c.get(), QStringLiteral("update PARTS\nset NAME = 'Hex bolt'\nwhere ID = 1"));
        // Creating a user needs rights the test account may lack, and the name may be taken. A
        // failure here is ignored: the scene goes on with the entries it has.
        try {
            BlobExec(c.get(), QStringLiteral("create user GALLERY_TRACE password 'not-shown'"));
            BlobExec(c.get(), QStringLiteral("drop user GALLERY_TRACE"));
        } catch (...) {
        }
        BlobPump(300);
        trace->ShowPage(0);
        QListWidget* list = trace->List(0);
        // Without a break the last matching entry ends up selected; with no match the current row
        // stays as it is.
        for (int r = 0; r < list->count(); ++r)
            if (list->item(r)->text().startsWith(QLatin1String("create user"))) list->setCurrentRow(r);
        BlobPump(100);
        // An empty list fails the scene, but the picture is still saved and shows what the window
        // looked like.
        ok = list->count() > 0;
        if (!ok) std::printf("FAILED sqltrace: no InterBase entries\n");
        ok &= save(trace, dir + QStringLiteral("/sqltrace.png"));
        c.reset();
        delete trace;
    } catch (const std::exception& e) {
        std::printf("FAILED sqltrace: %s\n", e.what());
        ok = false;
    }
    return ok;
}
