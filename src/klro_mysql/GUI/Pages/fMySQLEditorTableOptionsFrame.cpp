/*
 * Maps the engine, row limits, merge options and character set of a MySQL table to form controls
 * and back. One constant table, kEngines, ties the texts in the engine box to table types and to
 * the schema features that offer them. The constructor builds the controls, AfterCreate fills the
 * lists that depend on the schema, and AttachObject sets m_table before ObjectToGUI reads from it.
 * ObjectToGUI raises m_loading while it fills the controls, and the handlers that write to the
 * table test that flag. The collation list depends on the selected character set, so it is rebuilt
 * after that selection is set.
 */
#include "fMySQLEditorTableOptionsFrame.h"

#include "uMySQLTableTypes.h"

#include <memory>

#include <QtCore/QScopedValueRollback>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QVBoxLayout>

#include "tvSettings.h"
#include "uEditorPageAttach.h"
#include "uInt64Edit.h"
#include "uEditorPageParts.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_GUI.h"
#include "uKLR_InterfaceList.h"
#include "uSettings.h"

namespace {

// Text is both what the user sees and the key by which an entry is turned back into its type, so
// two entries must not share a text.
struct TMyEngineEntry {
    const char* Text;
    TMyTableType Type;
    int Feature;  // the module feature that offers it; 0 for always
};
// The order here is the order in the engine box. Entries with feature 0 do not depend on the
// schema, and TableTypeToItemIndex relies on "MyISAM" being one of them.
constexpr TMyEngineEntry kEngines[] = {{"Berkeley DB", ttBerkeleyDB, 4}, {"InnoDB", ttInnoDB, 3}, {"MyISAM", ttMyISAM, 0},
                                       {"Merge", ttMerge, 0},           {"Memory", ttHeap, 0},     {"ISAM", ttISAM, 5},
                                       {"CSV", ttCSV, 7},                {"Archive", ttArchive, 8}};
// The default engine options 0 to 5, by position
constexpr TMyTableType kDefaultTypes[] = {ttBerkeleyDB, ttInnoDB, ttMyISAM, ttMerge, ttHeap, ttISAM};

// Both placeholders sit at row 0 of their box. The code tests currentIndex() > 0 to tell a real
// name from a placeholder, so nothing may be inserted above them.
const QString kDatabaseDefault = QStringLiteral("[database default]");
const QString kDefault = QStringLiteral("[default]");

// A missing settings object and a setting that throws both end in an empty text, which
// MyDefaultTableType treats as no number. A new table can therefore be attached without the
// setting.
QString DefaultTableTypeSetting() {
    if (!SettingsAssigned()) return QString();
    try {
        return Settings().GetSettingByName(QStringLiteral("MyDefaultTableType")).GetAsString();
    } catch (const std::exception&) {
        return QString();
    }
}

}  // namespace

QString MyTableTypeEntry(TMyTableType type) {
    for (const TMyEngineEntry& e : kEngines)
        if (e.Type == type) return QString::fromLatin1(e.Text);
    // ShowEngineOf takes the empty text as a type that has no entry at all, as opposed to one the
    // schema does not offer.
    return {};
}

// The comparison is exact and case-sensitive, since the texts come from the box that was filled
// from the same table.
TMyTableType MyTableTypeOfEntry(const QString& text) {
    for (const TMyEngineEntry& e : kEngines)
        if (text == QLatin1String(e.Text)) return e.Type;
    return ttUnknown;
}

// An empty function is allowed and leaves just the entries with feature 0: MyISAM, Merge and
// Memory.
QStringList MyTableTypeEntries(const std::function<bool(int)>& supportsFeature) {
    QStringList entries;
    for (const TMyEngineEntry& e : kEngines)
        if (e.Feature == 0 || (supportsFeature && supportsFeature(e.Feature))) entries << QString::fromLatin1(e.Text);
    return entries;
}

