// Shared by the test data generator's tests: the fake object module's schema with its system
// tables kept out of the relations and names delimited as a server would (double quotes, or
// brackets for MS SQL Server) when they are not plain upper-case identifiers; typed catalog
// columns in short.
#pragma once

#include "FakeModule.h"
#include "uKLR_DBInterfaces.h"

namespace tdgtest {

class TTdgSchema : public fake::TFakeSchema {
public:
    KLR_DECLARE_NEW_INSTANCE(TTdgSchema)
    bool Brackets = false;

    QString GetObjectDelimitedName(const QString& name, bool) override {
        bool plain = !name.isEmpty() && name.front() >= QLatin1Char('A') && name.front() <= QLatin1Char('Z');
        for (QChar c : name)
            plain = plain && ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                              c == QLatin1Char('_') || c == QLatin1Char('$'));
        if (plain) return name;
        if (Brackets) return QLatin1Char('[') + QString(name).replace(QLatin1String("]"), QLatin1String("]]")) + QLatin1Char(']');
        return QLatin1Char('"') + QString(name).replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
    }

protected:
    void DoGetRelations() override {
        fake::TFakeSchema::DoGetRelations();
        TKLR_InterfaceList* system = List(lkSystemTables);
        for (int i = 0; i < system->Count(); ++i) List(lkRelations)->DeleteItem(system->Get(i));
    }
};

using Col = fake::TCatalog::Column;

inline Col C(const char* name, TKLR_Datatype type, bool notNull = false, const char* length = "", const char* precision = "",
             const char* scale = "") {
    Col c;
    c.name = QString::fromUtf8(name);
    c.type = type;
    c.notNull = notNull;
    c.length = QString::fromUtf8(length);
    c.precision = QString::fromUtf8(precision);
    c.scale = QString::fromUtf8(scale);
    return c;
}

// Fetches the index, trigger and key lists, so the tables know theirs
inline void LoadSubObjects(TTdgSchema* s) {
    s->GetPrimaryKeyConstraints();
    s->GetObjectList(otIndex);
    s->GetObjectList(otTrigger);
}

}  // namespace tdgtest
