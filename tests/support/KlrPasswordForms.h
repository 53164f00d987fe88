// The ways a Firebird 3 statement can carry a password literal, for tests that follow such a
// statement into everything that shows or keeps it (server output, monitors, the trace, saved
// files). Each form changes the password of a scratch user to a secret of its own, so a test can
// look for every secret by itself; `dialect` is the client dialect the server takes it in
// (double quotes make a string only in dialect 1).
#pragma once

#include <QtCore/QCoreApplication>
#include <QtCore/QString>

namespace klrtest {

struct TPasswordForm {
    const char* name;
    const char* sql;  // %1 the user, %2 the secret
    int dialect;
};

inline constexpr TPasswordForm kPasswordForms[] = {
    {"blank", "alter user %1 password '%2'", 3},
    {"no blank", "alter user %1 password'%2'", 3},
    {"comment between", "alter user %1 password /* c */ '%2'", 3},
    {"line comment between", "alter user %1 password -- c\n'%2' firstname 'Pat'", 3},
    {"double quotes", "alter user %1 password \"%2\"", 1},
};

// A secret no other text of a test contains
inline QString PasswordFormSecret(int index) { return QStringLiteral("Zq%1x%2Wv").arg(index).arg(QCoreApplication::applicationPid()); }

// A user name of this process's own
inline QString PasswordFormUser() { return QStringLiteral("KLRMASK_%1").arg(QCoreApplication::applicationPid()); }

}  // namespace klrtest
