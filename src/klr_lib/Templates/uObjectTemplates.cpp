/*
 * Produces the starting source text of new database objects and proposes their names, both from
 * templates with percent-sign placeholders. For source text, a file name is built from object type
 * and server, the file is loaded, and the general placeholders are filled before the special ones.
 * For most table-based names, FittedName fills a name template from the settings and shortens the
 * parts to the server's limit, and the result is then delimited. The functions keep no state
 * between calls, but those that read a setting need a store installed through SetSettings first.
 */
#include "uObjectTemplates.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>

#include "tvXMLParser.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_Exceptions.h"
#include "uSettings.h"

namespace {
const char* const kTemplatesUnit = "uObjectTemplates";

QString Setting(const char* name) { return Settings().GetSettingByName(QLatin1String(name)).GetAsString(); }

int ShortNameChars() { return Settings().GetSettingByName(QStringLiteral("TempShortNameChars")).GetAsInteger(); }

// Replaces every occurrence regardless of case, so %tab% in a template works like %TAB%. The text
// is taken by value; the caller's own string stays unchanged and the result has to be assigned.
QString Replaced(QString text, const QString& placeholder, const QString& value) {
    return text.replace(placeholder, value, Qt::CaseInsensitive);
}

// The text after the last "\", ":" or "/": the file-name part of a database or user name
QString FileNamePart(const QString& name) {
    // lastIndexOf gives -1 when a separator is absent, so with none of the three the cut is -1 and
    // mid(0) returns the whole name. "C:\data\SALES.FDB" gives "SALES.FDB", since the last
    // backslash lies behind the colon.
    const qsizetype cut = std::max({name.lastIndexOf(QLatin1Char('\\')), name.lastIndexOf(QLatin1Char(':')),
                                    name.lastIndexOf(QLatin1Char('/'))});
    return name.mid(cut + 1);
}

QString Delimited(IKLR_Schema* schema, const QString& name) {
    KLR_ASSERT(schema, kTemplatesUnit, "No schema");
    return schema->GetObjectDelimitedName(name, false);
}

// The empty prefix doubles as the sign that an object type has no template: TemplateFileName and
// GetTemplateText both test for it. A new type with a template therefore needs its case here.
QString TemplatePrefix(TKLR_ObjectType objectType) {
    switch (objectType) {
    case otView: return QStringLiteral("view_");
    case otTrigger: return QStringLiteral("trig_");
    case otStoredProcedure: return QStringLiteral("sproc_");
    case otStoredFunction: return QStringLiteral("sfunc_");
    case otStoredModule:
    case otStoredModuleBody: return QStringLiteral("smodb_");
    case otStoredModuleHeader: return QStringLiteral("smodh_");
    default: return QString();
    }
}

// The template text of a file: the user's copy when there is one, else the shipped one. A file
// that cannot be opened gives the empty text; a file without the element or attribute too.
QString LoadTemplate(const QString& fileName) {
    QString path = TEMPLATE_DIR() + fileName;
    // Existence alone decides. A user's copy that exists but cannot be opened gives the empty text
    // and does not fall back to the shipped file.
    if (!QFileInfo::exists(path)) path = ShippedTemplateFolder() + fileName;
    TtvXMLFile file;
    try {
        file.LoadFromFile(path);
    } catch (const EtvXMLFileOpenError&) {
        return QString();
    }
    TtvXMLNode* node = file.NodeByTagname(QStringLiteral("OBJECT_TEMPLATE"));
    return node ? TtvXMLAttribute::GetAsString(node->AttributeByName(QStringLiteral("SOURCE_TEMPLATE"))) : QString();
}

QString FillGeneralPlaceholders(IKLR_Schema* schema, QString text) {
    TKLR_Connection* connection = KLR_CurrentConnection();
    // The user named in the settings, else the current login's user, else the system's; an
    // empty company goes with the ", " before it ("by ann, " would be left otherwise)
    QString user = Setting("AppUser").trimmed();
    if (user.isEmpty() && connection) user = FileNamePart(connection->GetUserName());
    // USERNAME counts only when USER is not set at all, because the second argument is the default
    // for an unset variable.
    if (user.isEmpty()) user = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"));
    const QString company = Setting("AppCompany");
    // This must come before %COMPANY% is filled, while the comma and the placeholder still stand
    // together. "by %USER%, %COMPANY%" with user ann and no company becomes "by ann".
    if (company.trimmed().isEmpty()) text = Replaced(text, QStringLiteral(", %COMPANY%"), QString());
    text = Replaced(text, QStringLiteral("%USER%"), user);
    text = Replaced(text, QStringLiteral("%COMPANY%"), company);
    // %D, %B and %U have no closing percent sign and match the start of longer placeholders.
    // %USER% has to be filled before %U, which would otherwise turn it into the login name
    // followed by "SER%". A new placeholder beginning with one of these letters must likewise be
    // replaced above this line.
    text = Replaced(text, QStringLiteral("%D"), QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
    text = Replaced(text, QStringLiteral("%B"), FileNamePart(schema->GetName()));
    text = Replaced(text, QStringLiteral("%U"), connection ? FileNamePart(connection->GetUserName()) : QString());
    return text;
}

// A name template filled with the table (and column) name, shortened until it fits the
// server's length for the object type: the table and column parts are cut to M - 1, M - 2, ...
// characters. Raises the failure text followed by the template when it still does not fit once
// the parts are down to two characters, or at once when the limit leaves no room at all.
QString FittedName(IKLR_Schema* schema, const char* templateSetting, TKLR_ObjectType lengthOf, const char* failure,
                   const QString& tableName, const QString* columnName) {
    KLR_ASSERT(schema, kTemplatesUnit, "No schema");
    const QString templ = Setting(templateSetting);
    // QString::left returns the whole string for a negative count, so the setting is raised to at
    // least 0. The short form is taken once from the full table name and is not cut further by the
    // loop below.
    const QString shortTab = tableName.left(std::max(0, ShortNameChars()));
    // Leaves %FIELD% as it stands when no column is given. %TAB% does not match inside %SHORTTAB%,
    // so the order of these two replacements is free.
    auto build = [&](const QString& tab, const QString* column) {
        QString n = Replaced(templ, QStringLiteral("%TAB%"), tab);
        n = Replaced(n, QStringLiteral("%SHORTTAB%"), shortTab);
        if (column) n = Replaced(n, QStringLiteral("%FIELD%"), *column);
        return n;
    };
    QString name = build(tableName, columnName);
    IKLR_SchemaOptions* options = schema->GetSchemaOptions();
    KLR_ASSERT(options, kTemplatesUnit, "The schema has no options");
    const int limit = options->GetMaxIdentifierLength(lengthOf);
    const QString error = QLatin1String(failure) + templ;
    int i = 1;
    // Each pass cuts the original names afresh, one character shorter than the pass before. With
    // "PK_%TAB%", a limit of 31 and a table name of 31 characters, the first name has 34; cuts to
    // 30, 29 and 28 give 33, 32 and 31, which fits. The fixed text of the template is never
    // shortened.
    while (name.size() > limit) {
        // Stops a limit of 1 or less on the first pass. Without it, left would receive 0 or a
        // negative count, and a negative one returns the uncut name.
        if (limit - i < 1) throw Exception(error);
        const QString column = columnName ? columnName->left(limit - i) : QString();
        name = build(tableName.left(limit - i), columnName ? &column : nullptr);
        ++i;
        // i has already been raised here, so the parts just tried had limit - i + 1 characters,
        // which is two once i reaches limit - 1. A name that fits at that length is still
        // accepted.
        if (i >= limit - 1 && name.size() > limit) throw Exception(error);
    }
    return name;
}
}  // namespace

// The path is relative to the program's own folder: /opt/app/bin gives
// /opt/app/share/keldara/Template/. Without an application object the current folder takes its
// place. cleanPath resolves the ".." and drops a trailing slash, so the slash is added last;
// LoadTemplate appends file names directly.
QString ShippedTemplateFolder() {
    const QString bin = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return QDir::cleanPath(QDir(bin).absoluteFilePath(QStringLiteral("../share/keldara/Template"))) + QLatin1Char('/');
}

QString TemplateServerSuffix(TKLR_SchemaType schemaType) {
    switch (schemaType) {
    case stInterBase: return QStringLiteral("IB");
    case stFirebird: return QStringLiteral("Fb");
    case stMSSQL: return QStringLiteral("MSSQL");
    case stMimerSQL: return QStringLiteral("Mim");
    case stMySQL: return QStringLiteral("MySQL");
    case stOracle: return QStringLiteral("ORCL");
    case stNexusDB: return QStringLiteral("NxDB");
    default: return QString();
    }
}

// otView with stFirebird gives "view_Fb.otp". A server type without a suffix still gets a name,
// "view_.otp", because only the object type decides whether the result is empty.
QString TemplateFileName(TKLR_ObjectType objectType, TKLR_SchemaType schemaType) {
    const QString prefix = TemplatePrefix(objectType);
    return prefix.isEmpty() ? QString() : prefix + TemplateServerSuffix(schemaType) + QStringLiteral(".otp");
}

std::vector<TSettingDeclaration> ObjectTemplateSettings(int templatesKeyID) {
    static const std::pair<const char*, const char*> kValues[] = {
        {"UseTemplates", "1"},
        {"TempShortNameChars", "3"},
        {"TempConstraintPrimKey", "PK_%TAB%"},
        {"TempConstraintUnique", "U_%TAB%"},
        {"TempConstraintCheck", "C_%TAB%"},
        {"TempConstraintFK", "FK_%TAB%_%REFTAB%"},
        {"TempAutoIncGen", "%TAB%_GEN"},
        {"TempAutoIncTrigger", "%TAB%_ID"},
        {"TempAutoIndexASC", "%TAB%_%FIELD%_A"},
        {"TempAutoIndexDESC", "%TAB%_%FIELD%_D"},
        {"TempAutoUPPERField", "%TAB%_%FIELD%"},
        {"TempSUIDProcS", "%TAB%_S"},
        {"TempSUIDProcU", "%TAB%_U"},
        {"TempSUIDProcI", "%TAB%_I"},
        {"TempSUIDProcD", "%TAB%_D"},
        {"TempSUIDProcIU", "%TAB%_IU"},
        {"TempTrigger", "%TAB%_"},
        {"TempNameTAB", ""},
        {"TempNameVW", "V_"},
        {"TempNameIX", "I_%TAB%_"},
        {"TempNameDOM", "D_"},
        {"TempNameSP", "P_"},
        {"TempNameSF", "F_"},
        {"TempNameSEQ", ""},
        {"TempNameEX", ""},
        {"TempNameEF", "F_"},
        {"TempNameDEF", "DEF_"},
        {"TempNameRUL", "R_"},
        {"TempNameCODEVAR", "V_%FIELD%"},
        {"TempNameINPUTPARAM", "PIN_"},
        {"TempNameOUTPUTPARAM", "POUT_"},
        {"TempNameINOUTPARAM", "PIO_"},
        {"TemplateFolder", ""},
    };
    std::vector<TSettingDeclaration> items;
    int id = templatesKeyID;
    items.push_back(SettingKey("Templates", 0, id));
    // Identifiers follow the order of the table: with templatesKeyID 100, UseTemplates gets 101
    // and TempShortNameChars 102. Inserting an entry in the middle shifts the identifiers of all
    // later ones, including AppUser and AppCompany.
    for (const auto& [name, value] : kValues) items.push_back(SettingValue(name, templatesKeyID, ++id, value));
    items.push_back(SettingValue("AppUser", 0, ++id, ""));
    items.push_back(SettingValue("AppCompany", 0, ++id, ""));
    return items;
}

QString GetTemplateText(IKLR_Schema* schema, TKLR_ObjectType objectType) {
    // Checked before UseTemplates is read, so an unsupported object type raises even while
    // templates are switched off.
    if (TemplatePrefix(objectType).isEmpty()) throw Exception(QStringLiteral("Unsupported objecttype in GetTemplateText."));
    KLR_ASSERT(schema, kTemplatesUnit, "No schema");
    if (!Settings().GetSettingByName(QStringLiteral("UseTemplates")).GetAsBoolean()) return QString();
    const QString text = LoadTemplate(TemplateFileName(objectType, schema->GetSchemaType()));
    return text.isEmpty() ? text : FillGeneralPlaceholders(schema, text);
}

// column and sequence may be null; the delimited form of the given name is then used instead. Only
// InterBase and Firebird are accepted, and other servers raise even when templates are switched
// off.
QString GetAutoIncSpecialTemplateText(IKLR_Schema* schema, IKLR_Column* column, IKLR_Sequence* sequence,
                                      const QString& columnName, const QString& sequenceName) {
    KLR_ASSERT(schema, kTemplatesUnit, "No schema");
    const TKLR_SchemaType type = schema->GetSchemaType();
    if (type != stInterBase && type != stFirebird)
        throw Exception(QStringLiteral("Unsupported schematype in GetAutoIncSpecialTemplateText."));
    if (!Settings().GetSettingByName(QStringLiteral("UseTemplates")).GetAsBoolean()) return QString();
    QString text = LoadTemplate(QStringLiteral("autoinc_") + TemplateServerSuffix(type) + QStringLiteral(".otp"));
    if (text.isEmpty()) return text;
    // The general placeholders can go first without harming %COL% and %SEQ%, since none of them
    // begins with %C or %S followed by the same letters.
    text = FillGeneralPlaceholders(schema, text);
    text = Replaced(text, QStringLiteral("%COL%"), column ? column->GetDelimitedName() : Delimited(schema, columnName));
    text = Replaced(text, QStringLiteral("%SEQ%"),
                    sequence ? sequence->GetDelimitedName() : Delimited(schema, sequenceName));
    return text;
}

// Delimiters are added after fitting, so they do not count towards the length limit. With the
// default template, ORDERS becomes ORDERS_GEN before it is delimited.
QString GetNewAutoIncGenerator(IKLR_Schema* schema, const QString& tableName) {
    return Delimited(schema, FittedName(schema, "TempAutoIncGen", otSequence,
                                        "Unable to create generator name from template ", tableName, nullptr));
}

QString GetNewAutoIncTrigger(IKLR_Schema* schema, const QString& tableName) {
    return Delimited(schema, FittedName(schema, "TempAutoIncTrigger", otTrigger,
                                        "Unable to create trigger name from template ", tableName, nullptr));
}

QString GetNewPrimaryKey(IKLR_Schema* schema, const QString& tableName) {
    return Delimited(schema, FittedName(schema, "TempConstraintPrimKey", otConstraint,
                                        "Unable to create primary key name from template ", tableName, nullptr));
}

// A null schema or an empty option falls back to the double quote. "A""B" with its outer quotes
// becomes A"B. The size test keeps a lone quote mark, which both starts and ends with the
// delimiter, from being treated as a quoted name.
QString KLR_UndelimitedName(IKLR_Schema* schema, const QString& name) {
    IKLR_SchemaOptions* options = schema ? schema->GetSchemaOptions() : nullptr;
    QString quote = options ? options->GetOption(QStringLiteral("SO_OBJ_DELIMITER")) : QString();
    if (quote.isEmpty()) quote = QStringLiteral("\"");
    if (name.size() < 2 || !name.startsWith(quote) || !name.endsWith(quote)) return name;
    QString inner = name.mid(quote.size(), name.size() - 2 * quote.size());
    return inner.replace(quote + quote, quote);
}

QString GetNewTrigger(IKLR_Schema* schema, const QString& tableName) {
    return Delimited(schema, FittedName(schema, "TempTrigger", otTrigger, "Unable to create trigger name from template ",
                                        tableName, nullptr));
}

QString GetNewSUIDProcName(IKLR_Schema* schema, const QString& tableName, const QString& kind) {
    // kind completes the setting's name, so it must match a declared one: IU reads TempSUIDProcIU
    // and gives ORDERS_IU by default. The byte array is a named local because FittedName receives
    // a bare pointer into it.
    const QByteArray setting = QByteArrayLiteral("TempSUIDProc") + kind.toLatin1();
    return Delimited(schema, FittedName(schema, setting.constData(), otStoredProcedure,
                                        "Unable to create procedure name from template ", tableName, nullptr));
}

// Table and column share one maximum length, so the longer part loses characters first. With
// "%TAB%_%FIELD%_A" and a limit of 10, ORDERS and CUSTOMER end as ORD_CUS_A, after the cut to four
// characters still gave 11.
QString GetNewAutoIndexField(IKLR_Schema* schema, const QString& tableName, const QString& columnName,
                             TIndexSortOrder sortOrder) {
    return Delimited(schema, FittedName(schema, sortOrder == soAscending ? "TempAutoIndexASC" : "TempAutoIndexDESC",
                                        otIndex, "Unable to create index name from template ", tableName, &columnName));
}

// The fitted name is returned without delimiters, unlike that of GetNewAutoIndexField.
QString GetNewAutoUpperTrigger(IKLR_Schema* schema, const QString& tableName, const QString& columnName) {
    return FittedName(schema, "TempAutoUPPERField", otTrigger, "Unable to create trigger name from template ", tableName,
                      &columnName);
}

QString GetNewCodeVariable(IKLR_Schema* schema, const QString& columnName) {
    QString name = Setting("TempNameCODEVAR");
    const qsizetype at = name.indexOf(QStringLiteral("%FIELD%"), 0, Qt::CaseInsensitive);
    // 7 is the length of "%FIELD%". Only the first occurrence is filled, and the name is not
    // fitted to a length limit. A setting without the placeholder is used as the whole name.
    if (at >= 0) name.replace(at, 7, columnName);
    return Delimited(schema, name);
}

// These settings are plain prefixes put before the name, with no placeholders filled: ID as an
// input parameter becomes PIN_ID by default. A result parameter gets no prefix.
QString GetNewParameterName(IKLR_Schema* schema, const QString& name, TKLR_RoutineParamType parameterType) {
    QString prefix;
    switch (parameterType) {
    case rptIn: prefix = Setting("TempNameINPUTPARAM"); break;
    case rptOut: prefix = Setting("TempNameOUTPUTPARAM"); break;
    case rptInOut: prefix = Setting("TempNameINOUTPARAM"); break;
    case rptResult: break;
    }
    return Delimited(schema, prefix + name);
}

// A non-empty templateText takes precedence over the setting. The name comes back neither
// delimited nor shortened, and object types outside the switch give an empty one. By default an
// index on ORDERS starts as I_ORDERS_.
QString GetNewObjectName(TKLR_ObjectType objectType, const QString& tableName, const QString& templateText) {
    const char* key = nullptr;
    switch (objectType) {
    case otTable: key = "TAB"; break;
    case otView: key = "VW"; break;
    case otIndex: key = "IX"; break;
    case otDomain: key = "DOM"; break;
    case otStoredProcedure: key = "SP"; break;
    case otStoredFunction: key = "SF"; break;
    case otSequence: key = "SEQ"; break;
    // ObjectTemplateSettings declares no plain "TempName", so for a constraint the caller is
    // expected to pass templateText.
    case otConstraint: key = ""; break;
    case otException: key = "EX"; break;
    case otExternalFunction: key = "EF"; break;
    case otDefault: key = "DEF"; break;
    case otRule: key = "RUL"; break;
    default: return QString();
    }
    QString name = templateText;
    if (name.isEmpty()) name = Settings().GetSettingByName(QStringLiteral("TempName") + QLatin1String(key)).GetAsString();
    name = Replaced(name, QStringLiteral("%TAB%"), tableName);
    return Replaced(name, QStringLiteral("%SHORTTAB%"), tableName.left(std::max(0, ShortNameChars())));
}

QString GetRefTabName(const QString& refTableName, const QString& name) {
    // The foreign key setting decides, not the name passed in, where %SHORTTAB% may already be
    // filled. If the setting uses %SHORTTAB%, the referenced table is shortened as well: CUSTOMER
    // becomes CUS with three characters. toUpper makes the test ignore case, as Replaced does.
    const bool shortened = Setting("TempConstraintFK").toUpper().contains(QStringLiteral("%SHORTTAB%"));
    return Replaced(name, QStringLiteral("%REFTAB%"), shortened ? refTableName.left(std::max(0, ShortNameChars())) : refTableName);
}
