// The field pages of the test data generator window: one page control per fill-field class,
// the "Fill with" list, "Include NULLs", the reference boxes and the list editors. Which entry a
// field selects, which page an entry shows and which fill type a page sets is uTDGFieldPages'.
#include <cmath>

#include <QtCore/QScopedValueRollback>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateTimeEdit>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "fTestDataGenerator.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_GUI.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_ObjectImages.h"
#include "uModuleManager.h"

namespace {

// Dynamic property that holds the number of the page in front of a page control, or -1 for none.
// The stack's own currentIndex() cannot say "none", because QStackedWidget selects page 0 as soon
// as the first page is added. ShowPage writes it, PageInFront reads it, and SetFieldFillType
// derives the fill type from it, so a page must be brought to the front through ShowPage and not
// by setCurrentIndex alone.
const char* kPageInFront = "klrPageInFront";

// Gives an empty icon when there is no image list or the index is out of range, so callers can
// pass an image number on without checking it.
QIcon StdImage(int index) {
    TImageList* images = KLR_StdImgList();
    return images && index >= 0 && index < images->Count() ? images->Icon(index) : QIcon();
}

// A page with a form layout
QFormLayout* NewPage(QStackedWidget* pages, const char* name) {
    // The page becomes a child of the stack, and its number is the order in which it was added.
    // KFillWithPageOf and KFillTypeOfPage work with these numbers, so swapping two NewPage calls,
    // or putting a page between them, makes an entry show another page and set another fill type.
    auto* page = new QWidget(pages);
    page->setObjectName(QLatin1String(name));
    auto* form = new QFormLayout(page);
    form->setContentsMargins(4, 4, 4, 4);
    pages->addWidget(page);
    return form;
}

// Sets the object name and hands the widget back with its own type, so that creating, naming and
// assigning to a member fit in one expression.
template <class T>
T* Named(T* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
}

// Defaults to the full int range, because a plain QSpinBox runs from 0 to 99 and would clamp
// larger or negative settings as soon as they are shown.
QSpinBox* IntEdit(QWidget* parent, const char* name, int min = std::numeric_limits<int>::min(),
                  int max = std::numeric_limits<int>::max()) {
    auto* e = Named(new QSpinBox(parent), name);
    e->setRange(min, max);
    return e;
}

// The range is widened from QDoubleSpinBox's default of 0 to 99.99. The four decimals are a
// starting value: ShowFloatField replaces them with the column's scale for the fixed and random
// editors, while the "Start at" and "Step" editors keep four.
QDoubleSpinBox* FloatEdit(QWidget* parent, const char* name) {
    auto* e = Named(new QDoubleSpinBox(parent), name);
    e->setRange(-1e15, 1e15);
    e->setDecimals(4);
    return e;
}

// One picker shows either the date or the time, but it holds a complete date and time in both
// cases; the part not displayed stays in the value that dateTime() returns. The handlers in
// ConnectFieldEditors depend on this when they split or store the value.
QDateTimeEdit* Picker(QWidget* parent, const char* name, bool time) {
    auto* e = Named(new QDateTimeEdit(parent), name);
    e->setDisplayFormat(time ? QStringLiteral("HH:mm:ss") : QStringLiteral("yyyy-MM-dd"));
    e->setCalendarPopup(!time);
    // Qt's default minimum is in September 1752; an earlier stored date would be moved up to it
    // when shown. The lower limit lets the picker hold dates back to the year 100.
    e->setMinimumDateTime(QDateTime(QDate(100, 1, 1), QTime(0, 0)));
    return e;
}

QComboBox* Combo(QWidget* parent, const char* name) {
    auto* c = Named(new QComboBox(parent), name);
    // Widens the drop-down list independently of the box, so long table and column names can be
    // read while the box itself stays narrow.
    c->view()->setMinimumWidth(300);
    c->setMinimumContentsLength(16);
    return c;
}

// The box sorts its lines as text, so the integers 9, 10 and 100 appear as 10, 100, 9. Because the
// list editors copy the lines back into the field after an edit, the field's list takes this order
// too. Duplicates are kept.
QListWidget* ListBox(QWidget* parent, const char* name) {
    auto* l = Named(new QListWidget(parent), name);
    l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    l->setSortingEnabled(true);
    return l;
}

// A list box with its "+" and "-" buttons beside it
QWidget* ListRow(QWidget* parent, QListWidget* list, QToolButton*& add, const char* addName, const QString& addHint,
                 QToolButton*& del, const char* delName, const QString& delHint) {
    // The list was created with another parent; adding it to the row's layout moves it into the
    // row. The two buttons go back to the caller through the reference parameters, which are the
    // window's own members, and are connected later in ConnectFieldEditors.
    auto* row = new QWidget(parent);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(list, 1);
    auto* v = new QVBoxLayout;
    add = Named(new QToolButton(row), addName);
    add->setText(QStringLiteral("+"));
    add->setToolTip(addHint);
    del = Named(new QToolButton(row), delName);
    del->setText(QStringLiteral("-"));
    del->setToolTip(delHint);
    v->addWidget(add);
    v->addWidget(del);
    v->addStretch();
    h->addLayout(v);
    return row;
}

// A line edit with a "..." button
QWidget* PathRow(QWidget* parent, QLineEdit* edit, std::function<void()> browse) {
    auto* row = new QWidget(parent);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(edit, 1);
    auto* b = new QToolButton(row);
    // The button's name is derived from the edit's, so edTextFromFile gets a button named
    // edTextFromFileBrowse. The edit must therefore be named before it is passed in.
    b->setObjectName(edit->objectName() + QStringLiteral("Browse"));
    b->setText(QStringLiteral("..."));
    // The row is the connection's context object, so the callback is dropped together with the
    // row.
    QObject::connect(b, &QToolButton::clicked, row, std::move(browse));
    h->addWidget(b);
    return row;
}

// Reads the lines in the order shown, which is the sorted order for boxes made by ListBox.
QStringList Lines(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

// Replaces the whole content. Nothing in the field changes by this: the list editors' commands
// write ListValues themselves, and no signal of the list box is connected here.
void SetLines(QListWidget* list, const QStringList& lines) {
    list->clear();
    list->addItems(lines);
}

// Removes the selected lines; false when nothing is selected
bool RemoveSelected(QListWidget* list) {
    const QList<QListWidgetItem*> selected = list->selectedItems();
    if (selected.isEmpty()) return false;
    // Deleting a QListWidgetItem also takes it out of its list. The loop runs over the copy
    // returned by selectedItems(), so the removal does not disturb it.
    for (QListWidgetItem* i : selected) delete i;
    return true;
}

}  // namespace

// Builds the controls from top to bottom: the "Fill with" box, the NULL row, then a holder with
// one stacked widget per field class, of which ShowFillFieldProperties makes at most one visible.
// The generator and reference boxes are created empty here. The signals are connected at the very
// end, when every editor they refer to exists.
void TfrmTestDataGenerator::BuildFieldPages(QWidget* parent) {
    auto* v = new QVBoxLayout(parent);
    auto* top = new QFormLayout;
    cbFillWith = Combo(parent, "cbFillWith");
    top->addRow(QStringLiteral("Fill with"), cbFillWith);
    v->addLayout(top);
    pnlIncludeNulls = Named(new QWidget(parent), "pnlIncludeNulls");
    auto* nulls = new QHBoxLayout(pnlIncludeNulls);
    nulls->setContentsMargins(0, 0, 0, 0);
    cbIncludeNulls = Named(new QCheckBox(QStringLiteral("Include NULLs"), pnlIncludeNulls), "cbIncludeNulls");
    edNullPercentage = IntEdit(pnlIncludeNulls, "edNullPercentage", 0, 100);
    nulls->addWidget(cbIncludeNulls);
    nulls->addWidget(edNullPercentage);
    nulls->addWidget(new QLabel(QStringLiteral("% of rows"), pnlIncludeNulls));
    nulls->addStretch();
    v->addWidget(pnlIncludeNulls);
    pnlFieldPages = Named(new QWidget(parent), "pnlFieldPages");
    auto* holder = new QVBoxLayout(pnlFieldPages);
    holder->setContentsMargins(0, 0, 0, 0);
    v->addWidget(pnlFieldPages, 1);
    m_fieldPageHolder = pnlFieldPages;
    // Creates a page control that is hidden and has no page in front. The -1 has to be set
    // explicitly: an unset property reads as 0 through toInt(), which PageInFront would report as
    // the first page.
    const auto pageControl = [&](const char* name) {
        auto* s = Named(new QStackedWidget(pnlFieldPages), name);
        s->setProperty(kPageInFront, -1);
        s->setVisible(false);
        holder->addWidget(s);
        return s;
    };

    // float: fixed, random, generator, increasing, referential
    pcFloat = pageControl("pcFloat");
    // The editors get the stack as their first parent; adding them to the form moves them onto the
    // page, so the page owns them from then on.
    NewPage(pcFloat, "tsFloatFixed")->addRow(QStringLiteral("Fixed value"), edFloatFixed = FloatEdit(pcFloat, "edFloatFixed"));
    {
        QFormLayout* f = NewPage(pcFloat, "tsFloatRandom");
        f->addRow(QStringLiteral("Between"), edFloatRandomFrom = FloatEdit(pcFloat, "edFloatRandomFrom"));
        f->addRow(QStringLiteral("and"), edFloatRandomTo = FloatEdit(pcFloat, "edFloatRandomTo"));
    }
    {
        QFormLayout* f = NewPage(pcFloat, "tsFloatGenerator");
        lblFloatGenerator = Named(new QLabel(QStringLiteral("Generator"), pcFloat), "lblFloatGenerator");
        f->addRow(lblFloatGenerator, cbFloatGenerator = Combo(pcFloat, "cbFloatGenerator"));
    }
    {
        QFormLayout* f = NewPage(pcFloat, "tsFloatIncreasing");
        f->addRow(QStringLiteral("Start at"), edFloatIncStartAt = FloatEdit(pcFloat, "edFloatIncStartAt"));
        f->addRow(QStringLiteral("Step"), edFloatIncStep = FloatEdit(pcFloat, "edFloatIncStep"));
    }
    {
        QFormLayout* f = NewPage(pcFloat, "tsFloatReferential");
        f->addRow(QStringLiteral("Source"), cbFloatRefTable = Combo(pcFloat, "cbFloatRefTable"));
        f->addRow(QStringLiteral("Field"), cbFloatRefField = Combo(pcFloat, "cbFloatRefField"));
    }

    // integer: fixed, random, generator, increasing, referential, list
    pcInteger = pageControl("pcInteger");
    NewPage(pcInteger, "tsIntegerFixed")->addRow(QStringLiteral("Fixed value"), edIntegerFixed = IntEdit(pcInteger, "edIntegerFixed"));
    {
        QFormLayout* f = NewPage(pcInteger, "tsIntegerRandom");
        f->addRow(QStringLiteral("Between"), edIntegerRandomFrom = IntEdit(pcInteger, "edIntegerRandomFrom"));
        f->addRow(QStringLiteral("and"), edIntegerRandomTo = IntEdit(pcInteger, "edIntegerRandomTo"));
    }
    {
        QFormLayout* f = NewPage(pcInteger, "tsIntegerGenerator");
        lblIntegerGenerator = Named(new QLabel(QStringLiteral("Generator"), pcInteger), "lblIntegerGenerator");
        f->addRow(lblIntegerGenerator, cbIntegerGenerator = Combo(pcInteger, "cbIntegerGenerator"));
    }
    {
        QFormLayout* f = NewPage(pcInteger, "tsIntegerIncreasing");
        f->addRow(QStringLiteral("Start at"), edIntegerIncStartAt = IntEdit(pcInteger, "edIntegerIncStartAt"));
        f->addRow(QStringLiteral("Step"), edIntegerIncStep = IntEdit(pcInteger, "edIntegerIncStep"));
    }
    {
        QFormLayout* f = NewPage(pcInteger, "tsIntegerReferential");
        f->addRow(QStringLiteral("Source"), cbIntegerRefTable = Combo(pcInteger, "cbIntegerRefTable"));
        f->addRow(QStringLiteral("Field"), cbIntegerRefField = Combo(pcInteger, "cbIntegerRefField"));
    }
    {
        QFormLayout* f = NewPage(pcInteger, "tsIntegerList");
        lbIntegerList = ListBox(pcInteger, "lbIntegerList");
        f->addRow(QStringLiteral("List of values"),
                  ListRow(pcInteger, lbIntegerList, btnIntegerAdd, "btnIntegerAdd", QStringLiteral("Add Value"), btnIntegerDelete,
                          "btnIntegerDelete", QStringLiteral("Delete Selected Value(s)")));
    }

    // text: fixed, random, from file, referential, list
    pcText = pageControl("pcText");
    {
        QFormLayout* f = NewPage(pcText, "tsTextFixed");
        f->addRow(QStringLiteral("Fixed value"), edTextFixed = Named(new QLineEdit(pcText), "edTextFixed"));
    }
    {
        auto* page = Named(new QWidget(pcText), "tsTextRandom");
        auto* g = new QGridLayout(page);
        g->setContentsMargins(4, 4, 4, 4);
        auto* group = new QButtonGroup(page);
        group->setObjectName(QStringLiteral("grpTextRandom"));
        // The table of random text kinds gives each radio button its caption and object name. The
        // index in this table is also the button's id in the group, the position in rbTextRandom
        // and the position in the array passed to KTextRandomFillType, so these must stay in step.
        const auto& choices = KTextRandomChoices();
        edTextRandom = IntEdit(page, "edTextRandom", 0);
        edTextRandomTo = IntEdit(page, "edTextRandomTo", 0);
        edTextMask = Named(new QLineEdit(page), "edTextMask");
        for (int i = 0; i < TEXT_RANDOM_CHOICE_COUNT; ++i) {
            rbTextRandom[i] = Named(new QRadioButton(QString::fromLatin1(choices[size_t(i)].Caption), page), choices[size_t(i)].Name);
            group->addButton(rbTextRandom[i], i);
            // clicked is used rather than toggled because it fires for the user's clicks but not
            // for setChecked(). ShowTextField and SetFieldFillType check buttons from code, and
            // with toggled those calls would run back into SetFieldFillType.
            connect(rbTextRandom[i], &QRadioButton::clicked, this, [this] { TextRandomClicked(); });
        }
        // "Random values" with its lengths, then the others in two columns, the mask last
        g->addWidget(rbTextRandom[0], 0, 0);
        auto* lengths = new QHBoxLayout;
        lengths->addWidget(new QLabel(QStringLiteral("length"), page));
        lengths->addWidget(edTextRandom);
        lengths->addWidget(new QLabel(QStringLiteral("to"), page));
        lengths->addWidget(edTextRandomTo);
        lengths->addStretch();
        g->addLayout(lengths, 0, 1);
        // Kinds 1 to 9 fill two columns from row 1 on: kind 1 goes to row 1, column 0, kind 2 to
        // row 1, column 1, kind 3 to row 2, column 0, and kind 9 to row 5, column 0. Kind 11 takes
        // the free cell beside it, and kind 10 gets row 6 together with the mask edit. The
        // positions are fixed numbers, so a further kind needs a cell of its own here.
        for (int i = 1; i < 10; ++i) g->addWidget(rbTextRandom[i], 1 + (i - 1) / 2, (i - 1) % 2);
        g->addWidget(rbTextRandom[11], 5, 1);
        g->addWidget(rbTextRandom[10], 6, 0);
        g->addWidget(edTextMask, 6, 1);
        g->setRowStretch(7, 1);
        // This page uses a grid and so is not made by NewPage; it is added at this point to become
        // page 1, between the fixed page and the file page.
        pcText->addWidget(page);
    }
    {
        QFormLayout* f = NewPage(pcText, "tsTextFromFile");
        edTextFromFile = Named(new QLineEdit(pcText), "edTextFromFile");
        f->addRow(QStringLiteral("From file"), PathRow(pcText, edTextFromFile, [this] {
                      const QString file = Prompter().GetOpenFileName(QStringLiteral("From file"), edTextFromFile->text(),
                                                                      QStringLiteral("Text Files (*.txt);;All Files (*.*)"), this);
                      // A cancelled dialog gives an empty name and leaves the path as it was. A
                      // chosen file goes through setText, whose textChanged handler stores it in
                      // the field, so nothing more has to be written here.
                      if (!file.isEmpty()) edTextFromFile->setText(file);
                  }));
    }
    {
        QFormLayout* f = NewPage(pcText, "tsTextReferential");
        f->addRow(QStringLiteral("Source"), cbTextRefTable = Combo(pcText, "cbTextRefTable"));
        f->addRow(QStringLiteral("Field"), cbTextRefField = Combo(pcText, "cbTextRefField"));
    }
    {
        QFormLayout* f = NewPage(pcText, "tsTextList");
        lbStringList = ListBox(pcText, "lbStringList");
        f->addRow(QStringLiteral("List of strings"),
                  ListRow(pcText, lbStringList, btnStringAdd, "btnStringAdd", QStringLiteral("Add String"), btnStringDelete,
                          "btnStringDelete", QStringLiteral("Delete Selected String(s)")));
    }

    // date/time: fixed, random, increasing values
    pcTimestamp = pageControl("pcTimestamp");
    {
        QFormLayout* f = NewPage(pcTimestamp, "tsTimestampFixed");
        auto* row = new QHBoxLayout;
        row->addWidget(edTimestampFixed = Picker(pcTimestamp, "edTimestampFixed", false));
        row->addWidget(edTimestampFixedTime = Picker(pcTimestamp, "edTimestampFixedTime", true));
        f->addRow(QStringLiteral("Fixed value"), row);
    }
    {
        QFormLayout* f = NewPage(pcTimestamp, "tsTimestampRandom");
        auto* from = new QHBoxLayout;
        from->addWidget(edTimestampRandomFrom = Picker(pcTimestamp, "edTimestampRandomFrom", false));
        from->addWidget(edTimestampRandomFromTime = Picker(pcTimestamp, "edTimestampRandomFromTime", true));
        auto* to = new QHBoxLayout;
        to->addWidget(edTimestampRandomTo = Picker(pcTimestamp, "edTimestampRandomTo", false));
        to->addWidget(edTimestampRandomToTime = Picker(pcTimestamp, "edTimestampRandomToTime", true));
        f->addRow(QStringLiteral("Between"), from);
        f->addRow(QStringLiteral("and"), to);
    }
    {
        QFormLayout* f = NewPage(pcTimestamp, "tsTimestampIncreasing");
        auto* start = new QHBoxLayout;
        start->addWidget(edTimestampStartAtDate = Picker(pcTimestamp, "edTimestampStartAtDate", false));
        start->addWidget(edTimestampStartAtTime = Picker(pcTimestamp, "edTimestampStartAtTime", true));
        f->addRow(QStringLiteral("Start at"), start);
        f->addRow(QStringLiteral("Inc. Seconds"), edTimestampIncSeconds = IntEdit(pcTimestamp, "edTimestampIncSeconds"));
        f->addRow(QStringLiteral("Inc. Minutes"), edTimestampIncMinutes = IntEdit(pcTimestamp, "edTimestampIncMinutes"));
        f->addRow(QStringLiteral("Inc. Hours"), edTimestampIncHours = IntEdit(pcTimestamp, "edTimestampIncHours"));
        f->addRow(QStringLiteral("Inc. Days"), edTimestampIncDays = IntEdit(pcTimestamp, "edTimestampIncDays"));
    }

    // BLOB: file, directory, file from list
    pcBLOB = pageControl("pcBLOB");
    {
        QFormLayout* f = NewPage(pcBLOB, "tsBLOBFile");
        edBLOBFixed = Named(new QLineEdit(pcBLOB), "edBLOBFixed");
        f->addRow(QStringLiteral("Use file"), PathRow(pcBLOB, edBLOBFixed, [this] {
                      const QString file = Prompter().GetOpenFileName(QStringLiteral("Use file"), edBLOBFixed->text(),
                                                                      QStringLiteral("All Files (*.*)"), this);
                      if (!file.isEmpty()) edBLOBFixed->setText(file);
                  }));
    }
    {
        QFormLayout* f = NewPage(pcBLOB, "tsBLOBDirectory");
        edBLOBDirectory = Named(new QLineEdit(pcBLOB), "edBLOBDirectory");
        f->addRow(QStringLiteral("Use directory"), PathRow(pcBLOB, edBLOBDirectory, [this] {
                      const QString folder = Prompter().GetExistingDirectory(QStringLiteral("Use directory"), edBLOBDirectory->text(), this);
                      // As with the file rows, an empty result means cancelled; otherwise the text
                      // change carries the folder to the field.
                      if (!folder.isEmpty()) edBLOBDirectory->setText(folder);
                  }));
        f->addRow(QStringLiteral("File filter"), edBLOBFilter = Named(new QLineEdit(pcBLOB), "edBLOBFilter"));
        auto* max = new QHBoxLayout;
        max->addWidget(edBLOBMaxFiles = IntEdit(pcBLOB, "edBLOBMaxFiles", 0));
        max->addWidget(new QLabel(QStringLiteral("files (0 = all files in directory)"), pcBLOB));
        max->addStretch();
        f->addRow(QStringLiteral("Use a maximum of "), max);
    }
    {
        QFormLayout* f = NewPage(pcBLOB, "tsBLOBList");
        lbBLOBList = ListBox(pcBLOB, "lbBLOBList");
        f->addRow(QStringLiteral("List of files"), ListRow(pcBLOB, lbBLOBList, btnBLOBAdd, "btnBLOBAdd", QStringLiteral("Add File"),
                                                            btnBLOBDelete, "btnBLOBDelete", QStringLiteral("Delete Selected File")));
    }

    // GUID: random, referential
    pcGUID = pageControl("pcGUID");
    // Random GUIDs have nothing to set, but the empty page is needed: it holds number 0, so the
    // referential page is number 1.
    NewPage(pcGUID, "tsGUIDRandom");
    {
        QFormLayout* f = NewPage(pcGUID, "tsGUIDReferential");
        f->addRow(QStringLiteral("Source"), cbGUIDRefTable = Combo(pcGUID, "cbGUIDRefTable"));
        f->addRow(QStringLiteral("Field"), cbGUIDRefField = Combo(pcGUID, "cbGUIDRefField"));
    }

    // boolean/bit: fixed, random
    pcBoolean = pageControl("pcBoolean");
    NewPage(pcBoolean, "tsBooleanFixed")->addRow(cbBooleanFixed = Named(new QCheckBox(QStringLiteral("Fixed Value"), pcBoolean), "cbBooleanFixed"));
    // Also an empty page that exists for its number: page 1 of the boolean control.
    NewPage(pcBoolean, "tsBooleanRandom");
    holder->addStretch();

    // Must stay last, since connect() needs each sender to exist already.
    ConnectFieldEditors();
}

// Connects every editor to the field it edits. The handlers look up m_currentField when the signal
// arrives, so one set of connections serves all fields and nothing has to be reconnected when
// another tree node is selected. Most of them do nothing while m_loading is set, which lets
// ShowFillFieldProperties fill the controls without writing half-shown values back.
void TfrmTestDataGenerator::ConnectFieldEditors() {
    connect(cbFillWith, &QComboBox::currentIndexChanged, this, [this] {
        // While a field is being shown, clearing and filling the box changes its index several
        // times. Without this check each change would set a fill type; ShowFillFieldProperties
        // calls FillWithChanged itself once the final entry is selected.
        if (!Editing()) return;
        // Qt does not support exceptions thrown through a signal, so an error is reported here and
        // does not travel on into the event loop.
        try {
            FillWithChanged();
        } catch (const std::exception& e) {
            ShowError(e);
        }
    });
    // These two go straight to IncludeNullsChanged, which does not test m_loading. Code that sets
    // the two controls for another field has to block their signals, as ShowFillFieldProperties
    // does.
    connect(cbIncludeNulls, &QCheckBox::toggled, this, [this] { IncludeNullsChanged(); });
    connect(edNullPercentage, &QSpinBox::valueChanged, this, [this] { IncludeNullsChanged(); });

    // a change handler for one edit of one class
    const auto onField = [this](auto* sender, auto signal, auto apply) {
        connect(sender, signal, this, [this, apply] {
            if (Editing()) apply(m_currentField);
        });
    };
    // Each cast gives null when the current field is of another class, and the handler then does
    // nothing. This way an editor on a hidden page cannot write into a field it does not belong
    // to.
    const auto asInt = [](TCustomFillField* f) { return dynamic_cast<TIntegerFillField*>(f); };
    const auto asFloat = [](TCustomFillField* f) { return dynamic_cast<TFloatFillField*>(f); };
    const auto asText = [](TCustomFillField* f) { return dynamic_cast<TTextFillField*>(f); };
    const auto asDate = [](TCustomFillField* f) { return dynamic_cast<TDateFillField*>(f); };
    const auto asBlob = [](TCustomFillField* f) { return dynamic_cast<TBlobFillField*>(f); };

    // float
    onField(edFloatFixed, &QDoubleSpinBox::valueChanged, [=, this](TCustomFillField* f) { if (auto* x = asFloat(f)) x->StaticValue = edFloatFixed->value(); });
    onField(edFloatRandomFrom, &QDoubleSpinBox::valueChanged, [=, this](TCustomFillField* f) { if (auto* x = asFloat(f)) x->RangeFrom = edFloatRandomFrom->value(); });
    onField(edFloatRandomTo, &QDoubleSpinBox::valueChanged, [=, this](TCustomFillField* f) { if (auto* x = asFloat(f)) x->RangeTo = edFloatRandomTo->value(); });
    onField(cbFloatGenerator, &QComboBox::currentIndexChanged, [=, this](TCustomFillField* f) {
        if (auto* x = asFloat(f)) x->GeneratorName = cbFloatGenerator->currentIndex() >= 0 ? cbFloatGenerator->currentText() : QString();
    });
    // The increasing page has no storage of its own: "Start at" is kept in RangeFrom, which is
    // also the lower bound of the random page, and "Step" in StaticValue, which is also the fixed
    // value. The integer field shares them the same way, so a step of 5 is the fixed value 5 once
    // the fixed page is chosen.
    onField(edFloatIncStartAt, &QDoubleSpinBox::valueChanged, [=, this](TCustomFillField* f) { if (auto* x = asFloat(f)) x->RangeFrom = edFloatIncStartAt->value(); });
    onField(edFloatIncStep, &QDoubleSpinBox::valueChanged, [=, this](TCustomFillField* f) { if (auto* x = asFloat(f)) x->StaticValue = edFloatIncStep->value(); });
    // integer
    onField(edIntegerFixed, &QSpinBox::valueChanged, [=, this](TCustomFillField* f) { if (auto* x = asInt(f)) x->StaticValue = edIntegerFixed->value(); });
    onField(edIntegerRandomFrom, &QSpinBox::valueChanged, [=, this](TCustomFillField* f) { if (auto* x = asInt(f)) x->RangeFrom = edIntegerRandomFrom->value(); });
    onField(edIntegerRandomTo, &QSpinBox::valueChanged, [=, this](TCustomFillField* f) { if (auto* x = asInt(f)) x->RangeTo = edIntegerRandomTo->value(); });
    onField(cbIntegerGenerator, &QComboBox::currentIndexChanged, [=, this](TCustomFillField* f) { if (auto* x = asInt(f)) x->GeneratorName = cbIntegerGenerator->currentText(); });
    onField(edIntegerIncStartAt, &QSpinBox::valueChanged, [=, this](TCustomFillField* f) { if (auto* x = asInt(f)) x->RangeFrom = edIntegerIncStartAt->value(); });
    onField(edIntegerIncStep, &QSpinBox::valueChanged, [=, this](TCustomFillField* f) { if (auto* x = asInt(f)) x->StaticValue = edIntegerIncStep->value(); });
    connect(btnIntegerAdd, &QToolButton::clicked, this, [this] { AddIntegerValue(); });
    connect(btnIntegerDelete, &QToolButton::clicked, this, [this] { DeleteIntegerValues(); });
    // text
    onField(edTextFixed, &QLineEdit::textChanged, [=, this](TCustomFillField* f) { if (auto* x = asText(f)) x->StaticText = edTextFixed->text(); });
    onField(edTextRandom, &QSpinBox::valueChanged, [=, this](TCustomFillField* f) {
        // The length is taken over while the field's fill type is 18; under another type a change
        // in the box leaves MinLength alone. The upper length follows the same rule, and the mask
        // does so for type 20.
        if (auto* x = asText(f); x && x->FillType == 18) x->MinLength = edTextRandom->value();
    });
    onField(edTextRandomTo, &QSpinBox::valueChanged, [=, this](TCustomFillField* f) {
        if (auto* x = asText(f); x && x->FillType == 18) x->MaxLength = edTextRandomTo->value();
    });
    onField(edTextMask, &QLineEdit::textChanged, [=, this](TCustomFillField* f) {
        if (auto* x = asText(f); x && x->FillType == 20) x->Mask = edTextMask->text();
    });
    onField(edTextFromFile, &QLineEdit::textChanged, [=, this](TCustomFillField* f) { if (auto* x = asText(f)) x->FileName = edTextFromFile->text(); });
    connect(btnStringAdd, &QToolButton::clicked, this, [this] { AddStringValue(); });
    connect(btnStringDelete, &QToolButton::clicked, this, [this] { DeleteStringValues(); });
    // date/time: the fixed pickers keep their date or their time, the others the whole value
    const auto days = [](QDateTimeEdit* e) { return KDateTimeToDays(e->dateTime()); };
    // The date picker contributes the whole days and the time picker the fraction, so that neither
    // overwrites the other's part. With days counted as a double, a date picker at 2.75 stores 2
    // in StaticDate, and a time picker at 2.75 stores 0.75 in StaticTime.
    onField(edTimestampFixed, &QDateTimeEdit::dateTimeChanged, [=, this](TCustomFillField* f) { if (auto* x = asDate(f)) x->StaticDate = std::floor(days(edTimestampFixed)); });
    onField(edTimestampFixedTime, &QDateTimeEdit::dateTimeChanged, [=, this](TCustomFillField* f) {
        if (auto* x = asDate(f)) {
            const double d = days(edTimestampFixedTime);
            x->StaticTime = d - std::floor(d);
        }
    });
    onField(edTimestampRandomFrom, &QDateTimeEdit::dateTimeChanged, [=, this](TCustomFillField* f) { if (auto* x = asDate(f)) x->DateFrom = days(edTimestampRandomFrom); });
    onField(edTimestampRandomFromTime, &QDateTimeEdit::dateTimeChanged, [=, this](TCustomFillField* f) { if (auto* x = asDate(f)) x->TimeFrom = days(edTimestampRandomFromTime); });
    onField(edTimestampRandomTo, &QDateTimeEdit::dateTimeChanged, [=, this](TCustomFillField* f) { if (auto* x = asDate(f)) x->DateTo = days(edTimestampRandomTo); });
    onField(edTimestampRandomToTime, &QDateTimeEdit::dateTimeChanged, [=, this](TCustomFillField* f) { if (auto* x = asDate(f)) x->TimeTo = days(edTimestampRandomToTime); });
    // The start of the increasing values shares DateFrom and TimeFrom with the lower bound of the
    // random page, which is why ShowDateField puts these two values into both pairs of pickers.
    onField(edTimestampStartAtDate, &QDateTimeEdit::dateTimeChanged, [=, this](TCustomFillField* f) { if (auto* x = asDate(f)) x->DateFrom = days(edTimestampStartAtDate); });
    onField(edTimestampStartAtTime, &QDateTimeEdit::dateTimeChanged, [=, this](TCustomFillField* f) { if (auto* x = asDate(f)) x->TimeFrom = days(edTimestampStartAtTime); });
    onField(edTimestampIncSeconds, &QSpinBox::valueChanged, [=, this](TCustomFillField* f) { if (auto* x = asDate(f)) x->IncSeconds = edTimestampIncSeconds->value(); });
    onField(edTimestampIncMinutes, &QSpinBox::valueChanged, [=, this](TCustomFillField* f) { if (auto* x = asDate(f)) x->IncMinutes = edTimestampIncMinutes->value(); });
    onField(edTimestampIncHours, &QSpinBox::valueChanged, [=, this](TCustomFillField* f) { if (auto* x = asDate(f)) x->IncHours = edTimestampIncHours->value(); });
    onField(edTimestampIncDays, &QSpinBox::valueChanged, [=, this](TCustomFillField* f) { if (auto* x = asDate(f)) x->IncDays = edTimestampIncDays->value(); });
    // BLOB
    onField(edBLOBFixed, &QLineEdit::textChanged, [=, this](TCustomFillField* f) { if (auto* x = asBlob(f)) x->FileName = edBLOBFixed->text(); });
    onField(edBLOBDirectory, &QLineEdit::textChanged, [=, this](TCustomFillField* f) { if (auto* x = asBlob(f)) x->Folder = KBlobFolder(edBLOBDirectory->text()); });
    onField(edBLOBFilter, &QLineEdit::textChanged, [=, this](TCustomFillField* f) { if (auto* x = asBlob(f)) x->FileFilter = edBLOBFilter->text(); });
    onField(edBLOBMaxFiles, &QSpinBox::valueChanged, [=, this](TCustomFillField* f) { if (auto* x = asBlob(f)) x->MaxFiles = edBLOBMaxFiles->value(); });
    connect(btnBLOBAdd, &QToolButton::clicked, this, [this] { AddBLOBFiles(); });
    connect(btnBLOBDelete, &QToolButton::clicked, this, [this] { DeleteBLOBFiles(); });
    // boolean/bit
    onField(cbBooleanFixed, &QCheckBox::toggled, [=, this](TCustomFillField* f) {
        if (auto* x = dynamic_cast<TBoolBitFillField*>(f)) x->StaticValue = cbBooleanFixed->isChecked();
    });
    // the reference pairs
    for (auto pair : {std::pair{cbFloatRefTable, cbFloatRefField}, std::pair{cbIntegerRefTable, cbIntegerRefField},
                      std::pair{cbTextRefTable, cbTextRefField}, std::pair{cbGUIDRefTable, cbGUIDRefField}}) {
        // Copies of the two pointers, so the lambdas below capture each pair by value and stay
        // valid after the loop.
        QComboBox* table = pair.first;
        QComboBox* field = pair.second;
        connect(table, &QComboBox::currentIndexChanged, this, [this, table, field] { RefTableChosen(table, field); });
        connect(field, &QComboBox::currentIndexChanged, this, [this, field] { RefFieldChosen(field); });
    }
}

// Maps a field class to its page control, null for a class without one. ShowFillFieldProperties
// uses the result unchecked for all class numbers below FILL_FIELD_CLASS_COUNT, so a new class in
// that range needs a case here.
QStackedWidget* TfrmTestDataGenerator::PageControlOf(TFillFieldClass c) const {
    switch (c) {
    case TFillFieldClass::Text: return pcText;
    case TFillFieldClass::Integer: return pcInteger;
    case TFillFieldClass::Float: return pcFloat;
    case TFillFieldClass::Date: return pcTimestamp;
    case TFillFieldClass::Blob: return pcBLOB;
    case TFillFieldClass::GUID: return pcGUID;
    case TFillFieldClass::BoolBit: return pcBoolean;
    default: return nullptr;
    }
}

// Brings a page to the front, or hides the control when page is -1. The number is recorded even if
// the stack has no such page; in that case the stack keeps its current page. A null control is
// ignored.
void TfrmTestDataGenerator::ShowPage(QStackedWidget* pages, int page) {
    if (!pages) return;
    pages->setProperty(kPageInFront, page);
    if (page >= 0 && page < pages->count()) pages->setCurrentIndex(page);
    pages->setVisible(page >= 0);
}

// Gives -1 both for a control without a page in front and for no control at all, which is the
// state after an unsupported field or no field was shown.
int TfrmTestDataGenerator::PageInFront(QStackedWidget* pages) const { return pages ? pages->property(kPageInFront).toInt() : -1; }

// Turns the radio buttons into a fill type through KTextRandomFillType; SetFieldFillType treats
// the result 0 as "no kind chosen".
int TfrmTestDataGenerator::TextRandomType() const {
    std::array<bool, TEXT_RANDOM_CHOICE_COUNT> checked{};
    for (int i = 0; i < TEXT_RANDOM_CHOICE_COUNT; ++i) checked[size_t(i)] = rbTextRandom[i]->isChecked();
    return KTextRandomFillType(checked);
}

// Derives the fill type from the page in front and, for random text, from the checked kind. The
// page must already have been recorded by ShowPage. It runs when a field is shown as well as when
// the user changes an entry or a kind, so merely selecting a field can set its fill type.
void TfrmTestDataGenerator::SetFieldFillType() {
    if (!m_currentField) return;
    const int page = PageInFront(m_fieldPages);
    int randomType = TextRandomType();
    // The random text page with no kind chosen yet: the first kind ("Random values") is chosen,
    // so the column is filled rather than left out
    if (randomType == 0 && KFillTypeOfPage(KFillFieldClassOf(m_currentField), page, -1) == -1) {
        // The -1 passed to KFillTypeOfPage in the test above is a marker: getting it back means
        // that this page takes its type from the random kind, so the test recognises the random
        // text page without naming its number. setChecked does not emit clicked, so this does not
        // call TextRandomClicked.
        rbTextRandom[0]->setChecked(true);
        randomType = TextRandomType();
    }
    ::SetFieldFillType(m_currentField, page, randomType);
    // A true result means the field's values may no longer match the editors, so the integer or
    // float controls are filled again from the field. After a change by the user m_loading is not
    // set, so the change handlers do run during this refill and write the displayed values back.
    if (KApplyFillTypeDefaults(m_currentField)) {
        if (auto* i = dynamic_cast<TIntegerFillField*>(m_currentField)) ShowIntegerField(i);
        else if (auto* d = dynamic_cast<TFloatFillField*>(m_currentField)) ShowFloatField(d);
    }
    if (m_currentNode) UpdateTableNode(m_currentNode);
}

void TfrmTestDataGenerator::FillWithChanged() {
    if (!m_currentField) return;
    const TFillFieldClass c = KFillFieldClassOf(m_currentField);
    // The page has to be shown first, because SetFieldFillType reads the page number that ShowPage
    // records.
    ShowPage(m_fieldPages, KFillWithPageOf(c, cbFillWith->currentIndex()));
    SetFieldFillType();
}

void TfrmTestDataGenerator::TextRandomClicked() {
    // Does nothing without a field or while one is being loaded; the new kind is read from the
    // buttons in SetFieldFillType.
    if (Editing()) SetFieldFillType();
}

void TfrmTestDataGenerator::IncludeNullsChanged() {
    // written while showing too: the box's state is the field's
    if (!m_currentField) return;
    // Both values are written whichever control changed, so both controls must belong to the
    // current field by the time this runs.
    m_currentField->IncludeNulls = cbIncludeNulls->isChecked();
    m_currentField->NullPercentage = edNullPercentage->value();
}

// Fills the controls from a field in a fixed order: hide all page controls, pick the one of the
// class, select the entry, set the NULL row, fill the class's editors, and finally let
// FillWithChanged choose the page and the fill type. A null field is treated like an unsupported
// one: the entry list is emptied and the pages are hidden.
void TfrmTestDataGenerator::ShowFillFieldProperties(TCustomFillField* field) {
    m_currentField = field;
    // Keeps Editing() false until the method is left by any path, including the early return and
    // an exception, and then restores the previous value. Without it, the setters below would fire
    // handlers that write values into the new field while it is still being shown.
    const QScopedValueRollback<bool> loading(m_loading, true);
    pnlFieldSettings->setEnabled(field && !m_filling);
    for (int c = 0; c < FILL_FIELD_CLASS_COUNT; ++c) {
        QStackedWidget* pages = PageControlOf(TFillFieldClass(c));
        pages->setVisible(false);
        pages->setProperty(kPageInFront, -1);
    }
    m_fieldPages = nullptr;
    const TFillFieldClass c = field ? KFillFieldClassOf(field) : TFillFieldClass::Unsupported;
    if (c == TFillFieldClass::Unsupported) {
        // m_fieldPages stays null here, so PageInFront gives -1 until a supported field is shown.
        cbFillWith->clear();
        pnlFieldPages->setVisible(false);
        return;
    }
    pnlFieldPages->setVisible(true);
    // 1. the class's page control, no page in front yet
    m_fieldPages = PageControlOf(c);
    // 2. the entries and the fill type's entry
    cbFillWith->clear();
    // Adding to an empty combo box makes its first item current, which is not the field's entry
    // yet. The right one is selected just below, and m_loading keeps the index changes in between
    // from setting a fill type.
    cbFillWith->addItems(KFillWithEntries(c, m_sequenceName));
    // a fill type without an entry: a text field selects nothing (and cannot be shown), the
    // others show "[nothing]"
    const int entry = KFillWithEntryOf(c, field->FillType);
    // With no matching entry (-1), an integer field gets entry 0 and a text field keeps -1; a
    // found entry such as 2 is used as it is.
    cbFillWith->setCurrentIndex(entry < 0 && c != TFillFieldClass::Text ? 0 : entry);
    // 3. Include NULLs
    const bool includeNulls = field->IncludeNulls && field->Nullable;
    // Both values are worked out before a control is touched. A percentage outside the range is
    // brought into it, so 150 becomes 100. A column that is not nullable gets no NULLs even if its
    // settings ask for them.
    const int percentage = std::clamp(field->NullPercentage, 0, 100);
    {
        // IncludeNullsChanged writes both controls and does not test m_loading. If setValue could
        // call it, the check box still showing the previous field's state would be written into
        // this field before its own state is set.
        QSignalBlocker a(cbIncludeNulls), b(edNullPercentage);
        edNullPercentage->setValue(percentage);
        cbIncludeNulls->setChecked(includeNulls);
    }
    cbIncludeNulls->setEnabled(field->Nullable);
    edNullPercentage->setEnabled(field->Nullable);
    // Writes the corrected values back once, now that both controls are set. Showing a field that
    // is not nullable thus clears its IncludeNulls.
    IncludeNullsChanged();
    // 4. the controls of the class
    switch (c) {
    case TFillFieldClass::Text: ShowTextField(static_cast<TTextFillField*>(field)); break;
    case TFillFieldClass::Integer: ShowIntegerField(static_cast<TIntegerFillField*>(field)); break;
    case TFillFieldClass::Float: ShowFloatField(static_cast<TFloatFillField*>(field)); break;
    case TFillFieldClass::Date: ShowDateField(static_cast<TDateFillField*>(field)); break;
    case TFillFieldClass::Blob: ShowBlobField(static_cast<TBlobFillField*>(field)); break;
    case TFillFieldClass::GUID: ShowGUIDField(field); break;
    case TFillFieldClass::BoolBit: ShowBoolField(static_cast<TBoolBitFillField*>(field)); break;
    default: break;
    }
    // 5. the page of the entry, and the fill type from it
    FillWithChanged();
}

void TfrmTestDataGenerator::ShowTextField(TTextFillField* f) {
    // The limit has to be set before the text, because QLineEdit cuts text to the limit in force.
    // After a field of length 10, a 50-character value would otherwise appear with 10 characters.
    // A length of 0 or less falls back to 32767, QLineEdit's own default.
    edTextFixed->setMaxLength(f->Length > 0 ? f->Length : 32767);
    edTextFixed->setText(f->StaticText);
    const int choice = KTextRandomChoiceOf(f->FillType);
    // An exclusive group does not let its checked button be unchecked, so the previous field's
    // kind would remain when this field has none (choice matches no button). Exclusivity is lifted
    // while the buttons are set and then restored for the user.
    if (auto* group = rbTextRandom[0]->group()) group->setExclusive(false);
    for (int i = 0; i < TEXT_RANDOM_CHOICE_COUNT; ++i) rbTextRandom[i]->setChecked(i == choice);
    if (auto* group = rbTextRandom[0]->group()) group->setExclusive(true);
    const bool varchar = f->DataTypeName == QLatin1String("Varchar");
    const int maxLength = f->Length > 0 ? f->Length : std::numeric_limits<int>::max();
    for (QSpinBox* e : {edTextRandom, edTextRandomTo}) {
        e->setEnabled(varchar);
        // The maximum is raised or lowered before the values are set below, since a spin box
        // clamps setValue to its present range. The lengths can be edited for a field whose type
        // name is exactly "Varchar"; for others they are displayed but disabled.
        e->setMaximum(maxLength);
    }
    edTextRandom->setValue(f->MinLength);
    edTextRandomTo->setValue(f->MaxLength);
    edTextMask->setText(f->Mask);
    edTextFromFile->setText(f->FileName);
    SelectReference(cbTextRefTable, cbTextRefField, f->RefTable, f->RefColumn);
    SetLines(lbStringList, f->ListValues.Lines());
}

// Two values appear in two editors each: StaticValue as fixed value and step, RangeFrom as random
// lower bound and start. A generator that is not in the box leaves it without a selection. Besides
// ShowFillFieldProperties, SetFieldFillType calls this after defaults were applied.
void TfrmTestDataGenerator::ShowIntegerField(TIntegerFillField* f) {
    edIntegerFixed->setValue(f->StaticValue);
    edIntegerRandomFrom->setValue(f->RangeFrom);
    edIntegerRandomTo->setValue(f->RangeTo);
    cbIntegerGenerator->setCurrentIndex(cbIntegerGenerator->findText(f->GeneratorName));
    edIntegerIncStartAt->setValue(f->RangeFrom);
    edIntegerIncStep->setValue(f->StaticValue);
    SelectReference(cbIntegerRefTable, cbIntegerRefField, f->RefTable, f->RefColumn);
    SetLines(lbIntegerList, f->ListValues.Lines());
}

void TfrmTestDataGenerator::ShowFloatField(TFloatFillField* f) {
    // Must come before setValue, which rounds to the current number of decimals. With 2 left over
    // from the previous field, 0.127 would be displayed as 0.13 even for a column with scale 3.
    for (QDoubleSpinBox* e : {edFloatFixed, edFloatRandomFrom, edFloatRandomTo}) e->setDecimals(f->Scale);
    edFloatFixed->setValue(f->StaticValue);
    edFloatRandomFrom->setValue(f->RangeFrom);
    edFloatRandomTo->setValue(f->RangeTo);
    cbFloatGenerator->setCurrentIndex(cbFloatGenerator->findText(f->GeneratorName));
    edFloatIncStartAt->setValue(f->RangeFrom);
    edFloatIncStep->setValue(f->StaticValue);
    SelectReference(cbFloatRefTable, cbFloatRefField, f->RefTable, f->RefColumn);
}

void TfrmTestDataGenerator::ShowDateField(TDateFillField* f) {
    edTimestampFixed->setDateTime(KDaysToDateTime(f->StaticDate));
    edTimestampFixedTime->setDateTime(KDaysToDateTime(f->StaticTime));
    edTimestampRandomFrom->setDateTime(KDaysToDateTime(f->DateFrom));
    edTimestampRandomFromTime->setDateTime(KDaysToDateTime(f->TimeFrom));
    edTimestampRandomTo->setDateTime(KDaysToDateTime(f->DateTo));
    edTimestampRandomToTime->setDateTime(KDaysToDateTime(f->TimeTo));
    edTimestampStartAtDate->setDateTime(KDaysToDateTime(f->DateFrom));
    edTimestampStartAtTime->setDateTime(KDaysToDateTime(f->TimeFrom));
    // The increments are clamped from 64 bits to what the spin box can hold, so 3000000000 is
    // displayed as 2147483647. While the field is being loaded the handler does not write back, so
    // the field keeps its own value until the user edits the box.
    edTimestampIncSeconds->setValue(int(std::clamp<int64_t>(f->IncSeconds, INT_MIN, INT_MAX)));
    edTimestampIncMinutes->setValue(int(std::clamp<int64_t>(f->IncMinutes, INT_MIN, INT_MAX)));
    edTimestampIncHours->setValue(int(std::clamp<int64_t>(f->IncHours, INT_MIN, INT_MAX)));
    edTimestampIncDays->setValue(int(std::clamp<int64_t>(f->IncDays, INT_MIN, INT_MAX)));
}

void TfrmTestDataGenerator::ShowBlobField(TBlobFillField* f) {
    edBLOBFixed->setText(f->FileName);
    edBLOBDirectory->setText(f->Folder);
    edBLOBFilter->setText(f->FileFilter);
    edBLOBMaxFiles->setValue(f->MaxFiles);
    SetLines(lbBLOBList, f->ListValues.Lines());
}

void TfrmTestDataGenerator::ShowGUIDField(TCustomFillField* f) { SelectReference(cbGUIDRefTable, cbGUIDRefField, f->RefTable, f->RefColumn); }

void TfrmTestDataGenerator::ShowBoolField(TBoolBitFillField* f) { cbBooleanFixed->setChecked(f->StaticValue); }

// ---------------------------------------------------------------- reference boxes

void TfrmTestDataGenerator::FillRefFields(QComboBox* table, QComboBox* field) {
    // Filling an empty combo box selects its first item. Without the blocker this would reach
    // RefFieldChosen and could store the first column as the user's choice.
    QSignalBlocker block(field);
    field->clear();
    // The table box keeps each relation as a void pointer in its item data. The cast back is
    // correct only if an IKLR_Relation pointer was stored, not a pointer to a derived or sibling
    // interface. With no table selected the data is empty, the pointer null, and the field box
    // stays empty.
    auto* relation = static_cast<IKLR_Relation*>(table->currentData().value<void*>());
    if (!relation) return;
    IKLR_Schema* schema = DefaultSchema();
    struct TEntry {
        QString Name;
        IKLR_Column* Column;
    };
    std::vector<TEntry> columns;
    TKLR_InterfaceList* list = relation->GetColumns();
    for (int i = 0; list && i < list->Count(); ++i)
        if (auto* c = Supports<IKLR_Column>(list->Get(i))) columns.push_back({c->GetName(), c});
    // Sorts by name without regard to case, because the relation's own column order is not kept in
    // the box.
    std::sort(columns.begin(), columns.end(),
              [](const TEntry& a, const TEntry& b) { return QString::compare(a.Name, b.Name, Qt::CaseInsensitive) < 0; });
    for (const TEntry& e : columns)
        field->addItem(StdImage(KLR_GetObjectImage(e.Column, schema)), e.Name, QVariant::fromValue<void*>(e.Column));
    // Undoes the automatic selection of the first item, so no column appears chosen until the user
    // or SelectReference picks one.
    field->setCurrentIndex(-1);
}

// Stores the table's name and offers its columns. It does not test m_loading, so it relies on
// SelectReference blocking the table box while a field is being shown.
void TfrmTestDataGenerator::RefTableChosen(QComboBox* table, QComboBox* field) {
    if (!m_currentField) return;
    m_currentField->RefTable = table->currentText();
    if (table->currentIndex() >= 0) FillRefFields(table, field);
    if (m_currentNode) UpdateTableNode(m_currentNode);
}

void TfrmTestDataGenerator::RefFieldChosen(QComboBox* field) {
    // An index of -1 comes from clearing the box and is no choice by the user, so it does not
    // erase the stored column.
    if (!m_currentField || m_loading || field->currentIndex() < 0) return;
    m_currentField->RefColumn = field->currentText();
    if (m_currentNode) UpdateTableNode(m_currentNode);
}

// Shows a stored reference without changing the field. The table is selected first, because the
// columns offered depend on it. A name that is not in its box leaves that box without a selection,
// while the field keeps the stored name.
void TfrmTestDataGenerator::SelectReference(QComboBox* table, QComboBox* field, const QString& refTable, const QString& refColumn) {
    {
        // Without the blocker, RefTableChosen would replace RefTable by the text of the box, which
        // would lose the name of a table that is not in the list.
        QSignalBlocker block(table);
        table->setCurrentIndex(table->findText(refTable));
    }
    FillRefFields(table, field);
    // Needed in addition to the blocker inside FillRefFields, which ended with that call.
    // RefFieldChosen does test m_loading, but SetFieldFillType can lead here while it is not set.
    QSignalBlocker block(field);
    field->setCurrentIndex(field->findText(refColumn));
}

// ---------------------------------------------------------------- list editors

void TfrmTestDataGenerator::AddIntegerValue() {
    QString value;
    if (!Prompter().InputQuery(QStringLiteral("Add Value"), QStringLiteral("Enter Integer value: "), value, this)) return;
    bool ok = false;
    // Used as a check alone; the number itself is discarded and the trimmed text is added. Text
    // that is no int is dropped without a message: " 42 " is added as 42, while "4x" and
    // 3000000000, which does not fit into an int, are not added.
    value.trimmed().toInt(&ok);
    if (!ok) return;
    lbIntegerList->addItem(value.trimmed());
    // The field's list is replaced by all lines of the box, so it also takes over the box's sorted
    // order. The other list commands write back in the same way.
    if (m_currentField) m_currentField->ListValues = KStringList(Lines(lbIntegerList));
}

void TfrmTestDataGenerator::DeleteIntegerValues() {
    if (Prompter().MessageDlg(QStringLiteral("Delete selected integers?"), mtConfirmation, mbYesNo, this) != mrYes) return;
    // The result is not needed: with nothing selected the box is unchanged, and the write below
    // stores the same lines again.
    RemoveSelected(lbIntegerList);
    if (m_currentField) m_currentField->ListValues = KStringList(Lines(lbIntegerList));
}

void TfrmTestDataGenerator::AddStringValue() {
    QString value;
    // An empty string is not added. Other text is taken as typed, so leading and trailing blanks
    // remain part of the value, unlike in the integer list.
    if (!Prompter().InputQuery(QStringLiteral("Add String"), QStringLiteral("Enter text: "), value, this) || value.isEmpty()) return;
    lbStringList->addItem(value);
    if (m_currentField) m_currentField->ListValues = KStringList(Lines(lbStringList));
}

void TfrmTestDataGenerator::DeleteStringValues() {
    if (Prompter().MessageDlg(QStringLiteral("Delete selected strings?"), mtConfirmation, mbYesNo, this) != mrYes) return;
    RemoveSelected(lbStringList);
    if (m_currentField) m_currentField->ListValues = KStringList(Lines(lbStringList));
}

void TfrmTestDataGenerator::AddBLOBFiles() {
    const QStringList files = Prompter().GetOpenFileNames(QStringLiteral("Add File"), QString(), QStringLiteral("All Files (*.*)"), this);
    // An empty list means the dialog was cancelled. Several files can be added at once, and a file
    // that is already listed is added again.
    if (files.isEmpty()) return;
    lbBLOBList->addItems(files);
    if (m_currentField) m_currentField->ListValues = KStringList(Lines(lbBLOBList));
}

void TfrmTestDataGenerator::DeleteBLOBFiles() {
    if (Prompter().MessageDlg(QStringLiteral("Delete selected files?"), mtConfirmation, mbYesNo, this) != mrYes) return;
    // Removes the entries from the list; the files on disk are not touched.
    RemoveSelected(lbBLOBList);
    if (m_currentField) m_currentField->ListValues = KStringList(Lines(lbBLOBList));
}
