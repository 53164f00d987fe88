/*
 * Collects search settings in a dialog and runs them on a syntax memo. KLR_MemoFindDialog copies
 * the remembered search, lets Execute show the form and write the choices back, then hands them to
 * KLR_MemoFind, which stores them again before searching. Both KLR_MemoFind and KLR_MemoFindNext
 * go through FindFrom, which turns direction and origin into a start position for findFirst. The
 * remembered search is one object shared by the whole program, so a search made in one memo is
 * what find next repeats in another.
 */
#include "fMemoSearch.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "uMainEditTargets.h"
#include "uSyntaxEditor.h"

TfrmMemoSearch::TfrmMemoSearch(bool replace, const TMemoSearch& initial, QWidget* parent)
    : TfrmIBSForm(parent), m_replace(replace) {
    setObjectName(replace ? QStringLiteral("frmMemoReplace") : QStringLiteral("frmMemoFind"));
    setWindowTitle(replace ? tr("Replace Text") : tr("Find Text"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("&Text to find:"), this), 0, 0);
    cbSearchText = new QComboBox(this);
    cbSearchText->setObjectName(QStringLiteral("cbSearchText"));
    cbSearchText->setEditable(true);
    cbSearchText->setMinimumWidth(260);
    cbSearchText->setEditText(initial.Text);
    grid->addWidget(cbSearchText, 0, 1);
    // Only the replace form creates cbReplaceText and, further down, btnReplaceAll. In the find
    // form both stay null, so code that uses them has to test them first.
    if (replace) {
        grid->addWidget(new QLabel(tr("&Replace with:"), this), 1, 0);
        cbReplaceText = new QComboBox(this);
        cbReplaceText->setObjectName(QStringLiteral("cbReplaceText"));
        cbReplaceText->setEditable(true);
        cbReplaceText->setEditText(initial.ReplaceText);
        grid->addWidget(cbReplaceText, 1, 1);
    }
    layout->addLayout(grid);
    auto* boxes = new QHBoxLayout;
    auto* options = new QGroupBox(tr("Options"), this);
    auto* optionsLayout = new QVBoxLayout(options);
    chkCaseSensitive = new QCheckBox(tr("&Case sensitive"), options);
    chkCaseSensitive->setObjectName(QStringLiteral("chkCaseSensitive"));
    chkCaseSensitive->setChecked(initial.CaseSensitive);
    chkWholeWords = new QCheckBox(tr("&Whole words only"), options);
    chkWholeWords->setObjectName(QStringLiteral("chkWholeWords"));
    chkWholeWords->setChecked(initial.WholeWords);
    chkRegularExpression = new QCheckBox(tr("Regular e&xpression"), options);
    chkRegularExpression->setObjectName(QStringLiteral("chkRegularExpression"));
    chkRegularExpression->setChecked(initial.RegularExpression);
    optionsLayout->addWidget(chkCaseSensitive);
    optionsLayout->addWidget(chkWholeWords);
    optionsLayout->addWidget(chkRegularExpression);
    boxes->addWidget(options);
    // Radio buttons exclude each other within one parent. Direction and Origin therefore need
    // separate group boxes; with a shared parent, choosing an origin would clear the direction.
    auto* direction = new QGroupBox(tr("Direction"), this);
    auto* directionLayout = new QVBoxLayout(direction);
    rbForward = new QRadioButton(tr("&Forward"), direction);
    rbForward->setObjectName(QStringLiteral("rbForward"));
    rbBackward = new QRadioButton(tr("&Backward"), direction);
    rbBackward->setObjectName(QStringLiteral("rbBackward"));
    (initial.Backward ? rbBackward : rbForward)->setChecked(true);
    directionLayout->addWidget(rbForward);
    directionLayout->addWidget(rbBackward);
    boxes->addWidget(direction);
    auto* origin = new QGroupBox(tr("Origin"), this);
    auto* originLayout = new QVBoxLayout(origin);
    rbFromCursor = new QRadioButton(tr("From c&ursor"), origin);
    rbFromCursor->setObjectName(QStringLiteral("rbFromCursor"));
    rbEntireScope = new QRadioButton(tr("&Entire scope"), origin);
    rbEntireScope->setObjectName(QStringLiteral("rbEntireScope"));
    (initial.EntireScope ? rbEntireScope : rbFromCursor)->setChecked(true);
    originLayout->addWidget(rbFromCursor);
    originLayout->addWidget(rbEntireScope);
    boxes->addWidget(origin);
    layout->addLayout(boxes);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = new QPushButton(replace ? tr("&Replace") : tr("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    buttons->addWidget(btnOK);
    if (replace) {
        btnReplaceAll = new QPushButton(tr("Replace &All"), this);
        btnReplaceAll->setObjectName(QStringLiteral("btnReplaceAll"));
        buttons->addWidget(btnReplaceAll);
        connect(btnReplaceAll, &QPushButton::clicked, this, [this] {
            // The flag must be set before accept(), because Search() reads it once the dialog has
            // ended and nothing else tells this button from btnOK.
            m_replaceAll = true;
            accept();
        });
    }
    btnCancel = new QPushButton(tr("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto enable = [this] { btnOK->setEnabled(!cbSearchText->currentText().isEmpty()); if (btnReplaceAll) btnReplaceAll->setEnabled(btnOK->isEnabled()); };
    connect(cbSearchText, &QComboBox::editTextChanged, this, enable);
    // The initial text was set before the connection was made, so the button state has to be
    // worked out once by hand.
    enable();
}

TMemoSearch TfrmMemoSearch::Search() const {
    TMemoSearch s;
    s.Text = cbSearchText->currentText();
    s.ReplaceText = cbReplaceText ? cbReplaceText->currentText() : QString();
    s.CaseSensitive = chkCaseSensitive->isChecked();
    s.WholeWords = chkWholeWords->isChecked();
    s.RegularExpression = chkRegularExpression->isChecked();
    s.Backward = rbBackward->isChecked();
    s.EntireScope = rbEntireScope->isChecked();
    s.Replace = m_replace;
    // False in the find form whatever m_replaceAll holds.
    s.ReplaceAll = m_replace && m_replaceAll;
    return s;
}

// On cancel the caller's search is left untouched. The dialog is tested again after ExecDialog,
// before its widgets are read, and a dialog that no longer exists counts as cancelled.
bool TfrmMemoSearch::Execute(bool replace, TMemoSearch& search, QWidget* parent) {
    KModalDialog<TfrmMemoSearch> dialog(KLR_CreateForm<TfrmMemoSearch>(replace, search, parent));
    const int result = Prompter().ExecDialog(*dialog);
    if (!dialog || (result != QDialog::Accepted && result != mrOk)) return false;
    search = dialog->Search();
    return !search.Text.isEmpty();
}

// Built on first use and returned by reference, so assigning to the result changes what later
// searches and dialogs start from.
TMemoSearch& KLR_LastMemoSearch() {
    static TMemoSearch search;
    return search;
}

namespace {

// The origin comes from fromStart alone; s.EntireScope is not read here. A line and index of -1
// make findFirst start at the cursor.
bool FindFrom(TSyntaxMemo* memo, const TMemoSearch& s, bool fromStart) {
    int line = -1, index = -1;
    if (fromStart) {
        if (s.Backward) {
            line = qMax(0, memo->lines() - 1);
            index = memo->text(line).size();
        } else {
            line = 0;
            index = 0;
        }
    } else if (s.Backward && memo->hasSelectedText()) {
        // backward from the start of the match shown
        int l2, i2;
        // With a match selected at columns 4 to 7, the search starts at 4. Starting at 7 would
        // find the same match again. The end position is not needed.
        memo->getSelection(&line, &index, &l2, &i2);
    }
    // The fifth argument turns wrapping off, so a search stops at the edge of the text. The
    // replace-all loop relies on this to end: replacing "a" with "aa" would otherwise keep finding
    // its own output.
    return memo->findFirst(s.Text, s.RegularExpression, s.CaseSensitive, s.WholeWords, false, !s.Backward, line,
                           index, true);
}

void NotFound(TSyntaxMemo* memo, const QString& text) {
    Prompter().MessageDlg(QObject::tr("Search string '%1' not found").arg(text), mtInformation, mbOK, memo);
}

}  // namespace

bool KLR_MemoFind(TSyntaxMemo* memo, const TMemoSearch& search) {
    if (!memo || search.Text.isEmpty()) return false;
    // Stored before the search runs, so text that is not found is still remembered.
    KLR_LastMemoSearch() = search;
    if (search.ReplaceAll) {
        int count = 0;
        // Replace all ignores the chosen direction and origin: it works on a forward copy from the
        // start of the text, while the remembered search keeps its Backward setting.
        TMemoSearch forward = search;
        forward.Backward = false;
        // Groups the replacements into one undo step. Each way out of the loop must reach
        // endUndoAction, which is also why the messages come after it.
        memo->beginUndoAction();
        bool found = FindFrom(memo, forward, true);
        while (found) {
            memo->replace(search.ReplaceText);
            ++count;
            // an empty match would never move on
            if (!memo->hasSelectedText() && search.ReplaceText.isEmpty() && search.RegularExpression) break;
            // Repeats the findFirst settings, going on behind the text just inserted.
            found = memo->findNext();
        }
        memo->endUndoAction();
        if (count == 0) {
            NotFound(memo, search.Text);
            return false;
        }
        Prompter().MessageDlg(QObject::tr("%1 occurrence(s) replaced.").arg(count), mtInformation, mbOK, memo);
        return true;
    }
    if (!FindFrom(memo, search, search.EntireScope)) {
        NotFound(memo, search.Text);
        return false;
    }
    if (search.Replace) memo->replace(search.ReplaceText);
    return true;
}

void KLR_MemoFindNext(TSyntaxMemo* memo) {
    if (!memo) return;
    // Works on a copy and calls FindFrom directly, so the remembered search keeps its replace
    // flags and repeating a replace only finds.
    TMemoSearch search = KLR_LastMemoSearch();
    if (search.Text.isEmpty()) {
        KLR_MemoFindDialog(memo, false);
        return;
    }
    search.EntireScope = false;
    search.ReplaceAll = false;
    search.Replace = false;
    if (!FindFrom(memo, search, false)) NotFound(memo, search.Text);
}

void KLR_MemoFindDialog(TSyntaxMemo* memo, bool replace) {
    if (!memo) return;
    TMemoSearch search = KLR_LastMemoSearch();
    QString start = memo->hasSelectedText() ? memo->selectedText() : KLR_MemoWordAtCursor(memo, false);
    // A search text is a single line. A selection spanning lines is dropped, and the dialog then
    // offers the previous search text instead.
    if (start.contains(QLatin1Char('\n')) || start.contains(QLatin1Char('\r'))) start.clear();
    if (!start.isEmpty()) search.Text = start;
    search.ReplaceAll = false;
    if (!TfrmMemoSearch::Execute(replace, search, memo)) return;
    KLR_MemoFind(memo, search);
}
