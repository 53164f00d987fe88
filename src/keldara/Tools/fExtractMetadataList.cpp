/*
 * Extracts a script for the checked objects of a given list. The type that TypeOfList finds in the
 * constructor decides the page titles, the enabled options and whether nextId visits the table
 * page. Rows in lvObjects carry bare object pointers, which Collect turns into a selection
 * together with the table choices. done sends the first accept to FinishClick and RunExtraction,
 * and m_done, set when a run ends whether it worked or failed, lets the next accept close the
 * wizard.
 */
#include "fExtractMetadataList.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "KGuardedApplication.h"
#include "KPrompter.h"
#include "uAlgemeen.h"
#include "uExtractMetadataWizardCommon.h"
#include "uKLR_DBObjects.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_ObjectImages.h"

namespace {

enum { roleExtractMetadataListObject = Qt::UserRole + 1 };

IKLR_BaseInterface* ItemObject(QListWidgetItem* item) {
    return item ? static_cast<IKLR_BaseInterface*>(item->data(roleExtractMetadataListObject).value<void*>()) : nullptr;
}

// The list's own type wins; only when that is otUnknown is the first object asked, so a list of
// mixed objects is then judged by its first one. A null list, or an empty one without a type,
// gives otUnknown.
TKLR_ObjectType TypeOfList(TKLR_InterfaceList* list) {
    if (!list) return otUnknown;
    if (list->ObjectType() != otUnknown) return list->ObjectType();
    return list->Count() > 0 ? GetObjectType(list->Get(0)) : otUnknown;
}

}  // namespace

TfrmExtractMetadataList::TfrmExtractMetadataList(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* list)
    : QWizard(owner), m_schema(schema), m_list(list), m_type(TypeOfList(list)) {
    setObjectName(QStringLiteral("frmExtractMetadataList"));
    setWindowTitle(tr("Extract Metadata Wizard"));
    KLR_PrepareExtractWizard(this);
    // plural is needed before BuildPages, which puts it in the titles, and BuildPages before the
    // loop, which fills the lvObjects it creates.
    const QString plural = schema ? schema->ObjectTypeToString(m_type, true) : ObjectTypeToString(m_type, nullptr, true);
    BuildPages(plural);
    // The objects, sorted, unchecked
    for (int i = 0; list && i < list->Count(); ++i) {
        IKLR_BaseInterface* object = list->Get(i);
        if (!object) continue;
        auto* item = new QListWidgetItem(ExtractListItemCaption(object), lvObjects);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setIcon(KLR_MainImage(KLR_GetObjectImage(object, schema)));
        // Sorting is on, so a row's position says nothing about its index in the list; this
        // pointer is the link back to the object. It is stored from IKLR_BaseInterface*, the type
        // ItemObject casts back to.
        item->setData(roleExtractMetadataListObject, QVariant::fromValue(static_cast<void*>(object)));
    }
    lvObjects->sortItems();
    // The options' enabling by the list's type
    const bool sequences = m_type == otSequence;
    lblGenerators->setEnabled(sequences);
    cbSetGenerator->setEnabled(sequences);
    cbNoCreateGenerator->setEnabled(sequences);
    cbViewDependencies->setEnabled(m_type == otView);
    // These are ranges over the order of TKLR_ObjectType: a value added between otTable and
    // otRelation, or between otTrigger and otStoredFunction, gets the grants option here without
    // further change.
    const bool grants = (m_type >= otTable && m_type <= otRelation) || (m_type >= otTrigger && m_type <= otStoredFunction);
    cbGrants->setEnabled(grants);
    lblGrants->setEnabled(grants);
    IKLR_SchemaOptions* options = schema ? schema->GetSchemaOptions() : nullptr;
    const bool descriptions = options && options->SupportsGeneralFeature(feObjectDescriptions);
    cbDescriptions->setEnabled(descriptions);
    cbDescriptions->setChecked(descriptions);
}

