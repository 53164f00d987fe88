// Small doubles of the schema objects the procedure frame and the column dialogs read: columns
// (with or without the specials interface), a table of them, a schema with options and a session
// with registration options.
#pragma once

#include <memory>
#include <vector>

#include "KlrInterfaceStubs.h"
#include "uKLR_DBSession.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_StringList.h"

namespace fwtest {

// Holds schema objects in memory whose answers come mostly from public fields, so a test sets a
// field and the code under test reads it back through the interface. A column leads to its table
// through Relation, the table leads to the schema it was given, and the schema hands out the
// Options and Session it holds by value. The first link is set by TRelationDouble::Add, so a
// column that was never added has no way to the schema. A table keeps only a bare pointer to its
// schema, so the schema has to be declared before the table and outlive its use.
class TOptionsDouble : public klrstub::Stub_IKLR_SchemaOptions {
public:
    bool MixedCase = true;
    int MaxLength = 31;
    // MixedCase steers one feature only; for any other feature the answer is false whatever the
    // field says.
    bool SupportsGeneralFeature(TKLR_Feature feature) override { return feature == feMixedCaseIdentifiers && MixedCase; }
    int GetMaxIdentifierLength(TKLR_ObjectType) override { return MaxLength; }
};

// The framework's session view with registration options
class TSessionDouble : public virtual IKLR_GUIDatabaseSession, public klrstub::Stub_IKLR_DatabaseSession {
public:
    KStringList Options;
    KStringList* GetRegistrationOptions() override { return &Options; }
    // Assigns into the session's own list, so a pointer handed out earlier by
    // GetRegistrationOptions shows the new content. The value is dereferenced and must not be
    // null.
    void SetRegistrationOptions(const KStringList* value) override { Options = *value; }
    TKLR_AvailableDatabaseConnection* GetForDatabase() override { return nullptr; }
    void SetForDatabase(TKLR_AvailableDatabaseConnection*) override {}
    bool GetSupportsDBNavRootNode(int) override { return false; }
    int GetDBNavChildNodeCount(QObject*, void*) override { return 0; }
    void InitDBNavChildNode(QObject*, int, TNavNode&, int&) override {}
    TKLR_ServerRegistration* GetServerRegistration() override { return nullptr; }
    void SetServerRegistration(TKLR_ServerRegistration*) override {}
};

class TSchemaDouble : public klrstub::Stub_IKLR_Schema {
public:
    TOptionsDouble Options;
    TSessionDouble Session;
    // Records the LoadSchemaObject calls in order, repeats included; nothing is loaded.
    std::vector<std::pair<QString, TKLR_ObjectType>> Loaded;
    TKLR_SchemaType GetSchemaType() override { return stFirebird; }
    IKLR_SchemaOptions* GetSchemaOptions() override { return &Options; }
    IKLR_DatabaseSession* GetSession() override { return &Session; }
    QString GetObjectDelimitedName(const QString& name, bool) override { return name; }
    void LoadSchemaObject(const QString& name, TKLR_ObjectType type) override { Loaded.emplace_back(name, type); }
    // Writes to the same list that GetRegistrationOptions returns, so the value counts from the
    // next time a dialog reads the option.
    void SetUpperCaseOption(const QString& value) {
        Session.Options.SetValue(QStringLiteral("REGOPTION.UPPERCASEIDENTIFIERS"), value);
    }
};

class TRelationDouble;

// A column; `specials` adds the specials interface
class TColumnDouble : public TObject, public klrstub::Stub_IKLR_Column {
public:
    // Gives the object behind the interface, from which a dynamic cast can reach what only a
    // derived column adds, such as the specials.
    TObject* GetImplementor() override { return this; }
    TColumnDouble(QString name, TKLR_Datatype type, QString typeText, bool key = false, bool computed = false)
        : Name(std::move(name)), Type(type), TypeText(std::move(typeText)), Key(key), Computed(computed) {}
    QString Name;
    TKLR_Datatype Type;
    QString TypeText;
    bool Key, Computed;
    // Null until the column is added to a table.
    IKLR_Relation* Relation = nullptr;
    QString GetName() override { return Name; }
    void SetName(const QString& value) override { Name = value; }
    TKLR_Datatype GetDatatype() override { return Type; }
    QString GetDatatypeStringFull() override { return TypeText; }
    bool GetPrimaryKey() override { return Key; }
    bool GetIsComputed() override { return Computed; }
    IKLR_Relation* GetRelation() override { return Relation; }
};

// Choosing this class or the plain column decides whether a test column offers the specials
// interface.
class TSpecialsColumnDouble : public TColumnDouble, public virtual IKLR_FieldSpecials {
public:
    using TColumnDouble::TColumnDouble;
    TIBSFieldSpecials Specials;
    QString OriFieldName;
    TIBSFieldSpecials GetFieldSpecials() override { return Specials; }
    void SetFieldSpecials(TIBSFieldSpecials value) override { Specials = value; }
    bool GetHasFieldSpecials() override { return !Specials.IsEmpty(); }
    QString GetOriFieldName() override { return OriFieldName; }
    void SetOriFieldName(const QString& value) override { OriFieldName = value; }
};

class TRelationDouble : public klrstub::Stub_IKLR_Table {
public:
    explicit TRelationDouble(QString name, IKLR_Schema* schema) : Name(std::move(name)), Schema(schema) {}
    // Members are destroyed in reverse order, so Columns deletes the columns before List goes.
    // Emptying List first keeps it from holding pointers to deleted columns.
    ~TRelationDouble() override { List.Clear(); }
    QString Name;
    IKLR_Schema* Schema;
    TKLR_InterfaceList List{otColumn};
    std::vector<std::unique_ptr<TColumnDouble>> Columns;
    // Takes ownership, so the column must come from new and be added once only. The result has the
    // base type, which is why callers that need the specials cast it back.
    TColumnDouble* Add(TColumnDouble* column) {
        column->Relation = this;
        Columns.emplace_back(column);
        List.Add(column);
        return column;
    }
    QString GetName() override { return Name; }
    IKLR_Schema* GetSchema() override { return Schema; }
    TKLR_InterfaceList* GetColumns() override { return &List; }
};

}  // namespace fwtest
