/*
 * Builds the preferences dialog page by page and moves values between its controls and the
 * settings store. A control is made together with a binding, a pair of load and save steps filed
 * under a group. Create runs the load steps once through LoadAll; OK runs the save steps through
 * SaveAll, which then writes the store, refreshes open editors and sets up the clipboard watcher.
 * A page's number is its position in kPageNodes, and the same number is used by the tree items,
 * NewPage, Body and callers that ask for a page. The commands that open the dialog are hooked up
 * by KLR_InstallPreferences and end in RunPreferences.
 */
#include "fPreferences.h"
#include "fPreferencesParts.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtGui/QFontDatabase>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFontComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QSlider>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "fDatabaseNavigator.h"
#include "fEditSQL.h"
#include "uMainWindowServices.h"
#include "uShellServices.h"
#include "tvBrowseForFolderDialog.h"
#include "tvSettings.h"
#include "uClipboard.h"
#include "uEditorSettings.h"
#include "uKLR_ColorNames.h"
#include "uSettings.h"
#include "uShellTools.h"
#include "uSyntaxEditor.h"

namespace prefs {

// Gives null both before the settings exist and for an unknown name, so the helpers below test the
// result before they use it. Other exceptions than ETVSettingNotFound pass through. The setting
// stays the store's; the pointer is not to be freed.
TSetting* FindSetting(const QString& name) {
    if (!SettingsAssigned()) return nullptr;
    try {
        return &Settings().SettingByName(name);
    } catch (const ETVSettingNotFound&) {
        return nullptr;
    }
}
// An unknown setting reads as an empty text. Callers that turn the text into a number with
// toInt(&ok) therefore get ok == false and take their own fallback.
QString SettingText(const QString& name) {
    TSetting* s = FindSetting(name);
    return s ? s->GetAsString() : QString();
}
// Writing to an unknown name does nothing and raises nothing. A control bound to a misspelled name
// thus shows an empty value and loses what is typed, without a message.
void SetSettingText(const QString& name, const QString& value) {
    if (TSetting* s = FindSetting(name)) s->SetAsString(value);
}
bool SettingFlag(const QString& name) {
    TSetting* s = FindSetting(name);
    return s && s->GetAsBoolean();
}
// Flags are stored as the texts "1" and "0"; keep this form, as some bindings write the same two
// texts through SetSettingText.
void SetSettingFlag(const QString& name, bool value) {
    if (TSetting* s = FindSetting(name)) s->SetAsString(value ? QStringLiteral("1") : QStringLiteral("0"));
}
int SettingColor(const QString& name) {
    TSetting* s = FindSetting(name);
    if (!s) return 0;
    // The inner call turns the setting's default into a colour, with 0 as its own fallback, and
    // the outer call gets that colour as the fallback for the stored text.
    return KLR_StringToColor(s->GetAsString(), KLR_StringToColor(s->DefaultValue(), 0));
}

QLabel* Label(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

QValidator* DigitsValidator(QObject* parent, bool allowMinus) {
    // Both patterns accept an empty text and any number of digits, and the first also accepts a
    // lone "-". The validator keeps letters out but says nothing about range or emptiness, so
    // whoever reads the edit has to deal with those. The parent owns the validator.
    return new QRegularExpressionValidator(QRegularExpression(allowMinus ? QStringLiteral("-?[0-9]*") : QStringLiteral("[0-9]*")), parent);
}

// An integer edit with an up-down: the buttons step within the bounds, typed values are kept as
// typed (no limit checking)
QWidget* UpDown(QLineEdit* edit, int low, int high, QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    // The edit moves from the page into the box. A findChild from the dialog still reaches it,
    // since that search goes down through nested children.
    edit->setParent(box);
    edit->setMaximumWidth(90);
    h->addWidget(edit);
    auto* col = new QVBoxLayout;
    col->setSpacing(0);
    // One step of the buttons. With bounds 6 and 20, "20" stays 20 on up, "3" goes to 4 and is
    // raised to 6, and "99" on down goes to 98 and is lowered to 20. A text that is no number, the
    // empty one included, becomes the low bound whichever button was pressed.
    auto step = [edit, low, high](int delta) {
        bool ok = false;
        // 64 bits, because some callers use 2147483647 as the high bound: one step above it must
        // reach qBound as 2147483648 and not overflow an int.
        const qint64 v = edit->text().toLongLong(&ok);
        qint64 next = ok ? v + delta : low;
        next = qBound(qint64(low), next, qint64(high));
        edit->setText(QString::number(next));
        // setText sends textChanged but not textEdited, so the step sends textEdited itself and
        // listeners see it as an edit by the user.
        emit edit->textEdited(edit->text());
    };
    for (int i = 0; i < 2; ++i) {
        auto* b = new QToolButton(box);
        b->setArrowType(i == 0 ? Qt::UpArrow : Qt::DownArrow);
        b->setFixedSize(16, 11);
        // The button names come from the edit's name, for example "EditorGridFontSizeUp", so the
        // edit must have its object name before it is passed in.
        b->setObjectName(edit->objectName() + (i == 0 ? QStringLiteral("Up") : QStringLiteral("Down")));
        // The edit is the context of the connection: the step works on the raw pointer, and the
        // connection ends when the edit goes.
        QObject::connect(b, &QToolButton::clicked, edit, [step, i] { step(i == 0 ? 1 : -1); });
        col->addWidget(b);
    }
    h->addLayout(col);
    h->addStretch();
    return box;
}

}  // namespace prefs

using namespace prefs;

namespace {

// This node has a tree entry but no page built for it; the constructor lets its slot point at page
// 0.
constexpr int kNoPage = 20;  // "Oracle": the General page

// One entry of the page tree. Its position in the table is the page number that callers pass to
// Create, so a new entry in the middle renumbers the pages after it.
struct TPageNode {
    const char* Caption;
    int Parent;  // absolute index, -1 for a top-level node
};
// A parent has to stand before its children, because BuildTree looks the parent up among the items
// already made: "Code Templates" is entry 9 and its parent 7 is "Templates". The literal numbers
// in the NewPage and Body calls refer to these positions.
const TPageNode kPageNodes[TfrmPreferences::PageCount] = {
    {"General", -1},           {"DSA Dialogs", 0},      {"DB Navigator & EM", -1}, {"Editors", -1},
    {"Editor Highlighting", 3}, {"Object Editors", 3},  {"SQL Insight", 3},        {"Templates", -1},
    {"Object Templates", 7},    {"Code Templates", 7},  {"Name Templates", 7},     {"Tools", -1},
    {"DataPump", 11},           {"Visual Query Builder", 11}, {"Script", -1},      {"DB Engine Specific", -1},
    {"Borland InterBase", 15},  {"Firebird", 15},       {"MS SQL Server", 15},     {"MySQL", 15},
    {"Oracle", 15},             {"NexusDB", 15},
};

}  // namespace

// ---- TColorSwatch -------------------------------------------------------------------------------

TColorSwatch::TColorSwatch(QWidget* parent) : QToolButton(parent) {
    setFixedSize(36, 20);
    connect(this, &QToolButton::clicked, this, [this] { Choose(); });
}

// Sets the colour without sending ColorChosen, so loading a stored colour is not taken for a
// choice by the user.
void TColorSwatch::SetColor(int color) {
    m_color = color;
    update();
}

// Returns true and sends ColorChosen after OK with a valid colour. On Cancel the old colour stays
// and nothing is sent.
bool TColorSwatch::Choose() {
    QColorDialog dialog(KLR_ColorToQColor(m_color), window());
    dialog.setObjectName(QStringLiteral("ColorDialog"));
    if (Prompter().ExecDialog(dialog) != mrOk) return false;
    const QColor chosen = dialog.currentColor();
    if (!chosen.isValid()) return false;
    SetColor(KLR_QColorToColor(chosen));
    emit ColorChosen(m_color);
    return true;
}

void TColorSwatch::paintEvent(QPaintEvent* event) {
    QToolButton::paintEvent(event);
    QPainter p(this);
    // Four pixels off each side leave a 28 by 12 field inside the 36 by 20 button, so the button's
    // own frame drawn by the base class stays visible.
    const QRect r = rect().adjusted(4, 4, -4, -4);
    // A disabled swatch is filled with the plain button colour. Its stored colour is kept and is
    // still what the binding saves.
    p.fillRect(r, isEnabled() ? KLR_ColorToQColor(m_color) : palette().color(QPalette::Button));
    p.setPen(palette().color(QPalette::Dark));
    // A one-pixel pen draws the right and bottom edges one pixel outside the given rectangle, so
    // the rectangle is made one smaller to keep the outline on the filled field.
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

// ---- Construction -------------------------------------------------------------------------------

TfrmPreferences* TfrmPreferences::Create(QWidget* owner, int pageIndex) {
    // The constructor registers the bindings, so the values can be loaded only after it. The tree
    // node is selected after the load, and that selection raises the page. The dialog comes back
    // unshown; running it is the caller's part.
    auto* dialog = new TfrmPreferences(owner);
    dialog->LoadAll();
    dialog->tvPages->expandAll();
    dialog->SelectNode(pageIndex);
    if (dialog->lbTextItems->count() > 0) dialog->lbTextItems->setCurrentRow(0);
    return dialog;
}

TfrmPreferences::TfrmPreferences(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmPreferences"));
    setWindowTitle(tr("Preferences"));
    setProperty("HelpContext", 7900);
    // The dialog is freed after it closes, and done asks for that as well, so a pointer kept
    // across the run has to be a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(820, 600);
    m_browse = new TtvBrowseForFolderDialog(this);
    m_browse->Title = tr("Select a folder...");

    auto* outer = new QVBoxLayout(this);
    auto* split = new QSplitter(this);
    tvPages = new QTreeWidget(split);
    tvPages->setObjectName(QStringLiteral("tvPages"));
    tvPages->setHeaderHidden(true);
    tvPages->setMinimumWidth(180);
    pcPages = new QStackedWidget(split);
    pcPages->setObjectName(QStringLiteral("pcPages"));
    split->addWidget(tvPages);
    split->addWidget(pcPages);
    // Only the page side takes the extra width when the dialog grows.
    split->setStretchFactor(1, 1);
    split->setSizes({190, 570});
    outer->addWidget(split, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = new QPushButton(tr("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(tr("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    outer->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &TfrmPreferences::accept);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmPreferences::reject);

    // NewPage writes into this list by index, so it needs its full size before the first page is
    // built.
    m_pages.resize(PageCount);
    // The order of these calls is also the order of the bindings within a group, as each control
    // appends its own. gEditors, for one, is filled by BuildEditors, BuildInsight and BuildScript,
    // and LoadAll and SaveAll run the steps in that order.
    BuildTree();
    BuildGeneral();
    BuildDSA();
    BuildNavigator();
    BuildEditors();
    BuildHighlighting();
    BuildObjectEditors();
    BuildInsight();
    BuildTemplates();
    BuildObjectTemplates();
    BuildCodeTemplates();
    BuildNameTemplates();
    BuildTools();
    BuildDataPump();
    BuildVQB();
    BuildScript();
    BuildEngines();
    // Must follow BuildGeneral, which fills slot 0. After it, selecting node 20 raises the General
    // page.
    m_pages[kNoPage] = m_pages[0];
}

TfrmPreferences::~TfrmPreferences() = default;

void TfrmPreferences::BuildTree() {
    QList<QTreeWidgetItem*> items;
    for (int i = 0; i < PageCount; ++i) {
        const TPageNode& n = kPageNodes[i];
        // items holds the nodes in table order, so the parent's table index finds its item
        // directly.
        QTreeWidgetItem* item = n.Parent < 0 ? new QTreeWidgetItem(tvPages) : new QTreeWidgetItem(items.at(n.Parent));
        item->setText(0, tr(n.Caption));
        // The number kept in the item is the link from the tree back to the page; the selection
        // handler, SelectedNode and SelectNode read it.
        item->setData(0, Qt::UserRole, i);
        items << item;
    }
    connect(tvPages, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // Clearing the selection sends a null item. The page that was up stays up.
        if (!item) return;
        const int index = item->data(0, Qt::UserRole).toInt();
        if (QWidget* page = Page(index)) pcPages->setCurrentWidget(page);
    });
}

// Gives -1 when no node is current. This is the tree's view of the selection: with node 20 current
// it returns 20, while CurrentPage returns the page of node 0.
int TfrmPreferences::SelectedNode() const {
    QTreeWidgetItem* item = tvPages->currentItem();
    return item ? item->data(0, Qt::UserRole).toInt() : -1;
}

QWidget* TfrmPreferences::CurrentPage() const { return pcPages->currentWidget(); }

// Gives null for a number outside the table and for a slot without a page, which the selection
// handler takes as "leave the page alone".
QWidget* TfrmPreferences::Page(int index) const {
    return index >= 0 && index < m_pages.size() ? m_pages.at(index) : nullptr;
}

// Walks the whole tree, so nested nodes are found too. A number that no node has, such as -1, ends
// with no node current and the shown page unchanged.
void TfrmPreferences::SelectNode(int index) {
    QTreeWidgetItemIterator it(tvPages);
    for (; *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toInt() == index) {
            tvPages->setCurrentItem(*it);
            return;
        }
    }
    tvPages->setCurrentItem(nullptr);
}

// Makes the frame of a page: a scroll area with heading, optional explanation and a line. The
// scroll area goes into the stack and into m_pages; the widget returned is the inner one, which is
// the parent for the page's controls. What the caller adds to Body(index) lands below the line.
QWidget* TfrmPreferences::NewPage(int index, const QString& heading, const QString& explanation, int helpContext) {
    auto* scroll = new QScrollArea(pcPages);
    scroll->setObjectName(QStringLiteral("Page%1").arg(index));
    // Lets the inner widget follow the width of the scroll area, so the wrapped labels wrap again
    // when the dialog is resized.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget(scroll);
    auto* v = new QVBoxLayout(page);
    auto* h = new QLabel(heading, page);
    QFont bold = h->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    h->setFont(bold);
    v->addWidget(h);
    if (!explanation.isEmpty()) v->addWidget(Label(explanation, page));
    auto* line = new QFrame(page);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    v->addWidget(line);
    scroll->setWidget(page);
    // 0 stands for no help context and leaves the property unset.
    if (helpContext) scroll->setProperty("HelpContext", helpContext);
    pcPages->addWidget(scroll);
    m_pages[index] = scroll;
    return page;
}

// The layout to which a page adds its controls. Call it after NewPage for the same index: neither
// the slot nor the cast is tested, so an index without a page ends in a null dereference.
QVBoxLayout* TfrmPreferences::Body(int index) const {
    auto* scroll = qobject_cast<QScrollArea*>(m_pages.at(index));
    return qobject_cast<QVBoxLayout*>(scroll->widget()->layout());
}

// ---- Bound controls -----------------------------------------------------------------------------

QCheckBox* TfrmPreferences::Check(QWidget* parent, TGroup group, const QString& caption, const QString& setting) {
    auto* c = new QCheckBox(caption, parent);
    // The setting's name is also the control's object name. ApplyGridFontSize and
    // BrowseSharedFolder find their edits by it, so renaming a setting has to be followed there.
    c->setObjectName(setting);
    // The first function loads the control and the second saves it. Both hold the raw pointer to
    // the control, which the dialog owns through its page, so they are not to be run once the
    // dialog is gone.
    m_bindings[group].push_back({[c, setting] { c->setChecked(SettingFlag(setting)); },
                                 [c, setting] { SetSettingFlag(setting, c->isChecked()); }});
    return c;
}

QLineEdit* TfrmPreferences::Edit(QWidget* parent, TGroup group, const QString& setting) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(setting);
    // The text goes to the store as typed, spaces included; a setting that needs checking on save
    // has its own binding, as the clipboard maximum does.
    m_bindings[group].push_back({[e, setting] { e->setText(SettingText(setting)); },
                                 [e, setting] { SetSettingText(setting, e->text()); }});
    return e;
}

