#include "fIBEditorSubObjectListFrames.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "tvLFormLanguage.h"
#include "uDSAMessage.h"
#include "uIBFTrigger.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_GUI.h"
#include "uKLR_ObjectImages.h"
#include "uKLR_StringList.h"
#include "uModuleManager.h"

namespace {

constexpr int kItemRole = Qt::UserRole + 1;

QString QualifiedName(IKLR_BaseInterface* item) {
    auto* so = Supports<IKLR_SchemaObject>(item);
    return so ? so->GetQualifiedName() : item->GetName();
}

QString Joined(KStringList* names) { return names ? names->Lines().join(QStringLiteral(", ")) : QString(); }

// Puts the arguments in the places of the text's "%s", in order
QString FormatS(QString text, const QStringList& args) {
    int from = 0;
    for (const QString& a : args) {
        const int at = text.indexOf(QLatin1String("%s"), from);
        if (at < 0) break;
        text.replace(at, 2, a);
        from = at + a.size();
    }
    return text;
}

QString Yes(bool on) { return on ? QStringLiteral("Y") : QString(); }

}  // namespace

const TIBSubObjectListKind& IBFIndexListKind() {
    static const TIBSubObjectListKind kind{
        "vtIndices",
        "text.objecttype.Index",
        "editor.index.cancelnew",
        "editor.index.drop",
        {
            {"Index", 150, false, [](IKLR_BaseInterface* i) { return QualifiedName(i); }},
            {"Active", 45, true, [](IKLR_BaseInterface* i) { auto* x = Supports<IKLR_Index>(i); return Yes(x && x->GetActive()); }},
            {"Unique", 45, true, [](IKLR_BaseInterface* i) { auto* x = Supports<IKLR_Index>(i); return Yes(x && x->GetUnique()); }},
            {"Type", 40, false,
             [](IKLR_BaseInterface* i) {
                 auto* x = Supports<IKLR_Index>(i);
                 return x && x->GetSortOrder() == soDescending ? QStringLiteral("DESC") : QStringLiteral("ASC");
             }},
            {"Columns", 276, false, [](IKLR_BaseInterface* i) { auto* x = Supports<IKLR_Index>(i); return x ? x->GetColumnList() : QString(); }},
        }};
    return kind;
}

namespace {

// The first timing present, then the first operation present or, with `allOperations`, every
// operation present joined by "/", each in the order given; either is left out when the trigger
// has none
QString TriggerTypeText(IKLR_BaseInterface* item, bool allOperations) {
    auto* t = Supports<IKLR_Trigger>(item);
    if (!t) return QString();
    const TKLR_TriggerFireTiming timing = t->GetFireTiming();
    const TKLR_TriggerFireOperations operations = t->GetFireOperations();
    QString text;
    if (timing.Contains(tftBefore)) text = QStringLiteral("Before ");
    else if (timing.Contains(tftAfter)) text = QStringLiteral("After ");
    else if (timing.Contains(tftInsteadOf)) text = QStringLiteral("Instead Of ");
    QStringList present;
    for (const auto& [operation, word] : {std::pair{tfoInsert, "Insert"}, std::pair{tfoUpdate, "Update"}, std::pair{tfoDelete, "Delete"}})
        if (operations.Contains(operation)) present << QLatin1String(word);
    if (!allOperations && present.size() > 1) present = present.mid(0, 1);
    return text + present.join(QLatin1Char('/'));
}

TIBSubObjectListKind MakeTriggerKind(bool allOperations) {
    return TIBSubObjectListKind{
        "vtTriggers",
        "text.objecttype.trigger",
        "editor.trigger.cancelnew",
        "editor.trigger.drop",
        {
            {"Trigger", 150, false, [](IKLR_BaseInterface* i) { return QualifiedName(i); }},
            {"Active", 45, true, [](IKLR_BaseInterface* i) { auto* x = Supports<IKLR_Trigger>(i); return Yes(x && x->GetActive()); }},
            {"Position", 60, true,
             [](IKLR_BaseInterface* i) {
                 auto* x = dynamic_cast<TIBFTriggerMethods*>(i->GetImplementor());
                 return x ? QString::number(x->GetPosition()) : QString();
             }},
            {"Type", 316, false, [allOperations](IKLR_BaseInterface* i) { return TriggerTypeText(i, allOperations); }},
        }};
}

QString ConstraintTypeText(IKLR_BaseInterface* item) {
    auto* c = Supports<IKLR_Constraint>(item);
    switch (c ? c->GetConstraintType() : ctUnknown) {
    case ctCheckConstraint: return QStringLiteral("Check");
    case ctUniqueConstraint: return QStringLiteral("Unique");
    case ctPrimaryKeyConstraint: return QStringLiteral("Primary Key");
    case ctForeignKeyConstraint: return QStringLiteral("Foreign Key");
    default: return QString();
    }
}

QString ConstraintColumnsText(IKLR_BaseInterface* item) {
    if (auto* fk = Supports<IKLR_ForeignKeyConstraint>(item))
        return Joined(fk->GetReferringColumnNames()) + QStringLiteral(" -> ") + Joined(fk->GetReferredColumnNames());
    if (auto* u = Supports<IKLR_UniqueConstraint>(item)) return Joined(u->GetColumnNames());
    return QStringLiteral("N/A");
}

}  // namespace

