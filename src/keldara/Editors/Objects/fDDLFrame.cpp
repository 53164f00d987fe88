/*
 * Turns lists of DDL items into the text of a read-only memo, and shows such a list as a grid with
 * the selected statement below it. In the frame, a tab change and RefreshDDL both end in ShowDDL,
 * which empties m_lines, collects statements through AppendObject and Append, and sets the memo's
 * text once at the end. The dialog gets its list from SetList and reads it in FillGrid; it keeps
 * the bare pointer, so the list has to outlive the dialog. Both take their statement text from
 * KLR_DDLDisplayText.
 */
#include "fDDLFrame.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "tvLFormLanguage.h"
#include "tvSettings.h"
#include "uKLR_DDLList.h"
#include "uKLR_InterfaceList.h"
#include "uRecorder.h"
#include "uSettings.h"
#include "uSyntaxEditor.h"

// DisplaySQL goes first and is returned as it stands; MaskPasswordLiterals runs only on the SQL
// that replaces an empty DisplaySQL. A null item gives an empty string.
QString KLR_DDLDisplayText(const TDDLItem* item) {
    if (!item) return QString();
    return item->DisplaySQL.isEmpty() ? MaskPasswordLiterals(item->SQL) : item->DisplaySQL;
}

// Differs from the modifications set in having meoPrimaryKeyConstraint where that one has
// meoModified. Both carry meoScript, which AppendObject takes out again for statements shown as
// the save runs them.
TMetadataExtractOptions KLR_DDLCompleteOptions() {
    return {meoSetGenerator, meoObjectDescription, meoScript, meoPrimaryKeyConstraint};
}

TMetadataExtractOptions KLR_DDLModificationsOptions() {
    return {meoSetGenerator, meoModified, meoObjectDescription, meoScript};
}

namespace {

// Without assigned settings the answer is false and the name is not looked up.
bool SettingOn(const char* name) {
    return SettingsAssigned() && Settings().SettingByName(QLatin1String(name)).GetAsBoolean();
}

void MakeReadOnlyMemo(TSyntaxMemo* memo) {
    memo->setReadOnly(true);
    QFont font(QStringLiteral("Courier New"));
    // The hint makes Qt choose another fixed-width font where Courier New is not installed.
    font.setStyleHint(QFont::Monospace);
    memo->setFont(font);
    memo->setMarginLineNumbers(0, true);
    // The margin is as wide as the text "0000", which gives room for line numbers up to 9999.
    memo->setMarginWidth(0, QStringLiteral("0000"));
}

}  // namespace

