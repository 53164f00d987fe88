// TIBSProcedure: an InterBase stored procedure: name, description, body (the text after AS) and
// its input and output parameters. It writes the procedure's DDL in every form the editors ask
// for (create, alter, a header with an empty body, the body alone as an alter, and the alter to
// an empty body that starts a two-step alter), the drop and description statements, the display
// definition, the checks before saving and the text search over name, body and parameters.
//
// TIBSProcedureParameter is one parameter with its datatype, length, precision, scale and
// character set; TIBSProcedureParameterList is the typed list the procedure keeps them in.
//
// Ownership: the procedure's list of all parameters owns them; the input and output lists only
// point into it. A removed parameter is kept (owned) until New or the procedure's end, so that
// an editor holding it never sees it freed. A parameter's routine is not counted. The procedure
// owns its grantee object (the procedure as receiver of privileges), which answers the
// procedure's IKLR_Grantee.
#pragma once

#include <memory>
#include <vector>

#include "uIBSGrantable.h"
#include "uIBFProcedureParameter.h"
#include "uIBSFamily.h"
#include "uIBSObject.h"
#include "uKLR_DDLList.h"

class TIBSProcedure;

class TIBSProcedureParameter;

// The parameter (uIBFProcedureParameter.h); InterBase keeps no parameter defaults
class TIBSProcedureParameter : public TProcedureParameterT<TIBSObject, TIBFamily, TIBSProcedureParameter> {
public:
    KLR_DECLARE_NEW_INSTANCE(TIBSProcedureParameter)
    using TProcedureParameterT::TProcedureParameterT;
};

extern template class TProcedureParameterT<TIBSObject, TIBFamily, TIBSProcedureParameter>;

// The display text: [delimited name and a blank,] the datatype's name, "(length,scale)" for
// NUMERIC and DECIMAL, "(length)" for CHAR and VARCHAR
QString GetParameterString(TIBSProcedureParameter* parameter, bool withName);
// The text in CREATE and ALTER PROCEDURE: the display text with the name, and CHARACTER SET when
// it differs from the database's default (without a default, NONE is not written)
QString GetParameterSQLString(TIBSProcedureParameter* parameter);

class TIBSProcedureParameterList : public TProcedureParameterListT<TIBSProcedureParameter> {
public:
    using TProcedureParameterListT::TProcedureParameterListT;
};

extern template class TProcedureParameterListT<TIBSProcedureParameter>;

class IKLR_IBStoredProcedure : public virtual IKLR_StoredProcedure {
public:
    static constexpr TGUID IID = KLR_GUID("{8C3D1E27-5B4A-4F60-9E1D-2A7B6C0F4D93}");
    virtual void AddParameter(TIBSProcedureParameter* parameter) = 0;
    virtual void RemoveParameter(TIBSProcedureParameter* parameter) = 0;
    virtual TIBSProcedureParameterList* GetInputParams() = 0;
    virtual TIBSProcedureParameterList* GetOutputParams() = 0;
    using IKLR_StoredProcedure::AddParameter;
    using IKLR_StoredProcedure::RemoveParameter;
};

class TIBSProcedure : public TIBSGrantable,
                      public virtual IKLR_Searchable,
                      public virtual IKLR_Dropable,
                      public virtual IKLR_Describable,
                      public virtual IKLR_IBStoredProcedure {
public:
    KLR_DECLARE_NEW_INSTANCE(TIBSProcedure)
    TIBSProcedure();
    ~TIBSProcedure() override;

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
    // Raises "File is not an InterBase procedure file." for a file of another kind or without
    // one of its parts, and then changes nothing; the file's parameters are added to those
    // present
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

    // IKLR_IBStoredProcedure
    void AddParameter(TIBSProcedureParameter* parameter) override;
    void RemoveParameter(TIBSProcedureParameter* parameter) override;
    TIBSProcedureParameterList* GetInputParams() override { return m_inputParams.get(); }
    TIBSProcedureParameterList* GetOutputParams() override { return m_outputParams.get(); }
    TIBSProcedureParameterList* GetParams() { return m_params.get(); }
    int RemovedParameterCount() const { return m_removed->Count(); }

    // IKLR_Dropable
    QString GetDropSQL() override { return QStringLiteral("DROP PROCEDURE ") + GetDelimitedName(); }
    bool GetCanDrop() override { return true; }

    // IKLR_Describable: an update of rdb$procedures on InterBase, COMMENT ON PROCEDURE on Firebird
    QString GetDescription() override { return m_description; }
    void SetDescription(const QString& value) override;
    QString GetDescriptionSQL(TMetadataExtractOptions options) override;

    // IKLR_Searchable: the name, body lines (position index + 2), parameter names
    TSearchResults* Search(const QString& text, TFindOptions options) override;

    IKLR_Grantee* GetGrantee();

private:
    void ResetLists();
    QString CreateOrAlter(const QString& words, TMetadataExtractOptions options);

    std::unique_ptr<TIBSLoadingGranteeImpl> m_grantee;
    int m_inputCount = 0;
    int m_outputCount = 0;
    KStringList m_source;
    bool m_fullTextSource = false;
    std::unique_ptr<TIBSProcedureParameterList> m_params;
    std::unique_ptr<TIBSProcedureParameterList> m_inputParams;
    std::unique_ptr<TIBSProcedureParameterList> m_outputParams;
    std::unique_ptr<TIBSProcedureParameterList> m_removed;
    QString m_description;
    std::unique_ptr<TSearchResults> m_searchResults;
};
