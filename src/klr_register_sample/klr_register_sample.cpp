// klr_register_sample [--firebird | --interbase] FILE: registers a database file under the local
// Firebird (the default) or InterBase server of the Enterprise Manager, as "Keldara Sample"
// (dialect 3, UTF8, user SYSDBA, no password: the in-process engine checks none). The server is
// the module's registration whose host is "(local)"; when there is none, one is registered
// ("Local (embedded)", protocol 0, SuperServer). A file already registered under that server is
// left as it is, so a second run changes nothing; the other module's registrations stay as they
// are. Works on the per-user folders (KELDARA_HOME moves them), with the modules' own classes.
//
// A console program: no widget, no display. Exit codes: 0 done, 1 failed, 2 usage. Each message
// is printed once: a damaged registration file reaches the program three ways (the library's
// log line, the module's message and the error that ends the run) with one text.
#include <cstdio>
#include <mutex>

#include <QtCore/QCoreApplication>
#include <QtCore/QSet>
#include <QtCore/QEventLoop>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>

#include "KPrompter.h"
#include "uFBGUIFactory.h"
#include "uFBRegistration.h"
#include "uIBDatabaseList.h"
#include "uIBDatabaseRegistration.h"
#include "uIBGUIFactory.h"
#include "uIBServerRegistration.h"
#include "uKLR_Exceptions.h"
#include "uServerProjectManager.h"

namespace {

void Print(FILE* out, const QString& text) { std::fprintf(out, "%s\n", text.toLocal8Bit().constData()); }

// The error output, each text once (the warnings of the loading thread come here too)
void PrintError(const QString& text) {
    static std::mutex lock;
    static QSet<QString> printed;
    std::lock_guard<std::mutex> guard(lock);
    if (printed.contains(text)) return;
    printed.insert(text);
    Print(stderr, QStringLiteral("klr_register_sample: ") + text);
}

// Warnings of the libraries go to the error output once, as the program's own messages; the
// rest to Qt's handler
QtMessageHandler g_qtHandler = nullptr;
void HandleMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg) PrintError(text);
    else if (g_qtHandler) g_qtHandler(type, context, text);
}

// Messages go to the error output; questions are answered No (nothing is asked by the steps here)
class TConsolePrompter : public KPrompter {
public:
    TConsolePrompter() { SetPrompter(this); }
    ~TConsolePrompter() override { SetPrompter(nullptr); }
    KPromptAnswer Ask(const KPromptRequest& request) override {
        if (!request.text.isEmpty()) PrintError(request.text);
        KPromptAnswer a;
        a.result = (request.buttons & mbYes) ? mrNo : mrOk;
        return a;
    }
};

QString MessageOf(const std::exception& e) {
    if (const auto* k = dynamic_cast<const Exception*>(&e)) return k->Message();
    return QString::fromLocal8Bit(e.what());
}

// The module's classes and names for the steps below
struct TInterBaseSample {
    using List = TDatabaseList;
    using Server = TIBServerRegistration;
    using Registration = TDatabaseRegistration;
    static constexpr TKLR_ConnectionType Type = ctInterBase;
    static List* TheList() { return DatabaseList(); }
    static QString Name() { return QStringLiteral("InterBase"); }
};
struct TFirebirdSample {
    using List = klrfb::TDatabaseList;
    using Server = TFBServerRegistration;
    using Registration = klrfb::TDatabaseRegistration;
    static constexpr TKLR_ConnectionType Type = ctFirebird;
    static List* TheList() { return klrfb::DatabaseList(); }
    static QString Name() { return QStringLiteral("Firebird"); }
};

template <class M>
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
    typename M::List* list = M::TheList();
    if (!list) throw Exception(QStringLiteral("The registered databases could not be read."));
    if (list->Unreadable()) throw Exception(list->ReadError());

    const QString local = QStringLiteral("(local)");
    auto* server = dynamic_cast<typename M::Server*>(manager.ServerByHostAndType(M::Type, local));
    if (server) {
        Print(stdout, QStringLiteral("klr_register_sample: the %1 server %2 is registered as \"%3\"").arg(M::Name(), local, server->Alias));
    } else {
        server = dynamic_cast<typename M::Server*>(manager.CreateNewServerProject(
            local, QStringLiteral("Local (embedded)"), QStringLiteral("SYSDBA"), QString(), QString(), QString(), false, 0,
            ibaSuperServer, M::Type));
        if (!server) throw Exception(QStringLiteral("The %1 server could not be registered.").arg(M::Name()));
        Print(stdout, QStringLiteral("klr_register_sample: registered the %1 server %2 as \"%3\"").arg(M::Name(), local, server->Alias));
    }
    for (typename M::Registration* d : server->RegisteredDatabases())
        if (QFileInfo(d->GetDBFile()) == QFileInfo(file)) {
            Print(stdout, QStringLiteral("klr_register_sample: \"%1\" is registered as \"%2\"").arg(file, d->Alias));
            return 0;
        }
    auto* database = new typename M::Registration(server);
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
    g_qtHandler = qInstallMessageHandler(&HandleMessage);
    QStringList args = app.arguments().mid(1);
    bool firebird = true;
    if (!args.isEmpty() && (args[0] == QLatin1String("--firebird") || args[0] == QLatin1String("--interbase"))) {
        firebird = args.takeFirst() == QLatin1String("--firebird");
    }
    if (args.size() != 1 || args[0].startsWith(QLatin1Char('-'))) {
        Print(stderr, QStringLiteral("usage: klr_register_sample [--firebird | --interbase] DATABASE-FILE"));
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
        // Both modules: the server project manager makes the registrations of either type
        IB_InitializeModule();
        FB_InitializeModule();
        result = firebird ? Run<TFirebirdSample>(info.absoluteFilePath()) : Run<TInterBaseSample>(info.absoluteFilePath());
    } catch (const std::exception& e) {
        PrintError(MessageOf(e));
        result = 1;
    }
    FB_FinalizeModule();
    IB_FinalizeModule();
    qInstallMessageHandler(g_qtHandler);
    return result;
}