void TfrmExtractMetadataList::BuildPages(const QString& plural) {
    setPage(pgWelcome, KLR_NewExtractWelcomePage(
                           this, tr("Welcome - use this wizard to extract metadata for one or more ") + plural + QLatin1Char('.')));
    // Objects
    auto* objects = new QWizardPage(this);
    objects->setTitle(QStringLiteral("Select %1").arg(plural));
    objects->setSubTitle(QStringLiteral("Select the %1 to extract").arg(plural));
    {
        auto* layout = new QVBoxLayout(objects);
        layout->addWidget(new QLabel(QStringLiteral("Available %1:").arg(plural), objects));
        edSearch = new QLineEdit(objects);
        edSearch->setObjectName(QStringLiteral("edSearch"));
        edSearch->setPlaceholderText(tr("Quick search"));
        edSearch->setClearButtonEnabled(true);
        connect(edSearch, &QLineEdit::textChanged, this, [this](const QString& t) { Filter(t); });
        layout->addWidget(edSearch);
        lvObjects = new QListWidget(objects);
        lvObjects->setObjectName(QStringLiteral("lvObjects"));
        lvObjects->setSortingEnabled(true);
        layout->addWidget(lvObjects);
        auto* buttons = new QHBoxLayout;
        auto* all = new QPushButton(tr("Select All"), objects);
        auto* none = new QPushButton(tr("Deselect All"), objects);
        connect(all, &QPushButton::clicked, this, [this] { SelectAll(true); });
        connect(none, &QPushButton::clicked, this, [this] { SelectAll(false); });
        buttons->addWidget(all);
        buttons->addWidget(none);
        buttons->addStretch();
        layout->addLayout(buttons);
    }
    setPage(pgObjects, objects);
    // Table options
    auto* tablePage = new QWizardPage(this);
    // Built for lists of any type, though nextId visits it only for tables. TableChoices can
    // therefore read these boxes in every case; unvisited, they stand at their defaults:
    // constraints on, related objects off.
    tablePage->setTitle(tr("Table related objects"));
    {
        auto* layout = new QHBoxLayout(tablePage);
        auto* related = new QGroupBox(tr("Table related objects"), tablePage);
        auto* r = new QVBoxLayout(related);
        cbIndices = new QCheckBox(tr("Indices"), related);
        cbTriggers = new QCheckBox(tr("Triggers"), related);
        cbUsedDomains = new QCheckBox(tr("Used Domains"), related);
        for (QCheckBox* b : {cbIndices, cbTriggers, cbUsedDomains}) r->addWidget(b);
        r->addStretch();
        auto* constraints = new QGroupBox(tr("Constraints"), tablePage);
        auto* c = new QVBoxLayout(constraints);
        cbPrimaryKey = new QCheckBox(tr("Primary Key Constraint"), constraints);
        cbChecks = new QCheckBox(tr("Check Constraints"), constraints);
        cbUniques = new QCheckBox(tr("Unique Constraints"), constraints);
        cbForeignKeys = new QCheckBox(tr("Foreign Key Constraints"), constraints);
        for (QCheckBox* b : {cbPrimaryKey, cbChecks, cbUniques, cbForeignKeys}) {
            b->setChecked(true);
            c->addWidget(b);
        }
        c->addStretch();
        layout->addWidget(related);
        layout->addWidget(constraints);
    }
    setPage(pgTableOptions, tablePage);
    // Options with the progress bar
    auto* optionsPage = new QWizardPage(this);
    optionsPage->setTitle(tr("Modify the options below to fit your needs"));
    {
        auto* layout = new QGridLayout(optionsPage);
        lblGenerators = new QLabel(tr("Generators:"), optionsPage);
        cbSetGenerator = new QCheckBox(tr("Set to current values"), optionsPage);
        cbNoCreateGenerator = new QCheckBox(tr("No 'CREATE' statement"), optionsPage);
        auto* lblGeneral = new QLabel(tr("General:"), optionsPage);
        cbComments = new QCheckBox(tr("Include comments (date/time etc)"), optionsPage);
        cbComments->setChecked(true);
        cbDrop = new QCheckBox(tr("Include drop clause"), optionsPage);
        cbDrop->setEnabled(false);
        cbViewDependencies = new QCheckBox(tr("Resolve VIEW dependencies"), optionsPage);
        cbViewDependencies->setChecked(true);
        cbDescriptions = new QCheckBox(tr("Extract object description"), optionsPage);
        lblGrants = new QLabel(tr("Security:"), optionsPage);
        cbGrants = new QCheckBox(tr("Extract GRANT statements for selected objects"), optionsPage);
        // A label and the first box of its group share a row, so the label's line leaves row alone
        // and the box moves it on. Generators take rows 0 and 1, general 2 to 5, grants 6; row 7
        // stretches and pushes the progress bar down to row 8, across both columns.
        int row = 0;
        layout->addWidget(lblGenerators, row, 0);
        layout->addWidget(cbSetGenerator, row++, 1);
        layout->addWidget(cbNoCreateGenerator, row++, 1);
        layout->addWidget(lblGeneral, row, 0);
        for (QCheckBox* b : {cbComments, cbDrop, cbViewDependencies, cbDescriptions}) layout->addWidget(b, row++, 1);
        layout->addWidget(lblGrants, row, 0);
        layout->addWidget(cbGrants, row++, 1);
        layout->setRowStretch(row++, 1);
        pbExtract = new QProgressBar(optionsPage);
        pbExtract->setObjectName(QStringLiteral("pbExtract"));
        pbExtract->setTextVisible(false);
        pbExtract->setValue(0);
        layout->addWidget(pbExtract, row, 0, 1, 2);
        layout->setColumnStretch(1, 1);
    }
    setPage(pgOptions, optionsPage);
    setButtonText(QWizard::FinishButton, tr("&Finish"));
}

