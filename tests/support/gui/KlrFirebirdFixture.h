// A scratch database on the Firebird test server for window tests: made on construction through
// the connectivity library (ctInterBase by default), filled by the fixture script, dropped at the
// end. Link klr_fb_test_support and klr_gui_test_support.
#pragma once

#include <atomic>
#include <memory>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>

#include "KlrFirebirdConnectionSupport.h"
#include "KlrGuiTestSupport.h"

namespace klrtest {

class TFirebirdFixtureDatabase {
public:
    explicit TFirebirdFixtureDatabase(const QString& name, TKLR_ConnectionType type = ctInterBase) : m_type(type) {
        static std::atomic<int> counter{0};
        File = QDir(Env("KLR_TEST_FB_DBDIR"))
                   .filePath(QStringLiteral("%1_%2_%3.fdb").arg(name).arg(QCoreApplication::applicationPid()).arg(++counter));
        QFile::remove(File);
        std::unique_ptr<TKLR_Connection> c = klrfbtest::NewServerConnection(type, File);
        klrfbtest::CreateDatabaseAndConnect(c.get(), File);
        RunScript(c.get(), FirebirdFixtureScript());
        c->Disconnect();
    }
    ~TFirebirdFixtureDatabase() {
        try {
            std::unique_ptr<TKLR_Connection> c = Connect();
            c->DropDatabase();
        } catch (...) {
            QFile::remove(File);
        }
    }
    TFirebirdFixtureDatabase(const TFirebirdFixtureDatabase&) = delete;
    TFirebirdFixtureDatabase& operator=(const TFirebirdFixtureDatabase&) = delete;

    // A new connected connection to the database (the caller owns it)
    std::unique_ptr<TKLR_Connection> Connect() const {
        std::unique_ptr<TKLR_Connection> c = klrfbtest::NewServerConnection(m_type, File);
        c->Connect();
        return c;
    }

    QString File;

private:
    TKLR_ConnectionType m_type;
};

}  // namespace klrtest
