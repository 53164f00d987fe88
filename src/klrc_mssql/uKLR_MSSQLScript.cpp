/*
 * Fills in the MS SQL batch rules, eight two-word body openings from CREATE and ALTER among them,
 * and passes them to the shared batch executor.
 */
#include "uKLR_MSSQLScript.h"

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

TKLR_MSSQLScript::TKLR_MSSQLScript() : TKLR_BatchScriptOf(MSSQLScriptRules()) {}
