/*
 * Turns columns, tables, defaults and foreign keys of a source schema into what a given MySQL or
 * MariaDB server accepts, with the target's version, features and default engine deciding.
 * MigrateColumn puts the current column into members, the base migration then converts its
 * datatype, and MapDefault reads the converted type from those members, so conversion has to come
 * before the default. Tables get their engine in DoMigrateTable, and MigrateConstraint later looks
 * up those finished tables to decide on a foreign key, so tables have to come before constraints.
 * Between two MySQL schemas the engine choice is skipped and the attributes are copied.
 */
#include "uSchemaMigrationMySQL.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QScopedValueRollback>

#include <optional>

#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Statement.h"
#include "uKLR_DBDatatypeStrings.h"
#include "uKLR_DBObjects.h"
#include "uKLR_DBSession.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_StringList.h"
#include "uSettings.h"
#include "tvSettings.h"

namespace {

// Order matters where a type has two rows: dtNSingleChar becomes NCHAR if the target has it and
// otherwise falls to the next row, which makes it CHAR. With those rows swapped the unconditional
// one would win every time. A null text maps the type without a message.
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
    // Static, because the returned span only points at the array and would dangle if the array
    // ended with the call.
    static const TSmDefaultRule rules[] = {
        {{dtBoolean}, {QStringLiteral("TRUE")}, QStringLiteral("1")},
        {{dtBoolean}, {QStringLiteral("FALSE")}, QStringLiteral("0")},
    };
    return rules;
}

// The engines of the engine numbers 0 to 5
constexpr TMyTableType kEngineNumbers[] = {ttBerkeleyDB, ttInnoDB, ttMyISAM, ttMerge, ttHeap, ttISAM};
// The number the setting and new registrations carry until the user picks another engine
constexpr int kUnchosenEngineNumber = 2;

// The target server's version from its version text ("10.11.19-MariaDB-0+deb12u1", "8.0.36")
struct TMyServerVersion {
    // Stays false when no version could be read. Test it before AtLeast, since the zeros below
    // would pass for a very old server.
    bool Known = false;
    bool MariaDB = false;
    int Major = 0, Minor = 0, Patch = 0;
    bool AtLeast(int major, int minor, int patch) const {
        // The first part that differs decides: 10.11.19 against 10.2.1 is true because 11 > 2,
        // whatever the patch, while 8.0.12 against 8.0.13 is false on the patch alone.
        return Major != major ? Major > major : Minor != minor ? Minor > minor : Patch >= patch;
    }
};

TMyServerVersion ServerVersion(IKLR_Schema* schema) {
    TMyServerVersion v;
    if (!schema) return v;
    const QString text = schema->GetDBVersionString();
    // All three numbers are required, so a text such as "8.0" does not match and the version stays
    // unknown.
    static const QRegularExpression kVersion(QStringLiteral("(\\d+)\\.(\\d+)\\.(\\d+)"));
    const QRegularExpressionMatch m = kVersion.match(text);
    if (!m.hasMatch()) return v;
    v.Known = true;
    v.MariaDB = text.contains(QLatin1String("mariadb"), Qt::CaseInsensitive);
    v.Major = m.captured(1).toInt();
    v.Minor = m.captured(2).toInt();
    v.Patch = m.captured(3).toInt();
    return v;
}

// The first value of a query on the connection, empty when it fails
QString FirstValue(TKLR_Connection* connection, const QString& sql) {
    try {
        // The transaction is declared before the cursor that uses it, so the cursor is destroyed
        // first, also when an exception leaves the block.
        std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(connection, false));
        std::unique_ptr<TKLR_Cursor> q(KLR_GetCursor(connection));
        q->SetTransaction(tr.get());
        q->GetSQL().SetText(sql);
        q->Open();
        const QString value = q->GetEof() ? QString() : q->GetFieldAsString(0);
        q->Close();
        if (tr->GetInTransaction()) tr->Commit();
        return value;
    } catch (const std::exception&) {
        // A failed query looks the same as one without rows. ServerDefaultKeepsForeignKeys relies
        // on this to try a second variable name when the server does not know the first.
        return QString();
    }
}

bool IsCharType(TKLR_Datatype t) { return t == dtChar || t == dtVarChar || t == dtNChar || t == dtNVarChar; }

// Asks the column's own flag first and then the name list of the table's key constraint, since
// either may be the one that is filled. Names are compared with exact case, and a column whose
// relation is no table counts as not in a key.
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
    // The enumeration value is the index, so the names have to stay in the order of TMyTableType.
    // Values past the end give an empty string, as do negative ones, which the cast to size_t
    // makes huge.
    return size_t(type) < std::size(names) ? QString::fromLatin1(names[type]) : QString();
}

