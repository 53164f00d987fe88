// The module and the engine an editor window's server test runs on: the InterBase module on the
// Firebird test server, and the Firebird module on it over TCP and on the embedded engine (a file
// of the test's own in a temporary folder), as the Firebird module's own server tests run each
// step. A database of the test's own for each test, dropped at its end.
#pragma once

#include <memory>
#include <string>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRandomGenerator>

#include <gtest/gtest.h>

#include "KlrFirebirdConnectionSupport.h"
#include "KlrTestSupport.h"
#include "uKLR_Connection.h"

namespace navtest {

struct TEditorTarget {
    const char* Name;
    TKLR_ConnectionType Type;
    bool Embedded;
};

inline const TEditorTarget kInterBaseTcp{"InterBase", ctInterBase, false};
inline const TEditorTarget kFirebirdTcp{"FirebirdTcp", ctFirebird, false};
inline const TEditorTarget kFirebirdEmbedded{"FirebirdEmbedded", ctFirebird, true};

inline auto EditorTargets() { return ::testing::Values(kInterBaseTcp, kFirebirdTcp, kFirebirdEmbedded); }
inline auto FirebirdTargets() { return ::testing::Values(kFirebirdTcp, kFirebirdEmbedded); }
inline std::string EditorTargetName(const ::testing::TestParamInfo<TEditorTarget>& info) { return info.param.Name; }

// An empty database of the test's own under the target's module: on the test server (its file
// named after the process and a random part) or on the embedded engine; dropped when freed
class TEditorTargetDatabase {
public:
    TEditorTargetDatabase(const TEditorTarget& target, const QString& tag) : m_target(target) {
        const QString name = QStringLiteral("ed_%1_%2_%3.fdb")
                                 .arg(tag)
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        if (target.Embedded) {
            m_dir = std::make_unique<klrtest::TempDir>();
            File = m_dir->File(name);
            klrfbtest::NewEmbeddedDatabase(target.Type, File)->Disconnect();
        } else {
            File = QDir(klrtest::Env("KLR_TEST_FB_DBDIR")).filePath(name);
            QFile::remove(File);
            std::unique_ptr<TKLR_Connection> c = klrfbtest::NewServerConnection(target.Type, File);
            klrfbtest::CreateDatabaseAndConnect(c.get(), File);
            c->Disconnect();
        }
    }
    ~TEditorTargetDatabase() {
        try {
            Connect()->DropDatabase();
        } catch (...) {
            if (m_target.Embedded) QFile::remove(File);
            else ADD_FAILURE() << "the test database stays behind: " << File.toStdString();
        }
    }
    TEditorTargetDatabase(const TEditorTargetDatabase&) = delete;
    TEditorTargetDatabase& operator=(const TEditorTargetDatabase&) = delete;

    // A new connected connection to the database (the caller owns it)
    std::unique_ptr<TKLR_Connection> Connect() const {
        std::unique_ptr<TKLR_Connection> c = m_target.Embedded ? klrfbtest::NewEmbeddedConnection(m_target.Type, File)
                                                               : klrfbtest::NewServerConnection(m_target.Type, File);
        c->Connect();
        return c;
    }

    QString File;

private:
    TEditorTarget m_target;
    std::unique_ptr<klrtest::TempDir> m_dir;
};

}  // namespace navtest