// pgOptions falls to the default and ends the wizard with -1; the progress bar sits on that page,
// so there is no separate extracting page. Only a table list passes pgTableOptions between the
// objects and the options.
int TfrmExtractMetadataList::nextId() const {
    switch (currentId()) {
    case pgWelcome: return pgObjects;
    case pgObjects: return m_type == otTable ? pgTableOptions : pgOptions;
    case pgTableOptions: return pgOptions;
    default: return -1;
    }
}

bool TfrmExtractMetadataList::validateCurrentPage() {
    if (currentId() == pgObjects) {
        bool any = false;
        // Rows hidden by the search count too, the same as in Collect.
        for (int i = 0; i < lvObjects->count() && !any; ++i) any = lvObjects->item(i)->checkState() == Qt::Checked;
        if (!any) {
            Prompter().MessageDlg(tr("Check at least one object to extract."), mtWarning, mbOK, this);
            return false;
        }
    }
    return QWizard::validateCurrentPage();
}

void TfrmExtractMetadataList::done(int result) {
    if (result == QDialog::Accepted && !m_done) {
        FinishClick();
        return;
    }
    QWizard::done(result);
}

// Only hides rows: their check marks stay and Collect still takes them. Matching is by part of the
// caption without regard to case, so "ord" keeps "ORDERS". The first match becomes current; with
// no match the current row is not set here.
void TfrmExtractMetadataList::Filter(const QString& text) {
    QListWidgetItem* first = nullptr;
    for (int i = 0; i < lvObjects->count(); ++i) {
        QListWidgetItem* item = lvObjects->item(i);
        const bool match = text.isEmpty() || item->text().contains(text, Qt::CaseInsensitive);
        item->setHidden(!match);
        if (match && !first) first = item;
    }
    if (first) lvObjects->setCurrentItem(first);
}