bool SmMySQLEngineAvailable(IKLR_Schema* target, TMyTableType type) {
    // Without a target or its options, the engines that depend on a feature count as not
    // available.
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
    // ttUnknown is true here without asking the server. Code that needs the real answer goes
    // through EngineKeepsForeignKeys, which handles ttUnknown itself before it calls this
    // function.
    return type == ttUnknown || type == ttInnoDB || type == ttBerkeleyDB;
}

TMyTableType SmMySQLEngineOfName(const QString& name) {
    static const std::pair<const char*, TMyTableType> kNames[] = {
        {"InnoDB", ttInnoDB}, {"BerkeleyDB", ttBerkeleyDB}, {"BDB", ttBerkeleyDB}, {"MyISAM", ttMyISAM},
        {"MRG_MyISAM", ttMerge}, {"MRG_MYISAM", ttMerge}, {"Merge", ttMerge}, {"MEMORY", ttHeap}, {"HEAP", ttHeap},
        {"ISAM", ttISAM}, {"CSV", ttCSV}, {"ARCHIVE", ttArchive}};
    // Several spellings lead to one engine, and blanks around the name and its case do not matter.
    // A name that is not listed, such as "Aria", ends as ttUnknown, which
    // ServerDefaultKeepsForeignKeys takes as an engine without foreign keys.
    for (const auto& [text, type] : kNames)
        if (name.trimmed().compare(QLatin1String(text), Qt::CaseInsensitive) == 0) return type;
    return ttUnknown;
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
    // The base fills all the new values first. The blocks below overwrite single ones, and a later
    // block wins over an earlier one, so their order is part of the result.
    TDefaultSchemaMigrator::ConvertDatatype(index, datatype, name, subtype, length, precision, scale, objectType, autoInc,
                                            newDatatype, newSubtype, newLength, newPrecision, newScale);
    IKLR_SchemaOptions* options = TargetSchema ? TargetSchema->GetSchemaOptions() : nullptr;
    auto supports = [options](TKLR_Datatype t) { return options && options->SupportsDatatype(t); };
    // Money
    if (datatype == dtMoney) {
        // Length and precision get the same number. 19 digits with 4 decimals leave 15 before the
        // point; SMALLMONEY with (10,4) leaves 6.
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
        // AUTO_INCREMENT is not allowed on DECIMAL columns, so the column becomes an integer, of
        // 64 bits where the target has them. As newDatatype is then no decimal any more, the
        // widening below passes it by.
        newDatatype = supports(dtInt64) ? dtInt64 : dtInt32;
        AddMessage(index, mlWarning,
                   QStringLiteral("Datatype for Auto-Increment column \"%1\" changed to \"%2\".")
                       .arg(name, KLR_DatatypeToString(newDatatype, TargetSchema, 0)));
    }
    // The InterBase family keeps a NUMERIC(18,s) in 64 bits: 19 digits, one more than DECIMAL(18,s)
    const bool family = SourceSchema && (SourceSchema->GetSchemaType() == stInterBase || SourceSchema->GetSchemaType() == stFirebird);
    // The largest 64-bit value, 9223372036854775807, has 19 digits. NUMERIC(18,2) becomes
    // DECIMAL(19,2): the scale stays and one more digit fits before the point. The length follows
    // only if it held 18 as well.
    if (family && (newDatatype == dtDecimal || newDatatype == dtNumeric) && SmInteger(precision) == 18) {
        newPrecision = QStringLiteral("19");
        if (SmInteger(newLength) == 18) newLength = newPrecision;
    }
    // The InterBase family keeps times to a ten-thousandth of a second; servers after 5.1 take the
    // fraction as the length of DATETIME and TIME, and keep whole seconds without one
    auto* my = TargetSchema ? Supports<IKLR_MySchema>(TargetSchema) : nullptr;
    // A length that is already set is kept. The "4" given here also reaches ServerDefault through
    // m_columnLength, so that a DATETIME(4) column gets CURRENT_TIMESTAMP(4); MySQL wants the same
    // fraction in the column and its default.
    if (family && (newDatatype == dtDateTime || newDatatype == dtTime) && newLength.isEmpty() && my && my->GetNewerThan51())
        newLength = QStringLiteral("4");
    // Long character columns
    if (IsCharType(datatype) && SmInteger(length) >= 256) {
        // m_keyColumn is true only while MigrateColumn has the base work on a key column. A
        // conversion asked for at another time takes the TEXT branch.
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
    // the column's default is mapped next, for the type the column gets
    if (objectType == otColumn) {
        // Other object types leave these members alone, so that a conversion made for something
        // else does not replace the type of the current column.
        m_columnDatatype = newDatatype;
        m_columnLength = newLength;
    }
}

// Looks the text up in the source server's list of built-in defaults. A hit is translated by
// ServerDefault or reported and dropped; any other text passes on, with only booleans translated.
QString TMySQLSchemaMigrator::MapDefault(int index, TKLR_Datatype datatype, const QString& defaultText) {
    IKLR_SchemaOptions* options = SourceSchema ? SourceSchema->GetSchemaOptions() : nullptr;
    const QString upper = defaultText.trimmed().toUpper();
    // NULL is kept out of the search, because a hit there could end as an error and an empty
    // default.
    if (options && upper.compare(QLatin1String("NULL"), Qt::CaseInsensitive) != 0) {
        std::unique_ptr<KStringList> builtIn = options->GetDefaultList({dfloColumnDefaults});
        if (builtIn)
            for (const QString& entry : *builtIn)
                if (entry.toUpper() == upper) {
                    // The name is set only while MigrateColumn runs. Without it there is no column
                    // type to check against, so a built-in default is then always reported as not
                    // made, in the wording without a column.
                    const bool column = !m_columnName.isEmpty();
                    const QString kept = column ? ServerDefault(upper, m_columnDatatype, m_columnLength) : QString();
                    if (!kept.isEmpty()) return kept;
                    if (column)
                        AddMessage(index, mlError,
                                   QStringLiteral("Default \"%1\" of column \"%2\" not made: the target server has no such "
                                                  "default for a column of this type.")
                                       .arg(defaultText.trimmed(), m_columnName));
                    else
                        AddMessage(index, mlError,
                                   QStringLiteral("Default \"%1\" not made: the target server has no such default.")
                                       .arg(defaultText.trimmed()));
                    // Empty means no default at all, in place of a text that the target would
                    // refuse.
                    return QString();
                }
    }
    // The type map turns booleans into TINYINT, so TRUE and FALSE have to become 1 and 0.
    if (datatype == dtBoolean) return SmMapDefault(DefaultRules(), datatype, defaultText);
    return defaultText;
}

// The comparisons are case-sensitive, so the caller has to pass the default trimmed and in upper
// case, as MapDefault does.
QString TMySQLSchemaMigrator::ServerDefault(const QString& upperDefault, TKLR_Datatype datatype, const QString& length) {
    const TMyServerVersion v = ServerVersion(TargetSchema);
    // With an unknown version nothing is promised, and the caller reports the default as not made.
    if (!v.Known) return QString();
    // DEFAULT CURRENT_TIMESTAMP on DATETIME columns: MariaDB 10.0.1, MySQL 5.6.5; on TIMESTAMP always
    const bool datetimeNow = v.MariaDB ? v.AtLeast(10, 0, 1) : v.AtLeast(5, 6, 5);
    // Expressions in parentheses: MariaDB 10.2.1, MySQL 8.0.13
    const bool expressions = v.MariaDB ? v.AtLeast(10, 2, 1) : v.AtLeast(8, 0, 13);
    // An empty length reads as 0, which means whole seconds. With "4" and server 8.0.36 the text
    // becomes CURRENT_TIMESTAMP(4); on 5.5.62 datetimeNow is false and the fraction is left out.
    const int fraction = SmInteger(length, 0);
    const QString now = fraction > 0 && datetimeNow ? QStringLiteral("CURRENT_TIMESTAMP(%1)").arg(fraction)
                                                    : QStringLiteral("CURRENT_TIMESTAMP");
    if (upperDefault == QLatin1String("CURRENT_TIMESTAMP") || upperDefault == QLatin1String("NOW")) {
        // NOW comes back as CURRENT_TIMESTAMP too. A DATETIME column on MySQL 5.5 passes both
        // tests by and gets an empty result.
        if (datatype == dtTimeStamp) return now;
        if (datatype == dtDateTime && datetimeNow) return now;
        return QString();
    }
    // The parentheses make it an expression default, the only form in which a DATE or TIME column
    // takes the current value. On MySQL 8.0.12 the result is therefore empty, on 8.0.13 it is
    // "(CURRENT_DATE)".
    if (upperDefault == QLatin1String("CURRENT_DATE") && datatype == dtDate && expressions) return QStringLiteral("(CURRENT_DATE)");
    if (upperDefault == QLatin1String("CURRENT_TIME") && datatype == dtTime && expressions) return QStringLiteral("(CURRENT_TIME)");
    return QString();
}

void TMySQLSchemaMigrator::DoMigrateExternalFunction(int index, IKLR_ExternalFunction* source, IKLR_ExternalFunction* target) {
    TDefaultSchemaMigrator::DoMigrateExternalFunction(index, source, target);
    if (!SchemaTypesEqual()) return;
    auto* from = Supports<IKLR_MyUDF>(source);
    auto* to = Supports<IKLR_MyUDF>(target);
    if (!from || !to) return;
    // The library name is read through the general interface, the other two values through the
    // MySQL one.
    to->SetDLLName(source->GetDLLName());
    to->SetReturnType(from->GetReturnType());
    to->SetUDFType(from->GetUDFType());
}

int TMySQLSchemaMigrator::DefaultEngineNumber() {
    // Equal to kUnchosenEngineNumber, so a setting that is missing, unreadable or no number counts
    // as no choice in EngineForOtherServer.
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
    // The registration goes before the setting: option 1 with setting 4 gives 1, while an option
    // that is no number gives 4.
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
        const TMyTableType engine = EngineForOtherServer(index);
        // ttUnknown is not written, which leaves the table as the base made it, with no engine
        // chosen here.
        if (engine != ttUnknown) to->SetMyTableType(engine);
        return;
    }
    auto* from = Supports<IKLR_MyTable>(source);
    if (!from) return;
    to->SetMyTableType(from->GetMyTableType());
    // A null list leaves the merge sources of the new table as they are.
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
    to->SetTableComment(from->GetTableComment());
    to->SetServerOptions(from->GetServerOptions());
    to->SetPartitionClause(from->GetPartitionClause());
}

