/*
 * Turns editor text into an RTF document in two stages. KLR_MemoSelectionRuns cuts the memo's
 * selection into runs of equal look, and KLR_StyledTextToRTF writes each run as a group that
 * refers to colours by their number in a shared table. KLR_MemoSelectionAsRTF joins the two and
 * adds the font; an empty list of runs ends in an empty string, not in an empty document.
 */
#include "uRTFWriter.h"

#include <QtGui/QFont>
#include <Qsci/qscilexer.h>

#include "uSyntaxEditor.h"

namespace {

QString Escaped(const QString& text) {
    QString out;
    out.reserve(text.size() + 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        if (u == '\r') {
            // Skipping the LF of a CR LF pair makes it one paragraph break; otherwise each such
            // line end would give two.
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
            out += QStringLiteral("\\par\n");
        } else if (u == '\n') {
            out += QStringLiteral("\\par\n");
        } else if (u == '\t') {
            // The space ends the control word and is swallowed by the reader, so it does not show
            // up in the text.
            out += QStringLiteral("\\tab ");
        } else if (u == '\\' || u == '{' || u == '}') {
            out += QLatin1Char('\\');
            out += c;
        } else if (u < 0x20) {
            // other control characters have no place in the text
        } else if (u < 0x80) {
            out += c;
        } else {
            out += QStringLiteral("\\u%1?").arg(int(int16_t(u)));
        }
    }
    return out;
}

QString FontName(const QString& name) {
    QString n = name.isEmpty() ? QStringLiteral("Courier New") : name;
    // These characters would end the font entry or its group early and spoil the rest of the
    // document.
    n.remove(QLatin1Char(';')).remove(QLatin1Char('{')).remove(QLatin1Char('}')).remove(QLatin1Char('\\'));
    return n;
}

}  // namespace

QString KLR_StyledTextToRTF(const QList<TRTFRun>& runs, const QString& fontName, int pointSize) {
    QList<QRgb> colours;
    auto colourIndex = [&colours](const QColor& c) {
        // The alpha byte is masked off so that equal colours share one entry; an invalid colour
        // counts as black.
        const QRgb rgb = c.isValid() ? c.rgb() & 0xFFFFFF : 0;
        qsizetype i = colours.indexOf(rgb);
        if (i < 0) {
            colours << rgb;
            i = colours.size() - 1;
        }
        return int(i) + 1;  // entry 0 is the automatic colour
    };
    QString body;
    for (const TRTFRun& run : runs) {
        if (run.Text.isEmpty()) continue;
        // Each run has its own group, so its colour, bold and the rest end at the closing brace
        // and need no switching off.
        body += QStringLiteral("{\\cf%1").arg(colourIndex(run.Color));
        if (run.Background.isValid()) body += QStringLiteral("\\highlight%1").arg(colourIndex(run.Background));
        if (run.Bold) body += QStringLiteral("\\b");
        if (run.Italic) body += QStringLiteral("\\i");
        if (run.Underline) body += QStringLiteral("\\ul");
        body += QLatin1Char(' ') + Escaped(run.Text) + QLatin1Char('}');
    }
    // The table can be built only after the body, because writing the runs is what collects the
    // colours, though it comes first in the document.
    QString table = QStringLiteral("{\\colortbl ;");
    for (QRgb rgb : colours) table += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(qRed(rgb)).arg(qGreen(rgb)).arg(qBlue(rgb));
    table += QLatin1Char('}');
    // The size after \fs is in half points, so 10 points become \fs20; zero or a negative size is
    // raised to 1 point.
    return QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fmodern\\fcharset0 %1;}}")
               .arg(FontName(fontName)) +
           table + QStringLiteral("\n\\f0\\fs%1 ").arg(qMax(1, pointSize) * 2) + body + QStringLiteral("}");
}

QList<TRTFRun> KLR_MemoSelectionRuns(TSyntaxMemo* memo) {
    QList<TRTFRun> runs;
    if (!memo || !memo->hasSelectedText()) return runs;
    const long start = memo->SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART);
    const long end = memo->SendScintilla(QsciScintilla::SCI_GETSELECTIONEND);
    if (end <= start) return runs;
    // The lexer styles only what was shown: colour the selection first
    memo->SendScintilla(QsciScintilla::SCI_COLOURISE, start, end);
    // Positions and lengths here count bytes of the document, not characters, which is why the
    // text is cut as bytes and decoded run by run.
    const QByteArray bytes = memo->bytes(int(start), int(end));
    QsciLexer* lexer = memo->lexer();
    auto runFor = [&](int style, const QByteArray& chunk) {
        TRTFRun run;
        run.Text = QString::fromUtf8(chunk);
        if (lexer) {
            run.Color = lexer->color(style);
            const QFont f = lexer->font(style);
            run.Bold = f.bold();
            run.Italic = f.italic();
            run.Underline = f.underline();
            const QColor paper = lexer->paper(style);
            // Only a background that differs from the lexer's default becomes a highlight, so
            // ordinary text carries none.
            if (paper.isValid() && paper != lexer->defaultPaper()) run.Background = paper;
        } else {
            run.Color = memo->color();
        }
        return run;
    };
    int runStart = 0;
    int runStyle = memo->StyleAt(int(start));
    // bytes() may end with a terminating zero
    const int length = int(end - start);
    for (int i = 1; i <= length; ++i) {
        // The extra step at i == length yields -1, which differs from any real style and so closes
        // the last run. With styles 5 5 5 9 9, bytes 0 to 2 are cut at i = 3 and bytes 3 to 4 at i
        // = 5.
        const int style = i < length ? memo->StyleAt(int(start) + i) : -1;
        if (style != runStyle) {
            TRTFRun run = runFor(runStyle, bytes.mid(runStart, i - runStart));
            // styles that look alike make one run
            if (!runs.isEmpty() && runs.last().Color == run.Color && runs.last().Background == run.Background &&
                runs.last().Bold == run.Bold && runs.last().Italic == run.Italic && runs.last().Underline == run.Underline)
                runs.last().Text += run.Text;
            else
                runs << run;
            runStart = i;
            runStyle = style;
        }
    }
    return runs;
}

QString KLR_MemoSelectionAsRTF(TSyntaxMemo* memo) {
    const QList<TRTFRun> runs = KLR_MemoSelectionRuns(memo);
    if (runs.isEmpty()) return QString();
    QFont font = memo->lexer() ? memo->lexer()->defaultFont() : memo->font();
    // pointSize() is -1 for a font whose size was set in pixels; 10 points stand in then.
    return KLR_StyledTextToRTF(runs, font.family(), font.pointSize() > 0 ? font.pointSize() : 10);
}
