// TEximSchema: the fake object module's schema (tests/klr_db_schema/FakeModule) with its system
// tables kept out of the relations, for the export and import tests that look relations up by
// name; names other than plain upper-case identifiers are delimited with double quotes. Tests that include it compile FakeModule.cpp and add tests/klr_db_schema to their
// include folders.
#pragma once

#include "FakeModule.h"
#include "uKLR_DataSetResolver.h"

namespace klrtest {

class TEximSchema : public fake::TFakeSchema {
public:
    KLR_DECLARE_NEW_INSTANCE(TEximSchema)

    QString GetObjectDelimitedName(const QString& name, bool) override {
        bool plain = !name.isEmpty() && name.front() >= QLatin1Char('A') && name.front() <= QLatin1Char('Z');
        for (QChar c : name)
            plain = plain && ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                              c == QLatin1Char('_'));
        return plain ? name : KQuoteIdentifier(name);
    }

protected:
    void DoGetRelations() override {
        fake::TFakeSchema::DoGetRelations();
        TKLR_InterfaceList* system = List(lkSystemTables);
        for (int i = 0; i < system->Count(); ++i) List(lkRelations)->DeleteItem(system->Get(i));
    }
};

}  // namespace klrtest
