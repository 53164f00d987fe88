/*
 * Edits the timing, operation and source text of one trigger of a table, writing changes straight
 * into the trigger object. AttachObject stores the relation and drops the current trigger;
 * AttachSubObject then selects a trigger, and ObjectToGUI shows it. The handlers test m_trigger
 * before they write, so a null pointer doubles as the switch that stops write-back while the
 * controls are being filled. The source text is stored on text changes, when the memo loses the
 * focus, and once more before saving.
 */
#include "fMySQLEditorTriggerFrame.h"

#include <algorithm>

#include <QtCore/QEvent>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QVBoxLayout>

#include "uEditorPageParts.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_GUIFactory.h"
#include "uMySQLSourcePages.h"
#include "uSourceMemoLink.h"
#include "uSyntaxEditor.h"

namespace {

// Indexed by the button id, so the order must match the captions "Insert", "Delete", "Update"
// given to rgOperation: id 1 stores tfoDelete.
const TKLR_TriggerFireOperation kOperations[] = {tfoInsert, tfoDelete, tfoUpdate};

}  // namespace

TfrmMySQLEditorTriggerFrame::TfrmMySQLEditorTriggerFrame(QWidget* owner, IKLR_Schema* schema) : TfrmIBSEditorFrame(owner, schema) {
    setObjectName(QStringLiteral("frmMySQLEditorTriggerFrame"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    layout->addLayout(top);
    rgTiming = KLR_RadioGroup(this, "rgTiming", "Timing", "When does the trigger fire?", TimingButtons, {"before", "after"});
    rgOperation = KLR_RadioGroup(this, "rgOperation", "Operation", "", OperationButtons, {"Insert", "Delete", "Update"});
    top->addWidget(rgTiming);
    top->addWidget(rgOperation, 1);
    auto* title = new QLabel(QStringLiteral(" Trigger Source"), this);
    title->setObjectName(QStringLiteral("lblTriggerSource"));
    title->setStyleSheet(QStringLiteral("QLabel { background: grey; color: white; font-weight: bold; font-family: Arial; }"));
    layout->addWidget(title);
    memTrigger = new TSyntaxMemo(this);
    memTrigger->setObjectName(QStringLiteral("memTrigger"));
    layout->addWidget(memTrigger, 1);
    // the caret line counted from 1 (GetLineOffset is the editor window's for message lines)
    m_link = new TSourceMemoLink(this, memTrigger, 1, [this]() -> IKLR_BaseInterface* { return m_trigger; });
    m_link->Declarations = MySQLSourceDeclarations();

    // idClicked reports clicks and not setChecked, so code that selects a button has to write to
    // the trigger itself.
    connect(TimingButtons, &QButtonGroup::idClicked, this, [this](int id) {
        if (m_trigger) m_trigger->SetFireTiming({id == 0 ? tftBefore : tftAfter});
    });
    connect(OperationButtons, &QButtonGroup::idClicked, this, [this](int id) {
        // The set is replaced by a single operation; choosing "Update" on a trigger with insert
        // and delete leaves just update.
        if (m_trigger && id >= 0 && id < 3) m_trigger->SetFireOperations({kOperations[id]});
    });
    connect(memTrigger, &QsciScintilla::textChanged, this, &TfrmMySQLEditorTriggerFrame::StoreSource);
    memTrigger->installEventFilter(this);
}

void TfrmMySQLEditorTriggerFrame::AfterCreate() {
    TfrmIBSEditorFrame::AfterCreate();
    if (IKLR_Schema* schema = GetSchema()) GetEditorSettings(schema->GetSchemaType(), memTrigger);
    // The page's template "select", beside the user's own unless they have one of that name
    QList<TCodeTemplate> templates = memTrigger->CodeTemplates();
    // The name is compared exactly, so a user's template called "select" wins and no second one is
    // added.
    if (std::none_of(templates.begin(), templates.end(), [](const TCodeTemplate& t) { return t.Name == QLatin1String("select"); })) {
        TCodeTemplate select;
        select.Name = QStringLiteral("select");
        select.Description = QStringLiteral("select * from");
        select.Body = QStringLiteral("select *\r\nfrom ");
        templates << select;
        memTrigger->SetCodeTemplates(templates);
    }
    // Without a standard menu the memo keeps its own context menu, because the policy is changed
    // only inside this branch.
    if (QMenu* menu = KLR_GetGUIStandardPopupMenu(0)) {
        memTrigger->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(memTrigger, &QWidget::customContextMenuRequested, this,
                [this, menu](const QPoint& at) { menu->exec(memTrigger->mapToGlobal(at)); });
    }
}

QWidget* TfrmMySQLEditorTriggerFrame::GetSourceMemo() { return memTrigger; }

// The old trigger belongs to the previous relation, so it is detached here and the page stays
// empty until AttachSubObject is called with a trigger.
void TfrmMySQLEditorTriggerFrame::AttachObject(IKLR_BaseInterface* object) {
    m_relation = object ? Supports<IKLR_Relation>(object) : nullptr;
    AttachSubObject(nullptr);
}

void TfrmMySQLEditorTriggerFrame::AttachSubObject(IKLR_BaseInterface* object) {
    m_trigger = object ? Supports<IKLR_Trigger>(object) : nullptr;
    if (!m_trigger) {
        KLR_ClearChoice(TimingButtons);
        KLR_ClearChoice(OperationButtons);
        // m_trigger is already null here, so the text change caused by clearing cannot erase the
        // source of the trigger just left.
        memTrigger->clear();
        return;
    }
    // The defaults, after insert and active, go just to a new trigger that is not a copy and has
    // no timing yet. A copy keeps the values it was made with, and attaching the same new trigger
    // again does not reset the user's choice.
    if (m_trigger->IsNew() && !m_trigger->IsCopy() && m_trigger->GetFireTiming().IsEmpty()) {
        TimingButtons->button(1)->setChecked(true);
        OperationButtons->button(0)->setChecked(true);
        m_trigger->SetFireTiming({tftAfter});
        m_trigger->SetFireOperations({tfoInsert});
        m_trigger->SetActive(true);
    }
}

void TfrmMySQLEditorTriggerFrame::ObjectToGUI() {
    // Detached while the controls are set, so that nothing is written back
    IKLR_Trigger* trigger = m_trigger;
    if (!trigger) return;
    m_trigger = nullptr;
    memTrigger->setText(trigger->GetSource());
    // This has to run before m_trigger is restored, so that a change notice delivered here finds
    // no trigger in StoreSource.
    memTrigger->FlushTextChanged();
    const TKLR_TriggerFireTiming timing = trigger->GetFireTiming();
    // The buttons show one timing, and "after" wins if both are set. With neither, the selection
    // stays as it was.
    if (timing.Contains(tftAfter)) TimingButtons->button(1)->setChecked(true);
    else if (timing.Contains(tftBefore)) TimingButtons->button(0)->setChecked(true);
    const TKLR_TriggerFireOperations ops = trigger->GetFireOperations();
    // The first match in the order insert, delete, update is shown, so a trigger for delete and
    // update appears as "Delete". Its stored set stays complete until the user clicks a button.
    if (ops.Contains(tfoInsert)) OperationButtons->button(0)->setChecked(true);
    else if (ops.Contains(tfoDelete)) OperationButtons->button(1)->setChecked(true);
    else if (ops.Contains(tfoUpdate)) OperationButtons->button(2)->setChecked(true);
    m_trigger = trigger;
}

void TfrmMySQLEditorTriggerFrame::StoreSource() {
    if (m_trigger) m_trigger->SetSource(memTrigger->text());
}

// The event is passed on to the base class after storing, so the memo still handles its loss of
// focus.
bool TfrmMySQLEditorTriggerFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == memTrigger && event->type() == QEvent::FocusOut) StoreSource();
    return TfrmIBSEditorFrame::eventFilter(watched, event);
}

void TfrmMySQLEditorTriggerFrame::FocusForNewObject() {
    TfrmIBSEditorFrame::FocusForNewObject();
    if (m_trigger) memTrigger->setFocus();
}

void TfrmMySQLEditorTriggerFrame::CommentSourceText() { SourceToggleComment(memTrigger); }
void TfrmMySQLEditorTriggerFrame::InsertSQLBuilderText(const QString& text) { SourceInsertBuilderText(memTrigger, text); }

// Saving by a keyboard shortcut can leave the focus in the memo, so the text is stored here
// without waiting for FocusOut.
void TfrmMySQLEditorTriggerFrame::BeforeSave() {
    TfrmIBSEditorFrame::BeforeSave();
    if (m_trigger) m_trigger->SetSource(memTrigger->text());
}

void TfrmMySQLEditorTriggerFrame::SetGUIEnabled(bool enabled) {
    // The list type is spelled out because the pointers have different classes, from which the
    // loop could not deduce a common type. Disabling a group also disables its radio buttons.
    for (QWidget* w : std::initializer_list<QWidget*>{rgTiming, rgOperation, memTrigger}) w->setEnabled(enabled);
}
