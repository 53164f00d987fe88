// TIBSTrigger: a table or view trigger of InterBase: its relation, activity, phase (before or
// after), event (insert, update or delete), position and body. It writes CREATE, ALTER and DROP
// TRIGGER, the statements that switch it on and off and store its description, and an empty
// version of itself whose body touches no row (so that it refers to nothing but its own table);
// it warns of a second trigger of the same table, phase, event and position, and refuses a
// second trigger of the same name on a table.
//
// InterBase triggers fire per row for one event with the fixed correlation names OLD and NEW and
// have no WHEN condition and no FOR UPDATE OF list: the generic interface's setters for those
// accept only the fixed values. The body is kept without its AS keyword. With meoScript the
// statements are framed by "SET TERM ^^ ;" and "^^", "SET TERM ; ^^".
//
// The relation is not counted; the trigger owns its grantee object (the trigger as receiver of
// privileges), which answers the trigger's IKLR_Grantee.
#pragma once

#include <memory>

#include "uIBSGrantable.h"
#include "uKLR_DDLList.h"

class IKLR_IBTrigger : public virtual IKLR_Trigger {
public:
    static constexpr TGUID IID = KLR_GUID("{2D1B5A64-8E0C-4F4B-9A3E-7C51B0D6E2F9}");
    virtual int GetPosition() = 0;
    virtual void SetPosition(int value) = 0;
    virtual QString GetAlterTriggerSQL() = 0;
};

// An InterBase trigger type number (1 to 6) as phase and event; any other raises
// "Unknown trigger type number."
void GetTriggerType(int typeNumber, TKLR_TriggerFireTiming& timing, TKLR_TriggerFireOperations& operations);

class TIBSTrigger : public TIBSGrantable,
                    public virtual IKLR_Searchable,
                    public virtual IKLR_Activatable,
                    public virtual IKLR_Dropable,
                    public virtual IKLR_Describable,
                    public virtual IKLR_IBTrigger {
public:
    KLR_DECLARE_NEW_INSTANCE(TIBSTrigger)
    TIBSTrigger() = default;
    ~TIBSTrigger() override;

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
    // A "TRIGGER" source file: name, activity, position, phase and event letters, source
    void SaveToXMLFile(const QString& fileName) override;
    // Raises "File is not an InterBase trigger file." for a file of another kind or without one
    // of its attributes, and then changes nothing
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

    // IKLR_IBTrigger
    int GetPosition() override { return m_position; }
    void SetPosition(int value) override;
    QString GetAlterTriggerSQL() override;

    // IKLR_Dropable, IKLR_Activatable
    QString GetDropSQL() override { return QStringLiteral("DROP TRIGGER ") + GetDelimitedName(); }
    bool GetCanDrop() override { return true; }
    QString GetActivateSQL() override { return QStringLiteral("ALTER TRIGGER ") + GetDelimitedName() + QStringLiteral(" ACTIVE"); }
    QString GetDeactivateSQL() override { return QStringLiteral("ALTER TRIGGER ") + GetDelimitedName() + QStringLiteral(" INACTIVE"); }
    bool CanChangeActiveStatus() override { return true; }

    // IKLR_Describable: an update of rdb$triggers on InterBase, COMMENT ON TRIGGER on Firebird
    QString GetDescription() override { return m_description; }
    void SetDescription(const QString& value) override;
    QString GetDescriptionSQL(TMetadataExtractOptions options) override;

    // IKLR_Searchable: the name, then every source line holding the text (lines from 1)
    TSearchResults* Search(const QString& text, TFindOptions options) override;

    // The trigger as receiver of privileges (made on first use)
    IKLR_Grantee* GetGrantee();

private:
    QString TableReference();
    QString RelationDisplayName();
    QString ActivityWord() const { return m_active ? QStringLiteral("ACTIVE") : QStringLiteral("INACTIVE"); }
    QString PhaseWord() const;
    QString EventWord() const;

    bool m_active = true;
    IKLR_Relation* m_relation = nullptr;  // not counted
    QString m_relationName;
    TKLR_TriggerFireOperations m_fireOperations;
    TKLR_TriggerFireTiming m_fireTiming;
    KStringList m_source;
    KStringList m_forUpdateOfColumns;
    uint16_t m_position = 0;
    QString m_description;
    std::unique_ptr<TIBSLoadingGranteeImpl> m_grantee;
    std::unique_ptr<TSearchResults> m_searchResults;
};
