// The schema of an ADO provider: tables, views, their columns, primary keys, indices and foreign
// keys read from the provider's schema rowsets (KAdoSchemaSource), each list on its first request
// and kept until Clear. Nothing in it changes the database.
//
// Names: every name it hands out is delimited by the provider's literals (its quote characters
// and schema separator, asked once per connection), so that a statement built of it reaches
// exactly that object; a name is qualified only by the owner the TABLES rowset gave it, never
// split at a dot it holds.
//
// Rowset reading: errors while relations or columns are read reach the caller; while primary
// keys, indices or foreign keys are read they end that reading and leave what was read, except a
// lost connection, which raises and leaves the list unread for the next request.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "KAdoSchema.h"
#include "uKLR_ADOConstraints.h"
#include "uKLR_ADOIndex.h"
#include "uKLR_ADORelations.h"
#include "uKLR_GenSchema.h"

class KDataSet;

class TADOSchema : public klrgen::TSchemaT<TADOFamily> {
public:
    TADOSchema();
    ~TADOSchema() override;

    // The provider's DATA_TYPE as a datatype of the object model (dtUnknown for others)
    static TKLR_Datatype AdoTypeToDatatype(int adoType);
    // A rule text of the FOREIGN_KEYS rowset (trimmed, any case) as a rule
    static TKLR_ReferentialRule FKRuleToType(const QString& rule);
    // The name between the provider's quote characters, a quote suffix in it doubled; unchanged
    // when the provider tells none (or cannot be asked: not connected, the link lost)
    QString QuoteName(const QString& name);
    // What stands between an owner and a name: the provider's schema separator, else "."
    QString SchemaSeparator();
    // Reads a relation's columns (the family's LoadColumns)
    void LoadColumns(IKLR_Relation* relation, TKLR_InterfaceList* columns);

    // Takes the connection's schema rowsets; a connection without them is refused
    void SetConnection(TKLR_Connection* value) override;
    TKLR_SchemaType GetSchemaType() override { return stADO; }
    // Empty lists here, where the ODBC schema answers none
    TKLR_InterfaceList* GetStoredProcedures() override;
    TKLR_InterfaceList* GetUniqueConstraints() override;
    void Clear() override;
    // The name quoted whole (QuoteName): a dot in it is part of the name, never a qualifier
    QString GetObjectDelimitedName(const QString& name, bool) override { return QuoteName(name); }

    // IKLR_SchemaOptions
    bool SupportsFeature(int) override { return false; }
    // "SO_OBJ_DELIMITER": the provider's quote prefix
    QString GetOption(const QString& name) override;
    int GetMaxIdentifierLength(TKLR_ObjectType) override { return 0; }

private:
    KAdoSchemaSource& Source();
    // The provider's name literals; nil while they cannot be asked (not connected, the link lost)
    const KAdoNameLiterals* Literals();
    std::unique_ptr<KDataSet> Open(KAdoSchemaKind kind, const QList<QVariant>& restrictions = {});
    // Runs `read`; an error ends it silently unless the connection is gone, which raises
    void ReadQuietly(const std::function<void()>& read);
    void LoadRelations() override;
    // The key's name and columns; with `columns` (the table's columns just read) also marks them
    void ReadPrimaryKey(TADOSchemaTable* table, TKLR_InterfaceList* columns);
    void LoadIndices() override;
    void LoadForeignKeys() override;

    KAdoSchemaSource* m_source = nullptr;
    std::optional<KAdoNameLiterals> m_literals;  // asked once per connection
    TKLR_InterfaceList* m_storedProcedures = nullptr;
    TKLR_InterfaceList* m_uniqueConstraints = nullptr;
};

// The schema factory's creator for stADO
IKLR_Schema* ADO_CreateSchema();
