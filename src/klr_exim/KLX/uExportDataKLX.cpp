#include "uExportDataKLX.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryFile>

#include "tvXMLParser.h"
#include "uEximCommon.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_Exceptions.h"
#include "uKLR_Statement.h"
#include "uKLXArchive.h"

namespace {

const QString kBlob = QStringLiteral("TYPE_BLOB");

}  // namespace

TExportDataKLX::TExportDataKLX(TKLR_Connection* connection, IKLR_Schema* schema, TExportMode mode, TKLR_Cursor* cursor)
    : TExportData(connection, schema, mode, cursor) {}

TExportDataKLX::~TExportDataKLX() = default;

QString TExportDataKLX::GetColType(TFieldType type) {
    switch (type) {
    case ftString: case ftFixedChar: case ftWideString: return QStringLiteral("TYPE_TEXT");
    case ftSmallint: case ftInteger: case ftWord: case ftBoolean: case ftFloat: case ftBCD: case ftAutoInc:
    case ftLargeint: case ftFMTBcd: return QStringLiteral("TYPE_NUMERIC");
    case ftCurrency: return QStringLiteral("TYPE_CURRENCY");
    case ftDate: case ftTime: case ftDateTime: case ftTimeStamp: return QStringLiteral("TYPE_DATETIME");
    case ftBytes: case ftVarBytes: case ftBlob: case ftMemo: case ftGraphic: case ftFmtMemo: case ftParadoxOle:
    case ftTypedBinary: return kBlob;
    default: throw Exception(QStringLiteral("Unhandled Field Type in TExportDataKLX.GetColType"));
    }
}

void TExportDataKLX::Prepare() {
    TExportData::Prepare();
    if (Mode != emMultipleRelations)
        throw Exception(QStringLiteral("The KLX format exports several relations only."));
    if (QFile::exists(OutputFilename) && !QFile::remove(OutputFilename))
        throw Exception(QStringLiteral("Cannot replace the file \"%1\".").arg(OutputFilename));
    m_relationIndex = 0;
    m_prepared = true;
}

namespace {

// The document's text: the declaration, then one line per element (eight blanks of indent per
// level), as the table documents have always been written
const QLatin1String kEol("\r\n");
const QLatin1String kRowsOpen("        <TABLE_DATA>\r\n                <ROWS>\r\n");
const QLatin1String kRowsClose("                </ROWS>\r\n        </TABLE_DATA>\r\n");
const QLatin1String kExportClose("</EXPORT>\r\n");
constexpr qsizetype kBufferBytes = 1 << 20;

}  // namespace

void TExportDataKLX::Write(const QString& text) {
    m_buffer += text.toUtf8();
    if (m_buffer.size() >= kBufferBytes) WriteOut();
}

void TExportDataKLX::WriteOut() {
    if (m_buffer.isEmpty()) return;
    if (m_file->write(m_buffer) != m_buffer.size())
        throw Exception(QStringLiteral("Cannot write the temporary file \"%1\": %2").arg(m_file->fileName(), m_file->errorString()));
    m_buffer.clear();
}

void TExportDataKLX::PrepareForRelation() {
    TExportData::PrepareForRelation();
    // The document goes to a temporary file of a unique name from the system; the member takes
    // the same name
    m_file = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/klrXXXXXX"));
    if (!m_file->open()) throw Exception(QStringLiteral("Cannot make a temporary file: %1").arg(m_file->errorString()));
    m_memberName = QFileInfo(m_file->fileName()).fileName();
    m_buffer.clear();
    m_rows = false;
    // The head (the declaration and the table's metadata) as the document writer writes it
    TtvXMLFile head;
    TtvXMLNode* exportNode = head.AddNode(QStringLiteral("EXPORT"));
    TtvXMLNode* meta = exportNode->AddNode(QStringLiteral("TABLE_METADATA"));
    meta->SetLevel(1);
    meta->AddAttribute(QStringLiteral("NAME"), GetCurrentRelation() ? GetCurrentRelation()->GetName() : QString());
    TtvXMLNode* columns = meta->AddNode(QStringLiteral("COLUMNS"));
    columns->SetLevel(2);
    const int n = Cursor->GetFieldCount();
    m_blob.assign(size_t(n), false);
    for (int i = 0; i < n; ++i) {
        const QString type = GetColType(Cursor->GetFieldType(i));
        m_blob[size_t(i)] = type == kBlob;
        TtvXMLNode* column = columns->AddNode(QStringLiteral("COLUMN"));
        column->SetLevel(3);
        column->AddAttribute(QStringLiteral("ORDINAL"), QString::number(i));
        column->AddAttribute(QStringLiteral("NAME"), Cursor->GetFieldName(i));
        column->AddAttribute(QStringLiteral("TYPE"), type);
    }
    QByteArray bytes = head.SaveToBytes();
    // without its closing line: the rows come before it
    bytes.chop(kExportClose.size());
    m_buffer = bytes;
}

