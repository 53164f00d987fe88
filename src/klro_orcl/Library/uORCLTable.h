// TOrclTable: the Oracle table over the model's table (klrmodel::TTableT) on the module's
// relation: its type (normal, global temporary with its commit behaviour, external), tablespace,
// CACHE, COMPRESS and logging, its storage and block settings (TOrclStorage,
// TOrclPhysicalAttributes, answered as the table's IKLR_OrclStorage and
// IKLR_OrclPhysicalAttributes), the CREATE TABLE statement, the statement list, the alter script
// of an edited copy, the save messages and the search.
//
// The values as at the last Loaded are kept beside them: a copy is marked loaded when it is made,
// so its alter script writes what was edited on it since. Columns removed that exist on the
// server are dropped by the alter script; one added in the same edit is not.
//
// Names in statements: the table, its columns, the primary key and the tablespace each delimited
// by the schema's rule (ordinary upper-case names stay bare).
//
// The primary key clause is made of the columns flagged as key, in column order; a key named
// SYS_... (the server's own name) is written without its CONSTRAINT part in CREATE TABLE. The
// key's name follows a rename of the table where the program's settings ask for automatic key
// names (AutomaticPKNaming); without settings (tests) the rule is off and the name emptied.
//
// Misuse (another table type or commit behaviour on a table that exists, the materialized view
// flag outside loading) raises EAssertionFailed naming the unit.
#pragma once

#include "uORCLRelation.h"
#include "uORCLStorage.h"

namespace klrorcl {

struct TOrclTableAttributes {
    QString TableSpace;
    bool InCache = false, Compression = false, MaterializedView = false;
    TOrclLoggingType Logging = ltDefault;
    bool operator==(const TOrclTableAttributes&) const = default;
};

class TOrclTable : public klrmodel::TTableT<TOrclRelation, TOrclModule>,
                   public virtual IKLR_OrclTable,
                   public virtual IKLR_Searchable {
    using Model = klrmodel::TTableT<TOrclRelation, TOrclModule>;

public:
    KLR_DECLARE_NEW_INSTANCE(TOrclTable)
    static constexpr const char* Unit = "uORCLTable";

    // The model's, then the storage's and the block settings'
    void New() override;
    // The values become the loaded ones, the storage and block settings are marked loaded, then
    // the model's
    void Loaded() override;
    // The name, then the primary key's name (see above)
    void SetName(const QString& value) override;
    // The model's copy with the attributes, storage and block settings, marked loaded
    IKLR_BaseInterface* Copy() override;
    // The model's take-over with the attributes (not the type), storage and block settings
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;
    // The relation's, then: no columns, a column without type, no key column
    TMessageList* SaveMessages() override;
    IInterface* QueryInterfaceObject(const TGUID& iid) override;

    // CREATE TABLE with the key clause and without the schema
    QString GetCreateSQL() override { return GetCreateTableSQL(true, true); }
    QString GetCreateTableSQL(bool includePrimaryKey, bool omitSchema);
    // "Create Table" (or with meoModified the alter script), then with meoObjectDescription the
    // comments of the table and its columns; a materialized view's container only a comment
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;
    // The alter script of an edited copy, appended to the statement list; each item ended for
    // a script with `script`
    void GetAlterSQL(bool script);
    // The columns removed that exist on the server (the drops of the alter script)
    std::vector<IKLR_Column*> GetDeletedFields();
    // Made on first use with the table as owner (new or loaded as the table is)
    TOrclStorage* GetStorage();
    TOrclPhysicalAttributes* GetPhysicalAttributes();

    // IKLR_Table, where Oracle differs from the model: the type and the commit behaviour of a
    // table that exists are fixed
    void SetTableType(TKLR_TableType value) override;
    void SetTempOnCommitBehaviour(TKLR_TempOnCommitBehaviour value) override;

    // IKLR_OrclTable
    TOrclLoggingType GetLogging() override { return m_a.Logging; }
    void SetLogging(TOrclLoggingType value) override { klrmodel::SetAndTell(*this, m_a.Logging, value); }
    QString GetTableSpaceName() override { return m_a.TableSpace; }
    void SetTableSpaceName(const QString& value) override { klrmodel::SetAndTell(*this, m_a.TableSpace, value); }
    bool GetInCache() override { return m_a.InCache; }
    void SetInCache(bool value) override { klrmodel::SetAndTell(*this, m_a.InCache, value); }
    bool GetCompression() override { return m_a.Compression; }
    void SetCompression(bool value) override { klrmodel::SetAndTell(*this, m_a.Compression, value); }
    bool GetIsMaterializedViewTable() override { return m_a.MaterializedView; }
    void SetIsMaterializedViewTable(bool value) override;
    const TOrclTableAttributes& OldAttributes() const { return m_old; }

    // IKLR_Searchable: the name and the columns
    TSearchResults* Search(const QString& text, TFindOptions options) override { return SearchRelation(text, options, nullptr); }

private:
    // The columns flagged as key, delimited, in column order
    QStringList KeyColumnNames();

    TOrclTableAttributes m_a, m_old;
    IPtr<TOrclStorage> m_storage;
    IPtr<TOrclPhysicalAttributes> m_physical;
};

}  // namespace klrorcl

extern template class klrmodel::TTableT<klrorcl::TOrclRelation, klrorcl::TOrclModule>;
