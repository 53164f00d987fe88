// A registered database in name only, for a data source the user connects to without registering
// it: an ODBC data source (its name, user and password) or an ADO connection (its connection
// string). It gives the connection and the generic session the navigator opens on; it is never
// written to the registration file, and what it shows of the source holds no password.
#pragma once

#include <QtCore/QString>

#include "uKLR_GUI.h"
#include "uKLR_Types.h"

class TKLR_DataSourceDatabase : public TKLR_AvailableDatabaseConnection {
public:
    // `source` is the data source name for ctODBC, the connection string for ctADO; any other
    // connection type is refused (EKLR)
    TKLR_DataSourceDatabase(TKLR_ConnectionType type, const QString& source, const QString& userName = QString(),
                            const QString& password = QString());

    TKLR_ConnectionType ConnectionType() const { return m_type; }

    // The source without any password it holds
    QString GetName() override;
    QString GetFullDatabaseName() override { return GetName(); }
    void FillHintProps(KStringList& hintProps) override;
    // A new, unconnected connection of the type for the source, with the user and password given
    TKLR_Connection* GetConnection() override;
    // The generic session of the type (TODBCDatabaseSession or TADODatabaseSession)
    IPtr<TKLR_DatabaseSession> GetDatabaseSession(TKLR_Connection* connection) override;
    // Nothing is written: the source is not registered
    void Save() override {}

private:
    TKLR_ConnectionType m_type;
    QString m_source;
    QString m_userName;
    QString m_password;
};
