#include "uIBFObject.h"

#include "uSQLKeywords.h"
#include "uSQLText.h"

void IBFCheckObjectName(TKLR_BaseObject* object, const QString& name, TDialect dialect, TKLR_SchemaType schemaType,
                        const TIBFNameTexts& texts) {
    const bool dialect1 = dialect == d1;
    const auto text = [&](const char* format) { return QString::fromUtf8(format).arg(name); };
    if (IsReservedKeyword(schemaType, name)) {
        if (dialect1) object->AddMessage(mlError, text(texts.ReservedError));
        else object->AddMessage(mlWarning, text(texts.ReservedWarning));
    } else if (IsSQLKeyword(name)) {
        object->AddMessage(mlWarning, text(texts.SQLKeywordWarning));
    }
    if (StartsWithAlpha(name)) {
        if (HasExtraOrdinaryCharacters(name)) {
            if (dialect1) object->AddMessage(mlError, text(texts.SpecialCharactersError));
            else object->AddMessage(mlWarning, text(texts.SpecialCharactersWarning));
        }
    } else if (dialect1) {
        object->AddMessage(mlError, text(texts.NotAlphabeticError));
    } else {
        object->AddMessage(mlWarning, text(texts.NotAlphabeticWarning));
    }
}
