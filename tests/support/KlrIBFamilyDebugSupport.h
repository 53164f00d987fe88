// What the procedure parser tests of the InterBase and Firebird modules share: the messages of a
// parse as "line:level:text" and the statement tree as indented lines of kind and text.
// Header-only.
#pragma once

#include <vector>

#include <QtCore/QStringList>

#include "uDebugConditionalStatements.h"
#include "uDebugCursorStatements.h"
#include "uDebugDMLStatements.h"
#include "uDebugDynamicStatements.h"
#include "uDebugLoopStatements.h"
#include "uDebugMiscStatements.h"
#include "uDebugProceduralStatements.h"
#include "uIBFDebugProcedure.h"

namespace klrdebug {

// Any level other than mlMessage and mlWarning comes out as "E", so a level added to the
// enumeration would count as an error. Problems() tells plain messages apart by the letter "M"
// alone, so the two must change together.
inline const char* LevelName(TMessageLevel level) {
    switch (level) {
    case mlMessage: return "M";
    case mlWarning: return "W";
    default: return "E";
    }
}

// "line:level:text" per message (line 1-based, "-" without position)
inline QStringList MessageLines(TIBFDebugProcedure* p) {
    QStringList out;
    for (int i = 0; i < p->Messages.Count(); ++i) {
        const TSourceInfo* info = p->Messages.Info(i);
        out << QStringLiteral("%1:%2:%3")
                   .arg(info ? QString::number(info->Line + 1) : QStringLiteral("-"))
                   .arg(QLatin1String(LevelName(p->MessageLevel(i))))
                   .arg(p->Messages[i]);
    }
    return out;
}

// Only the warnings and errors
inline QStringList Problems(TIBFDebugProcedure* p) {
    QStringList out;
    // Field 1 between the colons is the level. The line number before it has no colon, so colons
    // in the message text do no harm: "5:W:a:b" still yields "W".
    for (const QString& line : MessageLines(p))
        if (line.section(QLatin1Char(':'), 1, 1) != QLatin1String("M")) out << line;
    return out;
}

// Keeps the order of the list, which for INTO and parameter lists is what a test compares. Entries
// must not be null; an empty list gives an empty string.
inline QString VarNames(const std::vector<TDebugVariable*>& list) {
    QStringList names;
    for (const TDebugVariable* v : list) names << v->Name;
    return names.join(QLatin1Char(','));
}

// The first cast that succeeds names the kind, so a class derived from another one in this chain
// has to be tested before its base, or it would be reported as the base. A class that no branch
// knows gives "?" instead of failing, which makes it show up in the compared tree.
inline QString StatementLine(TDebugStatement* s) {
    QString kind;
    QString extra;
    if (dynamic_cast<TDebugProcedure*>(s)) kind = QStringLiteral("PROC");
    else if (dynamic_cast<TDebugExceptionHandler*>(s)) {
        auto* h = static_cast<TDebugExceptionHandler*>(s);
        kind = QStringLiteral("WHEN");
        // The second arg() call fills %2 to %4 in one pass, so a percent sign in one list cannot
        // be taken for the place of the next. A handler with HandlesAny false and the single SQL
        // code -803 gives " any=0 sql=[-803] gds=[] exc=[]".
        extra = QStringLiteral(" any=%1 sql=[%2] gds=[%3] exc=[%4]")
                    .arg(h->HandlesAny ? 1 : 0)
                    .arg(h->SQLCodes.Lines().join(QLatin1Char(',')), h->GDSCodes.Lines().join(QLatin1Char(',')),
                         h->ExceptionNames.Lines().join(QLatin1Char(',')));
    } else if (dynamic_cast<TDebugBeginEndBlock*>(s)) kind = QStringLiteral("BLOCK");
    else if (dynamic_cast<TDebugIfThenStatement*>(s)) kind = QStringLiteral("IF");
    else if (dynamic_cast<TDebugWhileDoStatement*>(s)) kind = QStringLiteral("WHILE");
    else if (auto* f = dynamic_cast<TDebugForSelectDoStatement*>(s)) {
        kind = QStringLiteral("FOR");
        extra = QStringLiteral(" into=[%1]").arg(VarNames(f->IntoVariables));
    } else if (auto* a = dynamic_cast<TDebugAssignmentStatement*>(s)) {
        kind = QStringLiteral("SET ") + (a->Variable ? a->Variable->Name : QStringLiteral("<none>"));
    } else if (auto* si = dynamic_cast<TDebugSelectIntoDMLStatement*>(s)) {
        kind = QStringLiteral("SELECT");
        extra = QStringLiteral(" into=[%1]").arg(VarNames(si->IntoVariables));
    } else if (dynamic_cast<TDebugInsertDMLStatement*>(s)) kind = QStringLiteral("INSERT");
    else if (dynamic_cast<TDebugUpdateDMLStatement*>(s)) kind = QStringLiteral("UPDATE");
    else if (dynamic_cast<TDebugDeleteDMLStatement*>(s)) kind = QStringLiteral("DELETE");
    else if (auto* e = dynamic_cast<TDebugExecuteProcedureStatement*>(s)) {
        kind = QStringLiteral("CALL");
        // Expressions are listed as text and variables by name, in separate brackets, so a test
        // can check both views of the inputs.
        extra = QStringLiteral(" in=[%1] invars=[%2] out=[%3]")
                    .arg(e->InputExpressions.Lines().join(QLatin1Char(',')), VarNames(e->InputVariables),
                         VarNames(e->OutputVariables));
    } else if (auto* r = dynamic_cast<TDebugRaiseExceptionStatement*>(s)) {
        kind = QStringLiteral("RAISE");
        extra = QStringLiteral(" msg=%1").arg(r->ExceptionMessage);
    } else if (dynamic_cast<TDebugSuspendStatement*>(s)) kind = QStringLiteral("SUSPEND");
    else if (dynamic_cast<TDebugExitStatement*>(s)) kind = QStringLiteral("EXIT");
    else if (dynamic_cast<TDebugPostEventStatement*>(s)) kind = QStringLiteral("POST");
    else if (dynamic_cast<TDebugCreateSavepointStatement*>(s)) kind = QStringLiteral("SAVEPOINT");
    else if (dynamic_cast<TDebugReleaseSavepointStatement*>(s)) kind = QStringLiteral("RELEASE");
    else if (dynamic_cast<TDebugRollbackSavepointStatement*>(s)) kind = QStringLiteral("ROLLBACK");
    else if (auto* x = dynamic_cast<TDebugExecuteStatement*>(s)) {
        kind = QStringLiteral("EXECUTE");
        extra = QStringLiteral(" into=[%1]").arg(VarNames(x->IntoVariables));
    } else if (auto* o = dynamic_cast<TDebugCursorOpenStatement*>(s)) {
        kind = QStringLiteral("OPEN");
        extra = QStringLiteral(" cursor=%1").arg(o->CursorName);
    } else if (auto* f2 = dynamic_cast<TDebugCursorFetchStatement*>(s)) {
        kind = QStringLiteral("FETCH");
        extra = QStringLiteral(" into=[%1]").arg(VarNames(f2->IntoVariables));
    } else if (dynamic_cast<TDebugCursorCloseStatement*>(s)) kind = QStringLiteral("CLOSE");
    else if (dynamic_cast<TDebugLabelStatement*>(s)) kind = QStringLiteral("LABEL");
    else if (dynamic_cast<TDebugBreakStatement*>(s)) kind = QStringLiteral("LEAVE");
    else kind = QStringLiteral("?");
    // The text goes in unescaped between the bars, line breaks included. Kinds without details end
    // at the second bar: an assignment to S with the text T reads "SET S |T|".
    return kind + QStringLiteral(" |") + s->Text + QLatin1Char('|') + extra;
}

// The tree below the procedure, two blanks of indentation a level
inline void TreeLines(TDebugMultiStatement* node, int depth, QStringList& out) {
    // Each statement is written before its children, so the list reads in source order of nesting;
    // a statement at depth 2 gets four blanks. Lines are appended to `out`, which is not cleared
    // here.
    for (TDebugStatement* s : node->Statements()) {
        out << QString(depth * 2, QLatin1Char(' ')) + StatementLine(s);
        // Only what a nested node returns from Statements() is followed; anything it keeps
        // elsewhere has to appear through the extra part of its own line.
        if (auto* m = dynamic_cast<TDebugMultiStatement*>(s)) TreeLines(m, depth + 1, out);
    }
}

inline QStringList Tree(TIBFDebugProcedure* p) {
    QStringList out;
    // The procedure itself gets no line; its direct statements stand at depth 0 without
    // indentation.
    TreeLines(p, 0, out);
    return out;
}

}  // namespace klrdebug
