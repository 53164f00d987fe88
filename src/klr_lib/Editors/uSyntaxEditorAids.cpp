/*
 * Computes the typing aids and the code template texts as plain string work, without touching an
 * editor. A key press or a template expansion takes a TEditState and yields a TEditChange, or
 * nothing when no aid applies, and ApplyEditChange carries such a change out on a state. Offsets
 * count QChars: Start and Length refer to the text before the change, Caret and InsertedCloser to
 * the text after it. Templates are read and written as bracketed headers followed by body lines,
 * with a bar marking the caret.
 */
#include "uSyntaxEditorAids.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

const QString KLR_AUTOENCLOSE_TIP = QStringLiteral(
    "Congratulations! You just activated the \"AutoEnclose\" feature. This allows you to quickly wrap selected "
    "text in quotes, double quotes or other characters. Any single quote will also be \"doubled\" to two single "
    "quotes so that's valid SQL in, for example, a WHERE clause.\r\n\r\n"
    "If you don't like it, you can turn it OFF in the Preferences. Go to File, Preferences, Editor Settings.");

const QString KLR_AUTOCLOSE_TIP = QStringLiteral(
    "Congratulations! You just activated the \"AutoClose\" feature. It might be a bit weird at first, but you "
    "take your time to get used to it.\r\n\r\n"
    "If you don't like it, you can turn it OFF in the Preferences. Go to File, Preferences, Editor Settings.");

namespace {

// Drops spaces and every control character below them, so tabs and line breaks at the end go too.
// Leading blanks stay, and text made only of blanks becomes empty.
QString TrimRight(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) <= QLatin1Char(' ')) --n;
    return s.left(n);
}

// The closing character of an opening one; null for keys without an aid
QChar ClosingChar(QChar key) {
    switch (key.unicode()) {
    case '(': return QLatin1Char(')');
    case '[': return QLatin1Char(']');
    case '\'': return QLatin1Char('\'');
    case '"': return QLatin1Char('"');
    case '`': return QLatin1Char('`');
    default: return QChar();
    }
}

bool EncloseOn(QChar key, const TAutoCloseSettings& s) {
    switch (key.unicode()) {
    case '(': return s.AutoEncloseBracket;
    case '[': return s.AutoEncloseSquareBracket;
    case '\'': return s.AutoEncloseQuote;
    case '"': return s.AutoEncloseDoubleQuote;
    case '`': return s.AutoEncloseBackTick;
    default: return false;
    }
}

bool CloseOn(QChar key, const TAutoCloseSettings& s) {
    switch (key.unicode()) {
    case '(': return s.AutoCloseBracket;
    case '[': return s.AutoCloseSquareBracket;
    case '\'': return s.AutoCloseQuote;
    case '"': return s.AutoCloseDoubleQuote;
    case '`': return s.AutoCloseBackTick;
    default: return false;
    }
}

QStringList SplitLines(const QString& text) {
    // The pair has to come first in the pattern, otherwise a CR LF would count as two breaks and
    // give an extra empty line. Empty text still yields one empty line, so the list is never
    // empty.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    return text.split(breaks);
}

// Decides how far back the template expansion looks for a name. A template named "a-b" can't be
// reached, because the scan stops at the hyphen and looks up "b".
bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

}  // namespace

void ApplyEditChange(TEditState& state, const TEditChange& change) {
    state.Text.replace(change.Start, change.Length, change.Insert);
    state.Caret = change.Caret;
    state.SelStart = state.SelEnd = change.Caret;
}

// Counts characters back to the nearest CR or LF, so a tab counts as one. In "ab\r\ncde" offset 6
// gives column 2.
int ColumnOfOffset(const QString& text, int offset) {
    offset = qBound(0, offset, int(text.size()));
    int start = offset;
    while (start > 0 && text.at(start - 1) != QLatin1Char('\n') && text.at(start - 1) != QLatin1Char('\r')) --start;
    return offset - start;
}

QString EncloseText(const QString& selected, QChar key) {
    QString text = TrimRight(selected);
    if (key == QLatin1Char('\'')) {
        // Pairs are collapsed before all quotes are doubled, so text that is already escaped isn't
        // doubled again: both it's and it''s end up as it''s.
        text.replace(QStringLiteral("''"), QStringLiteral("'"));
        text.replace(QStringLiteral("'"), QStringLiteral("''"));
        return QLatin1Char('\'') + text + QLatin1Char('\'');
    }
    return key + text + ClosingChar(key);
}

