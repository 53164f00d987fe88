/*
 * Keeps a function's inputs and its result in one parameter list and tells them apart by
 * direction, so each lookup filters that list anew. Adding a result first removes and frees the
 * one already there, which keeps the result unique. The signature text is built from these
 * lookups, whereas the DDL comes from the routine's source text and does not use the parameters.
 * The function kind stands apart from both: it is set while loading and carried over by copying.
 */
#include "uMSSQLStoredFunction.h"

#include "uKLR_DDLList.h"
#include "uKLR_Exceptions.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_ModelRecordImpl.h"
#include "uKLR_ModelRoutineImpl.h"
#include "uMSSQLRoutineParameter.h"

// The header declares this instantiation extern, so other units link to the code generated here.
// That needs the two Impl headers included above.
template class klrmodel::TFunctionT<TMSSQLRoutine, TMSSQLModule>;

// The value is stored without a change mark, as it describes what was loaded and is not an edit.
void TMSSQLStoredFunction::SetFunctionType(TMSSQLFunctionType value) {
    KLR_ASSERT(IsLoading(), "uMSSQLStoredFunction", QStringLiteral("The function type is set only while the function loads."));
    m_functionType = value;
}

// Replacement applies to results alone; an input is simply passed on to the model. Adding the very
// result the function already has skips the removal, otherwise the object would be freed and then
// added again.
void TMSSQLStoredFunction::AddParameter(IKLR_RoutineParameter* parameter) {
    if (parameter && parameter->GetParameterType() == rptResult)
        if (IKLR_RoutineParameter* old = GetResult(); old && old != parameter) {
            const int i = Parameters()->IIndexOf(old);
            // The object is fetched while its index is still valid, then taken off the list, and
            // freed last, so the list does not hold a pointer to a freed object.
            TObject* object = Parameters()->GetObject(i);
            Parameters()->Delete(i);
            FreeObject(object);
        }
    Model::AddParameter(parameter);
}

// Each entry of the list has to implement IKLR_RoutineParameter, because the cast is used without
// a check.
int TMSSQLStoredFunction::GetInputCount() {
    int n = 0;
    for (int i = 0; i < Parameters()->Count(); ++i)
        if (dynamic_cast<IKLR_RoutineParameter*>(Parameters()->Get(i))->GetParameterType() != rptResult) ++n;
    return n;
}

// The index is lowered only at inputs, since the direction is tested first. With the list result,
// @a, @b and index 1, the result is skipped, @a lowers the index to 0 and @b is returned. An index
// outside the inputs gives nullptr.
IKLR_RoutineParameter* TMSSQLStoredFunction::GetInputParameter(int index) {
    for (int i = 0; i < Parameters()->Count(); ++i) {
        auto* p = dynamic_cast<IKLR_RoutineParameter*>(Parameters()->Get(i));
        if (p->GetParameterType() != rptResult && index-- == 0) return p;
    }
    return nullptr;
}

IKLR_RoutineParameter* TMSSQLStoredFunction::GetResult() {
    for (int i = 0; i < Parameters()->Count(); ++i) {
        auto* p = dynamic_cast<IKLR_RoutineParameter*>(Parameters()->Get(i));
        if (p->GetParameterType() == rptResult) return p;
    }
    return nullptr;
}

// The loop runs on after a match, so the last one wins. It visits inputs alone, so a request for
// rptResult finds nothing there and gets the result whatever its name.
IKLR_RoutineParameter* TMSSQLStoredFunction::ParamByName(const QString& name, TKLR_RoutineParamType parameterType) {
    IKLR_RoutineParameter* found = nullptr;
    for (int i = 0; i < GetInputCount(); ++i) {
        IKLR_RoutineParameter* p = GetInputParameter(i);
        if (p->GetName() == name && p->GetParameterType() == parameterType) found = p;
    }
    if (!found && parameterType == rptResult) found = GetResult();
    return found;
}

// For a function F with an input @a of type int and a result of type int the text is "F (@a int)
// returns int". Without inputs the brackets are left out, and without withName the text starts
// with a space.
QString TMSSQLStoredFunction::GetFunctionDef(bool withName) {
    QString def = withName ? GetName() : QString();
    if (GetInputCount() > 0) {
        QStringList parts;
        for (int i = 0; i < GetInputCount(); ++i)
            if (IKLR_RoutineParameter* p = GetInputParameter(i); p->GetParameterType() == rptIn)
                parts << p->GetName() + QLatin1Char(' ') + p->GetDatatypeStringFull();
        def += QStringLiteral(" (") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    if (IKLR_RoutineParameter* result = GetResult()) def += QStringLiteral(" returns ") + result->GetDatatypeStringFull();
    return def;
}

// The kind is written to the field directly because SetFunctionType asserts that the function is
// loading.
IKLR_BaseInterface* TMSSQLStoredFunction::Copy() {
    IKLR_BaseInterface* result = Model::Copy();
    if (auto* copy = dynamic_cast<TMSSQLStoredFunction*>(result ? result->GetImplementor() : nullptr)) copy->m_functionType = m_functionType;
    return result;
}

TDDLList* TMSSQLStoredFunction::ExtractDDL(TMetadataExtractOptions options) {
    TDDLList* list = TKLR_SchemaObject::ExtractDDL(options);
    const QString end = MSSQLScriptTerminator(options);
    if (!options.Contains(meoProcedureHeader)) {
        // meoProcedureBody outweighs meoModified: meoModified alone gives ALTER, both together
        // give CREATE.
        if (options.Contains(meoModified) && !options.Contains(meoProcedureBody))
            AddDDLItem(StatementText(true) + end, QStringLiteral("Alter Function"));
        else
            AddDDLItem(StatementText(false) + end, QStringLiteral("Create Function"));
    }
    // Stands outside the header test, so the description is handled even where no statement was
    // added.
    AddDescriptionItem(options);
    return list;
}
