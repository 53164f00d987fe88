/*
 * Generates the source of up to five stored procedures for one relation, with a tab for each kind.
 * SetRelation sorts the columns into the grids, fills in the names and regenerates the memos;
 * after that a changed name or tick regenerates its own tab. Regenerate goes through SourceFor to
 * the Get...SQL methods, which a subclass implements with the help of CheckedColumns, KeyCondition
 * and the like. m_filling is set while code fills the controls, so their change signals do not
 * start a generation on half-filled grids. AddProcedureItems finally turns the ticked kinds into
 * script items.
 */
#include "fIBSCreateSUIDFrame.h"

#include <utility>

#include <QtGui/QValidator>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

#include "uKLR_DBInterfaces.h"
#include "uKLR_DDLList.h"
#include "uKLR_DBSession.h"
#include "uKLR_Exceptions.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_StringList.h"
#include "uObjectTemplates.h"
#include "uSyntaxEditor.h"

namespace {

// Turns what is typed into upper case
class TSUIDUpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    // The input is changed in place and accepted whatever it holds, so the line edit shows the
    // upper-case text.
    State validate(QString& input, int&) const override {
        input = input.toUpper();
        return Acceptable;
    }
};

// Indexed by procedure kind, like the caption and name arrays below; a new kind needs its entry at
// the same position in each. cCheckOrder is different: it lists kinds in display order.
const char* const cTabCaptions[cSUIDProcKindCount] = {"Select", "Update", "Insert", "Delete", "Insert/Update"};
// The check boxes stand in their own order on the top panel
const int cCheckOrder[cSUIDProcKindCount] = {pkSelect, pkInsert, pkUpdate, pkDelete, pkInsertUpdate};
const char* const cCheckCaptions[cSUIDProcKindCount] = {
    "Create SELECT procedure", "Create UPDATE procedure", "Create INSERT procedure", "Create DELETE procedure",
    "Create INSERT/UPDATE procedure"};
const char* const cCheckNames[cSUIDProcKindCount] = {"cbSelect", "cbUpdate", "cbInsert", "cbDelete",
                                                     "cbInsertUpdate"};
const char* const cTabNames[cSUIDProcKindCount] = {"tsSelect", "tsUpdate", "tsInsert", "tsDelete", "tsInsertUpdate"};

constexpr int cColumnRole = Qt::UserRole + 1;

}  // namespace

// A server without mixed-case names gives true whatever the option says. With mixed case, "1"
// gives true and an empty or other value false.
bool KLR_SUIDNamesUpperCase(bool supportsMixedCase, const QString& upperCaseOption) {
    return !supportsMixedCase || upperCaseOption == QLatin1String("1");
}

QString KLR_SUIDKindCode(int kind) {
    static const char* const codes[cSUIDProcKindCount] = {"S", "U", "I", "D", "IU"};
    if (kind < 0 || kind >= cSUIDProcKindCount) throw EListError(QStringLiteral("Procedure kind out of range"));
    return QString::fromLatin1(codes[kind]);
}