// Goes over hidden rows as well, so it is not limited to the search result.
void TfrmExtractMetadataList::SelectAll(bool checked) {
    for (int i = 0; i < lvObjects->count(); ++i) lvObjects->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// Finds the row by object pointer, not by caption; false means the object is not in the list.
bool TfrmExtractMetadataList::CheckItem(IKLR_BaseInterface* object, bool checked) {
    for (int i = 0; i < lvObjects->count(); ++i)
        if (ItemObject(lvObjects->item(i)) == object) {
            lvObjects->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
            return true;
        }
    return false;
}

// The enabled test matters for view dependencies: BuildPages checks that box and the constructor
// disables it for types other than views, so a table list gets false though the box is still
// checked.
TExtractChoices TfrmExtractMetadataList::Choices() const {
    TExtractChoices c;
    c.Comments = cbComments->isChecked();
    c.SetGenerator = cbSetGenerator->isEnabled() && cbSetGenerator->isChecked();
    c.NoCreateGenerator = cbNoCreateGenerator->isEnabled() && cbNoCreateGenerator->isChecked();
    c.Grants = cbGrants->isEnabled() && cbGrants->isChecked();
    c.Descriptions = cbDescriptions->isEnabled() && cbDescriptions->isChecked();
    c.ViewDependencies = cbViewDependencies->isEnabled() && cbViewDependencies->isChecked();
    return c;
}

TExtractTableChoices TfrmExtractMetadataList::TableChoices() const {
    TExtractTableChoices c;
    c.Indices = cbIndices->isChecked();
    c.Triggers = cbTriggers->isChecked();
    c.UsedDomains = cbUsedDomains->isChecked();
    c.PrimaryKey = cbPrimaryKey->isChecked();
    c.Checks = cbChecks->isChecked();
    c.Uniques = cbUniques->isChecked();
    c.ForeignKeys = cbForeignKeys->isChecked();
    return c;
}

// Answers the size of the selection, not the number of checked rows; RunExtraction uses it as the
// length of the progress bar.
int TfrmExtractMetadataList::Collect(TMetadataSelection& selection) const {
    const TExtractTableChoices tableChoices = TableChoices();
    for (int i = 0; i < lvObjects->count(); ++i) {
        QListWidgetItem* item = lvObjects->item(i);
        if (item->checkState() == Qt::Checked) AddListWizardObject(m_schema, ItemObject(item), tableChoices, selection);
    }
    return SelectionCount(selection);
}

void TfrmExtractMetadataList::RunExtraction() {
    // Must be declared before finished, whose destructor runs first and frees these lists.
    TMetadataSelectionScope selection;
    // 6. on every road out
    struct TFinished {
        TfrmExtractMetadataList* self;
        TMetadataSelectionScope& lists;
        // Must not throw, as it may run while an exception unwinds.
        ~TFinished() {
            EndWaitCursor();
            FreeLists(lists.Lists);
            self->m_done = true;
            self->setButtonText(QWizard::FinishButton, tr("Close"));
        }
    };
    // 2.
    const TMetadataExtractOptions options = ListWizardOptions(Choices());
    StartWaitCursor();
    TFinished finished{this, selection};
    // 3.
    const int total = Collect(selection.Lists);
    // At least 1, because a maximum of 0 would put the bar in its busy state.
    pbExtract->setMaximum(qMax(total, 1));
    pbExtract->setValue(0);
    // 4.
    ReadCurrentValues(selection.Lists, options);
    // The bar follows the overall count alone. It is capped since QProgressBar ignores a value
    // above its maximum: with a total of 5 and an overall of 7 the bar shows 5.
    std::unique_ptr<KStringList> script = ExtractDDL(
        m_schema, options, selection.Lists,
        [this](TKLR_ObjectType, TKLR_ObjectType, int, int, int overall) { pbExtract->setValue(qMin(overall, pbExtract->maximum())); },
        false);
    // 5.
    AppendExtractedScript(parentWidget(), script ? script->Lines() : QStringList());
    pbExtract->setValue(pbExtract->maximum());
}

void TfrmExtractMetadataList::FinishClick() {
    if (m_done) {
        QWizard::done(QDialog::Accepted);
        return;
    }
    // After a failure inside the guarded part, the wait cursor has already ended and m_done is
    // true when the handler runs, so the next Finish closes the wizard instead of extracting
    // again.
    try {
        RunExtraction();
    } catch (const std::exception& e) {
        KLR_ShowException(e);
    }
}
