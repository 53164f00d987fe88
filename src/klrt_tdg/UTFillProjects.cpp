/*
 * Runs the test data fill over a list of table projects and keeps that list, its order and its
 * settings in an XML project file. startInsert empties the marked tables, then calls StartInsert
 * on each project to be filled. That method turns the fill fields into one parameterised INSERT,
 * has the structure engine map each parameter back to its field, and sends the rows through a
 * batch writer. The database work goes through the engine, whose base class here supplies only the
 * parameter map and the making of a row. CreateStructure must have built the projects before a
 * file is loaded, because the file's entries are matched to existing projects by table name.
 */
#include "UTFillProjects.h"

#include "uKLR_BatchInsert.h"

#include <QtCore/QDateTime>
#include <QtCore/QElapsedTimer>

#include "tvXMLParser.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_Exceptions.h"
#include "uKLR_Statement.h"

namespace {

// Gives the "1"/"0" form of the file's flags, which ApplyFile reads back partly as booleans and
// partly as numbers compared with 0.
QString B(bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); }

}  // namespace

// The two exception classes with a QString message are tried first, so their text is not passed
// through what(). Other exceptions have their what() text read as UTF-8.
QString KFillExceptionMessage(const std::exception& e) {
    if (const auto* k = dynamic_cast<const Exception*>(&e)) return k->Message();
    if (const auto* x = dynamic_cast<const EtvXMLError*>(&e)) return x->Message();
    return QString::fromUtf8(e.what());
}

// Cuts a driver message down to its core. Everything up to the marker and the one character after
// it goes, then everything from "STATEMENT:" on: "x ISC ERROR MESSAGE: no key STATEMENT: insert"
// becomes "no key". The second search runs on the shortened text, so a "STATEMENT:" before the
// marker has no effect. A message with neither word is only trimmed.
QString KFillCleanMessage(const QString& message) {
    QString s = message.trimmed();
    const QString marker = QStringLiteral("ISC ERROR MESSAGE:");
    const int m = int(s.indexOf(marker));
    if (m >= 0) s = s.mid(m + marker.size() + 1);
    const int st = int(s.indexOf(QStringLiteral("STATEMENT:")));
    if (st >= 0) s = s.left(st);
    return s.trimmed();
}

// ================================================================= TFillProject

TFillProject::TFillProject(TFillProjects* owner)
    : Projects(owner), GeneratorNames(&owner->GeneratorNames), TableNames(&owner->TableNames),
      EmptyTable(owner->defaultEmpty), DisableIndices(owner->defaultIndex), DisableTriggers(owner->defaultTrigger),
      Rows(owner->defaultRows), RowsPerTransaction(owner->defaultTrans), Statistics(std::make_unique<TFillStatistics>()) {}

// The fill fields hold this project unowned, so they are released while it still exists.
TFillProject::~TFillProject() { DeleteStructure(); }

// Builds the field list on first use, which asks the engine for the table's structure. Projects
// nobody has opened therefore cost nothing.
std::vector<std::unique_ptr<TCustomFillField>>& TFillProject::GetFillFields() {
    if (!m_fillFields) {
        // The list must exist before CreateStructure runs: that method dereferences it, and a call
        // back into this one from the engine then finds a list instead of starting over.
        m_fillFields = std::make_unique<std::vector<std::unique_ptr<TCustomFillField>>>();
        CreateStructure();
    }
    return *m_fillFields;
}

// Without an engine the field list stays empty, as do the trigger and index names if nothing
// filled them before.
void TFillProject::CreateStructure() {
    TFillStructureEngine* e = Projects ? Projects->StructureEngine() : nullptr;
    if (!e) return;
    e->GetFields(this, *m_fillFields);
    e->GetTriggers(this, Triggers);
    e->GetIndices(this, Indices);
}

// Clears the table name along with the fields, while the trigger and index names stay. A project
// to be used again needs its name set before its fields are asked for.
void TFillProject::DeleteStructure() {
    m_fillFields.reset();
    TableName.clear();
}

// Looks only at a list that is already built, so asking never triggers a structure query.
// SaveToFile relies on this to pass over untouched tables.
bool TFillProject::HasFieldSettings() const {
    if (!m_fillFields) return false;
    for (const auto& f : *m_fillFields)
        if (f->FillType != 0) return true;
    return false;
}

// Goes through FillFields and so may build the structure. Columns that are not filled are listed
// too.
void TFillProject::getColumnNames(KStringList& strings) {
    strings.Clear();
    for (const auto& f : FillFields()) strings.Add(f->ColumnName);
}

// Without an engine the caller's list is left as it is.
void TFillProject::getTableColumnData(const QString& table, const QString& column, KStringList& list) {
    if (TFillStructureEngine* e = Projects ? Projects->StructureEngine() : nullptr) e->GetColumnData(table, column, list);
}

// Only sets flags. The row loop in StartInsert looks at Stopped before each row, so Running is
// already false while the current row is still being finished.
void TFillProject::StopInsert() {
    Running.store(false);
    Stopped.store(true);
}

// Prepares the fields in column order, including those with fill type 0, and ends at the first
// failure. The error is raised again with the column's name, since the field's own message need
// not contain it.
void TFillProject::Prepare() {
    for (const auto& f : FillFields()) {
        try {
            f->prepareInsert();
        } catch (const std::exception& e) {
            throw Exception(QStringLiteral("Error during \"prepare\" of column \"%1\": %2").arg(f->ColumnName, KFillExceptionMessage(e)));
        }
    }
}

void TFillProject::Unprepare() {
    for (const auto& f : FillFields()) f->unprepareInsert();
}

// True means that at least one column has a fill type, so StartInsert refuses to run on false. A
// list that has not been built counts as nothing to fill.
bool TFillProject::validateProjectNoFill() const {
    if (!m_fillFields) return false;
    for (const auto& f : *m_fillFields)
        if (f->FillType != 0) return true;
    return false;
}

// Returns the index of the first column that would make the INSERT fail on its own: not filled,
// NOT NULL and without a default. -1 means there is none, or that the field list has not been
// built.
int TFillProject::validateProjectNotNull() const {
    if (!m_fillFields) return -1;
    for (size_t i = 0; i < m_fillFields->size(); ++i) {
        const auto& f = (*m_fillFields)[i];
        if (f->FillType == 0 && !f->Nullable && !f->HasDefault) return int(i);
    }
    return -1;
}

