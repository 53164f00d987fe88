// A database of a road test's own on the MariaDB test server: made empty when the test begins
// (dropped first when a run before left it), dropped again when the test ends. `admin` is the
// server connection without a database that made it.
#pragma once

#include <QtCore/QString>

#include <initializer_list>
#include <memory>

#include "KlrMariaDBConnectionSupport.h"
#include "uKLR_Connection.h"

class KMySQLRoadDatabase {
public:
    // `options` follow the name in the CREATE DATABASE (a character set)
    explicit KMySQLRoadDatabase(const QString& name, const QString& options = QString())
        : Name(name), admin(klrmytest::NewServerConnection(QString())) {
        admin->Connect();
        admin->ExecuteDirect(QStringLiteral("DROP DATABASE IF EXISTS ") + Quoted());
        admin->ExecuteDirect(QStringLiteral("CREATE DATABASE ") + Quoted() + (options.isEmpty() ? QString() : QLatin1Char(' ') + options));
    }
    ~KMySQLRoadDatabase() {
        try {
            admin->ExecuteDirect(QStringLiteral("DROP DATABASE IF EXISTS ") + Quoted());
        } catch (...) {
        }
    }
    KMySQLRoadDatabase(const KMySQLRoadDatabase&) = delete;
    KMySQLRoadDatabase& operator=(const KMySQLRoadDatabase&) = delete;

    // Each statement run in the database
    void Run(std::initializer_list<const char*> sql) const {
        for (const char* s : sql) admin->ExecuteDirect(QStringLiteral("USE ") + Quoted() + QStringLiteral("; ") + QString::fromUtf8(s));
    }

    QString Quoted() const { return QLatin1Char('`') + QString(Name).replace(QLatin1Char('`'), QLatin1String("``")) + QLatin1Char('`'); }

    const QString Name;
    std::unique_ptr<TKLR_Connection> admin;
};
