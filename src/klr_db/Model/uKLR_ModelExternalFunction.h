// The model's external function (see uKLR_ModelRecord.h): a function the server runs from a
// library of its own rather than from SQL. TExternalFunctionT keeps the library, the entry point,
// the result's data type and the module's own kind of it (a plain function, an aggregate ...),
// their copy and the state saved at Loaded with the create statement as it was then: the one
// that puts the function back when its re-creation fails. The record writes the statements
// (CreateExternalFunction, ExternalResultText; the drop is DropObject of FUNCTION).
#pragma once

#include "uKLR_ModelRecord.h"
#include "uKLR_ModelState.h"

namespace klrmodel {

struct TExternalFunctionState {
    QString Library, EntryPoint;
    TKLR_Datatype ResultType = dtUnknown;
    int Kind = 0;  // the module's own kinds; 0 for none known
    bool operator==(const TExternalFunctionState&) const = default;
};

template <class Base, class Mod>
class TExternalFunctionT : public TStatefulT<Base, TExternalFunctionState>, public virtual IKLR_ExternalFunction {
    using Stateful = TStatefulT<Base, TExternalFunctionState>;

public:
    TKLR_ObjectType GetObjectType() override { return otExternalFunction; }
    QString GetCreateSQL() override { return Mod::CreateExternalFunction(*this); }
    QString DropSQL() { return Mod::DropObject(QStringLiteral("FUNCTION"), Mod::Delimited(this->GetSchema(), this->GetName())); }
    QStringList ModifyStatements() { return DropAndCreate(*this); }
    // The state and the create statement as loaded
    void Loaded() override {
        Stateful::Loaded();
        m_loadedCreateSQL = GetCreateSQL();
    }
    IKLR_BaseInterface* Copy() override {
        IKLR_BaseInterface* result = Stateful::Copy();
        if (auto* copy = dynamic_cast<TExternalFunctionT*>(result ? result->GetImplementor() : nullptr)) copy->m_loadedCreateSQL = m_loadedCreateSQL;
        return result;
    }
    // The copy's state is the server's from now on, and so is its create statement
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override {
        Stateful::ModifyFromChangedCopy(copy);
        m_loadedCreateSQL = GetCreateSQL();
    }
    const QString& LoadedCreateSQL() const { return m_loadedCreateSQL; }

    // IKLR_ExternalFunction: "[name ]result"
    QString GetFunctionDef(bool withName) override {
        return (withName ? this->GetName() + QLatin1Char(' ') : QString()) + Mod::ExternalResultText(*this);
    }
    QString GetDLLName() override { return this->m_s.Library; }

    void SetLibrary(const QString& value) { Edit<Mod>(*this, TAttr::External, this->m_s.Library, value); }
    QString EntryPoint() const { return this->m_s.EntryPoint; }
    void SetEntryPoint(const QString& value) { Edit<Mod>(*this, TAttr::External, this->m_s.EntryPoint, value); }
    TKLR_Datatype ResultType() const { return this->m_s.ResultType; }
    void SetResultType(TKLR_Datatype value) { Edit<Mod>(*this, TAttr::External, this->m_s.ResultType, value); }
    int Kind() const { return this->m_s.Kind; }
    void SetKind(int value) { Edit<Mod>(*this, TAttr::External, this->m_s.Kind, value); }

private:
    QString m_loadedCreateSQL;
};

}  // namespace klrmodel
