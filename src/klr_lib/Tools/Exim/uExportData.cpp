#include "uExportData.h"

#include <atomic>
#include <exception>
#include <memory>

#include "uEximLibrary.h"
#include "uGeneral.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Connection.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_Exceptions.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_Statement.h"

const std::array<QString, KLR_EXPORT_FORMAT_COUNT> FileExtensions{
    QString(), "dbf", "sql", "xls", "csv", "txt", "wks", "dif", "klx", "xml"};
const std::array<QString, KLR_EXPORT_FORMAT_COUNT> FileFilters{
    QString(),
    "dBase Files (*.dbf)|*.dbf",
    "SQL Files (*.sql)|*.sql",
    "Excel Files (*.xls)|*.xls",
    "Comma Seperated Value Files (*.csv)|*.csv",
    "Text Files (*.txt)|*.txt",
    "Lotus 1-2-3 Files (*.wk?)|*.wk?",
    "Data Interchange Format Files (*.dif)|*.dif",
    "Keldara Export Files (*.klx)|*.klx",
    "XML Files (*.xml)|*.xml"};
//                                                           ?      dbf    sql    xls    csv    txt    wks    dif    klx    xml
const std::array<bool, KLR_EXPORT_FORMAT_COUNT> ClipboardAvailable{false, false, true, false, true, true, false, true, false, true};
const std::array<bool, KLR_EXPORT_FORMAT_COUNT> HeaderAvailable{false, false, false, true, true, true, true, true, false, false};
const std::array<bool, KLR_EXPORT_FORMAT_COUNT> SingleFileForMultipleRelations{false, false, true, false, false,
                                                                               false, false, false, true,  false};
const std::array<bool, KLR_EXPORT_FORMAT_COUNT> CustomNULLAvailable{false, false, false, true, true, true, false, false, false, true};
const std::array<QString, KLR_EXPORT_FORMAT_COUNT> DefaultCustomNULLText{"-", "-", "-", QString(), QString(),
                                                                         QString(), "-", "-", "-", "-"};

namespace {

std::atomic<int> g_liveExports{0};

TEximLibraryTable& Library() {
    static TEximLibraryTable table(KLR_EXPORT_FORMAT_COUNT, KLR_CREATE_EXPORT_OBJECT);
    return table;
}

// Runs `body`, then `finally` in every case; an exception of `finally` replaces the body's
template <class Body, class Finally>
void TryFinally(Body&& body, Finally&& finally) {
    try {
        body();
    } catch (...) {
        std::exception_ptr error = std::current_exception();
        finally();
        std::rethrow_exception(error);
    }
    finally();
}

template <class F>
void IgnoringErrors(F&& f) {
    try {
        f();
    } catch (...) {
    }
}

TExportData* Create(TExportFormat format, TKLR_Connection* connection, IKLR_Schema* schema, TExportMode mode,
                    TKLR_Cursor* cursor) {
    auto create = reinterpret_cast<TCreateExportObject>(Library().EntryPoint(int(format)));
    TExportData* data = create(format, connection, schema, mode, cursor);
    if (!data)
        throw Exception(QStringLiteral("The export library made no writer for the format %1").arg(int(format)));
    data->Format = format;
    return data;
}

}  // namespace

TExportData::TExportData(TKLR_Connection* connection, IKLR_Schema* schema, TExportMode mode, TKLR_Cursor* cursor)
    : Mode(mode), m_schema(schema) {
    KLR_ASSERT(!cursor || mode == emResultset, "uExportData", "A cursor can only be given in the result-set mode");
    if (mode == emResultset) {
        Connection = connection;
    } else {
        Connection = KLR_CloneConnection(connection, true);
        m_ownsConnection = true;
    }
    if (cursor) {
        Cursor = cursor;
        ExternalCursor = true;
    } else {
        try {
            Cursor = KLR_GetCursor(Connection);
            Transaction = KLR_GetTransaction(Connection, false);
            Cursor->SetTransaction(Transaction);
        } catch (...) {
            delete Cursor;
            delete Transaction;
            if (m_ownsConnection) delete Connection;
            throw;
        }
    }
    CustomNULLText = QStringLiteral("NULL");
    ++g_liveExports;
}

TExportData::~TExportData() {
    if (!ExternalCursor) {
        delete Cursor;
        delete Transaction;
        if (m_ownsConnection && Connection) {
            IgnoringErrors([&] { Connection->Disconnect(); });
            delete Connection;
        }
    }
    --g_liveExports;
}

int TExportData::LiveCount() { return g_liveExports.load(); }

void TExportData::CalculateMaxRows() {
    switch (RowAmount) {
    case ra100: MaxRows = 100; break;
    case ra1000: MaxRows = 1000; break;
    case raAll: MaxRows = 0; break;
    case raCustom: MaxRows = CustomRowAmount; break;
    }
}

void TExportData::Prepare() {
    if (Mode != emRelation && Mode != emResultset) return;
    FieldIndexes.assign(size_t(Columns.Count()), 0);
    for (int i = 0; i < Columns.Count(); ++i) FieldIndexes[size_t(i)] = Cursor->GetFieldIndex(Columns[i]);
}

void TExportData::Process() {
    if (HeaderIncluded) ProcessHeader();
    CurrentRow = 0;
    while (!Cursor->GetEof() && (CurrentRow < MaxRows || MaxRows == 0)) {
        if (m_cancelRequested.load()) throw EExportCancelled(QStringLiteral("Export cancelled."));
        ExportRecord();
        ++CurrentRow;
        m_rowsWritten.fetch_add(1, std::memory_order_relaxed);
        Cursor->Next();
    }
}

