// Object source templates and name templates.
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QDirIterator>

#include "KlrInterfaceStubs.h"
#include "KlrTestSupport.h"
#include "tvSettings.h"
#include "tvXMLParser.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uObjectTemplates.h"
#include "uSettings.h"

namespace {

// Gives one length limit for all object types and counts the questions per type, so a test can see
// which limit a name function asks for.
class TestOptions : public klrstub::Stub_IKLR_SchemaOptions {
public:
    int MaxLength = 31;
    std::map<TKLR_ObjectType, int> Asked;
    int GetMaxIdentifierLength(TKLR_ObjectType objectType) override {
        ++Asked[objectType];
        return MaxLength;
    }
};

// Names with lower-case letters or blanks are quoted, as a server with upper-case identifiers does
class TestSchema : public klrstub::Stub_IKLR_Schema {
public:
    TKLR_SchemaType Type = stFirebird;
    QString Name = QStringLiteral("localhost:/srv/db/emp.fdb");
    TestOptions Options;
    TKLR_SchemaType GetSchemaType() override { return Type; }
    QString GetName() override { return Name; }
    IKLR_SchemaOptions* GetSchemaOptions() override { return &Options; }
    QString GetObjectDelimitedName(const QString& name, bool) override {
        // Digits and underscores are unchanged by toUpper, so PK_EMPLOYEE stays bare, while
        // Emp_GEN gets quotes. Tests rely on this to see whether a function delimits its result.
        return name == name.toUpper() && !name.contains(QLatin1Char(' ')) ? name : QLatin1Char('"') + name + QLatin1Char('"');
    }
};

// The user name is a plain field, so a test can change it while the connection is already
// registered as the current one.
class UserConnection : public TKLR_Connection {
public:
    QString User;
    QString GetUserName() override { return User; }
};

class TestColumn : public klrstub::Stub_IKLR_Column {
public:
    // Already delimited, and different from any name passed as text, so a result shows which of
    // the two was used.
    QString GetDelimitedName() override { return QStringLiteral("\"Id\""); }
};

// The settings the template functions read, in a store of the test's own
class Templates : public ::testing::Test {
protected:
    Templates() : home(true) {
        // Settings must be declared before a test sets or reads them by name.
        store.Declare(ObjectTemplateSettings(1000));
        SetSettings(&store);
    }
    // The global settings pointer is cleared in the destructor body, which runs before the members
    // are destroyed, so it never points to a dead store.
    ~Templates() override { SetSettings(nullptr); }
    // Values go in as text whatever the setting's type, for instance "4" for a count and "0" for a
    // switch.
    void Set(const char* name, const QString& value) { store.GetSettingByName(QLatin1String(name)).SetAsString(value); }
    // Writes into the user's template folder, creating it when needed. The text goes into the
    // SOURCE_TEMPLATE attribute of an OBJECT_TEMPLATE element, the same layout the shipped files
    // have.
    void WriteUserTemplate(const QString& fileName, const QString& text) {
        QDir().mkpath(TEMPLATE_DIR());
        TtvXMLFile file;
        TtvXMLNode* node = file.AddNode(QStringLiteral("OBJECT_TEMPLATE"));
        node->AddAttribute(QStringLiteral("SCHEMA"), QStringLiteral("test"));
        node->AddAttribute(QStringLiteral("SOURCE_TEMPLATE"), text);
        file.SaveToFile(TEMPLATE_DIR() + fileName);
    }

    klrtest::TempDir home;
    TtvSettings store;
    TestSchema schema;
};

}  // namespace

