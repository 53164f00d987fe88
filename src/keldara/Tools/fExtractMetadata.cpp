/*
 * Walks the user from a schema choice to a finished DDL script. The constructor builds the pages,
 * then sets the options from what the default schema supports. Going forward into the Objects page
 * refills m_lists and rebuilds the tree, whose nodes carry bare object pointers. An accepted
 * result goes through done to FinishClick and RunExtraction, which turns the checked nodes and
 * boxes into a selection and options and appends the resulting script. The check mark of cbAllDone
 * is the only record that a run has ended, so the first accept extracts and the next one closes.
 */
#include "fExtractMetadata.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include "KGuardedApplication.h"
#include "KPrompter.h"
#include "ZVCbRb.h"
#include "uAlgemeen.h"
#include "uExportWizardCommon.h"
#include "uExtractMetadataWizardCommon.h"
#include "uKLR_DBObjects.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_ObjectImages.h"

namespace {

// roleObject holds the node's object as a void pointer and stays invalid on folders.
// roleSubFolders has three states: invalid on nodes that never get sub-folders, false while they
// are still to be made, true once made.
enum { roleObject = Qt::UserRole + 1, roleSubFolders };

IKLR_Schema* DefaultSchemaOf(IKLR_DatabaseSession* session) { return session ? session->GetDefaultSchema() : nullptr; }

}  // namespace

// The position in this array is also the index into cbProgress, so the two must keep the same
// order. Each type stands here once, because BoxOf stops at the first match.
const std::array<std::pair<TKLR_ObjectType, const char*>, TfrmExtractMetadata::kBoxCount>&
TfrmExtractMetadata::ProgressBoxes() {
    static const std::array<std::pair<TKLR_ObjectType, const char*>, kBoxCount> boxes = {{
        {otExternalFunction, "Extracting UDFs..."},  {otDomain, "Extracting Domains..."},
        {otSequence, "Extracting Generators..."},    {otException, "Extracting Exceptions..."},
        {otTrigger, "Extracting Triggers..."},       {otStoredProcedure, "Extracting Procedures..."},
        {otView, "Extracting Views..."},             {otIndex, "Extracting Indices..."},
        {otUnknown, "Extracting Grants..."},         {otTable, "Extracting Tables..."},
        {otConstraint, "Extracting Constraints..."}, {otRole, "Extracting Roles..."},
        {otDefault, "Extracting Defaults..."},       {otRule, "Extracting Rules..."},
        {otStoredFunction, "Extracting Functions..."}, {otUser, "Extracting Users..."},
        {otGroup, "Extracting Groups..."},           {otAlias, "Extracting Aliasses..."},
        {otStoredModule, "Extracting Modules..."},   {otLibrary, "Extracting Libraries..."},
        {otJavaSource, "Extracting Java Sources..."}, {otXMLSchemaCollection, "Extracting XML Schemas..."},
    }};
    return boxes;
}

// BuildPages has to come before the option code, since it creates the check boxes, gbSequences and
// lvSchemas used below. m_offered is filled before m_lists, which is constructed from it.
TfrmExtractMetadata::TfrmExtractMetadata(QWidget* owner, IKLR_DatabaseSession* session, IKLR_Schema* preselected)
    : QWizard(owner), m_session(session), m_preselected(preselected) {
    setObjectName(QStringLiteral("frmExtractMetadata"));
    setWindowTitle(tr("Extract Metadata Wizard"));
    KLR_PrepareExtractWizard(this);
    m_offered = ExtractMetadataOfferedTypes(session);
    m_lists = std::make_unique<TExtractObjectLists>(m_offered);
    m_multipleSchemas = session && session->GetHasMultipleSchemas();
    BuildPages();
    // Creation: the options' enabling and the schema page
    IKLR_Schema* schema = DefaultSchemaOf(session);
    IKLR_SchemaOptions* options = schema ? schema->GetSchemaOptions() : nullptr;
    const bool descriptions = options && options->SupportsGeneralFeature(feObjectDescriptions);
    cbDescriptions->setEnabled(descriptions);
    cbDescriptions->setChecked(descriptions);
    const bool sequences = options && options->SupportsObjectType(otSequence);
    if (sequences) gbSequences->setTitle(schema->ObjectTypeToString(otSequence, true));
    cbSetGenerator->setEnabled(sequences);
    cbNoCreateGenerator->setEnabled(sequences);
    cbIncludeSchema->setEnabled(options && options->SupportsGeneralFeature(feMultipleSchemas));
    if (schema && schema->GetSchemaType() == stOracle)
        cbIncludeSchema->setChecked(KLR_ExtractSettingOn("OraIncludeSchemaNameInDDL", true));
    if (m_multipleSchemas) {
        TKLR_InterfaceList* schemas = session->GetSchemas();
        // With a preselected schema only the row of the same name is checked, compared by name and
        // not by pointer. Without one, every row starts checked on SQL Server and none elsewhere.
        const bool all = !preselected && schema && schema->GetSchemaType() == stMSSQL;
        for (int i = 0; schemas && i < schemas->Count(); ++i) {
            IKLR_BaseInterface* s = schemas->Get(i);
            if (!s) continue;
            auto* item = new QListWidgetItem(s->GetName(), lvSchemas);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            const bool checked = preselected ? s->GetName() == preselected->GetName() : all;
            item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        }
    }
}

