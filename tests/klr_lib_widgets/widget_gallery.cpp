// Shows the login dialog, the message window, the wait window and the query builder's diagram
// (three joined tables, a LEFT link, checked fields, criteria with an Or column) one after another on the
// display it is started on and saves what the screen shows of each as a PNG in the folder given
// as the first argument. Meant for a look under Xvfb:
//   xvfb-run -s "-screen 0 1024x768x24" build/bin/klr_widget_gallery /tmp/gallery
#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>

#include "KGuardedApplication.h"
#include "fIBSLogin.h"
#include "fMessage.h"
#include "fWaitAMoment.h"
#include "VQBTestMetadata.h"
#include "uVQBDiagram.h"

namespace {

// Builds one window per block in main, fills it with sample data and passes it to Snap, which
// shows it, lets Qt paint it and copies its area off the screen. Settle is the pause in between:
// it keeps processing events until its single-shot timer runs out, which also lets that timer
// fire. Each result is anded into ok, so a failed picture makes the exit code 1 but does not stop
// the windows after it.
void Settle(int ms = 300) {
    QTimer t;
    t.setSingleShot(true);
    t.start(ms);
    while (t.isActive()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool Snap(QWidget* w, const QString& file) {
    w->move(40, 40);
    w->show();
    w->raise();
    Settle();
    // The frame geometry takes in the title bar and borders a window manager adds; without one it
    // equals the widget's own area.
    const QRect r = w->frameGeometry();
    // Window 0 stands for the whole screen, so the rectangle is in screen coordinates and anything
    // lying over the window would be in the picture too. Settle has to run first, or the area may
    // be grabbed before the window is painted.
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height());
    const bool ok = shot.save(file);
    std::printf("%s %s (%dx%d)\n", ok ? "saved" : "FAILED", qPrintable(file), r.width(), r.height());
    w->hide();
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    KGuardedApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(dir);
    bool ok = true;

    {
        TfrmIBSLogin login;
        login.edUserName->setText(QStringLiteral("SYSDBA"));
        login.edPassword->setText(QStringLiteral("secret"));
        ok &= Snap(&login, dir + QStringLiteral("/login.png"));
    }
    {
        TfrmMessage msg;
        TMessageList list;
        list.Add(mlMessage, QStringLiteral("Table EMPLOYEE has been checked."));
        list.Add(mlWarning, QStringLiteral("Column EMPLOYEE.PHONE_EXT has no description."));
        list.Add(mlError, QStringLiteral("Column EMPLOYEE.SALARY: the default value 'abc' does not match the data type NUMERIC(10, 2)."));
        msg.Fill(list);
        // Whether Continue can be pressed is decided from the same list that fills the window, so
        // the picture matches its messages.
        msg.btnContinue->setEnabled(KLR_DecideMessages(list, false).ContinueEnabled);
        ok &= Snap(&msg, dir + QStringLiteral("/messages.png"));
    }
    {
        TfrmWaitAMoment::ShowForm(QStringLiteral("Please wait a moment..."),
                                  QStringLiteral("Extracting metadata..."), true, 10);
        for (int i = 0; i < 4; ++i) TfrmWaitAMoment::ProgressTick();
        // The wait window is reached through a static accessor, so a null result counts as a
        // failed picture.
        if (TfrmWaitAMoment* w = TfrmWaitAMoment::Instance()) ok &= Snap(w, dir + QStringLiteral("/wait.png"));
        else ok = false;
        TfrmWaitAMoment::HideForm();
    }
    {
        // The syntax, provider and container are declared before host and so outlive it; the
        // diagram, a child of host, is given pointers to all three.
        TacFirebirdSyntaxProvider syntax(svFirebird2);
        vqbtest::TTestMetadataProvider provider(vqbtest::ShopObjects(), syntax);
        TVQBMetadataContainer container;
        container.Refresh(provider);
        QWidget host;
        host.setWindowTitle(QStringLiteral("Query builder diagram"));
        host.resize(1000, 720);
        auto* lay = new QVBoxLayout(&host);
        auto* diagram = new TVQBDiagram(&host);
        lay->addWidget(diagram);
        diagram->SetSyntaxProvider(&syntax);
        diagram->SetMetadata(&container, &provider);
        diagram->DropObjects({container.Find(QStringLiteral("CUSTOMERS"))}, QPoint(20, 20));
        diagram->DropObjects({container.Find(QStringLiteral("ORDERS"))}, QPoint(300, 60));
        diagram->DropObjects({container.Find(QStringLiteral("Order Lines"))}, QPoint(580, 30));
        TVQBQueryPage* page = diagram->MainPage();
        page->SetJoinType(0, 1, TVQBJoinType::Left);
        // The first number is the table in the order it was dropped, 0 for CUSTOMERS to 2 for
        // Order Lines.
        page->ToggleField(0, 2);  // NAME
        page->ToggleField(0, 3);  // CITY
        page->ToggleField(1, 3);  // TOTAL
        page->ToggleField(2, 3);  // Größe
        page->EditCell(1, TVQBColumnsGrid::colCriteria, QStringLiteral("= 'Oslo'"), false);
        page->EditCell(2, TVQBColumnsGrid::colCriteria, QStringLiteral("> 100"), false);
        // One column past colCriteria is the first Or column.
        page->EditCell(0, TVQBColumnsGrid::colCriteria + 1, QStringLiteral("like 'A%'"), false);
        page->EditCell(0, TVQBColumnsGrid::colSortType, QStringLiteral("Ascending"), false);
        std::printf("%s\n", qPrintable(diagram->SQL()));
        ok &= Snap(&host, dir + QStringLiteral("/vqb_diagram.png"));
    }
    return ok ? 0 : 1;
}