TMyTableType TMySQLSchemaMigrator::EngineForOtherServer(int index) {
    const int number = DefaultEngineNumber();
    // The bounds protect the array lookup, as the number comes from user settings. Number 4 gives
    // Heap, which is always available; number 1 gives InnoDB only if the target offers it, and
    // otherwise the warning is added and the table is treated as if nothing had been chosen.
    if (number != kUnchosenEngineNumber && number >= 0 && number < int(std::size(kEngineNumbers))) {
        const TMyTableType engine = kEngineNumbers[number];
        if (SmMySQLEngineAvailable(TargetSchema, engine)) return engine;
        AddMessage(index, mlWarning,
                   QStringLiteral("Table type \"%1\" not available in the target database, the table gets the "
                                  "server's default table type.")
                       .arg(SmMySQLEngineName(engine)));
    }
    // The server's default, unless it keeps no foreign keys (MyISAM, Aria): then InnoDB
    if (!ServerDefaultKeepsForeignKeys() && SmMySQLEngineAvailable(TargetSchema, ttInnoDB)) return ttInnoDB;
    return ttUnknown;
}

bool TMySQLSchemaMigrator::ServerDefaultKeepsForeignKeys() {
    // The schema is noted before the queries, so a failed or impossible read is remembered as
    // well. An empty answer is not asked for again until the target schema changes.
    if (m_engineSchema != TargetSchema) {
        m_engineSchema = TargetSchema;
        m_serverEngine.clear();
        TKLR_Connection* connection = TargetSchema ? TargetSchema->GetConnection() : nullptr;
        if (connection && connection->GetConnected()) {
            m_serverEngine = FirstValue(connection, QStringLiteral("SELECT @@default_storage_engine"));
            // servers before 5.5 name it storage_engine
            if (m_serverEngine.isEmpty()) m_serverEngine = FirstValue(connection, QStringLiteral("SELECT @@storage_engine"));
        }
    }
    // Without an answer there is no ground to override the server's default or to refuse a key.
    if (m_serverEngine.isEmpty()) return true;
    const TMyTableType engine = SmMySQLEngineOfName(m_serverEngine);
    return engine == ttInnoDB || engine == ttBerkeleyDB;
}

