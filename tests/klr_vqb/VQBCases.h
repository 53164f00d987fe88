// Dialects by name for the query builder tests
#pragma once

#include <memory>

#include <QtCore/QString>

#include "uVQBGenerator.h"
#include "uVQBSyntaxProvider.h"

namespace vqbtest {

inline std::unique_ptr<TVQBSyntaxProvider> Dialect(const QString& name) {
    if (name == QLatin1String("SQL-92")) return std::make_unique<TVQBSyntaxProvider>();
    if (name == QLatin1String("InterBase")) return std::make_unique<TacIBSyntaxProvider>();
    if (name == QLatin1String("Firebird")) return std::make_unique<TacFirebirdSyntaxProvider>(svFirebird2);
    if (name == QLatin1String("Firebird1.5")) return std::make_unique<TacFirebirdSyntaxProvider>(svFirebird1_5);
    if (name == QLatin1String("MySQL")) return std::make_unique<TacMYSQLSyntaxProvider>();
    if (name == QLatin1String("MySQL4.0")) {
        auto p = std::make_unique<TacMYSQLSyntaxProvider>();
        p->SetServerVerion(QStringLiteral("4.0"));
        return p;
    }
    if (name == QLatin1String("MSSQL")) return std::make_unique<TacMSSQLSyntaxProvider>();
    if (name == QLatin1String("Oracle")) return std::make_unique<TacOracleSyntaxProvider>();
    if (name == QLatin1String("Oracle8")) return std::make_unique<TacOracleSyntaxProvider>(svOracle8);
    return nullptr;
}

// A generator that writes everything on one line (expected texts fit in a table)
inline TVQBGenerator OneLine() {
    TVQBGenerator g;
    for (TVQBFormat* f : {&g.MainQueryFormat, &g.ExpressionsSubQueryFormat, &g.FromSubQueryFormat}) {
        f->IndentGlobal = 0;
        f->MainPartsFromNewLine = f->NewLineAfterPartKeywords = f->SelectNewLineAfterItems = f->FromNewLineAfterItems = false;
        f->GroupByNewLineAfterItems = false;
        f->WhereFormat.NewLineAfter = f->HavingFormat.NewLineAfter = nlNone;
    }
    return g;
}

}  // namespace vqbtest
