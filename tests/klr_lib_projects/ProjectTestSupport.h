// What the project tests share: an in-memory secret store, a small table of server
// registrations for the projects' lookups, and the files of a project folder.
#pragma once

#include <map>
#include <memory>
#include <utility>

#include <QtCore/QFile>
#include <QtCore/QString>

#include <gtest/gtest.h>

#include "KSecretStore.h"
#include "uServiceProject.h"

namespace projtest {

// Registrations by ID: host and connection type
struct Registration {
    QString Host;
    TKLR_ConnectionType Type;
};

// Installs the memory store and the registrations for the life of the object
class Environment {
public:
    explicit Environment(std::map<QString, Registration> registrations = {})
        : Secrets(std::make_shared<TMemorySecretStore>()), m_registrations(std::move(registrations)) {
        SetSecretStore(Secrets);
        TServiceProjectServerLookup lookup;
        lookup.HostByID = [this](const QString& id) -> std::optional<QString> {
            for (const auto& [key, r] : m_registrations)
                if (key.compare(id, Qt::CaseInsensitive) == 0) return r.Host;
            return std::nullopt;
        };
        lookup.ServerIDByHostAndType = [this](TKLR_ConnectionType type, const QString& host) {
            for (const auto& [id, r] : m_registrations)
                if (r.Type == type && r.Host.compare(host, Qt::CaseInsensitive) == 0) return id;
            return QString();
        };
        SetServiceProjectServerLookup(lookup);
    }
    ~Environment() {
        SetServiceProjectServerLookup({});
        SetSecretStore(nullptr);
    }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

    std::shared_ptr<TMemorySecretStore> Secrets;

private:
    std::map<QString, Registration> m_registrations;
};

inline QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

}  // namespace projtest
