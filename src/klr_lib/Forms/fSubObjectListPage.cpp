/*
 * Shows a list of working items as tree rows and turns the user's drop and rename requests into
 * changes of those items. Each row keeps its item's pointer under kItemRole in column 0, and every
 * lookup goes from row to item through it. ShowRow is the one place that writes texts and fonts;
 * it runs when a row is added, after an edit, and through RefreshRows before each painting. The
 * columns' Text functions supply the cell texts, many of them by way of the SubObjectListText
 * helpers. Rows never own items, so a row has to go before its item is destroyed.
 */
#include "fSubObjectListPage.h"

#include <QtCore/QSet>
#include <QtCore/QSignalBlocker>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "tvLFormLanguage.h"
#include "uDSAMessage.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_GUI.h"
#include "uKLR_ObjectImages.h"
#include "uKLR_StringList.h"
#include "uModuleManager.h"

namespace {

// Holds an IKLR_BaseInterface* as void*. Store exactly that pointer type, because the readers cast
// straight back to it.
constexpr int kItemRole = Qt::UserRole + 1;

QString Joined(KStringList* names) { return names ? names->Lines().join(QStringLiteral(", ")) : QString(); }

// Puts the arguments in the places of the text's "%s", in order
QString FormatS(QString text, const QStringList& args) {
    int from = 0;
    for (const QString& a : args) {
        const int at = text.indexOf(QLatin1String("%s"), from);
        if (at < 0) break;
        text.replace(at, 2, a);
        // The search goes on behind the inserted text, so a "%s" inside an object's name is left
        // alone. In 'Drop the %s "%s"?' the first place is at 9; after "index" is put in, the
        // search resumes at 14.
        from = at + a.size();
    }
    return text;
}

}  // namespace

QString SubObjectListText::QualifiedName(IKLR_BaseInterface* item) {
    auto* so = Supports<IKLR_SchemaObject>(item);
    return so ? so->GetQualifiedName() : item->GetName();
}

QString SubObjectListText::Yes(bool on) { return on ? QStringLiteral("Y") : QString(); }

// An item that is no trigger gives an empty text. For a before trigger on update and delete,
// allOperations gives "Before Update/Delete", or "Before Delete/Update" with deleteBeforeUpdate;
// without allOperations only the first word of that order stays, "Before Update" or "Before
// Delete".
QString SubObjectListText::TriggerType(IKLR_BaseInterface* item, bool allOperations, bool deleteBeforeUpdate) {
    auto* t = Supports<IKLR_Trigger>(item);
    if (!t) return QString();
    const TKLR_TriggerFireTiming timing = t->GetFireTiming();
    const TKLR_TriggerFireOperations operations = t->GetFireOperations();
    QString text;
    if (timing.Contains(tftBefore)) text = QStringLiteral("Before ");
    else if (timing.Contains(tftAfter)) text = QStringLiteral("After ");
    else if (timing.Contains(tftInsteadOf)) text = QStringLiteral("Instead Of ");
    const std::pair<TKLR_TriggerFireOperation, const char*> updateFirst[] = {{tfoInsert, "Insert"}, {tfoUpdate, "Update"}, {tfoDelete, "Delete"}};
    const std::pair<TKLR_TriggerFireOperation, const char*> deleteFirst[] = {{tfoInsert, "Insert"}, {tfoDelete, "Delete"}, {tfoUpdate, "Update"}};
    QStringList present;
    for (const auto& [operation, word] : deleteBeforeUpdate ? deleteFirst : updateFirst)
        if (operations.Contains(operation)) present << QLatin1String(word);
    if (!allOperations && present.size() > 1) present = present.mid(0, 1);
    return text + present.join(QLatin1Char('/'));
}

QString SubObjectListText::ConstraintType(IKLR_BaseInterface* item) {
    auto* c = Supports<IKLR_Constraint>(item);
    // An item that is no constraint is treated as ctUnknown and so ends in the default case with
    // an empty text.
    switch (c ? c->GetConstraintType() : ctUnknown) {
    case ctCheckConstraint: return QStringLiteral("Check");
    case ctUniqueConstraint: return QStringLiteral("Unique");
    case ctPrimaryKeyConstraint: return QStringLiteral("Primary Key");
    case ctForeignKeyConstraint: return QStringLiteral("Foreign Key");
    default: return QString();
    }
}

