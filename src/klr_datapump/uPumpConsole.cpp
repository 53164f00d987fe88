/*
 * Turns switches and a project file into two database connections and a pump run, and reports the
 * outcome as text and an exit code. DataPumpMain checks the parameters first, then hands a run to
 * TPumpRunner, tests the connections itself or prints the usage. In the first two cases outside
 * passwords go into the project, the project is loaded, and TPumpConnections builds both sides
 * from it. Failures travel as exceptions to TPumpRunner::Run, which answers them as text, or to
 * the test branch; DataPumpMain makes ceFatal of either.
 */
#include "uPumpConsole.h"

#include "KOdbcConnectionString.h"
#include "uConsoleConnections.h"
#include "uDataPumpEngine.h"
#include "uDataPumpProject.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"

namespace {

QString Tabs(int n) { return QString(n, QLatin1Char('\t')); }

// A number, or `fallback` when the text is not one
int IntOr(const QString& text, int fallback) {
    // toInt clears ok for empty, non-numeric or out-of-range text. With a fallback of 3, " 1 "
    // gives 1 and "" gives 3.
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : fallback;
}

// An ADO connect string saved without its password gets the side's stored password back
QString WithPassword(const QString& connectString, const QString& password) {
    if (password.isEmpty()) return connectString;
    // A password already in the string wins; appending the stored one as well would leave two
    // password items.
    for (const auto& item : ParseConnectionString(connectString))
        if (IsPasswordKey(item.first)) return connectString;
    // The separator is added only where it is missing: "A=1" and "A=1;" both become
    // "A=1;Password=..." with the quoted value at the end.
    QString s = connectString;
    if (!s.isEmpty() && !s.endsWith(QLatin1Char(';'))) s += QLatin1Char(';');
    return s + QStringLiteral("Password=") + OdbcQuoteValue(password);
}

}  // namespace

QString PumpTitle() { return QStringLiteral("    Command Line DataPump v1.1.1    "); }

QString PumpUsageText() {
    const QStringList lines = {
        QStringLiteral("Usage: klr_datapump <command> <parameters> [options]"),
        QStringLiteral("The following commands are available: "),
        QStringLiteral("-?|-h") + Tabs(5) + QStringLiteral("Show this help"),
        QStringLiteral("-r[run] -input input-filename-spec") + Tabs(1) + QStringLiteral("Run"),
        QStringLiteral("-t[est] -input input-filename-spec") + Tabs(1) + QStringLiteral("Test connections"),
        QString(),
        QStringLiteral("The following options are available:"),
        QStringLiteral("-v[erbose]") + Tabs(3) + QStringLiteral("Verbose"),
        QStringLiteral("-o[output] \"filename\"") + Tabs(2) + QStringLiteral("Output filename for log"),
        QStringLiteral("-su[ser] <user>") + Tabs(3) + QStringLiteral("Source connection username"),
        QStringLiteral("-sp[assword] <password>") + Tabs(2) + QStringLiteral("Source connection password"),
        QStringLiteral("-du[ser] <user>") + Tabs(3) + QStringLiteral("Destination connection username"),
        QStringLiteral("-dp[assword] <password>") + Tabs(2) + QStringLiteral("Destination connection password"),
    };
    return lines.join(QStringLiteral("\n\r"));
}

QStringList PumpCheckParameters(const TConsoleProgram& p) {
    QStringList m;
    // Without a command the later checks have nothing to apply to, so this message is returned
    // alone. An empty list tells DataPumpMain to go on.
    if (!p.FindCmdLineSwitch({"?", "h", "r", "run", "t", "test"})) {
        m << QStringLiteral("No command switch found.");
        return m;
    }
    if (p.FindCmdLineSwitch({"r", "run"}) && !p.FindCmdLineSwitch({"input"}))
        m << QStringLiteral("Required parameter \"%1\" not found [input filename]").arg(QStringLiteral("input"));
    // The output switch needs a file name only where a run or test was asked for; a plain help
    // request passes.
    if (p.FindCmdLineSwitch({"r", "run", "t", "test"}) && p.OutputRequested() && p.OutputFileName().isEmpty())
        m << QStringLiteral("No valid combination of \"%1\" or \"%2\" and a filename found.").arg(QStringLiteral("o"), QStringLiteral("output"));
    return m;
}