// Builds the INSERT as separate lines. Parameters are named after the field's index in the full
// list, not by position: if column 0 is unfilled, column 1 uses generator G and column 2 is
// static, the values are G's expression, a comma and ":P2". CreateParamMap later reads the 2 back.
// paramTypes receives one entry per parameter, here one, in the order the parameters appear.
QStringList TFillProject::InsertLines(std::vector<TFieldType>* paramTypes) {
    TFillStructureEngine* e = Projects->StructureEngine();
    if (!e) throw Exception(QStringLiteral("No structure engine available."));
    QStringList columns, values;
    auto& fields = FillFields();
    for (size_t k = 0; k < fields.size(); ++k) {
        TCustomFillField* f = fields[k].get();
        // Unfilled columns are left out of both lists, so the database applies its default or NULL
        // to them.
        if (f->FillType == 0) continue;
        if (!columns.isEmpty()) {
            columns << QStringLiteral(",");
            values << QStringLiteral(",");
        }
        columns << e->FormatIdentifier(f->ColumnName);
        QString generator;
        // Fill type 5 means a generator only for the integer and float classes. In a text field it
        // means first names, so neither cast matches, the name stays empty and the column gets a
        // parameter.
        if (f->FillType == 5) {
            if (auto* i = dynamic_cast<TIntegerFillField*>(f)) generator = i->GeneratorName;
            else if (auto* d = dynamic_cast<TFloatFillField*>(f)) generator = d->GeneratorName;
        }
        if (!generator.isEmpty()) {
            // the engine delimits the generator's name itself
            values << e->GeneratorIncValue(generator);
        } else {
            values << QStringLiteral(":P%1").arg(k);
            if (paramTypes) paramTypes->push_back(f->GetParamFieldType());
        }
    }
    if (columns.isEmpty())
        throw Exception(QStringLiteral("No columns to fill for table ") + TableName + QStringLiteral(" - please check your settings."));
    QStringList lines;
    lines << QStringLiteral("insert into %1 (").arg(e->FormatTableName(this));
    lines << columns << QStringLiteral(")") << QStringLiteral("values (") << values << QStringLiteral(")");
    return lines;
}

// The statement is prepared before the types are looked at, so that the driver can report its own.
// Only those it gives as unknown or string are replaced by the field's type. Position p in the
// statement matches entry p of the list because InsertLines writes both in the same order.
void TFillProject::SetSQLAndParamDatatypes() {
    std::vector<TFieldType> types;
    const QStringList lines = InsertLines(&types);
    // The engine needs no test here, as InsertLines has already raised if there is none.
    TKLR_Statement* st = Projects->StructureEngine()->GetSQLClassInstance();
    QString text;
    for (const QString& l : lines) text += l + QStringLiteral("\r\n");
    st->GetSQL().SetText(text);
    st->Prepare();
    const int n = st->GetParamCount();
    for (int p = 0; p < n && p < int(types.size()); ++p) {
        const TFieldType t = st->GetParamDataType(p);
        if (t == ftUnknown || t == ftString) st->SetParamDataType(p, types[size_t(p)]);
    }
}

void TFillProject::Task(const QString& text) { Projects->DoTaskUpdate(this, text); }

// Lines go to the statistics' error log, which StartInsert empties at the beginning of each run,
// so it describes the last run only.
void TFillProject::Log(const QStringList& lines) {
    for (const QString& l : lines) Statistics->ErrorLog.Add(l);
}

