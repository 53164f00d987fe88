// TMSSQLRoutine: what a SQL Server stored procedure and a stored function share, over the
// model's routine (klrmodel::TRoutineT: the parameters in catalogue order and the source). The
// source is the complete definition as the server stores it (CREATE, header, body); the DDL is
// that text (CREATE, or ALTER in place of its first CREATE), the parameters only describe the
// signature and come from the catalogue.
//
// A new routine's source, as the editor starts it, names the routine "<name_will_be_replaced>":
// the first such placeholder outside comments and quoted text becomes the qualified delimited
// name in the DDL, every one (any case) the plain name in the syntax check.
//
// The server's procedures read with WRITES SQL DATA, SQL SECURITY INVOKER, not deterministic;
// another security raises EAttributeCannotBeModified, the other attributes are ignored. The
// description is the routine's own object. Not counted; the schema's list owns it.
#pragma once

#include <memory>

#include "uKLR_ModelRoutine.h"
#include "uMSSQLDBObject.h"
#include "uMSSQLDescription.h"
#include "uMSSQLGrantee.h"
#include "uMSSQLSyntaxChecker.h"

class TSearchResults;

class TMSSQLRoutine : public klrmodel::TRoutineT<TMSSQLDBObject, TMSSQLModule>,
                      public virtual IKLR_MSRenameableObject,
                      public virtual IKLR_Searchable,
                      public virtual IKLR_Dropable,
                      public virtual IKLR_Describable {
    using Model = klrmodel::TRoutineT<TMSSQLDBObject, TMSSQLModule>;

public:
    static constexpr const char* NamePlaceholder = "<name_will_be_replaced>";

    TMSSQLRoutine();
    ~TMSSQLRoutine() override;

    // The model's, then the description's
    void Loaded() override;
    // The base's New (owner "dbo"), the parameters freed and the source emptied
    void New() override;
    // A new routine's source has its first occurrence of the current name (outside comments
    // and quoted text) replaced by the new one
    void SetName(const QString& value) override;
    // The model's copy (source and parameters bound to the copy), with the description
    IKLR_BaseInterface* Copy() override;
    // The copy's source and description; an editing copy has its parameters replaced by copies
    // of this routine's (which the catalogue filled) and is marked loaded; the parameters of
    // this routine stay
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;

    // IKLR_Routine (the rest is the model's)
    TKLR_RoutineSQLIndication GetSQLIndication() override { return rsqlWritesSQL; }
    void SetSQLIndication(TKLR_RoutineSQLIndication) override {}
    TKLR_RoutineSQLSecurity GetSQLSecurity() override { return rsecInvoker; }
    void SetSQLSecurity(TKLR_RoutineSQLSecurity value) override;
    bool GetDeterministic() override { return false; }
    void SetDeterministic(bool) override {}

    // IKLR_MSRenameableObject: the name after CREATE PROCEDURE / PROC / FUNCTION (every name
    // part and point up to the parameters or AS) becomes the owner and the new name (the owner
    // only where the old name had one); a source without that header is left as it is
    void ObjectRenamed(const QString& oldName, const QString& newName) override;

    // IKLR_Searchable: the name, the source lines (1-based), then (unless foNoName) the
    // parameters whose names contain the text
    TSearchResults* Search(const QString& text, TFindOptions options) override;

    // IKLR_Dropable: DROP PROCEDURE / FUNCTION and the qualified delimited name
    QString GetDropSQL() override;
    bool GetCanDrop() override { return true; }

    // IKLR_Grantable through the routine's grantable (its grants read on first request)
    IInterface* QueryInterfaceObject(const TGUID& iid) override;

    // IKLR_Describable, through the routine's description
    QString GetDescription() override { return m_description.GetDescription(); }
    void SetDescription(const QString& value) override { m_description.SetDescription(value); }
    QString GetDescriptionSQL(TMetadataExtractOptions options) override { return m_description.GetDescriptionSQL(options); }
    TMSSQLDescription& Description() { return m_description; }

    // The trimmed source; a new routine's first placeholder replaced by the qualified delimited
    // name, and with `alter` the first CREATE outside comments and quoted text made ALTER
    QString StatementText(bool alter);
    // The source for the syntax check: a new routine's placeholders (any case) its plain name
    QString CheckedText();
    // The source text with its lines as stored
    QString SourceText() { return Source().Text(); }
    // The lines taken where their text differs from the source's, both trimmed
    void SetSourceWhereChanged(const KStringList& lines);

protected:
    // "PROCEDURE" or "FUNCTION"; "Procedure" or "Function" in the DDL titles
    virtual QString KindWord() const = 0;
    virtual QString TitleWord() const = 0;
    // The description statement with meoObjectDescription (titled "Comment for <kind>")
    void AddDescriptionItem(TMetadataExtractOptions options);
    // The first statement of ExtractDDL without options
    QString FirstStatement();
    // The source files (uMSSQLSourceFiles.cpp): element NAME, SCHEMA_TYPE and SOURCE
    void SaveRoutineFile(const QString& fileName, const QString& element);
    void LoadRoutineFile(const QString& fileName, const QString& element, const QString& refusal);

private:
    TMSSQLDescription m_description{this};
    TMSSQLGrantableHolder m_grantable;
    std::unique_ptr<TSearchResults> m_searchResults;
};

// Checks a routine's source on the server (the procedure's and the function's checker)
class TRoutineSyntaxChecker : public TMSSQLSyntaxChecker {
public:
    explicit TRoutineSyntaxChecker(IKLR_Routine* routine) : m_routine(routine) {}

protected:
    QString GetSourceCode() override;
    IKLR_Schema* GetSchema() override { return m_routine ? m_routine->GetSchema() : nullptr; }

private:
    IKLR_Routine* m_routine;  // not counted
};

extern template class klrmodel::TRoutineT<TMSSQLDBObject, TMSSQLModule>;
