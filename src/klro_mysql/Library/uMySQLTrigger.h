// TMySQLTrigger: a MySQL trigger: row-level, before or after one of INSERT, UPDATE, DELETE, with
// no WHEN condition, column list, referencing names or active flag of its own (those answer
// fixed values and refuse others). A changed trigger is dropped and created again.
#pragma once

#include <memory>

#include "uMySQLObject.h"

class TSearchResults;

class TMySQLTrigger : public TMySQLDBObject, public virtual IKLR_Trigger, public virtual IKLR_Dropable, public virtual IKLR_Searchable {
public:
    KLR_DECLARE_NEW_INSTANCE(TMySQLTrigger)
    TMySQLTrigger();
    ~TMySQLTrigger() override;

    TKLR_ObjectType GetObjectType() override { return otTrigger; }
    // "Before " or "After ", then the operations as "Insert/Delete/Update"
    QString GetExtendedText() override;
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;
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

    // IKLR_Trigger
    bool GetActive() override { return m_active; }
    void SetActive(bool value) override;
    QString GetRelationName() override { return m_relationName; }
    void SetRelationName(const QString& value) override;
    IKLR_Relation* GetRelation() override { return m_relation; }
    void SetRelation(IKLR_Relation* value) override;
    // The lines joined with CR LF after each
    QString GetSource() override { return m_source.Text(); }
    void SetSource(const QString& value) override;
    QString GetWhenCondition() override { return QString(); }
    void SetWhenCondition(const QString& value) override;
    QString GetRefOldAs() override { return QStringLiteral("OLD"); }
    void SetRefOldAs(const QString& value) override;
    QString GetRefNewAs() override { return QStringLiteral("NEW"); }
    void SetRefNewAs(const QString& value) override;
    KStringList* GetForUpdateOfColumns() override { return &m_updateOfColumns; }
    void SetForUpdateOfColumns(const KStringList& columns) override;
    TKLR_TriggerFireTiming GetFireTiming() override { return m_timing; }
    void SetFireTiming(TKLR_TriggerFireTiming value) override;
    TKLR_TriggerFireOperations GetFireOperations() override { return m_operations; }
    void SetFireOperations(TKLR_TriggerFireOperations value) override;
    TKLR_TriggerFireType GetFireType() override { return tftRow; }
    void SetFireType(TKLR_TriggerFireType value) override;

    // IKLR_Dropable
    QString GetDropSQL() override { return QStringLiteral("DROP TRIGGER ") + GetDelimitedName(); }
    bool GetCanDrop() override { return true; }

    // IKLR_Searchable: body hits at their line in the create statement (line index plus 3)
    TSearchResults* Search(const QString& text, TFindOptions options) override;

private:
    IKLR_Relation* m_relation = nullptr;
    TKLR_TriggerFireOperations m_operations;
    TKLR_TriggerFireTiming m_timing{tftAfter};
    KStringList m_updateOfColumns;
    KStringList m_source;
    QString m_relationName;
    bool m_active = true;
    bool m_activeAsLoaded = true;
    QString m_loadedCreateSQL;
    QString m_sqlMode;
    std::unique_ptr<TSearchResults> m_searchResults;
};
