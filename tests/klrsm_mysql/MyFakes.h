// Fake objects of the MySQL module for the migration plug-in's tests: a column, a table and a
// user-defined function with the module's interfaces, a schema of any server type whose numbered
// features and built-in defaults a test sets, a MySQL schema with its version, a factory that
// makes the MySQL objects for the target, and a session with registration options. The setters
// of the MySQL attributes refuse when a test names them in fake::Refused().
#pragma once

#include <set>

#include "FakeModule.h"
#include "uKLR_DBSession.h"
#include "uKLR_MyInterfaces.h"

namespace myfake {

using namespace fake;

// The setters that can refuse ask RefuseIfAsked before they assign, so a refusal that throws
// leaves the old value in place. A test has to use the label exactly as the setter spells it,
// which is not always the name of the property.
class TMyColumn : public TFakeColumn, public virtual IKLR_MyColumn {
public:
    KLR_DECLARE_NEW_INSTANCE(TMyColumn)
    bool GetUnsigned() override { return Unsigned; }
    void SetUnsigned(bool v) override { RefuseIfAsked("Unsigned", GetName()); Unsigned = v; }
    bool GetZeroFill() override { return ZeroFill; }
    void SetZeroFill(bool v) override { RefuseIfAsked("ZeroFill", GetName()); ZeroFill = v; }
    bool GetBinary() override { return Binary; }
    void SetBinary(bool v) override { RefuseIfAsked("Binary", GetName()); Binary = v; }
    QString GetCharacterSet() override { return CharacterSet; }
    // The label is "Characterset" with a small s, unlike the field.
    void SetCharacterSet(const QString& v) override { RefuseIfAsked("Characterset", GetName()); CharacterSet = v; }
    QString GetCollation() override { return Collation; }
    void SetCollation(const QString& v) override { RefuseIfAsked("Collation", GetName()); Collation = v; }
    // The text is dropped, so a test cannot see through this class that it was set.
    void SetFieldTypeString(const QString&) override {}
    // The old name is the current one, so this column never looks renamed.
    QString GetOldName() override { return GetName(); }
    // Only the refusal is added here; keeping the values is left to the base class.
    void SetEnumValues(const KStringList& v) override {
        RefuseIfAsked("Possible values (enum or set datatype)", GetName());
        TFakeColumn::SetEnumValues(v);
    }
    QString GetComment() override { return Comment; }
    // From here on the setters do not refuse, so naming the comment, stored flag, check or display
    // width as refused has no effect.
    void SetComment(const QString& v) override { Comment = v; }
    bool GetGeneratedStored() override { return GeneratedStored; }
    void SetGeneratedStored(bool v) override { GeneratedStored = v; }
    QString GetColumnCheck() override { return ColumnCheck; }
    void SetColumnCheck(const QString& v) override { ColumnCheck = v; }
    QString GetDisplayWidth() override { return DisplayWidth; }
    void SetDisplayWidth(const QString& v) override { DisplayWidth = v; }
    // Public, so a test can prepare a source column or inspect a target one without passing the
    // refusing setters.
    bool Unsigned = false, ZeroFill = false, Binary = false, GeneratedStored = false;
    QString CharacterSet, Collation, Comment, ColumnCheck, DisplayWidth;
};

// KLR_MY_FAKE writes a getter and a refusing setter over a field of the same name: the entry for
// MaxRows gives GetMaxRows and SetMaxRows over MaxRows. A new attribute needs both the macro line
// and a field of that name at the end of the class.
class TMyTable : public TFakeTable, public virtual IKLR_MyTable {
public:
    KLR_DECLARE_NEW_INSTANCE(TMyTable)
#define KLR_MY_FAKE(Type, Name, Label)                       \
    Type Get##Name() override { return Name; }               \
    void Set##Name(Type v) override {                        \
        RefuseIfAsked(Label, GetName());                     \
        Name = v;                                            \
    }
    KLR_MY_FAKE(TMyTableType, MyTableType, "Table type/engine")
    KLR_MY_FAKE(TMyMergeInsertMethod, MergeInsertMethod, "Merge insert method")
    KLR_MY_FAKE(int, MaxRows, "MaxRows")
    KLR_MY_FAKE(int, MinRows, "MinRows")
    KLR_MY_FAKE(bool, Checksum, "Checksum")
    KLR_MY_FAKE(bool, PackKeys, "Pack Keys")
    KLR_MY_FAKE(TMyRowFormat, RowFormat, "Row Format")
    KLR_MY_FAKE(bool, DelayKeyWrite, "Delay Key Write")
#undef KLR_MY_FAKE
    KStringList* GetMergeTables() override { return &MergeTables; }
    // Replaces the whole list. GetMergeTables hands out the table's own list, so changes made
    // through that pointer bypass the refusal.
    void SetMergeTables(const KStringList& v) override {
        RefuseIfAsked("Merge Sources", GetName());
        MergeTables = v;
    }
    QString GetDefaultCharacterSet() override { return DefaultCharacterSet; }
    void SetDefaultCharacterSet(const QString& v) override {
        RefuseIfAsked("Default Characterset", GetName());
        DefaultCharacterSet = v;
    }
    QString GetDefaultCollation() override { return DefaultCollation; }
    void SetDefaultCollation(const QString& v) override {
        RefuseIfAsked("Default Collation", GetName());
        DefaultCollation = v;
    }
    QString GetTableComment() override { return TableComment; }
    // This setter and the ones for server options and the partition clause store without asking
    // for a refusal.
    void SetTableComment(const QString& v) override { TableComment = v; }
    QString GetServerOptions() override { return ServerOptions; }
    void SetServerOptions(const QString& v) override { ServerOptions = v; }
    QString GetPartitionClause() override { return PartitionClause; }
    void SetPartitionClause(const QString& v) override { PartitionClause = v; }
    QString TableComment, ServerOptions, PartitionClause;
    // The starting values tell a test whether an attribute was ever set: an engine still at
    // ttUnknown was not touched.
    TMyTableType MyTableType = ttUnknown;
    TMyMergeInsertMethod MergeInsertMethod = misNo;
    int MaxRows = 0, MinRows = 0;
    bool Checksum = false, PackKeys = false, DelayKeyWrite = false;
    TMyRowFormat RowFormat = rfDefault;
    KStringList MergeTables;
    QString DefaultCharacterSet, DefaultCollation;
};