QLineEdit* TfrmPreferences::IntEdit(QWidget* parent, TGroup group, const QString& setting, int low, int high,
                                    bool digitsOnly, bool allowMinus) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(setting);
    // The bounds are only recorded as properties here. Nothing in this method holds the text to
    // them: with bounds 6 and 20 a typed "99" is saved as "99".
    e->setProperty("low", low);
    e->setProperty("high", high);
    // A minus is accepted when asked for or when the low bound is negative. With neither
    // digitsOnly nor allowMinus the edit takes any text.
    if (digitsOnly || allowMinus) e->setValidator(DigitsValidator(e, allowMinus || low < 0));
    m_bindings[group].push_back({[e, setting] { e->setText(SettingText(setting)); },
                                 [e, setting] { SetSettingText(setting, e->text()); }});
    return e;
}

TColorSwatch* TfrmPreferences::Swatch(QWidget* parent, TGroup group, const QString& setting) {
    auto* s = new TColorSwatch(parent);
    s->setObjectName(setting);
    // A setting without readable text shows its default colour, and saving then stores that colour
    // as the setting's own text.
    m_bindings[group].push_back({[s, setting] { s->SetColor(SettingColor(setting)); },
                                 [s, setting] { SetSettingText(setting, KLR_ColorToString(s->Color())); }});
    return s;
}