// Tries three aids in order: stepping over a closer, enclosing the selection, inserting a pair. An
// empty result means that none of them applies to the key.
std::optional<TEditChange> SyntaxEditorKeyPressChange(const TEditState& state, QChar key,
                                                      const TAutoCloseSettings& settings, const QString& eol) {
    const int caret = qBound(0, state.Caret, int(state.Text.size()));
    // Has to run before the opener lookup: ) and ] have no closing character and would return
    // there, and a quote would open a new pair instead of leaving the current one. Only a closer
    // flagged as inserted is stepped over.
    if (state.InsertedCloserAtCaret && !state.HasSelection() && caret < state.Text.size() && state.Text.at(caret) == key &&
        (key == QLatin1Char(')') || key == QLatin1Char(']') || key == QLatin1Char('\'') || key == QLatin1Char('"') ||
         key == QLatin1Char('`'))) {
        TEditChange step;
        step.Start = caret;
        // Nothing is replaced or inserted; the change only moves the caret past the existing
        // closer.
        step.Length = 0;
        step.Caret = caret + 1;
        return step;
    }
    const QChar closing = ClosingChar(key);
    if (closing.isNull()) return std::nullopt;
    const int selStart = qBound(0, state.SelStart, int(state.Text.size()));
    // The lower bound is the start already clamped, so a selection with its ends reversed counts
    // as empty.
    const int selEnd = qBound(selStart, state.SelEnd, int(state.Text.size()));
    if (selEnd > selStart && EncloseOn(key, settings)) {
        TEditChange c;
        c.Start = selStart;
        c.Length = selEnd - selStart;
        c.Insert = EncloseText(state.Text.mid(selStart, selEnd - selStart), key);
        c.Caret = selStart + int(c.Insert.size());
        if (settings.AutoEncloseFirstTimeExecute) c.Tip = TEditorTip::AutoEnclose;
        return c;
    }
    if (!CloseOn(key, settings)) return std::nullopt;
    TEditChange c;
    // With a selection the pair replaces it; otherwise it goes in at the caret
    if (selEnd > selStart) {
        c.Start = selStart;
        c.Length = selEnd - selStart;
    } else {
        c.Start = qBound(0, state.Caret, int(state.Text.size()));
        c.Length = 0;
    }
    if (key == QLatin1Char('(') && settings.AutoCloseBracketNewLine) {
        const int column = ColumnOfOffset(state.Text, c.Start);
        // The closer goes on its own line below the opener, indented with spaces. With the opener
        // at offset and column 4 and a CR LF break, the insert is 8 characters long, the caret
        // lands at 5 and the closer at 11.
        c.Insert = QStringLiteral("(") + eol + QString(column, QLatin1Char(' ')) + QStringLiteral(")");
    } else {
        c.Insert = QString(key) + closing;
    }
    c.Caret = c.Start + 1;
    c.InsertedCloser = c.Start + int(c.Insert.size()) - 1;
    if (settings.AutoCloseFirstTimeExecute) c.Tip = TEditorTip::AutoClose;
    return c;
}

QString SurroundWithText(const QString& selected, int leftColumn, const QString& prefix, const QString& suffix,
                         TSurroundWithIndentAction indent, TSurroundWithAndNewLineAction newLine,
                         const QString& eol) {
    QStringList lines = SplitLines(selected);
    // Starts at the second line because the first gets its indent from the blanks put before the
    // text below. The other lines keep their own indentation and gain two spaces.
    if (indent == iaDoIndent)
        for (int i = 1; i < lines.size(); ++i) lines[i].prepend(QStringLiteral("  "));
    const QString text = TrimRight(lines.join(eol));
    const QString lineBreak = newLine == nlaAddNewLine ? eol : QString();
    if (indent == iaDoIndent) {
        const QString blanks(qMax(0, leftColumn), QLatin1Char(' '));
        return prefix + blanks + QStringLiteral("  ") + text + lineBreak + blanks + suffix;
    }
    return prefix + text + lineBreak + suffix;
}