// None of the setters declared here refuses. Return type and function type start as unknown, so a
// test can tell whether the migration filled them.
class TMyUDF : public TFakeExternalFunction, public virtual IKLR_MyUDF {
public:
    KLR_DECLARE_NEW_INSTANCE(TMyUDF)
    void SetDLLName(const QString& v) override { DLLName = v; }
    TKLR_Datatype GetReturnType() override { return ReturnType; }
    void SetReturnType(TKLR_Datatype v) override { ReturnType = v; }
    TMyUDFType GetUDFType() override { return UDFType; }
    void SetUDFType(TMyUDFType v) override { UDFType = v; }
    TKLR_Datatype ReturnType = dtUnknown;
    TMyUDFType UDFType = klrmy::utUnknown;
};

// Options whose numbered features and built-in column defaults a test sets
class TMyOptions : public TFakeOptions {
public:
    // Empty at first, so no numbered feature is supported until a test or a derived schema adds
    // its number.
    std::set<int> NumberedFeatures;
    QStringList ColumnDefaults;
    bool SupportsFeature(int feature) override { return NumberedFeatures.count(feature) > 0; }
    std::unique_ptr<KStringList> GetDefaultList(TKLR_DefaultListOptions options) override {
        auto list = std::make_unique<KStringList>();
        // Without this option the caller gets an empty list, not null. Each call builds a new
        // list, which the caller owns.
        if (options.Contains(dfloColumnDefaults))
            for (const QString& d : ColumnDefaults) list->Add(d);
        return list;
    }
};

