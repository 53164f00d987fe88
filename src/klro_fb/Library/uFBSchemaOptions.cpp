// The schema services of TFBSchema: options, names, images, name queries and default clauses
#include "uFBSchema.h"

#include <QtCore/QRegularExpression>

#include "uIBFSchemaServices.h"
#include "uKLR_DBObjects.h"

using klrfb::v1_5;
using klrfb::v2;
using klrfb::v3;

namespace {

// The lowest version class that has each numbered feature (1 to 12)
constexpr klrfb::TVersion kFeatureVersions[] = {v1_5, v1_5, v1_5, v1_5, v1_5, v1_5, v2, v2, v1_5, v2, v2, v2};

}  // namespace

QString TFBSchema::ObjectTypeToString(TKLR_ObjectType objectType, bool plural) {
    // Firebird has no database users of its own: server users are otServerUser
    if (objectType == otUser) return QString();
    return IBFObjectTypeName(objectType, plural);
}

void TFBSchema::GetObjectImage(IKLR_BaseInterface* object, int& imageIndex) {
    if (auto* column = Supports<IKLR_Column>(object); column && column->GetIsComputed()) imageIndex = 99;
    if (auto* index = Supports<IKLR_Index>(object)) {
        const bool ascending = index->GetSortOrder() == soAscending;
        if (index->IsExpressionIndex()) imageIndex = index->GetActive() ? 258 : 259;
        else if (index->GetActive()) imageIndex = ascending ? 106 : 104;
        else imageIndex = ascending ? 105 : 103;
    }
    if (auto* table = Supports<IKLR_Table>(object); table && table->GetSystemRelation()) imageIndex = 3;
}

void TFBSchema::GetObjectNames(TKLR_ObjectType objectType, KStringList& names) {
    QString sql = IBFObjectNamesSQL(objectType, true);
    if (Version >= v3) {
        // Firebird 3 keeps packaged routines, PSQL functions and database triggers beside the
        // objects the lists hold
        if (objectType == otStoredProcedure)
            sql = QStringLiteral("select rdb$procedure_name from rdb$procedures where (rdb$system_flag is null or "
                                 "rdb$system_flag = 0) and rdb$package_name is null");
        else if (objectType == otExternalFunction)
            sql = QStringLiteral("select rdb$function_name from rdb$functions where rdb$legacy_flag = 1 and "
                                 "rdb$package_name is null");
        else if (objectType == otTrigger)
            sql += QStringLiteral(" and rdb$relation_name is not null");
    }
    if (sql.isEmpty())
        throw Exception(QStringLiteral("Unhandled object type in TIBSDatabase.GetObjectNames (%1)").arg(int(objectType)));
    IBFCollectNames(Getq(), sql, names, [this] { CloseAndCommit(); });
}

// ---------------------------------------------------------------------------------------------
// Options

bool TFBSchema::SupportsFeature(int feature) {
    if (feature < 1 || feature > int(std::size(kFeatureVersions)))
        throw Exception(QStringLiteral("Unrecognized feature passed to TFBDatabase.SupportsFeature"));
    return Version >= kFeatureVersions[feature - 1];
}

bool TFBSchema::SupportsGeneralFeature(TKLR_Feature feature) {
    if (feature == feExpressionIndices) return Version >= v2;
    return IBFSupportsGeneralFeature(feature, Dialect);
}

bool TFBSchema::SupportsObjectType(TKLR_ObjectType objectType) { return IBFSupportsObjectType(objectType); }

bool TFBSchema::SupportsDatatype(TKLR_Datatype datatype) {
    if (datatype == dtInt64) return SupportsFeature(2);
    if (datatype == dtBoolean) return Version >= v3;
    return IBFSupportsDatatype(datatype);
}

std::unique_ptr<KStringList> TFBSchema::GetDatatypeList(TKLR_DatatypeListOptions options) {
    const bool bigint = SupportsFeature(2);
    // BOOLEAN for domains, columns and procedure parameters (not for external functions)
    const bool boolean = Version >= v3 && (options.Contains(dloDomainTypes) || options.Contains(dloColumnTypes) ||
                                           options.Contains(dloRoutineParamTypes));
    if (bigint && boolean) return IBFDatatypeList(options, Dialect, {dtInt64, dtBoolean});
    if (bigint) return IBFDatatypeList(options, Dialect, {dtInt64});
    return IBFDatatypeList(options, Dialect, {});
}

