// A MySQL account as the server's `user` table lists it: name and host, the stored password hash
// (never a password in the clear), the grant option, the hourly limits and the global privileges.
#pragma once

#include <cstdint>

#include <QtCore/QString>

#include "uKLR_DBObjectsImpl.h"

class TKLR_ServerRegistration;

// The global privileges, one bit each
enum TMyServerUserPrivilege : uint32_t {
    mupSelect = 1u << 0,
    mupInsert = 1u << 1,
    mupUpdate = 1u << 2,
    mupDelete = 1u << 3,
    mupCreate = 1u << 4,
    mupDrop = 1u << 5,
    mupReload = 1u << 6,
    mupShutdown = 1u << 7,
    mupProcess = 1u << 8,
    mupFile = 1u << 9,
    mupReferences = 1u << 10,
    mupIndex = 1u << 11,
    mupAlter = 1u << 12,
    mupShowDatabases = 1u << 13,
    mupSuper = 1u << 14,
    mupCreateTemporaryTables = 1u << 15,
    mupLockTables = 1u << 16,
    mupExecute = 1u << 17,
    mupReplicationSlave = 1u << 18,
    mupReplicationClient = 1u << 19,
    mupCreateView = 1u << 20,
    mupShowView = 1u << 21,
    mupCreateRoutine = 1u << 22,
    mupAlterRoutine = 1u << 23,
    mupCreateUser = 1u << 24,
};
using TMyServerUserPrivileges = uint32_t;

class TMySQLServerUser : public TKLR_BaseObject, public virtual IKLR_User {
public:
    KLR_DECLARE_NEW_INSTANCE(TMySQLServerUser)
    TKLR_ObjectType GetObjectType() override { return otServerUser; }
    QString GetName() override { return TKLR_BaseObject::GetName(); }

    // IKLR_User: the password is the server's stored hash; the name parts are not kept
    QString GetPassword() override { return m_password; }
    void SetPassword(const QString& value) override { m_password = value; }
    QString GetFirstName() override { return QString(); }
    void SetFirstName(const QString&) override {}
    QString GetLastName() override { return QString(); }
    void SetLastName(const QString&) override {}
    QString GetMiddleName() override { return QString(); }
    void SetMiddleName(const QString&) override {}

    TKLR_ServerRegistration* Server = nullptr;
    QString Host;
    bool WithGrantOption = false;
    int MaxQuestions = 0;
    int MaxUpdates = 0;
    int MaxConnections = 0;
    TMyServerUserPrivileges Privileges = 0;

private:
    QString m_password;
};