QComboBox* TfrmPreferences::ComboByText(QWidget* parent, TGroup group, const QString& setting, const QStringList& items) {
    auto* c = new QComboBox(parent);
    c->setObjectName(setting);
    c->addItems(items);
    // A stored text that is not among the items gives index -1, so the box shows no choice. Saved
    // in that state, the setting becomes empty; the old text is not kept.
    m_bindings[group].push_back({[c, setting] { c->setCurrentIndex(c->findText(SettingText(setting))); },
                                 [c, setting] { SetSettingText(setting, c->currentIndex() < 0 ? QString() : c->currentText()); }});
    return c;
}

// Stores the position and not the text, so the order of the items is part of the stored data: an
// item put in the middle changes the meaning of the values already saved. New items belong at the
// end.
QComboBox* TfrmPreferences::ComboByIndex(QWidget* parent, TGroup group, const QString& setting, const QStringList& items) {
    auto* c = new QComboBox(parent);
    c->setObjectName(setting);
    c->addItems(items);
    m_bindings[group].push_back({[c, setting] {
                                     bool ok = false;
                                     const int i = SettingText(setting).toInt(&ok);
                                     // Text that is no number or lies outside the list selects
                                     // nothing: with five items, "4" picks the last and "5" gives
                                     // -1. That state is saved as "-1", which loads as no choice
                                     // again.
                                     c->setCurrentIndex(ok && i >= 0 && i < c->count() ? i : -1);
                                 },
                                 [c, setting] { SetSettingText(setting, QString::number(c->currentIndex())); }});
    return c;
}

// ---- Pages ----------------------------------------------------------------------------------------

void TfrmPreferences::BuildGeneral() {
    QWidget* p = NewPage(0, tr("General"), tr("Here you can change the general settings of the program."), 7900);
    QVBoxLayout* v = Body(0);
    QCheckBox* logo = Check(p, gGeneral, tr("Show product logo"), QStringLiteral("ShowZNRLogo"));
    v->addWidget(logo);
    auto* row = new QHBoxLayout;
    auto* bgLabel = new QLabel(tr("Background Color:"), p);
    TColorSwatch* bg = Swatch(p, gGeneral, QStringLiteral("MainBackgroundColor"));
    bg->setToolTip(tr("Click to Select Background Color"));
    row->addWidget(bgLabel);
    row->addWidget(bg);
    row->addStretch();
    v->addLayout(row);
    // The background colour is open for choice while the logo is off, so the swatch and its label
    // follow the logo box.
    auto syncLogo = [logo, bg, bgLabel] {
        bg->setEnabled(!logo->isChecked());
        bgLabel->setEnabled(!logo->isChecked());
    };
    connect(logo, &QCheckBox::toggled, this, syncLogo);
    // toggled is sent only on a change. The box starts unchecked, so a stored "0" sends nothing,
    // and this extra load step sets the enabled state anyway. It has to come after the logo's own
    // binding. Its save part is empty, which SaveAll tests for.
    m_bindings[gGeneral].push_back({syncLogo, nullptr});
    auto* group = new QGroupBox(tr("Open Windows"), p);
    auto* gv = new QVBoxLayout(group);
    auto* byConnection = new QRadioButton(tr("Group By Connection"), group);
    byConnection->setObjectName(QStringLiteral("OpenWindowsByConnection"));
    auto* byType = new QRadioButton(tr("Group By Editor Type"), group);
    byType->setObjectName(QStringLiteral("OpenWindowsByEditorType"));
    gv->addWidget(byConnection);
    gv->addWidget(byType);
    // Two buttons share one flag, where false means grouping by editor type.
    m_bindings[gGeneral].push_back({[byConnection, byType] {
                                        const bool on = SettingFlag(QStringLiteral("OpenWindowsByConnection"));
                                        byConnection->setChecked(on);
                                        // Set expressly: unchecking the first button does not
                                        // check the second, so a stored false would otherwise
                                        // leave both empty. Saving reads the first button alone.
                                        byType->setChecked(!on);
                                    },
                                    [byConnection] { SetSettingFlag(QStringLiteral("OpenWindowsByConnection"), byConnection->isChecked()); }});
    gv->addWidget(Check(group, gGeneral, tr("Expand 'Open Windows' Tree"), QStringLiteral("OpenWindowsExpanded")));
    gv->addWidget(Check(group, gGeneral, tr("Automatically Open 'Open Windows' Screen"), QStringLiteral("OpenWindowsAutostart")));
    v->addWidget(group);
    auto* user = new QGroupBox(tr("Application User"), p);
    auto* form = new QFormLayout(user);
    form->addRow(tr("User name"), Edit(user, gGeneral, QStringLiteral("AppUser")));
    form->addRow(tr("Company"), Edit(user, gGeneral, QStringLiteral("AppCompany")));
    v->addWidget(user);
    v->addStretch();
}

void TfrmPreferences::BuildDSA() {
    QWidget* p = NewPage(1, tr("DSA Dialogs"),
                         tr("Modify the current settings of the DSA-dialogs so you can let them re-appear. Only the currently "
                            "known DSA-dialog settings are shown, so if a dialog has not yet been used, it will not appear here."),
                         7900);
    QVBoxLayout* v = Body(1);
    auto* h = new QHBoxLayout;
    tvDSA = new QTreeWidget(p);
    tvDSA->setObjectName(QStringLiteral("tvDSA"));
    tvDSA->setHeaderHidden(true);
    h->addWidget(tvDSA, 1);
    auto* legend = new QVBoxLayout;
    auto* shown = new QCheckBox(tr("Dialog is shown"), p);
    shown->setChecked(true);
    auto* hidden = new QCheckBox(tr("Dialog is not shown"), p);
    // The two boxes are a legend. They ignore the mouse and the keyboard focus instead of being
    // disabled, so they keep the look of the boxes in the tree.
    for (QCheckBox* c : {shown, hidden}) {
        c->setAttribute(Qt::WA_TransparentForMouseEvents);
        c->setFocusPolicy(Qt::NoFocus);
        legend->addWidget(c);
    }
    legend->addStretch();
    h->addLayout(legend);
    v->addLayout(h, 1);
    // The whole tree is one binding: loading rebuilds it from the store, and saving works on the
    // records that the last load left in m_dsa.
    m_bindings[gDSA].push_back({[this] { LoadDSA(); },
                                [this] {
                                    // the boxes into the records, then every dialog written
                                    for (int g = 0; g < tvDSA->topLevelItemCount() && g < int(m_dsa.size()); ++g) {
                                        QTreeWidgetItem* group = tvDSA->topLevelItem(g);
                                        for (int c = 0; c < group->childCount() && c < int(m_dsa[g].Children.size()); ++c)
                                            m_dsa[g].Children[c].Shown = group->child(c)->checkState(0) == Qt::Checked;
                                    }
                                    QStringList errors;
                                    SaveDSANodes(m_dsa, Settings().RegistryStore(), errors);
                                    // Errors are told here, one message each, and do not go into
                                    // SaveAll's list; the other groups are still saved.
                                    for (const QString& e : errors) Prompter().ShowMessage(e, this);
                                }});
}

void TfrmPreferences::LoadDSA() {
    QStringList errors;
    // Errors do not stop the load: they are told first, then the tree shows the records that were
    // returned.
    m_dsa = LoadDSANodes(Settings().RegistryStore(), errors);
    for (const QString& e : errors) Prompter().ShowMessage(e, this);
    tvDSA->clear();
    for (const TDSANode& group : m_dsa) {
        auto* g = new QTreeWidgetItem(tvDSA);
        g->setText(0, tr(group.Caption.toUtf8().constData()));
        // With the auto-tristate flag the group's box follows its children, and a click on it sets
        // them together. The group's own state is not stored; saving reads the children.
        g->setFlags(g->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
        for (const TDSANode& node : group.Children) {
            auto* item = new QTreeWidgetItem(g);
            item->setText(0, node.Caption);
            item->setData(0, Qt::UserRole, node.SubKey);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, node.Shown ? Qt::Checked : Qt::Unchecked);
        }
        // A group without children has nothing to derive a state from, so it gets one here and
        // with it a box to show.
        if (group.Children.empty()) g->setCheckState(0, Qt::Checked);
    }
    tvDSA->expandAll();
}

