/*
 * Implements the debugger's Evaluate/Modify window, the breakpoint and watch property dialogs, and
 * the history combo box they share. Evaluate shows a result and opens the new value field only for
 * a variable; ModifyButtonClick evaluates the new value, assigns it and evaluates the expression
 * again to show what was stored. The two property dialogs copy a record into their controls, run
 * modally and write it back only after OK. History texts are loaded when a combo box is built and
 * saved at each addition, and registry failures there are swallowed.
 */
#include "fDebugDialogs.h"

#include <QtGui/QCloseEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "KRegistry.h"
#include "fDebugSingleProcedureFrame.h"
#include "uDebugProcedure.h"
#include "uDebugRoutines.h"
#include "uDebugWindowRules.h"
#include "uGeneralGUI.h"
#include "uSettings.h"

namespace {

const QString kHistoryKey = QStringLiteral("\\History");
// Applied both when loading and when adding, so a longer stored list is cut to its newest 25
// entries.
constexpr int kHistoryMax = 25;

}  // namespace

// ---- history edit -------------------------------------------------------------------------------

TDebugHistoryEdit::TDebugHistoryEdit(const QString& historyName, QWidget* parent) : QComboBox(parent), m_name(historyName) {
    setEditable(true);
    // Keeps the combo box from adding typed text on its own when Enter is pressed; new entries
    // come in through AddToHistory, which handles order, duplicates and the limit.
    setInsertPolicy(QComboBox::NoInsert);
    setMinimumContentsLength(20);
    try {
        KRegistry reg(KRegistryStore::ForCurrentUser());
        if (reg.OpenKeyReadOnly(KLR_REGISTRY_ROOT + kHistoryKey) && reg.ValueExists(m_name)) {
            // All entries of one history live in a single string value, one per line; empty lines
            // are dropped.
            const QStringList entries = reg.ReadString(m_name).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            addItems(entries.mid(0, kHistoryMax));
        }
    } catch (...) {
        // no history is no error
    }
    // Adding items to an empty combo box selects the first one, so the selection and the text are
    // cleared to let the field start empty.
    setCurrentIndex(-1);
    setEditText(QString());
}

QStringList TDebugHistoryEdit::History() const {
    QStringList out;
    for (int i = 0; i < count(); ++i) out << itemText(i);
    return out;
}

void TDebugHistoryEdit::AddToHistory(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return;
    // Removing and inserting items changes the current index and text several times; listeners get
    // no signals for these steps or for the final text.
    const QSignalBlocker block(this);
    // Runs backwards so that a removal does not shift the entries still to be checked. Letter case
    // counts. Adding "b" to a, b, c gives b, a, c.
    for (int i = count() - 1; i >= 0; --i)
        if (itemText(i) == t) removeItem(i);
    insertItem(0, t);
    while (count() > kHistoryMax) removeItem(count() - 1);
    setCurrentIndex(0);
    setEditText(t);
    Save();
}

void TDebugHistoryEdit::Save() const {
    try {
        KRegistry reg(KRegistryStore::ForCurrentUser());
        if (!reg.OpenKey(KLR_REGISTRY_ROOT + kHistoryKey, true)) return;
        QStringList entries = History();
        // The line break separates entries in the stored value, so one inside an entry would split
        // it in two on the next load. Only the saved copy is changed, not the list on screen.
        for (QString& e : entries) e.replace(QLatin1Char('\n'), QLatin1Char(' '));
        reg.WriteString(m_name, entries.join(QLatin1Char('\n')));
        reg.CloseKey();
        reg.Flush();
    } catch (...) {
        // a history that cannot be kept is not worth an error
    }
}

// ---- Evaluate/Modify ----------------------------------------------------------------------------

