// How a server library's batch script splits a script: a table of cases, each a script and the
// statements it gives in order (an end line right after another gives an empty one, passed over)
#pragma once

#include <gtest/gtest.h>

#include <QtCore/QStringList>

#include "KlrQStringPrint.h"
#include "uKLR_ODBCScript.h"

namespace klrtest {

struct ScriptSplitCase {
    const char* Name;
    QStringList Script;
    QStringList Statements;
};

template <class Script>
void ExpectScriptSplits(std::initializer_list<ScriptSplitCase> cases) {
    for (const ScriptSplitCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Script s;
        s.SetScript(KStringList(c.Script));
        QStringList got;
        for (int read = 0; read <= c.Script.size(); ++read) {
            const QString b = s.ReadNextBatch();
            if (!b.trimmed().isEmpty()) got.append(b);
        }
        EXPECT_EQ(got, c.Statements);
    }
}

}  // namespace klrtest
