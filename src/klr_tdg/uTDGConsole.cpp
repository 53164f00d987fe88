/*
 * Turns the command line into one of two jobs, filling a database from a project file or testing
 * that it can be reached, and answers with an exit code. TDGMain checks the switches, then hands a
 * run to TTDGRunner or a test to TTDGConnections; both get their connection from
 * CollectParameters. A run connects first, then makes the schema, the engine and the projects,
 * since each is bound to what was made before it, and the runner's destructor takes them apart in
 * a fixed order. Errors travel as exceptions: the lower levels log them and raise them again, and
 * TDGMain turns them into ceFatal.
 */
#include "uTDGConsole.h"

#include <chrono>
#include <random>
#include <thread>

#include <QtCore/QCoreApplication>

#include "tvSettings.h"
#include "uConsoleConnections.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_Object.h"
#include "uKLR_SchemaFactory.h"
#include "uSettings.h"
#include "uTDGWordLists.h"
#include "uTFillStructureEngineZNR.h"

namespace {

// Tabs line up the second column of the usage text, so a short entry takes more of them than a
// long one: 7 after "-?|-h", but 1 after the -t line.
QString Tabs(int n) { return QString(n, QLatin1Char('\t')); }

// True for the two jobs that need a database. The help switch is left out, so "-h" alone passes
// TDGCheckParameters without a user name or password.
bool IsCommand(const TConsoleProgram& p) {
    return p.FindCmdLineSwitch({"t", "test", "r", "run"});
}

}  // namespace

// Builds a chain of two keys with one value per word list under the second. The middle number of
// an entry repeats the last number of its parent: "TestDataGenerator" names 348, the number of
// "Tools", and the values name 21400. List 0 gets 21401, list 1 gets 21402, so the numbers follow
// the order of TExternalDataKind.
std::vector<TSettingDeclaration> TDGWordListSettings() {
    std::vector<TSettingDeclaration> items = {SettingKey("Tools", 0, 348), SettingKey("TestDataGenerator", 348, 21400)};
    for (int k = 0; k < WORD_LIST_KIND_COUNT; ++k) {
        const TWordListInfo& info = WordListInfo(TExternalDataKind(k));
        items.push_back(SettingValue(info.PasswordSetting, 21400, 21401 + k, info.DefaultPassword));
    }
    return items;
}

void TDGApplyWordListSettings(TWordListArchives& archives) {
    TtvSettings settings;
    settings.SetSoftwareRegKey(KLR_REGISTRY_ROOT.mid(9));
    // Declared before the read, so the settings asked for below exist with their defaults even
    // when ReadSettings throws.
    settings.Declare(TDGWordListSettings());
    try {
        settings.ReadSettings();
    } catch (const std::exception&) {
        // an unreadable store leaves the defaults
    }
    for (int k = 0; k < WORD_LIST_KIND_COUNT; ++k) {
        const TWordListInfo& info = WordListInfo(TExternalDataKind(k));
        const QString v = settings.GetSettingByName(QString::fromLatin1(info.PasswordSetting)).GetAsString();
        // A password stored as empty text counts as not stored, so it cannot displace the list's
        // own default.
        archives.SetPassword(TExternalDataKind(k), v.isEmpty() ? QString::fromLatin1(info.DefaultPassword) : v);
    }
}

QString TDGTitle() { return QStringLiteral("Command Line Test Data Generator v1.1.1"); }

