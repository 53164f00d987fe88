/*
 * Walks the components of a window or frame and writes into each the texts its language component
 * has for it. KLR_TranslateForm gathers the components with CollectOwned and sends menus through
 * TranslateMenu; both end in KLR_TranslateComponent, which builds a key per property and looks it
 * up. The Has and Set helpers form pairs that must accept the same kinds of component, or a text
 * is looked up and then dropped. The walk keeps no state between calls.
 */
#include "uFormTranslation.h"

#include <QtCore/QVariant>
#include <QtGui/QAction>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextEdit>

#include "tvLFormLanguage.h"

namespace {

// Looks at direct children only: a language component deeper down belongs to some inner frame and
// does not mark this object.
bool HasLanguage(const QObject* o) {
    for (const QObject* c : o->children())
        if (qobject_cast<const TtvFormLanguage*>(c)) return true;
    return false;
}

bool IsDrawnOnly(const QWidget* w) {
    return qobject_cast<const QLabel*>(w) || w->property("klrGraphicControl").toBool();
}

bool IsMenu(const QObject* o) { return qobject_cast<const QMenu*>(o) || qobject_cast<const QMenuBar*>(o); }

// The tab widget that shows the page, when it is one of its pages
QTabWidget* TabOf(QWidget* page, int& index) {
    // QTabWidget keeps its pages in an internal QStackedWidget, so the tab widget is the page's
    // grandparent. A page of a plain stacked widget fails the second cast.
    QWidget* stack = page->parentWidget();
    if (!qobject_cast<QStackedWidget*>(stack)) return nullptr;
    auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget());
    if (!tabs) return nullptr;
    index = tabs->indexOf(page);
    return index >= 0 ? tabs : nullptr;
}

// Menus, buttons, labels and group boxes are widgets too, so they must be tried before the general
// widget case. A group box used as a tab page therefore gets its own title set, not the tab's
// text.
void SetCaption(QObject* c, const QString& text, bool isOwner) {
    if (auto* a = qobject_cast<QAction*>(c)) { a->setText(text); return; }
    if (auto* m = qobject_cast<QMenu*>(c)) { m->setTitle(text); return; }
    if (auto* b = qobject_cast<QAbstractButton*>(c)) { b->setText(text); return; }
    if (auto* l = qobject_cast<QLabel*>(c)) { l->setText(text); return; }
    if (auto* g = qobject_cast<QGroupBox*>(c)) { g->setTitle(text); return; }
    auto* w = qobject_cast<QWidget*>(c);
    if (!w) return;
    int index = -1;
    if (QTabWidget* tabs = TabOf(w, index)) { tabs->setTabText(index, text); return; }
    if (isOwner || w->isWindow() || qobject_cast<QDockWidget*>(w)) w->setWindowTitle(text);
}

// Accepts the same kinds SetCaption can write to. A plain panel that is neither owner, window,
// dock nor tab page has no caption, so no key is looked up for it.
bool HasCaption(QObject* c, bool isOwner) {
    if (qobject_cast<QAction*>(c) || qobject_cast<QMenu*>(c) || qobject_cast<QAbstractButton*>(c) ||
        qobject_cast<QLabel*>(c) || qobject_cast<QGroupBox*>(c))
        return true;
    auto* w = qobject_cast<QWidget*>(c);
    if (!w) return false;
    int index = -1;
    return TabOf(w, index) || isOwner || w->isWindow() || qobject_cast<QDockWidget*>(w);
}

bool HasText(QObject* c) {
    return qobject_cast<QLineEdit*>(c) || qobject_cast<QPlainTextEdit*>(c) || qobject_cast<QTextEdit*>(c);
}

// setPlainText takes the text literally, so characters that look like markup show as they are.
void SetText(QObject* c, const QString& text) {
    if (auto* e = qobject_cast<QLineEdit*>(c)) e->setText(text);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(c)) p->setPlainText(text);
    else if (auto* t = qobject_cast<QTextEdit*>(c)) t->setPlainText(text);
}

void SetHint(QObject* c, const QString& text) {
    if (auto* a = qobject_cast<QAction*>(c)) a->setToolTip(text);
    else if (auto* w = qobject_cast<QWidget*>(c)) w->setToolTip(text);
}

