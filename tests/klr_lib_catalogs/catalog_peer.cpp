// A second program sharing a catalog folder with the tests.
//   catalog_peer <home> <shared folder> create <count>   new shared SQL items, one file name a line
//   catalog_peer <home> <shared folder> watch <ms> <name> "READY", then "RELOAD <names>" per reload
//                                                         until an item of that name arrives or the time is up
//   catalog_peer <home> <shared folder> save <name> <ms> saves one item, then "SELFRELOAD <count>"
//   catalog_peer <home> <shared folder> group <name>     saves a new group with one item in it
//   catalog_peer <home> <shared folder> hold <ms> [n]    "LOCKED" while holding the index's lock; with n,
//                                                         sets "sql_next_item" to n just before letting go
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QThread>
#include <QtCore/QTimer>

#include "CatalogTestSettings.h"
#include "uCatalogs.h"

namespace {

void Out(const QString& line) {
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

QString Names(TCatalog* c) {
    QStringList names;
    for (int i = 0; i < c->GetItemCount(); ++i) names << c->GetItem(i)->Name();
    return names.join(QLatin1Char(','));
}

void Pump(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) return 2;
    qputenv("KELDARA_HOME", argv[1]);
    QCoreApplication app(argc, argv);
    TtvSettings store;
    InstallCatalogSettings(store, true, QString::fromUtf8(argv[2]));
    TCatalogManager::SetPollInterval(200);
    TCatalogManager::SetRetryTimeout(20000);
    const QString command = QString::fromUtf8(argv[3]);
    const QString arg = QString::fromUtf8(argv[4]);
    try {
        if (command == QLatin1String("hold")) {
            const QByteArray path = QFile::encodeName(QDir(QString::fromUtf8(argv[2])).filePath(QStringLiteral("klr_scat.ini")));
            const int fd = ::open(path.constData(), O_RDWR | O_CREAT, 0666);
            struct flock fl {};
            fl.l_type = F_WRLCK;
            fl.l_whence = SEEK_SET;
            if (fd < 0 || ::fcntl(fd, F_OFD_SETLKW, &fl) != 0) return 3;
            Out(QStringLiteral("LOCKED"));
            QThread::msleep(arg.toULong());
            if (argc > 5) {
                QByteArray data;
                char buf[4096];
                for (ssize_t n; (n = ::pread(fd, buf, sizeof buf, data.size())) > 0;) data.append(buf, n);
                TCatalogIniData ini;
                ini.SetText(QString::fromUtf8(data));
                ini.WriteInteger(QStringLiteral("sequences"), QStringLiteral("sql_next_item"), QString::fromUtf8(argv[5]).toInt());
                const QByteArray out = ini.Text().toUtf8();
                if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, out.constData(), size_t(out.size()), 0) != out.size()) return 3;
            }
            ::close(fd);
            return 0;
        }
        TCatalogManager* m = CatalogManager();
        TCatalog* shared = m->Catalogs.GetCatalog(cctSQL, ctShared);
        if (!shared) return 4;
        if (command == QLatin1String("create")) {
            Out(QStringLiteral("READY"));
            for (int i = 0; i < arg.toInt(); ++i) {
                TCatalogCodeItem* item = m->NewCatalogCodeEntry(shared);
                shared->Add(item);
                item->SetName(QStringLiteral("peer %1 %2").arg(QCoreApplication::applicationPid()).arg(i));
                item->Save();
                Out(item->FileName);
            }
        } else if (command == QLatin1String("watch")) {
            bool reloaded = false;
            const QString awaited = argc > 5 ? QString::fromUtf8(argv[5]) : QString();
            shared->OnReload = [&](TCatalog* c) {
                Out(QStringLiteral("RELOAD ") + Names(c));
                if (c->ItemByNameAndType(awaited, ciCodeItem)) reloaded = true;
            };
            Out(QStringLiteral("READY"));
            // Until the first reload, or the time is up
            QElapsedTimer t;
            t.start();
            while (!reloaded && t.elapsed() < arg.toInt()) Pump(20);
        } else if (command == QLatin1String("save")) {
            int reloads = 0;
            shared->OnReload = [&](TCatalog*) { ++reloads; };
            TCatalogCodeItem* item = m->NewCatalogCodeEntry(shared);
            shared->Add(item);
            item->SetName(arg);
            item->SetText({QStringLiteral("select 1 from rdb$database")});
            item->Save();
            Out(QStringLiteral("SAVED ") + item->FileName);
            Pump(argc > 5 ? QString::fromUtf8(argv[5]).toInt() : 1000);
            m->CheckSharedFolder();  // at least one look at the folder, however slow the events were
            Out(QStringLiteral("SELFRELOAD %1").arg(reloads));
        } else if (command == QLatin1String("group")) {
            TCatalogGroupItem* g = m->NewCatalogGroup(shared, arg);
            shared->Add(g);
            g->Save();
            TCatalogCodeItem* item = m->NewCatalogCodeEntry(shared);
            shared->Add(item);
            item->SetName(arg + QStringLiteral(" item"));
            item->SetGroup(g);
            item->Save();
            Out(QStringLiteral("GROUP %1 %2").arg(g->ID).arg(item->FileName));
        } else {
            return 2;
        }
    } catch (const Exception& e) {
        Out(QStringLiteral("ERROR ") + e.Message());
        return 1;
    }
    CATALOG_FreeManager();
    SetSettings(nullptr);
    return 0;
}