// ------------------------------------------------------------------------------ connections

TPumpConnections::TPumpConnections(TConsoleProgram& program, TDataPumpProject* project)
    : m_program(program), m_project(project) {
    // Stops a null project here, because SetUp dereferences the pointer without a check.
    if (!project) throw Exception(QStringLiteral("Assertion failed: TPumpConnections needs a project (klr_datapump)"));
}

TPumpConnections::~TPumpConnections() {
    // An exception that left a destructor would end the program, so a failed disconnect is
    // swallowed. The try block sits inside the loop so that trouble with the source still lets the
    // destination be disconnected and freed.
    for (auto* c : {&m_src, &m_dest}) {
        if (!*c) continue;
        try {
            (*c)->Disconnect();
        } catch (...) {
        }
        c->reset();
    }
}

QString TPumpConnections::InterBaseConnectString(const KStringList& params, const QString& prefix) {
    const QString connect = params.Values(prefix + QLatin1String("CONNECT"));
    const QString server = params.Values(prefix + QLatin1String("SERVER"));
    // With SERVER "db1" and CONNECT "/d/x.fdb", 0 gives "/d/x.fdb", 1 gives "\\db1\/d/x.fdb", 2
    // gives "db1:/d/x.fdb" and 3 gives "db1@/d/x.fdb". Text that is no number counts as 0; another
    // number gives a null string.
    switch (IntOr(params.Values(prefix + QLatin1String("PROTOCOL")), 0)) {
    case 0: return connect;
    case 1: return QStringLiteral("\\\\") + server + QLatin1Char('\\') + connect;
    case 2: return server + QLatin1Char(':') + connect;
    case 3: return server + QLatin1Char('@') + connect;
    default: return QString();
    }
}

void TPumpConnections::ApplySettings(TKLR_Connection* c, TKLR_ConnectionType type, const KStringList& params,
                                     const QString& prefix, const QString& password) {
    // The prefix picks the side: with "SRC_", v("USER") reads SRC_USER, so the same cases serve
    // source and destination.
    const auto v = [&](const char* key) { return params.Values(prefix + QLatin1String(key)); };
    switch (type) {
    case ctODBC:
        c->SetDatabaseName(v("CONNECT"));
        c->SetUserName(v("USER"));
        c->SetPassword(password);
        break;
    case ctInterBase:
    case ctFirebird:
        KApplyInterBaseConnectString(c, InterBaseConnectString(params, prefix));
        c->SetUserName(v("USER"));
        c->SetPassword(password);
        // A project without a usable dialect number gets dialect 3.
        c->SetSQLDialect(IntOr(v("DIALECT"), 3));
        c->GetParams().SetValue(QStringLiteral("CHARACTER_SET"), v("CHARSET"));
        c->GetParams().SetValue(QStringLiteral("SQLROLE"), v("ROLE"));
        break;
    // Here the password travels inside the connect string, so SetPassword is not called.
    case ctADO: c->SetDatabaseName(WithPassword(v("CONNECT"), password)); break;
    case ctMSSQL:
    case ctMySQL:
        c->SetDatabaseName(v("CONNECT"));
        KApplyServerName(c, v("SERVER"));
        break;
    case ctOracle:
        // The comparison is exact, so any other text, an empty value included, takes the DIRECT
        // branch. With TNS the CONNECT value becomes the server name; otherwise HOST, PORT and SID
        // describe the server.
        if (v("CONNECT_TYPE") == QLatin1String("TNS")) {
            c->GetParams().SetValue(QStringLiteral("CONNECTTYPE"), QStringLiteral("TNS"));
            c->SetServerName(v("CONNECT"));
        } else {
            c->GetParams().SetValue(QStringLiteral("CONNECTTYPE"), QStringLiteral("DIRECT"));
            c->GetParams().SetValue(QStringLiteral("PORT"), v("PORT"));
            c->GetParams().SetValue(QStringLiteral("SERVICENAME"), v("SID"));
            c->SetServerName(v("HOST"));
        }
        c->SetDatabaseName(v("SCHEMA"));
        c->SetUserName(v("USER"));
        c->SetPassword(password);
        break;
    default: break;
    }
}