// Fills one table from start to end. Two nested try blocks share the clean-up: the inner one
// closes the transaction and the statement, the outer one switches indices and triggers back on.
// An error in a single row is logged and counted, while a failed preparation, a failed commit or a
// lost connection is raised to the caller.
void TFillProject::StartInsert() {
    TFillStructureEngine* e = Projects->StructureEngine();
    if (!e) throw Exception(QStringLiteral("No structure engine available."));
    TFillStatistics& s = *Statistics;
    // 1. statistics and the log's header
    s.Started = s.Cancelled = false;
    s.RowsInserted = s.Errors = s.IndicesDeactivated = s.TriggersDeactivated = 0;
    s.RowsPerSecond = s.RowsPerSecondTotal = 0;
    s.InsertTime = s.IndexRebuildTime = s.TotalTime = 0;
    s.ErrorLog.Clear();
    Log({QStringLiteral("Keldara - Test Data Generator - error-log"),
         QStringLiteral("Job started at ") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
         QStringLiteral("for table: ") + TableName, QString(), QStringLiteral("**************** Error Section ****************"),
         QString()});
    // Builds the field list now, because both checks below treat a list that has not been built as
    // having no columns.
    FillFields();
    // 2., 3.
    if (!validateProjectNoFill()) throw Exception(QStringLiteral("Can't start filling without at least one field to fill."));
    // This is only a warning and the run goes on: a trigger, for example, may supply the value. If
    // nothing does, the rows fail one by one and are logged.
    if (validateProjectNotNull() >= 0) {
        const QString w = QStringLiteral("WARNING: At least one NOT NULL field is left unfilled for table \"%1\".").arg(TableName);
        Task(w);
        Log({w});
    }
    // 4.
    Running.store(true);
    s.Started = true;
    QElapsedTimer clock;
    clock.start();
    // Times in this method are kept as fractions of a day, which is why the rates below multiply
    // by 86400 to get seconds.
    const auto days = [&] { return KDurationToDays(clock.nsecsElapsed()); };
    // 5., 6.
    bool indicesOff = false, triggersOff = false;
    if (DisableIndices) {
        Task(QStringLiteral("Deactivating indices..."));
        try {
            e->IndicesStateChange(false, this);
        } catch (const std::exception& x) {
            Log({QStringLiteral("Error while deactivating indices:"), KFillCleanMessage(KFillExceptionMessage(x)), QString()});
        }
        // Set even when the call failed, since some indices may have been switched off before the
        // error. The later reactivation covers those as well.
        indicesOff = true;
    }
    if (DisableTriggers) {
        Task(QStringLiteral("Deactivating triggers..."));
        try {
            e->TriggersStateChange(false, this);
        } catch (const std::exception& x) {
            Log({QStringLiteral("Error while deactivating triggers:"), KFillCleanMessage(KFillExceptionMessage(x)), QString()});
        }
        triggersOff = true;
    }
    // From here on the indices and triggers switched off are switched on again whatever happens
    double indicesOnAt = 0;
    // Each flag is cleared before its attempt, so nothing is switched on twice. Engine errors end
    // up in the log instead of being raised, because this also runs inside the outer catch, where
    // the first error must survive.
    const auto reactivate = [&] {
        if ((indicesOff || triggersOff) && !e->IsConnected()) {
            // nothing reaches the server any more: say what stays switched off
            if (indicesOff) Log({QStringLiteral("Error while reactivating indices:"), QStringLiteral("The connection to the database is lost."), QString()});
            if (triggersOff) Log({QStringLiteral("Error while reactivating triggers:"), QStringLiteral("The connection to the database is lost."), QString()});
            indicesOff = triggersOff = false;
        }
        if (indicesOff) {
            indicesOff = false;
            Task(QStringLiteral("Reactivating indices..."));
            try {
                e->IndicesStateChange(true, this);
            } catch (const std::exception& x) {
                Log({QStringLiteral("Error while reactivating indices:"), KFillCleanMessage(KFillExceptionMessage(x)), QString()});
            }
            // Taken before the triggers are dealt with, so the rebuild time reported later covers
            // the indices alone.
            indicesOnAt = days();
        }
        if (triggersOff) {
            triggersOff = false;
            Task(QStringLiteral("Reactivating triggers..."));
            try {
                e->TriggersStateChange(true, this);
            } catch (const std::exception& x) {
                Log({QStringLiteral("Error while reactivating triggers:"), KFillCleanMessage(KFillExceptionMessage(x)), QString()});
            }
        }
    };
    int inserted = 0, errors = 0;
    double insertStart = 0;
    QString lostConnection;
    try {
        // 7.
        e->DoAdditionalActions(this, atBefore);
        // 8. to 11.
        bool started = false;
        try {
            Task(QStringLiteral("Preparing insertion"));
            // The order matters. The fields are prepared first, then the statement, and
            // CreateParamMap needs the prepared statement to read its parameters. The transaction
            // starts last, so a failure in the preparation leaves nothing to commit.
            Prepare();
            SetSQLAndParamDatatypes();
            e->CreateParamMap(this);
            Task(QStringLiteral("Insertion started [%1 rows]").arg(Rows));
            insertStart = days();
            e->StartTransaction();
            // Tells the catch block below whether there is a transaction to close.
            started = true;
            // The rows go through the batch writer: blocks where the library takes them, else
            // the one prepared statement row by row; a refused row is logged and the fill goes on
            QStringList columns;
            // Names the columns in parameter order, taken from the map CreateParamMap has just
            // filled. Generator columns have no parameter and are absent.
            for (const int k : e->ParamFieldIndex) columns << FillFields()[size_t(k)]->ColumnName;
            TKLR_BatchInserter::TOptions options;
            options.OnError = TKLR_RowErrorMode::LogAndContinue;
            // each row's failure belongs to the row being made (the log and a lost connection
            // name it), so nothing is still on its way when the next row is made
            options.SendAside = false;
            // Rows the writer refuses are reported here without an exception. Rows whose values
            // cannot be produced raise in InsertRow and reach the catch in the loop. Both kinds
            // add to the same error count.
            options.OnRowError = [&](const TKLR_RowError& error) {
                Log({QStringLiteral("Error (row %1):").arg(error.Row), KFillCleanMessage(error.Message), QString()});
                ++errors;
            };
            TKLR_BatchInserter writer(e->GetSQLClassInstance(), columns, options);
            writer.Prepare();
            // The writer may still hold rows, so its count is taken again after they have been
            // sent.
            const auto flush = [&] {
                writer.Flush();
                inserted = int(writer.RowsWritten());
            };
            for (int row = 1; row <= Rows; ++row) {
                // A stop ends the loop between two rows. The rows made so far are still flushed
                // and committed below.
                if (Stopped.load()) break;
                try {
                    e->InsertRow(this, writer, row);
                    inserted = int(writer.RowsWritten());
                } catch (const std::exception& x) {
                    Log({QStringLiteral("Error (row %1):").arg(row), KFillCleanMessage(KFillExceptionMessage(x)), QString()});
                    ++errors;
                    // While the connection stands, the error costs only this row. Once it is gone
                    // every further row would fail too, so the message is kept and the loop ends;
                    // a non-empty lostConnection steers the closing steps.
                    if (!e->IsConnected()) {
                        lostConnection = KFillExceptionMessage(x);
                        break;
                    }
                }
                if (row % 100 == 0) {
                    // The small addend, about 0.09 seconds, keeps the rate below from dividing by
                    // zero when 100 rows take no measurable time.
                    const double elapsed = days() - insertStart + 0.000001;
                    // Extrapolates from the average so far: 100 of 1000 rows in 10 seconds give 10
                    // / 100 * 1000 - 10 = 90 seconds to go, with both values held in days.
                    const double needed = elapsed / row * Rows - elapsed;
                    const int rate = int(double(inserted) / (elapsed * 86400.0));
                    Projects->DoFillProgress(this, row, errors, rate, elapsed, needed);
                    // Looked at only together with the progress report, so a cancel takes effect
                    // at the next multiple of 100 rows. The rows already made are kept.
                    if (!Projects->FillingStarted()) {
                        s.Cancelled = true;
                        break;
                    }
                }
                // The flush must come before the commit, or rows still held by the writer would
                // fall into the next transaction and be missing from the count. With 250 rows and
                // 100 per transaction this commits after rows 100 and 200, and the closing commit
                // takes the last 50. A setting of 0 puts the whole table into one transaction.
                if (RowsPerTransaction > 0 && row % RowsPerTransaction == 0) {
                    flush();
                    Task(QStringLiteral("Committing data [%1 rows inserted]").arg(inserted));
                    e->CommitTransaction();
                    e->StartTransaction();
                }
            }
            // Sends what the writer still holds, also after a stop or a cancel. On a lost
            // connection there is nowhere to send it.
            if (lostConnection.isEmpty()) flush();
        } catch (...) {
            // 11. closing, then the error goes on
            try {
                // Commits instead of rolling back, so the rows written before the error are kept.
                // A failure here is swallowed so that the original error is the one raised below.
                if (started) e->CommitTransaction();
            } catch (...) {
            }
            // Has its own try block, so the statement and the fields are released even if the
            // commit failed.
            try {
                Task(QStringLiteral("Unpreparing..."));
                e->DoAdditionalActions(this, atAfter);
                e->UnprepareInsert(this);
            } catch (...) {
            }
            throw;
        }
        // 11. closing; on a connection that is gone nothing reaches the server any more (a
        // commit sent on it may never be answered), so only the fill fields are released
        if (!lostConnection.isEmpty()) {
            Task(QStringLiteral("Unpreparing..."));
            try {
                Unprepare();
            } catch (...) {
            }
            // Raised outside the inner try block, so its handler does not attempt a commit on the
            // dead connection. The outer handler logs what stays switched off and passes the error
            // on.
            throw Exception(lostConnection);
        }
        // An error in this commit is not swallowed, since it would mean the rows are not stored.
        // Errors in the steps after it are ignored, because the data is already in place.
        e->CommitTransaction();
        try {
            Task(QStringLiteral("Unpreparing..."));
            e->DoAdditionalActions(this, atAfter);
            e->UnprepareInsert(this);
        } catch (...) {
        }
    } catch (...) {
        reactivate();
        Running.store(false);
        throw;
    }
    // Measured from just before the first transaction, so it includes the commits and the closing
    // steps but not the preparation.
    const double insertTime = days() - insertStart;
    s.RowsInserted = inserted;
    s.Errors = errors;
    // A stopped run takes a shorter way out: the finished handler is called before the indices are
    // rebuilt, and neither the rates nor the closing part of the log are written.
    if (Stopped.load()) {
        // a stopped table is committed and closed; its indices and triggers are switched on again
        Projects->DoFillFinished(this);
        s.InsertTime = insertTime;
        reactivate();
        Running.store(false);
        return;
    }
    // 12.
    Task(QStringLiteral("Finished filling [%1 rows inserted]").arg(inserted));
    s.InsertTime = insertTime;
    // 5000 rows in 10 seconds give 500. The test covers a time of zero.
    s.RowsPerSecond = s.InsertTime > 0 ? int(double(s.RowsInserted) / (s.InsertTime * 86400.0)) : 0;
    // 13., 14.
    const double beforeRebuild = days();
    reactivate();
    if (DisableIndices) s.IndexRebuildTime = indicesOnAt - beforeRebuild;
    // Adds the reactivation of indices and triggers to the insert time, so the total rate is the
    // one that reflects the price of switching them off.
    s.TotalTime = days() - insertStart;
    s.RowsPerSecondTotal = s.TotalTime > 0 ? int(double(s.RowsInserted) / (s.TotalTime * 86400.0)) : 0;
    // 15.
    Log({QString(), QStringLiteral("************* End of Error Section ************"), QString(),
         QStringLiteral("Time needed for insertion: ") + KFormatDuration(s.InsertTime), QStringLiteral("Rows inserted: %1").arg(s.RowsInserted),
         QStringLiteral("Errors encountered: %1").arg(s.Errors)});
    if (s.IndicesDeactivated < 1) {
        Log({QStringLiteral("No indices were deactivated")});
    } else {
        Log({QStringLiteral("Indices deactivated:")});
        Log(Indices.Lines());
        Log({QString(), QStringLiteral("Time needed for rebuilding these: ") + KFormatDuration(s.IndexRebuildTime)});
    }
    Log({QString()});
    if (s.TriggersDeactivated < 1) {
        Log({QString()});
    } else {
        Log({QStringLiteral("Triggers deactivated:")});
        Log(Triggers.Lines());
    }
    // 16.
    Task(QStringLiteral("All done!"));
    // Cleared before the handler is called, so a handler that asks finds the project no longer
    // running.
    Running.store(false);
    Projects->DoFillFinished(this);
}