const TIBSubObjectListKind& IBFTriggerListKind(bool allOperations) {
    static const TIBSubObjectListKind first = MakeTriggerKind(false);
    static const TIBSubObjectListKind all = MakeTriggerKind(true);
    return allOperations ? all : first;
}

const TIBSubObjectListKind& IBFConstraintListKind() {
    static const TIBSubObjectListKind kind{"vtConstraints",
                                           "text.objecttype.constraint",
                                           "editor.constraint.cancelnew",
                                           "editor.constraint.drop",
                                           {
                                               {"Constraint", 150, false, [](IKLR_BaseInterface* i) { return QualifiedName(i); }},
                                               {"Type", 80, false, ConstraintTypeText},
                                               {"Columns", 331, false, ConstraintColumnsText},
                                           }};
    return kind;
}

TIBSubObjectListPage::TIBSubObjectListPage(QWidget* owner, const TIBSubObjectListKind& kind)
    : TfrmIBSSubObjectListFrame(owner), m_kind(kind), m_tree(new QTreeWidget(this)) {
    m_tree->setObjectName(QLatin1String(kind.TreeName));
    m_tree->setRootIsDecorated(false);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_tree->setAllColumnsShowFocus(true);
    m_tree->setColumnCount(int(kind.Columns.size()));
    QStringList headings;
    for (const TIBSubObjectListColumn& c : kind.Columns) headings << QString::fromLatin1(c.Heading);
    m_tree->setHeaderLabels(headings);
    for (int i = 0; i < int(kind.Columns.size()); ++i)
        if (kind.Columns[i].Width > 0) m_tree->setColumnWidth(i, kind.Columns[i].Width);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { ItemChanged(current ? FocusedItem() : nullptr); });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*, int) {
        IKLR_BaseInterface* item = FocusedItem();
        ItemDoubleClicked(item);
        if (QTreeWidgetItem* row = m_tree->currentItem()) ShowRow(row);
    });
}

QString TIBSubObjectListPage::LanguageText(const char* key, const QString& fallback) const {
    const QString text = tvFormLanguage() ? tvFormLanguage()->GetText(QString::fromLatin1(key)) : QString();
    return text.isEmpty() ? fallback : text;
}

void TIBSubObjectListPage::ShowRow(QTreeWidgetItem* row) {
    auto* item = static_cast<IKLR_BaseInterface*>(row->data(0, kItemRole).value<void*>());
    if (!item) return;
    QFont font = m_tree->font();
    if (item->IsNew() || item->IsChanged()) font.setBold(true);
    else if (item->IsMarkedForDeletion()) font.setStrikeOut(true);
    // The item's kind from the standard image list
    if (TImageList* images = KLR_StdImgList()) {
        const int image = KLR_GetObjectImage(item, nullptr);
        if (image >= 0 && image < images->Count()) row->setIcon(0, images->Icon(image));
    }
    for (int c = 0; c < int(m_kind.Columns.size()); ++c) {
        row->setText(c, m_kind.Columns[c].Text(item));
        row->setFont(c, font);
        if (m_kind.Columns[c].Centred) row->setTextAlignment(c, Qt::AlignCenter);
    }
}

QTreeWidgetItem* TIBSubObjectListPage::AddRow(IKLR_BaseInterface* item) {
    auto* row = new QTreeWidgetItem(m_tree);
    row->setData(0, kItemRole, QVariant::fromValue(static_cast<void*>(item)));
    ShowRow(row);
    return row;
}

