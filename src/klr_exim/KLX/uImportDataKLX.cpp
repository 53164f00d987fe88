#include "uImportDataKLX.h"

#include "tvXMLParser.h"
#include "uKLR_BatchInsert.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Connection.h"
#include "uKLR_Statement.h"
#include "uKLXArchive.h"

namespace {

// A value of a row that cannot be read: the document is broken off
class EKLXBrokenDocument : public Exception {
public:
    using Exception::Exception;
};

}  // namespace

TImportDataKLX::TImportDataKLX(TKLR_Connection* connection) : TImportData(connection) {}

TImportDataKLX::~TImportDataKLX() = default;

QString TImportDataKLX::InsertSQL() const { return Statement ? Statement->GetSQL().Text() : QString(); }

void TImportDataKLX::ImportData() {
    const QString archiveName = Options.Values(QStringLiteral("FILENAME"));
    const QString countText = Options.Values(QStringLiteral("FILES_TO_IMPORT_COUNT"));
    bool ok = false;
    const int count = countText.trimmed().toInt(&ok);
    if (!ok || count < 0)
        throw Exception(QStringLiteral("The number of documents to import \"%1\" is not a number.").arg(countText));
    TKLXArchiveReader archive(archiveName);
    for (int k = 0; k < count; ++k) {
        m_member = Options.Values(QStringLiteral("IMPORT_FILE%1").arg(k));
        const QByteArray bytes = archive.Read(m_member);
        m_document = std::make_unique<TtvXMLFile>();
        try {
            m_document->LoadFromBytes(bytes);
        } catch (const EtvXMLError& e) {
            m_document.reset();
            throw Exception(QStringLiteral("The member \"%1\" of \"%2\" is not a valid table document: %3")
                                .arg(m_member, archiveName, e.Message()));
        }
        try {
            BeginImport();
            Process();
        } catch (const ESkipFile&) {
            EndImport();
            continue;
        } catch (const EKLXBrokenDocument& e) {
            RollbackDocument();
            throw Exception(QStringLiteral("The member \"%1\" of \"%2\" breaks off at row %3: %4; nothing of it was imported.")
                                .arg(m_member, archiveName)
                                .arg(ProcessedRows)
                                .arg(e.Message()));
        } catch (...) {
            RollbackDocument();
            throw;
        }
        EndImport();
    }
}

void TImportDataKLX::BeginImport() {
    // A statement of its own for every document
    delete Statement;
    Statement = nullptr;
    Statement = KLR_GetStatement(Connection);
    Statement->SetTransaction(Transaction);
    Statement->GetSQL().Clear();
    ImportedRows = 0;
    ProcessedRows = 0;
    m_rows = nullptr;
    m_blob.clear();

    TtvXMLNode* root = m_document ? m_document->NodeByTagname(QStringLiteral("EXPORT")) : nullptr;
    if (!root) throw Exception(QStringLiteral("The member \"%1\" is not a table document: it has no EXPORT element.").arg(m_member));
    TtvXMLNode* data = root->NodeByTagname(QStringLiteral("TABLE_DATA"));
    if (!data) throw ESkipFile(QStringLiteral("No data"));
    m_rows = data->NodeByTagname(QStringLiteral("ROWS"));
    TtvXMLNode* meta = root->NodeByTagname(QStringLiteral("TABLE_METADATA"));
    TtvXMLNode* columns = meta ? meta->NodeByTagname(QStringLiteral("COLUMNS")) : nullptr;
    if (!columns) throw Exception(QStringLiteral("The member \"%1\" has no column list.").arg(m_member));
    const QString table = EximSQLName(TtvXMLAttribute::GetAsString(meta->AttributeByName(QStringLiteral("NAME"))), Connection, Schema);
    QStringList names, params;
    for (int i = 0; i < columns->GetNodeCount(); ++i) {
        TtvXMLNode* column = columns->GetNode(i);
        if (column->TagName().compare(QLatin1String("COLUMN"), Qt::CaseInsensitive) != 0) continue;
        m_blob.push_back(TtvXMLAttribute::GetAsString(column->AttributeByName(QStringLiteral("TYPE"))) == QLatin1String("TYPE_BLOB"));
        names << EximSQLName(TtvXMLAttribute::GetAsString(column->AttributeByName(QStringLiteral("NAME"))), Connection, Schema);
        params << QStringLiteral(":P%1").arg(params.size());
    }
    if (names.isEmpty()) throw Exception(QStringLiteral("The member \"%1\" has no columns.").arg(m_member));
    KStringList sql;
    sql.Add(QStringLiteral("INSERT INTO ") + table);
    sql.Add(QStringLiteral(" (") + names.join(QStringLiteral(", ")) + QLatin1Char(')'));
    sql.Add(QStringLiteral(" VALUES "));
    sql.Add(QStringLiteral(" (") + params.join(QStringLiteral(", ")) + QLatin1Char(')'));
    Statement->SetSQL(sql);
    Transaction->StartTransaction();
    TKLR_BatchInserter::TOptions options;
    options.OnError = TKLR_RowErrorMode::LogAndContinue;
    options.OnRowError = [this](const TKLR_RowError& error) {
        --ImportedRows;
        AddError(error.Message, 0);
    };
    m_writer = std::make_unique<TKLR_BatchInserter>(Connection, Transaction, sql.Text(), names,
                                                    std::vector<TFieldType>(size_t(names.size()), ftUnknown), options);
    m_writer->Prepare();
}

bool TImportDataKLX::EndOfData() { return !m_rows || ProcessedRows >= m_rows->GetNodeCount(); }

bool TImportDataKLX::ImportRecord() {
    TtvXMLNode* row = m_rows->GetNode(int(ProcessedRows));
    const int n = m_writer->Statement()->GetParamCount();
    m_values.assign(size_t(n), QVariant());
    for (int i = 0; i < n; ++i) {
        const QString name = QString::number(i);
        if (TtvXMLAttribute::GetAsString(row->AttributeByName(name + QStringLiteral("ISNULL"))) == QLatin1String("1")) continue;
        const QString text = TtvXMLAttribute::GetAsString(row->AttributeByName(name));
        if (size_t(i) < m_blob.size() && m_blob[size_t(i)]) {
            TtvXMLAttribute decoded(name, true, QString());
            try {
                decoded.SetAsHexString(text);
            } catch (const EtvXMLError& e) {
                throw EKLXBrokenDocument(QStringLiteral("column %1: %2").arg(i).arg(e.Message()));
            }
            m_values[size_t(i)] = decoded.GetAsBytes();
        } else {
            m_values[size_t(i)] = text;
        }
    }
    // Sent with the next block; a row the server refuses there is a row error (RowRefused in
    // BeginImport takes it back from the imported rows)
    m_writer->AddRow(m_values.data(), ProcessedRows + 1);
    return true;
}

void TImportDataKLX::EndImport() {
    if (m_writer) m_writer->Commit();
    else if (Transaction->GetInTransaction()) Transaction->Commit();
    m_writer.reset();
    if (Statement) Statement->Unprepare();
}

void TImportDataKLX::RollbackDocument() {
    try {
        if (m_writer) m_writer->Rollback();
    } catch (...) {
    }
    m_writer.reset();
    try {
        if (Transaction->GetInTransaction()) Transaction->Rollback();
    } catch (...) {
    }
    try {
        if (Statement) Statement->Unprepare();
    } catch (...) {
    }
}