// ================================================================= TFillProjects

TFillProjects::TFillProjects(QObject* owner) : QObject(owner) {}

// The projects keep pointers to this object's generator and table name lists, so they are
// destroyed explicitly before those members go.
TFillProjects::~TFillProjects() { m_projects.clear(); }

int TFillProjects::ProjectToFillCount() const {
    int n = 0;
    for (const auto& p : m_projects)
        if (p->doFill) ++n;
    return n;
}

// A new project is not filled until doFill is set, by the user or by a loaded file. The handler is
// called after the project has joined the list, so it can already look up its position.
TFillProject* TFillProjects::AddProject(const QString& tableName) {
    auto p = std::make_unique<TFillProject>(this);
    p->TableName = tableName;
    p->doFill = false;
    m_projects.push_back(std::move(p));
    TFillProject* added = m_projects.back().get();
    if (OnFillProjectCreate) OnFillProjectCreate(added);
    return added;
}

// Reads the database's names and rebuilds the list with one project per table. All earlier
// projects and their settings are destroyed, so pointers to them must not be kept across this
// call. Column details are not read here but when a project's fields are first used.
void TFillProjects::CreateStructure() {
    TFillStructureEngine* e = StructureEngine();
    if (!e) throw Exception(QStringLiteral("No structure engine available."));
    e->Connect();
    e->GetGeneratorNames(GeneratorNames);
    GeneratorNames.Lines().sort(Qt::CaseInsensitive);
    e->GetTableNames(TableNames);
    TableNames.Lines().sort(Qt::CaseInsensitive);
    m_projects.clear();
    for (const QString& t : TableNames) AddProject(t);
    e->Disconnect();
}