void TfrmPreferences::BuildNavigator() {
    // Both boxes of this page, the navigator's and the manager's, file their controls under
    // gNavigator and so load and save together.
    QWidget* p = NewPage(2, tr("DB Navigator & EM"),
                         tr("Here you can change the settings for the Database Navigators and Enterprise Manager. Settings will "
                            "take effect on re-opening the Enterprise Manager and on new connections."),
                         7910);
    QVBoxLayout* v = Body(2);
    auto* nav = new QGroupBox(tr("Database Navigator"), p);
    auto* nv = new QVBoxLayout(nav);
    QCheckBox* autoExpand = new QCheckBox(tr("Autoexpand and autocollapse tree"), nav);
    autoExpand->setObjectName(QStringLiteral("NavAutoExpand"));
    m_bindings[gNavigator].push_back({[autoExpand] { autoExpand->setChecked(SettingFlag(QStringLiteral("NavAutoExpand"))); },
                                      [autoExpand] {
                                          SetSettingText(QStringLiteral("NavAutoExpand"), autoExpand->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
                                      }});
    nv->addWidget(autoExpand);
    // The second text of each pair is the lookup key of the setting and has to be kept letter for
    // letter, whatever its spelling. A changed key finds no setting, and the box would then read
    // as unchecked and save nothing.
    const std::pair<const char*, const char*> checks[] = {
        {"Autoexpand fields for tables, views and referential constraints", "NavAutoExpandFields"},
        {"Seperate constraint nodes", "NavSeperateConstraintNodes"},
        {"Show system generated index names for constraints", "NavShowSystemIndices"},
        {"Show indexed columns in indices", "NavShowIndexFields"},
        {"Show datatypes for domains/columns", "NavShowDatatypes"},
        {"Show procedure/function parameters", "NavShowParameters"},
        {"Start docked", "NavStartDocked"},
        {"Show horizontal scrollbar", "NavShowHorizontalScrollbar"},
        {"Auto scroll on focus", "NavAutoScrollOnFocus"},
        {"Auto show/hide object description", "NavAutoShowDescription"},
        {"Order by Primary Key on Quick Browse", "NavQuickBrowseByPK"},
    };
    for (const auto& c : checks) nv->addWidget(Check(nav, gNavigator, tr(c.first), QLatin1String(c.second)));
    auto* dbl = new QHBoxLayout;
    dbl->addWidget(new QLabel(tr("Default action for doubleclick on tables/views: "), nav));
    dbl->addWidget(ComboByText(nav, gNavigator, QStringLiteral("NavDefaultTableDblClickAction"), {tr("Edit"), tr("Browse")}));
    dbl->addStretch();
    nv->addLayout(dbl);
    auto* colors = new QHBoxLayout;
    colors->addWidget(new QLabel(tr("Tree colors:"), nav));
    const std::pair<const char*, const char*> swatches[] = {
        {"Background Color", "NavColor1"}, {"Font Color", "NavColor2"}, {"Addition Font Color", "NavColor3"}};
    for (const auto& s : swatches) {
        colors->addWidget(Swatch(nav, gNavigator, QLatin1String(s.second)));
        colors->addWidget(new QLabel(tr(s.first), nav));
    }
    colors->addStretch();
    nv->addLayout(colors);
    v->addWidget(nav);
    auto* em = new QGroupBox(tr("Enterprise Manager"), p);
    auto* ev = new QVBoxLayout(em);
    ev->addWidget(Check(em, gNavigator, tr("Start docked"), QStringLiteral("EMStartDocked")));
    ev->addWidget(Check(em, gNavigator, tr("Don't re-expand tree upon application start"), QStringLiteral("EMNeverReExpandServers")));
    v->addWidget(em);
    v->addStretch();
}

// Redraws the sample grid at the font size in the edit. It runs on each change of the text and
// once at the end of LoadAll, as a load that leaves the text unchanged sends no signal.
void TfrmPreferences::ApplyGridFontSize() {
    auto* edit = findChild<QLineEdit*>(QStringLiteral("EditorGridFontSize"));
    bool ok = false;
    int size = edit ? edit->text().toInt(&ok) : 8;
    // An empty, unreadable, zero or negative size, or a missing edit, shows the sample at 8
    // points; the text in the edit is left as it is.
    if (!ok || size <= 0) size = 8;
    QFont f = grdFontExample->font();
    f.setPointSize(size);
    grdFontExample->setFont(f);
    // The row height comes from the pixel size of the resolved font plus 3: a font of 11 pixels
    // gives rows of 14 and a header of 15.
    const int rowHeight = QFontInfo(f).pixelSize() + 3;
    // the header's own minimum would keep small sizes from showing
    grdFontExample->verticalHeader()->setMinimumSectionSize(1);
    grdFontExample->verticalHeader()->setDefaultSectionSize(rowHeight);
    grdFontExample->horizontalHeader()->setFixedHeight(rowHeight + 1);
    grdFontExample->horizontalHeader()->setFont(f);
}

void TfrmPreferences::BuildEditors() {
    QWidget* p = NewPage(3, tr("Editors"), tr("Here you can change the settings for the data grids and the SQL and script editors."), 7920);
    QVBoxLayout* v = Body(3);
    auto* grids = new QGroupBox(tr("Data grids"), p);
    auto* gl = new QGridLayout(grids);
    // The bounds are given twice, to IntEdit as properties and to UpDown for the buttons; change
    // both together.
    QLineEdit* size = IntEdit(grids, gEditors, QStringLiteral("EditorGridFontSize"), 6, 20, true);
    gl->addWidget(new QLabel(tr("Font size"), grids), 0, 0);
    gl->addWidget(UpDown(size, 6, 20, grids), 0, 1);
    gl->addWidget(new QLabel(tr("Automatic column resize"), grids), 1, 0);
    gl->addWidget(ComboByIndex(grids, gEditors, QStringLiteral("EditorGridResizeMode"),
                               {tr("None"), tr("To Header"), tr("Current Row-data"), tr("Header or Row-data (min)"),
                                tr("Header or Row-data (max)")}),
                  1, 1);
    grdFontExample = new QTableWidget(2, 1, grids);
    grdFontExample->setObjectName(QStringLiteral("grdFontExample"));
    grdFontExample->setHorizontalHeaderLabels({tr("Fontsize Example")});
    grdFontExample->setItem(0, 0, new QTableWidgetItem(tr("Fontsize Example")));
    grdFontExample->verticalHeader()->hide();
    grdFontExample->setMinimumWidth(180);
    grdFontExample->setMaximumHeight(90);
    grdFontExample->horizontalHeader()->setStretchLastSection(true);
    gl->addWidget(grdFontExample, 0, 2, 2, 1);
    // textChanged covers typing, the up-down buttons and the load, so the sample follows in every
    // case.
    connect(size, &QLineEdit::textChanged, this, [this] { ApplyGridFontSize(); });
    v->addWidget(grids);
    auto* sql = new QGroupBox(tr("SQL Editor"), p);
    auto* sv = new QVBoxLayout(sql);
    sv->addWidget(Check(sql, gEditors, tr("Empty line is statement separator"), QStringLiteral("SQLEditorEmptyLineIsSeparator")));
    sv->addWidget(Check(sql, gEditors, tr("Show \"switch connection\" box"), QStringLiteral("SQLEditorShowSwitchConnectionBox")));
    v->addWidget(sql);
    auto* ac = new QGroupBox(tr("AutoClose && AutoEnclose"), p);
    auto* av = new QVBoxLayout(ac);
    grdAutoClose = new QTableWidget(5, 4, ac);
    grdAutoClose->setObjectName(QStringLiteral("grdAutoClose"));
    grdAutoClose->setHorizontalHeaderLabels({tr("AutoClose Item"), tr("Active"), tr("New Line"), tr("Enclose")});
    grdAutoClose->verticalHeader()->hide();
    grdAutoClose->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // The three names of a row match the columns Active, New Line and Enclose, in that order. A
    // null name means that the pair has no such option.
    struct TRow {
        const char* Caption;
        const char* Settings[3];
    };
    static const TRow rows[] = {
        {"Close ( with )", {"AutoCloseBracket", "AutoCloseBracketNewLine", "AutoEncloseBracket"}},
        {"Close [ with ]", {"AutoCloseSquareBracket", nullptr, "AutoEncloseSquareBracket"}},
        {"Close ' with '", {"AutoCloseQuote", nullptr, "AutoEncloseQuote"}},
        {"Close \" with \"", {"AutoCloseDoubleQuote", nullptr, "AutoEncloseDoubleQuote"}},
        {"Close ` with `", {"AutoCloseBackTick", nullptr, "AutoEncloseBackTick"}},
    };
    // The literal 5 here, in the table's size and in the height below has to follow the number of
    // entries in rows.
    for (int r = 0; r < 5; ++r) {
        auto* caption = new QTableWidgetItem(QLatin1String(rows[r].Caption));
        caption->setFlags(Qt::ItemIsEnabled);
        grdAutoClose->setItem(r, 0, caption);
        for (int c = 0; c < 3; ++c) {
            auto* cell = new QTableWidgetItem;
            // Without a setting the cell gets no flags and no binding, so it shows no box and
            // cannot be clicked. The New Line column is used by the first row alone.
            if (!rows[r].Settings[c]) {
                cell->setFlags(Qt::NoItemFlags);
                grdAutoClose->setItem(r, c + 1, cell);
                continue;
            }
            cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            // The table takes the item over, and the binding keeps its raw pointer. The items must
            // therefore stay in the table for the life of the dialog.
            grdAutoClose->setItem(r, c + 1, cell);
            const QString setting = QLatin1String(rows[r].Settings[c]);
            m_bindings[gEditors].push_back({[cell, setting] { cell->setCheckState(SettingFlag(setting) ? Qt::Checked : Qt::Unchecked); },
                                            [cell, setting] { SetSettingFlag(setting, cell->checkState() == Qt::Checked); }});
        }
    }
    // Room for the header and five rows, so the table needs no scroll bar: a header of 24 and rows
    // of 30 give 24 + 150 + 4 = 178.
    grdAutoClose->setMinimumHeight(grdAutoClose->horizontalHeader()->height() + 5 * grdAutoClose->verticalHeader()->defaultSectionSize() + 4);
    av->addWidget(grdAutoClose);
    v->addWidget(ac);
    v->addStretch();
}

void TfrmPreferences::BuildObjectEditors() {
    QWidget* p = NewPage(5, tr("Object Editors"),
                         tr("Here you can change the settings for the object editors (Table Editor, Index Editor etc...)"), 7924);
    QVBoxLayout* v = Body(5);
    auto* colors = new QHBoxLayout;
    colors->addWidget(new QLabel(tr("Grid Colors:"), p));
    const std::pair<const char*, const char*> swatches[] = {{"Grid Color 1", "TableEditorColorGrid1"},
                                                            {"Grid Color 2", "TableEditorColorGrid2"},
                                                            {"Grid Selected Row Color", "TableEditorColorGrid3"}};
    for (const auto& s : swatches) {
        colors->addWidget(Swatch(p, gObjectEditors, QLatin1String(s.second)));
        colors->addWidget(new QLabel(tr(s.first), p));
    }
    colors->addStretch();
    v->addLayout(colors);
    QCheckBox* pk = Check(p, gObjectEditors, tr("Automatic Primary Key Constraint naming"), QStringLiteral("AutomaticPKNaming"));
    pk->setToolTip(tr("Name the primary key constraint PK_<tablename>?"));
    // The navigator page stores it too
    m_bindings[gNavigator].push_back({nullptr, [pk] { SetSettingFlag(QStringLiteral("AutomaticPKNaming"), pk->isChecked()); }});
    v->addWidget(pk);
    v->addWidget(Check(p, gObjectEditors, tr("Order data by Primary Key in Data grid"), QStringLiteral("TableEditorOrderByPK")));
    v->addWidget(Check(p, gObjectEditors, tr("Show Table Objects metadata statements"), QStringLiteral("TableEditorShowDDLForSubObjects")));
    auto* proc = new QGroupBox(tr("Procedure Editor"), p);
    auto* pv = new QVBoxLayout(proc);
    pv->addWidget(Check(proc, gObjectEditors, tr("Show domains in the datatype drop down box?"), QStringLiteral("ProcEditorShowDomains")));
    v->addWidget(proc);
    v->addStretch();
}

void TfrmPreferences::BuildInsight() {
    QWidget* p = NewPage(6, tr("SQL Insight"),
                         tr("These settings are specific to the SQL Insight tool. SQL Insight allows you to select objects from a "
                            "drop box when writing queries."),
                         7920);
    QVBoxLayout* v = Body(6);
    QCheckBox* on = Check(p, gEditors, tr("Use SQL Insight in code editors"), QStringLiteral("EditorCodeCompletionOn"));
    QCheckBox* noScript = Check(p, gEditors, tr("No automatic SQL Insight in the Script Editor"), QStringLiteral("SQLEditorNoCodeCompletionInScript"));
    v->addWidget(on);
    v->addWidget(noScript);
    connect(on, &QCheckBox::toggled, noScript, &QWidget::setEnabled);
    // Needed beside the connection, because a stored "0" leaves the first box unchecked as it
    // began and sends no toggled; the second box would then stay enabled.
    m_bindings[gEditors].push_back({[on, noScript] { noScript->setEnabled(on->isChecked()); }, nullptr});
    v->addWidget(Check(p, gEditors, tr("Include system tables and/or views"), QStringLiteral("EditorCodeCompletionIncludeSystemRelations")));
    v->addWidget(Check(p, gEditors, tr("Disable timer, force only (ctrl+space)"), QStringLiteral("EditorCodeCompletionForceOnly")));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(tr("Delay"), p));
    tbDelay = new QSlider(Qt::Horizontal, p);
    tbDelay->setObjectName(QStringLiteral("EditorCodeCompletionDelay"));
    // Milliseconds. The slider holds each value to this range, so a stored "9000" loads as 5000
    // and is saved as 5000 on OK.
    tbDelay->setRange(500, 5000);
    tbDelay->setSingleStep(100);
    tbDelay->setPageStep(500);
    tbDelay->setTickInterval(500);
    tbDelay->setTickPosition(QSlider::TicksBelow);
    lblDelay = new QLabel(p);
    lblDelay->setObjectName(QStringLiteral("lblDelay"));
    lblDelay->setMinimumWidth(70);
    row->addWidget(tbDelay, 1);
    row->addWidget(lblDelay);
    v->addLayout(row);
    // A value off the hundreds, say 1234 from a drag, is set again as its snapped value. That
    // sends the signal a second time, and the inner call writes the label. This relies on
    // SnapToHundred leaving its own result unchanged; otherwise the calls would go on.
    connect(tbDelay, &QSlider::valueChanged, this, [this](int value) {
        const int snapped = SnapToHundred(value);
        if (snapped != value) {
            tbDelay->setValue(snapped);
            return;
        }
        lblDelay->setText(QString::asprintf("%d ms", snapped));
    });
    // An unreadable delay loads as 500. The label is written here too, because the slider already
    // stands at 500 after setRange, and setting 500 again sends no valueChanged.
    m_bindings[gEditors].push_back({[this] {
                                        bool ok = false;
                                        const int value = SettingText(QStringLiteral("EditorCodeCompletionDelay")).toInt(&ok);
                                        tbDelay->setValue(ok ? value : 500);
                                        lblDelay->setText(QString::asprintf("%d ms", tbDelay->value()));
                                    },
                                    [this] { SetSettingText(QStringLiteral("EditorCodeCompletionDelay"), QString::number(tbDelay->value())); }});
    v->addStretch();
}