TfrmIBSCreateSUIDFrame::TfrmIBSCreateSUIDFrame(QWidget* owner, IKLR_Schema* schema)
    : TfrmIBSFrame(owner), m_schema(schema), m_ddlList(new TDDLList), m_strings(new KStringList) {
    setObjectName(QStringLiteral("frmIBSCreateSUIDFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("pnlTop"));
    auto* topLayout = new QHBoxLayout(top);
    for (int kind = 0; kind < cSUIDProcKindCount; ++kind) {
        m_check[kind] = new QCheckBox(tr(cCheckCaptions[kind]), top);
        m_check[kind]->setObjectName(QString::fromLatin1(cCheckNames[kind]));
        // Ticked before toggled is connected further down, so ProcedureToggled does not run while
        // the tabs do not exist yet.
        m_check[kind]->setChecked(true);
    }
    for (int kind : cCheckOrder) topLayout->addWidget(m_check[kind]);
    topLayout->addStretch(1);
    layout->addWidget(top);

    pcMain = new QTabWidget(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    layout->addWidget(pcMain, 1);
    for (int kind = 0; kind < cSUIDProcKindCount; ++kind) {
        auto* tab = new QWidget(pcMain);
        tab->setObjectName(QString::fromLatin1(cTabNames[kind]));
        auto* tabLayout = new QVBoxLayout(tab);
        auto* nameRow = new QHBoxLayout;
        auto* nameLabel = new QLabel(tr("Name"), tab);
        m_name[kind] = new QLineEdit(tab);
        m_name[kind]->setObjectName(QStringLiteral("edName%1").arg(kind));
        nameLabel->setBuddy(m_name[kind]);
        nameRow->addWidget(nameLabel);
        nameRow->addWidget(m_name[kind], 1);
        tabLayout->addLayout(nameRow);
        // The DELETE tab has no column grid and keeps this null, so code that reads m_grid by kind
        // must test it.
        m_grid[kind] = nullptr;
        if (kind != pkDelete) {
            auto* grid = new QTableWidget(0, 3, tab);
            grid->setObjectName(QStringLiteral("grdColumns%1").arg(kind));
            grid->setHorizontalHeaderLabels({QString(), tr("Column"), tr("Data Type")});
            grid->horizontalHeader()->setStretchLastSection(true);
            grid->setColumnWidth(0, 24);
            grid->setColumnWidth(1, 180);
            grid->verticalHeader()->hide();
            grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
            m_grid[kind] = grid;
            tabLayout->addWidget(grid, 1);
            // itemChanged also fires when code sets an item or a check state, so m_filling is what
            // tells a user's tick from a fill. The same holds for textChanged below.
            connect(grid, &QTableWidget::itemChanged, this, [this, kind](QTableWidgetItem*) {
                if (!m_filling) Regenerate(kind);
            });
        }
        m_memo[kind] = new TSyntaxMemo(tab);
        m_memo[kind]->setObjectName(QStringLiteral("memSource%1").arg(kind));
        tabLayout->addWidget(m_memo[kind], 2);
        m_tab[kind] = tab;
        pcMain->addTab(tab, tr(cTabCaptions[kind]));
        connect(m_name[kind], &QLineEdit::textChanged, this, [this, kind](const QString&) {
            if (!m_filling) Regenerate(kind);
        });
        connect(m_check[kind], &QCheckBox::toggled, this, [this, kind](bool on) { ProcedureToggled(kind, on); });
    }
    pcMain->setCurrentIndex(pkSelect);

    // The names: upper case and the longest name the server takes for procedures
    bool mixedCase = true;
    QString upperOption;
    int maxLength = 0;
    // Without a schema the defaults stand: mixed case allowed and no length limit. An option that
    // cannot be read stays empty and does not force upper case.
    if (m_schema) {
        if (IKLR_SchemaOptions* options = m_schema->GetSchemaOptions()) {
            mixedCase = options->SupportsGeneralFeature(feMixedCaseIdentifiers);
            maxLength = options->GetMaxIdentifierLength(otStoredProcedure);
        }
        if (auto* session = Supports<IKLR_GUIDatabaseSession>(m_schema->GetSession()))
            if (KStringList* regOptions = session->GetRegistrationOptions())
                upperOption = regOptions->Values(QStringLiteral("REGOPTION.UPPERCASEIDENTIFIERS"));
    }
    m_upperCase = KLR_SUIDNamesUpperCase(mixedCase, upperOption);
    for (int kind = 0; kind < cSUIDProcKindCount; ++kind) {
        if (m_upperCase) m_name[kind]->setValidator(new TSUIDUpperCaseValidator(m_name[kind]));
        if (maxLength > 0) m_name[kind]->setMaxLength(maxLength);
        GetEditorSettings(m_schema ? m_schema->GetSchemaType() : stODBC, m_memo[kind]);
    }
}

// The script items are freed before the list that holds them. The schema and relation are only let
// go of, not deleted.
TfrmIBSCreateSUIDFrame::~TfrmIBSCreateSUIDFrame() {
    m_ddlList->FreeItems();
    delete m_ddlList;
    delete m_strings;
    m_schema = nullptr;
    m_relation = nullptr;
}

// These four hooks let a subclass leave out further columns; SetRelation applies its own tests for
// computed and key columns as well.
bool TfrmIBSCreateSUIDFrame::AcceptColumnForSelect(IKLR_Column*) { return true; }
bool TfrmIBSCreateSUIDFrame::AcceptColumnForUpdate(IKLR_Column*) { return true; }
bool TfrmIBSCreateSUIDFrame::AcceptColumnForInsert(IKLR_Column*) { return true; }
bool TfrmIBSCreateSUIDFrame::AcceptColumnForInsertUpdate(IKLR_Column*) { return true; }

// Hands out the frame's own list, emptied first. Items from an earlier call are freed here, so a
// caller must not keep them.
TDDLList* TfrmIBSCreateSUIDFrame::GetScript() {
    m_ddlList->FreeItems();
    return m_ddlList;
}

// A subclass has to implement all five generators: SetRelation regenerates each kind, even one
// whose check box is not ticked.
QString TfrmIBSCreateSUIDFrame::GetSelectSQL() { KLR_ABSTRACT(TfrmIBSCreateSUIDFrame, GetSelectSQL); }
QString TfrmIBSCreateSUIDFrame::GetUpdateSQL() { KLR_ABSTRACT(TfrmIBSCreateSUIDFrame, GetUpdateSQL); }
QString TfrmIBSCreateSUIDFrame::GetInsertSQL() { KLR_ABSTRACT(TfrmIBSCreateSUIDFrame, GetInsertSQL); }
QString TfrmIBSCreateSUIDFrame::GetDeleteSQL() { KLR_ABSTRACT(TfrmIBSCreateSUIDFrame, GetDeleteSQL); }
QString TfrmIBSCreateSUIDFrame::GetInsertUpdateSQL() { KLR_ABSTRACT(TfrmIBSCreateSUIDFrame, GetInsertUpdateSQL); }

QString TfrmIBSCreateSUIDFrame::DefaultProcName(int kind) {
    return GetNewSUIDProcName(m_schema, m_relation ? m_relation->GetName() : QString(), KLR_SUIDKindCode(kind));
}

// An empty name field falls back to the default name, so the result does not depend on the user
// having typed one.
QString TfrmIBSCreateSUIDFrame::GetProcName(int kind) {
    const QString def = DefaultProcName(kind);
    const QString typed = m_name[kind]->text();
    if (!typed.isEmpty() && typed != def) return typed;
    return def;
}

bool TfrmIBSCreateSUIDFrame::ProcedureChecked(int kind) const { return m_check[kind]->isChecked(); }

// The pointers come back in row order, as FillGrid stored them, and are good only while the
// relation's columns exist.
QList<IKLR_Column*> TfrmIBSCreateSUIDFrame::GridColumns(int kind) const {
    QList<IKLR_Column*> result;
    if (QTableWidget* grid = m_grid[kind])
        for (int row = 0; row < grid->rowCount(); ++row)
            result.append(reinterpret_cast<IKLR_Column*>(grid->item(row, 1)->data(cColumnRole).value<quintptr>()));
    return result;
}

QList<IKLR_Column*> TfrmIBSCreateSUIDFrame::CheckedColumns(int kind) const {
    QList<IKLR_Column*> result;
    if (QTableWidget* grid = m_grid[kind])
        for (int row = 0; row < grid->rowCount(); ++row)
            if (grid->item(row, 0)->checkState() == Qt::Checked)
                result.append(reinterpret_cast<IKLR_Column*>(grid->item(row, 1)->data(cColumnRole).value<quintptr>()));
    return result;
}

QString TfrmIBSCreateSUIDFrame::SourceFor(int kind) {
    switch (kind) {
    case pkSelect: return GetSelectSQL();
    case pkUpdate: return GetUpdateSQL();
    case pkInsert: return GetInsertSQL();
    case pkDelete: return GetDeleteSQL();
    case pkInsertUpdate: return GetInsertUpdateSQL();
    default: throw EListError(QStringLiteral("Procedure kind out of range"));
    }
}

// Replaces the whole memo text, including anything typed into it.
void TfrmIBSCreateSUIDFrame::Regenerate(int kind) {
    if (!m_relation) return;
    m_memo[kind]->setText(SourceFor(kind));
}

void TfrmIBSCreateSUIDFrame::ProcedureToggled(int kind, bool checked) {
    pcMain->setTabVisible(kind, checked);
    if (!checked) return;
    pcMain->setCurrentIndex(kind);
    // Only INSERT is generated again when ticked; the other kinds show the text of their last
    // Regenerate. The m_filling test covers calls that come from SetRelation.
    if (kind == pkInsert && !m_filling) Regenerate(kind);
}

// Going to 0 rows first drops the old items. Each setItem emits itemChanged, and rows further down
// have no items yet, while CheckedColumns reads the cells without a test. The caller must
// therefore have m_filling set.
void TfrmIBSCreateSUIDFrame::FillGrid(int kind, const QList<IKLR_Column*>& columns) {
    QTableWidget* grid = m_grid[kind];
    grid->setRowCount(0);
    grid->setRowCount(int(columns.size()));
    for (int row = 0; row < columns.size(); ++row) {
        IKLR_Column* column = columns[row];
        auto* check = new QTableWidgetItem;
        check->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        check->setCheckState(Qt::Checked);
        auto* name = new QTableWidgetItem(column->GetName());
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        name->setData(cColumnRole, QVariant::fromValue(reinterpret_cast<quintptr>(column)));
        auto* type = new QTableWidgetItem(column->GetDatatypeStringFull());
        type->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        grid->setItem(row, 0, check);
        grid->setItem(row, 1, name);
        grid->setItem(row, 2, type);
    }
}

// A null relation empties the grids and unticks UPDATE and INSERT/UPDATE.
void TfrmIBSCreateSUIDFrame::SetRelation(IKLR_Relation* relation) {
    m_relation = relation;
    QList<IKLR_Column*> select, update, insert, insertUpdate;
    if (TKLR_InterfaceList* list = relation ? relation->GetColumns() : nullptr) {
        for (int i = 0; i < list->Count(); ++i) {
            auto* column = Supports<IKLR_Column>(list->Get(i));
            if (!column) continue;
            // For a key column ID, a plain NAME and a computed TOTAL, with the hooks accepting
            // all: SELECT gets the three, INSERT gets ID and NAME, UPDATE and INSERT/UPDATE get
            // NAME only.
            const bool computed = column->GetIsComputed();
            const bool key = column->GetPrimaryKey();
            if (AcceptColumnForSelect(column)) select.append(column);
            if (!computed && AcceptColumnForInsert(column)) insert.append(column);
            if (!computed && !key && AcceptColumnForUpdate(column)) update.append(column);
            if (!computed && !key && AcceptColumnForInsertUpdate(column)) insertUpdate.append(column);
        }
    }
    m_filling = true;
    try {
        FillGrid(pkSelect, select);
        FillGrid(pkUpdate, update);
        FillGrid(pkInsert, insert);
        FillGrid(pkInsertUpdate, insertUpdate);
        // With no column left to set there is nothing to update, so the box is unticked and
        // ProcedureToggled hides the tab.
        m_check[pkUpdate]->setChecked(!update.isEmpty());
        m_check[pkInsertUpdate]->setChecked(!insertUpdate.isEmpty());
        for (int kind = 0; kind < cSUIDProcKindCount; ++kind) m_name[kind]->setText(GetProcName(kind));
    } catch (...) {
        // Left set, the flag would keep later edits from regenerating anything.
        m_filling = false;
        throw;
    }
    m_filling = false;
    if (m_ignoreIdentity) SyncIdentityOptions();
    // Runs last, when grids, names and identity ticks are final, so each source is built from the
    // complete state.
    for (int kind = 0; kind < cSUIDProcKindCount; ++kind) Regenerate(kind);
    if (!pcMain->isTabVisible(pcMain->currentIndex())) pcMain->setCurrentIndex(pkSelect);
}

void TfrmIBSCreateSUIDFrame::AddIdentityInsertOptions(const QString& ignoreCaption, const QString& returnCaption) {
    if (m_ignoreIdentity) return;
    QWidget* tab = m_tab[pkInsert];
    auto* row = new QHBoxLayout;
    m_ignoreIdentity = new QCheckBox(ignoreCaption, tab);
    m_ignoreIdentity->setObjectName(QStringLiteral("cbInsertProcNoIdentityInsert"));
    m_returnIdentity = new QCheckBox(returnCaption, tab);
    m_returnIdentity->setObjectName(QStringLiteral("cbInsertProcReturnIdentity"));
    m_returnIdentity->setChecked(true);
    row->addWidget(m_ignoreIdentity);
    row->addWidget(m_returnIdentity);
    row->addStretch(1);
    // Index 1 is below the name row and above the column grid.
    if (auto* tabLayout = qobject_cast<QBoxLayout*>(tab->layout())) tabLayout->insertLayout(1, row);
    // clicked, unlike toggled, is not emitted when code calls setChecked, so only the user starts
    // this. The INSERT box is included because the two options depend on it.
    for (QCheckBox* box : {m_ignoreIdentity, m_returnIdentity, m_check[pkInsert]})
        connect(box, &QCheckBox::clicked, this, [this] { IdentityOptionsClicked(); });
}

// Brings the auto-increment rows in line with the ignore option. With ID auto-increment and NAME
// plain, ticking the option unticks ID and leaves NAME alone; clearing it ticks ID again, whatever
// the user had set there.
void TfrmIBSCreateSUIDFrame::SyncIdentityOptions() {
    if (!m_ignoreIdentity) return;
    if (QTableWidget* grid = m_grid[pkInsert]) {
        const QList<IKLR_Column*> columns = GridColumns(pkInsert);
        const Qt::CheckState state = m_ignoreIdentity->isChecked() ? Qt::Unchecked : Qt::Checked;
        // The earlier value is put back afterwards instead of false, so a call made during an
        // outer fill does not end that fill's protection.
        const bool filling = std::exchange(m_filling, true);
        for (int row = 0; row < columns.size(); ++row)
            if (columns[row] && columns[row]->GetAutoInc() && grid->item(row, 0)) grid->item(row, 0)->setCheckState(state);
        m_filling = filling;
    }
    QCheckBox* insert = m_check[pkInsert];
    const bool usable = insert->isChecked() && insert->isEnabled();
    m_ignoreIdentity->setEnabled(usable);
    m_returnIdentity->setEnabled(usable);
}

void TfrmIBSCreateSUIDFrame::IdentityOptionsClicked() {
    // The ticks change here without a generation, so the single Regenerate below covers them all.
    SyncIdentityOptions();
    if (ProcedureChecked(pkInsert) && m_relation) {
        pcMain->setCurrentIndex(pkInsert);
        Regenerate(pkInsert);
    }
}

// Asks for the procedures under the names from GetProcName, the same ones AddProcedureItems puts
// into the script.
void TfrmIBSCreateSUIDFrame::SyncSchema() {
    if (!m_schema) return;
    for (int kind : {pkSelect, pkUpdate, pkDelete, pkInsert, pkInsertUpdate})
        if (m_check[kind]->isChecked()) m_schema->LoadSchemaObject(GetProcName(kind), otStoredProcedure);
}

QString TfrmIBSCreateSUIDFrame::Delimited(const QString& name) const {
    return m_schema ? m_schema->GetObjectDelimitedName(name, false) : name;
}

// Prefers the key's column names, looked up among the relation's columns, and uses the key's own
// column list only when there are no names to look up. Names that are not found are skipped. A
// relation that is no table or has no primary key gives an empty list.
QList<IKLR_Column*> TfrmIBSCreateSUIDFrame::KeyColumns() const {
    QList<IKLR_Column*> result;
    auto* table = Supports<IKLR_Table>(m_relation);
    IKLR_PrimaryKeyConstraint* key = table ? table->GetPrimaryKey() : nullptr;
    if (!key) return result;
    TKLR_InterfaceList* columns = m_relation->GetColumns();
    if (const KStringList* names = key->GetColumnNames(); names && names->Count() > 0 && columns) {
        for (const QString& name : names->Lines())
            if (auto* column = Supports<IKLR_Column>(columns->ByName(name, QString(), false))) result.append(column);
    } else if (TKLR_InterfaceList* keyColumns = key->GetColumns()) {
        for (int i = 0; i < keyColumns->Count(); ++i)
            if (auto* column = Supports<IKLR_Column>(keyColumns->Get(i))) result.append(column);
    }
    return result;
}

QList<std::pair<QString, QString>> TfrmIBSCreateSUIDFrame::CheckedRows(int kind) const {
    QList<std::pair<QString, QString>> result;
    if (QTableWidget* grid = m_grid[kind])
        for (int row = 0; row < grid->rowCount(); ++row)
            if (grid->item(row, 0) && grid->item(row, 0)->checkState() == Qt::Checked)
                result.append({grid->item(row, 1)->text(), grid->item(row, 2) ? grid->item(row, 2)->text() : QString()});
    return result;
}

// For key columns ID and LINE and a parameter function that puts @ before the name, the result is
// ID = @ID AND LINE = @LINE, with names delimited as the server needs. Without a key it is empty,
// which the caller must handle.
QString TfrmIBSCreateSUIDFrame::KeyCondition(const TParameterRef& parameter) const {
    QStringList condition;
    for (IKLR_Column* key : KeyColumns()) {
        const QString name = key->GetDelimitedName();
        condition << name + QStringLiteral(" = ") + parameter(key->GetName(), name);
    }
    return condition.join(QStringLiteral(" AND "));
}

// With "(" as first and the same two columns as INTEGER, this gives (@ID INTEGER, @LINE INTEGER.
// The closing part is the caller's, and without a key not even first is returned.
QString TfrmIBSCreateSUIDFrame::KeyParameters(const QString& first, const TParameterRef& parameter) const {
    QString result;
    bool isFirst = true;
    for (IKLR_Column* key : KeyColumns()) {
        result += (isFirst ? first : QStringLiteral(", ")) + parameter(key->GetName(), key->GetDelimitedName()) + u' ' +
                  key->GetDatatypeStringFull();
        isFirst = false;
    }
    return result;
}

// The prefix is joined on before delimiting, so that any delimiters enclose the whole name.
QString TfrmIBSCreateSUIDFrame::PrefixedName(const QString& prefix, const QString& columnName) const {
    return Delimited(prefix + columnName);
}

QString TfrmIBSCreateSUIDFrame::FreeColumnName(const QString& name) const {
    TKLR_InterfaceList* columns = m_relation ? m_relation->GetColumns() : nullptr;
    auto taken = [columns](const QString& candidate) {
        if (columns)
            for (int i = 0; i < columns->Count(); ++i)
                if (IKLR_BaseInterface* c = columns->Get(i); c && c->GetName().compare(candidate, Qt::CaseInsensitive) == 0) return true;
        return false;
    };
    QString candidate = name;
    // With columns RESULT and result1, the name Result is taken, Result1 is taken too because case
    // is ignored, and Result2 is returned. The number is added to the original name, and the loop
    // ends because the columns are finite.
    for (int n = 1; taken(candidate); ++n) candidate = name + QString::number(n);
    return candidate;
}

void TfrmIBSCreateSUIDFrame::AddProcedureItems(TDDLList* list) {
    static const struct {
        int kind;
        const char* title;
    } order[] = {{pkSelect, "Create SELECT Procedure ("},
                 {pkUpdate, "Create UPDATE Procedure ("},
                 {pkInsert, "Create INSERT Procedure ("},
                 {pkDelete, "Create DELETE Procedure ("},
                 {pkInsertUpdate, "Create INSERT/UPDATE Procedure ("}};
    // Script order is fixed by this table, not by the check boxes. The source is requested again
    // from SourceFor, not read from the memo.
    for (const auto& o : order)
        if (ProcedureChecked(o.kind)) list->Add(new TDDLItem(QLatin1String(o.title) + GetProcName(o.kind) + u')', SourceFor(o.kind)));
}
