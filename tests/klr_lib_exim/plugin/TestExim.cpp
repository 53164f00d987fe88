// A stand-in for the export/import library: one writer for every export format that records
// what it is asked (creation, header, rows, relations, finish) as lines appended to its output
// file, and a CSV importer that inserts the parsed lines into the table named by its options.
#include <QtCore/QFile>
#include <QtCore/QStringList>

#include "uExportData.h"
#include "uImportData.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_Exceptions.h"
#include "uKLR_Interface.h"
#include "uKLR_Statement.h"

namespace {

class TRecordingWriter : public TExportData {
public:
    TRecordingWriter(TExportFormat format, TKLR_Connection* connection, IKLR_Schema* schema, TExportMode mode,
                     TKLR_Cursor* cursor)
        : TExportData(connection, schema, mode, cursor) {
        m_pending << QStringLiteral("create format=%1 mode=%2 cursor=%3 connection=%4")
                         .arg(int(format))
                         .arg(int(mode))
                         .arg(cursor ? "given" : "own")
                         .arg(Connection == connection ? "given" : "clone");
    }
    void ProcessHeader() override { Log(QStringLiteral("header ") + Columns.Lines().join(QLatin1Char(','))); }
    void ExportRecord() override {
        QStringList values;
        for (int i : FieldIndexes) values << (Cursor->FieldIsNull(i) ? CustomNULLText : Cursor->GetFieldAsString(i));
        Log(QStringLiteral("row ") + values.join(QLatin1Char(',')));
    }
    void Prepare() override {
        TExportData::Prepare();
        Log(QStringLiteral("prepare"));
    }
    void PrepareForRelation() override {
        // Every column of each relation, in the cursor's order
        FieldIndexes.clear();
        for (int i = 0; i < Cursor->GetFieldCount(); ++i) FieldIndexes.push_back(i);
        Log(QStringLiteral("relation ") + GetCurrentRelation()->GetName());
    }
    void FinalizeAfterRelation() override {
        Log(QStringLiteral("end %1 rows=%2").arg(GetCurrentRelation()->GetName()).arg(CurrentRow));
    }
    void FinishExport() override { Log(QStringLiteral("finish")); }

private:
    void Log(const QString& line) {
        m_pending << line;
        if (OutputFilename.isEmpty()) return;
        QFile f(OutputFilename);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) throw Exception(QStringLiteral("Cannot write ") + OutputFilename);
        for (const QString& l : m_pending) f.write((l + QLatin1Char('\n')).toUtf8());
        m_pending.clear();
    }
    QStringList m_pending;
};

// Options: "TABLE", "COLUMNS" (comma-separated), "DELIMITER" (one character, or "TAB")
class TCsvImporter : public TImportData {
public:
    using TImportData::TImportData;
    void BeginImport() override {
        QFile f(FileName);
        if (!f.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("Cannot read ") + FileName);
        KStringList lines;
        lines.SetText(QString::fromUtf8(f.readAll()));
        m_lines = lines.Lines();
        m_line = 0;
        m_columns = Options.Values(QStringLiteral("COLUMNS")).split(QLatin1Char(','));
        QStringList params;
        for (int i = 0; i < m_columns.size(); ++i) params << QStringLiteral(":p%1").arg(i);
        Statement->GetSQL().SetText(QStringLiteral("insert into %1 (%2) values (%3)")
                                        .arg(Options.Values(QStringLiteral("TABLE")), m_columns.join(QStringLiteral(", ")),
                                             params.join(QStringLiteral(", "))));
        Transaction->StartTransaction();
        Statement->Prepare();
    }
    bool ImportRecord() override {
        const QString line = m_lines.at(m_line++);
        TCSVStrings csv;
        const QString d = Options.Values(QStringLiteral("DELIMITER"));
        csv.Delimiter = d == QLatin1String("TAB") ? QLatin1Char('\t') : d.isEmpty() ? QLatin1Char(',') : d.at(0);
        csv.SetCSVText(line);
        if (csv.Count() != m_columns.size()) {
            AddError(QStringLiteral("%1 values for %2 columns").arg(csv.Count()).arg(m_columns.size()), m_line);
            return false;
        }
        for (int i = 0; i < csv.Count(); ++i) {
            if (csv[i].isEmpty()) Statement->SetParamNull(i);
            else Statement->SetParamAsString(i, csv[i]);
        }
        Statement->Execute();
        return true;
    }
    bool EndOfData() override { return m_line >= m_lines.size(); }
    void EndImport() override {
        if (Transaction->GetInTransaction()) Transaction->Commit();
    }

private:
    QStringList m_lines, m_columns;
    int m_line = 0;
};

}  // namespace

KLR_PLUGIN_EXPORT TExportData* CreateExportObject(TExportFormat format, TKLR_Connection* connection,
                                                             IKLR_Schema* schema, TExportMode mode, TKLR_Cursor* cursor) {
    if (format == xfUnknown || int(format) >= KLR_EXPORT_FORMAT_COUNT)
        throw Exception(QStringLiteral("Unknown export format in uExportFactory.CreateExportObject"));
    return new TRecordingWriter(format, connection, schema, mode, cursor);
}

KLR_PLUGIN_EXPORT TImportData* CreateImportObject(TImportFormat format, TKLR_Connection* connection) {
    if (format == ifCSV) return new TCsvImporter(connection);
    return nullptr;
}