void TExportData::DoRequestQueryParameters() {
    if (OnRequestQueryParameters) OnRequestQueryParameters(this, Cursor);
}

QString TExportData::Unquote(const QString& text) {
    if (!text.isEmpty() && text.front() == QLatin1Char('"') && text.back() == QLatin1Char('"'))
        return text.size() <= 2 ? QString() : text.mid(1, text.size() - 2);
    return text;
}

void TExportData::SetSQLString(const QString& text) {
    KLR_ASSERT(Mode == emResultset, "uExportData", "The SQL text belongs to the result-set mode");
    SQLString = text;
}

IKLR_Relation* TExportData::FindRelation(const QString& name) {
    IKLR_BaseInterface* hit = nullptr;
    if (m_schema) {
        TKLR_InterfaceList* relations = m_schema->GetRelations();
        if (relations) hit = relations->BySearchName(name, false);
        if (!hit && relations) hit = relations->ByName(name, QString(), false);
        if (!hit && relations) hit = relations->ByName(name, QString(), true);
        if (!hit)
            if (TKLR_InterfaceList* system = m_schema->GetSystemTables()) hit = system->ByName(name, QString(), false);
    }
    auto* relation = Supports<IKLR_Relation>(hit);
    if (!relation) throw Exception(QStringLiteral("Relation \"%1\" not found.").arg(name));
    return relation;
}

void TExportData::ReadRelation(IKLR_Relation* relation) {
    // A cursor prepared for the previous relation lets go of it first
    if (Cursor->GetPrepared()) Cursor->Unprepare();
    Cursor->GetSQL().Clear();
    Cursor->GetSQL().Add(QStringLiteral("select * from ") + relation->GetQualifiedDelimitedName());
    Cursor->GetSQL().Add(GetOrderByPKClause(relation));
    Cursor->Prepare();
}

void TExportData::UnprepareAndCommit() {
    IgnoringErrors([&] { Cursor->Unprepare(); });
    IgnoringErrors([&] { Transaction->Commit(); });
}

void TExportData::ExportRelation() {
    TryFinally(
        [&] {
            IKLR_Relation* relation = FindRelation(Relations.IsEmpty() ? QString() : Relations[0]);
            SetCurrentRelation(relation);
            ReadRelation(relation);
            TryFinally(
                [&] {
                    Cursor->Open();
                    Prepare();
                    Process();
                    Cursor->Close();
                },
                [&] { FinishExport(); });
        },
        [&] { UnprepareAndCommit(); });
}

void TExportData::ExportMultipleRelations() {
    TryFinally(
        [&] {
            Prepare();
            for (int i = 0; i < Relations.Count(); ++i) {
                IKLR_Relation* relation = FindRelation(Relations[i]);
                SetCurrentRelation(relation);
                if (OnNextRelation) OnNextRelation(this, relation->GetName(), 0);
                ReadRelation(relation);
                TryFinally(
                    [&] {
                        // The writer sees the relation's fields: the cursor is open by then
                        Cursor->Open();
                        PrepareForRelation();
                        Process();
                        Cursor->Close();
                    },
                    [&] { FinalizeAfterRelation(); });
            }
        },
        [&] {
            UnprepareAndCommit();
            FinishExport();
        });
}

void TExportData::ExportResultset() {
    if (!ExternalCursor) {
        Cursor->GetSQL().Clear();
        Cursor->GetSQL().Add(SQLString);
        Cursor->Prepare();
        if (Cursor->GetParamCount() > 0) DoRequestQueryParameters();
    }
    TryFinally(
        [&] {
            if (!ExternalCursor) Cursor->Open();
            Prepare();
            Process();
            if (!ExternalCursor) Cursor->Close();
        },
        [&] {
            if (!ExternalCursor) UnprepareAndCommit();
            FinishExport();
        });
}

void TExportData::ExportData() {
    KLR_ASSERT(Mode != emUnknown, "uExportData", "The export has no mode");
    CalculateMaxRows();
    if (OnNextRelation) OnNextRelation(this, QString(), 0);
    if (!ExternalCursor) Transaction->StartTransaction();
    switch (Mode) {
    case emRelation: ExportRelation(); break;
    case emMultipleRelations: ExportMultipleRelations(); break;
    case emResultset: ExportResultset(); break;
    case emUnknown: break;
    }
    if (OnExportFinished) OnExportFinished(this, QString(), CurrentRow);
}

TExportData* CreateExportRelationObject(TKLR_Connection* connection, IKLR_Schema* schema, const QString& relationName,
                                        TExportFormat format) {
    TExportData* data = CreateExportMultipleRelationObject(connection, schema, format, emRelation);
    data->Relations.Add(relationName);
    return data;
}

TExportData* CreateExportMultipleRelationObject(TKLR_Connection* connection, IKLR_Schema* schema, TExportFormat format,
                                                TExportMode mode) {
    return Create(format, connection, schema, mode, nullptr);
}

TExportData* CreateExportResultsetObject(TKLR_Connection* connection, IKLR_Schema* schema, const QString& sql,
                                         TKLR_Cursor* cursor, TExportFormat format) {
    TExportData* data = Create(format, connection, schema, emResultset, cursor);
    data->SQLString = sql;
    return data;
}

QString ExportFileNameOf(const QString& relationName) {
    QString name = relationName;
    for (QChar& c : name)
        if (c == QLatin1Char(' ') || c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 32 || c.unicode() == 127)
            c = QLatin1Char('_');
    bool dotsOnly = true;
    for (QChar c : name)
        if (c != QLatin1Char('.')) dotsOnly = false;
    return dotsOnly ? QStringLiteral("export") : name;
}

void FinalizeExportDLL() { Library().Release(TExportData::LiveCount()); }
