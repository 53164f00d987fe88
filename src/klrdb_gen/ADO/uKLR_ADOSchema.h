// The schema of an ADO provider: tables, views, their columns, primary keys, indices and foreign
// keys read from the provider's schema rowsets (KAdoSchemaSource), each list on its first request
// and kept until Clear. Nothing in it changes the database.
//
// Rowset reading: errors while relations or columns are read reach the caller; while primary
// keys, indices or foreign keys are read they end that reading and leave what was read, except a
// lost connection, which raises and leaves the list unread for the next request.
#pragma once

#include <functional>
#include <memory>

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
    // Reads a relation's columns (the family's LoadColumns)
    void LoadColumns(IKLR_Relation* relation, TKLR_InterfaceList* columns);

    // Takes the connection's schema rowsets; a connection without them is refused
    void SetConnection(TKLR_Connection* value) override;
    TKLR_SchemaType GetSchemaType() override { return stADO; }
    // Empty lists here, where the ODBC schema answers none
    TKLR_InterfaceList* GetStoredProcedures() override;
    TKLR_InterfaceList* GetUniqueConstraints() override;
    void Clear() override;
    QString GetObjectDelimitedName(const QString& name, bool) override { return name; }

    // IKLR_SchemaOptions
    bool SupportsFeature(int) override { return false; }
    QString GetOption(const QString&) override { return QString(); }
    int GetMaxIdentifierLength(TKLR_ObjectType) override { return 0; }

private:
    KAdoSchemaSource& Source();
    std::unique_ptr<KDataSet> Open(KAdoSchemaKind kind, const QList<QVariant>& restrictions = {});
    // Runs `read`; an error ends it silently unless the connection is gone, which raises
    void ReadQuietly(const std::function<void()>& read);
    void LoadRelations() override;
    // The key's name and columns; with `columns` (the table's columns just read) also marks them
    void ReadPrimaryKey(TADOSchemaTable* table, TKLR_InterfaceList* columns);
    void LoadIndices() override;
    void LoadForeignKeys() override;

    KAdoSchemaSource* m_source = nullptr;
    TKLR_InterfaceList* m_storedProcedures = nullptr;
    TKLR_InterfaceList* m_uniqueConstraints = nullptr;
};

// The schema factory's creator for stADO
IKLR_Schema* ADO_CreateSchema();
