// klr_register_sample FILE: registers a database file under the local InterBase server of the
// Enterprise Manager, as "Keldara Sample" (dialect 3, UTF8, user SYSDBA, no password: the
// in-process engine checks none). The server is the InterBase registration whose host is
// "(local)"; when there is none, one is registered ("Local (embedded)", protocol 0, SuperServer).
// A file already registered under that server is left as it is, so a second run changes nothing.
// Works on the per-user folders (KELDARA_HOME moves them), with the module's own classes.
//
// A console program: no widget, no display. Exit codes: 0 done, 1 failed, 2 usage.
#include <cstdio>

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>

#include "KPrompter.h"
#include "uIBDatabaseList.h"
#include "uIBDatabaseRegistration.h"
#include "uIBGUIFactory.h"
#include "uIBServerRegistration.h"
#include "uKLR_Exceptions.h"
#include "uServerProjectManager.h"

namespace {

void Print(FILE* out, const QString& text) { std::fprintf(out, "%s\n", text.toLocal8Bit().constData()); }

// Messages go to the error output; questions are answered No (nothing is asked by the steps here)
class TConsolePrompter : public KPrompter {
public:
    TConsolePrompter() { SetPrompter(this); }
    ~TConsolePrompter() override { SetPrompter(nullptr); }
    KPromptAnswer Ask(const KPromptRequest& request) override {
        if (!request.text.isEmpty()) Print(stderr, QStringLiteral("klr_register_sample: ") + request.text);
        KPromptAnswer a;
        a.result = (request.buttons & mbYes) ? mrNo : mrOk;
        return a;
    }
};

QString MessageOf(const std::exception& e) {
    if (const auto* k = dynamic_cast<const Exception*>(&e)) return k->Message();
    return QString::fromLocal8Bit(e.what());
}

int Run(const QString& file) {
    TServerProjectManager manager;
    {
        // The registrations come on the manager's loading thread
        QEventLoop loop;
        bool done = false;
        manager.OnLoadingDone = [&](TServerProjectManager*, TKLR_ServerRegistration*) {
            done = true;
            loop.quit();
        };
        manager.StartLoading();
        if (!done) loop.exec();
        manager.OnLoadingDone = nullptr;
    }
    TDatabaseList* list = DatabaseList();
    if (!list) throw Exception(QStringLiteral("The registered databases could not be read."));
    if (list->Unreadable()) throw Exception(list->ReadError());

    const QString local = QStringLiteral("(local)");
    auto* server = dynamic_cast<TIBServerRegistration*>(manager.ServerByHostAndType(ctInterBase, local));
    if (server) {
        Print(stdout, QStringLiteral("klr_register_sample: the InterBase server %1 is registered as \"%2\"").arg(local, server->Alias));
    } else {
        server = dynamic_cast<TIBServerRegistration*>(manager.CreateNewServerProject(
            local, QStringLiteral("Local (embedded)"), QStringLiteral("SYSDBA"), QString(), QString(), QString(), false, 0,
            ibaSuperServer, ctInterBase));
        if (!server) throw Exception(QStringLiteral("The InterBase server could not be registered."));
        Print(stdout, QStringLiteral("klr_register_sample: registered the InterBase server %1 as \"%2\"").arg(local, server->Alias));
    }
    for (TDatabaseRegistration* d : server->RegisteredDatabases())
        if (QFileInfo(d->GetDBFile()) == QFileInfo(file)) {
            Print(stdout, QStringLiteral("klr_register_sample: \"%1\" is registered as \"%2\"").arg(file, d->Alias));
            return 0;
        }
    auto* database = new TDatabaseRegistration(server);
    database->Alias = QStringLiteral("Keldara Sample");
    database->SetDBFile(file);
    database->UserName = QStringLiteral("SYSDBA");
    database->SQLDialect = 3;
    database->SetCharset(QStringLiteral("UTF8"));
    list->AddRegisteredDatabase(database);
    server->AddRegisteredDatabase(database);
    list->SaveList();
    Print(stdout, QStringLiteral("klr_register_sample: registered \"%1\" as \"%2\"").arg(file, database->Alias));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 1 || args[0].startsWith(QLatin1Char('-'))) {
        Print(stderr, QStringLiteral("usage: klr_register_sample DATABASE-FILE"));
        return 2;
    }
    const QFileInfo info(args[0]);
    if (!info.isFile()) {
        Print(stderr, QStringLiteral("klr_register_sample: the database file \"%1\" does not exist").arg(args[0]));
        return 1;
    }
    TConsolePrompter prompter;
    int result = 1;
    try {
        IB_InitializeModule();
        result = Run(info.absoluteFilePath());
    } catch (const std::exception& e) {
        Print(stderr, QStringLiteral("klr_register_sample: ") + MessageOf(e));
        result = 1;
    }
    IB_FinalizeModule();
    return result;
}
