#include "uKLR_MSSQLScript.h"

#include "uKLR_MSSQL.h"

namespace {
TKLR_ScriptRules MSSQLScriptRules() {
    TKLR_ScriptRules r;
    r.EndLine = QStringLiteral("GO");
    for (const char* verb : {"CREATE", "ALTER"})
        for (const char* kind : {"PROC", "PROCEDURE", "TRIGGER", "FUNCTION"})
            r.BodyStarts.append({QLatin1String(verb), QLatin1String(kind)});
    r.KeepSemicolon = true;
    return r;
}
}  // namespace

TKLR_MSSQLScript::TKLR_MSSQLScript() : TKLR_BatchScript(MSSQLScriptRules()) {}

void TKLR_MSSQLScript::SetConnection(TKLR_Connection* connection) {
    KLR_ASSERT(dynamic_cast<TKLR_MSSQLConnection*>(connection) != nullptr, "uKLR_MSSQLScript",
               "TKLR_MSSQLScript.SetConnection");
    TKLR_Script::SetConnection(connection);
}
