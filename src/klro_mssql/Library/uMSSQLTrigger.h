// TMSSQLTrigger: a DML trigger on a SQL Server table or view over the model's trigger
// (klrmodel::TTriggerT: table, timing, operations, body, active flag and their copy). The
// server's triggers fire once per statement, after (FOR before 2000) or instead of the
// operations; they have no WHEN condition, row names or update columns (setting one raises
// EAttributeCannotBeModified). The trigger keeps the comment that stood before its CREATE
// TRIGGER and the NOT FOR REPLICATION flag, and writes the complete CREATE or ALTER TRIGGER text
// from its attributes (on 6.5, which has no ALTER TRIGGER, a drop-and-create block).
//
// Table names in the statements: on 2005 owner-qualified (the table's schema, else the
// trigger's), so that a trigger outside the caller's default schema is found; before 2005 as
// the trigger names it.
//
// Not counted; the schema's trigger list owns it. The relation is only referred to.
#pragma once

#include <memory>

#include "uKLR_ModelTrigger.h"
#include "uMSSQLDBObject.h"
#include "uMSSQLDescription.h"
#include "uMSSQLSyntaxChecker.h"

class TSearchResults;

class TMSSQLTrigger : public klrmodel::TTriggerT<TMSSQLDBObject, TMSSQLModule>,
                      public virtual IKLR_MSTrigger,
                      public virtual IKLR_Activatable,
                      public virtual IKLR_MSReplicationProps,
                      public virtual IKLR_Searchable,
                      public virtual IKLR_Dropable,
                      public virtual IKLR_Describable {
    using Model = klrmodel::TTriggerT<TMSSQLDBObject, TMSSQLModule>;

public:
    KLR_DECLARE_NEW_INSTANCE(TMSSQLTrigger)
    // After INSERT, per statement, active
    TMSSQLTrigger();
    ~TMSSQLTrigger() override;

    // The model's, the description's, and the active flag as loaded
    void Loaded() override;
    void Changed() override {
        if (!m_quiet) Model::Changed();
    }
    // "After " or "Instead Of ", then the operations as "Insert/Update/Delete"
    QString GetExtendedText() override;
    // The model's copy with the comment, the flag and the description, marked loaded
    IKLR_BaseInterface* Copy() override;
    // The model's take-over (the active flag as loaded stays as it was), then the comment, the
    // flag and the description
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;
    // The base's, then missing operations, timing and body as errors
    TMessageList* SaveMessages() override;
    // The trigger's source file (uMSSQLSourceFiles.cpp)
    void SaveToXMLFile(const QString& fileName) override;
    void LoadFromXMLFile(const QString& fileName) override;
    // The drop when marked for deletion; with meoModified ALTER TRIGGER (6.5: the drop-and-create
    // block), else CREATE TRIGGER; the enable or disable statement where the active flag needs it;
    // the description with meoObjectDescription
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;
    // The first statement of ExtractDDL without options
    QString GetCreateSQL() override;

    // IKLR_Trigger (the rest is the model's)
    // The relation and its name, without a change notice
    void SetRelation(IKLR_Relation* value) override;
    // While loading: the stored definition, header included, split at its header (the comment
    // before CREATE TRIGGER, NOT FOR REPLICATION in the header after the table's name, the body
    // after the header's AS); else the body itself. Trailing blanks and line breaks are dropped; a text
    // equal to the body so trimmed changes nothing
    void SetSource(const QString& value) override;
    void SetWhenCondition(const QString& value) override;
    void SetRefOldAs(const QString& value) override;
    void SetRefNewAs(const QString& value) override;
    void SetForUpdateOfColumns(const KStringList& columns) override;
    void SetFireType(TKLR_TriggerFireType value) override;

    // IKLR_MSTrigger
    QString GetScriptComment() override;
    void SetScriptComment(const QString& value) override;

    // IKLR_Activatable: ALTER TABLE ... ENABLE / DISABLE TRIGGER
    QString GetActivateSQL() override { return ActiveSQL(true); }
    QString GetDeactivateSQL() override { return ActiveSQL(false); }
    bool GetActive() override { return Model::GetActive(); }
    void SetActive(bool value) override { Model::SetActive(value); }
    bool CanChangeActiveStatus() override { return true; }

    // IKLR_MSReplicationProps
    bool GetNotForReplication() override { return m_ms.NotForReplication; }
    void SetNotForReplication(bool value) override { klrmodel::SetAndTell(*this, m_ms.NotForReplication, value); }

    // IKLR_Searchable: the name, and the body's lines at their index plus 3
    TSearchResults* Search(const QString& text, TFindOptions options) override;

    // IKLR_Dropable
    QString GetDropSQL() override { return QStringLiteral("DROP TRIGGER ") + GetQualifiedDelimitedName(); }
    bool GetCanDrop() override { return true; }

    // IKLR_Describable, through the trigger's description
    QString GetDescription() override { return m_description.GetDescription(); }
    void SetDescription(const QString& value) override { m_description.SetDescription(value); }
    QString GetDescriptionSQL(TMetadataExtractOptions options) override { return m_description.GetDescriptionSQL(options); }
    TMSSQLDescription& Description() { return m_description; }

    bool LoadedActive() const { return m_loadedActive; }
    // "AFTER INSERT, UPDATE" (FOR before 2000, INSTEAD OF)
    QString HeaderClause();
    // The table as the statements name it (see the unit's notes)
    QString RelationSQLName();

private:
    QString ActiveSQL(bool enable);

    struct TMSState {
        QString ScriptComment;
        bool NotForReplication = false;
    } m_ms;
    bool m_loadedActive = false;
    bool m_quiet = false;
    TMSSQLDescription m_description{this};
    std::unique_ptr<TSearchResults> m_searchResults;
};

// Checks a trigger's CREATE TRIGGER text on the server
class TTriggerSyntaxChecker : public TMSSQLSyntaxChecker {
public:
    explicit TTriggerSyntaxChecker(IKLR_Trigger* trigger) : m_trigger(trigger) {}

protected:
    QString GetSourceCode() override;
    IKLR_Schema* GetSchema() override { return m_trigger ? m_trigger->GetSchema() : nullptr; }

private:
    IKLR_Trigger* m_trigger;  // not counted
};

extern template class klrmodel::TTriggerT<TMSSQLDBObject, TMSSQLModule>;