TfrmDebugEvaluate::TfrmDebugEvaluate(QWidget* owner)
    : TfrmIBSForm(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmDebugEvaluate"));
    setWindowTitle(tr("Evaluate/Modify"));
    setModal(false);
    // Closing the window destroys it, so a plain pointer to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* lblExpression = new QLabel(tr("&Expression"), this);
    edExpression = new TDebugHistoryEdit(QStringLiteral("Debug.EvaluateModify.Expression"), this);
    edExpression->setObjectName(QStringLiteral("edExpression"));
    lblExpression->setBuddy(edExpression);
    auto* lblResult = new QLabel(tr("&Result"), this);
    ResultLine = new QPlainTextEdit(this);
    ResultLine->setObjectName(QStringLiteral("ResultLine"));
    ResultLine->setReadOnly(true);
    ResultLine->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ResultLine->setMinimumHeight(70);
    lblResult->setBuddy(ResultLine);
    lblNewValue = new QLabel(tr("&New value:"), this);
    edNewValue = new TDebugHistoryEdit(QStringLiteral("Debug.EvaluateModify.NewValue"), this);
    edNewValue->setObjectName(QStringLiteral("edNewValue"));
    lblNewValue->setBuddy(edNewValue);
    layout->addWidget(lblExpression);
    layout->addWidget(edExpression);
    layout->addWidget(lblResult);
    layout->addWidget(ResultLine, 1);
    layout->addWidget(lblNewValue);
    layout->addWidget(edNewValue);
    auto* bar = new QHBoxLayout;
    EvalButton = new QPushButton(tr("E&valuate"), this);
    ModifyButton = new QPushButton(tr("&Modify"), this);
    btnAddWatch = new QPushButton(tr("&Add Watch"), this);
    HelpButton = new QPushButton(tr("&Help"), this);
    CloseButton = new QPushButton(tr("&Close"), this);
    for (QPushButton* b : {EvalButton, ModifyButton, btnAddWatch, HelpButton, CloseButton}) {
        // Push buttons in a dialog are auto-default in Qt; without this, a button that gets the
        // focus would take the default role from the one chosen here.
        b->setAutoDefault(false);
        bar->addWidget(b);
    }
    EvalButton->setDefault(true);
    layout->addLayout(bar);
    // There is nothing to modify until an evaluation has found a variable.
    SetNewValueEnabled(false);
    btnAddWatch->setEnabled(false);
    connect(EvalButton, &QPushButton::clicked, this, [this] { EvalButtonClick(); });
    connect(ModifyButton, &QPushButton::clicked, this, [this] { ModifyButtonClick(); });
    connect(btnAddWatch, &QPushButton::clicked, this, [this] { btnAddWatchClick(); });
    connect(HelpButton, &QPushButton::clicked, this, [this] { HelpButtonClick(); });
    connect(CloseButton, &QPushButton::clicked, this, [this] { CloseButtonClick(); });
    edExpression->lineEdit()->installEventFilter(this);
    edNewValue->lineEdit()->installEventFilter(this);
    resize(420, 300);
}

void TfrmDebugEvaluate::FormCreate() {
    // The base class runs first, then the language texts replace the captions of Help and Close;
    // the other buttons keep those from the constructor.
    TfrmIBSForm::FormCreate();
    HelpButton->setText(DebugText(QStringLiteral("text.general.gui.btn_help.caption")));
    CloseButton->setText(DebugText(QStringLiteral("text.general.gui.btn_close.caption")));
}

bool TfrmDebugEvaluate::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        if (watched == edExpression->lineEdit()) ExpressionEnter();
        else if (watched == edNewValue->lineEdit()) NewValueEnter();
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter on the new value line modifies only while ModifyButton is enabled; otherwise
            // it evaluates the expression. The key is consumed either way.
            if (watched == edNewValue->lineEdit() && ModifyButton->isEnabled()) ModifyButtonClick();
            else EvalButtonClick();
            return true;
        }
    }
    return TfrmIBSForm::eventFilter(watched, event);
}

void TfrmDebugEvaluate::closeEvent(QCloseEvent* event) {
    event->accept();
    TfrmIBSForm::closeEvent(event);
}

