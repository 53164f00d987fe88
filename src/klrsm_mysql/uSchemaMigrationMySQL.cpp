#include "uSchemaMigrationMySQL.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QScopedValueRollback>

#include "uKLR_DBDatatypeStrings.h"
#include "uKLR_DBObjects.h"
#include "uKLR_DBSession.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_StringList.h"
#include "uSettings.h"
#include "tvSettings.h"

namespace {

constexpr TSmTypeRule kTypeRules[] = {
    {{dtBit, dtBoolean, dtWord8}, smAlways, dtInt8, "Datatype \"%1\" mapped to TINYINT."},
    {{dtWord16}, smAlways, dtInt16, "Datatype \"%1\" mapped to SMALLINT."},
    {{dtWord32}, smAlways, dtInt32, "Datatype \"%1\" mapped to INT."},
    {{dtSmallDateTime}, smAlways, dtDateTime, nullptr},
    {{dtCString}, smAlways, dtVarChar, nullptr},
    {{dtNChar}, smTargetNoNChar, dtChar, nullptr},
    {{dtNVarChar}, smTargetNoNVarChar, dtVarChar, nullptr},
    {{dtNSingleChar}, smTargetNChar, dtNChar, nullptr},
    {{dtSingleChar, dtNSingleChar}, smAlways, dtChar, nullptr},
    {{dtBinary, dtVarBinary, dtImage}, smAlways, dtBLOB, "Datatype \"%1\" mapped to BLOB."},
    {{dtNText}, smAlways, dtLongText, "Datatype \"%1\" mapped to LONGTEXT."},
    // A text BLOB of InterBase and Firebird keeps its characters as text (a BLOB is binary)
    {{dtBLOB}, smSourceTextBlob, dtLongText, "Datatype \"%1\" mapped to LONGTEXT."},
    {{dtMoney, dtSmallMoney}, smAlways, dtNumeric, "Datatype \"%1\" mapped to NUMERIC."},
};

const std::span<const TSmDefaultRule> DefaultRules() {
    static const TSmDefaultRule rules[] = {
        {{dtBoolean}, {QStringLiteral("TRUE")}, QStringLiteral("1")},
        {{dtBoolean}, {QStringLiteral("FALSE")}, QStringLiteral("0")},
    };
    return rules;
}

// The engines of the engine numbers 0 to 5
constexpr TMyTableType kEngineNumbers[] = {ttBerkeleyDB, ttInnoDB, ttMyISAM, ttMerge, ttHeap, ttISAM};

bool IsCharType(TKLR_Datatype t) { return t == dtChar || t == dtVarChar || t == dtNChar || t == dtNVarChar; }

bool InPrimaryKey(IKLR_Column* column) {
    if (column->GetPrimaryKey()) return true;
    auto* table = Supports<IKLR_Table>(column->GetRelation());
    IKLR_PrimaryKeyConstraint* key = table ? table->GetPrimaryKey() : nullptr;
    KStringList* names = key ? key->GetColumnNames() : nullptr;
    if (!names) return false;
    for (const QString& n : *names)
        if (n == column->GetName()) return true;
    return false;
}

}  // namespace

std::span<const TSmTypeRule> SmMySQLTypeRules() { return kTypeRules; }

QString SmMySQLEngineName(TMyTableType type) {
    static const char* const names[] = {"", "BerkeleyDB", "InnoDB", "MyISAM", "Merge", "Heap", "ISAM", "CSV", "Archive"};
    return size_t(type) < std::size(names) ? QString::fromLatin1(names[type]) : QString();
}

bool SmMySQLEngineAvailable(IKLR_Schema* target, TMyTableType type) {
    IKLR_SchemaOptions* options = target ? target->GetSchemaOptions() : nullptr;
    // The MySQL schema's features 3, 4, 5, 7 and 8 answer its engine list
    switch (type) {
    case ttMyISAM:
    case ttMerge:
    case ttHeap: return true;
    case ttInnoDB: return options && options->SupportsFeature(3);
    case ttBerkeleyDB: return options && options->SupportsFeature(4);
    case ttISAM: return options && options->SupportsFeature(5);
    case ttCSV: return options && options->SupportsFeature(7);
    case ttArchive: return options && options->SupportsFeature(8);
    default: return false;
    }
}

bool SmMySQLEngineKeepsForeignKeys(TMyTableType type) {
    return type == ttUnknown || type == ttInnoDB || type == ttBerkeleyDB;
}

TKLR_Datatype TMySQLSchemaMigrator::MapDatatype(int index, TKLR_Datatype datatype, const QString& subtype, bool addMessages) {
    QString message;
    const TKLR_Datatype mapped =
        SmMapDatatype(kTypeRules, {SourceSchema, TargetSchema, subtype}, datatype, addMessages ? &message : nullptr);
    if (!message.isEmpty()) AddMessage(index, mlWarning, message);
    return mapped;
}

