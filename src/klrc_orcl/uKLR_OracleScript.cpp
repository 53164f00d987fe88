/*
 * Gives the Oracle rules for splitting a script and passes on the server output after each
 * statement.
 */
#include "uKLR_OracleScript.h"

namespace {
TKLR_ScriptRules OracleScriptRules() {
    TKLR_ScriptRules r;
    r.EndLine = QStringLiteral("/");
    for (const char* kind : {"PROCEDURE", "FUNCTION", "PACKAGE", "TRIGGER", "TYPE", "JAVA", "LIBRARY"}) {
        // A body is recognised by its opening words in sequence, so the form with OR REPLACE needs
        // an entry of its own.
        r.BodyStarts.append({QStringLiteral("CREATE"), QLatin1String(kind)});
        r.BodyStarts.append({QStringLiteral("CREATE"), QStringLiteral("OR"), QStringLiteral("REPLACE"), QLatin1String(kind)});
    }
    // Covers CREATE OR REPLACE AND COMPILE JAVA, where AND stands before the kind.
    r.BodyStarts.append({QStringLiteral("CREATE"), QStringLiteral("OR"), QStringLiteral("REPLACE"), QStringLiteral("AND")});
    r.BodyStarts.append({QStringLiteral("DECLARE")});
    r.BodyStarts.append({QStringLiteral("BEGIN")});
    r.KeepSemicolon = false;
    return r;
}
}  // namespace

TKLR_OracleScript::TKLR_OracleScript() : TKLR_BatchScriptOf(OracleScriptRules()) {}

void TKLR_OracleScript::StatementDone(TKLR_Statement&) {
    // Another kind of connection, or none, gives null and no output is read.
    auto* c = dynamic_cast<TKLR_OracleConnection*>(GetConnection());
    if (!c || !c->GetServerOutput()) return;
    for (const QString& line : c->ReadServerOutput()) DoServerOutput(QStringLiteral("< ") + line);
}
