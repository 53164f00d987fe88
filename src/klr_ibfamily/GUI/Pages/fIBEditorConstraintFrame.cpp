/*
 * Shows one constraint of a table on a stack of four sheets and writes edits back into it. The
 * table is attached first, then the constraint, and ObjectToGUI picks the sheet by the interface
 * the constraint supports. The check condition is handled here, while the foreign key sheet is
 * left to RefPanel and the key columns to UniqueTrees. m_loading marks text set by the page
 * itself, so that the memo's handler takes only the user's typing for an edit. ClearAll returns to
 * the empty sheet but keeps the attached objects.
 */
#include "fIBEditorConstraintFrame.h"

#include <vector>

#include <QtCore/QScopedValueRollback>
#include <QtCore/QSignalBlocker>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "tvSettings.h"
#include "uGeneral.h"
#include "fForeignKeyPanel.h"
#include "uEditorPageParts.h"
#include "uIBColumnTransferTrees.h"
#include "uIBColumnTreeModel.h"
#include "uIBFReferentialConstraint.h"
#include "uKLR_ColorNames.h"
#include "uKLR_DBExceptions.h"
#include "uKLR_GUI.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_ObjectImages.h"
#include "uKLR_StringList.h"
#include "uIBFTableOptions.h"
#include "uModuleManager.h"
#include "uObjectTemplates.h"
#include "uSettings.h"
#include "uSyntaxEditor.h"

namespace {

// InterBase feature 7: referential actions of foreign keys (InterBase 5 or later)
constexpr int kFeatureReferentialRules = 7;


}  // namespace

TfrmIBEditorConstraintFrame::TfrmIBEditorConstraintFrame(QWidget* owner, IKLR_Schema* schema)
    : TfrmIBSEditorFrame(owner, schema) {
    setObjectName(QStringLiteral("frmIBEditorConstraintFrame"));
    // This call also supplies tsNoConstraint, which the loop at the end adds to the stack, and the
    // stack is the parent of the sheets built below. It therefore has to come first.
    pcConstraintType = KLR_ConstraintPanels(this, tsNoConstraint);

    // Check condition
    tsCheckConstraint = new QWidget(pcConstraintType);
    tsCheckConstraint->setObjectName(QStringLiteral("tsCheckConstraint"));
    auto* check = new QVBoxLayout(tsCheckConstraint);
    check->addWidget(new QLabel(QStringLiteral(" Check Condition"), tsCheckConstraint));
    memCheckConstraint = new TSyntaxMemo(tsCheckConstraint);
    memCheckConstraint->setObjectName(QStringLiteral("memCheckConstraint"));
    memCheckConstraint->setTabIndents(false);
    check->addWidget(memCheckConstraint, 1);
    connect(memCheckConstraint, &TSyntaxMemo::textChanged, this, [this] {
        // Text set by LoadCheck or ClearAll also ends up here. Without this test, showing a
        // constraint would count as editing it.
        if (m_loading) return;
        if (auto* c = Supports<IKLR_CheckConstraint>(m_constraint)) c->SetCheckSource(memCheckConstraint->text());
    });

    // Foreign key
    TForeignKeyPanelRules rules;
    rules.RuleTexts = {QStringLiteral("No Action"), QStringLiteral("Cascade"), QStringLiteral("Set NULL"),
                       QStringLiteral("Set Default")};
    // the entries in the order of the rules
    rules.RuleText = [texts = rules.RuleTexts](TKLR_ReferentialRule rule) {
        // Rules count from 1 and the texts from 0: rule 1 gives index 0, "No Action", and rule 4
        // gives index 3, "Set Default". A value of 0 gives -1 and so an empty text, as does
        // anything above 4. The order of RuleTexts must therefore stay that of the enumeration.
        const int at = int(rule) - 1;
        return at >= 0 && at < texts.size() ? texts[at] : QString();
    };
    rules.RuleFromText = [](const QString& text) { return IBFReferentialRuleFromString(text); };
    RefPanel = new TForeignKeyPanel(pcConstraintType, std::move(rules));
    // Both pointers are dropped before ClearAll, because ClearAll passes m_table back to the panel
    // and would otherwise hand it a table that is gone.
    RefPanel->Detached = [this] {
        m_table = nullptr;
        m_constraint = nullptr;
        ClearAll();
    };
    tsRefConstraint = RefPanel;
    // These fields are second names for controls the panel has made; nothing is created here.
    lbRefAvail = RefPanel->lbRefAvail;
    lbRefFields = RefPanel->lbRefFields;
    btnRefAddField = RefPanel->btnRefAddField;
    btnRefDelField = RefPanel->btnRefDelField;
    btnRefClearFields = RefPanel->btnRefClearFields;
    cbRefTables = RefPanel->cbRefTables;
    cbRefConstraints = RefPanel->cbRefConstraints;
    lbRefferedFields = RefPanel->lbRefferedFields;
    pnlRefRules = RefPanel->pnlRefRules;
    cbOnDelete = RefPanel->cbOnDelete;
    cbOnUpdate = RefPanel->cbOnUpdate;

    // Unique and primary key
    tsUniqueConstraint = new QWidget(pcConstraintType);
    tsUniqueConstraint->setObjectName(QStringLiteral("tsUniqueConstraint"));
    const int widths[3] = {120, 88, 58};
    UniqueTrees = new TIBColumnTransferTrees(tsUniqueConstraint, widths, QStringLiteral("Constraint"));
    UniqueTrees->Available->setObjectName(QStringLiteral("lbUniqueAvail"));
    UniqueTrees->Chosen->setObjectName(QStringLiteral("lbUniqueFields"));
    UniqueTrees->BtnRemoveAll->setObjectName(QStringLiteral("btnRemoveAll"));
    // Only a starting value: LoadUnique sets both models again for each constraint, asking the
    // virtual NullableRefusal, which a constructor could not dispatch to a derived page.
    UniqueTrees->AvailableModel->SetGreyNullable(true);
    UniqueTrees->ChosenModel->SetGreyNullable(true);
    KLR_LayOutColumnTrees(tsUniqueConstraint, UniqueTrees, QStringLiteral(" Available Columns"), QStringLiteral(" Constraint Columns"));
    KLR_SetKeyColumnMoves(
        UniqueTrees, [this] { return m_constraint; },
        [this](IKLR_Column* c) {
            // An empty text lets the column in. A NOT NULL column gets one at once; a nullable one
            // depends on the page's rule for the kind of key.
            return c->GetNotNULL() ? QString() : NullableRefusal(m_constraint->GetConstraintType() == ctPrimaryKeyConstraint);
        },
        this);

    for (QWidget* sheet : {tsCheckConstraint, tsRefConstraint, tsUniqueConstraint, tsNoConstraint})
        pcConstraintType->addWidget(sheet);
    pcConstraintType->setCurrentWidget(tsNoConstraint);
}

