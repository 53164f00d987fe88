/*
 * Offers menu copying, column sizing, wait cursors, help calls and tree node marks as free
 * functions over Qt widgets. CopyMenu and CallHelp work through the local CopyItems, Viewer and
 * HelpContextOf, while ResizeColumns measures the texts that KLR_ColumnWidth turns into a width.
 * Two pieces of state outlive a call: the viewer function held in Viewer, and Qt's
 * application-wide stack of override cursors, on which each cursor set must be taken back.
 */
#include "uGeneralGUI.h"

#include <QtCore/QUrl>
#include <QtGui/QAction>
#include <QtGui/QDesktopServices>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTreeWidget>

#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtGui/QActionGroup>

namespace {

// Copies are snapshots: a later change to an original's text, check mark or enabled state does not
// reach them. Shared actions, added as themselves, stay in step.
void CopyItems(QMenu* source, QMenu* destination) {
    for (QAction* a : source->actions()) {
        if (a->isSeparator()) {
            QAction* s = destination->addSeparator();
            s->setVisible(a->isVisible());
            continue;
        }
        QMenu* sub = a->menu<QMenu*>();
        // A sub-menu's item is the action the QMenu made for itself, so its parent is the sub-menu
        // and not the source; both cases count as the menu's own.
        const bool own = a->parent() == source || (sub && a->parent() == sub);
        if (!own) {
            destination->addAction(a);  // bound to an action: the action itself
            continue;
        }
        if (sub) {
            QMenu* copy = destination->addMenu(sub->icon(), sub->title());
            copy->setObjectName(sub->objectName());
            copy->menuAction()->setEnabled(a->isEnabled());
            copy->menuAction()->setVisible(a->isVisible());
            copy->menuAction()->setData(a->data());
            copy->setToolTip(sub->toolTip());
            CopyItems(sub, copy);
            continue;
        }
        // The destination is the parent, so the copy is freed together with that menu.
        auto* c = new QAction(a->icon(), a->text(), destination);
        c->setObjectName(a->objectName());
        c->setData(a->data());
        c->setCheckable(a->isCheckable());
        c->setChecked(a->isChecked());
        c->setEnabled(a->isEnabled());
        c->setVisible(a->isVisible());
        c->setShortcuts(a->shortcuts());
        c->setToolTip(a->toolTip());
        c->setStatusTip(a->statusTip());
        c->setWhatsThis(a->whatsThis());
        c->setProperty("HelpContext", a->property("HelpContext"));
        // The copy joins no action group, as that would tie it to the originals' exclusive choice;
        // the property only records that the item was a radio item.
        if (a->actionGroup() && a->actionGroup()->isExclusive()) c->setProperty("klrRadioItem", true);
        // The source menu may be gone while the copy still shows; the guarded pointer then turns
        // the click into nothing.
        QPointer<QAction> original(a);
        QObject::connect(c, &QAction::triggered, c, [original] {
            if (original) original->trigger();
        });
        destination->addAction(c);
    }
}

THelpViewer& Viewer() {
    // The default is built on first use. Context 7 opens the file's URL with "#context-7"; context
    // 0 adds no fragment.
    static THelpViewer viewer = [](const QString& file, int context) {
        QUrl url = QUrl::fromLocalFile(file);
        if (context != 0) url.setFragment(QStringLiteral("context-%1").arg(context));
        QDesktopServices::openUrl(url);
    };
    return viewer;
}

// A missing property or one that is no number gives 0, which the callers read as "no context
// here".
int HelpContextOf(const QObject* o) {
    bool ok = false;
    const int c = o->property("HelpContext").toInt(&ok);
    return ok ? c : 0;
}

}  // namespace

void CopyMenu(QMenu* source, QMenu* destination, QAction*, bool addSeparator) {
    if (!source || !destination) return;
    // Handlers that fill or update the menu on opening must run before the items are read. The
    // signal goes out for the top menu only; sub-menus are copied as they stand.
    emit source->aboutToShow();
    if (addSeparator) destination->addSeparator();
    CopyItems(source, destination);
}

bool HasVisibleSubmenuItems(QMenu* menu) {
    if (!menu) return false;
    for (QAction* a : menu->actions())
        if (a->isVisible()) return true;
    return false;
}

bool HasVisibleSubmenuItems(QAction* menuItem) { return menuItem && HasVisibleSubmenuItems(menuItem->menu<QMenu*>()); }

