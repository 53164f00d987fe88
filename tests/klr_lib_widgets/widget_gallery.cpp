// Shows the login dialog, the message window and the wait window one after another on the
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

#include <cstdio>

#include "KGuardedApplication.h"
#include "fIBSLogin.h"
#include "fMessage.h"
#include "fWaitAMoment.h"

namespace {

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
    const QRect r = w->frameGeometry();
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
        msg.btnContinue->setEnabled(KLR_DecideMessages(list, false).ContinueEnabled);
        ok &= Snap(&msg, dir + QStringLiteral("/messages.png"));
    }
    {
        TfrmWaitAMoment::ShowForm(QStringLiteral("Please wait a moment..."),
                                  QStringLiteral("Extracting metadata..."), true, 10);
        for (int i = 0; i < 4; ++i) TfrmWaitAMoment::ProgressTick();
        if (TfrmWaitAMoment* w = TfrmWaitAMoment::Instance()) ok &= Snap(w, dir + QStringLiteral("/wait.png"));
        else ok = false;
        TfrmWaitAMoment::HideForm();
    }
    return ok ? 0 : 1;
}
