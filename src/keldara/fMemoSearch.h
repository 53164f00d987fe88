// The syntax memo's find and replace dialog and the searches the Search commands run on a memo:
// find, find next (the last search again), replace (one, or all at once) and go to line. The
// dialog only collects a TMemoSearch; the searches run on QScintilla's findFirst, findNext and
// replace. Every message goes through the prompter. Main thread only.
#pragma once

#include <QtCore/QString>

#include "fIBSForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TSyntaxMemo;

struct TMemoSearch {
    QString Text;
    QString ReplaceText;
    bool CaseSensitive = false;
    bool WholeWords = false;
    bool RegularExpression = false;
    bool Backward = false;
    // From the start (or end, backward) of the text rather than from the cursor
    bool EntireScope = false;
    bool Replace = false;
    bool ReplaceAll = false;
};

class TfrmMemoSearch : public TfrmIBSForm {
    Q_OBJECT
public:
    TfrmMemoSearch(bool replace, const TMemoSearch& initial, QWidget* parent = nullptr);

    // Shows the dialog modally; false when cancelled. Replace All sets ReplaceAll.
    static bool Execute(bool replace, TMemoSearch& search, QWidget* parent = nullptr);
    TMemoSearch Search() const;

    QComboBox* cbSearchText;
    QComboBox* cbReplaceText = nullptr;
    QCheckBox* chkCaseSensitive;
    QCheckBox* chkWholeWords;
    QCheckBox* chkRegularExpression;
    QRadioButton* rbForward;
    QRadioButton* rbBackward;
    QRadioButton* rbFromCursor;
    QRadioButton* rbEntireScope;
    QPushButton* btnOK;
    QPushButton* btnReplaceAll = nullptr;
    QPushButton* btnCancel;

private:
    bool m_replace;
    bool m_replaceAll = false;
};

// The last search of the program (find next repeats it)
TMemoSearch& KLR_LastMemoSearch();
// Runs the search on the memo; false (and "Search string '...' not found") when nothing matched.
// With Replace the match is replaced; with ReplaceAll every match from the start is, and the
// count reported.
bool KLR_MemoFind(TSyntaxMemo* memo, const TMemoSearch& search);
// Find next: the last search from the cursor, forward or backward as it was; without one the
// find dialog
void KLR_MemoFindNext(TSyntaxMemo* memo);
// The find (or replace) dialog on the memo, started with the selection or the word at the cursor
void KLR_MemoFindDialog(TSyntaxMemo* memo, bool replace);
