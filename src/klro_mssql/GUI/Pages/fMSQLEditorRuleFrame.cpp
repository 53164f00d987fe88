/*
 * Shows a rule's source in a syntax memo and stores the user's edits back into the rule.
 * AfterCreate applies the schema's editor settings and owner list, AttachObject sets the rule, and
 * ObjectToGUI loads its text and owner. Each change of the memo runs StoreRule, which writes only
 * when no load is in progress and the text really differs.
 */
#include "fMSQLEditorRuleFrame.h"

#include <QtCore/QScopedValueRollback>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QVBoxLayout>

#include "uEditorPageAttach.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_GUIFactory.h"
#include "uMSQLOwnerBox.h"
#include "uSyntaxEditor.h"

namespace klrms {

TfrmMSQLEditorRuleFrame::TfrmMSQLEditorRuleFrame(QWidget* owner, IKLR_Schema* schema) : TfrmIBSEditorFrame(owner, schema) {
    setObjectName(QStringLiteral("frmMSQLEditorRuleFrame"));
    auto* column = new QVBoxLayout(this);
    OwnerBox = new TMSQLOwnerBox(this, {}, [this](const QString& owner) {
        if (m_rule && !m_loading) m_rule->SetOwnerName(owner);
    });
    lblRule = new QLabel(QStringLiteral("Rule text"), this);
    lblRule->setObjectName(QStringLiteral("lblRule"));
    memRule = new TSyntaxMemo(this);
    memRule->setObjectName(QStringLiteral("memRule"));
    memRule->setEnabled(false);
    lblRule->setBuddy(memRule);
    column->addWidget(OwnerBox->pnlOwnerBox);
    column->addWidget(lblRule);
    column->addWidget(memRule, 1);
    connect(memRule, &QsciScintilla::textChanged, this, &TfrmMSQLEditorRuleFrame::StoreRule);
}

void TfrmMSQLEditorRuleFrame::AfterCreate() {
    TfrmIBSEditorFrame::AfterCreate();
    IKLR_Schema* schema = GetSchema();
    OwnerBox->Fill(schema, [schema] { return MSQLPossibleOwnerNames(schema); });
    if (!schema) return;
    GetEditorSettings(schema->GetSchemaType(), memRule);
    // Without a standard menu the memo keeps its own context menu. The requested position is
    // relative to the memo, while exec expects screen coordinates, hence mapToGlobal.
    if (QMenu* menu = KLR_GetGUIStandardPopupMenu(0)) {
        memRule->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(memRule, &QWidget::customContextMenuRequested, this,
                [this, menu](const QPoint& at) { menu->exec(memRule->mapToGlobal(at)); });
    }
}

QWidget* TfrmMSQLEditorRuleFrame::GetSourceMemo() { return memRule; }

void TfrmMSQLEditorRuleFrame::AttachObject(IKLR_BaseInterface* object) {
    m_rule = KLR_AttachAs<IKLR_Rule>(object, "IKLR_Rule");
    if (m_rule && m_rule->IsNew()) OwnerBox->SelectForNew();
    if (!m_rule) {
        QScopedValueRollback<bool> loading(m_loading, true);
        // Removes the text of the rule attached before, which no longer belongs to anything.
        memRule->clear();
    }
}

void TfrmMSQLEditorRuleFrame::ObjectToGUI() {
    if (!m_rule) return;
    QScopedValueRollback<bool> loading(m_loading, true);
    memRule->setText(m_rule->GetRuleSource());
    OwnerBox->Show(m_rule->GetOwnerName(), m_rule->IsNew());
}

void TfrmMSQLEditorRuleFrame::StoreRule() {
    if (!m_rule || m_loading) return;
    // The memo may tell of a text shown while loading once the event loop turns
    const QString text = memRule->text().trimmed();
    // This comparison catches a change signal that arrives after m_loading has been reset. A
    // stored text of "@x > 0" with a line break after it equals the memo's "@x > 0" once both are
    // trimmed, so the rule is not marked with a new source.
    if (text != m_rule->GetRuleSource().trimmed()) m_rule->SetRuleSource(text);
}

void TfrmMSQLEditorRuleFrame::SetGUIEnabled(bool enabled) { memRule->setEnabled(enabled); }

}  // namespace klrms