TfrmDDLFrame::TfrmDDLFrame(QWidget* owner, IKLR_Schema* schema) : TfrmIBSFrame(owner), m_schema(schema) {
    setObjectName(QStringLiteral("DDLFrame"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    memDDL = new TSyntaxMemo(this);
    memDDL->setObjectName(QStringLiteral("memDDL"));
    MakeReadOnlyMemo(memDDL);
    tsDDL = new QTabBar(this);
    tsDDL->setObjectName(QStringLiteral("tsDDL"));
    tsDDL->setShape(QTabBar::RoundedSouth);
    tsDDL->addTab(QStringLiteral("Complete"));
    tsDDL->addTab(QStringLiteral("Modifications"));
    tsDDL->setCurrentIndex(0);
    layout->addWidget(memDDL, 1);
    layout->addWidget(tsDDL);
    // Connected after the tabs exist, because adding the first tab already emits currentChanged
    // and would run ShowDDL from inside the constructor.
    connect(tsDDL, &QTabBar::currentChanged, this, [this](int index) { tsDDLChange(index); });
}

TfrmDDLFrame::~TfrmDDLFrame() = default;

void TfrmDDLFrame::AfterCreate() {
    if (m_schema) GetEditorSettings(m_schema->GetSchemaType(), memDDL);
    // Set once more after GetEditorSettings has worked on the memo, so the page stays read-only
    // whatever the settings change.
    memDDL->setReadOnly(true);
    // The tab captions are the language file's; a missing key leaves the tab without one
    if (TtvFormLanguage* language = tvFormLanguage()) {
        tsDDL->setTabText(0, language->GetText(QStringLiteral("TfrmDDLFrame.TabComplete")));
        tsDDL->setTabText(1, language->GetText(QStringLiteral("TfrmDDLFrame.TabModifications")));
    }
}

// Lists are shown in the order they are added. There is no call that takes one out, so a list must
// live as long as the page can still be built.
void TfrmDDLFrame::AddSubObjectList(TKLR_InterfaceList* list) { m_subObjectLists.push_back(list); }

void TfrmDDLFrame::SetObject(IKLR_DDLExtractable* object) {
    m_object = object;
    if (!object) ClearDDL();
}

void TfrmDDLFrame::ClearDDL() {
    m_lines.clear();
    memDDL->clear();
}

void TfrmDDLFrame::RefreshDDL() { ShowDDL(tsDDL->currentIndex()); }

void TfrmDDLFrame::tsDDLChange(int tabIndex) { ShowDDL(tabIndex); }

void TfrmDDLFrame::Append(TDDLList* list) {
    if (!list) return;
    for (int i = 0; i < list->Count(); ++i) {
        QString text = KLR_DDLDisplayText(list->Get(i));
        // The pair has to go before the lone carriage return: the other way round "a\r\nb" would
        // become "a\n\nb" and show an empty line in between.
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(QLatin1String("\n\r"), QLatin1String("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        // The lines of the text as a string list takes them: no empty line for a final break
        QStringList lines = text.split(QLatin1Char('\n'));
        // One final empty string is dropped: "a\nb\n" gives two lines, "a\n\n" gives "a" and one
        // empty line, and an empty text gives no line at all.
        if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
        m_lines += lines;
    }
}

// Needs m_object, which ShowDDL has checked. With NewObjects, an object that isNew takes the
// copying path below, while a saved one is shown in its script form. The options come by value, so
// excluding meoScript here leaves the caller's set alone.
void TfrmDDLFrame::AppendObject(TMetadataExtractOptions options, bool isNew) {
    const bool asRun = AsRun == TAsRun::Always || (AsRun == TAsRun::NewObjects && isNew);
    if (!asRun) {
        Append(m_object->ExtractDDL(options));
        return;
    }
    // The statements as the save sends them, each ended for the reader
    options.Exclude(meoScript);
    TDDLList* list = m_object->ExtractDDL(options);
    if (!list) return;
    TDDLList shown;
    for (int i = 0; i < list->Count(); ++i) {
        const TDDLItem* item = list->Get(i);
        // The semicolon is added to copies, so the items of the extracted list keep their text.
        auto* copy = new TDDLItem(item->Title, item->SQL);
        copy->DisplaySQL = item->DisplaySQL;
        // Either text may be the one displayed, so both are ended. An empty DisplaySQL must stay
        // empty, or KLR_DDLDisplayText would show a lone ";" instead of falling back to the SQL.
        // Trimming is for the test alone: "X; " counts as ended.
        for (QString* text : {&copy->SQL, &copy->DisplaySQL})
            if (!text->isEmpty() && !text->trimmed().endsWith(QLatin1Char(';'))) *text += QLatin1Char(';');
        shown.Add(copy);
    }
    Append(&shown);
    // The copies can go now, since Append has already taken their text into m_lines.
    shown.FreeItems();
}

void TfrmDDLFrame::ShowDDL(int tabIndex) {
    ClearDDL();
    if (!m_object) return;
    // An object without this interface counts as not new, and the Modifications tab shows it
    // regardless of its state, because there is nothing to ask.
    auto* stated = dynamic_cast<IKLR_BaseInterface*>(m_object);
    const bool isNew = stated && stated->IsNew();
    auto extract = [](IKLR_BaseInterface* item) { return item ? Supports<IKLR_DDLExtractable>(item) : nullptr; };
    if (tabIndex == 0) {
        AppendObject(KLR_DDLCompleteOptions(), isNew);
        if (ShowSubObjects && SettingOn("TableEditorShowDDLForSubObjects"))
            for (TKLR_InterfaceList* list : m_subObjectLists)
                for (int i = 0; list && i < list->Count(); ++i)
                    if (IKLR_DDLExtractable* sub = extract(list->Get(i))) Append(sub->ExtractDDL(KLR_DDLCompleteOptions()));
    } else if (tabIndex == 1) {
        // The order of this tab is: sub-objects marked for deletion, then the object's own
        // statements, then changed and new sub-objects.
        for (TKLR_InterfaceList* list : m_subObjectLists)
            for (int i = 0; list && i < list->Count(); ++i) {
                IKLR_BaseInterface* item = list->Get(i);
                if (item->IsMarkedForDeletion())
                    if (IKLR_DDLExtractable* sub = extract(item)) Append(sub->ExtractDDL(KLR_DDLModificationsOptions()));
            }
        // A saved object has nothing left to run until it changes again
        if (!stated || isNew || stated->IsChanged()) AppendObject(KLR_DDLModificationsOptions(), isNew);
        for (TKLR_InterfaceList* list : m_subObjectLists)
            for (int i = 0; list && i < list->Count(); ++i) {
                IKLR_BaseInterface* item = list->Get(i);
                IKLR_DDLExtractable* sub = extract(item);
                if (!sub) continue;
                // Changed is tested before new, so an item that is both is extracted with the
                // modification options. An item that is neither adds nothing.
                if (item->IsChanged()) Append(sub->ExtractDDL(KLR_DDLModificationsOptions()));
                else if (item->IsNew()) Append(sub->ExtractDDL(KLR_DDLCompleteOptions()));
            }
    } else {
        // Another index, such as the -1 of a tab bar without a current tab, leaves the memo
        // emptied.
        return;
    }
    // Makes the joined text end in a line break: "a" and "b" become "a\nb\n". Lines() therefore
    // returns this empty last entry too.
    m_lines << QString();
    memDDL->setText(m_lines.join(QLatin1Char('\n')));
}

QStringList TfrmDDLFrame::Lines() const { return m_lines; }

// ---------------------------------------------------------------------------------------------

TfrmDDLList::TfrmDDLList(QWidget* parent) : TfrmIBSForm(parent) {
    setObjectName(QStringLiteral("frmDDLList"));
    setWindowTitle(QStringLiteral("Executing Statements"));
    resize(373, 227);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    grdList = new QTableWidget(0, 2, this);
    grdList->setObjectName(QStringLiteral("grdList"));
    grdList->setHorizontalHeaderLabels({QString(), QStringLiteral("Description")});
    grdList->verticalHeader()->hide();
    grdList->setColumnWidth(0, 15);
    grdList->setColumnWidth(1, 346);
    grdList->horizontalHeader()->setStretchLastSection(true);
    grdList->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdList->setSelectionMode(QAbstractItemView::SingleSelection);
    grdList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    memStatement = new TSyntaxMemo(this);
    memStatement->setObjectName(QStringLiteral("memStatement"));
    MakeReadOnlyMemo(memStatement);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    buttons->addWidget(btnOK);
    buttons->addWidget(Button2);
    layout->addWidget(grdList, 1);
    layout->addWidget(memStatement, 1);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(Button2, &QPushButton::clicked, this, [this] { done(mrCancel); });
    // The grid counts rows from 0 and the methods here count from 1. Qt's -1 for no current cell
    // becomes 0, which is out of range and clears the memo.
    connect(grdList, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) { grdListCellChanged(row + 1); });
}

void TfrmDDLList::SetList(TDDLList* list) { m_list = list; }

// Columns and rows both count from 1, so row 1 is item 0 of the list. A title outside the list, or
// without a list, is an empty string.
QString TfrmDDLList::grdListCellLoaded(int column, int row) const {
    if (column == 1) return QString::number(row);
    if (column == 2 && m_list && row >= 1 && row <= m_list->Count()) return m_list->Get(row - 1)->Title;
    return QString();
}

void TfrmDDLList::grdListCellChanged(int newRow) {
    if (m_list && newRow >= 1 && newRow <= m_list->Count()) memStatement->setText(KLR_DDLDisplayText(m_list->Get(newRow - 1)));
    else memStatement->clear();
}

int TfrmDDLList::ShowModal() {
    FillGrid();
    return Prompter().ExecDialog(*this);
}

void TfrmDDLList::FillGrid() {
    const int rows = m_list ? m_list->Count() : 0;
    {
        // Keeps the grid from reporting cell changes while rows are resized and half filled.
        QSignalBlocker block(grdList);
        grdList->setRowCount(rows);
        for (int r = 1; r <= rows; ++r) {
            auto* number = new QTableWidgetItem(grdListCellLoaded(1, r));
            number->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grdList->setItem(r - 1, 0, number);
            grdList->setItem(r - 1, 1, new QTableWidgetItem(grdListCellLoaded(2, r)));
        }
    }
    if (rows > 0) {
        grdList->setCurrentCell(0, 1);
        // Called directly because setCurrentCell emits nothing when that cell is already the
        // current one, as on a second fill.
        grdListCellChanged(1);
    } else {
        memStatement->clear();
    }
}

bool TfrmDDLList::Execute(TDDLList* list) {
    KModalDialog<TfrmDDLList> dialog(KLR_CreateForm<TfrmDDLList>(nullptr));
    dialog->SetList(list);
    return dialog->ShowModal() == mrOk;
}