void TMySQLSchemaMigrator::ConvertDatatype(int index, TKLR_Datatype datatype, const QString& name, const QString& subtype,
                                           const QString& length, const QString& precision, const QString& scale,
                                           TKLR_ObjectType objectType, bool autoInc, TKLR_Datatype& newDatatype,
                                           QString& newSubtype, QString& newLength, QString& newPrecision, QString& newScale) {
    TDefaultSchemaMigrator::ConvertDatatype(index, datatype, name, subtype, length, precision, scale, objectType, autoInc,
                                            newDatatype, newSubtype, newLength, newPrecision, newScale);
    IKLR_SchemaOptions* options = TargetSchema ? TargetSchema->GetSchemaOptions() : nullptr;
    auto supports = [options](TKLR_Datatype t) { return options && options->SupportsDatatype(t); };
    // Money
    if (datatype == dtMoney) {
        newLength = newPrecision = QStringLiteral("19");
        newScale = QStringLiteral("4");
    } else if (datatype == dtSmallMoney) {
        newLength = newPrecision = QStringLiteral("10");
        newScale = QStringLiteral("4");
    }
    // Single characters
    if (datatype == dtSingleChar || datatype == dtNSingleChar) {
        newDatatype = datatype == dtNSingleChar && supports(dtNChar) ? dtNChar : dtChar;
        newLength = QStringLiteral("1");
    }
    // Auto-increment decimals
    if ((datatype == dtDecimal || datatype == dtNumeric) && autoInc) {
        newDatatype = supports(dtInt64) ? dtInt64 : dtInt32;
        AddMessage(index, mlWarning,
                   QStringLiteral("Datatype for Auto-Increment column \"%1\" changed to \"%2\".")
                       .arg(name, KLR_DatatypeToString(newDatatype, TargetSchema, 0)));
    }
    // The InterBase family keeps a NUMERIC(18,s) in 64 bits: 19 digits, one more than DECIMAL(18,s)
    const bool family = SourceSchema && (SourceSchema->GetSchemaType() == stInterBase || SourceSchema->GetSchemaType() == stFirebird);
    if (family && (newDatatype == dtDecimal || newDatatype == dtNumeric) && SmInteger(precision) == 18) {
        newPrecision = QStringLiteral("19");
        if (SmInteger(newLength) == 18) newLength = newPrecision;
    }
    // The InterBase family keeps times to a ten-thousandth of a second; servers after 5.1 take the
    // fraction as the length of DATETIME and TIME, and keep whole seconds without one
    auto* my = TargetSchema ? Supports<IKLR_MySchema>(TargetSchema) : nullptr;
    if (family && (newDatatype == dtDateTime || newDatatype == dtTime) && newLength.isEmpty() && my && my->GetNewerThan51())
        newLength = QStringLiteral("4");
    // Long character columns
    if (IsCharType(datatype) && SmInteger(length) >= 256) {
        if (m_keyColumn && TargetTakesLongVarChar()) {
            // TEXT cannot be a key without a prefix length; a VARCHAR of this length can
            newDatatype = datatype == dtNChar || datatype == dtNVarChar ? dtNVarChar : dtVarChar;
            AddMessage(index, mlWarning,
                       QStringLiteral("Column \"%1\" is part of the primary key and longer than 255 characters, datatype "
                                      "mapped to VARCHAR(%2).")
                           .arg(name, length));
        } else {
            newDatatype = dtText;
            AddMessage(index, mlWarning,
                       QStringLiteral("CHAR or VARCHAR columns cannot be longer than 255 characters, datatype for \"%1\" "
                                      "mapped to TEXT.")
                           .arg(name));
        }
    }
}

QString TMySQLSchemaMigrator::MapDefault(int index, TKLR_Datatype datatype, const QString& defaultText) {
    IKLR_SchemaOptions* options = SourceSchema ? SourceSchema->GetSchemaOptions() : nullptr;
    const QString upper = defaultText.toUpper();
    if (options && upper.compare(QLatin1String("NULL"), Qt::CaseInsensitive) != 0) {
        std::unique_ptr<KStringList> builtIn = options->GetDefaultList({dfloColumnDefaults});
        if (builtIn)
            for (const QString& entry : *builtIn)
                if (entry.toUpper() == upper) {
                    AddMessage(index, mlWarning, QStringLiteral("Default \"%1\" not supported, mapped to empty default.").arg(defaultText));
                    return QString();
                }
    }
    if (datatype == dtBoolean) return SmMapDefault(DefaultRules(), datatype, defaultText);
    return defaultText;
}

void TMySQLSchemaMigrator::DoMigrateExternalFunction(int index, IKLR_ExternalFunction* source, IKLR_ExternalFunction* target) {
    TDefaultSchemaMigrator::DoMigrateExternalFunction(index, source, target);
    if (!SchemaTypesEqual()) return;
    auto* from = Supports<IKLR_MyUDF>(source);
    auto* to = Supports<IKLR_MyUDF>(target);
    if (!from || !to) return;
    to->SetDLLName(source->GetDLLName());
    to->SetReturnType(from->GetReturnType());
    to->SetUDFType(from->GetUDFType());
}

