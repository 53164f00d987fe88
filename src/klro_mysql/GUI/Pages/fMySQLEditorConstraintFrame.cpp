/*
 * Shows the attached constraint on one of three stacked sheets: the empty one, the key columns or
 * the foreign key panel. AttachObject sets the table and drops the constraint, so AttachSubObject
 * has to come after it; ObjectToGUI then picks the sheet by the interface the constraint supports.
 * The trees read m_constraint through lambdas at the time of the call, so they follow each attach
 * without being set up again. m_columns is the working list behind the key sheet and exists only
 * after AfterCreate.
 */
#include "fMySQLEditorConstraintFrame.h"

#include <vector>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "fForeignKeyPanel.h"
#include "uColumnTransferTrees.h"
#include "uColumnTreeModel.h"
#include "uEditorPageParts.h"
#include "uKLR_DBExceptions.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_DBObjects.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_MyInterfaces.h"
#include "uMySQLFKConstraint.h"

namespace {

// A null constraint gives false, so KeyColumnRefusal does not refuse nullable columns while
// nothing is attached.
bool IsPrimaryKey(IKLR_Constraint* c) { return c && c->GetConstraintType() == ctPrimaryKeyConstraint; }

// The keys a foreign key may refer to: the table's primary key (and any unique constraint), then
// its unique indices, which are MySQL's unique keys
std::vector<IKLR_BaseInterface*> ReferableKeys(IKLR_Table* table) {
    std::vector<IKLR_BaseInterface*> keys = TForeignKeyPanel::UniqueConstraints(table);
    TKLR_InterfaceList* indices = table ? table->GetIndices() : nullptr;
    // The list is tested in the loop condition, so a null table or one without an index list adds
    // nothing. Of a unique index, a plain one and a full-text one, only the first is pushed.
    for (int i = 0; indices && i < indices->Count(); ++i)
        if (auto* index = Supports<IKLR_Index>(indices->Get(i)); index && index->GetUnique() && !index->GetFullTextIndex())
            keys.push_back(indices->Get(i));
    return keys;
}

}  // namespace

TfrmMySQLEditorConstraintFrame::TfrmMySQLEditorConstraintFrame(QWidget* owner, IKLR_Schema* schema)
    : TfrmIBSEditorFrame(owner, schema) {
    setObjectName(QStringLiteral("frmMySQLEditorConstraintFrame"));
    // tsNoConstraint gets its value through this call; it has to come before the sheets are added
    // below.
    pcConstraintType = KLR_ConstraintPanels(this, tsNoConstraint);

    // The primary key
    tsUniqueConstraint = new QWidget(pcConstraintType);
    tsUniqueConstraint->setObjectName(QStringLiteral("tsUniqueConstraint"));
    const int widths[3] = {120, 100, 58};
    KeyTrees = new TColumnTransferTrees(tsUniqueConstraint, widths, QStringLiteral("Constraint"));
    KeyTrees->Available->setObjectName(QStringLiteral("lbUniqueAvail"));
    KeyTrees->Chosen->setObjectName(QStringLiteral("lbUniqueFields"));
    for (TColumnTreeModel* model : {KeyTrees->AvailableModel, KeyTrees->ChosenModel}) {
        model->SetTypeHeading(QStringLiteral("Column Type"));
        // Greying and refusing both ask KeyColumnRefusal, so a column that is refused with a
        // message is also the one shown grey.
        model->SetGreyed([this](IKLR_Column* c) { return !KeyColumnRefusal(c).isEmpty(); });
    }
    KLR_LayOutColumnTrees(tsUniqueConstraint, KeyTrees, QStringLiteral(" Available Columns"), QStringLiteral(" Constraint Columns"));
    KLR_SetKeyColumnMoves(
        KeyTrees, [this] { return m_constraint; }, [this](IKLR_Column* c) { return KeyColumnRefusal(c); }, this);

    // The foreign key: InnoDB tables, their primary and unique keys, MySQL's three rules
    TForeignKeyPanelRules rules;
    rules.RuleTexts = {QStringLiteral("No Action"), QStringLiteral("Cascade"), QStringLiteral("Set NULL")};
    rules.RuleText = [](TKLR_ReferentialRule rule) { return GetStringFromReferentialRule(rule); };
    rules.RuleFromText = [](const QString& text) { return GetReferentialRuleFromString(text); };
    // A table that is not an IKLR_MyTable is left out, just like one of another table type.
    rules.OffersTable = [](IKLR_Table* table) {
        auto* my = Supports<IKLR_MyTable>(table);
        return my && my->GetMyTableType() == ttInnoDB;
    };
    rules.Keys = ReferableKeys;
    RefPanel = new TForeignKeyPanel(pcConstraintType, std::move(rules));
    RefPanel->cbRefTables->setMaxVisibleItems(16);
    RefPanel->Detached = [this] {
        // Both pointers are emptied before ClearAll, which hands m_table back to the panel; with
        // the old value still there the panel would be attached again to the table it was just
        // detached from.
        m_table = nullptr;
        m_constraint = nullptr;
        if (m_columns) m_columns->Clear();
        ClearAll();
    };

    // The cast gives the braced list one element type; with a TForeignKeyPanel* among QWidget* the
    // loop would not compile.
    for (QWidget* sheet : {tsNoConstraint, tsUniqueConstraint, static_cast<QWidget*>(RefPanel)}) pcConstraintType->addWidget(sheet);
    pcConstraintType->setCurrentWidget(tsNoConstraint);
}