void TfrmDebugEvaluate::ExpressionEnter() {
    ModifyButton->setDefault(false);
    EvalButton->setDefault(true);
}

void TfrmDebugEvaluate::NewValueEnter() {
    EvalButton->setDefault(false);
    ModifyButton->setDefault(true);
}

void TfrmDebugEvaluate::HelpButtonClick() { CallHelp(0); }

void TfrmDebugEvaluate::SetNewValueEnabled(bool on) {
    lblNewValue->setEnabled(on);
    edNewValue->setEnabled(on);
    ModifyButton->setEnabled(on);
    // Clears the text as well, so a value meant for an earlier variable does not linger in the
    // disabled field.
    if (!on) edNewValue->setEditText(QString());
}

void TfrmDebugEvaluate::Evaluate(bool byUser) {
    // Switched off first, so that the early return below leaves it off; it comes back only after
    // an evaluation without error.
    btnAddWatch->setEnabled(false);
    const QString expression = edExpression->currentText().trimmed();
    // Remembered before the procedure is checked, so an expression is kept even when there is
    // nothing to evaluate it against.
    if (!expression.isEmpty()) edExpression->AddToHistory(expression);
    if (!DebugProcedure) return;
    const TDebugEvaluation e = Debug_Evaluate(DebugProcedure, expression);
    SetNewValueEnabled(e.IsVariable);
    const QString result = Debug_ResultText(e);
    ResultLine->setPlainText(result);
    // A variable's current value becomes the starting text for editing. SetNewValueEnabled must
    // have run before this, as it decides whether the field is enabled.
    if (edNewValue->isEnabled()) edNewValue->setEditText(result);
    else edNewValue->setEditText(QString());
    // Only a press of Evaluate moves the focus to the expression; after a modification
    // ModifyButtonClick puts it on the new value itself.
    if (byUser) {
        edExpression->lineEdit()->selectAll();
        edExpression->setFocus();
    }
    btnAddWatch->setEnabled(!e.Error);
}

// Evaluates the new value as an expression of its own and assigns the outcome to the variable
// named in the expression field. Failures are shown in the result line instead of being passed on
// to the caller.
void TfrmDebugEvaluate::ModifyButtonClick() {
    ScreenWaitCursor();
    // The destructor restores the cursor however the method is left, including by an exception.
    struct Normal {
        ~Normal() { ScreenNormalCursor(); }
    } normal;
    const QString newValue = edNewValue->currentText().trimmed();
    const QString expression = edExpression->currentText().trimmed();
    const QString invalid = DebugText(QStringLiteral("Debug.InvalidExpression")).replace(QLatin1String("%s"), newValue);
    try {
        if (!newValue.isEmpty()) edNewValue->AddToHistory(newValue);
        // The target must be a plain identifier, since a compound expression cannot be assigned
        // to. Otherwise the result line stays as it is.
        if (DebugProcedure && Debug_IsValidIdentifier(expression)) {
            QString valueText;
            // Text recognised as a date is quoted whole and skips the splitting into words. Other
            // text is split and rebuilt by MakeExprStr, and if that yields a date, it is quoted
            // too.
            if (IsDateTime(newValue)) {
                valueText = EnQuote(newValue);
            } else {
                TWordList words;
                ProcessToSeperateWords(newValue, QStringLiteral(";"), words);
                int index = 0;
                valueText = MakeExprStr(DebugProcedure, words, index, QString(), nullptr, false, true);
                if (IsDateTime(valueText)) valueText = EnQuote(valueText);
            }
            QVariant value;
            int32_t status = 0;
            DebugProcedure->EvalExpression(valueText, value, status, dtUnknown);
            // Zero and negative status values count as success here; a positive one shows the
            // invalid expression message.
            if (status <= 0) {
                // A missing or null result becomes the text NULL, which is shown without quotes
                // and is also what GetSetValue receives.
                if (!value.isValid() || value.isNull()) value = QStringLiteral("NULL");
                // String values are shown in single quotes, so abc appears as 'abc', while other
                // values appear bare.
                const QString shown = IsStringValue(value) && value.toString() != QLatin1String("NULL")
                                          ? QLatin1Char('\'') + Debug_ValueText(value) + QLatin1Char('\'')
                                          : Debug_ValueText(value);
                ResultLine->setPlainText(shown);
                QVariant assign = value;
                if (!GetSetValue(DebugProcedure, expression, assign, true)) {
                    ResultLine->setPlainText(
                        DebugText(QStringLiteral("Debug.UndeclaredIdentifier")).replace(QLatin1String("%s"), expression));
                    // The name is unknown to the procedure, so the new value field is disabled and
                    // emptied until another evaluation finds a variable.
                    SetNewValueEnabled(false);
                } else {
                    // Reads the variable back, so the result line and the new value field end up
                    // showing what was stored rather than what was typed. This replaces the text
                    // set above.
                    Evaluate(false);
                }
            } else {
                ResultLine->setPlainText(invalid);
            }
            edNewValue->lineEdit()->selectAll();
            edNewValue->setFocus();
        }
        // Also called when nothing was assigned, so the receiver must not take it as proof of a
        // change.
        if (OnModified) OnModified();
    } catch (...) {
        ResultLine->setPlainText(invalid);
        if (OnModified) OnModified();
    }
}