std::unique_ptr<TKLR_Connection> TPumpConnections::SetUp(bool source) {
    try {
        const TKLR_ConnectionType type = source ? m_project->SrcDBType : m_project->DestDBType;
        // Tested before the factory is asked, so an undefined type never reaches it.
        if (type == ctUndefined) throw Exception(QStringLiteral("Unknown DB type in pump-project"));
        std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(type));
        ApplySettings(c.get(), type, source ? m_project->SrcParams : m_project->DestParams,
                      source ? QStringLiteral("SRC_") : QStringLiteral("DEST_"),
                      source ? m_project->SrcPassword : m_project->DestPassword);
        // These overrides must follow ApplySettings, which sets the project's user name and
        // password for several types and would otherwise overwrite them. Presence of the switch or
        // variable decides, not its content, and a side with neither keeps the project's values.
        if (source) {
            if (m_program.FindCmdLineSwitch({"su", "suser"})) c->SetUserName(m_program.SwitchValue({"su", "suser"}));
            if (m_program.FindCmdLineSwitch({"sp", "spassword"}) || TConsoleProgram::HasEnvironmentValue(KLR_DATAPUMP_SPASSWORD_ENV))
                c->SetPassword(m_program.PasswordValue({"sp", "spassword"}, KLR_DATAPUMP_SPASSWORD_ENV));
        } else {
            if (m_program.FindCmdLineSwitch({"du", "duser"})) c->SetUserName(m_program.SwitchValue({"du", "duser"}));
            if (m_program.FindCmdLineSwitch({"dp", "dpassword"}) || TConsoleProgram::HasEnvironmentValue(KLR_DATAPUMP_DPASSWORD_ENV))
                c->SetPassword(m_program.PasswordValue({"dp", "dpassword"}, KLR_DATAPUMP_DPASSWORD_ENV));
        }
        return c;
    } catch (...) {
        m_program.LogMessage(source ? QStringLiteral("Unknown source database type - cannot connect.")
                                    : QStringLiteral("Unknown destination database type - cannot connect."));
        // Passes the original exception on, so the caller can still report its own text after the
        // line logged above.
        throw;
    }
}

// The assignment happens only after SetUp returns: a failure leaves the earlier connection in
// place, while success frees it and makes pointers taken from SrcConnection stale.
void TPumpConnections::SetUpSource() { m_src = SetUp(true); }
void TPumpConnections::SetUpDestination() { m_dest = SetUp(false); }

void TPumpConnections::Connect() {
    // Both sides are set up before either connects, so a bad destination type is found without
    // logging in to the source.
    SetUpSource();
    SetUpDestination();
    const auto connect = [&](TKLR_Connection* c, const QString& side, const QString& failed) {
        m_program.LogMessage(QStringLiteral("Attemping to connect to %1 database (%2)...").arg(side, KConnectionDisplayName(c)));
        try {
            c->Connect();
        } catch (const std::exception& e) {
            m_program.LogMessage(failed + KConsoleErrorText(e));
            // Rethrown so that a failed source keeps the destination from being tried and the
            // caller learns of it.
            throw;
        }
        m_program.LogMessage(QStringLiteral("Connect succeeded!"));
    };
    connect(m_src.get(), QStringLiteral("source"), QStringLiteral("Source connection failed: "));
    connect(m_dest.get(), QStringLiteral("destination"), QStringLiteral("Destination connection failed: "));
}

void TPumpConnections::Test() {
    SetUpSource();
    SetUpDestination();
    // One side at a time: the source is disconnected before the destination is opened. The first
    // failure leaves the loop as an exception.
    for (TKLR_Connection* c : {m_src.get(), m_dest.get()}) {
        const QString side = c == m_src.get() ? QStringLiteral("source") : QStringLiteral("destination");
        m_program.LogMessage(QStringLiteral("Attemping to connect to %1 database (%2)...").arg(side, KConnectionDisplayName(c)));
        c->Connect();
        c->Disconnect();
        m_program.LogMessage(QStringLiteral("Connect and disconnect succeeded!"));
    }
}

// ------------------------------------------------------------------------------ the run

TPumpRunner::TPumpRunner(TConsoleProgram& program) : m_program(program) {}

TPumpRunner::~TPumpRunner() {
    // The connections go first because they hold a plain pointer to the project. Left to the
    // implicit order, the reverse of declaration, the project would be freed before them.
    m_connections.reset();
    m_project.reset();
    m_engine.reset();
    m_log.clear();
}