TfrmMySQLEditorConstraintFrame::~TfrmMySQLEditorConstraintFrame() {
    m_table = nullptr;
    m_constraint = nullptr;
}

void TfrmMySQLEditorConstraintFrame::AfterCreate() {
    TfrmIBSEditorFrame::AfterCreate();
    pcConstraintType->setCurrentWidget(tsNoConstraint);
    // Until this runs m_columns is null, and AttachObject keeps the table but copies no columns.
    m_columns = std::make_unique<TKLR_InterfaceList>(otColumn);
    RefPanel->ListenTo(GetSchema());
}

// An empty string means the column is accepted, and a null column counts as accepted too. The
// nullable test holds for a primary key only, the BLOB test for whatever is attached. A nullable
// BLOB column in a primary key gets the nullable message, because that test comes first.
QString TfrmMySQLEditorConstraintFrame::KeyColumnRefusal(IKLR_Column* column) const {
    if (!column) return QString();
    if (!column->GetNotNULL() && IsPrimaryKey(m_constraint))
        return QStringLiteral("Nullable columns cannot be used in a primary key constraint.");
    if (IsBlobDatatype(column->GetDatatype()))
        return QStringLiteral("TEXT, NTEXT and IMAGE datatype columns cannot be used in a primary or unique constraint.");
    return QString();
}

void TfrmMySQLEditorConstraintFrame::ClearAll() {
    // The panel loses its constraint before it is cleared but keeps the table.
    RefPanel->Attach(m_table, nullptr);
    RefPanel->Clear();
    KeyTrees->Clear();
    pcConstraintType->setCurrentWidget(tsNoConstraint);
}

void TfrmMySQLEditorConstraintFrame::AttachObject(IKLR_BaseInterface* object) {
    IKLR_Table* table = KLR_AttachedAs<IKLR_Table>(object);
    if (m_columns) m_columns->Clear();
    m_table = table;
    // The constraint belonged to the previous table, so it is dropped with it. The list is filled
    // here with computed columns included; GetUniqueConstraintInfo later fills it again without
    // them.
    m_constraint = nullptr;
    if (m_table && m_columns)
        if (TKLR_InterfaceList* columns = m_table->GetColumns())
            for (int i = 0; i < columns->Count(); ++i) m_columns->Add(columns->Get(i));
    ClearAll();
}

void TfrmMySQLEditorConstraintFrame::AttachSubObject(IKLR_BaseInterface* object) {
    m_constraint = KLR_AttachedAs<IKLR_Constraint>(object);
    // Only a null constraint changes the sheets here; a real one is shown when ObjectToGUI runs.
    if (!m_constraint) ClearAll();
}

void TfrmMySQLEditorConstraintFrame::ObjectToGUI() {
    if (!m_constraint) return;
    // A constraint that supports neither interface leaves the sheet on top as it was.
    if (Supports<IKLR_ForeignKeyConstraint>(m_constraint)) {
        RefPanel->Attach(m_table, m_constraint);
        RefPanel->Load();
        pcConstraintType->setCurrentWidget(RefPanel);
    } else if (Supports<IKLR_UniqueConstraint>(m_constraint)) {
        GetUniqueConstraintInfo();
    }
}

void TfrmMySQLEditorConstraintFrame::RefreshInfo() {
    TfrmIBSEditorFrame::RefreshInfo();
    ObjectToGUI();
}

void TfrmMySQLEditorConstraintFrame::GetUniqueConstraintInfo() {
    auto* u = Supports<IKLR_UniqueConstraint>(m_constraint);
    if (!u) throw EIntfCastError(QStringLiteral("Object is not a IKLR_UniqueConstraint"));
    // The working list again from the table's columns that are not computed
    if (m_columns) {
        // Filled again at each showing, so columns added to or removed from the table since
        // AttachObject are taken into account.
        m_columns->Clear();
        if (TKLR_InterfaceList* columns = m_table ? m_table->GetColumns() : nullptr)
            for (int i = 0; i < columns->Count(); ++i)
                if (auto* c = Supports<IKLR_Column>(columns->Get(i)); c && !c->GetIsComputed()) m_columns->Add(columns->Get(i));
    }
    KLR_ShowKeyColumns(KeyTrees, m_columns.get(), u);
    pcConstraintType->setCurrentWidget(tsUniqueConstraint);
}