TEST_F(Templates, NamesOfTheEmployeeTable) {
    const QString t = QStringLiteral("EMPLOYEE");
    EXPECT_EQ(GetNewAutoIncGenerator(&schema, t), QStringLiteral("EMPLOYEE_GEN"));
    EXPECT_EQ(GetNewAutoIncTrigger(&schema, t), QStringLiteral("EMPLOYEE_ID"));
    EXPECT_EQ(GetNewPrimaryKey(&schema, t), QStringLiteral("PK_EMPLOYEE"));
    EXPECT_EQ(GetNewTrigger(&schema, t), QStringLiteral("EMPLOYEE_"));
    EXPECT_EQ(GetNewSUIDProcName(&schema, t, QStringLiteral("IU")), QStringLiteral("EMPLOYEE_IU"));
    EXPECT_EQ(GetNewSUIDProcName(&schema, t, QStringLiteral("S")), QStringLiteral("EMPLOYEE_S"));
    EXPECT_EQ(GetNewAutoIndexField(&schema, t, QStringLiteral("EMP_NO"), soAscending), QStringLiteral("EMPLOYEE_EMP_NO_A"));
    EXPECT_EQ(GetNewAutoIndexField(&schema, t, QStringLiteral("EMP_NO"), soMultiDirectional),
              QStringLiteral("EMPLOYEE_EMP_NO_D"));
    EXPECT_EQ(GetNewObjectName(otDomain, t, QString()), QStringLiteral("D_"));
    EXPECT_EQ(GetNewObjectName(otIndex, t, QString()), QStringLiteral("I_EMPLOYEE_"));
    EXPECT_EQ(GetNewObjectName(otTable, t, QString()), QString());
    // A template passed in is used in place of a setting. The short form of the table is its first
    // three characters by default: EMPLOYEE gives EMP.
    EXPECT_EQ(GetNewObjectName(otConstraint, t, QStringLiteral("U_%TAB%_%SHORTTAB%")), QStringLiteral("U_EMPLOYEE_EMP"));
    EXPECT_EQ(GetNewObjectName(otColumn, t, QStringLiteral("X_%TAB%")), QString()) << "no default name for columns";
    // Constraints have no default template, so an empty one ends in a missing setting. Tables and
    // columns above answer an empty name instead.
    EXPECT_THROW(GetNewObjectName(otConstraint, t, QString()), ETVSettingNotFound);
    EXPECT_EQ(GetNewCodeVariable(&schema, QStringLiteral("EMP_NO")), QStringLiteral("V_EMP_NO"));
    EXPECT_EQ(GetNewParameterName(&schema, QStringLiteral("X"), rptIn), QStringLiteral("PIN_X"));
    EXPECT_EQ(GetNewParameterName(&schema, QStringLiteral("X"), rptOut), QStringLiteral("POUT_X"));
    EXPECT_EQ(GetNewParameterName(&schema, QStringLiteral("X"), rptInOut), QStringLiteral("PIO_X"));
    EXPECT_EQ(GetNewParameterName(&schema, QStringLiteral("X"), rptResult), QStringLiteral("X"));
    // delimited by the schema, except the upper-case copy trigger
    EXPECT_EQ(GetNewAutoIncGenerator(&schema, QStringLiteral("Emp")), QStringLiteral("\"Emp_GEN\""));
    // The result has lower-case letters but no quotes; the generator name above, built from the
    // same table, has them.
    EXPECT_EQ(GetNewAutoUpperTrigger(&schema, QStringLiteral("Emp"), QStringLiteral("Name")), QStringLiteral("Emp_Name"));
    EXPECT_EQ(GetNewParameterName(&schema, QStringLiteral("x"), rptIn), QStringLiteral("\"PIN_x\""));
    // Two generator names were asked for above, EMPLOYEE and Emp, each asking for the sequence
    // limit once. The GetNewObjectName calls take no schema, so they add nothing to the constraint
    // and index counts.
    EXPECT_EQ(schema.Options.Asked[otSequence], 2);
    EXPECT_EQ(schema.Options.Asked[otConstraint], 1);
    EXPECT_EQ(schema.Options.Asked[otIndex], 2);
    EXPECT_EQ(schema.Options.Asked[otStoredProcedure], 2);
}

