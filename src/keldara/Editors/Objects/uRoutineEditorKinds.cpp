/*
 * Supplies the two fixed records that set the procedure and function editors apart, and the
 * stateless helpers for running a routine. The records are built on first use and shared by
 * reference. The statement helpers only join texts, so the name must arrive delimited and the
 * arguments as a finished list. RoutineArgumentValue turns one argument's text into a typed value,
 * trying the locale's forms before ISO.
 */
#include "uRoutineEditorKinds.h"

#include <QtCore/QDateTime>

#include "uGeneral.h"
#include "uKLR_Exceptions.h"

namespace {

// The number, enum and flag members of the record have no initial value, so each must be assigned
// here and in MakeFunctionKind. A new member of that sort left out of one builder would be read
// uninitialised.
TRoutineEditorKind MakeProcedureKind() {
    TRoutineEditorKind k;
    k.ObjectType = otStoredProcedure;
    k.EditorKind = 12;
    k.HelpContext = 3050;
    k.FrameID = 60;
    k.CaptionPrefix = QStringLiteral("Procedure Editor: ");
    k.SelectionLabel = QStringLiteral(" Procedure ");
    k.PageCaption = QStringLiteral("Procedure");
    k.KeyName = QStringLiteral("procedure");
    k.Noun = QStringLiteral("procedure");
    k.NewHint = QStringLiteral("New Procedure");
    k.SaveHint = QStringLiteral("Create/Alter Procedure");
    k.DropHint = QStringLiteral("Drop Procedure");
    k.RunHint = QStringLiteral("Run Stored Procedure");
    k.DebugHint = QStringLiteral("Debug Procedure");
    k.DuplicateCaption = QStringLiteral("Duplicate Procedure...");
    k.RecompileCaption = QStringLiteral("Re-compile Procedure");
    k.SQLEditorHint = QStringLiteral("SQL Editor to Test Procedure Results (uses same transaction)");
    k.OutputLabel = QStringLiteral("Stored Procedure Output");
    k.FileExtension = QStringLiteral("spf");
    k.FileFilter = QStringLiteral("Stored Procedure Files (*.spf)|*.spf|All Files (*.*)|*.*");
    k.ToolbarsKey = QStringLiteral("ProcedureEditor");
    k.InitialWidth = 673;
    k.WrongItemText = QStringLiteral("Item is not a IKLR_StoredProcedure");
    k.HasDebugger = true;
    return k;
}

TRoutineEditorKind MakeFunctionKind() {
    TRoutineEditorKind k;
    k.ObjectType = otStoredFunction;
    k.EditorKind = 14;
    k.HelpContext = 3055;
    k.FrameID = 65;
    k.CaptionPrefix = QStringLiteral("Function Editor: ");
    k.SelectionLabel = QStringLiteral(" Function ");
    k.PageCaption = QStringLiteral("Function");
    k.KeyName = QStringLiteral("function");
    k.Noun = QStringLiteral("function");
    k.NewHint = QStringLiteral("New Function");
    k.SaveHint = QStringLiteral("Create/Alter Function");
    k.DropHint = QStringLiteral("Drop Function");
    k.RunHint = QStringLiteral("Run Stored Function");
    k.DebugHint = QStringLiteral("Debug Stored Function");
    k.DuplicateCaption = QStringLiteral("Duplicate Function...");
    k.RecompileCaption = QStringLiteral("Re-compile Function");
    k.SQLEditorHint = QStringLiteral("SQL Editor to Test Function Results (uses same transaction)");
    k.OutputLabel = QStringLiteral("Stored Function Output");
    k.FileExtension = QStringLiteral("sff");
    k.FileFilter = QStringLiteral("Stored Function Files (*.sff)|*.sff|All Files (*.*)|*.*");
    k.ToolbarsKey = QStringLiteral("FunctionEditor");
    k.InitialWidth = 795;
    k.WrongItemText = QStringLiteral("Item is not a IKLR_StoredFunction");
    k.HasDebugger = false;
    return k;
}

// The locale's short form (also with a four-digit year where it writes two), then its long form
QDate LocaleDate(const QLocale& locale, const QString& text) {
    QString shortFormat = locale.dateFormat(QLocale::ShortFormat);
    // The test guards the replacement: a format that already has "yyyy" would otherwise end up
    // with eight letters. For such a locale the first two formats of the loop are equal and the
    // second try merely repeats the first.
    if (!shortFormat.contains(QLatin1String("yyyy"))) shortFormat.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    for (const QString& format : {shortFormat, locale.dateFormat(QLocale::ShortFormat), locale.dateFormat(QLocale::LongFormat)}) {
        const QDate d = locale.toDate(text, format);
        if (d.isValid()) return d;
    }
    return QDate();
}

}  // namespace

