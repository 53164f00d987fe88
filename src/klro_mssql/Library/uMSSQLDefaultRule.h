// SQL Server's default and rule objects (CREATE DEFAULT, CREATE RULE), which columns and
// user-defined data types are bound to (the binding is theirs, not these classes'). Each holds
// one text: the default's value expression, the rule's condition.
//
// Text: the catalogue keeps the whole CREATE statement; while the object loads, a text that
// starts with CREATE loses its header (up to the AS after the object's name and the one
// character after it), so that an object named like r_has is cut at its own AS. Rows of one
// object's text read one after the other are joined (AppendLoadedText).
//
// Statements: CREATE and DROP with the owner-qualified delimited name; an edited default is
// dropped and created again; an edited rule, which the server cannot alter either, is moved
// aside under "KLR$TEMP_RULE_NAME" in its own owner, created anew, then the old one dropped
// (or given its name back when the new one is not there; MSSQLRecreationStatements). With
// meoScript every statement ends in a line break, "GO" and a line break.
//
// The server refuses to drop a default or rule that is bound to columns or types: the default's
// drop and the rule's last statement then fail, the rule staying under the temporary name.
#pragma once

#include "uMSSQLDBObject.h"

// What a default and a rule share: the text, its header cut, the copy and take-over, the check
class TMSSQLTextObject : public TMSSQLDBObject, public virtual IKLR_Dropable {
public:
    // IKLR_Dropable
    bool GetCanDrop() override { return true; }

    IKLR_BaseInterface* Copy() override;
    // The base's, then the copy's text (no change notice)
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;
    // The name checks, then the empty-text error
    TMessageList* SaveMessages() override;

    // The next row of the text of an object just read: appended as it stands (no change notice)
    void AppendLoadedText(const QString& part) { m_text += part; }

    // The stored definition with its CREATE ... AS header cut off, as loading does; any other
    // text as it stands
    static QString WithoutHeader(const QString& definition, const QString& objectName);

protected:
    QString Text() const { return m_text; }
    void SetText(const QString& value);
    // "No default value entered." / "No rule text entered."
    virtual const char* EmptyTextMessage() const = 0;

private:
    QString m_text;
};

class TMSSQLDefault : public TMSSQLTextObject, public virtual IKLR_Default {
public:
    KLR_DECLARE_NEW_INSTANCE(TMSSQLDefault)
    TKLR_ObjectType GetObjectType() override { return otDefault; }
    QString GetDefaultValue() override { return Text(); }
    void SetDefaultValue(const QString& value) override { SetText(value); }
    QString GetCreateSQL() override;
    QString GetDropSQL() override;
    // CREATE; with meoModified DROP then CREATE
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;

protected:
    const char* EmptyTextMessage() const override { return "No default value entered."; }
};

class TMSSQLRule : public TMSSQLTextObject, public virtual IKLR_Rule {
public:
    KLR_DECLARE_NEW_INSTANCE(TMSSQLRule)
    static constexpr const char* TemporaryName = "KLR$TEMP_RULE_NAME";
    TKLR_ObjectType GetObjectType() override { return otRule; }
    QString GetRuleSource() override { return Text(); }
    void SetRuleSource(const QString& value) override { SetText(value); }
    QString GetCreateSQL() override;
    QString GetDropSQL() override;
    // CREATE; with meoModified the re-creation through the temporary name
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;

protected:
    const char* EmptyTextMessage() const override { return "No rule text entered."; }
};