TEST_F(Templates, FittingToTheServersLength) {
    const QString table40 = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789WXYZ");
    ASSERT_EQ(table40.size(), 40);
    // the tries use 30, 29, 28 and 27 characters; the fourth fits
    EXPECT_EQ(GetNewAutoIncGenerator(&schema, table40), table40.left(27) + QStringLiteral("_GEN"));
    // At 22 the name has 22 + 7 + 2 = 31 characters; at 23 it would have 32. COLUMN has six
    // characters, so a cut to 22 leaves it whole.
    EXPECT_EQ(GetNewAutoIndexField(&schema, table40, QStringLiteral("COLUMN"), soAscending),
              table40.left(22) + QStringLiteral("_COLUMN_A"))
        << "the column part is cut to the same length as the table part";

    // a template without %TAB% that is too long never fits
    Set("TempAutoIncGen", QStringLiteral("A_GENERATOR_NAME_THAT_IS_FAR_TOO_LONG"));
    try {
        GetNewAutoIncGenerator(&schema, QStringLiteral("EMPLOYEE"));
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Unable to create generator name from template A_GENERATOR_NAME_THAT_IS_FAR_TOO_LONG"));
    }
    Set("TempAutoIncGen", QStringLiteral("%TAB%_GEN"));
    // a name that fits at the try with two characters of the table is answered
    schema.Options.MaxLength = 5;
    EXPECT_EQ(GetNewPrimaryKey(&schema, QStringLiteral("EMPLOYEE")), QStringLiteral("PK_EM"));
    // PK_EMP and PK_EM are both too long. The retries stop at two characters, so PK_E is not tried
    // and the call fails, with the unexpanded template in the message.
    schema.Options.MaxLength = 4;
    try {
        GetNewPrimaryKey(&schema, QStringLiteral("EMPLOYEE"));
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Unable to create primary key name from template PK_%TAB%"));
    }

    // small limits end with an answer or the failure, never a loop (the first try already
    // takes one character less than the limit)
    Set("TempAutoIncGen", QStringLiteral("%TAB%"));
    // The template is now just %TAB%, so the name is as long as the cut. Limit 3 starts at two
    // characters and gives EM, limit 2 starts at one and gives E. Limit 1 leaves no characters,
    // and 0 and -1 must fail the same way without counting down forever.
    struct Small {
        int limit;
        const char* expected;  // nullptr: the failure
    } small[] = {{3, "EM"}, {2, "E"}, {1, nullptr}, {0, nullptr}, {-1, nullptr}};
    for (const Small& s : small) {
        schema.Options.MaxLength = s.limit;
        if (s.expected)
            EXPECT_EQ(GetNewAutoIncGenerator(&schema, QStringLiteral("EMPLOYEE")), QLatin1String(s.expected)) << s.limit;
        else
            EXPECT_THROW(GetNewAutoIncGenerator(&schema, QStringLiteral("EMPLOYEE")), Exception) << s.limit;
    }
}

TEST_F(Templates, PlaceholdersIgnoreCaseAndTheCodeVariableReplacesOnce) {
    Set("TempAutoIncGen", QStringLiteral("%tab%_gen"));
    Set("TempAutoIndexASC", QStringLiteral("IX_%Field%_%shorttab%"));
    // The first placeholder is replaced and the second stays in the name as text. Its lower-case
    // letters then make the schema quote the result.
    Set("TempNameCODEVAR", QStringLiteral("V_%FIELD%_%field%"));
    EXPECT_EQ(GetNewAutoIncGenerator(&schema, QStringLiteral("EMPLOYEE")), QStringLiteral("\"EMPLOYEE_gen\""));
    EXPECT_EQ(GetNewAutoIndexField(&schema, QStringLiteral("EMPLOYEE"), QStringLiteral("NO"), soAscending),
              QStringLiteral("IX_NO_EMP"));
    EXPECT_EQ(GetNewCodeVariable(&schema, QStringLiteral("EMP_NO")), QStringLiteral("\"V_EMP_NO_%field%\""));

    // the referenced table: in full, or cut when the foreign key template uses the short name
    EXPECT_EQ(GetRefTabName(QStringLiteral("DEPARTMENT"), QStringLiteral("FK_EMPLOYEE_%REFTAB%")),
              QStringLiteral("FK_EMPLOYEE_DEPARTMENT"));
    Set("TempConstraintFK", QStringLiteral("FK_%shorttab%_%REFTAB%"));
    // Four characters instead of three, which turns DEPARTMENT into DEPA.
    Set("TempShortNameChars", QStringLiteral("4"));
    EXPECT_EQ(GetRefTabName(QStringLiteral("DEPARTMENT"), QStringLiteral("FK_EMPL_%reftab%")), QStringLiteral("FK_EMPL_DEPA"));
}