const TRoutineEditorKind& RoutineEditorKind(TKLR_ObjectType objectType) {
    // Function-local statics are built once, also when threads race for the first call, and last
    // until the program ends, so callers may keep the reference.
    static const TRoutineEditorKind procedure = MakeProcedureKind();
    static const TRoutineEditorKind function = MakeFunctionKind();
    return objectType == otStoredFunction ? function : procedure;
}

QString RoutineSelectStatement(TKLR_ObjectType objectType, TKLR_SchemaType schemaType, const QString& delimitedName,
                               const QString& arguments) {
    // Empty arguments still leave the brackets: a procedure P gives "select * from P ()". The
    // server type matters for functions only.
    if (objectType != otStoredFunction)
        return QStringLiteral("select * from ") + delimitedName + QStringLiteral(" (") + arguments + QLatin1Char(')');
    switch (schemaType) {
    case stNexusDB: return QStringLiteral("select * from TABLE (") + delimitedName + QLatin1Char('(') + arguments + QStringLiteral(") ) F");
    case stMySQL: return QStringLiteral("select ") + delimitedName + QLatin1Char('(') + arguments + QStringLiteral(") ");
    default: return QStringLiteral("select * from ") + delimitedName + QStringLiteral(" (") + arguments + QLatin1Char(')');
    }
}

QString NexusFunctionRunText(const QString& delimitedName, const QString& arguments) {
    return QStringLiteral("select ") + delimitedName + QLatin1Char('(') + arguments + QStringLiteral(") from #dummy");
}

QVariant RoutineArgumentValue(const QString& parameterName, TKLR_Datatype datatype, const QString& text,
                              const QLocale& locale) {
    // Only the reading of dates and times uses the trimmed text; the error message and the default
    // branch keep the text as it came, spaces included.
    const QString t = text.trimmed();
    // Declared to return QVariant although it only throws, so that it can stand as the other arm
    // of the conditionals below. Passing both texts to one arg() call fills them in a single pass,
    // so a "%2" inside the user's text is not replaced.
    auto fail = [&]() -> QVariant {
        throw Exception(QStringLiteral("'%1' is not a valid value for parameter %2.").arg(text, parameterName));
    };
    switch (datatype) {
    // The locale goes first, so a text that both it and ISO could read gets the locale's meaning.
    // An empty text matches no form and raises the error, so a NULL argument has to be dealt with
    // before this call.
    case dtDate: {
        if (const QDate d = LocaleDate(locale, t); d.isValid()) return d;
        const QDate iso = QDate::fromString(t, Qt::ISODate);
        return iso.isValid() ? QVariant(iso) : fail();
    }
    case dtTime: {
        for (QLocale::FormatType f : {QLocale::ShortFormat, QLocale::LongFormat}) {
            const QTime v = locale.toTime(t, f);
            if (v.isValid()) return v;
        }
        const QTime iso = QTime::fromString(t, Qt::ISODateWithMs);
        return iso.isValid() ? QVariant(iso) : fail();
    }
    // Goes from the fullest form to the barest within the locale, then again within ISO. A text
    // with a time part does not match the date-only formats, so its time is not silently dropped
    // by the locale's date step.
    case dtDateTime:
    case dtTimeStamp: {
        for (QLocale::FormatType f : {QLocale::ShortFormat, QLocale::LongFormat}) {
            const QDateTime v = locale.toDateTime(t, f);
            if (v.isValid()) return v;
        }
        // a date alone stands for its midnight
        if (const QDate d = LocaleDate(locale, t); d.isValid()) return QDateTime(d, QTime(0, 0));
        const QDateTime iso = QDateTime::fromString(t, Qt::ISODateWithMs);
        if (iso.isValid()) return iso;
        const QDate isoDate = QDate::fromString(t, Qt::ISODate);
        return isoDate.isValid() ? QVariant(QDateTime(isoDate, QTime(0, 0))) : fail();
    }
    // Numbers are not checked or converted here; they stay text in the QVariant.
    default: return text;
    }
}

QString ShortenedFileName(const QString& fileName, int maxLength) {
    return ShortenString(fileName, maxLength);
}