TfrmExtractMetadata::~TfrmExtractMetadata() = default;

void TfrmExtractMetadata::BuildPages() {
    // 1. Welcome
    auto* welcome = KLR_NewExtractWelcomePage(this, tr("Use the metadata extract wizard to extract the DDL for database objects"));
    setPage(pgWelcome, welcome);
    // 2. Schemas
    auto* schemas = new QWizardPage(this);
    schemas->setTitle(tr("Select schemas"));
    {
        auto* layout = new QVBoxLayout(schemas);
        layout->addWidget(new QLabel(tr("Available Schemas:"), schemas));
        lvSchemas = new QListWidget(schemas);
        lvSchemas->setObjectName(QStringLiteral("lvSchemas"));
        layout->addWidget(lvSchemas);
        auto* buttons = new QHBoxLayout;
        auto* all = new QPushButton(tr("Select All"), schemas);
        auto* none = new QPushButton(tr("Deselect All"), schemas);
        connect(all, &QPushButton::clicked, this, [this] { SelectAllSchemas(true); });
        connect(none, &QPushButton::clicked, this, [this] { SelectAllSchemas(false); });
        buttons->addWidget(all);
        buttons->addWidget(none);
        buttons->addStretch();
        layout->addLayout(buttons);
    }
    setPage(pgSchemas, schemas);
    // 3. Objects
    auto* objects = new QWizardPage(this);
    objects->setTitle(tr("Select the database objects to extract"));
    {
        auto* layout = new QVBoxLayout(objects);
        tvObjects = new QTreeWidget(objects);
        tvObjects->setObjectName(QStringLiteral("tvObjects"));
        tvObjects->setHeaderHidden(true);
        tvObjects->setIconSize(QSize(16, 16));
        connect(tvObjects, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { MakeSubFolders(item); });
        layout->addWidget(tvObjects);
        auto* buttons = new QHBoxLayout;
        auto* all = new QPushButton(tr("Select All"), objects);
        auto* none = new QPushButton(tr("Deselect All"), objects);
        connect(all, &QPushButton::clicked, this, [this] { SelectAllObjects(true); });
        connect(none, &QPushButton::clicked, this, [this] { SelectAllObjects(false); });
        buttons->addWidget(all);
        buttons->addWidget(none);
        buttons->addStretch();
        layout->addLayout(buttons);
    }
    setPage(pgObjects, objects);
    // 4. Options
    auto* optionsPage = new QWizardPage(this);
    optionsPage->setTitle(tr("Modify the options below to fit your needs"));
    {
        auto* layout = new QGridLayout(optionsPage);
        gbSequences = new QGroupBox(tr("Generators"), optionsPage);
        auto* seq = new QVBoxLayout(gbSequences);
        cbSetGenerator = new QCheckBox(tr("Set to current values"), gbSequences);
        cbNoCreateGenerator = new QCheckBox(tr("No 'CREATE' statement"), gbSequences);
        seq->addWidget(cbSetGenerator);
        seq->addWidget(cbNoCreateGenerator);
        seq->addStretch();
        auto* general = new QGroupBox(tr("General"), optionsPage);
        auto* gen = new QVBoxLayout(general);
        cbComments = new QCheckBox(tr("Include comments (date/time, database)"), general);
        cbComments->setChecked(true);
        cbDrop = new QCheckBox(tr("Include drop clause"), general);
        cbDrop->setEnabled(false);
        cbViewDependencies = new QCheckBox(tr("Resolve VIEW dependencies"), general);
        cbViewDependencies->setChecked(true);
        cbDescriptions = new QCheckBox(tr("Extract object description"), general);
        cbIncludeSchema = new QCheckBox(tr("Include Schema name"), general);
        cbIncludeSchema->setChecked(true);
        for (QCheckBox* b : {cbComments, cbDrop, cbViewDependencies, cbDescriptions, cbIncludeSchema}) gen->addWidget(b);
        gen->addStretch();
        auto* security = new QGroupBox(tr("Security"), optionsPage);
        auto* sec = new QVBoxLayout(security);
        cbGrants = new QCheckBox(tr("Extract GRANT statements for selected objects"), security);
        sec->addWidget(cbGrants);
        sec->addStretch();
        layout->addWidget(general, 0, 0, 2, 1);
        layout->addWidget(gbSequences, 0, 1);
        layout->addWidget(security, 1, 1);
    }
    setPage(pgOptions, optionsPage);
    // 5. Extracting
    auto* extracting = new QWizardPage(this);
    m_marks = new TZVCbRbHost(this);
    extracting->setTitle(tr("Click 'extract' to start the extraction progress"));
    {
        auto* layout = new QVBoxLayout(extracting);
        auto* grid = new QGridLayout;
        grid->setVerticalSpacing(1);
        // Rounds up to fill three columns from top to bottom: 22 boxes give (22 + 2) / 3 = 8 rows.
        // Box 10 lands in row 10 % 8 = 2 of column 10 / 8 = 1, and the last column holds the
        // remaining six. Row 8 is then free for "All done!".
        const int rows = (kBoxCount + 2) / 3;
        for (int i = 0; i < kBoxCount; ++i) {
            auto* box = KLR_NewProgressMark(extracting, m_marks, tr(ProgressBoxes()[i].second));
            box->setEnabled(false);
            cbProgress[i] = box;
            grid->addWidget(box, i % rows, i / rows);
        }
        cbAllDone = KLR_NewProgressMark(extracting, m_marks, tr("All done!"));
        grid->addWidget(cbAllDone, rows, 0);
        layout->addLayout(grid);
        layout->addStretch();
        pbExtract = new QProgressBar(extracting);
        pbExtract->setObjectName(QStringLiteral("pbExtract"));
        pbExtract->setTextVisible(false);
        pbExtract->setValue(0);
        layout->addWidget(pbExtract);
    }
    setPage(pgExtracting, extracting);
    setButtonText(QWizard::FinishButton, tr("&Finish"));
}