TFillProject* TFillProjects::getFillProject(int index) const {
    if (index < 0 || index >= ProjectCount()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return m_projects[size_t(index)].get();
}

// Compares addresses, which stay the same when projects change places. Returns -1 for a project
// not in the list.
int TFillProjects::IndexOfProject(const TFillProject* project) const {
    for (size_t i = 0; i < m_projects.size(); ++i)
        if (m_projects[i].get() == project) return int(i);
    return -1;
}

// The list's order is the order of filling. Only the owning pointers are swapped, so project
// addresses stay valid; the first entry or an index out of range is ignored.
void TFillProjects::moveProjectUp(int index) {
    if (index > 0 && index < ProjectCount()) std::swap(m_projects[size_t(index)], m_projects[size_t(index - 1)]);
}

void TFillProjects::moveProjectDown(int index) {
    if (index >= 0 && index < ProjectCount() - 1) std::swap(m_projects[size_t(index)], m_projects[size_t(index + 1)]);
}

// The name must match exactly, including case, and an unknown table gives an empty list. For a
// known one this may build the project's structure.
void TFillProjects::getTableColumns(const QString& tableName, KStringList& strings) {
    strings.Clear();
    if (!TableNames.Lines().contains(tableName)) return;
    for (const auto& p : m_projects)
        if (p->TableName == tableName) {
            for (const auto& f : p->FillFields()) strings.Add(f->ColumnName);
            return;
        }
}

// Fills the list for a kind once, through the handler, and keeps it. An empty result is kept as
// well, so a handler set after the first request is not asked for that kind. The list lives behind
// a pointer, so the returned reference survives the adding of other kinds.
KStringList& TFillProjects::WordList(TExternalDataKind kind) {
    auto& slot = m_words[kind];
    if (!slot) {
        slot = std::make_unique<KStringList>();
        if (OnExternalDataInit) OnExternalDataInit(kind, *slot);
    }
    return *slot;
}

// This and the following notifiers do nothing when no handler is set, so callers need not test.
void TFillProjects::DoFillProgress(TFillProject* p, int row, int errors, int rate, double elapsed, double needed) {
    if (onFillProgress) onFillProgress(p, row, errors, rate, elapsed, needed);
}
void TFillProjects::DoTaskUpdate(TFillProject* p, const QString& task) {
    if (onTaskUpdate) onTaskUpdate(p, task);
}
void TFillProjects::DoFillFinished(TFillProject* p) {
    if (onFillFinished) onFillFinished(p);
}
void TFillProjects::DoInitTableFill(TFillProject* p, const QString& table, const QString& task, int index, int rows) {
    if (onInitTableFill) onInitTableFill(p, table, task, index, rows);
}
void TFillProjects::DoInitReferential(TFillProject* p, const QString& table, int rowsTotal) {
    if (onInitReferential) onInitReferential(p, table, rowsTotal);
}
void TFillProjects::DoReferentialProgress(TFillProject* p, const QString& table, int row) {
    if (onReferentialProgress) onReferentialProgress(p, table, row);
}

// Both flags are needed: the request keeps startInsert from going on to the next table, and the
// projects' own flag ends the row loop that is running now.
void TFillProjects::stopInsert() {
    m_stopRequest.store(true);
    for (const auto& p : m_projects) p->StopInsert();
}

// Runs the whole job: connect, empty the marked tables, then fill the projects in list order.
// Flags left from an earlier stop are cleared first, as they would end the new run at its first
// row. The first project that raises ends the job, and the tables after it are not filled.
void TFillProjects::startInsert() {
    TFillStructureEngine* e = StructureEngine();
    if (!e) throw Exception(QStringLiteral("No structure engine available."));
    m_stopRequest.store(false);
    for (const auto& p : m_projects) p->Stopped.store(false);
    // the final step runs whatever happens
    struct TFinal {
        TFillProjects* self;
        ~TFinal() {
            if (TFillStructureEngine* e = self->StructureEngine()) {
                try {
                    e->Disconnect();
                } catch (...) {
                }
            }
            self->m_fillingStarted.store(false);
            self->m_stopRequest.store(false);
        }
    } final{this};
    e->Connect();
    m_fillingStarted.store(true);
    if (onFillStarted) onFillStarted(this, ProjectToFillCount());
    // Goes backwards through the filling order. If a parent table is filled before its child, the
    // child is emptied first, so the parent's rows are no longer referenced when their turn comes.
    // Emptying depends on EmptyTable alone, not on doFill.
    for (int i = ProjectCount() - 1; i >= 0; --i) {
        TFillProject* p = m_projects[size_t(i)].get();
        if (!p->EmptyTable) continue;
        DoTaskUpdate(p, QStringLiteral("Emptying table..."));
        e->EmptyTable(p);
    }
    // a snapshot: handlers may not reorder the list while it runs
    std::vector<TFillProject*> order;
    for (const auto& p : m_projects) order.push_back(p.get());
    for (size_t i = 0; i < order.size(); ++i) {
        TFillProject* p = order[i];
        if (!p->doFill) continue;
        // The index passed is the 1-based place in the whole list, counting projects that are
        // skipped: if only the third one is filled, the handler receives 3.
        DoInitTableFill(p, p->TableName, QStringLiteral("Preparing"), int(i) + 1, p->Rows);
        try {
            p->StartInsert();
        } catch (const std::exception& x) {
            throw Exception(QStringLiteral("Error during project: ") + p->TableName + QStringLiteral("\n\r") + KFillExceptionMessage(x));
        }
        // The table that was running has already committed its rows, so the job can end here
        // without losing them.
        if (!m_fillingStarted.load() || m_stopRequest.load()) break;
    }
}

// ---------------------------------------------------------------- the project file

namespace {

const QString kRoot = QStringLiteral("TEST_DATA_GENERATOR");

// Reads the elements of one project file; its errors name the file and the reason
class TFileReader {
public:
    explicit TFileReader(const QString& file) : m_file(file) {}

    [[noreturn]] void Error(const QString& what) const {
        throw Exception(QStringLiteral("Error in file \"%1\": %2").arg(m_file, what));
    }
    // Raises for a missing attribute, so callers can use the result without testing for null.
    const TtvXMLAttribute* Required(const TtvXMLNode* n, const char* name) const {
        const TtvXMLAttribute* a = n->AttributeByName(QLatin1String(name));
        if (!a) Error(QStringLiteral("the element \"%1\" has no attribute \"%2\"").arg(n->TagName(), QLatin1String(name)));
        return a;
    }
    QString Text(const TtvXMLNode* n, const char* name) const { return Required(n, name)->GetAsString(); }
    int32_t Int(const TtvXMLNode* n, const char* name) const { return Number(Required(n, name)); }
    int32_t Int(const TtvXMLNode* n, const char* name, int32_t min, int32_t max) const {
        return Number(Required(n, name), min, max);
    }
    bool Bool(const TtvXMLNode* n, const char* name) const { return Required(n, name)->GetAsBoolean(); }
    // A number that is not one raises rather than reading 0
    int32_t Number(const TtvXMLAttribute* a) const { return a->GetAsCheckedInteger(m_file); }
    // One outside its range (a negative count, a fill type no field has) raises rather than
    // being used
    int32_t Number(const TtvXMLAttribute* a, int32_t min, int32_t max) const { return a->GetAsCheckedInteger(m_file, min, max); }
    int32_t Count(const TtvXMLAttribute* a) const { return Number(a, 0, INT32_MAX); }
    void Column(const TtvXMLNode* c, TCustomFillField* f) const;

private:
    QString m_file;
};

// Returns null for a missing attribute. The caller then leaves the setting alone, which keeps the
// field's present value.
const TtvXMLAttribute* Optional(const TtvXMLNode* n, const char* name) { return n->AttributeByName(QLatin1String(name)); }

// Text that is not a number raises instead of being taken as 0.
double Real(const TtvXMLAttribute* a) {
    double v = 0;
    if (!KTextToFloat(a->GetAsString(), v))
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(a->GetAsString()));
    return v;
}

// Ends every entry with a line break, including the last. That lets ListFromText tell an empty
// list, written as no text at all, from a list with one empty entry, written as a single break.
QString ListText(const KStringList& l) {
    QString s;
    for (const QString& line : l) s += line + QStringLiteral("\r\n");
    return s;
}

// Reverses ListText and also accepts bare CR or LF breaks. "a\r\nb\r\n" splits into "a", "b" and
// an empty rest, which is dropped. Only one such rest goes, so empty entries at the end of a list
// survive.
KStringList ListFromText(const QString& text) {
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList l = t.split(QLatin1Char('\n'));
    if (!l.isEmpty() && l.back().isEmpty()) l.removeLast();
    return KStringList(l);
}

// Writes the settings common to all fields, then those of the field's class. Any new attribute
// needs its counterpart in TFileReader::Column. GUID and unsupported fields have only the common
// part.
void WriteColumn(TtvXMLNode* c, TCustomFillField* f) {
    c->AddAttribute(QStringLiteral("NAME"), f->ColumnName);
    c->AddAttribute(QStringLiteral("FILL_TYPE"), QString::number(f->FillType));
    c->AddAttribute(QStringLiteral("REF_TAB"), f->RefTable);
    c->AddAttribute(QStringLiteral("REF_COL"), f->RefColumn);
    c->AddAttribute(QStringLiteral("INCLUDE_NULLS"), B(f->IncludeNulls));
    c->AddAttribute(QStringLiteral("NULL_PERC"), QString::number(f->NullPercentage));
    c->AddAttribute(QStringLiteral("LIST_VALUES"), ListText(f->ListValues));
    if (auto* t = dynamic_cast<TTextFillField*>(f)) {
        // Mask and static text share one attribute, and the fill type decides which of them is
        // written. The one not in use is not saved.
        c->AddAttribute(QStringLiteral("STATIC_VALUE"), t->FillType == 20 ? t->Mask : t->StaticText);
        c->AddAttribute(QStringLiteral("RAN_FROM"), QString::number(t->MinLength));
        c->AddAttribute(QStringLiteral("RAN_TO"), QString::number(t->MaxLength));
        c->AddAttribute(QStringLiteral("FILENAME"), t->FileName);
    } else if (auto* d = dynamic_cast<TFloatFillField*>(f)) {
        c->AddAttribute(QStringLiteral("STATIC_VALUE"), KFloatToText(d->StaticValue));
        c->AddAttribute(QStringLiteral("RAN_FROM"), KFloatToText(d->RangeFrom));
        c->AddAttribute(QStringLiteral("RAN_TO"), KFloatToText(d->RangeTo));
        c->AddAttribute(QStringLiteral("GEN_NAME"), d->GeneratorName);
    } else if (auto* i = dynamic_cast<TIntegerFillField*>(f)) {
        c->AddAttribute(QStringLiteral("STATIC_VALUE"), QString::number(i->StaticValue));
        c->AddAttribute(QStringLiteral("RAN_FROM"), QString::number(i->RangeFrom));
        c->AddAttribute(QStringLiteral("RAN_TO"), QString::number(i->RangeTo));
        c->AddAttribute(QStringLiteral("GEN_NAME"), i->GeneratorName);
    } else if (auto* t = dynamic_cast<TDateFillField*>(f)) {
        c->AddAttribute(QStringLiteral("STATIC_VALUE"), KFloatToText(t->StaticDate));
        c->AddAttribute(QStringLiteral("STATIC_VALUE2"), KFloatToText(t->StaticTime));
        c->AddAttribute(QStringLiteral("RAN_FROM"), KFloatToText(t->DateFrom));
        c->AddAttribute(QStringLiteral("RAN_TO"), KFloatToText(t->DateTo));
        c->AddAttribute(QStringLiteral("RAN_FROM2"), KFloatToText(t->TimeFrom));
        c->AddAttribute(QStringLiteral("RAN_TO2"), KFloatToText(t->TimeTo));
        c->AddAttribute(QStringLiteral("INC_SECONDS"), QString::number(t->IncSeconds));
        c->AddAttribute(QStringLiteral("INC_MINUTES"), QString::number(t->IncMinutes));
        c->AddAttribute(QStringLiteral("INC_HOURS"), QString::number(t->IncHours));
        c->AddAttribute(QStringLiteral("INC_DAYS"), QString::number(t->IncDays));
    } else if (auto* b = dynamic_cast<TBlobFillField*>(f)) {
        c->AddAttribute(QStringLiteral("FILENAME"), b->FileName);
        c->AddAttribute(QStringLiteral("DIR"), b->Folder);
        c->AddAttribute(QStringLiteral("FILEFILTER"), b->FileFilter);
        c->AddAttribute(QStringLiteral("MAXFILES"), QString::number(b->MaxFiles));
    } else if (auto* x = dynamic_cast<TBoolBitFillField*>(f)) {
        c->AddAttribute(QStringLiteral("STATIC_VALUE"), B(x->StaticValue));
    }
}

// The common attributes are required and raise when missing; those of the class are optional.
// Ranges are checked on reading, so a fill type of 23 or a NULL percentage of 101 raises. The
// settings are assigned one by one, so an error leaves the earlier ones in the field.
void TFileReader::Column(const TtvXMLNode* c, TCustomFillField* f) const {
    f->FillType = Int(c, "FILL_TYPE", 0, K_LastFillType);
    f->RefTable = Text(c, "REF_TAB");
    f->RefColumn = Text(c, "REF_COL");
    f->IncludeNulls = Bool(c, "INCLUDE_NULLS");
    f->NullPercentage = Int(c, "NULL_PERC", 0, 100);
    f->ListValues = ListFromText(Text(c, "LIST_VALUES"));
    const auto opt = [&](const char* name) { return Optional(c, name); };
    if (auto* t = dynamic_cast<TTextFillField*>(f)) {
        // The file does not say which of the two was saved, other than by the fill type, so both
        // receive the text and the fill type picks the one that is used.
        if (auto* a = opt("STATIC_VALUE")) t->StaticText = t->Mask = a->GetAsString();
        if (auto* a = opt("RAN_FROM")) t->MinLength = Count(a);
        if (auto* a = opt("RAN_TO")) t->MaxLength = Count(a);
        if (auto* a = opt("FILENAME")) t->FileName = a->GetAsString();
    } else if (auto* d = dynamic_cast<TFloatFillField*>(f)) {
        if (auto* a = opt("STATIC_VALUE")) d->StaticValue = Real(a);
        if (auto* a = opt("RAN_FROM")) d->RangeFrom = Real(a);
        if (auto* a = opt("RAN_TO")) d->RangeTo = Real(a);
        if (auto* a = opt("GEN_NAME")) d->GeneratorName = a->GetAsString();
    } else if (auto* i = dynamic_cast<TIntegerFillField*>(f)) {
        if (auto* a = opt("STATIC_VALUE")) i->StaticValue = Number(a);
        if (auto* a = opt("RAN_FROM")) i->RangeFrom = Number(a);
        if (auto* a = opt("RAN_TO")) i->RangeTo = Number(a);
        if (auto* a = opt("GEN_NAME")) i->GeneratorName = a->GetAsString();
    } else if (auto* t = dynamic_cast<TDateFillField*>(f)) {
        if (auto* a = opt("STATIC_VALUE")) t->StaticDate = Real(a);
        if (auto* a = opt("STATIC_VALUE2")) t->StaticTime = Real(a);
        if (auto* a = opt("RAN_FROM")) t->DateFrom = Real(a);
        if (auto* a = opt("RAN_TO")) t->DateTo = Real(a);
        if (auto* a = opt("RAN_FROM2")) t->TimeFrom = Real(a);
        if (auto* a = opt("RAN_TO2")) t->TimeTo = Real(a);
        if (auto* a = opt("INC_SECONDS")) t->IncSeconds = Number(a);
        if (auto* a = opt("INC_MINUTES")) t->IncMinutes = Number(a);
        if (auto* a = opt("INC_HOURS")) t->IncHours = Number(a);
        if (auto* a = opt("INC_DAYS")) t->IncDays = Number(a);
    } else if (auto* b = dynamic_cast<TBlobFillField*>(f)) {
        if (auto* a = opt("FILENAME")) b->FileName = a->GetAsString();
        if (auto* a = opt("DIR")) b->Folder = a->GetAsString();
        if (auto* a = opt("FILEFILTER")) b->FileFilter = a->GetAsString();
        if (auto* a = opt("MAXFILES")) b->MaxFiles = Count(a);
    } else if (auto* x = dynamic_cast<TBoolBitFillField*>(f)) {
        if (auto* a = opt("STATIC_VALUE")) x->StaticValue = a->GetAsBoolean();
    }
}

}  // namespace