qint64 TPumpRunner::RowsPerCommit() const {
    bool ok = false;
    const qint64 n = m_program.SwitchValue({"com", "commit"}).trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

namespace {

// A side's password given to the program (switch or environment) goes into the project before
// it is loaded, so the secret store is not asked for it
void PresetPassword(const TConsoleProgram& p, std::initializer_list<const char*> names, const char* env, QString& target) {
    // With neither switch nor variable the target stays untouched, which leaves the password to
    // the project's own loading.
    if (p.FindCmdLineSwitch(names) || TConsoleProgram::HasEnvironmentValue(env)) target = p.PasswordValue(names, env);
}

}  // namespace

QString TPumpRunner::Run() {
    try {
        m_project = std::make_unique<TDataPumpProject>();
        PresetPassword(m_program, {"sp", "spassword"}, KLR_DATAPUMP_SPASSWORD_ENV, m_project->SrcPassword);
        PresetPassword(m_program, {"dp", "dpassword"}, KLR_DATAPUMP_DPASSWORD_ENV, m_project->DestPassword);
        m_project->LoadFromFile(m_program.SwitchValue({"input"}));
        // Built after loading, since Connect reads the database types, parameters and passwords
        // out of the project.
        m_connections = std::make_unique<TPumpConnections>(m_program, m_project.get());
        m_connections->Connect();
        // While connecting there is no engine to stop, so a cancel request from that time is
        // picked up here, before any rows are pumped.
        if (KConsoleCancel::Requested()) throw Exception(QStringLiteral("Cancelled"));

        m_engine = std::make_unique<TDataPumpEngine>();
        // The row count and options are set before RunProject, which starts the work that uses
        // them.
        m_engine->RowsPerCommit = RowsPerCommit();
        m_engine->SetOptions(m_project->Options);
        // m_engine owns the engine and its results are read after the thread ends; an engine that
        // deleted itself would be freed twice.
        m_engine->SetFreeOnTerminate(false);
        TDataPumpEngine* engine = m_engine.get();
        {
            // The cancel callback holds a plain engine pointer. The inner block ends this scope
            // after wait() but before m_engine is reset, so the callback is not left registered
            // for a freed engine.
            KConsoleCancelScope cancel([engine] { engine->Terminate(); });
            m_engine->RunProject(
                m_connections->SrcConnection(), m_connections->DestConnection(), m_project.get(),
                [this](TDataPumpEngine* sender, TDataPumpProject*, const QString& srcTable, const QString& destTable, qint64 recCnt,
                       qint64, bool finished) {
                    if (!finished) return;
                    // The two table names are filled in by one arg call, so a "%3" inside the
                    // source name is not taken for a placeholder.
                    QString line = QStringLiteral("Pumped %1 records from %2 to %3").arg(recCnt).arg(srcTable, destTable);
                    // rows the destination took are not in it before their commit
                    const TDataPumpResult result = sender->Result();
                    // The newest transfer entry is taken as the table just finished. Pending rows
                    // are mentioned ahead of rolled back ones, so a line gets one of the two
                    // additions at most.
                    if (!result.Transfers.empty()) {
                        const TDataPumpTransferResult& r = result.Transfers.back();
                        if (r.Pending > 0) line += QStringLiteral(", awaiting the project's commit");
                        else if (r.RolledBack > 0) line += QStringLiteral(" (%1)").arg(r.Counts());
                    }
                    m_program.LogMessage(line);
                },
                [this](const QString& line) {
                    // Appended while the engine runs and searched only after wait() has returned,
                    // so m_log has no lock of its own.
                    m_log << line;
                    m_program.LogMessage(line);
                },
                false);
            // The engine uses the connections, the project and callbacks that capture this runner,
            // so Run must not go on before its thread has ended.
            m_engine->wait();
        }
        // Both values are copied out because the engine is destroyed before they are examined.
        const QString fatal = m_engine->FatalException();
        const TDataPumpResult result = m_engine->Result();
        m_engine.reset();
        if (!fatal.isEmpty()) throw Exception(fatal);

        m_program.LogMessage(QString());
        m_program.LogMessage(QStringLiteral("LOG"));
        m_program.LogMessage(QString());
        for (const auto& t : m_project->Transfers) {
            m_program.LogMessage(QStringLiteral("==== %1 -> %2 ====").arg(t->SrcTable, t->DestTable));
            m_program.LogLines(t->Messages.Lines());
            m_program.LogMessage(QStringLiteral("==== end ===="));
            m_program.LogMessage(QString());
        }
        // Checked after the transfer logs, so a cancelled run still shows what each table
        // reported. "Cancelled" takes precedence over the commit and connection checks below.
        if (KConsoleCancel::Requested()) throw Exception(QStringLiteral("Cancelled"));
        QString reason;
        // There is no break, so the last match wins: "Error a", "Done", "Error b" leaves "Error
        // b". It only adds detail to a failure found below and does not make the run fail by
        // itself.
        for (const QString& l : m_log)
            if (l.startsWith(QLatin1String("Error"))) reason = l;
        // a commit that failed, or a destination that went away, took rows back: no success
        if (!result.Succeeded())
            throw Exception(result.Summary() + (reason.isEmpty() ? QString() : QStringLiteral(". ") + reason));
        // a source that went away mid-run ended the run early
        if (!m_connections->SrcConnection()->GetConnected())
            throw Exception(QStringLiteral("The source database connection was lost") +
                            (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason));
        // Reached only when the source is still connected, so with both sides lost the source is
        // the one named.
        if (!m_connections->DestConnection()->GetConnected())
            throw Exception(QStringLiteral("The destination database connection was lost") +
                            (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason));
        return QString();
    } catch (const std::exception& e) {
        const QString message = KConsoleErrorText(e);
        m_program.LogMessage(QStringLiteral("Fatal error: ") + message);
        // An empty answer means success to DataPumpMain, so an exception without text must be
        // given some.
        return message.isEmpty() ? QStringLiteral("Unknown error") : message;
    }
}

// ------------------------------------------------------------------------------ the program

int DataPumpMain(TConsoleProgram& program) {
    program.WriteBanner(PumpTitle(), 36);
    program.Print(QStringLiteral("Checking parameters..."));
    const QStringList messages = PumpCheckParameters(program);
    if (!messages.isEmpty()) {
        for (const QString& m : messages) program.Print(m);
        program.Print();
        program.Print(PumpUsageText());
        return ceUsage;
    }
    // Tested before the test switch, so a command line with both performs the run.
    if (program.FindCmdLineSwitch({"r", "run"})) {
        program.LogMessage(QStringLiteral("Running process (\"-r\" switch):"));
        auto runner = std::make_unique<TPumpRunner>(program);
        const QString fatal = runner->Run();
        program.Print(QStringLiteral("Finished!"));
        int code = fatal.isEmpty() ? ceSuccess : ceFatal;
        if (!fatal.isEmpty()) program.PrintError(QStringLiteral("Fatal error: ") + fatal);
        // Saved after the run so that its messages are in the file. A log that can't be written
        // turns even a successful run into ceFatal.
        if (!program.SaveOutput()) code = ceFatal;
        runner.reset();
        return code;
    }
    if (program.FindCmdLineSwitch({"t", "test"})) {
        program.Print(QStringLiteral("Testing connections (\"-t\" switch):"));
        int code = ceSuccess;
        try {
            // Declared before the connections, which point to it, so it is destroyed after them.
            TDataPumpProject project;
            PresetPassword(program, {"sp", "spassword"}, KLR_DATAPUMP_SPASSWORD_ENV, project.SrcPassword);
            PresetPassword(program, {"dp", "dpassword"}, KLR_DATAPUMP_DPASSWORD_ENV, project.DestPassword);
            project.LoadFromFile(program.SwitchValue({"input"}));
            TPumpConnections connections(program, &project);
            connections.Test();
            program.Print(QStringLiteral("Connection test finished!"));
        } catch (const std::exception& e) {
            const QString line = QStringLiteral("Fatal error: ") + KConsoleErrorText(e);
            program.Print(line);
            program.PrintError(line);
            code = ceFatal;
        }
        return code;
    }
    // Only a help switch gets this far, and since help was asked for the exit code is success,
    // unlike the same text after a parameter error.
    program.Print();
    program.Print(PumpUsageText());
    return ceSuccess;
}