TfrmIBEditorConstraintFrame::~TfrmIBEditorConstraintFrame() = default;

// Does the set-up that depends on the schema or on virtual methods. ReferentialRulesShown is asked
// here because a call from the constructor would run this class's version even for a derived page.
void TfrmIBEditorConstraintFrame::AfterCreate() {
    TfrmIBSEditorFrame::AfterCreate();
    lbRefAvail->setFixedWidth(100);
    IKLR_Schema* schema = GetSchema();
    if (schema) {
        RefPanel->ListenTo(schema);
        GetEditorSettings(schema->GetSchemaType(), memCheckConstraint);
        // Completion over the schema's objects; drops from the navigator come with the memo
        SyntaxEditorBindInsight(memCheckConstraint, [this]() { return GetSchema(); });
    }
    const QColor back = KLR_ColorToQColor(KLR_StringToColor(IBFSettingText("NavColor1", QStringLiteral("clWindow")), KLRColor::clWindow));
    const QColor fore =
        KLR_ColorToQColor(KLR_StringToColor(IBFSettingText("NavColor2", QStringLiteral("clWindowText")), KLRColor::clWindowText));
    for (QTreeView* tree : {UniqueTrees->Available, UniqueTrees->Chosen}) {
        QPalette p = tree->palette();
        // A colour that is not valid leaves the tree's own palette entry in place.
        if (back.isValid()) p.setColor(QPalette::Base, back);
        if (fore.isValid()) p.setColor(QPalette::Text, fore);
        tree->setPalette(p);
    }
    pnlRefRules->setVisible(ReferentialRulesShown());
    ClearAll();
}

// May run with a constraint still attached, as DisableGUI does. The memo is then emptied under
// m_loading, since otherwise the empty text would be written into the constraint as its condition.
void TfrmIBEditorConstraintFrame::ClearAll() {
    {
        const QScopedValueRollback<bool> loadingScope(m_loading, true);
        memCheckConstraint->setText(QString());
        memCheckConstraint->FlushTextChanged();  // told now, while loading, so it writes nothing
    }
    // The panel loses its constraint before its controls are cleared; LoadForeignKey attaches it
    // again.
    RefPanel->Attach(m_table, nullptr);
    RefPanel->Clear();
    UniqueTrees->Clear();
    pcConstraintType->setCurrentWidget(tsNoConstraint);
}

// A new table also drops the constraint, so the constraint has to be attached after its table.
void TfrmIBEditorConstraintFrame::AttachObject(IKLR_BaseInterface* object) {
    m_table = KLR_AttachedAs<IKLR_Table>(object);
    m_constraint = nullptr;
    ClearAll();
}

// A constraint that is accepted changes nothing on screen yet; ObjectToGUI fills and raises its
// sheet.
void TfrmIBEditorConstraintFrame::AttachSubObject(IKLR_BaseInterface* object) {
    m_constraint = KLR_AttachedAs<IKLR_Constraint>(object);
    if (!m_constraint) ClearAll();
}

// The first interface that matches decides the sheet. A constraint supporting none of the three
// leaves the current sheet showing.
void TfrmIBEditorConstraintFrame::ObjectToGUI() {
    if (!m_constraint) return;
    if (Supports<IKLR_ForeignKeyConstraint>(m_constraint)) LoadForeignKey();
    else if (Supports<IKLR_UniqueConstraint>(m_constraint)) LoadUnique();
    else if (Supports<IKLR_CheckConstraint>(m_constraint)) LoadCheck();
}

