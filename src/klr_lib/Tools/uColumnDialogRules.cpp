#include "uColumnDialogRules.h"

#include "uKLR_DBExceptions.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_DBObjects.h"
#include "uKLR_DBSession.h"
#include "uKLR_StringList.h"

TFieldSpecialsEnables KLR_FieldSpecialsEnables(TKLR_Datatype datatype) {
    TFieldSpecialsEnables e;
    e.UpperTrigger = datatype == dtChar || datatype == dtVarChar;
    e.IndexASC = e.IndexDESC = datatype != dtBLOB;
    e.AutoInc = IsNumericalDatatype(datatype);
    return e;
}

TDuplicateFieldEnables KLR_DuplicateFieldEnables(TKLR_Datatype newDatatype, bool existingComputed) {
    TDuplicateFieldEnables e;
    e.UpperTrigger = (newDatatype == dtChar || newDatatype == dtVarChar) && !existingComputed;
    e.Indices = newDatatype != dtBLOB && !existingComputed;
    return e;
}

bool KLR_DuplicateFieldOKEnabled(const QString& currentName, const QString& newName) {
    return newName != currentName && !newName.trimmed().isEmpty();
}

bool KLR_DuplicateFieldUpperCase(const QString& upperCaseOption, bool supportsMixedCase) {
    return upperCaseOption == QLatin1String("1") || !supportsMixedCase;
}

bool KLR_DuplicateFieldUpperCase(IKLR_Column* existingColumn) {
    if (!existingColumn) return false;
    IKLR_Schema* schema = nullptr;
    if (IKLR_Relation* relation = existingColumn->GetRelation()) schema = relation->GetSchema();
    if (!schema) schema = existingColumn->GetCurrentSchema();
    if (!schema) return false;
    QString option;
    if (auto* session = Supports<IKLR_GUIDatabaseSession>(schema->GetSession()))
        if (KStringList* options = session->GetRegistrationOptions())
            option = options->Values(QStringLiteral("REGOPTION.UPPERCASEIDENTIFIERS"));
    bool mixedCase = true;
    if (IKLR_SchemaOptions* options = schema->GetSchemaOptions())
        mixedCase = options->SupportsGeneralFeature(feMixedCaseIdentifiers);
    return KLR_DuplicateFieldUpperCase(option, mixedCase);
}

IKLR_FieldSpecials* KLR_FieldSpecialsOf(IKLR_Column* column) {
    auto* specials = column ? Supports<IKLR_FieldSpecials>(column) : nullptr;
    if (!specials) throw EIntfCastError(QStringLiteral("Field does not support IKLR_FieldSpecials"));
    return specials;
}

TIBSFieldSpecials KLR_FieldSpecialsFromChecks(bool upperTrigger, bool indexASC, bool indexDESC, bool autoInc) {
    TIBSFieldSpecials s;
    if (upperTrigger) s += fsUpperField;
    if (indexASC) s += fsAscIndex;
    if (indexDESC) s += fsDescIndex;
    if (autoInc) s += fsAutoInc;
    return s;
}

TIBSFieldSpecials KLR_DuplicateFieldSpecials(bool upperTrigger, bool useOriginal, bool indexASC, bool indexDESC) {
    TIBSFieldSpecials s;
    if (upperTrigger) {
        if (useOriginal) s += fsUpperFromOri;
        s += fsUpperField;
    }
    if (indexASC) s += fsAscIndex;
    if (indexDESC) s += fsDescIndex;
    return s;
}