// A schema of any server type with those options
class TOptSchema : public TFakeSchema {
public:
    // The options are a member of the schema and point back to it, so the pointer from
    // GetSchemaOptions lives only as long as the schema.
    TOptSchema() { Opt.Schema = this; }
    KLR_DECLARE_NEW_INSTANCE(TOptSchema)
    IKLR_SchemaOptions* GetSchemaOptions() override { return &Opt; }
    TMyOptions Opt;
};

// A MySQL schema of a version class (MariaDB 10: v51x)
class TMySchema : public TOptSchema, public virtual IKLR_MySchema {
public:
    TMySchema() {
        Type = stMySQL;
        // The set can still be changed after construction. As it stands, SupportsFeature(3) is
        // true and SupportsFeature(4) is false.
        Opt.NumberedFeatures = {1, 2, 3, 7, 8, 9};  // as MariaDB: InnoDB, CSV, Archive; no BerkeleyDB, no ISAM
    }
    KLR_DECLARE_NEW_INSTANCE(TMySchema)
    TKLR_InterfaceList* CollationsByCharacterSet(const QString&) override { return new TKLR_InterfaceList(otUnknown); }
    TMyVersion GetVersion() override { return Version; }
    QString GetCharacterSet() override { return QStringLiteral("utf8mb4"); }
    // Tests for exactly this one version value, not for a range, so any other Version a test sets
    // gives false.
    bool GetNewerThan51() override { return Version == klrmy::v51x; }
    QString GetDBVersionString() override { return VersionText; }
    TMyVersion Version = klrmy::v51x;
    // Independent of Version: a test that changes one and needs the two to agree must change the
    // other as well.
    QString VersionText = QStringLiteral("10.11.6-MariaDB");
};

// Makes the MySQL module's columns, tables and functions; the fake ones of everything else
class TMyFactory : public TFakeFactory {
public:
    // Tables and functions are made here and every other type goes to the base factory. Columns do
    // not come this way but through CreateObject.
    IKLR_SchemaObject* CreateSchemaObject(TKLR_ObjectType type) override {
        TFakeObject* o = nullptr;
        if (type == otTable) o = new TMyTable;
        else if (type == otExternalFunction) o = new TMyUDF;
        else return TFakeFactory::CreateSchemaObject(type);
        ++Made;
        // The schema is set before New runs, so New already finds it.
        o->SetSchema(Schema);
        o->New();
        return o;
    }
    // Like CreateSchemaObject it counts the object in Made, gives it the schema and then calls
    // New, but only for columns.
    IKLR_BaseInterface* CreateObject(TKLR_ObjectType type) override {
        if (type != otColumn) return TFakeFactory::CreateObject(type);
        ++Made;
        auto* c = new TMyColumn;
        c->SetSchema(Schema);
        c->New();
        return c;
    }
};

// A session with the registration options of the target database
class TRegSession : public TFakeSession, public virtual IKLR_GUIDatabaseSession {
public:
    KStringList Registration;
    KStringList* GetRegistrationOptions() override { return &Registration; }
    // Copies the given list; null empties the stored one. GetRegistrationOptions returns the
    // stored list itself, so edits through it take effect at once.
    void SetRegistrationOptions(const KStringList* v) override { Registration = v ? *v : KStringList(); }
    TKLR_AvailableDatabaseConnection* GetForDatabase() override { return nullptr; }
    void SetForDatabase(TKLR_AvailableDatabaseConnection*) override {}
    bool GetSupportsDBNavRootNode(int) override { return false; }
    int GetDBNavChildNodeCount(QObject*, void*) override { return 0; }
    void InitDBNavChildNode(QObject*, int, TNavNode&, int&) override {}
    TKLR_ServerRegistration* GetServerRegistration() override { return nullptr; }
    void SetServerRegistration(TKLR_ServerRegistration*) override {}
};

}  // namespace myfake