// Writes only the tables with at least one filled column. Tables that were never opened are left
// out without a structure query.
void TFillProjects::SaveToFile(const QString& fileName) {
    TtvXMLFile file;
    TtvXMLNode* root = file.AddNode(kRoot);
    root->SetLevel(0);
    TtvXMLNode* projects = root->AddNode(QStringLiteral("TABLE_PROJECTS"));
    projects->SetLevel(1);
    int sequence = 0;
    for (const auto& p : m_projects) {
        if (!p->HasFieldSettings()) continue;
        TtvXMLNode* n = projects->AddNode(QStringLiteral("TABLE_PROJECT"));
        n->SetLevel(2);
        n->AddAttribute(QStringLiteral("NAME"), p->TableName);
        // Counts the projects written, not their places in the list, so the file's sequence runs
        // from 1 without gaps.
        n->AddAttribute(QStringLiteral("SEQUENCE"), QString::number(++sequence));
        n->AddAttribute(QStringLiteral("ROWS"), QString::number(p->Rows));
        n->AddAttribute(QStringLiteral("PER_TRANSACTION"), QString::number(p->RowsPerTransaction));
        n->AddAttribute(QStringLiteral("DISABLE_INDICES"), B(p->DisableIndices));
        n->AddAttribute(QStringLiteral("DISABLE_TRIGGERS"), B(p->DisableTriggers));
        n->AddAttribute(QStringLiteral("EMPTY_TABLE"), B(p->EmptyTable));
        // Written only for projects that are not to be filled. ApplyFile takes a missing attribute
        // as "fill".
        if (!p->doFill) n->AddAttribute(QStringLiteral("DONT_FILL"), QStringLiteral("1"));
        TtvXMLNode* columns = n->AddNode(QStringLiteral("COLUMNS"));
        columns->SetLevel(3);
        for (const auto& f : p->FillFields()) {
            TtvXMLNode* c = columns->AddNode(QStringLiteral("COLUMN"));
            c->SetLevel(4);
            WriteColumn(c, f.get());
        }
    }
    file.SaveToFile(fileName);
}

