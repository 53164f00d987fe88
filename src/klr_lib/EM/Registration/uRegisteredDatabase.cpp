#include "uRegisteredDatabase.h"

#include "uKLR_Connection.h"

void TKLR_RegisteredDatabase::KeepSessionLogin(const QString& user, const QString& password) {
    SessionUserName = user;
    SessionPassword = password;
    SessionLoginKept = true;
}

void TKLR_RegisteredDatabase::SetLogin(TKLR_Connection* connection) const {
    const bool session = Password.isEmpty() && SessionLoginKept;
    connection->SetUserName(session ? SessionUserName : UserName);
    connection->SetPassword(session ? SessionPassword : Password);
}
