// TProcedureT: a stored procedure over a module's grantable base, its family record, its
// parameter and parameter-list classes (uIBFProcedureParameter.h) and the module's own
// procedure interface (Iface: AddParameter, RemoveParameter, GetInputParams, GetOutputParams
// with the module's parameter class). It holds the body (the text after AS) and the input and
// output parameters, writes the procedure's DDL in every form the editors ask for (create,
// alter, a header with an empty body, the body alone as an alter, and the alter to an empty body
// that starts a two-step alter), the drop and description statements, the display definition,
// the checks before saving, the text search over name, body and parameters, and the procedure
// source file.
//
// The record answers where the modules differ:
//   Fam::Firebird3Forms(schema)          COMMENT ON PROCEDURE over an update of rdb$procedures
//   Fam::AddProcedureDescription         the description item at the end of an extraction
//   Fam::ProcedureScriptTerms()          the terminator and the statements that switch to it
//   Fam::ParameterDefaultClause(p)       the DEFAULT clause of an input parameter (or none)
//   Fam::ParameterNameCase               how duplicate parameter names compare
//   Fam::HeaderNameRewritten             a whole statement's header is written with the
//                                        procedure's own name (else the typed name stays)
//   Fam::ProcedureFileMessage            the error of a source file of another kind
//   Fam::SchemaType                      the SCHEMA_TYPE of the source file
//
// Ownership: the list of all parameters owns them; the input and output lists only point into
// it. A removed parameter is kept (owned) until New or the procedure's end, so that an editor
// holding it never sees it freed. The procedure owns its grantee object (the procedure as
// receiver of privileges), which answers the procedure's IKLR_Grantee. Bodies in
// uIBFProcedureImpl.h.
#pragma once

#include <memory>

#include "uKLR_DDLList.h"
#include "uKLR_DBInterfaces.h"

// The terminator of procedure scripts and the statements that switch to it and back
struct TIBFScriptTerms {
    QString term;
    QString setTerm;
    QString resetTerm;
};

