/*
 * Lets the user edit one trigger through widgets that mirror it in both directions. User edits go
 * straight from the signal handlers connected in the constructor into m_trigger, while ObjectToGUI
 * copies the trigger back into the widgets. Since filling a widget can raise the same signals as
 * an edit, m_loading is held true while filling, and the handlers do nothing during that time.
 * AfterCreate settles how the operations are shown, so it has to run before ObjectToGUI, which
 * fills only the variant in use.
 */
#include "fIBFEditorTriggerFrame.h"

#include <QtCore/QEvent>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>

#include "uEditorPageParts.h"
#include "uIBEditorPage.h"
#include "uIBFTrigger.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_GUIFactory.h"
#include "uSourceMemoLink.h"
#include "uSyntaxEditor.h"


// Both operation layouts are built here and the check boxes hidden, because a virtual call from
// this constructor would not reach the module's MultiActionBoxes. AfterCreate makes the choice.
TfrmIBFEditorTriggerFrame::TfrmIBFEditorTriggerFrame(QWidget* owner, IKLR_Schema* schema) : TfrmIBSEditorFrame(owner, schema) {
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    layout->addLayout(top);
    cbActive = new QCheckBox(QStringLiteral("Active?"), this);
    cbActive->setObjectName(QStringLiteral("cbActive"));
    top->addWidget(cbActive);
    top->addWidget(new QLabel(QStringLiteral("Position"), this));
    sePosition = new QSpinBox(this);
    sePosition->setObjectName(QStringLiteral("sePosition"));
    sePosition->setRange(0, 32767);
    top->addWidget(sePosition);
    rgTiming = KLR_RadioGroup(this, "rgTiming", "Timing", "When does the trigger fire?", TimingButtons, {"before", "after"});
    rgType = KLR_RadioGroup(this, "rgType", "Type", "For what statements does the trigger fire?", TypeButtons,
                        {"delete", "insert", "update"});
    gbMultiTriggers = new QGroupBox(QStringLiteral("Operation(s)"), this);
    gbMultiTriggers->setObjectName(QStringLiteral("gbMultiTriggers"));
    auto* boxes = new QHBoxLayout(gbMultiTriggers);
    auto box = [&](const char* name, const char* text) {
        auto* b = new QCheckBox(QLatin1String(text), gbMultiTriggers);
        b->setObjectName(QLatin1String(name));
        boxes->addWidget(b);
        return b;
    };
    cbFireDelete = box("cbFireDelete", "On Delete");
    cbFireInsert = box("cbFireInsert", "On Insert");
    cbFireUpdate = box("cbFireUpdate", "On Update");
    boxes->addStretch(1);
    gbMultiTriggers->hide();
    top->addWidget(rgTiming);
    top->addWidget(rgType, 1);
    top->addWidget(gbMultiTriggers, 1);
    memTrigger = new TSyntaxMemo(this);
    memTrigger->setObjectName(QStringLiteral("memTrigger"));
    layout->addWidget(memTrigger, 1);
    // The link gets a function rather than a pointer: m_trigger is still null here and changes
    // with each attach, so it has to be read at the time of the call.
    m_link = new TSourceMemoLink(this, memTrigger, 1, [this]() -> IKLR_BaseInterface* { return m_trigger; });

    connect(cbActive, &QCheckBox::clicked, this, [this](bool checked) {
        if (m_trigger && !m_loading) m_trigger->SetActive(checked);
    });
    // Unlike clicked, valueChanged also fires for setValue from code, so without the m_loading
    // test loading a position would write it back into the trigger. With the spin box's default
    // keyboard tracking, typing 12 stores 1 first and then 12.
    connect(sePosition, &QSpinBox::valueChanged, this, [this](int value) {
        if (m_trigger && !m_loading) m_trigger->SetPosition(value);
    });
    connect(TimingButtons, &QButtonGroup::idClicked, this, [this](int id) {
        if (m_trigger && !m_loading) m_trigger->SetFireTiming({id == 0 ? tftBefore : tftAfter});
    });
    connect(TypeButtons, &QButtonGroup::idClicked, this, [this](int id) {
        if (!m_trigger || m_loading) return;
        // Indexed by button id, so the order must match that of the captions given for
        // TypeButtons: id 1 stores the set {insert}, whatever was in it before.
        static const TKLR_TriggerFireOperation ops[] = {tfoDelete, tfoInsert, tfoUpdate};
        m_trigger->SetFireOperations({ops[id]});
    });
    connect(cbFireDelete, &QCheckBox::clicked, this, [this] { FlipOperation(tfoDelete); });
    connect(cbFireInsert, &QCheckBox::clicked, this, [this] { FlipOperation(tfoInsert); });
    connect(cbFireUpdate, &QCheckBox::clicked, this, [this] { FlipOperation(tfoUpdate); });
    connect(memTrigger, &QsciScintilla::textChanged, this, &TfrmIBFEditorTriggerFrame::StoreSource);
    memTrigger->installEventFilter(this);
    SetGUIEnabled(false);
}

void TfrmIBFEditorTriggerFrame::AfterCreate() {
    TfrmIBSEditorFrame::AfterCreate();
    m_multiAction = MultiActionBoxes();
    gbMultiTriggers->setVisible(m_multiAction);
    rgType->setVisible(!m_multiAction);
    if (IKLR_Schema* schema = GetSchema()) GetEditorSettings(schema->GetSchemaType(), memTrigger);
    if (QMenu* menu = KLR_GetGUIStandardPopupMenu(0)) {
        memTrigger->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(memTrigger, &QWidget::customContextMenuRequested, this,
                [this, menu](const QPoint& at) { menu->exec(memTrigger->mapToGlobal(at)); });
    }
}

