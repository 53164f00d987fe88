// The module and the engine an editor window's server test runs on: the InterBase module on the
// Firebird test server, and the Firebird module on it over TCP and on the embedded engine (a file
// of the test's own in a temporary folder), as the Firebird module's own server tests run each
// step. A database of the test's own for each test, dropped at its end.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRandomGenerator>

#include <gtest/gtest.h>

#include "KlrFirebirdConnectionSupport.h"
#include "KlrGuiTestSupport.h"
#include "KlrTestSupport.h"
#include "uKLR_Connection.h"

namespace navtest {

struct TEditorTarget {
    const char* Name;
    TKLR_ConnectionType Type;
    bool Embedded;
    const char* Plugin;   // the module's library in the plug-in folder
    const char* PageTag;  // "IB" or "FB": the module's pages are frm<tag>Editor...Frame
    QString PluginFile() const { return klrtest::PluginDir() + QLatin1Char('/') + QLatin1String(Plugin) + QStringLiteral(".so"); }
    QString PageName(const char* kind) const {
        return QStringLiteral("frm%1Editor%2Frame").arg(QLatin1String(PageTag), QLatin1String(kind));
    }
};

inline const TEditorTarget kInterBaseTcp{"InterBase", ctInterBase, false, "klro_ib", "IB"};
inline const TEditorTarget kFirebirdTcp{"FirebirdTcp", ctFirebird, false, "klro_fb", "FB"};
inline const TEditorTarget kFirebirdEmbedded{"FirebirdEmbedded", ctFirebird, true, "klro_fb", "FB"};

inline auto EditorTargets() { return ::testing::Values(kInterBaseTcp, kFirebirdTcp, kFirebirdEmbedded); }
inline auto FirebirdTargets() { return ::testing::Values(kFirebirdTcp, kFirebirdEmbedded); }
// gtest shows a target by its name
inline void PrintTo(const TEditorTarget& target, std::ostream* os) { *os << target.Name; }
inline std::string EditorTargetName(const ::testing::TestParamInfo<TEditorTarget>& info) { return info.param.Name; }

// The registered database's session answers the schema of the target's module
inline void UseTargetSchema(klrtest::TTestRegisteredDatabase* entry, const TEditorTarget& target) {
    const TKLR_SchemaType type = target.Type == ctFirebird ? stFirebird : stInterBase;
    entry->OnSession = [type](klrtest::TTestDatabaseSession* session) {
        session->Fill = [type](TKLR_InterfaceList* list) { klrtest::AddFactorySchema(list, type); };
    };
}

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