TEST_F(Templates, SourceTemplatesAndTheirPlaceholders) {
    Set("AppUser", QStringLiteral("Ann"));
    Set("AppCompany", QStringLiteral("Keldara & Co"));
    // One placeholder per field, separated by bars, so each can be checked alone. An empty value
    // still leaves its field, so the split gives five parts even when %U is empty.
    WriteUserTemplate(QStringLiteral("view_Fb.otp"), QStringLiteral("%user%|%COMPANY%|%B|%U|%d"));
    // A host with a path, a path alone, a host with a Windows path, and a bare name. The part
    // after the last slash, backslash or colon is what %B must give.
    struct Case {
        const char* schemaName;
        const char* fileNamePart;
    } cases[] = {{"localhost:/srv/db/emp.fdb", "emp.fdb"},
                 {"/srv/db/emp.fdb", "emp.fdb"},
                 {"server:C:\\db\\emp.gdb", "emp.gdb"},
                 {"emp.fdb", "emp.fdb"}};
    // A connection left registered by another test would fill %U and spoil the check for an empty
    // user.
    ASSERT_EQ(KLR_CurrentConnection(), nullptr);
    for (const Case& c : cases) {
        schema.Name = QLatin1String(c.schemaName);
        const QStringList parts = GetTemplateText(&schema, otView).split(QLatin1Char('|'));
        ASSERT_EQ(parts.size(), 5);
        EXPECT_EQ(parts[0], QStringLiteral("Ann"));
        EXPECT_EQ(parts[1], QStringLiteral("Keldara & Co"));
        EXPECT_EQ(parts[2], QLatin1String(c.fileNamePart)) << c.schemaName;
        EXPECT_EQ(parts[3], QString()) << "no current connection: no user";
        EXPECT_FALSE(parts[4].isEmpty());
        EXPECT_FALSE(parts[4].contains(QLatin1Char('%')));
    }

    // "%U": the file-name part of the current connection's user name
    schema.Name = QStringLiteral("emp.fdb");
    UserConnection connection;
    KLR_SetCurrentConnection(&connection);
    // The same rule as for %B, with the backslash, slash and colon as separators and a plain name
    // unchanged.
    for (const char* user : {"ann", "CORP\\ann", "realm/ann", "ldap:ann"}) {
        connection.User = QLatin1String(user);
        EXPECT_EQ(GetTemplateText(&schema, otView).split(QLatin1Char('|')).value(3), QStringLiteral("ann")) << user;
    }
    // Must come before connection goes out of scope, as the current connection is kept as a
    // pointer to this local object.
    KLR_SetCurrentConnection(nullptr);

    // the user's copy is read before the shipped one; without one the shipped file serves
    schema.Type = stInterBase;
    const QString shipped = GetTemplateText(&schema, otStoredProcedure);
    EXPECT_TRUE(shipped.contains(QStringLiteral("SUSPEND;"))) << qPrintable(shipped);
    EXPECT_TRUE(shipped.contains(QStringLiteral("Ann")));
    // The same call answers the new text at once, so templates are read again on each request and
    // not kept from the call before.
    WriteUserTemplate(QStringLiteral("sproc_IB.otp"), QStringLiteral("mine"));
    EXPECT_EQ(GetTemplateText(&schema, otStoredProcedure), QStringLiteral("mine"));

    // ADO and ODBC schemas look for the files without a suffix
    for (TKLR_SchemaType t : {stADO, stODBC}) {
        schema.Type = t;
        EXPECT_EQ(TemplateFileName(otView, t), QStringLiteral("view_.otp"));
        WriteUserTemplate(QStringLiteral("view_.otp"), QStringLiteral("generic view"));
        EXPECT_EQ(GetTemplateText(&schema, otView), QStringLiteral("generic view"));
    }
    // no file at all, or a file without the element: no template
    schema.Type = stNexusDB;
    EXPECT_EQ(GetTemplateText(&schema, otStoredModuleHeader), QString());
    {
        TtvXMLFile empty;
        // The file is well formed but has no OBJECT_TEMPLATE element. That counts as having no
        // template and raises no error.
        empty.AddNode(QStringLiteral("SOMETHING_ELSE"));
        empty.SaveToFile(TEMPLATE_DIR() + QStringLiteral("smodh_NxDB.otp"));
    }
    EXPECT_EQ(GetTemplateText(&schema, otStoredModuleHeader), QString());

    // "UseTemplates" 0 makes every source template empty, although the files exist
    Set("UseTemplates", QStringLiteral("0"));
    schema.Type = stADO;
    EXPECT_EQ(GetTemplateText(&schema, otView), QString());
    schema.Type = stFirebird;
    EXPECT_EQ(GetAutoIncSpecialTemplateText(&schema, nullptr, nullptr, QStringLiteral("ID"), QStringLiteral("G")), QString());

    // An unsupported object type throws even while templates are switched off, so the type check
    // does not depend on the switch.
    try {
        GetTemplateText(&schema, otTable);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Unsupported objecttype in GetTemplateText."));
    }
}