void TExportDataKLX::ExportRecord() {
    if (!m_file) return;
    if (!m_rows) {
        Write(kRowsOpen);
        m_rows = true;
    }
    TtvXMLNode row(QStringLiteral("ROW"));
    row.SetLevel(3);
    for (size_t i = 0; i < m_blob.size(); ++i) {
        const int index = int(i);
        const QString name = QString::number(index);
        const bool isNull = Cursor->FieldIsNull(index);
        if (m_blob[i]) {
            QByteArray bytes;
            if (!isNull) {
                const QVariant v = Cursor->GetFieldAsVariant(index);
                bytes = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
            }
            row.AddAttribute(name, QString(), true)->SetAsBytes(bytes);
            row.AddAttribute(name + QStringLiteral("ISBLOB"), QStringLiteral("1"));
        } else {
            // A date or time with every digit of its fraction the server gives
            const TWrittenField field{index, QString(), Cursor->GetFieldType(index)};
            row.AddAttribute(name, isNull                            ? QString()
                                   : EximIsDateTimeType(field.Type) ? EximDateTimeText(Cursor, field)
                                                                    : Cursor->GetFieldAsString(index));
        }
        if (isNull) row.AddAttribute(name + QStringLiteral("ISNULL"), QStringLiteral("1"));
    }
    for (const QString& line : row.GetStrings()) Write(line + kEol);
}

void TExportDataKLX::FinalizeAfterRelation() {
    TExportData::FinalizeAfterRelation();
    const int index = m_relationIndex++;
    if (!m_file) return;
    if (m_rows) Write(kRowsClose);
    Write(kExportClose);
    WriteOut();
    if (!m_file->flush()) throw Exception(QStringLiteral("Cannot write the temporary file \"%1\": %2").arg(m_file->fileName(), m_file->errorString()));
    m_file->close();
    m_rows = false;
    std::unique_ptr<QTemporaryFile> file = std::move(m_file);
    KLX_AddMemberFromFile(OutputFilename, m_memberName, file->fileName());
    file.reset();
    const QString name = GetCurrentRelation() ? GetCurrentRelation()->GetName() : QString();
    // The relation's entry; the framework lists the relations in export order
    int entry = -1;
    for (int i = 0; i < Relations.Count() && entry < 0; ++i)
        if (Relations[i] == name) entry = i;
    if (entry < 0 && index < Relations.Count()) entry = index;
    if (entry >= 0) Relations.Set(entry, name + QLatin1Char('=') + m_memberName);
}

void TExportDataKLX::FinishExport() {
    if (!m_prepared) return;
    TtvXMLFile catalogue;
    TtvXMLNode* root = catalogue.AddNode(QStringLiteral("EXPORT_METADATA"));
    TtvXMLNode* tables = root->AddNode(QStringLiteral("TABLES"));
    tables->SetLevel(1);
    for (const QString& entry : Relations) {
        // The member's name never holds "=": the relation's name is what comes before the last
        const qsizetype eq = entry.lastIndexOf(QLatin1Char('='));
        if (eq < 0) continue;  // a relation that was not exported
        TtvXMLNode* table = tables->AddNode(QStringLiteral("TABLE"));
        table->SetLevel(2);
        table->AddAttribute(QStringLiteral("NAME"), entry.left(eq));
        table->AddAttribute(QStringLiteral("FILE"), entry.mid(eq + 1));
    }
    KLX_AddMember(OutputFilename, QStringLiteral("meta.xml"), catalogue.SaveToBytes());
}
