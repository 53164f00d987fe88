// What every module's registered database keeps of its login: the user and the password of the
// registration (the password in memory only; the module's list keeps it in the secret store) and
// a login typed because no password was kept, for this session only and never saved. A new
// connection of the database gets the kept password's login, else the session's.
#pragma once

#include <QtCore/QString>

#include "uKLR_GUI.h"

class TKLR_RegisteredDatabase : public TKLR_AvailableDatabaseConnection {
public:
    using TKLR_AvailableDatabaseConnection::TKLR_AvailableDatabaseConnection;

    // No password kept and no login typed in this session
    bool LoginNeeded() override { return Password.isEmpty() && !SessionLoginKept; }
    QString LoginUserName() override { return SessionLoginKept ? SessionUserName : UserName; }
    void KeepSessionLogin(const QString& user, const QString& password) override;

    QString UserName;
    QString Password;  // in memory only
    // A login typed because no password was kept: this session's only, never saved; a new
    // connection uses it while Password is empty
    QString SessionUserName;
    QString SessionPassword;
    bool SessionLoginKept = false;

protected:
    // The connection's user and password: the registration's, else the session's while no
    // password is kept
    void SetLogin(TKLR_Connection* connection) const;
};