void TfrmIBEditorConstraintFrame::FocusForNewObject() {
    if (m_constraint && Supports<IKLR_CheckConstraint>(m_constraint)) memCheckConstraint->setFocus();
}

void TfrmIBEditorConstraintFrame::BeforeSave() {
    TfrmIBSEditorFrame::BeforeSave();
    // The memo tells of typed text a little later; a save right after typing needs it now
    memCheckConstraint->FlushTextChanged();
}

// Turns the selection into a comment or, when nothing but blanks is selected, the whole line at
// the cursor. Each path flushes the memo, so the constraint gets the new text at once.
void TfrmIBEditorConstraintFrame::CommentSourceText() {
    if (memCheckConstraint->hasSelectedText() && !memCheckConstraint->selectedText().trimmed().isEmpty()) {
        memCheckConstraint->replaceSelectedText(CommentString(memCheckConstraint->selectedText()));
        memCheckConstraint->FlushTextChanged();
        return;
    }
    int line = 0, index = 0;
    memCheckConstraint->getCursorPosition(&line, &index);
    QString text = memCheckConstraint->text(line);
    const bool lineBreak = text.endsWith(QLatin1Char('\n'));
    // The line break stays outside the replaced range, or the next line would be joined to the
    // comment. For "A > 0\r\n", two of the seven characters are cut and columns 0 to 5 are
    // replaced.
    if (lineBreak) text.chop(text.endsWith(QLatin1String("\r\n")) ? 2 : 1);
    memCheckConstraint->setSelection(line, 0, line, text.size());
    memCheckConstraint->replaceSelectedText(CommentString(text));
    memCheckConstraint->FlushTextChanged();
}

void TfrmIBEditorConstraintFrame::LoadCheck() {
    auto* c = Supports<IKLR_CheckConstraint>(m_constraint);
    if (!c) throw EIntfCastError(QStringLiteral("Object is not a IKLR_CheckConstraint"));
    {
        // The memo reports changes late, so the flush must happen inside this scope. A report
        // arriving after it would be taken for typing and written back to the constraint.
        const QScopedValueRollback<bool> loadingScope(m_loading, true);
        memCheckConstraint->setText(c->GetCheckSource());
        memCheckConstraint->FlushTextChanged();
    }
    pcConstraintType->setCurrentWidget(tsCheckConstraint);
}

QString TfrmIBEditorConstraintFrame::NullableRefusal(bool) const {
    return QStringLiteral("Nullable columns cannot be used in a primary or unique constraint.");
}

// Without a schema or its options the answer is no, and the rules stay hidden.
bool TfrmIBEditorConstraintFrame::ReferentialRulesShown() const {
    IKLR_Schema* schema = GetSchema();
    IKLR_SchemaOptions* options = schema ? schema->GetSchemaOptions() : nullptr;
    return options && options->SupportsFeature(kFeatureReferentialRules);
}

// Greying and refusal both come from NullableRefusal, so a derived page that allows nullable
// columns for one kind of key changes both by overriding that one method.
void TfrmIBEditorConstraintFrame::LoadUnique() {
    auto* u = Supports<IKLR_UniqueConstraint>(m_constraint);
    if (!u) throw EIntfCastError(QStringLiteral("Object is not a IKLR_UniqueConstraint"));
    // a nullable column is grey where it could not be added
    const bool grey = !NullableRefusal(m_constraint->GetConstraintType() == ctPrimaryKeyConstraint).isEmpty();
    UniqueTrees->AvailableModel->SetGreyNullable(grey);
    UniqueTrees->ChosenModel->SetGreyNullable(grey);
    KLR_ShowKeyColumns(UniqueTrees, m_table ? m_table->GetColumns() : nullptr, u);
    pcConstraintType->setCurrentWidget(tsUniqueConstraint);
}

void TfrmIBEditorConstraintFrame::LoadForeignKey() {
    if (!Supports<IKLR_ForeignKeyConstraint>(m_constraint)) throw EIntfCastError(QStringLiteral("Object is not a IKLR_ForeignKeyConstraint"));
    // Attach has to precede Load, because ClearAll leaves the panel without a constraint.
    RefPanel->Attach(m_table, m_constraint);
    RefPanel->Load();
    pcConstraintType->setCurrentWidget(tsRefConstraint);
}

// This and the four methods below pass the user's choice to the panel, which works on the table
// and constraint it was last given by Attach.
void TfrmIBEditorConstraintFrame::ChooseRefTable(int item) { RefPanel->ChooseRefTable(item); }

void TfrmIBEditorConstraintFrame::ChooseRefConstraint(int item) { RefPanel->ChooseRefConstraint(item); }

void TfrmIBEditorConstraintFrame::AddRefField() { RefPanel->AddRefField(); }

void TfrmIBEditorConstraintFrame::RemoveRefField() { RefPanel->RemoveRefField(); }

void TfrmIBEditorConstraintFrame::RemoveAllRefFields() { RefPanel->RemoveAllRefFields(); }
