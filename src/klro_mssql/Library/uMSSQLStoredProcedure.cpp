/*
 * Presents a procedure's single parameter list as two sequences, inputs and outputs, by filtering
 * it on each call. Count and At do the filtering, and the indexed access, the lookup by name and
 * the signature text rest on them. The DDL is made from the source text instead, and its form
 * depends on the extract options and on whether the server supports ALTER. Where it does not, a
 * changed procedure is scripted as an ordered re-creation followed by its grants.
 */
#include "uMSSQLStoredProcedure.h"

#include "uKLR_DDLList.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_ModelRecordImpl.h"
#include "uKLR_ModelRoutineImpl.h"
#include "uMSSQLRoutineParameter.h"

// Matches the extern declaration in the header: the model's member code for this combination is
// generated here, and other units link to it.
template class klrmodel::TProcedureT<TMSSQLRoutine, TMSSQLModule>;

// Whatever is not rptOut counts as an input, rptInOut included, so the two counts add up to the
// size of the list.
int TMSSQLStoredProcedure::Count(bool outputs) {
    int n = 0;
    for (int i = 0; i < Parameters()->Count(); ++i)
        if ((dynamic_cast<IKLR_RoutineParameter*>(Parameters()->Get(i))->GetParameterType() == rptOut) == outputs) ++n;
    return n;
}

// Only parameters of the wanted side lower the index. For @a in, @b out, @c in, the call At(false,
// 1) passes @a (index now 0), skips @b and returns @c. Past the end it gives nullptr.
IKLR_RoutineParameter* TMSSQLStoredProcedure::At(bool outputs, int index) {
    for (int i = 0; i < Parameters()->Count(); ++i) {
        auto* p = dynamic_cast<IKLR_RoutineParameter*>(Parameters()->Get(i));
        if ((p->GetParameterType() == rptOut) == outputs && index-- == 0) return p;
    }
    return nullptr;
}

// With two inputs, index 1 is the second input and index 2 becomes output 0.
IKLR_RoutineParameter* TMSSQLStoredProcedure::GetParameter(int index) {
    const int inputs = GetInputCount();
    return index < inputs ? At(false, index) : At(true, index - inputs);
}

// The first match on a side wins. For rptInOut the outputs are searched only when no input has the
// name.
IKLR_RoutineParameter* TMSSQLStoredProcedure::ParamByName(const QString& name, TKLR_RoutineParamType parameterType) {
    if (parameterType == rptResult) return nullptr;
    const auto find = [&](bool outputs) -> IKLR_RoutineParameter* {
        for (int i = 0; i < Count(outputs); ++i)
            if (At(outputs, i)->GetName() == name) return At(outputs, i);
        return nullptr;
    };
    IKLR_RoutineParameter* found = parameterType == rptOut ? nullptr : find(false);
    if (!found && (parameterType == rptOut || parameterType == rptInOut)) found = find(true);
    return found;
}

// For a procedure P with an input @a int and an output @b int the text is "P (@a int) returns (@b
// int)". A side without parameters is left out together with its brackets.
QString TMSSQLStoredProcedure::GetProcedureDef(bool withName) {
    const auto list = [this](bool outputs) {
        QStringList parts;
        for (int i = 0; i < Count(outputs); ++i) {
            IKLR_RoutineParameter* p = At(outputs, i);
            if (p->GetParameterType() == (outputs ? rptOut : rptIn)) parts << p->GetName() + QLatin1Char(' ') + p->GetDatatypeStringFull();
        }
        return parts.join(QStringLiteral(", "));
    };
    QString def = withName ? GetName() : QString();
    if (GetInputCount() > 0) def += QStringLiteral(" (") + list(false) + QLatin1Char(')');
    if (GetOutputCount() > 0) def += QStringLiteral(" returns (") + list(true) + QLatin1Char(')');
    return def;
}

// Both arguments are references to the object's own flags, so one method serves both setters.
// Turning a flag on clears the other; turning it off leaves the other alone. With recompile set,
// SetForReplication(true) ends with replication alone set and a single change mark, and an equal
// value marks nothing.
void TMSSQLStoredProcedure::SetFlag(bool& flag, bool& other, bool value) {
    if (flag == value) return;
    flag = value;
    if (value) other = false;
    Changed();
}

// The flags are copied into the fields directly, which avoids the change mark that SetFlag would
// put on the copy.
IKLR_BaseInterface* TMSSQLStoredProcedure::Copy() {
    IKLR_BaseInterface* result = Model::Copy();
    if (auto* copy = dynamic_cast<TMSSQLStoredProcedure*>(result ? result->GetImplementor() : nullptr)) {
        copy->m_forReplication = m_forReplication;
        copy->m_recompile = m_recompile;
    }
    return result;
}

TDDLList* TMSSQLStoredProcedure::ExtractDDL(TMetadataExtractOptions options) {
    TDDLList* list = TKLR_SchemaObject::ExtractDDL(options);
    const QString end = MSSQLScriptTerminator(options);
    if (!options.Contains(meoProcedureHeader)) {
        IKLR_SchemaOptions* schemaOptions = GetSchema() ? GetSchema()->GetSchemaOptions() : nullptr;
        // Without a schema or its options this is false, so a modified procedure is then scripted
        // by re-creation.
        const bool alter = schemaOptions && schemaOptions->SupportsFeature(klrms::msfSQL7Features);
        // Tested first, so the body option outweighs meoModified. The source goes out as it
        // stands, apart from trimming, and not through StatementText.
        if (options.Contains(meoProcedureBody)) {
            AddDDLItem(Source().Text().trimmed() + end, QStringLiteral("Create Procedure"));
        } else if (options.Contains(meoModified) && alter) {
            AddDDLItem(StatementText(true) + end, QStringLiteral("Alter Procedure"));
        } else if (options.Contains(meoModified)) {
            // 6.5: moved aside, created anew, then the old one dropped or given its name back
            const TMSSQLRecreation r =
                MSSQLRecreationStatements(this, QString::fromLatin1(TemporaryName), QStringLiteral("PROCEDURE"), end, true);
            // The order of the three items matters: the old procedure has to give up its name
            // before the source can create the new one, and the last statement depends on how that
            // creation went.
            AddDDLItem(r.MoveAside, QStringLiteral("Rename Procedure"));
            AddDDLItem(Source().Text().trimmed() + end, QStringLiteral("Recreate Procedure"));
            AddDDLItem(r.DropOrRestore, QStringLiteral("Rename Procedure"));
            // the grants went with the old procedure: given back to the new one
            for (const QString& grant : MSSQLRegrantStatements(Supports<IKLR_Grantable>(this), end))
                AddDDLItem(grant, QStringLiteral("Grant Privilege"));
        } else {
            AddDDLItem(StatementText(false) + end, QStringLiteral("Create Procedure"));
        }
    }
    AddDescriptionItem(options);
    return list;
}