// The id + 1 step relies on the page enum being consecutive and in visiting order: Objects (2)
// leads to Options (3). Welcome jumps from 0 to 2 when the session does not have multiple schemas,
// and -1 tells QWizard that Extracting is the last page.
int TfrmExtractMetadata::nextId() const {
    const int id = currentId();
    if (id == pgWelcome) return m_multipleSchemas ? pgSchemas : pgObjects;
    if (id == pgExtracting) return -1;
    return id + 1;
}

// QWizard calls this when a page is entered going forward, not on Back, so returning from Options
// keeps the checks made in the tree.
void TfrmExtractMetadata::initializePage(int id) {
    QWizard::initializePage(id);
    if (id == pgObjects) {
        KLR_WaitCursorScope wait;
        FillObjects();
    }
}

bool TfrmExtractMetadata::validateCurrentPage() {
    if (currentId() == pgObjects && !AnythingChecked()) {
        Prompter().MessageDlg(tr("Check at least one object to extract."), mtWarning, mbOK, this);
        return false;
    }
    return QWizard::validateCurrentPage();
}

// The first accept is turned into a run and the dialog stays open, so the user can see the
// progress and the result. Cancel is let through at once, and so is an accept after the run.
void TfrmExtractMetadata::done(int result) {
    if (result == QDialog::Accepted && !AllDone()) {
        FinishClick();
        return;
    }
    QWizard::done(result);
}

