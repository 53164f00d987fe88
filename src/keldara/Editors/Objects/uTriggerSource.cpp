#include "uTriggerSource.h"

#include <QtCore/QRegularExpression>

#include "uKLR_DBInterfaces.h"
#include "uObjectTemplates.h"

QString KLR_WithoutLeadingAs(const QString& source) {
    const qsizetype n = source.size();
    qsizetype i = 0;
    for (;;) {
        while (i < n && source[i].isSpace()) ++i;
        if (source.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = source.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0) return source;
            i = end + 2;
        } else if (source.mid(i, 2) == QLatin1String("--")) {
            while (i < n && source[i] != QLatin1Char('\n') && source[i] != QLatin1Char('\r')) ++i;
        } else {
            break;
        }
    }
    if (source.mid(i, 2).compare(QLatin1String("AS"), Qt::CaseInsensitive) != 0) return source;
    if (i + 2 < n && !source[i + 2].isSpace()) return source;
    // The word goes with the blanks after it and one line end
    qsizetype end = i + 2;
    while (end < n && (source[end] == QLatin1Char(' ') || source[end] == QLatin1Char('\t'))) ++end;
    if (end < n && source[end] == QLatin1Char('\r')) ++end;
    if (end < n && source[end] == QLatin1Char('\n')) ++end;
    return source.left(i) + source.mid(end);
}

QString KLR_NewTriggerSource(IKLR_Schema* schema, IKLR_Relation* relation) {
    QString source = GetTemplateText(schema, otTrigger);
    if (relation)
        source.replace(QRegularExpression(QStringLiteral("%TAB%"), QRegularExpression::CaseInsensitiveOption),
                       relation->GetDelimitedName());
    const TKLR_SchemaType type = schema ? schema->GetSchemaType() : stODBC;
    if (type == stInterBase || type == stFirebird) source = KLR_WithoutLeadingAs(source);
    return source;
}

QString KLR_SyntaxMessageLine(const TSourceInfo& info) {
    return info.Line < 0 ? QStringLiteral("-") : QString::number(info.Line + 1);
}

int KLR_SyntaxCaretLine(const TSourceInfo& info, int lineOffset) {
    if (info.Line < 0) return -1;
    return info.Line - lineOffset;
}