// Checks the two outer elements, then applies the rest. The nodes belong to the local file object,
// so everything needed from them has to be copied into the projects before this returns.
void TFillProjects::LoadFromFile(const QString& fileName) {
    TtvXMLFile file;
    file.LoadFromFile(fileName);
    const TFileReader r(fileName);
    const TtvXMLNode* root = file.NodeByTagname(kRoot);
    if (!root) r.Error(QStringLiteral("no element \"%1\"").arg(kRoot));
    TtvXMLNode* projects = root->NodeByTagname(QStringLiteral("TABLE_PROJECTS"));
    if (!projects) r.Error(QStringLiteral("no element \"TABLE_PROJECTS\""));
    ApplyFile(projects, fileName);
}

// Applies each entry to the project of the same table; entries for unknown tables are passed over,
// and projects the file does not name keep their settings. Entries take effect as they are read,
// so an error leaves the earlier ones applied.
void TFillProjects::ApplyFile(TtvXMLNode* projects, const QString& fileName) {
    const TFileReader r(fileName);
    for (int i = 0; i < projects->GetNodeCount(); ++i) {
        const TtvXMLNode* n = projects->GetNode(i);
        const QString name = r.Text(n, "NAME");
        TFillProject* p = nullptr;
        for (const auto& candidate : m_projects) {
            const QString& t = candidate->TableName;
            // A project named "S.ORDERS" also matches a file entry "ORDERS". Only the part after
            // the first dot is compared, and the first project that fits wins.
            const int dot = int(t.indexOf(QLatin1Char('.')));
            if (t == name || (dot >= 0 && t.mid(dot + 1) == name)) {
                p = candidate.get();
                break;
            }
        }
        if (!p) continue;
        const int32_t sequence = r.Int(n, "SEQUENCE");
        if (sequence < 1)
            r.Error(QStringLiteral("the table project \"%1\" has the sequence %2, below 1").arg(name).arg(sequence));
        const int from = IndexOfProject(p);
        // Sequences count from 1 and places from 0. A sequence beyond the end means the last
        // place: 9 with three projects gives index 2.
        const int to = std::min(sequence - 1, ProjectCount() - 1);
        if (from != to) {
            // Taking the project out first makes the insert position its final index. With A, B, C
            // and C at sequence 1, C moves from 2 to 0 and gives C, A, B. Only the owning pointer
            // moves, so p stays valid.
            auto moved = std::move(m_projects[size_t(from)]);
            m_projects.erase(m_projects.begin() + from);
            m_projects.insert(m_projects.begin() + to, std::move(moved));
        }
        const TtvXMLAttribute* dontFill = Optional(n, "DONT_FILL");
        p->doFill = dontFill ? !dontFill->GetAsBoolean() : true;
        p->EmptyTable = r.Int(n, "EMPTY_TABLE") != 0;
        p->DisableIndices = r.Int(n, "DISABLE_INDICES") != 0;
        p->DisableTriggers = r.Int(n, "DISABLE_TRIGGERS") != 0;
        p->Rows = r.Int(n, "ROWS", 0, INT32_MAX);
        p->RowsPerTransaction = r.Int(n, "PER_TRANSACTION", 0, INT32_MAX);
        const TtvXMLNode* columns = n->NodeByTagname(QStringLiteral("COLUMNS"));
        // An entry without columns still applies its table settings and leaves the fields as they
        // are.
        if (!columns) continue;
        // Builds the table's structure if needed, as the settings can only go into existing
        // fields. File columns the table does not have are ignored.
        auto& fields = p->FillFields();
        for (int c = 0; c < columns->GetNodeCount(); ++c) {
            const TtvXMLNode* e = columns->GetNode(c);
            const QString column = r.Text(e, "NAME");
            for (const auto& f : fields)
                if (f->ColumnName == column) {
                    r.Column(e, f.get());
                    break;
                }
        }
    }
}

