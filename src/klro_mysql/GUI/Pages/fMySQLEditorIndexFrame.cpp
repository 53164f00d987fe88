/*
 * Edits one index by moving columns between two trees and switching two flags. m_available is the
 * working list behind the left tree: GetTableInfo fills it from the table, and ObjectToGUI then
 * takes out the columns the index holds. The two therefore run in that order, each showing
 * starting from a full list. Moves made by the user keep the list in step through callbacks, and
 * clicks on the boxes go straight to the index.
 */
#include "fMySQLEditorIndexFrame.h"

#include <vector>

#include <QtCore/QScopedValueRollback>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include "uColumnTransferTrees.h"
#include "uColumnTreeModel.h"
#include "uEditorPageParts.h"
#include "uKLR_DBExceptions.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_InterfaceList.h"
#include "uMySQLIndex.h"

TfrmMySQLEditorIndexFrame::TfrmMySQLEditorIndexFrame(QWidget* owner, IKLR_Schema* schema) : TfrmIBSEditorFrame(owner, schema) {
    setObjectName(QStringLiteral("frmMySQLEditorIndexFrame"));
    cbUnique = new QCheckBox(QStringLiteral("Unique?"), this);
    cbUnique->setObjectName(QStringLiteral("cbUnique"));
    cbFullText = new QCheckBox(QStringLiteral("Full Text Index?"), this);
    cbFullText->setObjectName(QStringLiteral("cbFullText"));
    const int widths[3] = {120, 100, 58};
    Trees = new TColumnTransferTrees(this, widths, QStringLiteral("Index"));
    Trees->Available->setObjectName(QStringLiteral("lvLeft"));
    Trees->Chosen->setObjectName(QStringLiteral("lvRight"));
    Trees->AvailableModel->SetSorted(true);
    Trees->ChosenModel->SetNameText([this](IKLR_Column* c) { return IndexedName(c); });
    for (QTreeView* tree : {Trees->Available, Trees->Chosen}) tree->setUniformRowHeights(true);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(cbUnique);
    top->addSpacing(16);
    top->addWidget(cbFullText);
    top->addStretch(1);
    layout->addLayout(top);
    KLR_AddColumnTrees(layout, this, Trees, QStringLiteral(" Available Columns"), QStringLiteral(" Indexed Columns"));

    // The first callback after the index takes a column off the available list, the second puts
    // one back, so the left tree's list keeps matching what is not in the index.
    KLR_SetIndexColumnMoves(
        Trees, [this] { return m_index; },
        [this](IKLR_Column* c) {
            if (m_available) m_available->DeleteItem(c);
        },
        [this](IKLR_Column* c) {
            if (m_available) m_available->Add(c);
        });
    connect(cbUnique, &QCheckBox::clicked, this, [this](bool on) {
        // FlagsChanged runs even without an index, so the two boxes grey each other in that case
        // as well.
        if (m_index && !m_loading) m_index->SetUnique(on);
        FlagsChanged();
    });
    connect(cbFullText, &QCheckBox::clicked, this, [this](bool on) {
        if (m_index && !m_loading) m_index->SetFullTextIndex(on);
        FlagsChanged();
    });
}

TfrmMySQLEditorIndexFrame::~TfrmMySQLEditorIndexFrame() {
    if (m_available) m_available->Clear();
}

void TfrmMySQLEditorIndexFrame::AfterCreate() {
    TfrmIBSEditorFrame::AfterCreate();
    m_available = std::make_unique<TKLR_InterfaceList>(otColumn);
}

QString TfrmMySQLEditorIndexFrame::IndexedName(IKLR_Column* column) const {
    if (!column) return QString();
    // Prefix lengths are read from the implementing TMySQLIndex. For an index implemented
    // otherwise the cast gives null, the prefix counts as 0 and the bare name is shown.
    auto* my = m_index ? dynamic_cast<TMySQLIndex*>(m_index->GetImplementor()) : nullptr;
    const int prefix = my ? my->GetColumnPrefixLength(column->GetName()) : 0;
    return prefix > 0 ? QStringLiteral("%1(%2)").arg(column->GetName()).arg(prefix) : column->GetName();
}