QWidget* TfrmIBFEditorTriggerFrame::GetSourceMemo() { return memTrigger; }

void TfrmIBFEditorTriggerFrame::AttachObject(IKLR_BaseInterface* object) {
    m_relation = IBAttachAs<IKLR_Relation>(object, "IKLR_Relation");
    // Detaches the trigger of the former relation and empties the page. An AttachTrigger override
    // must therefore accept nullptr.
    AttachSubObject(nullptr);
}

void TfrmIBFEditorTriggerFrame::AttachSubObject(IKLR_BaseInterface* object) {
    m_trigger = AttachTrigger(object);
    if (!m_trigger) {
        QScopedValueRollback<bool> loading(m_loading, true);
        KLR_ClearChoice(TimingButtons);
        KLR_ClearChoice(TypeButtons);
        for (QCheckBox* b : {cbFireDelete, cbFireInsert, cbFireUpdate}) b->setChecked(false);
        sePosition->setValue(0);
        memTrigger->clear();
        return;
    }
    // The defaults go into the trigger, not the widgets, and show up with the next ObjectToGUI.
    // Timing and operations are tested separately, so one already set is kept.
    if (m_trigger->IsNew() && !m_trigger->IsCopy()) {
        if (m_trigger->GetFireTiming().IsEmpty()) m_trigger->SetFireTiming({tftBefore});
        if (m_trigger->GetFireOperations().IsEmpty()) m_trigger->SetFireOperations({tfoInsert});
    }
}

void TfrmIBFEditorTriggerFrame::ObjectToGUI() {
    if (!m_trigger) return;
    QScopedValueRollback<bool> loading(m_loading, true);
    cbActive->setChecked(m_trigger->GetActive());
    // Without the line break the stored lines end in, which would show as an empty last line
    QString source = m_trigger->GetSource();
    while (source.endsWith(u'\n') || source.endsWith(u'\r')) source.chop(1);
    // setText raises textChanged; m_loading keeps StoreSource from writing the shortened text back
    // during the load.
    memTrigger->setText(source);
    // Anything without "before" in its timing shows as "after", an empty set included.
    TimingButtons->button(m_trigger->GetFireTiming().Contains(tftBefore) ? 0 : 1)->setChecked(true);
    const TKLR_TriggerFireOperations ops = m_trigger->GetFireOperations();
    if (m_multiAction) {
        cbFireDelete->setChecked(ops.Contains(tfoDelete));
        cbFireInsert->setChecked(ops.Contains(tfoInsert));
        cbFireUpdate->setChecked(ops.Contains(tfoUpdate));
    } else if (!ops.IsEmpty()) {
        // One button has to stand for the whole set, with delete ahead of insert and insert ahead
        // of update: {insert, update} shows as insert. The stored set stays as it is until the
        // user clicks a button.
        TypeButtons->button(ops.Contains(tfoDelete) ? 0 : ops.Contains(tfoInsert) ? 1 : 2)->setChecked(true);
    }
    sePosition->setValue(m_trigger->GetPosition());
}

// Works from the trigger's own set, not from the box's state: with {insert}, a click on "On
// Update" gives {insert, update}, and a second click gives {insert} again.
void TfrmIBFEditorTriggerFrame::FlipOperation(int operation) {
    if (!m_trigger || m_loading) return;
    const auto op = TKLR_TriggerFireOperation(operation);
    TKLR_TriggerFireOperations ops = m_trigger->GetFireOperations();
    if (ops.Contains(op)) ops.Exclude(op);
    else ops.Include(op);
    m_trigger->SetFireOperations(ops);
}

void TfrmIBFEditorTriggerFrame::StoreSource() {
    if (!m_trigger || m_loading) return;
    const QString text = memTrigger->text();
    // The memo tells of a loaded text later; the trigger compares what it holds
    m_trigger->SetSource(text);
}

bool TfrmIBFEditorTriggerFrame::eventFilter(QObject* watched, QEvent* event) {
    // The event is only observed and still goes on to the base class, so the memo's own focus
    // handling takes place.
    if (watched == memTrigger && event->type() == QEvent::FocusOut) StoreSource();
    return TfrmIBSEditorFrame::eventFilter(watched, event);
}

void TfrmIBFEditorTriggerFrame::FocusForNewObject() {
    TfrmIBSEditorFrame::FocusForNewObject();
    if (m_trigger) memTrigger->setFocus();
}

void TfrmIBFEditorTriggerFrame::CommentSourceText() { SourceToggleComment(memTrigger); }
void TfrmIBFEditorTriggerFrame::InsertSQLBuilderText(const QString& text) { SourceInsertBuilderText(memTrigger, text); }

void TfrmIBFEditorTriggerFrame::BeforeSave() {
    TfrmIBSEditorFrame::BeforeSave();
    if (m_trigger) m_trigger->SetSource(memTrigger->text());
}

void TfrmIBFEditorTriggerFrame::SetGUIEnabled(bool enabled) {
    // Both operation variants are switched, whichever is visible. Disabling a radio group's box
    // also disables the buttons inside it.
    for (QWidget* w : std::initializer_list<QWidget*>{cbActive, sePosition, rgTiming, rgType, cbFireDelete, cbFireInsert,
                                                      cbFireUpdate, memTrigger})
        w->setEnabled(enabled);
}