// ================================================================= TFillStructureEngine

TFillStructureEngine::TFillStructureEngine() = default;
TFillStructureEngine::~TFillStructureEngine() = default;

// The methods from here to GetSQLClassInstance are to be overridden by the engine for a database.
// Those with a result have no return statement after KLR_ABSTRACT, so the macro must not come
// back.
void TFillStructureEngine::Connect() { KLR_ABSTRACT(TFillStructureEngine, Connect); }
void TFillStructureEngine::Disconnect() { KLR_ABSTRACT(TFillStructureEngine, Disconnect); }
void TFillStructureEngine::StartTransaction() { KLR_ABSTRACT(TFillStructureEngine, StartTransaction); }
void TFillStructureEngine::CommitTransaction() { KLR_ABSTRACT(TFillStructureEngine, CommitTransaction); }
void TFillStructureEngine::GetGeneratorNames(KStringList&) { KLR_ABSTRACT(TFillStructureEngine, GetGeneratorNames); }
void TFillStructureEngine::GetTableNames(KStringList&) { KLR_ABSTRACT(TFillStructureEngine, GetTableNames); }
void TFillStructureEngine::TriggersStateChange(bool, TFillProject*) { KLR_ABSTRACT(TFillStructureEngine, TriggersStateChange); }
void TFillStructureEngine::IndicesStateChange(bool, TFillProject*) { KLR_ABSTRACT(TFillStructureEngine, IndicesStateChange); }
void TFillStructureEngine::GetFields(TFillProject*, std::vector<std::unique_ptr<TCustomFillField>>&) {
    KLR_ABSTRACT(TFillStructureEngine, GetFields);
}
void TFillStructureEngine::GetTriggers(TFillProject*, KStringList&) { KLR_ABSTRACT(TFillStructureEngine, GetTriggers); }
void TFillStructureEngine::GetIndices(TFillProject*, KStringList&) { KLR_ABSTRACT(TFillStructureEngine, GetIndices); }
void TFillStructureEngine::GetColumnData(const QString&, const QString&, KStringList&) {
    KLR_ABSTRACT(TFillStructureEngine, GetColumnData);
}
void TFillStructureEngine::EmptyTable(TFillProject*) { KLR_ABSTRACT(TFillStructureEngine, EmptyTable); }
void TFillStructureEngine::UnprepareInsert(TFillProject*) { KLR_ABSTRACT(TFillStructureEngine, UnprepareInsert); }
QString TFillStructureEngine::FormatIdentifier(const QString&) { KLR_ABSTRACT(TFillStructureEngine, FormatIdentifier); }
TKLR_Statement* TFillStructureEngine::GetSQLClassInstance() { KLR_ABSTRACT(TFillStructureEngine, GetSQLClassInstance); }

// Raises when no schema is set, so callers never receive null.
IKLR_Schema* TFillStructureEngine::GetSchema() const {
    if (!m_schema) throw Exception(QStringLiteral("No schema available."));
    return m_schema;
}

// Links each parameter of the prepared INSERT to its fill field, reading the number InsertLines
// put into the name: "P2" gives field 2. The NULL settings are copied here, so changing them in a
// field has no effect on a run already under way. Must run after the statement is prepared and
// before the first InsertRow.
void TFillStructureEngine::CreateParamMap(TFillProject* project) {
    TKLR_Statement* st = GetSQLClassInstance();
    const int n = st->GetParamCount();
    ParamFieldIndex.assign(size_t(n), 0);
    ParamIsBlob.assign(size_t(n), false);
    ParamIncludeNulls.assign(size_t(n), false);
    ParamNullPercentage.assign(size_t(n), 0);
    auto& fields = project->FillFields();
    for (int i = 0; i < n; ++i) {
        bool ok = false;
        const int k = st->GetParamName(i).mid(1).toInt(&ok);
        // Covers a name without a number as well as one outside the field list, before either
        // could be used as an index.
        if (!ok || k < 0 || k >= int(fields.size()))
            throw Exception(QStringLiteral("The parameter \"%1\" names no column to fill.").arg(st->GetParamName(i)));
        TCustomFillField* f = fields[size_t(k)].get();
        ParamFieldIndex[size_t(i)] = k;
        ParamIsBlob[size_t(i)] = dynamic_cast<TBlobFillField*>(f) != nullptr;
        ParamIncludeNulls[size_t(i)] = f->IncludeNulls;
        ParamNullPercentage[size_t(i)] = f->NullPercentage;
    }
}

// Makes one value per parameter and hands the row to the writer. If a value cannot be produced,
// the exception leaves before AddRow, so no partial row is sent and StartInsert logs the row
// number.
void TFillStructureEngine::InsertRow(TFillProject* project, TKLR_BatchInserter& writer, int64_t row) {
    auto& fields = project->FillFields();
    TFillRandom& random = project->Projects->Random;
    // The buffer is kept from row to row and each entry is overwritten below, so no value of the
    // previous row carries over.
    m_values.resize(ParamFieldIndex.size());
    for (size_t i = 0; i < ParamFieldIndex.size(); ++i) {
        TCustomFillField* f = fields[size_t(ParamFieldIndex[i])].get();
        QVariant& v = m_values[i];
        // With a percentage of 10, draws below 10 become NULL. Fields without IncludeNulls take no
        // draw, and for a NULL the field is not asked, so a sequence does not advance.
        if (ParamIncludeNulls[i] && random.R(100) < ParamNullPercentage[i]) {
            v = QVariant();
        } else if (ParamIsBlob[i]) {
            QIODevice* stream = static_cast<TBlobFillField*>(f)->getInsertBlobValue();
            // The same stream can be picked for many rows. Without the rewind, readAll would start
            // where the last use ended and give an empty value.
            stream->seek(0);
            v = stream->readAll();
            stream->seek(0);
        } else {
            v = f->getInsertValue();
        }
    }
    writer.AddRow(m_values.data(), row);
}