void TfrmPreferences::BuildTemplates() {
    // A page of text alone, with no controls and no bindings, so it has nothing to load or save.
    NewPage(7, tr("Templates"), tr("Templates help you start new objects and code."), 0);
    QVBoxLayout* v = Body(7);
    QWidget* p = v->parentWidget();
    const std::pair<const char*, const char*> kinds[] = {
        {"Object Templates", "Templates for Views, Stored Procedures and Triggers. Use these for a consistent start when creating a new object."},
        {"Code Templates", "Short names that expand to code in the editors (Ctrl+J)."},
        {"Name Templates", "When creating some new objects, these naming templates will be used. You can always modify them if you like."}};
    for (const auto& k : kinds) {
        auto* l = new QLabel(tr(k.first), p);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        v->addWidget(l);
        v->addWidget(Label(tr(k.second), p));
    }
    v->addStretch();
}

void TfrmPreferences::BuildScript() {
    QWidget* p = NewPage(14, tr("Script"),
                         tr("Here you can change the general settings related script creation and other metadata output"), 0);
    QVBoxLayout* v = Body(14);
    // The two script options are filed under gEditors, so they are saved before SaveAll refreshes
    // the open editors.
    v->addWidget(Check(p, gEditors, tr("Show Abort/Ignore dialog on Script Errors"), QStringLiteral("SQLEditorShowDialogOnScriptError")));
    v->addWidget(Check(p, gEditors, tr("Auto show Server Output when running scripts"), QStringLiteral("SQLEditorAutoShowServerOutput")));
    v->addStretch();
}

