// The RTF form of coloured editor text, for "Copy As RTF": one font, one colour table, and runs
// of text each in a colour with bold, italic and underline. KLR_StyledTextToRTF is pure (the
// tests read its output); KLR_MemoSelectionAsRTF reads the runs of a syntax memo's selection from
// the memo's own styles (colouring the range first). Main thread only for the memo form.
#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QColor>

class TSyntaxMemo;

struct TRTFRun {
    QString Text;
    QColor Color;
    QColor Background;  // invalid: none
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
};

// The document: "{\rtf1\ansi..." with the font table, the colour table (each colour once, in the
// order first used), then the runs; "\", "{" and "}" escaped, line breaks (CR LF, LF or CR) as
// "\par", tabs as "\tab", characters beyond ASCII as "\uN?" (UTF-16 units, signed)
QString KLR_StyledTextToRTF(const QList<TRTFRun>& runs, const QString& fontName, int pointSize);
// The runs of the memo's selection, one per stretch of one lexer style; empty without selection
QList<TRTFRun> KLR_MemoSelectionRuns(TSyntaxMemo* memo);
// The RTF of the memo's selection; empty without selection
QString KLR_MemoSelectionAsRTF(TSyntaxMemo* memo);