// The option is tried as a number, then as an engine name, and the setting is asked last. Option "
// 1 " gives ttInnoDB whatever the setting says; an empty option with setting "4" gives ttHeap. A
// number out of range, such as "9", does not fall through to the setting: it ends as ttUnknown.
TMyTableType MyDefaultTableType(const QString& registrationOption, const QString& setting) {
    bool ok = false;
    int number = registrationOption.trimmed().toInt(&ok);
    // The registration names the server's engine (one this page does not list counts as none)
    if (!ok)
        if (const TMyTableType named = MyTableTypeFromEngine(registrationOption.trimmed()); named != ttUnknown) return named;
    if (!ok) number = setting.trimmed().toInt(&ok);
    // The upper bound is the array's length, so a type appended to kDefaultTypes becomes
    // selectable without a change here.
    if (!ok || number < 0 || number >= int(std::size(kDefaultTypes))) return ttUnknown;
    return kDefaultTypes[number];
}

TfrmMySQLEditorTableOptionsFrame::TfrmMySQLEditorTableOptionsFrame(QWidget* owner, IKLR_Schema* schema)
    : TfrmIBSEditorFrame(owner, schema) {
    setObjectName(QStringLiteral("frmMySQLEditorTableOptionsFrame"));
    auto named = [](QWidget* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    cbTableType = new QComboBox(this);
    named(cbTableType, "cbTableType");
    cbChecksum = new QCheckBox(QStringLiteral("Checksum"), this);
    named(cbChecksum, "cbChecksum");
    cbDelayKeyWrite = new QCheckBox(QStringLiteral("Delay Key Write"), this);
    named(cbDelayKeyWrite, "cbDelayKeyWrite");
    cbPackKeys = new QCheckBox(QStringLiteral("Pack Keys"), this);
    named(cbPackKeys, "cbPackKeys");
    edMinRows = new TInt64Edit(this);
    named(edMinRows, "edMinRows");
    edMaxRows = new TInt64Edit(this);
    named(edMaxRows, "edMaxRows");
    for (TInt64Edit* edit : {edMinRows, edMaxRows}) {
        // The upper limit is the largest 32-bit signed value, which matches the cast to int in the
        // handlers of both edits.
        edit->SetRange(0, 2147483647);
        edit->SetValue(0);
    }

    // The two boxes and their labels share one parent widget, so AfterCreate can hide the whole
    // character set part with a single call.
    pnlCharacterSet = new QWidget(this);
    named(pnlCharacterSet, "pnlCharacterSet");
    cbCharacterSet = new QComboBox(pnlCharacterSet);
    named(cbCharacterSet, "cbCharacterSet");
    cbCollation = new QComboBox(pnlCharacterSet);
    named(cbCollation, "cbCollation");
    for (QComboBox* box : {cbCharacterSet, cbCollation}) box->setMaxVisibleItems(16);
    auto* charsetLayout = new QFormLayout(pnlCharacterSet);
    charsetLayout->setContentsMargins(0, 0, 0, 0);
    charsetLayout->addRow(QStringLiteral("Def. Characterset"), cbCharacterSet);
    charsetLayout->addRow(QStringLiteral("Def. Collation"), cbCollation);

    gbMergeOptions = new QGroupBox(QStringLiteral("Merge Options "), this);
    named(gbMergeOptions, "gbMergeOptions");
    lblMergeTables = new QLabel(QStringLiteral(" Merge Tables"), gbMergeOptions);
    named(lblMergeTables, "lblMergeTables");
    lstMergeTables = new QListWidget(gbMergeOptions);
    named(lstMergeTables, "lstMergeTables");
    cbInsertMethod = new QComboBox(gbMergeOptions);
    named(cbInsertMethod, "cbInsertMethod");
    // The row number is cast to TMyMergeInsertMethod when the user chooses and back when a table
    // is shown, so these texts must stay in the order of that enumeration.
    cbInsertMethod->addItems({QStringLiteral("No"), QStringLiteral("First"), QStringLiteral("Last")});
    cbInsertMethod->setCurrentIndex(0);
    auto* mergeLayout = new QVBoxLayout(gbMergeOptions);
    mergeLayout->addWidget(lblMergeTables);
    mergeLayout->addWidget(lstMergeTables, 1);
    auto* methodRow = new QHBoxLayout;
    methodRow->addWidget(new QLabel(QStringLiteral("Insert method"), gbMergeOptions));
    methodRow->addWidget(cbInsertMethod, 1);
    mergeLayout->addLayout(methodRow);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Storage engine"), cbTableType);
    form->addRow(cbChecksum);
    form->addRow(cbDelayKeyWrite);
    form->addRow(cbPackKeys);
    form->addRow(QStringLiteral("Min Rows"), edMinRows);
    form->addRow(QStringLiteral("Max Rows"), edMaxRows);
    form->addRow(pnlCharacterSet);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addWidget(gbMergeOptions, 1);

    // The user's own changes only: the programme's settings of the controls write nothing
    connect(cbTableType, &QComboBox::activated, this, [this] { EngineChanged(); });
    connect(cbChecksum, &QCheckBox::clicked, this, [this](bool on) {
        if (m_table && !m_loading) m_table->SetChecksum(on);
    });
    connect(cbDelayKeyWrite, &QCheckBox::clicked, this, [this](bool on) {
        if (m_table && !m_loading) m_table->SetDelayKeyWrite(on);
    });
    connect(cbPackKeys, &QCheckBox::clicked, this, [this](bool on) {
        if (m_table && !m_loading) m_table->SetPackKeys(on);
    });
    connect(edMinRows, &QLineEdit::textEdited, this, [this] {
        if (m_table && !m_loading) m_table->SetMinRows(int(edMinRows->Value()));
    });
    connect(edMaxRows, &QLineEdit::textEdited, this, [this] {
        if (m_table && !m_loading) m_table->SetMaxRows(int(edMaxRows->Value()));
    });
    // Unlike clicked and activated, itemChanged is also emitted when code sets an item's flags or
    // tick. MergeTickChanged therefore depends on m_loading to ignore the filling of the list.
    connect(lstMergeTables, &QListWidget::itemChanged, this, [this] { MergeTickChanged(); });
    connect(cbInsertMethod, &QComboBox::activated, this, [this](int index) {
        if (m_table && !m_loading && index >= 0) m_table->SetMergeInsertMethod(TMyMergeInsertMethod(index));
    });
    connect(cbCharacterSet, &QComboBox::activated, this, [this] { CharacterSetChanged(); });
    connect(cbCollation, &QComboBox::activated, this, [this] { CollationChanged(); });
}

// Without a schema or its options the answer is false, so code guarded by this call may use
// GetSchema() without another check.
bool TfrmMySQLEditorTableOptionsFrame::CharacterSetsShown() const {
    IKLR_SchemaOptions* options = GetSchema() ? GetSchema()->GetSchemaOptions() : nullptr;
    return options && options->SupportsFeature(1);
}

// The character sets are read once here, and later calls just select among them. RebuildCollations
// has to come after the box is filled because it reads the current row.
void TfrmMySQLEditorTableOptionsFrame::AfterCreate() {
    TfrmIBSEditorFrame::AfterCreate();
    const bool characterSets = CharacterSetsShown();
    pnlCharacterSet->setVisible(characterSets);
    if (characterSets) {
        cbCharacterSet->clear();
        cbCharacterSet->addItem(kDatabaseDefault);
        if (TKLR_InterfaceList* sets = GetSchema()->GetCharactersets())
            for (int i = 0; i < sets->Count(); ++i) cbCharacterSet->addItem(sets->Get(i)->GetName());
        RebuildCollations();
    }
    FillEngines();
    EnableMerge();
}

// Clearing the box also removes an extra entry that ShowEngineOf added for the previous table.
void TfrmMySQLEditorTableOptionsFrame::FillEngines() {
    IKLR_SchemaOptions* options = GetSchema() ? GetSchema()->GetSchemaOptions() : nullptr;
    cbTableType->clear();
    cbTableType->addItems(MyTableTypeEntries([options](int feature) { return options && options->SupportsFeature(feature); }));
}

// ttUnknown is sorted out before the search because its entry text is empty. An engine that is not
// in the box gives -1 from findText and ends at MyISAM as well.
int TfrmMySQLEditorTableOptionsFrame::TableTypeToItemIndex(TMyTableType type) const {
    const int index = type == ttUnknown ? -1 : cbTableType->findText(MyTableTypeEntry(type), Qt::MatchExactly);
    return index >= 0 ? index : cbTableType->findText(QStringLiteral("MyISAM"), Qt::MatchExactly);
}

// The list is refilled before the search, so an entry added for another table cannot be mistaken
// for one the schema offers.
void TfrmMySQLEditorTableOptionsFrame::ShowEngineOf(TMyTableType type) {
    FillEngines();
    const QString entry = MyTableTypeEntry(type);
    if (!entry.isEmpty() && cbTableType->findText(entry, Qt::MatchExactly) < 0) {
        // Not offered by the server: shown, kept, and not to be chosen again once left
        KLR_ShowListEntry(cbTableType, entry);
        return;
    }
    cbTableType->setCurrentIndex(TableTypeToItemIndex(type));
}

void TfrmMySQLEditorTableOptionsFrame::AttachObject(IKLR_BaseInterface* object) {
    m_table = KLR_AttachAs<IKLR_MyTable>(object, "MySQL table");
    // m_table is tested first, so object is not dereferenced when nothing was attached. Existing
    // tables stop here and keep their stored engine and character set.
    if (!m_table || !object->IsNew()) return;
    if (m_table->GetMyTableType() == ttUnknown) {
        TKLR_AvailableDatabaseConnection* database = KLR_GetCurrentDatabase();
        const QString option =
            database ? database->RegistrationOptions().Values(QStringLiteral("REGOPTION.MYSQL.DEFAULT_TABLETYPE")) : QString();
        const TMyTableType type = MyDefaultTableType(option, DefaultTableTypeSetting());
        FillEngines();
        // Row -1 leaves the box without a selection when no default could be determined; MyISAM is
        // deliberately not substituted here as TableTypeToItemIndex would do.
        cbTableType->setCurrentIndex(type == ttUnknown ? -1 : TableTypeToItemIndex(type));
        // setCurrentIndex does not emit activated, so the handler is called directly to store the
        // default in the table. With row -1 it leaves the table's type alone.
        EngineChanged();
    }
    if (CharacterSetsShown()) {
        cbCharacterSet->setCurrentIndex(0);
        m_table->SetDefaultCharacterSet(QString());
        RebuildCollations();
    }
}

void TfrmMySQLEditorTableOptionsFrame::ObjectToGUI() {
    if (!m_table) return;
    // The guard puts the old value back on every way out, including an exception. Without it, the
    // first tick set below would make MergeTickChanged overwrite a MERGE table's list with the
    // rows filled so far.
    const QScopedValueRollback<bool> loading(m_loading, true);
    cbChecksum->setChecked(m_table->GetChecksum());
    cbDelayKeyWrite->setChecked(m_table->GetDelayKeyWrite());
    cbPackKeys->setChecked(m_table->GetPackKeys());
    edMinRows->SetValue(m_table->GetMinRows());
    edMaxRows->SetValue(m_table->GetMaxRows());
    ShowEngineOf(m_table->GetMyTableType());

    lstMergeTables->clear();
    auto* relation = Supports<IKLR_Table>(m_table);
    const QString ownName = relation ? relation->GetName() : QString();
    KStringList* merged = m_table->GetMergeTables();
    if (TKLR_InterfaceList* tables = GetSchema() ? GetSchema()->GetTables() : nullptr)
        for (int i = 0; i < tables->Count(); ++i) {
            const QString name = tables->Get(i)->GetName();
            // A table cannot be merged into itself, so its own name is left out of the choices.
            if (name == ownName) continue;
            auto* item = new QListWidgetItem(name, lstMergeTables);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(merged && merged->IndexOf(name) >= 0 ? Qt::Checked : Qt::Unchecked);
        }
    EnableMerge();
    cbInsertMethod->setCurrentIndex(int(m_table->GetMergeInsertMethod()));

    if (CharacterSetsShown()) {
        const QString set = m_table->GetDefaultCharacterSet();
        const int index = set.isEmpty() ? 0 : cbCharacterSet->findText(set, Qt::MatchExactly);
        // A stored name missing from the list is shown as the placeholder, but the table keeps it
        // because nothing is written here.
        cbCharacterSet->setCurrentIndex(index >= 0 ? index : 0);
        // The collations of the set just selected must be loaded before the stored collation is
        // looked up; otherwise the search would run over the previous set's list.
        RebuildCollations();
        const QString collation = m_table->GetDefaultCollation();
        const int row = collation.isEmpty() ? 0 : cbCollation->findText(collation, Qt::MatchExactly);
        cbCollation->setCurrentIndex(row >= 0 ? row : 0);
    }
}

// The state comes from the table and not from the box, so a new type has to be stored before this
// is called, as EngineChanged does.
void TfrmMySQLEditorTableOptionsFrame::EnableMerge() {
    const bool merge = m_table && m_table->GetMyTableType() == ttMerge;
    lstMergeTables->setEnabled(merge);
    cbInsertMethod->setEnabled(merge);
}

void TfrmMySQLEditorTableOptionsFrame::EngineChanged() {
    if (!m_table || m_loading) return;
    const TMyTableType type = MyTableTypeOfEntry(cbTableType->currentText());
    if (cbTableType->currentIndex() >= 0 && type != ttUnknown) m_table->SetMyTableType(type);
    EnableMerge();
}

// The whole list is built anew from the ticked rows, so the names are stored in the order of the
// rows and not in the order of ticking.
void TfrmMySQLEditorTableOptionsFrame::MergeTickChanged() {
    if (!m_table || m_loading || m_table->GetMyTableType() != ttMerge) return;
    KStringList names;
    for (int i = 0; i < lstMergeTables->count(); ++i)
        if (lstMergeTables->item(i)->checkState() == Qt::Checked) names.Add(lstMergeTables->item(i)->text());
    m_table->SetMergeTables(names);
}

// The box ends on row 0, so a caller that wants to show a stored collation selects it afterwards.
// With the placeholder as character set, row 0 is the one row.
void TfrmMySQLEditorTableOptionsFrame::RebuildCollations() {
    cbCollation->clear();
    cbCollation->addItem(kDefault);
    const QString set = cbCharacterSet->currentIndex() > 0 ? cbCharacterSet->currentText() : QString();
    auto* schema = GetSchema() ? Supports<IKLR_MySchema>(GetSchema()) : nullptr;
    if (!set.isEmpty() && schema) {
        // The unique_ptr takes ownership of the returned list and frees it after the names are
        // copied, whereas the lists from GetTables and GetCharactersets are used through plain
        // pointers and not freed.
        std::unique_ptr<TKLR_InterfaceList> collations(schema->CollationsByCharacterSet(set));
        for (int i = 0; collations && i < collations->Count(); ++i) cbCollation->addItem(collations->Get(i)->GetName());
    }
    cbCollation->setCurrentIndex(0);
}

void TfrmMySQLEditorTableOptionsFrame::CharacterSetChanged() {
    if (!m_table || m_loading) return;
    m_table->SetDefaultCharacterSet(cbCharacterSet->currentIndex() > 0 ? cbCharacterSet->currentText() : QString());
    RebuildCollations();
}

void TfrmMySQLEditorTableOptionsFrame::CollationChanged() {
    if (!m_table || m_loading) return;
    m_table->SetDefaultCollation(cbCollation->currentIndex() > 0 ? cbCollation->currentText() : QString());
}