QString TMySQLSchemaMigrator::ForeignKeyNotKept(int index, IKLR_ForeignKeyConstraint* key) {
    auto engineOf = [&](const QString& sourceName, QString* name) {
        // The finished table is searched under its target name, so the source name has to go
        // through the same change of case and normalization. A table that is not found, or is no
        // MySQL table, gives no engine and does not stop the key.
        IKLR_BaseInterface* made =
            FindResultItem(otTable, NormalizeNameIfNeeded(index, ChangeCaseNameIfNeeded(sourceName), otUnknown, false));
        auto* table = made ? Supports<IKLR_MyTable>(made) : nullptr;
        if (!table) return std::optional<TMyTableType>();
        *name = made->GetName();
        return std::optional<TMyTableType>(table->GetMyTableType());
    };
    // Both ends are checked, the table that holds the key and the one it refers to, and the first
    // that cannot keep it supplies the reason.
    for (const QString& relation : {key->GetRelationName(), key->GetRefRelationName()}) {
        QString name;
        const std::optional<TMyTableType> engine = engineOf(relation, &name);
        if (!engine || EngineKeepsForeignKeys(*engine)) continue;
        // For ttUnknown the server's engine name is at hand: the call to EngineKeepsForeignKeys
        // just above has read it, and it cannot be empty here, because an empty name counts as
        // keeping foreign keys.
        const QString engineName = *engine == ttUnknown ? m_serverEngine : SmMySQLEngineName(*engine);
        return QStringLiteral("the table type \"%1\" of table \"%2\" keeps no foreign keys").arg(engineName, name);
    }
    return QString();
}