void TfrmPreferences::BuildNameTemplates() {
    QWidget* p = NewPage(10, tr("Name Templates"),
                         tr("When creating some new objects, these naming templates will be used. You can always modify them if you like."),
                         7951);
    QVBoxLayout* v = Body(10);
    static const std::pair<const char*, const char*> rows[] = {
        {"Unique Constraint", "TempConstraintUnique"},
        {"Primary Key Constraint", "TempConstraintPrimKey"},
        {"Check Constraint", "TempConstraintCheck"},
        {"Foreign Key Constraint", "TempConstraintFK"},
        {"Auto Index Field ASCending", "TempAutoIndexASC"},
        {"Auto Index Field DESCending", "TempAutoIndexDESC"},
        {"Auto Increment Trigger", "TempAutoIncTrigger"},
        {"Auto Increment Generator", "TempAutoIncGen"},
        {"Auto Upper Field", "TempAutoUPPERField"},
        {"SUID - Select Procedure", "TempSUIDProcS"},
        {"SUID - Update Procedure", "TempSUIDProcU"},
        {"SUID - Insert Procedure", "TempSUIDProcI"},
        {"SUID - Delete Procedure", "TempSUIDProcD"},
        {"SUID - Insert/Update Procedure", "TempSUIDProcIU"},
        {"Domain", "TempNameDOM"},
        {"Table", "TempNameTAB"},
        {"View", "TempNameVW"},
        {"Trigger", "TempTrigger"},
        {"Stored Procedure", "TempNameSP"},
        {"Stored Function", "TempNameSF"},
        {"Sequence (Generator)", "TempNameSEQ"},
        {"External Function", "TempNameEF"},
        {"Exception", "TempNameEX"},
        {"Index", "TempNameIX"},
        {"Rule", "TempNameRUL"},
        {"Default", "TempNameDEF"},
        {"Code Variable", "TempNameCODEVAR"},
        {"Input Parameter", "TempNameINPUTPARAM"},
        {"Output Parameter", "TempNameOUTPUTPARAM"},
        {"In/Out Parameter", "TempNameINOUTPARAM"},
    };
    // 30 is the number of entries in rows. The size of the table and the loop both use the
    // literal, so an added template has to raise both.
    grdNameTemplates = new QTableWidget(30, 2, p);
    grdNameTemplates->setObjectName(QStringLiteral("grdNameTemplates"));
    grdNameTemplates->setHorizontalHeaderLabels({tr("Template Name"), tr("Template Value")});
    grdNameTemplates->verticalHeader()->hide();
    grdNameTemplates->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grdNameTemplates->verticalHeader()->setDefaultSectionSize(grdNameTemplates->fontMetrics().height() + 6);
    for (int r = 0; r < 30; ++r) {
        auto* name = new QTableWidgetItem(tr(rows[r].first));
        // Enabled without the editable flag, so the name cannot be changed. The value item keeps
        // the default flags and is edited in place.
        name->setFlags(Qt::ItemIsEnabled);
        grdNameTemplates->setItem(r, 0, name);
        auto* value = new QTableWidgetItem;
        grdNameTemplates->setItem(r, 1, value);
        const QString setting = QLatin1String(rows[r].second);
        // An emptied value is saved as an empty text; no default is put back.
        m_bindings[gTemplates].push_back({[value, setting] { value->setText(SettingText(setting)); },
                                          [value, setting] { SetSettingText(setting, value->text()); }});
    }
    v->addWidget(grdNameTemplates, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(tr("%SHORTTAB% number of characters"), p));
    // IntEdit first makes and binds the edit with the page as parent, then UpDown takes it into
    // its box. The binding keeps working, since it holds the edit itself and not its place.
    row->addWidget(UpDown(IntEdit(p, gTemplates, QStringLiteral("TempShortNameChars"), 0, 68, true), 0, 68, p));
    row->addStretch();
    v->addLayout(row);
    v->addWidget(Label(tr("Use %TAB% or %SHORTTAB% for table name, %FIELD% for field names."), p));
    v->addWidget(Label(tr("For Foreign Key Constraints, use %REFTAB% for the refered table."), p));
}

// Used by the folder button and by the shared-catalogs box. Cancel leaves the folder text as it
// was. The edit is found by its setting name and not tested for null, so it depends on BuildTools
// having made it.
void TfrmPreferences::BrowseSharedFolder() {
    auto* edit = findChild<QLineEdit*>(QStringLiteral("CatalogSharedFolder"));
    m_browse->StartingFolder = edit->text();
    if (!m_browse->Execute()) return;
    QString folder = m_browse->SelectedFolder();
    // The folder is put in the edit with one closing slash: "/data/cat" becomes "/data/cat/", and
    // "/" stays as it is.
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    edit->setText(folder);
}

void TfrmPreferences::BuildTools() {
    QWidget* p = NewPage(11, tr("Tools"), tr("Here you can change the settings for several Tools found under the Tools menu item"), 7960);
    QVBoxLayout* v = Body(11);
    auto* describe = new QGroupBox(tr("Describe Companion"), p);
    auto* dv = new QVBoxLayout(describe);
    dv->addWidget(Check(describe, gTools, tr("Sort items in list"), QStringLiteral("DescribeSorted")));
    dv->addWidget(Check(describe, gTools, tr("Add 'newline' after every field dragged to the SQL/Script Editor"), QStringLiteral("DescribeDragFeedLine")));
    dv->addWidget(Check(describe, gTools, tr("Dock when opening"), QStringLiteral("DescribeDocked")));
    v->addWidget(describe);
    auto* rec = new QGroupBox(tr("Statement Recorder"), p);
    auto* rv = new QVBoxLayout(rec);
    rv->addWidget(Check(rec, gTools, tr("Record DDL statements"), QStringLiteral("RecRecordDDL")));
    rv->addWidget(Check(rec, gTools, tr("Record DML statements"), QStringLiteral("RecRecordDML")));
    v->addWidget(rec);
    auto* cat = new QGroupBox(tr("SQL and Code Catalog"), p);
    auto* cv = new QVBoxLayout(cat);
    cv->addWidget(Check(cat, gTools, tr("Autopopup SQL Catalog when SQL Editor is started"), QStringLiteral("AutoPopupSQLCatalog")));
    cv->addWidget(Check(cat, gTools, tr("Dock SQL Catalog when opening"), QStringLiteral("SQLCatalogDocked")));
    cv->addWidget(Check(cat, gTools, tr("Dock Code Catalog when opening"), QStringLiteral("CodeCatalogDocked")));
    // Made by hand and not through Check, because its save step has to look at the folder as well.
    auto* shared = new QCheckBox(tr("Use Shared Catalogs"), cat);
    shared->setObjectName(QStringLiteral("CatalogUsedSharedCatalogs"));
    cv->addWidget(shared);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(tr("Folder"), cat));
    QLineEdit* folder = Edit(cat, gTools, QStringLiteral("CatalogSharedFolder"));
    row->addWidget(folder, 1);
    btnSharedFolder = new QToolButton(cat);
    btnSharedFolder->setObjectName(QStringLiteral("btnSharedFolder"));
    btnSharedFolder->setText(QStringLiteral("..."));
    row->addWidget(btnSharedFolder);
    cv->addLayout(row);
    connect(btnSharedFolder, &QToolButton::clicked, this, &TfrmPreferences::BrowseSharedFolder);
    connect(shared, &QCheckBox::toggled, this, [this, shared, folder](bool on) {
        // The focus test tells a click from a load. setChecked in LoadAll sends toggled too, and
        // with an empty folder it would open the folder dialog before the preferences are even
        // shown.
        if (on && folder->text().isEmpty() && shared->hasFocus()) BrowseSharedFolder();
    });
    m_bindings[gTools].push_back({[shared] { shared->setChecked(SettingFlag(QStringLiteral("CatalogUsedSharedCatalogs"))); },
                                  [shared, folder] {
                                      // The flag is stored as on only when the trimmed folder
                                      // names an existing directory. With the box ticked and the
                                      // folder "/no/such" the setting becomes "0". The folder's
                                      // own text is still saved as typed, through its Edit
                                      // binding.
                                      const QString f = folder->text().trimmed();
                                      SetSettingFlag(QStringLiteral("CatalogUsedSharedCatalogs"),
                                                     shared->isChecked() && !f.isEmpty() && QFileInfo(f).isDir());
                                  }});
    v->addWidget(cat);
    auto* clip = new QGroupBox(tr("Multi-Level Clipboard"), p);
    auto* kv = new QHBoxLayout(clip);
    kv->addWidget(new QLabel(tr("Maximum number of entries"), clip));
    // Built without IntEdit, whose binding would save the text as typed; this maximum has its own
    // save step below.
    auto* max = new QLineEdit(clip);
    max->setObjectName(QStringLiteral("ClipboardMaxEntries"));
    max->setValidator(DigitsValidator(max, false));
    kv->addWidget(UpDown(max, 1, 68, clip));
    // a maximum below 1 never reaches the store or the clipboard
    auto atLeastOne = [max] {
        // An empty text, "0" and a number too large for an int all give 1. The upper bound 68
        // limits the buttons alone: a typed "70" stays 70 and is saved.
        bool ok = false;
        const int n = max->text().toInt(&ok);
        return ok && n >= 1 ? n : 1;
    };
    // Rewrites the edit when the user leaves it or presses Enter, so the corrected number is seen
    // before OK. The save step applies the same rule again and does not depend on this one.
    connect(max, &QLineEdit::editingFinished, max, [max, atLeastOne] { max->setText(QString::number(atLeastOne())); });
    m_bindings[gTools].push_back({[max] { max->setText(SettingText(QStringLiteral("ClipboardMaxEntries"))); },
                                  [atLeastOne] { SetSettingText(QStringLiteral("ClipboardMaxEntries"), QString::number(atLeastOne())); }});
    kv->addWidget(Check(clip, gTools, tr("Enable at startup"), QStringLiteral("ClipboardEnabled")));
    kv->addStretch();
    v->addWidget(clip);
    v->addStretch();
}

