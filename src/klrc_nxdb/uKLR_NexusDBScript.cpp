#include "uKLR_NexusDBScript.h"

#include "uKLR_NexusDB.h"

namespace {
TKLR_ScriptRules NexusDBScriptRules() {
    TKLR_ScriptRules r;
    r.EndLine = QStringLiteral(";");
    for (const char* verb : {"CREATE", "ALTER"})
        for (const char* kind : {"PROCEDURE", "FUNCTION", "TRIGGER"})
            r.BodyStarts.append({QLatin1String(verb), QLatin1String(kind)});
    r.KeepSemicolon = false;
    return r;
}
}  // namespace

TKLR_NexusDBScript::TKLR_NexusDBScript() : TKLR_BatchScript(NexusDBScriptRules()) {}

void TKLR_NexusDBScript::SetConnection(TKLR_Connection* connection) {
    KLR_ASSERT(dynamic_cast<TKLR_NexusDBConnection*>(connection) != nullptr, "uKLR_NexusDBScript",
               "TKLR_NexusDBScript.SetConnection");
    TKLR_Script::SetConnection(connection);
}