std::unique_ptr<KStringList> TFBSchema::GetDefaultList(TKLR_DefaultListOptions options) {
    QStringList words;
    if (options.Contains(dfloDomainDefaults) || options.Contains(dfloColumnDefaults) || options.Contains(dfloRoutineParamDefaults)) {
        if (Dialect == d3) words << QStringLiteral("CURRENT_TIME") << QStringLiteral("CURRENT_DATE") << QStringLiteral("CURRENT_TIMESTAMP");
        if (Version >= v1_5) words << QStringLiteral("CURRENT_TRANSACTION") << QStringLiteral("CURRENT_CONNECTION");
        words << QStringLiteral("CURRENT_USER") << QStringLiteral("CURRENT_ROLE") << QStringLiteral("NOW") << QStringLiteral("TODAY")
              << QStringLiteral("TOMORROW") << QStringLiteral("YESTERDAY") << QStringLiteral("NULL") << QStringLiteral("USER");
    }
    return IBFSortedList(words);
}

QString TFBSchema::GetOption(const QString& name) {
    if (name == QLatin1String("SO_OBJ_DELIMITER") && Dialect == d3) return QStringLiteral("\"");
    return QString();
}

void TFBSchema::GetBuildInFunctions(KStringList& list) {
    const auto add = [&](std::initializer_list<const char*> words) {
        for (const char* w : words) list.Add(QString::fromLatin1(w));
    };
    if (Dialect == d3) add({"CURRENT_TIME", "CURRENT_DATE", "CURRENT_TIMESTAMP"});
    add({"USER", "CURRENT_USER", "CURRENT_ROLE", "EXTRACT"});
    if (Version >= v1_5)
        add({"COALESCE", "CASE", "SUBSTRING", "NULLIF", "CURRENT_CONNECTION", "CURRENT_TRANSACTION", "ROW_COUNT", "GDSCODE", "SQLCODE"});
    if (Version >= v2) add({"IIF", "TRIM", "LOWER", "OCTET_LENGTH", "BIT_LENGTH", "CHAR_LENGTH", "CHARACTER_LENGTH"});
}

int TFBSchema::GetMaxIdentifierLength(TKLR_ObjectType objectType) { return objectType == otConstraint ? 27 : 31; }

bool TFBSchema::IsKeyword(TKLR_KeywordType keywordType, const QString& word) {
    switch (keywordType) {
    case kwDSQL: return false;
    case kwPSQL: {
        static const QStringList kWords = {
            QStringLiteral("AND"),     QStringLiteral("OR"),     QStringLiteral("CAST"),     QStringLiteral("AS"),
            QStringLiteral("COALESCE"), QStringLiteral("NULLIF"), QStringLiteral("CASE"),     QStringLiteral("WHEN"),
            QStringLiteral("THEN"),    QStringLiteral("ELSE"),   QStringLiteral("END"),      QStringLiteral("DAY"),
            QStringLiteral("MONTH"),   QStringLiteral("YEAR"),   QStringLiteral("HOUR"),     QStringLiteral("MINUTE"),
            QStringLiteral("SECOND"),  QStringLiteral("WEEKDAY"), QStringLiteral("YEARDAY"), QStringLiteral("FROM"),
            QStringLiteral("DISTINCT"), QStringLiteral("NEXT"),   QStringLiteral("VALUE")};
        return IBFIsWordOrType(word, kWords, *GetDatatypeList({dloColumnTypes}));
    }
    }
    throw Exception(QStringLiteral("Unhandled keyword type in TFBDatabase.IsKeyword"));
}

// ---------------------------------------------------------------------------------------------
// Default clauses

QString GetDefaultValueSQL(TKLR_Datatype datatype, const QString& value) {
    if (value.isEmpty()) return QString();
    QString v = value;
    // The leading DEFAULT word of a catalogue's default source goes; the word inside a value stays
    static const QRegularExpression kLeadingDefault(QStringLiteral("^\\s*DEFAULT\\b"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch lead = kLeadingDefault.match(v);
    if (lead.hasMatch()) v.remove(lead.capturedEnd() - 7, 7);
    const QString u = v.toUpper().trimmed();
    const auto plain = [&] { return QStringLiteral("DEFAULT ") + v; };
    // A literal of the value: inner apostrophes doubled
    const auto quoted = [&] { return QStringLiteral("DEFAULT ") + IBSQuotedLiteral(v); };
    static const QStringList kDateWords = {QStringLiteral("CURRENT_TIME"), QStringLiteral("CURRENT_DATE"), QStringLiteral("CURRENT_TIMESTAMP")};
    static const QStringList kTextWords = kDateWords + QStringList{QStringLiteral("USER"), QStringLiteral("CURRENT_USER"), QStringLiteral("CURRENT_ROLE")};
    if (u == QLatin1String("NULL")) return QStringLiteral("DEFAULT NULL");
    switch (datatype) {
    case dtDate:
    case dtTime:
    case dtDateTime: return kDateWords.contains(u) ? plain() : quoted();
    case dtChar:
    case dtVarChar:
    case dtBLOB:
        if (u == QLatin1String("''")) return QStringLiteral("DEFAULT ''");
        if (kTextWords.contains(u)) return plain();
        if (!v.isEmpty() && !v.startsWith(QLatin1Char('\''))) return quoted();
        return plain();
    default: return plain();
    }
}