// A foreign key on A and B referring to X and Y gives "A, B -> X, Y". A missing name list counts
// as empty, so the arrow still appears.
QString SubObjectListText::ConstraintColumns(IKLR_BaseInterface* item) {
    if (auto* fk = Supports<IKLR_ForeignKeyConstraint>(item))
        return Joined(fk->GetReferringColumnNames()) + QStringLiteral(" -> ") + Joined(fk->GetReferredColumnNames());
    if (auto* u = Supports<IKLR_UniqueConstraint>(item)) return Joined(u->GetColumnNames());
    return QStringLiteral("N/A");
}

// The page keeps a reference to kind, not a copy, so the kind must outlive the page. It also needs
// at least one column, as DropSelectedItem reads the first heading.
TSubObjectListPage::TSubObjectListPage(QWidget* owner, const TSubObjectListKind& kind)
    : TfrmIBSSubObjectListFrame(owner), m_kind(kind), m_tree(new QTreeWidget(this)) {
    m_tree->setObjectName(QLatin1String(kind.TreeName));
    m_tree->setRootIsDecorated(false);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_tree->setAllColumnsShowFocus(true);
    m_tree->setColumnCount(int(kind.Columns.size()));
    QStringList headings;
    for (const TSubObjectListColumn& c : kind.Columns) headings << QString::fromLatin1(c.Heading);
    m_tree->setHeaderLabels(headings);
    for (int i = 0; i < int(kind.Columns.size()); ++i)
        if (kind.Columns[i].Width > 0) m_tree->setColumnWidth(i, kind.Columns[i].Width);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);
    // Paint events of a scrolling view go to its viewport, so the filter is installed there and
    // not on the tree.
    m_tree->viewport()->installEventFilter(this);
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { ItemChanged(current ? FocusedItem() : nullptr); });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*, int) {
        IKLR_BaseInterface* item = FocusedItem();
        ItemDoubleClicked(item);
        // The handler may have changed the item or the rows, so the current row is fetched anew
        // instead of using the one that was clicked.
        if (QTreeWidgetItem* row = m_tree->currentItem()) ShowRow(row);
    });
}

// The fallback serves both when there is no language object and when it has no text for the key.
QString TSubObjectListPage::LanguageText(const char* key, const QString& fallback) const {
    const QString text = tvFormLanguage() ? tvFormLanguage()->GetText(QString::fromLatin1(key)) : QString();
    return text.isEmpty() ? fallback : text;
}

void TSubObjectListPage::ShowRow(QTreeWidgetItem* row) {
    auto* item = static_cast<IKLR_BaseInterface*>(row->data(0, kItemRole).value<void*>());
    if (!item) return;
    QFont font = m_tree->font();
    // New or changed is tested first, so an item that is also marked for deletion appears bold and
    // not struck out.
    if (item->IsNew() || item->IsChanged()) font.setBold(true);
    else if (item->IsMarkedForDeletion()) font.setStrikeOut(true);
    // Only what differs is set: a row set while the list paints asks for no further painting
    for (int c = 0; c < int(m_kind.Columns.size()); ++c) {
        const QString text = m_kind.Columns[c].Text(item);
        if (row->text(c) != text) row->setText(c, text);
        if (row->font(c) != font) row->setFont(c, font);
    }
}

QTreeWidgetItem* TSubObjectListPage::AddRow(IKLR_BaseInterface* item) {
    auto* row = new QTreeWidgetItem(m_tree);
    row->setData(0, kItemRole, QVariant::fromValue(static_cast<void*>(item)));
    // The item's kind from the standard image list
    if (TImageList* images = KLR_StdImgList()) {
        const int image = KLR_GetObjectImage(item, nullptr);
        // An index outside the image list leaves the row without an icon.
        if (image >= 0 && image < images->Count()) row->setIcon(0, images->Icon(image));
    }
    for (int c = 0; c < int(m_kind.Columns.size()); ++c)
        if (m_kind.Columns[c].Centred) row->setTextAlignment(c, Qt::AlignCenter);
    ShowRow(row);
    return row;
}

