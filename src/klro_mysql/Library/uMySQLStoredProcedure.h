// TMySQLStoredProcedure: a MySQL stored procedure. Its parameters stand in three lists: every
// parameter in declaration order, the inputs (IN and INOUT) and the outputs (OUT and INOUT).
#pragma once

#include "uKLR_InterfaceList.h"
#include "uMySQLRoutine.h"

class TMySQLStoredProcedure : public TMySQLRoutine, public virtual IKLR_StoredProcedure, public virtual IKLR_MyStoredProcedure {
public:
    KLR_DECLARE_NEW_INSTANCE(TMySQLStoredProcedure)
    TMySQLStoredProcedure();
    ~TMySQLStoredProcedure() override;

    TKLR_ObjectType GetObjectType() override { return otStoredProcedure; }
    // The parameters pass through Loaded as well
    void Loaded() override;
    // No parameters and no body
    void New() override;
    IKLR_BaseInterface* Copy() override;
    TMessageList* SaveMessages() override;
    TSearchResults* Search(const QString& text, TFindOptions options) override;

    // IKLR_Routine
    IKLR_RoutineParameter* CreateParameter(TKLR_RoutineParamType parameterType) override;
    void AddParameter(IKLR_RoutineParameter* parameter) override;
    void RemoveParameter(IKLR_RoutineParameter* parameter) override;
    IKLR_RoutineParameter* ParamByName(const QString& name, TKLR_RoutineParamType parameterType) override;

    // IKLR_StoredProcedure
    KStringList* GetProcedureSource() override { return &Source(); }
    void SetProcedureSource(const KStringList& lines) override { SetSourceLines(lines); }
    QString GetProcedureDef(bool withName) override;
    int GetParamCount() override { return m_all.Count(); }
    int GetInputCount() override { return m_inputs.Count(); }
    int GetOutputCount() override { return m_outputs.Count(); }
    IKLR_RoutineParameter* GetParameter(int index) override;
    IKLR_RoutineParameter* GetInputParameter(int index) override;
    IKLR_RoutineParameter* GetOutputParameter(int index) override;
    bool GetIsSelectable() override { return false; }
    QString GetSource() override { return SourceText(); }
    // One place up or down in the declaration order; a name that is no parameter is passed over
    void MoveParameter(const QString& name, TKLR_Direction direction) override;

    // IKLR_MyStoredProcedure
    QString GetLanguage() override { return QStringLiteral("SQL"); }
    void SetLanguage(const QString&) override {}

protected:
    QString KindWord() const override { return QStringLiteral("PROCEDURE"); }
    QString TitleWord() const override { return QStringLiteral("Procedure"); }
    QString FileElement() const override { return QStringLiteral("STORED_PROCEDURE"); }
    QString FileRefusal() const override { return QStringLiteral("File is not an MySQL procedure file."); }
    QString CreateStatement() override;

private:
    std::vector<IKLR_RoutineParameter*> Parameters(const TKLR_InterfaceList& list) const;

    TKLR_InterfaceList m_inputs{otRoutineParameter};
    TKLR_InterfaceList m_outputs{otRoutineParameter};
    TKLR_InterfaceList m_all{otRoutineParameter};
};
