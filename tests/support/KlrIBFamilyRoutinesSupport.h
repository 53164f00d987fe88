// What the InterBase and Firebird routine tests share: loaded procedures with loaded parameters
// and search results as text. A module's support header declares
// SetCatalogueType(parameter, fieldType, subType, precision, scale) for its parameter class,
// which passes the catalogue's type to the parameter in the module's argument order.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <QtCore/QStringList>

#include "KlrIBFamilyTestSupport.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_DDLList.h"

namespace klrroutines {

// A loaded procedure of the schema with the given body
template <class Proc>
std::unique_ptr<Proc> Procedure(IKLR_Schema* schema, const QString& name, const QString& body = QString()) {
    auto p = std::make_unique<Proc>();
    p->SetSchema(schema);
    p->Loading();
    p->SetName(name);
    p->SetSource(body);
    p->Loaded();
    return p;
}

struct ParamSpec {
    const char* name;
    TKLR_RoutineParamType type;
    TKLR_Datatype datatype;  // dtUnknown: the catalogue's field type below decides
    int length = 0;          // CHAR/VARCHAR/BLOB length, or the precision with a field type
    const char* charset = "";
    int fieldType = 0;  // RDB$FIELD_TYPE, RDB$FIELD_SUB_TYPE and the scale (positive)
    int subType = 0;
    int scale = 0;
};

// A parameter as the catalogue loader fills it, added to the procedure
template <class Param, class Proc>
Param* AddParam(Proc* proc, const ParamSpec& s) {
    auto* p = new Param(proc);
    p->Loading();
    p->SetName(QString::fromUtf8(s.name));
    p->SetParameterType(s.type);
    if (s.fieldType) SetCatalogueType(p, s.fieldType, s.subType, s.length, s.scale);
    else {
        p->SetDatatype(s.datatype);
        p->SetFieldLength(s.length);
    }
    p->SetCharacterSet(QString::fromUtf8(s.charset));
    p->Loaded();
    proc->AddParameter(p);
    return p;
}

// "type|position|text" per search result
inline QStringList SearchLines(TSearchResults* results) {
    QStringList out;
    for (int i = 0; i < results->Count(); ++i)
        out << QStringLiteral("%1|%2|%3").arg(int(results->Get(i)->ResultType)).arg(results->Get(i)->Position).arg(results->Get(i)->Text);
    return out;
}

// One extraction: its options and the titles and statements it gives
struct ExtractionCase {
    TMetadataExtractOptions options;
    QStringList titles;
    QStringList statements;
};

template <class O>
void ExpectExtractions(O* object, const std::vector<ExtractionCase>& cases) {
    for (const ExtractionCase& c : cases) {
        SCOPED_TRACE(c.titles.join(QLatin1Char(',')).toStdString() + (c.options.Contains(meoScript) ? " (script)" : ""));
        TDDLList* list = object->ExtractDDL(c.options);
        EXPECT_EQ(klrtest::Titles(list), c.titles);
        EXPECT_EQ(klrtest::Statements(list), c.statements);
    }
}

// A body, whether the procedure has an output parameter, and whether it is selectable then
struct SelectableCase {
    const char* body;
    bool withOutput;
    bool selectable;
};

template <class Proc>
void ExpectSelectable(IKLR_Schema* schema, const std::vector<SelectableCase>& cases, const std::function<void(Proc*)>& addOutput) {
    for (const SelectableCase& c : cases) {
        auto p = Procedure<Proc>(schema, QStringLiteral("P"), QString::fromUtf8(c.body));
        if (c.withOutput) addOutput(p.get());
        EXPECT_EQ(p->GetIsSelectable(), c.selectable) << c.body;
    }
}

}  // namespace klrroutines
