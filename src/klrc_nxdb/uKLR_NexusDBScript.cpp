/*
 * Supplies the rules that split a NexusDB script into statements.
 */
#include "uKLR_NexusDBScript.h"

namespace {
TKLR_ScriptRules NexusDBScriptRules() {
    TKLR_ScriptRules r;
    r.EndLine = QStringLiteral(";");
    // Two verbs times three kinds give six openings, from CREATE PROCEDURE to ALTER TRIGGER.
    for (const char* verb : {"CREATE", "ALTER"})
        for (const char* kind : {"PROCEDURE", "FUNCTION", "TRIGGER"})
            r.BodyStarts.append({QLatin1String(verb), QLatin1String(kind)});
    r.KeepSemicolon = false;
    return r;
}
}  // namespace

TKLR_NexusDBScript::TKLR_NexusDBScript() : TKLR_BatchScriptOf(NexusDBScriptRules()) {}
