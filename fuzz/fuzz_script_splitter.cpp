// The SQL editor's script run as text: the script split by the Firebird and the MySQL libraries,
// as it stands and with its single-line comments turned into block comments (what the editor
// does for a server without them), and each statement judged by the script page (INPUT files,
// client commands that are skipped). Every statement must be trimmed, not empty, a piece of the
// script that was split, and start on a line of it no earlier than the one before; an INPUT
// file name holds no single quote.
#include <cstdint>
#include <cstdlib>

#include <QtCore/QString>

#include "uEditSQLPagesModel.h"
#include "uFB_SQLText.h"
#include "uGeneral.h"
#include "uMY_SQLText.h"

namespace {

template <class List>
void Check(const QString& script, const List& statements) {
    const int lines = int(script.count(QLatin1Char('\n')));
    int previous = 0;
    for (const auto& st : statements) {
        if (st.Text.isEmpty() || st.Text != st.Text.trimmed() || !script.contains(st.Text)) std::abort();
        if (st.Line < previous || st.Line > lines) std::abort();
        previous = st.Line;
        const TScriptStatementDecision d = EDITSQL_ScriptStatement(st.Text);
        if (d.Action == ssaInput && d.FileName.contains(QLatin1Char('\''))) std::abort();
        if (d.Action != ssaInput && !d.FileName.isEmpty()) std::abort();
    }
}

void Split(const QString& script) {
    Check(script, KFB_SplitScript(script));
    Check(script, KMY_SplitScript(script));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString script = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    Split(script);
    QString recommented = script;
    ReCommentStatement(recommented);
    if (recommented != script) Split(recommented);
    return 0;
}