void TIBSubObjectListPage::RefreshRows() {
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) ShowRow(m_tree->topLevelItem(i));
}

IKLR_BaseInterface* TIBSubObjectListPage::FocusedItem() const {
    QTreeWidgetItem* row = m_tree->currentItem();
    return row ? static_cast<IKLR_BaseInterface*>(row->data(0, kItemRole).value<void*>()) : nullptr;
}

void TIBSubObjectListPage::FocusItem(IKLR_BaseInterface* item) {
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        if (m_tree->topLevelItem(i)->data(0, kItemRole).value<void*>() == item) {
            m_tree->setCurrentItem(m_tree->topLevelItem(i));
            return;
        }
}

void TIBSubObjectListPage::ClearGUI() { m_tree->clear(); }

void TIBSubObjectListPage::ObjectsToGUI() {
    TKLR_InterfaceList* list = List();
    if (!list) return;
    for (int i = 0; i < list->Count(); ++i) AddRow(list->Get(i));
}

void TIBSubObjectListPage::NewItem(IKLR_BaseInterface* object) {
    if (!object) return;
    QTreeWidgetItem* row = AddRow(object);
    m_tree->setCurrentItem(row);
    row->setSelected(true);
}

void TIBSubObjectListPage::DropSelectedItem() {
    QTreeWidgetItem* row = m_tree->currentItem();
    IKLR_BaseInterface* item = FocusedItem();
    if (!row || !item) return;
    const QString type = LanguageText(m_kind.ObjectTypeKey, QString::fromLatin1(m_kind.Columns[0].Heading).toLower());
    if (item->IsNew()) {
        const QString question = FormatS(LanguageText("text.editor.cancelcreation", QStringLiteral("Cancel the creation of the new %s?")), {type});
        if (DSAIdentsMessageDlg(question, mtConfirmation, mbYes | mbNo | mbCancel, 0, QString::fromLatin1(m_kind.CancelNewDialog),
                                mrYes, this) != mrYes)
            return;
        {
            QSignalBlocker block(m_tree);
            delete row;
        }
        ItemChanged(nullptr);
        // The item itself: the first of its name could be another one, e.g. the stored trigger
        // this new one replaces, which would lose its drop while the cancelled one got created
        if (TKLR_InterfaceList* list = List()) list->DestroyItem(item);
        return;
    }
    const QString question =
        FormatS(LanguageText("text.editor.dropobject", QStringLiteral("Drop the %s \"%s\"?")), {type, item->GetName()});
    if (DSAIdentsMessageDlg(question, mtWarning, mbYes | mbNo | mbCancel, 0, QString::fromLatin1(m_kind.DropDialog), mrYes,
                            this) != mrYes)
        return;
    item->MarkDelete();
    ShowRow(row);
}

void TIBSubObjectListPage::PromptRenameSelectedItem() {
    IKLR_BaseInterface* item = FocusedItem();
    if (!item) return;
    QString name = item->GetName();
    if (Prompter().InputQuery(QStringLiteral("Enter Name"), QStringLiteral("Change object name:"), name, this)) {
        item->SetName(name);
        if (QTreeWidgetItem* row = m_tree->currentItem()) ShowRow(row);
    }
}

void TIBSubObjectListPage::DeleteItem(IKLR_BaseInterface* object) {
    if (!object) return;
    const QString name = object->GetName();
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        auto* item = static_cast<IKLR_BaseInterface*>(m_tree->topLevelItem(i)->data(0, kItemRole).value<void*>());
        if (item && item->GetName() == name) {
            delete m_tree->takeTopLevelItem(i);
            return;
        }
    }
}

TfrmIBEditorIndexListFrame::TfrmIBEditorIndexListFrame(QWidget* owner) : TIBSubObjectListPage(owner, IBFIndexListKind()) {
    setObjectName(QStringLiteral("frmIBEditorIndexListFrame"));
}

TfrmIBEditorTriggerListFrame::TfrmIBEditorTriggerListFrame(QWidget* owner) : TIBSubObjectListPage(owner, IBFTriggerListKind(false)) {
    setObjectName(QStringLiteral("frmIBEditorTriggerListFrame"));
}

TfrmIBEditorConstraintListFrame::TfrmIBEditorConstraintListFrame(QWidget* owner)
    : TIBSubObjectListPage(owner, IBFConstraintListKind()) {
    setObjectName(QStringLiteral("frmIBEditorConstraintListFrame"));
}
