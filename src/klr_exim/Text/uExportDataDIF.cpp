#include "uExportDataDIF.h"

#include <QtCore/QLocale>

#include "uEximEncoding.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_Statement.h"

namespace {

const QString kEmpty = QStringLiteral("\"\"");

}  // namespace

QString TExportDataDIF::StringLine(const QString& text) {
    return QLatin1Char('"') + EximDoubled(EximOneLine(text), QLatin1Char('"')) + QLatin1Char('"');
}

void TExportDataDIF::WriteSection(const QString& title, int fieldCount) {
    WriteLine(QStringLiteral("TABLE"));
    WriteLine(QStringLiteral("0,1"));
    WriteLine(StringLine(title));
    WriteLine(QStringLiteral("VECTORS"));
    WriteLine(QStringLiteral("0,x"));
    WriteLine(kEmpty);
    WriteLine(QStringLiteral("TUPLES"));
    WriteLine(QStringLiteral("0,%1").arg(fieldCount));
    WriteLine(kEmpty);
    WriteLine(QStringLiteral("DATA"));
    WriteLine(QStringLiteral("0,0"));
    WriteLine(kEmpty);
    WriteLine(QStringLiteral("-1,0"));
}

void TExportDataDIF::WriteEnd() {
    try {
        WriteLine(QStringLiteral("EOD"));
    } catch (...) {
    }
}

void TExportDataDIF::Prepare() {
    TExportDataPlainText::Prepare();
    if (Mode != emMultipleRelations)
        WriteSection(QStringLiteral("RESULTSET FROM '") + SQLString + QLatin1Char('\''), int(m_fields.size()));
}

void TExportDataDIF::PrepareForRelation() {
    TExportDataPlainText::PrepareForRelation();
    const QString name = GetCurrentRelation() ? GetCurrentRelation()->GetQualifiedName() : QString();
    WriteSection(QStringLiteral("DATA FOR RELATION '") + name + QLatin1Char('\''), Cursor->GetFieldCount());
}

void TExportDataDIF::ProcessHeader() {
    WriteLine(QStringLiteral("BOT"));
    for (const TWrittenField& f : m_fields) {
        WriteLine(QStringLiteral("1,0"));
        WriteLine(StringLine(f.Name));
    }
    WriteLine(QStringLiteral("-1,0"));
}

void TExportDataDIF::ExportRecord() {
    WriteLine(QStringLiteral("BOT"));
    for (const TWrittenField& f : m_fields) {
        if (Cursor->FieldIsNull(f.Index)) {
            WriteLine(QStringLiteral("1,0"));
            WriteLine(kEmpty);
            continue;
        }
        switch (f.Type) {
        case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd:
            WriteLine(QStringLiteral("0,") + QString::number(Cursor->GetFieldAsFloat(f.Index), 'g', QLocale::FloatingPointShortest));
            WriteLine(QStringLiteral("V"));
            break;
        case ftSmallint: case ftInteger: case ftLargeint:
            WriteLine(QStringLiteral("0,") + QString::number(Cursor->GetFieldAsInt64(f.Index)));
            WriteLine(QStringLiteral("V"));
            break;
        case ftWideString:
            WriteLine(QStringLiteral("1,0"));
            WriteLine(StringLine(Cursor->GetFieldAsWideString(f.Index)));
            break;
        default:
            WriteLine(QStringLiteral("1,0"));
            WriteLine(StringLine(Cursor->GetFieldAsString(f.Index)));
            break;
        }
    }
    WriteLine(QStringLiteral("-1,0"));
}

void TExportDataDIF::FinalizeAfterRelation() {
    WriteEnd();
    TExportDataPlainText::FinalizeAfterRelation();
}

void TExportDataDIF::FinishExport() {
    if (Mode != emMultipleRelations) WriteEnd();
    TExportDataPlainText::FinishExport();
}