QList<TCodeTemplate> ParseCodeTemplates(const QString& text) {
    QList<TCodeTemplate> result;
    // Points into result, so it is valid only until the next append, which may move the elements.
    // That is why finish runs before a new entry is added and the pointer is taken afresh
    // afterwards.
    TCodeTemplate* current = nullptr;
    QStringList body;
    auto finish = [&]() {
        if (!current) return;
        while (!body.isEmpty() && body.last().trimmed().isEmpty()) body.removeLast();
        // Bodies are joined with CR LF whatever breaks the input had; the expansion relies on this
        // when it splits them.
        QString joined = body.join(QStringLiteral("\r\n"));
        // The first single "|" marks the caret; "||" stands for a bar
        QString out;
        for (int i = 0; i < joined.size(); ++i) {
            if (joined.at(i) == QLatin1Char('|')) {
                if (i + 1 < joined.size() && joined.at(i + 1) == QLatin1Char('|')) {
                    out += QLatin1Char('|');
                    ++i;
                    continue;
                }
                if (current->CaretOffset < 0) {
                    // The offset counts unescaped characters: "a||b|c" becomes "a|bc" with the
                    // caret at 3. Later single bars are kept as text.
                    current->CaretOffset = int(out.size());
                    continue;
                }
            }
            out += joined.at(i);
        }
        current->Body = out;
        body.clear();
    };
    for (const QString& line : SplitLines(text)) {
        const QString t = line.trimmed();
        // Any line in square brackets starts a new entry, even inside a body. "[sel | All rows]"
        // gives the name "sel" and the description "All rows". Lines before the first header are
        // ignored.
        if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
            finish();
            result.append(TCodeTemplate());
            current = &result.last();
            const QString head = t.mid(1, t.size() - 2);
            const qsizetype bar = head.indexOf(QLatin1Char('|'));
            current->Name = (bar < 0 ? head : head.left(bar)).trimmed();
            current->Description = bar < 0 ? QString() : head.mid(bar + 1).trimmed();
            continue;
        }
        if (current) body.append(line);
    }
    // The last entry has no header after it to close it.
    finish();
    // Entries without a name are no templates
    result.removeIf([](const TCodeTemplate& t) { return t.Name.isEmpty(); });
    return result;
}

QString WriteCodeTemplates(const QList<TCodeTemplate>& templates) {
    QString out;
    for (const TCodeTemplate& t : templates) {
        out += QLatin1Char('[') + t.Name;
        if (!t.Description.isEmpty()) out += QStringLiteral(" | ") + t.Description;
        out += QStringLiteral("]\r\n");
        // An offset outside the body is treated as no caret, so no mark is written.
        const int caret = t.CaretOffset < 0 || t.CaretOffset > t.Body.size() ? -1 : t.CaretOffset;
        QString body;
        // Runs one step past the last character so that a caret at the very end still gets its
        // mark.
        for (int i = 0; i <= t.Body.size(); ++i) {
            if (i == caret) body += QLatin1Char('|');
            if (i == t.Body.size()) break;
            const QChar c = t.Body.at(i);
            body += c == QLatin1Char('|') ? QStringLiteral("||") : QString(c);
        }
        out += body + QStringLiteral("\r\n");
    }
    return out;
}

std::optional<TEditChange> ExpandCodeTemplateChange(const TEditState& state, const QList<TCodeTemplate>& templates,
                                                    const QString& eol) {
    const int caret = qBound(0, state.Caret, int(state.Text.size()));
    int start = caret;
    while (start > 0 && IsWordChar(state.Text.at(start - 1))) --start;
    // Without a word directly before the caret there is nothing to look up.
    if (start == caret) return std::nullopt;
    const QString word = state.Text.mid(start, caret - start);
    for (const TCodeTemplate& t : templates) {
        // Names match regardless of case, and the first match in list order wins.
        if (t.Name.compare(word, Qt::CaseInsensitive) != 0) continue;
        const QString blanks(ColumnOfOffset(state.Text, start), QLatin1Char(' '));
        QStringList lines = t.Body.split(QStringLiteral("\r\n"));
        // Where the caret mark falls: line and column within the body
        int caretLine = -1, caretColumn = 0;
        if (t.CaretOffset >= 0) {
            const QString before = t.Body.left(t.CaretOffset);
            caretLine = int(before.count(QStringLiteral("\r\n")));
            const qsizetype lastBreak = before.lastIndexOf(QStringLiteral("\r\n"));
            caretColumn = int(lastBreak < 0 ? before.size() : before.size() - lastBreak - 2);
        }
        QString insert;
        int caretOffset = -1;
        for (int i = 0; i < lines.size(); ++i) {
            if (i > 0) insert += eol + blanks;
            if (i == caretLine) caretOffset = int(insert.size()) + caretColumn;
            insert += lines.at(i);
        }
        TEditChange c;
        c.Start = start;
        c.Length = caret - start;
        c.Insert = insert;
        // Without a caret mark the caret goes behind the inserted text.
        c.Caret = start + (caretOffset < 0 ? int(insert.size()) : caretOffset);
        return c;
    }
    return std::nullopt;
}
