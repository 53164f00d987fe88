// TEximSchema: the fake object module's schema (tests/klr_db_schema/FakeModule) with its system
// tables kept out of the relations, for the export and import tests that look relations up by
// name. Tests that include it compile FakeModule.cpp and add tests/klr_db_schema to their
// include folders.
#pragma once

#include "FakeModule.h"

namespace klrtest {

class TEximSchema : public fake::TFakeSchema {
public:
    KLR_DECLARE_NEW_INSTANCE(TEximSchema)

protected:
    void DoGetRelations() override {
        fake::TFakeSchema::DoGetRelations();
        TKLR_InterfaceList* system = List(lkSystemTables);
        for (int i = 0; i < system->Count(); ++i) List(lkRelations)->DeleteItem(system->Get(i));
    }
};

}  // namespace klrtest