void TfrmPreferences::BuildDataPump() {
    QWidget* p = NewPage(12, tr("DataPump"),
                         tr("Here you can change the default options for the DataPump tool. These options will be set after "
                            "connecting to the target datasource and can be overridden in the \"Options\" tab of the DataPump user "
                            "interface."),
                         7960);
    QVBoxLayout* v = Body(12);
    v->addWidget(Check(p, gDataPump, tr("Use default options"), QStringLiteral("DPUseDefaultOptions")));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(tr("Records per single transaction "), p));
    // With an empty edit either button gives 0, the low bound, which is a value of its own here.
    row->addWidget(UpDown(IntEdit(p, gDataPump, QStringLiteral("DPDefaultRecordsPerTransaction"), 0, 2147483647, true), 0, 2147483647, p));
    row->addWidget(new QLabel(tr("(0 means all records inside one transaction)"), p));
    row->addStretch();
    v->addLayout(row);
    v->addWidget(Check(p, gDataPump, tr("Transfer all data (for all tables) in a single transaction"), QStringLiteral("DPDefaultTransferAllInSingleTransaction")));
    v->addWidget(Check(p, gDataPump, tr("Do not COMMIT if an error occurred"), QStringLiteral("DPDefaultDontCommitOnError")));
    v->addWidget(Check(p, gDataPump, tr("Empty tables before data-transfer start (in reverse order)"), QStringLiteral("DPDefaultEmptyTablesBeforeTransfer")));
    auto* db = new QGroupBox(tr("Database Specific Options"), p);
    auto* dv = new QVBoxLayout(db);
    dv->addWidget(Label(tr("These options will be set after connecting to the target datasource and only when the target "
                           "datasource supports them."),
                        db));
    dv->addWidget(Check(db, gDataPump, tr("Disable (user defined) indices"), QStringLiteral("DPDefaultDisableIndices")));
    dv->addWidget(Check(db, gDataPump, tr("Disable triggers"), QStringLiteral("DPDefaultDisableTriggers")));
    dv->addWidget(Check(db, gDataPump, tr("Disable constraints"), QStringLiteral("DPDefaultDisableConstraints")));
    v->addWidget(db);
    v->addStretch();
}

void TfrmPreferences::BuildVQB() {
    QWidget* p = NewPage(13, tr("Visual Query Builder"), tr("Here you can change the formatting options for the Visual Query Builder"), 7960);
    QVBoxLayout* v = Body(13);
    auto* row = new QHBoxLayout;
    QCheckBox* wrap = Check(p, gVQB, tr("Enable word wrap"), QStringLiteral("VQBWordWrapEnabled"));
    row->addWidget(wrap);
    row->addWidget(new QLabel(tr("Max. characters at line "), p));
    // The spin box enforces its range, unlike the line edits with buttons: a missing or unreadable
    // width reads as 0 and is raised to 20.
    auto* at = new QSpinBox(p);
    at->setObjectName(QStringLiteral("VQBWordWrapAt"));
    at->setRange(20, 100000);
    row->addWidget(at);
    row->addStretch();
    v->addLayout(row);
    connect(wrap, &QCheckBox::toggled, at, [at](bool on) { at->setEnabled(!on); });
    m_bindings[gVQB].push_back({[at, wrap] {
                                    at->setValue(SettingText(QStringLiteral("VQBWordWrapAt")).toInt());
                                    // The load step sets the state itself, as toggled is sent only
                                    // when the word wrap box changes.
                                    at->setEnabled(!wrap->isChecked());
                                },
                                [at] { SetSettingText(QStringLiteral("VQBWordWrapAt"), QString::number(at->value())); }});
    auto* kc = new QHBoxLayout;
    kc->addWidget(new QLabel(tr("Keyword case"), p));
    kc->addWidget(ComboByIndex(p, gVQB, QStringLiteral("VQBKeywordCase"), {tr("First Character Uppercase"), tr("Uppercase"), tr("Lowercase")}));
    kc->addStretch();
    v->addLayout(kc);
    auto* fmt = new QGroupBox(tr("SQL Formatting"), p);
    auto* fv = new QVBoxLayout(fmt);
    // One row of the formatting grid. Stem is the middle part of three setting names, one for each
    // column; Number picks a spin box over a check box.
    struct TRow {
        const char* Caption;
        const char* Stem;  // nullptr: a heading
        bool Number;
    };
    static const TRow rows[] = {
        {"Start parts from new lines", "GeneralStartPartsFromNewLines", false},
        {"Insert new line after part keywords", "GeneralInsertNewLineAfterPartKeywords", false},
        {"Global Indent", "GeneralGlobalIndent", true},
        {"Part Indent", "GeneralPartIndent", true},
        {"SELECT", nullptr, false},
        {"Insert new line after each select list item", "SelectInsertNewLineAfterItems", false},
        {"FROM", nullptr, false},
        {"Insert new line after each data source item", "FromInsertNewLineAfterItems", false},
        {"Insert new line after each JOIN keyword", "FromInsertNewLineAfterJoin", false},
        {"WHERE", nullptr, false},
        {"Insert new line after top-most logical operators", "WhereInsertNewLineAfterItems", false},
        {"Insert new line after the rest of logical operators", "WhereInsertNewLineAfterRest", false},
        {"Indent for nested conditions", "WhereIndentForNested", true},
        {"GROUP BY", nullptr, false},
        {"Insert new line after each group list item", "GroupByInsertNewLineAfterItems", false},
        {"HAVING", nullptr, false},
        {"Insert new line after top-most logical operators", "HavingInsertNewLineAfterItems", false},
        {"Insert new line after the rest of logical operators", "HavingInsertNewLineAfterRest", false},
        {"Indent for nested conditions", "HavingIndentForNested", true},
    };
    // 19 is the number of entries in rows, headings included; the two loops below use the same
    // literal.
    grdVQB = new QTableWidget(19, 3, fmt);
    grdVQB->setObjectName(QStringLiteral("grdVQB"));
    grdVQB->setHorizontalHeaderLabels({tr("Main Query"), tr("Sub Query"), tr("Derived Table")});
    QStringList captions;
    for (const TRow& r : rows) captions << tr(r.Caption);
    // Setting the labels also creates the header items that the last loop makes bold.
    grdVQB->setVerticalHeaderLabels(captions);
    grdVQB->verticalHeader()->setDefaultSectionSize(grdVQB->fontMetrics().height() + 8);
    grdVQB->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    for (int r = 0; r < 19; ++r) {
        for (int c = 0; c < 3; ++c) {
            // Heading rows get flat cells in the button colour, with no flags and no binding.
            if (!rows[r].Stem) {
                auto* heading = new QTableWidgetItem;
                heading->setFlags(Qt::NoItemFlags);
                heading->setBackground(palette().color(QPalette::Button));
                grdVQB->setItem(r, c, heading);
                continue;
            }
            // The stem goes between the prefix and the column number counted from 1: "Global
            // Indent" under "Sub Query" is column 1 and becomes "VQBGeneralGlobalIndent2".
            const QString setting = QStringLiteral("VQB%1%2").arg(QLatin1String(rows[r].Stem)).arg(c + 1);
            if (rows[r].Number) {
                auto* spin = new QSpinBox(grdVQB);
                spin->setObjectName(setting);
                // Values outside the range are pulled in on load: a missing setting shows 0 and a
                // stored "1500" shows 999, which is then what gets saved.
                spin->setRange(0, 999);
                spin->setFrame(false);
                grdVQB->setCellWidget(r, c, spin);
                m_bindings[gVQB].push_back({[spin, setting] { spin->setValue(SettingText(setting).toInt()); },
                                            [spin, setting] { SetSettingText(setting, QString::number(spin->value())); }});
            } else {
                auto* cell = new QTableWidgetItem;
                cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
                grdVQB->setItem(r, c, cell);
                m_bindings[gVQB].push_back({[cell, setting] { cell->setCheckState(SettingFlag(setting) ? Qt::Checked : Qt::Unchecked); },
                                            [cell, setting] { SetSettingFlag(setting, cell->checkState() == Qt::Checked); }});
            }
        }
    }
    // heading rows raised
    for (int r = 0; r < 19; ++r) {
        if (rows[r].Stem) continue;
        if (QTableWidgetItem* head = grdVQB->verticalHeaderItem(r)) {
            QFont f = head->font();
            f.setBold(true);
            head->setFont(f);
        }
    }
    fv->addWidget(grdVQB);
    v->addWidget(fmt, 1);
}