QStringList TfrmExtractMetadata::CheckedSchemas() const {
    QStringList names;
    for (int i = 0; i < lvSchemas->count(); ++i)
        if (lvSchemas->item(i)->checkState() == Qt::Checked) names << lvSchemas->item(i)->text();
    return names;
}

void TfrmExtractMetadata::SelectAllSchemas(bool checked) {
    for (int i = 0; i < lvSchemas->count(); ++i) lvSchemas->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// The order matters: the tree nodes point at objects in the lists, so after each Fill the old
// nodes must go and new ones be made from the new lists.
void TfrmExtractMetadata::FillObjects() {
    m_lists->Fill(m_session, CheckedSchemas());
    BuildTree();
}

void TfrmExtractMetadata::BuildTree() {
    tvObjects->clear();
    IKLR_Schema* schema = DefaultSchemaOf(m_session);
    // A folder is added for each offered type even when its list is null or empty. That keeps
    // top-level row i matched to m_offered[i], which FolderItem depends on.
    for (const TExtractTypeEntry& e : m_offered) {
        auto* folder = new QTreeWidgetItem(tvObjects);
        folder->setText(0, schema ? schema->ObjectTypeToString(e.Type, true) : ObjectTypeToString(e.Type, nullptr, true));
        folder->setIcon(0, KLR_FolderImage(e.Image));
        folder->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
        folder->setData(0, roleObject, QVariant());
        folder->setCheckState(0, Qt::Unchecked);
        TKLR_InterfaceList* list = m_lists->List(e.Type);
        for (int i = 0; list && i < list->Count(); ++i) AddObjectNode(folder, list->Get(i), false);
    }
}

void TfrmExtractMetadata::AddObjectNode(QTreeWidgetItem* parent, IKLR_BaseInterface* object, bool checked) {
    if (!object) return;
    auto* item = new QTreeWidgetItem(parent);
    item->setText(0, ExtractNodeCaption(object, m_multipleSchemas));
    item->setIcon(0, KLR_MainImage(KLR_GetObjectImage(object, DefaultSchemaOf(m_session))));
    // Stored as a void pointer made from IKLR_BaseInterface*, the exact type ItemObject casts back
    // to. Storing a pointer to a derived type instead could give a wrong address on the way back.
    // The node does not own the object.
    item->setData(0, roleObject, QVariant::fromValue(static_cast<void*>(object)));
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
    // Tables and views open on their sub-folders, made when first shown
    if (Supports<IKLR_Table>(object) || Supports<IKLR_View>(object)) {
        flags |= Qt::ItemIsAutoTristate;
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        item->setData(0, roleSubFolders, false);
    }
    item->setFlags(flags);
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

void TfrmExtractMetadata::AddSubFolder(QTreeWidgetItem* parent, TKLR_ObjectType type, int image, TKLR_InterfaceList* list,
                                       bool checked) {
    IKLR_Schema* schema = DefaultSchemaOf(m_session);
    auto* folder = new QTreeWidgetItem(parent);
    folder->setText(0, schema ? schema->ObjectTypeToString(type, true) : ObjectTypeToString(type, nullptr, true));
    folder->setIcon(0, KLR_FolderImage(image));
    folder->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
    // Set on the folder too, not just on its children, because an empty folder keeps its own
    // state. A checked table without triggers needs its trigger folder checked, otherwise the
    // table, which follows its sub-folders, would turn partly checked.
    folder->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    for (int i = 0; list && i < list->Count(); ++i) {
        IKLR_BaseInterface* object = list->Get(i);
        if (type == otConstraint && Supports<IKLR_PrimaryKeyConstraint>(object)) continue;
        AddObjectNode(folder, object, checked);
    }
}

void TfrmExtractMetadata::MakeSubFolders(QTreeWidgetItem* item) {
    // Stops for nodes that are no table or view (role invalid) and for those already filled (role
    // true), so collapsing and expanding again adds nothing twice.
    if (!item || !item->data(0, roleSubFolders).isValid() || item->data(0, roleSubFolders).toBool()) return;
    item->setData(0, roleSubFolders, true);
    IKLR_BaseInterface* object = ItemObject(item);
    // Read before the first sub-folder is added: from then on the node's state comes from its
    // children and no longer tells what the user had checked.
    const bool checked = item->checkState(0) == Qt::Checked;
    if (auto* table = Supports<IKLR_Table>(object)) {
        AddSubFolder(item, otIndex, 21, table->GetIndices(), checked);
        AddSubFolder(item, otTrigger, 24, table->GetTriggers(), checked);
        AddSubFolder(item, otConstraint, 14, table->GetConstraints(), checked);
    } else if (auto* view = Supports<IKLR_View>(object)) {
        AddSubFolder(item, otTrigger, 24, view->GetTriggers(), checked);
    }
}

// Pairs m_offered with the top-level rows by index. The second bound covers the time before the
// Objects page is first entered, when the tree is empty and the answer is null.
QTreeWidgetItem* TfrmExtractMetadata::FolderItem(TKLR_ObjectType type) const {
    for (size_t i = 0; i < m_offered.size() && int(i) < tvObjects->topLevelItemCount(); ++i)
        if (m_offered[i].Type == type) return tvObjects->topLevelItem(int(i));
    return nullptr;
}

QTreeWidgetItem* TfrmExtractMetadata::ObjectItem(QTreeWidgetItem* parent, IKLR_BaseInterface* object) {
    for (int i = 0; parent && i < parent->childCount(); ++i)
        if (ItemObject(parent->child(i)) == object) return parent->child(i);
    return nullptr;
}

IKLR_BaseInterface* TfrmExtractMetadata::ItemObject(QTreeWidgetItem* item) {
    return item ? static_cast<IKLR_BaseInterface*>(item->data(0, roleObject).value<void*>()) : nullptr;
}

// Setting the folders is enough, since an auto-tristate item passes checked or unchecked on to its
// children. Sub-folders made later take the state from their table.
void TfrmExtractMetadata::SelectAllObjects(bool checked) {
    for (int i = 0; i < tvObjects->topLevelItemCount(); ++i)
        tvObjects->topLevelItem(i)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

namespace {

// Visits the item first and then its descendants, down to an index inside a table's sub-folder. f
// must not add or remove items, because the loop counts children while it runs.
template <class F>
void ForEachItem(QTreeWidgetItem* item, const F& f) {
    f(item);
    for (int i = 0; i < item->childCount(); ++i) ForEachItem(item->child(i), f);
}

}  // namespace

void TfrmExtractMetadata::CollectChecked(TMetadataSelection& selection) const {
    for (int i = 0; i < tvObjects->topLevelItemCount(); ++i)
        ForEachItem(tvObjects->topLevelItem(i), [&](QTreeWidgetItem* item) {
            // A partly checked node counts as chosen: with one of two indices unchecked, the table
            // is partly checked and is still added. An unchecked node skips only itself, and
            // ForEachItem still visits its children.
            if (item->checkState(0) == Qt::Unchecked) return;
            if (IKLR_BaseInterface* object = ItemObject(item)) AddObjectToExtract(object, selection);
        });
}

// Uses the same test as CollectChecked, so passing it means at least one object will be handed
// over. A checked folder of a type with no objects has no pointer and does not count.
bool TfrmExtractMetadata::AnythingChecked() const {
    bool any = false;
    for (int i = 0; i < tvObjects->topLevelItemCount() && !any; ++i)
        ForEachItem(tvObjects->topLevelItem(i), [&](QTreeWidgetItem* item) {
            if (item->checkState(0) != Qt::Unchecked && ItemObject(item)) any = true;
        });
    return any;
}

TExtractChoices TfrmExtractMetadata::Choices() const {
    TExtractChoices c;
    c.Comments = cbComments->isChecked();
    c.SetGenerator = cbSetGenerator->isEnabled() && cbSetGenerator->isChecked();
    c.NoCreateGenerator = cbNoCreateGenerator->isEnabled() && cbNoCreateGenerator->isChecked();
    c.Grants = cbGrants->isChecked();
    c.Descriptions = cbDescriptions->isEnabled() && cbDescriptions->isChecked();
    c.ViewDependencies = cbViewDependencies->isChecked();
    c.IncludeSchema = cbIncludeSchema->isChecked();
    return c;
}

TZVCheckBox* TfrmExtractMetadata::BoxOf(TKLR_ObjectType type) const {
    for (int i = 0; i < kBoxCount; ++i)
        if (ProgressBoxes()[i].first == type) return cbProgress[i];
    return nullptr;
}

// otUnknown in either argument means no type for that part, so the grants box is never touched
// here; RunExtraction marks it after the script is made. A maximum of 0 would put the bar in its
// busy state, hence at least 1, and the value is clamped because QProgressBar ignores one outside
// its range. When both types are the same, the box ends up checked.
void TfrmExtractMetadata::Progress(TKLR_ObjectType extracting, TKLR_ObjectType extracted, int max, int current) {
    pbExtract->setMaximum(qMax(max, 1));
    pbExtract->setValue(qBound(0, current, qMax(max, 1)));
    if (extracting != otUnknown)
        if (TZVCheckBox* box = BoxOf(extracting)) box->SetState(cbGrayed);
    if (extracted != otUnknown)
        if (TZVCheckBox* box = BoxOf(extracted)) box->SetState(cbChecked);
}

bool TfrmExtractMetadata::AllDone() const { return cbAllDone->Checked(); }

void TfrmExtractMetadata::RunExtraction() {
    // 2.
    if (QAbstractButton* back = button(QWizard::BackButton)) back->setEnabled(false);
    // Declared before the TFinished guard so that it is destroyed after it; the guard's destructor
    // still uses the lists.
    TMetadataSelectionScope selection;
    // 7. on every road out: the wait cursor ends, the lists are freed, "All done!", "Close"
    struct TFinished {
        TfrmExtractMetadata* self;
        TMetadataSelectionScope& lists;
        // Also runs while an exception unwinds, so nothing in it may throw: that would end the
        // program. Checking cbAllDone here makes AllDone true after a failed run as well, and the
        // next Finish closes the wizard.
        ~TFinished() {
            EndWaitCursor();
            FreeLists(lists.Lists);
            self->cbAllDone->setEnabled(true);
            self->cbAllDone->SetState(cbChecked);
            self->setButtonText(QWizard::FinishButton, tr("Close"));
        }
    };
    StartWaitCursor();
    TFinished finished{this, selection};
    // 3.
    CollectChecked(selection.Lists);
    // 4.
    const TExtractChoices choices = Choices();
    for (int i = 0; i < kBoxCount; ++i) {
        const TKLR_ObjectType type = ProgressBoxes()[i].first;
        // otUnknown is sorted out first and does not index the selection. Boxes for types with no
        // chosen object stay disabled, and the grants box follows its option.
        TKLR_InterfaceList* list = type == otUnknown ? nullptr : selection.Lists[type];
        cbProgress[i]->SetState(cbUnchecked);
        cbProgress[i]->setEnabled(type == otUnknown ? choices.Grants : list && list->Count() > 0);
    }
    // 5.
    TKLR_InterfaceList* tables = selection.Lists[otTable];
    const TMetadataExtractOptions options = TreeWizardOptions(choices, tables && tables->Count() > 0);
    ReadCurrentValues(selection.Lists, options);
    std::unique_ptr<KStringList> script =
        ExtractDDL(DefaultSchemaOf(m_session), options, selection.Lists,
                   [this](TKLR_ObjectType extracting, TKLR_ObjectType extracted, int max, int current, int) {
                       Progress(extracting, extracted, max, current);
                   },
                   false);
    // 6.
    if (choices.Grants)
        if (TZVCheckBox* box = BoxOf(otUnknown)) box->SetState(cbChecked);
    const QStringList lines = script ? script->Lines() : QStringList();
    AppendExtractedScript(parentWidget(), lines);
    // The bar ends full in either case: 120 lines give a maximum of 119, and no lines give
    // qMax(-1, 1) = 1. The maximum is set first so that the value fits the range.
    pbExtract->setMaximum(qMax(int(lines.size()) - 1, 1));
    pbExtract->setValue(pbExtract->maximum());
}

void TfrmExtractMetadata::FinishClick() {
    if (AllDone()) {
        QWizard::done(QDialog::Accepted);
        return;
    }
    // RunExtraction has cleaned up by the time the exception is caught, so the message appears
    // without its wait cursor. Only std::exception and types derived from it are caught; others go
    // on to the caller.
    try {
        RunExtraction();
    } catch (const std::exception& e) {
        KLR_ShowException(e);
    }
}