QString TDGUsageText() {
    const QStringList lines = {
        QStringLiteral("Usage: klr_tdg <command> <parameters> [options]"),
        QStringLiteral("The following commands are available:"),
        QStringLiteral("-?|-h") + Tabs(7) + QStringLiteral("Show this help"),
        QStringLiteral("-t[est] <-dbt[ype] dbtype> <-data[base] database-spec>") + Tabs(1) + QStringLiteral("Test connection"),
        QStringLiteral("-r[run] <-dbt[ype] dbtype> <-data[base] database-spec> <-input filename-spec>") + Tabs(1) +
            QStringLiteral("Run"),
        QString(),
        QStringLiteral("The following parameters are required: "),
        QStringLiteral("-u[ser] username") + Tabs(2) + QStringLiteral("Database username"),
        QStringLiteral("-p[assword] password") + Tabs(2) + QStringLiteral("Database password"),
        QString(),
        QStringLiteral("The following options are available:"),
        QStringLiteral("-v[erbose]") + Tabs(3) + QStringLiteral("Verbose (screen output)"),
        QStringLiteral("-o[output] \"filename\"") + Tabs(2) + QStringLiteral("Output filename for log"),
        QString(),
        QStringLiteral("The following database types (dbtype) are available: "),
        QStringLiteral("IB") + Tabs(2) + QStringLiteral("Borland InterBase"),
        QStringLiteral("FB") + Tabs(2) + QStringLiteral("Firebird"),
        QStringLiteral("MSSQL") + Tabs(2) + QStringLiteral("Microsoft SQL Server"),
        QStringLiteral("MYSQL") + Tabs(2) + QStringLiteral("MySQL"),
        QStringLiteral("ORCL") + Tabs(2) + QStringLiteral("Oracle Database"),
        QString(),
        QStringLiteral("<database-spec> is: "),
        QStringLiteral("IB") + Tabs(2) + QStringLiteral("An InterBase connect string with optional server name"),
        QStringLiteral("FB") + Tabs(2) + QStringLiteral("A Firebird connect string with optional server name"),
        QStringLiteral("MSSQL") + Tabs(2) + QStringLiteral("server[\\instance]:database"),
        QStringLiteral("MYSQL") + Tabs(2) + QStringLiteral("server:database"),
        QStringLiteral("ORCL") + Tabs(2) + QStringLiteral("tns_name:schema"),
    };
    return lines.join(QStringLiteral("\n\r"));
}

// Collects the messages instead of stopping at the first, so the user sees at once what is
// missing. A bare "-r" gives four: input, database, user name and password, the last one only
// while the environment variable is not set.
QStringList TDGCheckParameters(const TConsoleProgram& p) {
    QStringList m;
    if (!p.FindCmdLineSwitch({"?", "h", "r", "run", "t", "test"})) m << QStringLiteral("No command switch found.");
    // Only a run reads a project file, so -t does without this parameter.
    if (p.FindCmdLineSwitch({"r", "run"}) && !p.FindCmdLineSwitch({"input"}))
        m << QStringLiteral("Required parameter \"%1\" not found [input filename]").arg(QStringLiteral("input"));
    if (IsCommand(p)) {
        if (!p.FindCmdLineSwitch({"data", "database"}))
            m << QStringLiteral("Required parameter \"%1\" or \"%2\" not found [database]").arg(QStringLiteral("data"), QStringLiteral("database"));
        if (!p.FindCmdLineSwitch({"u", "user"}))
            m << QStringLiteral("Required parameter \"%1\" or \"%2\" not found [username]").arg(QStringLiteral("u"), QStringLiteral("user"));
        // CollectParameters passes the same variable name to PasswordValue. The two must keep
        // naming the same one, or a password accepted here would not be found there.
        if (!p.FindCmdLineSwitch({"p", "password"}) && !TConsoleProgram::HasEnvironmentValue(KLR_TDG_PASSWORD_ENV))
            m << QStringLiteral("Required parameter \"%1\" or \"%2\" not found [password]").arg(QStringLiteral("p"), QStringLiteral("password"));
        // The log file is optional; an output switch without a filename is what gets refused.
        if (p.OutputRequested() && p.OutputFileName().isEmpty())
            m << QStringLiteral("No valid combination of \"%1\" or \"%2\" and a filename found.").arg(QStringLiteral("o"), QStringLiteral("output"));
    }
    return m;
}

// ------------------------------------------------------------------------------ connections

TTDGConnections::TTDGConnections(TConsoleProgram& program) : m_program(program) {}

// Also disconnects a connection that never opened or that TestConnection has closed already.
// Whatever that raises is dropped, because an exception leaving a destructor would end the
// program.
TTDGConnections::~TTDGConnections() {
    if (m_connection) {
        try {
            m_connection->Disconnect();
        } catch (...) {
        }
    }
}

TKLR_ConnectionType TTDGConnections::ConnectionTypeFromSwitch(const QString& value) {
    const QString v = value.toUpper();
    if (v.isEmpty() || v == QLatin1String("IB")) return ctInterBase;
    if (v == QLatin1String("FB")) return ctFirebird;
    if (v == QLatin1String("MSSQL")) return ctMSSQL;
    if (v == QLatin1String("MYSQL")) return ctMySQL;
    if (v == QLatin1String("ORCL")) return ctOracle;
    throw Exception(QStringLiteral("Unknown DB type"));
}

