/*
 * Writes table sections whose head states the number of tuples before the tuples themselves.
 * BeginSection therefore opens a temporary file, ProcessHeader and ExportRecord add tuples to it
 * through Put and count them, and EndSection writes the head with the final count and copies the
 * tuples after it. One section is open at a time, for the whole result set or for the current
 * relation, and it must end before the base closes the output.
 */
#include "uExportDataDIF.h"

#include <QtCore/QLocale>

#include "uEximEncoding.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_Statement.h"

namespace {

const QString kEmpty = QStringLiteral("\"\"");

}  // namespace

QString TExportDataDIF::StringLine(const QString& text) {
    // For example, 5" pipe becomes "5"" pipe". The text must end up on one line, since a stray
    // line break would shift the pairs of lines a reader expects.
    return QLatin1Char('"') + EximDoubled(EximOneLine(text), QLatin1Char('"')) + QLatin1Char('"');
}

void TExportDataDIF::BeginSection(const QString& title, int columns) {
    m_title = title;
    m_columns = columns;
    m_tupleCount = 0;
    m_tuples = std::make_unique<QTemporaryFile>();
    if (!m_tuples->open())
        throw Exception(QStringLiteral("Cannot create a temporary file for the DIF export: %1").arg(m_tuples->errorString()));
}

void TExportDataDIF::Put(const QString& line) {
    // Tuples are accepted only between BeginSection and EndSection.
    if (!m_tuples) throw Exception(QStringLiteral("%1 has no open table section").arg(ClassName()));
    const QByteArray bytes = line.toUtf8() + "\r\n";
    if (m_tuples->write(bytes) != bytes.size())
        throw Exception(QStringLiteral("Cannot write a temporary file for the DIF export: %1").arg(m_tuples->errorString()));
}

void TExportDataDIF::EndSection() {
    if (!m_tuples) return;
    // Taking the file out of the member closes the section even if a later write raises, so a
    // second call does nothing. The temporary file is removed when this local goes out of scope.
    std::unique_ptr<QTemporaryFile> tuples = std::move(m_tuples);
    // The header's counts: VECTORS the columns, TUPLES the tuples written
    WriteLine(QStringLiteral("TABLE"));
    WriteLine(QStringLiteral("0,1"));
    WriteLine(StringLine(m_title));
    WriteLine(QStringLiteral("VECTORS"));
    WriteLine(QStringLiteral("0,%1").arg(m_columns));
    WriteLine(kEmpty);
    WriteLine(QStringLiteral("TUPLES"));
    WriteLine(QStringLiteral("0,%1").arg(m_tupleCount));
    WriteLine(kEmpty);
    WriteLine(QStringLiteral("DATA"));
    WriteLine(QStringLiteral("0,0"));
    WriteLine(kEmpty);
    // This marker leads into the first BOT. Each tuple ends with the same marker, which leads into
    // the next BOT or into EOD, so a section without tuples is still well formed.
    WriteLine(QStringLiteral("-1,0"));
    if (!tuples->seek(0)) throw Exception(QStringLiteral("Cannot read a temporary file for the DIF export: %1").arg(tuples->errorString()));
    while (!tuples->atEnd()) {
        QByteArray line = tuples->readLine();
        // WriteLine adds its own line end, so the one Put stored is removed first, LF before CR.
        if (line.endsWith('\n')) line.chop(1);
        if (line.endsWith('\r')) line.chop(1);
        WriteLine(QString::fromUtf8(line));
    }
    WriteLine(QStringLiteral("EOD"));
}

void TExportDataDIF::Prepare() {
    TExportDataPlainText::Prepare();
    // Comes after the base call, which fills m_fields; their number becomes the VECTORS count.
    if (Mode != emMultipleRelations)
        BeginSection(QStringLiteral("RESULTSET FROM '") + SQLString + QLatin1Char('\''), int(m_fields.size()));
}

void TExportDataDIF::PrepareForRelation() {
    TExportDataPlainText::PrepareForRelation();
    const QString name = GetCurrentRelation() ? GetCurrentRelation()->GetQualifiedName() : QString();
    BeginSection(QStringLiteral("DATA FOR RELATION '") + name + QLatin1Char('\''), int(m_fields.size()));
}

void TExportDataDIF::ProcessHeader() {
    // The header counts as a tuple: three rows with a header give TUPLES 4.
    ++m_tupleCount;
    Put(QStringLiteral("BOT"));
    for (const TWrittenField& f : m_fields) {
        Put(QStringLiteral("1,0"));
        Put(StringLine(f.Name));
    }
    Put(QStringLiteral("-1,0"));
}

void TExportDataDIF::ExportRecord() {
    ++m_tupleCount;
    Put(QStringLiteral("BOT"));
    for (const TWrittenField& f : m_fields) {
        // A NULL still writes its pair of lines, because each tuple must hold as many values as
        // VECTORS states.
        if (Cursor->FieldIsNull(f.Index)) {
            Put(QStringLiteral("1,0"));
            Put(kEmpty);
            continue;
        }
        switch (f.Type) {
        case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd:
            // The shortest form that reads back as the same double, so 0.1 stays 0.1 without
            // trailing noise.
            Put(QStringLiteral("0,") + QString::number(Cursor->GetFieldAsFloat(f.Index), 'g', QLocale::FloatingPointShortest));
            Put(QStringLiteral("V"));
            break;
        case ftSmallint: case ftInteger: case ftLargeint:
            // Integers stay out of the double path above, which would round 9007199254740993 to
            // 9007199254740992.
            Put(QStringLiteral("0,") + QString::number(Cursor->GetFieldAsInt64(f.Index)));
            Put(QStringLiteral("V"));
            break;
        case ftWideString:
            Put(QStringLiteral("1,0"));
            Put(StringLine(Cursor->GetFieldAsWideString(f.Index)));
            break;
        case ftDate: case ftTime: case ftDateTime: case ftTimeStamp:
            Put(QStringLiteral("1,0"));
            Put(StringLine(EximDateTimeText(Cursor, f)));
            break;
        default:
            Put(QStringLiteral("1,0"));
            Put(StringLine(Cursor->GetFieldAsString(f.Index)));
            break;
        }
    }
    Put(QStringLiteral("-1,0"));
}

void TExportDataDIF::FinalizeAfterRelation() {
    EndSection();
    TExportDataPlainText::FinalizeAfterRelation();
}

void TExportDataDIF::FinishExport() {
    if (Mode != emMultipleRelations) EndSection();
    TExportDataPlainText::FinishExport();
}