void TfrmPreferences::BuildEngines() {
    NewPage(15, tr("DB Engine Specific"), tr("Here you can change options that only apply to a single database engine."), 0);
    // This page only points to its subitems; the settings are on pages 16 to 19 and 21.
    Body(15)->addWidget(Label(tr("Please select a subitem at the left."), Body(15)->parentWidget()));
    Body(15)->addStretch();
    // What differs between two pages of the same layout: the page number, the heading, the binding
    // group and the names of four settings.
    struct TBorland {
        int Index;
        const char* Heading;
        TGroup Group;
        const char* Dialect;
        const char* Clone;
        const char* TableName;
        const char* Upper;
    };
    // The names are looked up exactly as written. One of them has a space inside, which is part of
    // the key and must stay.
    const TBorland borland[] = {
        {16, "Borland InterBase Specific", gIB, "IBDefaultDialect", "SQLEditorBorland InterBaseCloneConnection", "IBShowTableNameWithIndex", "IBUseUpperCaseByDefault"},
        {17, "Firebird Specific", gFB, "FBDefaultDialect", "SQLEditorFirebirdCloneConnection", "FBShowTableNameWithIndex", "FBUseUpperCaseByDefault"},
    };
    for (const TBorland& b : borland) {
        QWidget* p = NewPage(b.Index, tr(b.Heading), QString(), 0);
        QVBoxLayout* v = Body(b.Index);
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(tr("Default dialect"), p));
        // Chosen by text, so the setting holds "1" or "3" itself and not the position in the list.
        row->addWidget(ComboByText(p, b.Group, QLatin1String(b.Dialect), {QStringLiteral("1"), QStringLiteral("3")}));
        row->addStretch();
        v->addLayout(row);
        v->addWidget(Check(p, b.Group, tr("Use a connection per SQL/Script Editor"), QLatin1String(b.Clone)));
        v->addWidget(Check(p, b.Group, tr("Show table name prefix for indices in Database Navigator"), QLatin1String(b.TableName)));
        v->addWidget(Check(p, b.Group, tr("Use uppercase identifiers by default"), QLatin1String(b.Upper)));
        v->addStretch();
    }
    QWidget* ms = NewPage(18, tr("MS SQLServer Specific"), QString(), 0);
    Body(18)->addWidget(Check(ms, gMS, tr("Use uppercase identifiers by default"), QStringLiteral("MSUseUpperCaseByDefault")));
    Body(18)->addWidget(Check(ms, gMS, tr("Show object owner in Database Navigator, Describe Companion and Editors"), QStringLiteral("MSShowOwnerInDBNav")));
    Body(18)->addStretch();
    QWidget* my = NewPage(19, tr("MySQL Specific"), QString(), 0);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(tr("Default table type"), my));
    // Stored as a position from 0, so "2" stands for the third entry and the order of the list
    // must not change.
    row->addWidget(ComboByIndex(my, gMy, QStringLiteral("MyDefaultTableType"),
                                {QStringLiteral("Berkeley DB"), QStringLiteral("InnoDB"), QStringLiteral("MyISAM"), QStringLiteral("Merge"),
                                 QStringLiteral("Heap"), QStringLiteral("ISAM")}));
    row->addStretch();
    Body(19)->addLayout(row);
    Body(19)->addStretch();
    QWidget* nx = NewPage(21, tr("NexusDB Specific"), QString(), 0);
    auto* nrow = new QHBoxLayout;
    nrow->addWidget(new QLabel(tr("Query timeout"), nx));
    // The low bound -1 has a meaning here, so the edit accepts a minus. From 0 the down button
    // gives -1 and then stays there.
    nrow->addWidget(UpDown(IntEdit(nx, gNx, QStringLiteral("NexusDBTimeout"), -1, 2147483647, true, true), -1, 2147483647, nx));
    nrow->addWidget(new QLabel(tr("seconds ( -1 = default. 0 = no timeout)"), nx));
    nrow->addStretch();
    Body(21)->addLayout(nrow);
    Body(21)->addWidget(Check(nx, gNx, tr("Use \"live\" queries in the SQL Editor"), QStringLiteral("NexusDBRequestLive")));
    Body(21)->addStretch();
}

// ---- Load, OK, close ------------------------------------------------------------------------------

void TfrmPreferences::LoadAll() {
    // Each group has to be in this list and in the one in SaveAll. A group missing here would open
    // with empty controls, and OK would then save those over the stored values.
    static const TGroup order[] = {gGeneral, gDSA, gNavigator, gTemplates, gEditors, gTools, gVQB,
                                   gDataPump, gObjectEditors, gIB, gFB, gMS, gMy, gNx};
    for (TGroup g : order)
        for (const TBinding& b : m_bindings[g])
            if (b.Load) b.Load();
    // Comes last, so the sample is sized once even when the loaded font size left the edit's text
    // unchanged and sent no signal.
    ApplyGridFontSize();
}

// Saves group by group, writes the store and then brings the running program in line. Failures
// that are caught go into one list, so a failed template or a failed write does not keep the later
// steps from running.
void TfrmPreferences::SaveAll() {
    QStringList errors;
    static const TGroup order[] = {gGeneral, gDSA, gNavigator, gTemplates, gEditors, gObjectEditors, gTools,
                                   gVQB, gDataPump, gIB, gFB, gMS, gMy, gNx};
    for (TGroup g : order) {
        // The templates that are not plain bindings are stored first, then the name templates
        // through their bindings. Both report at the end through errors or not at all.
        if (g == gTemplates) SaveTemplates(errors);
        for (const TBinding& b : m_bindings[g])
            if (b.Save) b.Save();
        // Done as soon as the gEditors steps have run, since GetEditorSettings has to find the new
        // values. The groups after it in the list are not yet saved at this point.
        if (g == gEditors) {
            // open editors take the new colours
            for (QWidget* w : QApplication::allWidgets()) {
                auto* memo = qobject_cast<TSyntaxMemo*>(w);
                // The dialog's own sample editor is left out, as are editors without a syntax
                // parser, because the schema type is read from the parser.
                if (memo && memo != memoExample && memo->SyntaxParser()) GetEditorSettings(memo->SyntaxParser()->SchemaType, memo);
            }
        }
    }
    try {
        // A failed write is only noted here. The new values are already set in the running
        // settings, so the clipboard steps below use them all the same.
        Settings().WriteSettings();
    } catch (const Exception& e) {
        errors << e.Message();
    }
    // the clipboard takes its new size and state at once
    if (TClipboardWatcher* watcher = ClipboardWatcher()) {
        try {
            // The maximum was saved through atLeastOne, so it is 1 or more when the setting
            // exists. An Exception from the watcher is dropped, so the enabled state and the
            // messages below still follow.
            watcher->SetMaxItems(SettingText(QStringLiteral("ClipboardMaxEntries")).toInt());
        } catch (const Exception&) {
        }
    }
    KLR_EnableClipboardWatcher(SettingFlag(QStringLiteral("ClipboardEnabled")));
    // The messages come last because each one waits for the user; by then the steps above are
    // done.
    for (const QString& e : errors) Prompter().MessageDlg(e, mtError, mbOK, this);
}

void TfrmPreferences::accept() {
    // Errors that SaveAll has told do not keep the dialog open. An exception that leaves SaveAll
    // does: the lines below are then not reached.
    SaveAll();
    // Set before the base call, because QDialog::accept calls done, which reads it.
    m_saved = true;
    QDialog::accept();
}

// OK, Cancel and Escape all end here. The background is applied after an accepted run that has
// really saved; a result of Accepted without accept, as from a direct call of done, leaves it
// alone.
void TfrmPreferences::done(int result) {
    const bool ok = result == QDialog::Accepted && m_saved;
    QDialog::done(result);
    if (ok && KLR_MainWindow()) MainWindowServices().ApplyBackground();
    // Deferred to the event loop, so the callers still on the stack can finish with the dialog.
    deleteLater();
}

// ---- Slots ----------------------------------------------------------------------------------------

namespace {
// Runs the dialog on the given page and returns whether it was accepted. The owner's top-level
// window becomes the parent, so the dialog belongs to the whole window and not to a control inside
// it.
bool RunPreferences(QWidget* owner, int page) {
    // The dialog can free itself during the run; the QPointer then turns null, and the test after
    // the run skips it.
    QPointer<TfrmPreferences> dialog = TfrmPreferences::Create(owner ? owner->window() : nullptr, page);
    const bool ok = Prompter().ExecDialog(*dialog) == QDialog::Accepted;
    // a run that ended without closing it (a scripted answer) frees it too
    if (dialog) dialog->deleteLater();
    return ok;
}
}  // namespace

// Puts the dialog behind three hooks: the shell's command, the navigator's and the SQL editor's.
// It has to run before one of them is used. The first two drop the result, while the editor's hook
// passes it on.
void KLR_InstallPreferences() {
    ShellCommandSlots().Preferences = [](QWidget* owner, int page) { RunPreferences(owner, page); };
    TfrmDatabaseNavigator::TreeSlots().Preferences = [](TfrmDatabaseNavigator* owner, int page) { RunPreferences(owner, page); };
    // This hook is given no owner, so the main window takes that place; without one the dialog has
    // no parent.
    TfrmEditSQL::Seams().EditorPreferences = [](int page) { return RunPreferences(KLR_MainWindow(), page); };
}