// Makes and fills in a connection but does not open it. A second call replaces the connection held
// so far, so pointers taken from Connection() before it no longer hold.
void TTDGConnections::CollectParameters() {
    try {
        const TKLR_ConnectionType type = ConnectionTypeFromSwitch(m_program.SwitchValue({"dbt", "dbtype"}));
        m_connection.reset(KLR_GetConnection(type));
        const QString databaseText = m_program.SwitchValue({"data", "database"});
        // These two types take the text whole: a connect string may hold a colon after the server
        // and another after a drive letter, so cutting at the first colon would not do.
        if (type == ctInterBase || type == ctFirebird) {
            KApplyInterBaseConnectString(m_connection.get(), databaseText);
        } else {
            // Only the first colon splits. "srv\inst:sales" gives the server "srv\inst" and the
            // database "sales"; "a:b:c" gives "a" and "b:c"; "sales" without a colon gives an
            // empty server name and the database "sales".
            const int colon = databaseText.indexOf(QLatin1Char(':'));
            KApplyServerName(m_connection.get(), colon < 0 ? QString() : databaseText.left(colon));
            m_connection->SetDatabaseName(colon < 0 ? databaseText : databaseText.mid(colon + 1));
        }
        m_connection->SetUserName(m_program.SwitchValue({"u", "user"}));
        m_connection->SetPassword(m_program.PasswordValue({"p", "password"}, KLR_TDG_PASSWORD_ENV));
        m_program.LogMessage(QStringLiteral("Database connection parameters collected..."));
    } catch (...) {
        m_program.LogMessage(QStringLiteral("Unknown database type - cannot connect."));
        throw;
    }
}

// Leaves the connection open for the caller, where TestConnection closes it again; the destructor
// closes it in the end.
void TTDGConnections::Connect() {
    CollectParameters();
    m_program.LogMessage(QStringLiteral("Attemping to connect to database (%1)...").arg(KConnectionDisplayName(m_connection.get())));
    try {
        m_connection->Connect();
    } catch (const std::exception& e) {
        // Logged here, next to the attempt it belongs to, and raised again so that the caller can
        // stop its work and choose the exit code.
        m_program.LogMessage(QStringLiteral("Connection failed: ") + KConsoleErrorText(e));
        throw;
    }
    m_program.LogMessage(QStringLiteral("Connect succeeded!"));
}

void TTDGConnections::TestConnection() {
    CollectParameters();
    m_program.LogMessage(QStringLiteral("Attemping to connect to database (%1)...").arg(KConnectionDisplayName(m_connection.get())));
    try {
        m_connection->Connect();
        // Inside the same try block, so a failure to close also makes the test fail.
        m_connection->Disconnect();
    } catch (const std::exception& e) {
        m_program.LogMessage(QStringLiteral("Connection failed: ") + KConsoleErrorText(e));
        throw;
    }
    m_program.LogMessage(QStringLiteral("Connect and disconnect succeeded!"));
}

// ------------------------------------------------------------------------------ the run

TTDGRunner::TTDGRunner(TConsoleProgram& program, std::unique_ptr<TWordListArchives> archives)
    : m_program(program), m_zip(std::move(archives)) {}

// Copes with a run that stopped halfway through Initialize: the members not yet made are null, and
// the steps for them do nothing.
TTDGRunner::~TTDGRunner() {
    // the fill fields let go of their columns before the schema that owns the columns goes
    if (m_projects) {
        for (int i = 0; i < m_projects->ProjectCount(); ++i) {
            TFillProject* p = m_projects->getFillProject(i);
            // A project whose fill fields were never created has no column pointers to clear.
            if (!p->FillFieldsCreated()) continue;
            for (const auto& f : p->FillFields()) f->Column = nullptr;
        }
    }
    // The projects hold a plain pointer to the engine, so they go before it.
    m_projects.reset();
    m_zip.reset();
    // The engine was built on the schema and the connection, so it goes before both.
    m_engine.reset();
    if (m_schema) {
        try {
            m_schema->Clear();
        } catch (...) {
        }
        // The schema is known only by its interface, so the object behind it is fetched while the
        // pointer is still good. m_schema is cleared before that object is freed, so Schema() does
        // not give out a dead pointer.
        TObject* implementor = m_schema->GetImplementor();
        m_schema = nullptr;
        FreeObject(implementor);
    }
    // Last, because the engine and the schema were using this connection; this step also
    // disconnects.
    m_connections.reset();
}

