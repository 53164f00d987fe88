// The services-manager calls of the family's server login page and server connections window, kept
// apart so the service components' types stay out of the windows' headers: a login test and the
// server's list of databases with attachments. Both raise what the service raises (EIBError);
// the service is detached again in every case.
#pragma once

#include <QtCore/QStringList>

#include "uIBServices.h"

// Attaches the server-properties service with the login and detaches it again
void IBTestServiceLogin(const TIBServiceLogin& login);

struct TIBServerDatabaseInfo {
    int Attachments = 0;
    int Databases = 0;
    QStringList DatabaseNames;  // as the server reports them, in order
};
TIBServerDatabaseInfo IBFetchServerDatabaseInfo(const TIBServiceLogin& login);