// With header 50, row 30, letter 10 and grid 400, rsMaxHeaderOrRow gives 60 and rsMinHeaderOrRow
// 40; a header of 500 gives 510, cut to 300.
int KLR_ColumnWidth(TKLR_GridColumnResizeMode mode, int currentWidth, int headerWidth, int rowWidth, bool atEnd,
                    int letterWidth, int gridWidth) {
    if (atEnd && (mode == rsToCurrentRowData || mode == rsMinHeaderOrRow || mode == rsMaxHeaderOrRow)) mode = rsToHeader;
    int w = currentWidth;
    switch (mode) {
    case rsNone: break;
    case rsToHeader: w = headerWidth + letterWidth; break;
    case rsToCurrentRowData: w = rowWidth + letterWidth; break;
    case rsMinHeaderOrRow: w = qMin(headerWidth, rowWidth) + letterWidth; break;
    case rsMaxHeaderOrRow: w = qMax(headerWidth, rowWidth) + letterWidth; break;
    }
    // These limits apply to rsNone as well. The lower one comes last and wins in a tiny grid:
    // width 8 allows 6, yet the result is 10.
    w = qMin(w, gridWidth * 3 / 4);
    return qMax(w, 10);
}

void ResizeColumns(QTableView* grid, TKLR_GridColumnResizeMode mode) {
    if (!grid || !grid->model()) return;
    QAbstractItemModel* m = grid->model();
    const QFontMetrics fm(grid->font());
    const int letter = fm.horizontalAdvance(QLatin1Char('W'));
    // A grid without a current index stands on its first row, as an opened data set does
    const bool atEnd = m->rowCount() == 0;
    const int row = atEnd ? -1 : grid->currentIndex().isValid() ? grid->currentIndex().row() : 0;
    // The header would otherwise hold a column at its own larger minimum and override the 10
    // pixels KLR_ColumnWidth may return.
    if (grid->horizontalHeader()->minimumSectionSize() > 10) grid->horizontalHeader()->setMinimumSectionSize(10);
    for (int c = 0; c < m->columnCount(); ++c) {
        const int header = fm.horizontalAdvance(m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
        const int data = atEnd ? 0 : fm.horizontalAdvance(m->index(row, c).data(Qt::DisplayRole).toString());
        grid->setColumnWidth(c, KLR_ColumnWidth(mode, grid->columnWidth(c), header, data, atEnd, letter, grid->width()));
    }
}

void ScreenWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

// Empties the whole stack, so one call ends any number of nested ScreenWaitCursor calls, and also
// removes override cursors set elsewhere.
void ScreenNormalCursor() {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

TScreenWaitScope::TScreenWaitScope() { QApplication::setOverrideCursor(Qt::WaitCursor); }

TScreenWaitScope::~TScreenWaitScope() { QApplication::restoreOverrideCursor(); }

QString KLR_HelpFile() {
    const QString bin = QCoreApplication::applicationDirPath();
    // cleanPath folds the "..", so a program in /opt/app/bin gets
    // /opt/app/share/keldara/help/keldara.html. Whether the file exists is not checked.
    return QDir::cleanPath(bin + QStringLiteral("/../share/keldara/help/keldara.html"));
}

void KLR_SetHelpViewer(THelpViewer viewer) {
    // Initialised on the first call, before the assignment below, so it captures the default
    // viewer; an empty function later brings that one back.
    static const THelpViewer standard = Viewer();
    Viewer() = viewer ? std::move(viewer) : standard;
}

void CallHelp(const QString& helpFile, int context) {
    const QString file = helpFile.isEmpty() ? KLR_HelpFile() : helpFile;
    if (context == 0) {
        QWidget* w = QApplication::focusWidget();
        if (!w) return;
        // The nearest context wins: an edit with 0 on a panel with 12 in a window with 3 opens 12.
        // The walk stops at the first non-zero value.
        for (QWidget* p = w; p && context == 0; p = p->parentWidget()) context = HelpContextOf(p);
        if (context == 0 && w->window()) context = HelpContextOf(w->window());
    }
    Viewer()(file, context);
}

void CallHelp(int context) { CallHelp(QString(), context); }

void SetNodeImages(QTreeWidgetItem* node, int imageIndex, bool hasChildren) {
    if (!node) return;
    node->setData(0, KLR_ImageIndexRole, imageIndex);
    node->setData(0, KLR_SelectedIndexRole, imageIndex);
    node->setData(0, KLR_StateIndexRole, imageIndex);
    // With hasChildren the expand mark shows even while the node has no child items yet, so they
    // can be added on expanding.
    node->setChildIndicatorPolicy(hasChildren ? QTreeWidgetItem::ShowIndicator
                                              : QTreeWidgetItem::DontShowIndicatorWhenChildless);
}