bool TMySQLSchemaMigrator::TargetMakesConstraint(TKLR_ConstraintType kind) {
    return kind == ctUniqueConstraint || TDefaultSchemaMigrator::TargetMakesConstraint(kind);
}

void TMySQLSchemaMigrator::MigrateConstraint(int index, IKLR_Constraint* source) {
    // Only keys from other servers are checked. Between two MySQL schemas the engines are copied
    // with the tables, and the key goes straight to the base.
    if (auto* key = Supports<IKLR_ForeignKeyConstraint>(source); key && !SchemaTypesEqual()) {
        const QString why = ForeignKeyNotKept(index, key);
        if (!why.isEmpty()) {
            AddMessage(index, mlError, QStringLiteral("Foreign key \"%1\" not made: %2.").arg(source->GetName(), why));
            return;
        }
    }
    TDefaultSchemaMigrator::MigrateConstraint(index, source);
}

void TMySQLSchemaMigrator::MigrateColumn(int index, IKLR_Column* source, IKLR_Column* target) {
    {
        // These guards hold for the base call only and restore the old values even if it throws.
        // Type and length start out empty, so a default can never be judged by the type of the
        // column before; with dtUnknown, ServerDefault finds nothing.
        const QScopedValueRollback<bool> key(m_keyColumn, InPrimaryKey(source));
        const QScopedValueRollback<QString> name(m_columnName, source->GetName());
        const QScopedValueRollback<TKLR_Datatype> datatype(m_columnDatatype, dtUnknown);
        const QScopedValueRollback<QString> length(m_columnLength, QString());
        TDefaultSchemaMigrator::MigrateColumn(index, source, target);
    }
    auto* to = Supports<IKLR_MyColumn>(target);
    if (!to) return;
    const TKLR_Datatype datatype = source->GetDatatype();
    if (!SchemaTypesEqual()) {
        // The type map gives unsigned types the signed MySQL type of the same size. UNSIGNED
        // restores the range: a dtWord8 value of 200 does not fit TINYINT, which ends at 127, but
        // does fit TINYINT UNSIGNED.
        to->SetUnsigned(datatype == dtWord8 || datatype == dtWord16 || datatype == dtWord32);
    }
    // Between two MySQL schemas this value does not last, as the source's own character set is
    // written over it further down.
    if (datatype == dtNText && TargetSchema->GetSchemaOptions()->SupportsFeature(1)) to->SetCharacterSet(QStringLiteral("utf8"));
    if (!SchemaTypesEqual()) return;
    auto* from = Supports<IKLR_MyColumn>(source);
    if (!from) return;
    to->SetUnsigned(from->GetUnsigned());
    to->SetZeroFill(from->GetZeroFill());
    to->SetBinary(from->GetBinary());
    // The values are set through the general column interface, and a null list leaves those of the
    // target untouched.
    if (KStringList* values = source->GetEnumValues()) target->SetEnumValues(*values);
    // The character set and collation, lost otherwise
    to->SetCharacterSet(from->GetCharacterSet());
    to->SetCollation(from->GetCollation());
    // What the server holds beside: a generated column's kind, the comment, the column's check
    to->SetGeneratedStored(from->GetGeneratedStored());
    to->SetComment(from->GetComment());
    to->SetColumnCheck(from->GetColumnCheck());
    to->SetDisplayWidth(from->GetDisplayWidth());
}
