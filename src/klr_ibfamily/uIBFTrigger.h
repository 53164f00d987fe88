// A table or view trigger of the InterBase family, as a template over the module's grantable base,
// its family record and its trigger interface: its relation, activity, timing (before or after),
// operations (insert, update, delete), position and body. It writes CREATE, ALTER and DROP
// TRIGGER, the statements that switch it on and off and store its description, and an empty
// version of itself whose body touches no row (so that it refers to nothing but its own table);
// it warns of a second trigger of the same table, timing and position firing for the same
// statements, refuses a second trigger of the same name on a table, and reads and writes its
// source file ("TRIGGER" element, the module's schema type).
//
// Triggers fire per row with the fixed correlation names OLD and NEW and have no WHEN condition
// and no FOR UPDATE OF list: the generic interface's setters for those accept only the fixed
// values. The body is kept without its AS keyword.
//
// From the family record: MultiActionTriggers (one trigger fires for several of insert, update
// and delete: the operations are written "INSERT OR UPDATE ..." and shown "Insert/Update", and
// the position warning asks for a shared operation instead of equal ones), CreateTimingFromSet
// (CREATE writes BEFORE or AFTER only when the timing holds it, else no word), TriggerScriptTerms
// (the lines that frame a script's trigger), TriggerNeedsOperationsAndTiming (the check before
// saving refuses a trigger without them), TriggerFileRefusal, and AddTriggerDescription (the
// description of an extracted script). The description statement is COMMENT ON TRIGGER where
// Fam::Firebird3Forms holds, an update of rdb$triggers before.
//
// The relation is not counted; the trigger owns its grantee object (the trigger as receiver of
// privileges), which answers the trigger's IKLR_Grantee. Bodies: uIBFTriggerImpl.h.
#pragma once

#include <memory>

#include "uKLR_DDLList.h"
#include "uKLR_DBObjectsImpl.h"

// What a module's trigger interface adds to IKLR_Trigger, in this order (the migration plug-ins
// rely on it); each module's interface derives from it with its own IID
class TIBFTriggerMethods : public virtual IKLR_Trigger {
public:
    virtual int GetPosition() = 0;
    virtual void SetPosition(int value) = 0;
    virtual QString GetAlterTriggerSQL() = 0;
};

// The framing lines of a trigger in a script: before it, after it, and the line that sets the
// terminator back
struct TIBFTriggerTerms {
    QString SetTerm;
    QString Term;
    QString ResetTerm;
};

template <class Base, class Fam, class Interface>
class TTriggerT : public Base,
                  public virtual IKLR_Searchable,
                  public virtual IKLR_Activatable,
                  public virtual IKLR_Dropable,
                  public virtual IKLR_Describable,
                  public virtual Interface {
public:
    TTriggerT() = default;
    ~TTriggerT() override;

    // IKLR_Grantee is answered by the grantee object
    IInterface* QueryInterfaceObject(const TGUID& iid) override;

    TKLR_ObjectType GetObjectType() override { return otTrigger; }
    // "Before Insert (0)" and the like
    QString GetExtendedText() override;
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;
    IKLR_BaseInterface* Copy() override;
    // The name checks, the same-position warning and the duplicate-name error
    TMessageList* SaveMessages() override;
    QString GetCreateSQL() override;
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;
    // A "TRIGGER" source file: name, activity, position, timing and operation letters, source
    void SaveToXMLFile(const QString& fileName) override;
    // Raises the record's refusal for a file of another kind or without one of its attributes,
    // and then changes nothing
    void LoadFromXMLFile(const QString& fileName) override;

    // IKLR_Trigger
    bool GetActive() override { return m_active; }
    void SetActive(bool value) override;
    QString GetRelationName() override { return m_relationName; }
    void SetRelationName(const QString& value) override { m_relationName = value; }
    IKLR_Relation* GetRelation() override { return m_relation; }
    void SetRelation(IKLR_Relation* value) override { m_relation = value; }
    // The body without a leading AS (the stored lines lose it as well), each line ended by CR LF
    QString GetSource() override;
    // Marks the trigger changed unless the text is the same but for trailing blanks
    void SetSource(const QString& value) override;
    QString GetWhenCondition() override { return QString(); }
    void SetWhenCondition(const QString& value) override;
    QString GetRefOldAs() override { return QStringLiteral("OLD"); }
    void SetRefOldAs(const QString& value) override;
    QString GetRefNewAs() override { return QStringLiteral("NEW"); }
    void SetRefNewAs(const QString& value) override;
    KStringList* GetForUpdateOfColumns() override { return &m_forUpdateOfColumns; }
    void SetForUpdateOfColumns(const KStringList& columns) override;
    TKLR_TriggerFireTiming GetFireTiming() override { return m_fireTiming; }
    void SetFireTiming(TKLR_TriggerFireTiming value) override;
    TKLR_TriggerFireOperations GetFireOperations() override { return m_fireOperations; }
    void SetFireOperations(TKLR_TriggerFireOperations value) override;
    TKLR_TriggerFireType GetFireType() override { return tftRow; }
    void SetFireType(TKLR_TriggerFireType value) override;

    // The module's trigger interface
    int GetPosition() override { return m_position; }
    void SetPosition(int value) override;
    QString GetAlterTriggerSQL() override;

    // IKLR_Dropable, IKLR_Activatable
    QString GetDropSQL() override { return QStringLiteral("DROP TRIGGER ") + this->GetDelimitedName(); }
    bool GetCanDrop() override { return true; }
    QString GetActivateSQL() override { return QStringLiteral("ALTER TRIGGER ") + this->GetDelimitedName() + QStringLiteral(" ACTIVE"); }
    QString GetDeactivateSQL() override { return QStringLiteral("ALTER TRIGGER ") + this->GetDelimitedName() + QStringLiteral(" INACTIVE"); }
    bool CanChangeActiveStatus() override { return true; }

    // IKLR_Describable
    QString GetDescription() override { return m_description; }
    void SetDescription(const QString& value) override;
    QString GetDescriptionSQL(TMetadataExtractOptions options) override;

    // IKLR_Searchable: the name, then every source line holding the text (lines from 1)
    TSearchResults* Search(const QString& text, TFindOptions options) override;

    // The trigger as receiver of privileges (made on first use)
    IKLR_Grantee* GetGrantee();
    // The operations as the statements write them: "INSERT", "UPDATE OR DELETE" ...
    QString OperationWords() const;
    // The relation's delimited name: the relation's own, else the schema's quoting of the name
    QString TableReference();

private:
    void AddStatements(TDDLList* list, TMetadataExtractOptions options);
    QString RelationDisplayName();
    QString ActivityWord() const { return m_active ? QStringLiteral("ACTIVE") : QStringLiteral("INACTIVE"); }
    QString PhaseWord() const;

    bool m_active = true;
    IKLR_Relation* m_relation = nullptr;  // not counted
    QString m_relationName;
    TKLR_TriggerFireOperations m_fireOperations;
    TKLR_TriggerFireTiming m_fireTiming;
    KStringList m_source;
    KStringList m_forUpdateOfColumns;
    uint16_t m_position = 0;
    QString m_description;
    std::unique_ptr<typename Fam::LoadingGrantee> m_grantee;
    std::unique_ptr<TSearchResults> m_searchResults;
};