TEST_F(Templates, AutoIncrementBody) {
    EXPECT_EQ(TemplateFileName(otStoredModule, stOracle), QStringLiteral("smodb_ORCL.otp"));
    WriteUserTemplate(QStringLiteral("autoinc_Fb.otp"), QStringLiteral("NEW.%COL% = NEXT VALUE FOR %seq%; /* %B */"));
    // The sequence name is delimited by the schema, so emp_gen gets quotes. The general
    // placeholders such as %B are filled in here too.
    EXPECT_EQ(GetAutoIncSpecialTemplateText(&schema, nullptr, nullptr, QStringLiteral("ID"), QStringLiteral("emp_gen")),
              QStringLiteral("NEW.ID = NEXT VALUE FOR \"emp_gen\"; /* emp.fdb */"));
    TestColumn column;
    // When a column is given, its delimited name wins over the name passed as text. G is all upper
    // case and stays bare.
    EXPECT_EQ(GetAutoIncSpecialTemplateText(&schema, &column, nullptr, QStringLiteral("ignored"), QStringLiteral("G")),
              QStringLiteral("NEW.\"Id\" = NEXT VALUE FOR G; /* emp.fdb */"));
    schema.Type = stInterBase;
    EXPECT_TRUE(GetAutoIncSpecialTemplateText(&schema, nullptr, nullptr, QStringLiteral("ID"), QStringLiteral("G"))
                    .contains(QStringLiteral("GEN_ID(G, 1)")))
        << "the shipped InterBase body";
    for (TKLR_SchemaType t : {stODBC, stADO, stMSSQL, stMySQL, stOracle}) {
        schema.Type = t;
        try {
            GetAutoIncSpecialTemplateText(&schema, nullptr, nullptr, QStringLiteral("ID"), QStringLiteral("G"));
            // Records the failure and goes on, so one run reports all schema types that wrongly
            // gave a text; FAIL would leave the test at the first.
            ADD_FAILURE() << int(t);
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Unsupported schematype in GetAutoIncSpecialTemplateText."));
        }
    }
}

// Every shipped template is a well-formed file with a source text
TEST(ShippedTemplates, EveryFileHasASourceText) {
    const QString folder = ShippedTemplateFolder();
    QDirIterator it(folder, {QStringLiteral("*.otp")}, QDir::Files);
    // Without a count, the loop would pass on a missing or empty folder, as it would have nothing
    // to check.
    int count = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        TtvXMLFile file;
        ASSERT_NO_THROW(file.LoadFromFile(path)) << qPrintable(path);
        TtvXMLNode* node = file.NodeByTagname(QStringLiteral("OBJECT_TEMPLATE"));
        // Stops here when the element is missing, because node is dereferenced next.
        ASSERT_TRUE(node) << qPrintable(path);
        EXPECT_FALSE(TtvXMLAttribute::GetAsString(node->AttributeByName(QStringLiteral("SOURCE_TEMPLATE"))).isEmpty())
            << qPrintable(path);
        ++count;
    }
    // view, trigger, procedure and function for every server, modules, the auto-increment bodies
    EXPECT_GE(count, 30) << qPrintable(folder);
    // Looks from the other side: the names TemplateFileName builds must exist in the folder, so a
    // renamed file or changed suffix is caught even if all present files are valid.
    for (TKLR_SchemaType t : {stODBC, stInterBase, stADO, stFirebird, stMSSQL, stMimerSQL, stMySQL, stOracle, stNexusDB})
        for (TKLR_ObjectType o : {otView, otTrigger, otStoredProcedure})
            EXPECT_TRUE(QFileInfo::exists(folder + TemplateFileName(o, t))) << qPrintable(TemplateFileName(o, t));
}