void TfrmDebugEvaluate::btnAddWatchClick() {
    // Passes the text as it stands now, which may have been edited since the last evaluation.
    // Without a routine frame the click does nothing.
    if (RoutineFrame) RoutineFrame->AddWatch(edExpression->currentText().trimmed());
}

// ---- breakpoint properties ----------------------------------------------------------------------

TfrmDebugBreakpointProperties::TfrmDebugBreakpointProperties(QWidget* owner) : TfrmIBSForm(owner) {
    setObjectName(QStringLiteral("frmDebugBreakpointProperties"));
    setWindowTitle(tr("Breakpoint Properties"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    edProcedure = new QLineEdit(this);
    edProcedure->setReadOnly(true);
    edLine = new QLineEdit(this);
    edLine->setReadOnly(true);
    edPasscount = new QSpinBox(this);
    // Covers every non-negative 32-bit value, so such a pass count is not clipped when it is
    // loaded into the box.
    edPasscount->setRange(0, 2147483647);
    edCondition = new TDebugHistoryEdit(QStringLiteral("Debug.BreakpointProperties.Condition"), this);
    cbEnabled = new QCheckBox(tr("Enabled"), this);
    form->addRow(tr("Procedure"), edProcedure);
    form->addRow(tr("Line"), edLine);
    form->addRow(tr("Pass count"), edPasscount);
    form->addRow(tr("Condition"), edCondition);
    form->addRow(QString(), cbEnabled);
    layout->addLayout(form);
    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    btnOK = new QPushButton(tr("OK"), this);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(tr("Cancel"), this);
    btnHelp = new QPushButton(tr("&Help"), this);
    bar->addWidget(btnOK);
    bar->addWidget(btnCancel);
    bar->addWidget(btnHelp);
    layout->addLayout(bar);
    // Closes with the result code that Execute compares against; any other code leaves the record
    // unchanged.
    connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(btnHelp, &QPushButton::clicked, this, [] { CallHelp(0); });
    setTabOrder(edPasscount, edCondition);
}

void TfrmDebugBreakpointProperties::FormCreate() {
    TfrmIBSForm::FormCreate();
    btnHelp->setText(DebugText(QStringLiteral("text.general.gui.btn_help.caption")));
    btnOK->setText(DebugText(QStringLiteral("text.general.gui.btn_ok.caption")));
    btnCancel->setText(DebugText(QStringLiteral("text.general.gui.btn_cancel.caption")));
}

bool TfrmDebugBreakpointProperties::Execute(TBreakPointInfo& breakpoint, const QString& routineName) {
    KModalDialog<TfrmDebugBreakpointProperties> dlg(KLR_CreateForm<TfrmDebugBreakpointProperties>(nullptr));
    dlg->edProcedure->setText(routineName);
    // Shows the line number as DebugShownLine converts it. Procedure and line are for display and
    // are never written back.
    dlg->edLine->setText(QString::number(DebugShownLine(breakpoint.Line)));
    dlg->edPasscount->setValue(breakpoint.PassCount);
    dlg->edCondition->setEditText(breakpoint.Condition);
    // Any state other than bpsEnabled shows as unchecked and is stored as bpsDisabled after OK.
    dlg->cbEnabled->setChecked(breakpoint.State == bpsEnabled);
    dlg->edPasscount->setFocus();
    // The dialog is checked again after the run, because the controls are read from it below.
    if (Prompter().ExecDialog(*dlg) != mrOk || !dlg) return false;
    breakpoint.PassCount = dlg->edPasscount->value();
    breakpoint.Condition = dlg->edCondition->currentText();
    // The record keeps the condition exactly as typed, while the history stores it trimmed and
    // ignores a blank one. Cancelled conditions never get here and are not remembered.
    dlg->edCondition->AddToHistory(breakpoint.Condition);
    breakpoint.State = dlg->cbEnabled->isChecked() ? bpsEnabled : bpsDisabled;
    return true;
}

// ---- watch properties ---------------------------------------------------------------------------

TfrmDebugWatchProperties::TfrmDebugWatchProperties(QWidget* owner) : TfrmIBSForm(owner) {
    setObjectName(QStringLiteral("frmDebugWatchProperties"));
    setWindowTitle(tr("Watch Properties"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(tr("&Expression:"), this);
    // Has its own history name, so expressions entered here do not mix with those of the
    // Evaluate/Modify window.
    edExpression = new TDebugHistoryEdit(QStringLiteral("Debug.WatchProperties.Expression"), this);
    label->setBuddy(edExpression);
    cbEnabled = new QCheckBox(tr("Enabled"), this);
    layout->addWidget(label);
    layout->addWidget(edExpression);
    layout->addWidget(cbEnabled);
    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    btnOK = new QPushButton(tr("OK"), this);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(tr("Cancel"), this);
    btnHelp = new QPushButton(tr("&Help"), this);
    bar->addWidget(btnOK);
    bar->addWidget(btnCancel);
    bar->addWidget(btnHelp);
    layout->addLayout(bar);
    connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(btnHelp, &QPushButton::clicked, this, [] { CallHelp(0); });
}

void TfrmDebugWatchProperties::FormCreate() {
    TfrmIBSForm::FormCreate();
    btnHelp->setText(DebugText(QStringLiteral("text.general.gui.btn_help.caption")));
    btnOK->setText(DebugText(QStringLiteral("text.general.gui.btn_ok.caption")));
    btnCancel->setText(DebugText(QStringLiteral("text.general.gui.btn_cancel.caption")));
}

// Works like the breakpoint dialog: the watch is loaded into the controls and changed only after
// OK. An empty expression is accepted and stored, so a caller that needs one must check it.
bool TfrmDebugWatchProperties::Execute(TDebugWatch& watch) {
    KModalDialog<TfrmDebugWatchProperties> dlg(KLR_CreateForm<TfrmDebugWatchProperties>(nullptr));
    dlg->edExpression->setEditText(watch.Expression);
    dlg->cbEnabled->setChecked(watch.Enabled);
    dlg->edExpression->setFocus();
    if (Prompter().ExecDialog(*dlg) != mrOk || !dlg) return false;
    watch.Expression = dlg->edExpression->currentText();
    dlg->edExpression->AddToHistory(watch.Expression);
    watch.Enabled = dlg->cbEnabled->isChecked();
    return true;
}