// The event is only observed: the rows are refreshed first, then the base class decides, so the
// normal painting follows with current texts.
bool TSubObjectListPage::eventFilter(QObject* watched, QEvent* event) {
    // The rows' texts follow their items, which the pages beside the list change: each painting
    // shows them as they are now
    if (watched == m_tree->viewport() && event->type() == QEvent::Paint) RefreshRows();
    return TfrmIBSSubObjectListFrame::eventFilter(watched, event);
}

void TSubObjectListPage::RefreshRows() {
    // Only rows whose item is still in the attached list: a list read again replaces its items
    // before the rows are made anew
    TKLR_InterfaceList* list = List();
    if (!list) return;
    QSet<void*> present;
    // Pointers are only compared here. A row whose item has left the list is skipped without its
    // item being touched, since that item may already be destroyed.
    for (int i = 0; i < list->Count(); ++i) present.insert(static_cast<void*>(list->Get(i)));
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = m_tree->topLevelItem(i);
        if (present.contains(row->data(0, kItemRole).value<void*>())) ShowRow(row);
    }
}

IKLR_BaseInterface* TSubObjectListPage::FocusedItem() const {
    QTreeWidgetItem* row = m_tree->currentItem();
    return row ? static_cast<IKLR_BaseInterface*>(row->data(0, kItemRole).value<void*>()) : nullptr;
}

// Compares by pointer, so two items of the same name stay distinct. An item without a row leaves
// the focus where it is.
void TSubObjectListPage::FocusItem(IKLR_BaseInterface* item) {
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        if (m_tree->topLevelItem(i)->data(0, kItemRole).value<void*>() == item) {
            m_tree->setCurrentItem(m_tree->topLevelItem(i));
            return;
        }
}

void TSubObjectListPage::ClearGUI() { m_tree->clear(); }

// Adds to the rows already there; without a ClearGUI before it, a second call would show every
// item twice.
void TSubObjectListPage::ObjectsToGUI() {
    TKLR_InterfaceList* list = List();
    if (!list) return;
    for (int i = 0; i < list->Count(); ++i) AddRow(list->Get(i));
}

void TSubObjectListPage::NewItem(IKLR_BaseInterface* object) {
    if (!object) return;
    QTreeWidgetItem* row = AddRow(object);
    // Making the row current also reports the new item through currentItemChanged to ItemChanged.
    m_tree->setCurrentItem(row);
    row->setSelected(true);
}

// A new item loses its row and is destroyed at once, whereas any other item is only marked and
// keeps its row, struck out. Any answer but Yes leaves everything as it was.
void TSubObjectListPage::DropSelectedItem() {
    QTreeWidgetItem* row = m_tree->currentItem();
    IKLR_BaseInterface* item = FocusedItem();
    if (!row || !item) return;
    // Without a language text the first column's heading in lower case names the type, so "Index"
    // becomes "index".
    const QString type = LanguageText(m_kind.ObjectTypeKey, QString::fromLatin1(m_kind.Columns[0].Heading).toLower());
    if (item->IsNew()) {
        const QString question = FormatS(LanguageText("text.editor.cancelcreation", QStringLiteral("Cancel the creation of the new %s?")), {type});
        if (DSAIdentsMessageDlg(question, mtConfirmation, mbYes | mbNo | mbCancel, 0, QString::fromLatin1(m_kind.CancelNewDialog),
                                mrYes, this) != mrYes)
            return;
        {
            // Deleting the current row would make the tree move to a neighbour and signal it. The
            // block holds that back, and ItemChanged is told below that no item is current.
            QSignalBlocker block(m_tree);
            // The row goes before the item, so no later painting or lookup finds a row pointing at
            // a destroyed item.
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

void TSubObjectListPage::PromptRenameSelectedItem() {
    IKLR_BaseInterface* item = FocusedItem();
    if (!item) return;
    QString name = item->GetName();
    // InputQuery receives the present name and writes the entered one back into the same variable;
    // a refusal leaves the item unchanged.
    if (Prompter().InputQuery(QStringLiteral("Enter Name"), QStringLiteral("Change object name:"), name, this)) {
        item->SetName(name);
        if (QTreeWidgetItem* row = m_tree->currentItem()) ShowRow(row);
    }
}

// Removes the first row whose item has the object's name. The match is by name, so the object
// passed need not be the instance the row points at. Only the row is freed; the item and the list
// stay untouched.
void TSubObjectListPage::DeleteItem(IKLR_BaseInterface* object) {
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