template <class Base, class Fam, class Param, class ParamList, class Iface>
class TProcedureT : public Base,
                    public virtual IKLR_Searchable,
                    public virtual IKLR_Dropable,
                    public virtual IKLR_Describable,
                    public virtual Iface {
public:
    TProcedureT();
    ~TProcedureT() override;

    // IKLR_Grantee is answered by the grantee object
    IInterface* QueryInterfaceObject(const TGUID& iid) override;

    // Empties the body and every parameter list
    void New() override;
    TKLR_ObjectType GetObjectType() override { return otStoredProcedure; }
    // Description and body; the parameters are not taken over
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;
    IKLR_BaseInterface* Copy() override;
    // The name checks, duplicate parameter names, parameters without datatype or length
    TMessageList* SaveMessages() override;
    QString GetCreateSQL() override { return GetCreateSQL(TMetadataExtractOptions()); }
    QString GetCreateSQL(TMetadataExtractOptions options);
    QString GetAlterSQL(TMetadataExtractOptions options);
    // CREATE PROCEDURE with the parameters and a body that only suspends, lines ended by CR LF
    QString GetHeaderSQL();
    // " (inputs) returns (outputs)"; in multi-line form one parameter a line, indented
    QString GetParamsSQL(bool multiLine);
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;
    // A "STORED_PROCEDURE" source file: name, body and parameters (inputs, then outputs)
    void SaveToXMLFile(const QString& fileName) override;
    // Raises the module's "File is not an ... procedure file." for a file of another kind or
    // without one of its parts, and then changes nothing; the file's parameters are added to
    // those present
    void LoadFromXMLFile(const QString& fileName) override;

    // IKLR_Routine: procedures write SQL and run with the caller's rights
    TKLR_RoutineSQLIndication GetSQLIndication() override { return rsqlWritesSQL; }
    void SetSQLIndication(TKLR_RoutineSQLIndication) override {}
    TKLR_RoutineSQLSecurity GetSQLSecurity() override { return rsecInvoker; }
    void SetSQLSecurity(TKLR_RoutineSQLSecurity value) override;
    bool GetDeterministic() override { return false; }
    void SetDeterministic(bool) override {}
    IKLR_RoutineParameter* CreateParameter(TKLR_RoutineParamType parameterType) override;
    void AddParameter(IKLR_RoutineParameter* parameter) override;
    // Every parameter of that name (exactly) and type
    void RemoveParameter(IKLR_RoutineParameter* parameter) override;
    // The last added of that name (exactly) and type, or nullptr
    IKLR_RoutineParameter* ParamByName(const QString& name, TKLR_RoutineParamType parameterType) override;

    // IKLR_StoredProcedure
    KStringList* GetProcedureSource() override { return &m_source; }
    void SetProcedureSource(const KStringList& lines) override { SetSource(lines.Text()); }
    QString GetProcedureDef(bool withName) override;
    int GetParamCount() override { return m_inputCount + m_outputCount; }
    int GetInputCount() override { return m_inputParams->Count(); }
    int GetOutputCount() override { return m_outputParams->Count(); }
    IKLR_RoutineParameter* GetParameter(int index) override;
    IKLR_RoutineParameter* GetInputParameter(int index) override { return m_inputParams->Get(index); }
    IKLR_RoutineParameter* GetOutputParameter(int index) override { return m_outputParams->Get(index); }
    // An output parameter and SUSPEND in code (not in a comment or quoted text)
    bool GetIsSelectable() override;
    // The body; with FullTextSource everything up to and including the first "AS" outside
    // comments and string literals is dropped (the header the text holds)
    QString GetSource() override;
    // The source is the whole CREATE PROCEDURE statement: the create and alter texts are that
    // text, whose header's "CREATE PROCEDURE" (the first outside comments and string literals)
    // becomes the statement's words; the parameter objects are not used. Not copied, and a
    // changed copy hands over only its body.
    bool GetFullTextSource() const { return m_fullTextSource; }
    void SetFullTextSource(bool value) { m_fullTextSource = value; }
    void MoveParameter(const QString&, TKLR_Direction) override {}
    // Marks changed when the trimmed text differs; leading white space is dropped
    void SetSource(const QString& text);

    // The module's procedure interface
    void AddParameter(Param* parameter) override;
    void RemoveParameter(Param* parameter) override;
    ParamList* GetInputParams() override { return m_inputParams.get(); }
    ParamList* GetOutputParams() override { return m_outputParams.get(); }
    ParamList* GetParams() { return m_params.get(); }
    int RemovedParameterCount() const { return m_removed->Count(); }

    // IKLR_Dropable
    QString GetDropSQL() override { return QStringLiteral("DROP PROCEDURE ") + this->GetDelimitedName(); }
    bool GetCanDrop() override { return true; }

    // IKLR_Describable
    QString GetDescription() override { return m_description; }
    void SetDescription(const QString& value) override;
    QString GetDescriptionSQL(TMetadataExtractOptions options) override;

    // IKLR_Searchable: the name, body lines (position index + 2), parameter names
    TSearchResults* Search(const QString& text, TFindOptions options) override;

    IKLR_Grantee* GetGrantee();

private:
    void ResetLists();
    QString CreateOrAlter(const QString& words, TMetadataExtractOptions options);
    // The text with its first "CREATE PROCEDURE" outside comments and string literals written as
    // `words` (and, where the record asks, the name after them as the procedure's own); the text
    // as it is without one
    QString ReplaceHeaderWords(const QString& text, const QString& words);

    std::unique_ptr<typename Fam::LoadingGrantee> m_grantee;
    int m_inputCount = 0;
    int m_outputCount = 0;
    KStringList m_source;
    bool m_fullTextSource = false;
    std::unique_ptr<ParamList> m_params;
    std::unique_ptr<ParamList> m_inputParams;
    std::unique_ptr<ParamList> m_outputParams;
    std::unique_ptr<ParamList> m_removed;
    QString m_description;
    std::unique_ptr<TSearchResults> m_searchResults;
};