// An exception from any step leaves the members made so far in place, and the destructor frees
// them. Run calls this once, before the insertion.
void TTDGRunner::Initialize() {
    m_connections = std::make_unique<TTDGConnections>(m_program);
    m_connections->Connect();
    TKLR_Connection* c = m_connections->Connection();
    TKLR_SchemaType schemaType;
    switch (c->GetConnectionType()) {
    case ctInterBase: schemaType = stInterBase; break;
    case ctFirebird: schemaType = stFirebird; break;
    case ctMSSQL: schemaType = stMSSQL; break;
    case ctMySQL: schemaType = stMySQL; break;
    // The switch value "ORCL" is accepted by ConnectionTypeFromSwitch but has no schema type here,
    // so such a run ends at this point, after the connection was opened.
    default: throw Exception(QStringLiteral("Unsupported connection type in TTDGRunner"));
    }
    m_schema = KLR_GetSchema(schemaType);
    m_schema->SetConnection(c);
    m_engine = std::make_unique<TFillStructureEngineZNR>(c, nullptr, m_schema);
    m_engine->UseConnection(c);
    // A runner made without archives gets plain ones; the passwords from the settings are applied
    // by TDGMain, not here.
    if (!m_zip) m_zip = std::make_unique<TWordListArchives>();
    m_projects = std::make_unique<TFillProjects>();
    // Seed is read here once: a caller has to set it before Run, and a later change has no effect
    // on this run.
    m_projects->Random.Seed(Seed);
    m_projects->SetStructureEngine(m_engine.get());
    m_projects->CreateStructure();
    m_projects->LoadFromFile(m_program.SwitchValue({"input"}));
    // The callbacks capture this runner, so the projects must not outlive it. They are set after
    // the load, so nothing that LoadFromFile does can call them.
    m_projects->OnExternalDataInit = [this](TExternalDataKind kind, KStringList& list) { LoadWordList(kind, list); };
    m_projects->onFillProgress = [this](TFillProject* p, int row, int errors, int rate, double, double) {
        FillProgress(p, row, errors, rate);
    };
    m_projects->onInitTableFill = [this](TFillProject* p, const QString& table, const QString& task, int, int) {
        TableFillStarted(p, table, task);
    };
}

void TTDGRunner::Run() {
    try {
        // A signal that arrived before the work began ends the run before a connection is made.
        if (KConsoleCancel::Requested()) throw Exception(QStringLiteral("Cancelled"));
        Initialize();
        m_program.LogMessage(QStringLiteral("Starting insertion..."));
        {
            TFillProjects* projects = m_projects.get();
            // The inner block ends this scope right after the insertion. The callback holds a
            // plain pointer to the projects and must not stay registered until the destructor
            // frees them.
            KConsoleCancelScope cancel([projects] { projects->stopInsert(); });
            m_projects->startInsert();
        }
        m_program.LogMessage(QString());
        for (int i = 0; i < m_projects->ProjectCount(); ++i) {
            TFillProject* p = m_projects->getFillProject(i);
            // Projects not marked for filling are passed over, and a marked one without statistics
            // has no log to show.
            if (p->doFill && p->Statistics) m_program.LogLines(p->Statistics->ErrorLog.Lines());
        }
        // Comes after the error logs, so a cancelled fill still shows the errors it met. The
        // request itself decides, whether or not startInsert raised anything when it was stopped.
        if (KConsoleCancel::Requested()) throw Exception(QStringLiteral("Cancelled"));
        // startInsert gives no result that is looked at here, so a connection lost on the way is
        // found by asking both sides afterwards. Without this check the run would end as
        // "Finished!".
        if (!m_connections->Connection()->GetConnected() || !m_engine->IsConnected())
            throw Exception(QStringLiteral("The connection to the database was lost"));
    } catch (const std::exception& e) {
        m_program.LogMessage(QStringLiteral("Fatal error: ") + KConsoleErrorText(e));
        throw;
    }
}

