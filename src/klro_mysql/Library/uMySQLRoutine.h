// TMySQLRoutine: what MySQL's stored procedures and functions share, over the model's routine
// (klrmodel::TRoutineT: the parameters in declaration order, the body, the characteristics
// deterministic, SQL data access and SQL security, their copy and saved state): the comment, the
// drop statement, the search and the source file. TMySQLStoredProcedure and TMySQLStoredFunction
// (their own units) stand on the model's procedure and function over it and add the statements
// and the parameter rules of their kind.
//
// A routine owns every parameter made for it (CreateParameter) or copied into it from birth to its
// next New or its end (the record's RoutineOwnsMadeParameters); its list only points at them, so
// a removed parameter is taken out of the list and stays whole for a window that still shows it.
#pragma once

#include <memory>
#include <vector>

#include "uKLR_ModelRoutine.h"
#include "uMySQLModule.h"
#include "uKLR_MyInterfaces.h"
#include "uMySQLGrantable.h"
#include "uMySQLObject.h"

class TMySQLRoutineParameter;
class TSearchResults;

extern template class klrmodel::TRoutineT<TMySQLDBObject, TMySQLModule>;

class TMySQLRoutine : public klrmodel::TRoutineT<TMySQLDBObject, TMySQLModule>,
                      public virtual IKLR_Describable,
                      public virtual IKLR_Dropable,
                      public virtual IKLR_Searchable {
public:
    TMySQLRoutine();
    ~TMySQLRoutine() override;

    // IKLR_Grantable is answered by the routine's grantable object, made on first request
    IInterface* QueryInterfaceObject(const TGUID& iid) override;
    IKLR_Grantable* GetGrantable() { return m_grantable.Get(GetSchema(), GetName(), GetObjectType()); }

    // IKLR_Describable: the comment
    QString GetDescription() override { return m_comment; }
    void SetDescription(const QString& value) override;
    // "ALTER PROCEDURE name" (or FUNCTION) and the characteristics, the comment always written
    QString GetDescriptionSQL(TMetadataExtractOptions options) override;

    // IKLR_Dropable: DROP ... IF EXISTS with the qualified name
    QString GetDropSQL() override;
    bool GetCanDrop() override { return true; }

    QString GetCreateSQL() override { return CreateStatement(); }
    // Nothing with meoProcedureHeader; the create statement with meoProcedureBody; drop and
    // create again with meoModified (the drop carries the old create statement to put the routine
    // back when the new one fails); else the create statement
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;
    // No parameters and no body
    void New() override;
    // The model's copy with the comment, the sql_mode and the hidden body
    IKLR_BaseInterface* Copy() override;
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;
    // Remembers the create statement as loaded, the one that puts the routine back
    void Loaded() override;
    const QString& LoadedCreateSQL() const { return m_loadedCreateSQL; }

    // The source file: NAME, SCHEMA_TYPE and SOURCE of one element of the kind's name
    void SaveToXMLFile(const QString& fileName) override;
    void LoadFromXMLFile(const QString& fileName) override;

    // The body's lines joined with CR LF after each
    QString SourceText() { return Source().Text(); }
    // The characteristics, one line each ending in CR LF; the comment when it is not empty or
    // `forceComment`
    QString GetCharacteristicsSQL(bool forceComment, bool forAlter = false);

    // The sql_mode the server keeps with the routine (the one it was made under); a script makes
    // the routine under it
    QString GetSqlMode() const { return m_sqlMode; }
    void SetSqlMode(const QString& value) { m_sqlMode = value; }

    // The catalogue shows no body (another definer's routine read through information_schema):
    // saving it would drop it and create an empty one, so it is refused
    bool GetSourceHidden() const { return m_sourceHidden; }
    void SetSourceHidden(bool value) { m_sourceHidden = value; }

protected:
    using Routine = klrmodel::TRoutineT<TMySQLDBObject, TMySQLModule>;

    // The kind's word ("PROCEDURE", "FUNCTION"), source file element and its refusal
    virtual QString KindWord() const = 0;
    virtual QString TitleWord() const = 0;
    virtual QString FileElement() const = 0;
    virtual QString FileRefusal() const = 0;
    virtual QString CreateStatement() = 0;

    // The body where its text differs beyond the blanks around it
    void SetSourceLines(const KStringList& lines);
    void RememberLoadedCreateSQL();
    // The checks both kinds share, after the base's: the body, then the parameters' own
    void RoutineSaveMessages(const char* noSource, const std::vector<IKLR_RoutineParameter*>& parameters);
    // The name and the body lines; the parameters are each kind's
    void SearchNameAndSource(const QString& text, TFindOptions options);
    void SearchParameters(const QString& text, TFindOptions options, const std::vector<IKLR_RoutineParameter*>& parameters);
    TSearchResults* Results() { return m_searchResults.get(); }

private:
    QString m_comment;
    QString m_sqlMode;
    bool m_sourceHidden = false;
    QString m_loadedCreateSQL;
    std::unique_ptr<TSearchResults> m_searchResults;
    TMySQLGrantableHolder m_grantable;
};

// The delimited name, a blank and the full type of each parameter, joined by ", "; with
// `directions` each but an IN one after its direction word
QString MySQLParameterClause(const std::vector<IKLR_RoutineParameter*>& parameters, IKLR_Schema* schema, bool directions);
