// TMySQLTrigger: a MySQL trigger: row-level, before or after one of INSERT, UPDATE, DELETE, with
// no WHEN condition, column list, referencing names or active flag of its own (those answer
// fixed values and refuse others). A changed trigger is dropped and created again.
//
// The table, timing, operations, source and active flag, their copy and the state saved at
// Loaded are the object model's trigger (klrmodel::TTriggerT).
#pragma once

#include <memory>

#include "uKLR_ModelTrigger.h"
#include "uMySQLModule.h"
#include "uMySQLObject.h"

class TSearchResults;

class TMySQLTrigger : public klrmodel::TTriggerT<TMySQLDBObject, TMySQLModule>,
                      public virtual IKLR_Dropable,
                      public virtual IKLR_Searchable {
    using Model = klrmodel::TTriggerT<TMySQLDBObject, TMySQLModule>;

public:
    KLR_DECLARE_NEW_INSTANCE(TMySQLTrigger)
    // After, for each row, with the rows named OLD and NEW
    TMySQLTrigger();
    ~TMySQLTrigger() override;

    // "Before " or "After ", then the operations as "Insert/Delete/Update"
    QString GetExtendedText() override;
    IKLR_BaseInterface* Copy() override;
    TMessageList* SaveMessages() override;
    // The trigger's source file: one "TRIGGER" element
    void SaveToXMLFile(const QString& fileName) override;
    void LoadFromXMLFile(const QString& fileName) override;
    // The drop, when marked for deletion; drop and create again with meoModified (the drop carries
    // the trigger as loaded, to put it back when the new text fails); else the create statement
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;
    QString GetCreateSQL() override;
    // Remembers the create statement as loaded
    void Loaded() override;
    const QString& LoadedCreateSQL() const { return m_loadedCreateSQL; }
    // The sql_mode the server keeps with the trigger
    QString GetSqlMode() const { return m_sqlMode; }
    void SetSqlMode(const QString& value) { m_sqlMode = value; }

    // IKLR_Trigger (the rest is the model's)
    void SetRelationName(const QString& value) override { klrmodel::SetAndTell(*this, m_s.RelationName, value); }
    // The lines joined with CR LF after each, kept trimmed
    void SetSource(const QString& value) override;
    // A condition, other row names than OLD and NEW, update columns or statement triggers raise
    // EAttributeCannotBeModified
    void SetWhenCondition(const QString& value) override;
    void SetRefOldAs(const QString& value) override;
    void SetRefNewAs(const QString& value) override;
    void SetForUpdateOfColumns(const KStringList& columns) override;
    void SetFireType(TKLR_TriggerFireType value) override;

    // IKLR_Dropable
    QString GetDropSQL() override { return QStringLiteral("DROP TRIGGER ") + GetDelimitedName(); }
    bool GetCanDrop() override { return true; }

    // IKLR_Searchable: body hits at their line in the create statement (line index plus 3)
    TSearchResults* Search(const QString& text, TFindOptions options) override;

private:
    QString m_loadedCreateSQL;
    QString m_sqlMode;
    std::unique_ptr<TSearchResults> m_searchResults;
};

extern template class klrmodel::TTriggerT<TMySQLDBObject, TMySQLModule>;