// m_zip is never null here when the projects call: Initialize sets it before it sets the callback.
void TTDGRunner::LoadWordList(TExternalDataKind kind, KStringList& list) { m_zip->Load(kind, list); }

void TTDGRunner::FillProgress(TFillProject* sender, int currRow, int rowErrors, int rowsPerSec) {
    // Keeps the log short: rows 100, 200 and so on are shown, so a table of 250 rows has 200 as
    // its last possible count.
    if (currRow % 100 != 0) return;
    m_program.LogMessage(QStringLiteral("[%1] %2 rows, %3 errors of %4 rows to fill (%5 rows/s)")
                             .arg(sender->TableName)
                             .arg(currRow)
                             .arg(rowErrors)
                             .arg(sender->Rows)
                             .arg(rowsPerSec));
}

void TTDGRunner::TableFillStarted(TFillProject*, const QString& currTable, const QString& currTask) {
    // Both texts go into one arg call, so a "%2" within the table name is not taken for a
    // placeholder.
    m_program.LogMessage(QStringLiteral("[%1] %2").arg(currTable, currTask));
}

// ------------------------------------------------------------------------------ the program

int TDGMain(TConsoleProgram& program, std::unique_ptr<TWordListArchives> archives, bool waitAtStart) {
    // The process id is mixed into the upper half, so two programs started at the same clock tick
    // still get different seeds.
    const uint64_t seed = uint64_t(std::chrono::system_clock::now().time_since_epoch().count()) ^
                          (uint64_t(QCoreApplication::applicationPid()) << 32);
    if (waitAtStart) {
        // The pause has a generator of its own, so it takes no number from the run's sequence.
        std::mt19937_64 pause(seed);
        std::this_thread::sleep_for(std::chrono::milliseconds(pause() % 100));
    }
    program.WriteBanner(TDGTitle(), 39);
    program.Print(QStringLiteral("Checking parameters..."));
    const QStringList messages = TDGCheckParameters(program);
    // A faulty command line ends here, before any connection is made; the messages come first,
    // then the whole usage text.
    if (!messages.isEmpty()) {
        for (const QString& m : messages) program.Print(m);
        program.Print();
        program.Print(TDGUsageText());
        return ceUsage;
    }
    // Tested before -t, so a command line with both switches does the run and no separate test.
    if (program.FindCmdLineSwitch({"r", "run"})) {
        int code = ceSuccess;
        program.LogMessage(QStringLiteral("Running process (\"-r\" switch):"));
        // Archives passed in are used as they are; only those made here get the passwords from the
        // settings.
        if (!archives) {
            archives = std::make_unique<TWordListArchives>();
            TDGApplyWordListSettings(*archives);
        }
        auto runner = std::make_unique<TTDGRunner>(program, std::move(archives));
        runner->Seed = seed;
        try {
            runner->Run();
            program.Print(QStringLiteral("Finished!"));
        } catch (const std::exception& e) {
            const QString line = QStringLiteral("Fatal Error: ") + KConsoleErrorText(e);
            program.Print(line);
            program.PrintError(line);
            code = ceFatal;
        }
        // The log is written after a failure too, and a log that cannot be written turns a
        // finished run into ceFatal.
        if (!program.SaveOutput()) code = ceFatal;
        // Taken apart only after the log was saved, so the disconnect cannot come between a
        // finished run and its log.
        runner.reset();
        return code;
    }
    if (program.FindCmdLineSwitch({"t", "test"})) {
        int code = ceSuccess;
        program.Print(QStringLiteral("Testing connection (\"-t\" switch):"));
        auto connections = std::make_unique<TTDGConnections>(program);
        try {
            connections->TestConnection();
            program.Print(QStringLiteral("Connection test succeeded!"));
        } catch (const std::exception& e) {
            const QString line = QStringLiteral("Fatal error: ") + KConsoleErrorText(e);
            program.Print(line);
            program.PrintError(line);
            code = ceFatal;
        }
        // As for a run, a log that cannot be saved makes a passed test fail.
        if (!program.SaveOutput()) code = ceFatal;
        connections.reset();
        return code;
    }
    // Reached by "-?" or "-h" alone. Help that was asked for is a success, while a command line
    // without any known switch has already ended in ceUsage.
    program.Print();
    program.Print(TDGUsageText());
    return ceSuccess;
}
