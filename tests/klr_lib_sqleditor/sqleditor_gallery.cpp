// Shows the simple SQL editor on a scratch database of the Firebird 3 test server and saves what
// the screen shows as PNGs in the folder given as the first argument: the window with a result,
// the "Parameters" panel of a two-parameter select after two runs, and the "History" panel.
// Meant for a look under Xvfb with the test servers up:
//   xvfb-run -a -s "-screen 0 1280x800x24" build/bin/klr_sqleditor_gallery /tmp/gallery
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>

#include <cstdio>
#include <memory>

#include "KGuardedApplication.h"
#include "KPrompter.h"
#include "KlrFirebirdConnectionSupport.h"
#include "KlrInterfaceStubs.h"
#include "fEditSQLSimple.h"
#include "uKLR_DB.h"
#include "uSyntaxEditor.h"

// Creates a throwaway database with twelve employees, takes the SQL editor through three scenes
// and saves a screen grab of each. main connects and fills the table first, then shows the form,
// runs statements, takes a picture after each scene, closes the form and drops the database.
// Settle lets the event loop run in between, because the form paints and fetches rows in response
// to events. The exit code is 1 when the server is down, a picture could not be saved or a step
// before the final drop failed.
KLR_FB_TEST_PROGRAM();

namespace {

// Waits by handling events instead of sleeping, so that painting and queued calls go on meanwhile.
// The timer must be single-shot: a repeating one would stay active and the loop would never end.
void Settle(int ms = 400) {
    QTimer t;
    t.setSingleShot(true);
    t.start(ms);
    while (t.isActive()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Cuts the window's rectangle, frame included, out of the screen, so anything lying over the
// window would be in the picture. Raising it and letting events settle has to come before the
// grab.
bool Snap(QWidget* w, const QString& file) {
    w->raise();
    Settle();
    const QRect r = w->frameGeometry();
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height());
    const bool ok = shot.save(file);
    std::printf("%s %s (%dx%d)\n", ok ? "saved" : "FAILED", qPrintable(file), r.width(), r.height());
    return ok;
}

class GallerySchema : public klrstub::Stub_IKLR_Schema {
public:
    TKLR_SchemaType GetSchemaType() override { return stFirebird; }
    QString GetName() override { return QStringLiteral("gallery"); }
};

// Runs one statement and frees it on return. An error leaves as an exception, which the handler in
// main reports.
void Exec(TKLR_Connection* c, const QString& sql) {
    std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(c));
    st->GetSQL().SetText(sql);
    st->Execute();
}

}  // namespace

int main(int argc, char** argv) {
    KGuardedApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(dir);
    if (!klrtest::ServerAvailable(klrtest::Server::Firebird)) {
        std::fprintf(stderr, "klr_sqleditor_gallery: the Firebird test server is not up\n");
        return 1;
    }
    KScriptedPrompter prompter;  // closing: No to both questions
    // The process id in the name keeps two galleries running at once apart: process 4711 uses
    // gallery_4711.fdb.
    const QString file = QDir(klrtest::Env("KLR_TEST_FB_DBDIR"))
                             .filePath(QStringLiteral("gallery_%1.fdb").arg(QCoreApplication::applicationPid()));
    // Process ids are reused, so a file left by an earlier run could already have this name and
    // would get in the way of creating the database.
    QFile::remove(file);
    std::unique_ptr<TKLR_Connection> conn = klrfbtest::NewServerConnection(ctFirebird, file);
    bool ok = true;
    try {
        klrfbtest::CreateDatabaseAndConnect(conn.get(), file);
        Exec(conn.get(), QStringLiteral("create table EMPLOYEE (EMP_NO integer not null primary key, FIRST_NAME varchar(20), "
                                        "LAST_NAME varchar(20), HIRE_DATE date, SALARY numeric(10,2))"));
        const char* names[][2] = {{"Robert", "Nelson"}, {"Bruce", "Young"},  {"Kim", "Lambert"},  {"Leslie", "Johnson"},
                                  {"Phil", "Forest"},   {"Katherine", "Ó Briain"}, {"Chris", "Papadopoulos"}, {"Ann", "Bennet"},
                                  {"Roger", "De Souza"}, {"Janet", "Baldwin"}, {"Roberto", "Ñúñez"}, {"Carol", "Nordström"}};
        // The values follow from the index: i = 3 gives number 4, a hire date 111 days after
        // 2019-01-01 and a salary of 40000 + 3 * 2150.5 = 46451.50. Names go into the SQL text
        // unescaped, so an entry in the table above must not contain an apostrophe.
        for (int i = 0; i < 12; ++i)
            Exec(conn.get(), QStringLiteral("insert into EMPLOYEE values (%1, '%2', '%3', date '2019-01-01' + %4, %5)")
                                 .arg(i + 1)
                                 .arg(QString::fromUtf8(names[i][0]), QString::fromUtf8(names[i][1]))
                                 .arg(i * 37)
                                 .arg(40000 + i * 2150.5, 0, 'f', 2));
        GallerySchema schema;
        auto* w = KLR_CreateForm<TfrmEditSQLSimple>(nullptr, conn.get(), static_cast<IKLR_Schema*>(&schema), false);
        w->resize(1000, 700);
        w->move(40, 40);
        w->show();

        // A result
        w->SetCurrentSQL(QStringLiteral("select EMP_NO, FIRST_NAME, LAST_NAME, HIRE_DATE, SALARY\r\nfrom EMPLOYEE\r\norder by LAST_NAME"));
        w->Run();
        Settle();  // the grid fetches the rows it shows
        // The &= operator evaluates its right side in any case, so a picture that fails marks the
        // run as failed without skipping the later ones.
        ok &= Snap(w, dir + QStringLiteral("/sqleditor_result.png"));

        // The parameters of a two-parameter select, after two runs with values
        w->SetCurrentSQL(QStringLiteral("select EMP_NO, LAST_NAME, SALARY from EMPLOYEE\r\n"
                                        "where HIRE_DATE >= :HIRED_FROM and SALARY > :MIN_SALARY"));
        // The first run has no values yet. Afterwards index 0 is HIRED_FROM and index 1 is
        // MIN_SALARY, in the order they appear in the statement.
        w->Run();
        w->SetParamValue(0, QStringLiteral("2019-03-01"));
        w->SetParamValue(1, QStringLiteral("45000"));
        w->Run();
        // With HIRED_FROM null the comparison is true for no row, so this run finds nothing. The
        // scene is about showing a null flag beside a value.
        w->SetParamNullFlag(0, true);
        w->SetParamValue(1, QStringLiteral("50000"));
        w->Run();
        w->tabBottom->setCurrentIndex(1);
        ok &= Snap(w, dir + QStringLiteral("/sqleditor_parameters.png"));

        // The history, one statement chosen
        w->SetCurrentSQL(QStringLiteral("select count(*) from EMPLOYEE"));
        w->Run();
        w->tabBottom->setCurrentIndex(2);
        w->grdHistory->selectRow(1);
        ok &= Snap(w, dir + QStringLiteral("/sqleditor_history.png"));
        w->done(0);
        // No event loop runs after this point, so pending deferred deletions are carried out here,
        // while the schema and the connection given to the form still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "klr_sqleditor_gallery: %s\n", e.what());
        ok = false;
    }
    try {
        // The drop is tried after a failed run as well, provided the connection is open. An error
        // from it is swallowed and leaves the exit code as it was.
        if (conn->GetConnected()) conn->DropDatabase();
    } catch (const std::exception&) {
    }
    return ok ? 0 : 1;
}