void TfrmMySQLEditorIndexFrame::GetTableInfo() {
    Trees->AvailableModel->Clear();
    if (!m_available) return;
    m_available->Clear();
    // Computed columns stay off the list and so are not offered for the index.
    if (TKLR_InterfaceList* columns = m_table ? m_table->GetColumns() : nullptr)
        for (int i = 0; i < columns->Count(); ++i)
            if (auto* c = Supports<IKLR_Column>(columns->Get(i)); c && !c->GetIsComputed()) m_available->Add(columns->Get(i));
    ShowAvailable();
}

void TfrmMySQLEditorIndexFrame::ShowAvailable() {
    // The model keeps the rows in name order without regard to case
    Trees->AvailableModel->SetColumns(m_available.get());
}

void TfrmMySQLEditorIndexFrame::AttachObject(IKLR_BaseInterface* object) {
    // m_table gets its value through the helper, as m_index does in AttachSubObject; no statement
    // of this class assigns either one afterwards.
    KLR_AttachColumnTable(Trees, object, m_table, [this] { GetTableInfo(); },
                          [this] {
                              if (m_available) m_available->Clear();
                              DisableGUI();
                          });
}

void TfrmMySQLEditorIndexFrame::AttachSubObject(IKLR_BaseInterface* object) {
    KLR_AttachColumnOwner(Trees, object, m_index, m_table, [this] { GetTableInfo(); });
}

void TfrmMySQLEditorIndexFrame::RefreshInfo() {
    TfrmIBSEditorFrame::RefreshInfo();
    // The full list has to be restored first. ObjectToGUI treats an index column it does not find
    // in the list as gone from the table and removes it from the index, and its previous run took
    // those very columns off the list.
    GetTableInfo();
    ObjectToGUI();
}

void TfrmMySQLEditorIndexFrame::ObjectToGUI() {
    Trees->ChosenModel->Clear();
    if (!m_index) return;
    {
        // The rollback sets m_loading back at the end of the block, also when an exception leaves
        // it.
        const QScopedValueRollback<bool> loadingScope(m_loading, true);
        cbUnique->setChecked(m_index->GetUnique());
        cbFullText->setChecked(m_index->GetFullTextIndex());
    }
    // The index's columns, last to first: each taken out of the available list; one the table no
    // longer has leaves the index (its name and its prefix length with it)
    std::vector<IKLR_Column*> chosen;
    if (TKLR_InterfaceList* columns = m_index->GetColumns()) {
        std::vector<IKLR_Column*> gone;
        // Walking backwards and inserting at the front keeps the index order: for a, b, c the
        // vector becomes c, then b c, then a b c.
        for (int i = columns->Count() - 1; i >= 0; --i) {
            auto* c = Supports<IKLR_Column>(columns->Get(i));
            if (!c) continue;
            // The match is by name, so the table's column and the index's may be different
            // objects: the listed one leaves the list, the index's own one is shown.
            IKLR_BaseInterface* listed = m_available ? m_available->ByName(c->GetName(), QString(), false) : nullptr;
            if (listed) {
                m_available->DeleteItem(listed);
                chosen.insert(chosen.begin(), c);
            } else {
                gone.push_back(c);
            }
        }
        // Removal waits until the walk is over, so the index's column list does not change while
        // it is read.
        for (IKLR_Column* c : gone) m_index->RemoveColumn(c);
    }
    ShowAvailable();
    Trees->ChosenModel->SetColumns(chosen);
    FlagsChanged();
}

void TfrmMySQLEditorIndexFrame::FlagsChanged() {
    // Unique and full text exclude each other: a box checked greys the other
    cbFullText->setEnabled(m_enabled && !cbUnique->isChecked());
    cbUnique->setEnabled(m_enabled && !cbFullText->isChecked());
}

void TfrmMySQLEditorIndexFrame::SetGUIEnabled(bool enabled) {
    // Stored before FlagsChanged reads it; a later click then cannot enable a box on a disabled
    // page.
    m_enabled = enabled;
    Trees->SetEnabled(enabled);
    FlagsChanged();
}