int TMySQLSchemaMigrator::DefaultEngineNumber() {
    int setting = 2;
    if (SettingsAssigned()) {
        try {
            setting = SmInteger(Settings().GetSettingByName(QStringLiteral("MyDefaultTableType")).GetAsString(), 2);
        } catch (const std::exception&) {
        }
    }
    IKLR_DatabaseSession* session = TargetSchema ? TargetSchema->GetSession() : nullptr;
    auto* gui = session ? Supports<IKLR_GUIDatabaseSession>(session) : nullptr;
    KStringList* registration = gui ? gui->GetRegistrationOptions() : nullptr;
    static const QString kOption = QStringLiteral("REGOPTION.MYSQL.DEFAULT_TABLETYPE");
    if (registration && registration->IndexOfName(kOption) >= 0) return SmInteger(registration->Values(kOption), setting);
    return setting;
}

bool TMySQLSchemaMigrator::TargetTakesLongVarChar() {
    auto* my = TargetSchema ? Supports<IKLR_MySchema>(TargetSchema) : nullptr;
    if (!my) return false;
    if (my->GetVersion() > klrmy::v50x) return true;
    if (my->GetVersion() < klrmy::v50x) return false;
    // 5.0.0 to 5.0.2 keep the old limit
    static const QRegularExpression kPatch(QStringLiteral("(^|[^0-9])5\\.0\\.([0-9]+)"));
    const QRegularExpressionMatch m = kPatch.match(TargetSchema->GetDBVersionString());
    return !m.hasMatch() || m.captured(2).toInt() >= 3;
}

void TMySQLSchemaMigrator::DoMigrateTable(int index, IKLR_Table* source, IKLR_Table* target) {
    TDefaultSchemaMigrator::DoMigrateTable(index, source, target);
    auto* to = Supports<IKLR_MyTable>(target);
    if (!to) return;
    if (!SchemaTypesEqual()) {
        const int number = DefaultEngineNumber();
        if (number >= 0 && number < int(std::size(kEngineNumbers))) {
            const TMyTableType engine = kEngineNumbers[number];
            if (SmMySQLEngineAvailable(TargetSchema, engine)) {
                to->SetMyTableType(engine);
            } else {
                AddMessage(index, mlWarning,
                           QStringLiteral("Table type \"%1\" not available in the target database, the table gets the "
                                          "server's default table type.")
                               .arg(SmMySQLEngineName(engine)));
            }
        }
        // MyISAM, Merge and Heap tables take FOREIGN KEY clauses and keep nothing of them
        const TMyTableType engine = to->GetMyTableType();
        TKLR_InterfaceList* keys = Options.Contains(moTableCopyConstraints) ? source->GetForeignKeyConstraints() : nullptr;
        if (!SmMySQLEngineKeepsForeignKeys(engine))
            for (int i = 0; keys && i < keys->Count(); ++i)
                AddMessage(index, mlWarning,
                           QStringLiteral("Foreign key \"%1\" is not kept by the table type \"%2\" of the table.")
                               .arg(keys->Get(i)->GetName(), SmMySQLEngineName(engine)));
        return;
    }
    auto* from = Supports<IKLR_MyTable>(source);
    if (!from) return;
    to->SetMyTableType(from->GetMyTableType());
    if (KStringList* merge = from->GetMergeTables()) to->SetMergeTables(*merge);
    to->SetMergeInsertMethod(from->GetMergeInsertMethod());
    to->SetMaxRows(from->GetMaxRows());
    to->SetMinRows(from->GetMinRows());
    to->SetChecksum(from->GetChecksum());
    to->SetPackKeys(from->GetPackKeys());
    to->SetDelayKeyWrite(from->GetDelayKeyWrite());
    // The row format and the character set, lost otherwise
    to->SetRowFormat(from->GetRowFormat());
    to->SetDefaultCharacterSet(from->GetDefaultCharacterSet());
    to->SetDefaultCollation(from->GetDefaultCollation());
}

void TMySQLSchemaMigrator::MigrateColumn(int index, IKLR_Column* source, IKLR_Column* target) {
    {
        const QScopedValueRollback<bool> key(m_keyColumn, InPrimaryKey(source));
        TDefaultSchemaMigrator::MigrateColumn(index, source, target);
    }
    auto* to = Supports<IKLR_MyColumn>(target);
    if (!to) return;
    const TKLR_Datatype datatype = source->GetDatatype();
    if (!SchemaTypesEqual()) {
        to->SetUnsigned(datatype == dtWord8 || datatype == dtWord16 || datatype == dtWord32);
    }
    if (datatype == dtNText && TargetSchema->GetSchemaOptions()->SupportsFeature(1)) to->SetCharacterSet(QStringLiteral("utf8"));
    if (!SchemaTypesEqual()) return;
    auto* from = Supports<IKLR_MyColumn>(source);
    if (!from) return;
    to->SetUnsigned(from->GetUnsigned());
    to->SetZeroFill(from->GetZeroFill());
    to->SetBinary(from->GetBinary());
    if (KStringList* values = source->GetEnumValues()) target->SetEnumValues(*values);
    // The character set and collation, lost otherwise
    to->SetCharacterSet(from->GetCharacterSet());
    to->SetCollation(from->GetCollation());
}