// The components an owner owns, in tree order: descendants up to (and including) the next
// window or frame with a language component of its own; menus are not entered
void CollectOwned(QObject* owner, QObject* o, QList<QObject*>& out) {
    for (QObject* c : o->children()) {
        if (qobject_cast<TtvFormLanguage*>(c)) continue;
        auto* w = qobject_cast<QWidget*>(c);
        // A QMenu is a popup and reports isWindow() as true; without the IsMenu exception menus
        // would be dropped here with the separate windows.
        if (w && w->isWindow() && !IsMenu(w)) continue;  // a window of its own
        out << c;
        // Listed but not entered: a menu's items are reached by TranslateMenu, and the widgets of
        // a frame with its own language component by the inner walk in KLR_TranslateForm.
        if (IsMenu(c) || HasLanguage(c)) continue;
        if (qobject_cast<QAction*>(c)) continue;
        CollectOwned(owner, c, out);
    }
}

// Ownership tells the items apart: one the menu created itself has the menu as parent and is
// translated here, while one added from elsewhere keeps another parent and is left alone.
void TranslateMenu(const TtvFormLanguage& lang, QWidget* menu) {
    for (QAction* a : menu->actions()) {
        if (a->isSeparator()) continue;
        QMenu* sub = a->menu<QMenu*>();
        // A sub-menu's own item is the action the menu made for itself (its child)
        const bool own = a->parent() == menu || (sub && a->parent() == sub);
        // For a sub-menu the key is built from the QMenu, not from its action, and the text goes
        // in through setTitle.
        if (own) KLR_TranslateComponent(lang, sub ? static_cast<QObject*>(sub) : a);
        // Descends even when the item itself was not translated; the comparison stops a menu whose
        // action leads back to itself.
        if (sub && sub != menu) TranslateMenu(lang, sub);
    }
}

}  // namespace

void KLR_TranslateComponent(const TtvFormLanguage& lang, QObject* component) {
    if (!component) return;
    // The owner gets a window title even when it is a frame embedded in another window, where
    // isWindow() is false.
    const bool isOwner = component == lang.Owner();
    // Sorted by property name: Caption, Hint, Text
    if (HasCaption(component, isOwner)) {
        const QString t = lang.GetText(lang.KeyFor(component, QStringLiteral("Caption")));
        if (!t.isEmpty()) SetCaption(component, t, isOwner);
    }
    if (qobject_cast<QWidget*>(component) || qobject_cast<QAction*>(component)) {
        const QString t = lang.GetText(lang.KeyFor(component, QStringLiteral("Hint")));
        if (!t.isEmpty()) SetHint(component, t);
    }
    if (HasText(component)) {
        const QString t = lang.GetText(lang.KeyFor(component, QStringLiteral("Text")));
        if (!t.isEmpty()) SetText(component, t);
    }
}

void KLR_TranslateForm(TtvFormLanguage& lang) {
    QObject* owner = lang.Owner();
    if (!owner) return;
    KLR_TranslateComponent(lang, owner);
    if (qobject_cast<QWidget*>(owner)) {
        // The main loop below skips labels as drawn-only, so those lying directly on the owner are
        // handled here.
        for (QObject* c : owner->children())
            if (auto* l = qobject_cast<QLabel*>(c)) KLR_TranslateComponent(lang, l);
    }
    QList<QObject*> owned;
    CollectOwned(owner, owner, owned);
    for (QObject* c : owned) {
        if (IsMenu(c)) {
            // Sub-menus are reached through their parent menu
            if (!IsMenu(c->parent())) TranslateMenu(lang, static_cast<QWidget*>(c));
            continue;
        }
        if (qobject_cast<QAction*>(c)) {
            KLR_TranslateComponent(lang, c);
            continue;
        }
        auto* w = qobject_cast<QWidget*>(c);
        if (!w || IsDrawnOnly(w)) continue;
        KLR_TranslateComponent(lang, w);
        // CollectOwned stopped at this frame, so its widgets are collected in a second walk.
        // Labels are included this time; actions and menus are left out.
        if (HasLanguage(w)) {
            QList<QObject*> inner;
            CollectOwned(w, w, inner);
            for (QObject* i : inner)
                if (qobject_cast<QWidget*>(i) && !IsMenu(i)) KLR_TranslateComponent(lang, i);
        }
    }
}

void InstallFormTranslator() {
    // Comparing first makes repeated calls from many windows harmless.
    if (TtvFormLanguage::FormTranslator() != &KLR_TranslateForm) TtvFormLanguage::SetFormTranslator(&KLR_TranslateForm);
}
