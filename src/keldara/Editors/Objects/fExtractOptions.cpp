/*
 * Turns one schema object and a set of check boxes into extraction work lists and an option set.
 * The rules are worked out first from the object's kind and its schema's options, and the
 * constructor uses them to enable the boxes. Execute runs the dialog and stores the "always show"
 * choice; after an OK, GetExtractOptions or AddObjectToExtract reads the boxes. Ticks can stay on
 * disabled boxes, so the reading side checks again what applies to the object.
 */
#include "fExtractOptions.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "tvSettings.h"
#include "uDCPropStore.h"
#include "uKLR_InterfaceList.h"
#include "uSettings.h"

namespace {

// The constructor registers "<name>.checked" with the property store from its own list of names,
// so a box renamed here must be renamed there too.
QCheckBox* Box(QWidget* parent, QLayout* layout, const char* name, const QString& text) {
    auto* b = new QCheckBox(text, parent);
    b->setObjectName(QLatin1String(name));
    layout->addWidget(b);
    return b;
}

void AddButtons(QDialog* dialog, QVBoxLayout* layout, QPushButton*& ok, QPushButton*& cancel) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    QObject::connect(ok, &QPushButton::clicked, dialog, [dialog] { dialog->done(mrOk); });
    QObject::connect(cancel, &QPushButton::clicked, dialog, [dialog] { dialog->done(mrCancel); });
}

// The fallback counts only while no settings object is assigned. Callers compare the result with
// "1", so any other stored text, an empty one included, means off.
QString Setting(const char* name, const QString& fallback) {
    if (!SettingsAssigned()) return fallback;
    return Settings().SettingByName(QLatin1String(name)).GetAsString();
}

// A tick on a disabled box does not count, because it may be left from another object or server
// where the box was allowed.
bool On(QCheckBox* box) { return box->isChecked() && box->isEnabled(); }

}  // namespace

// Without an object, a schema or schema options the result keeps its defaults, so every box
// governed by these rules ends up disabled.
TExtractOptionsRules TExtractOptionsRules::For(IKLR_SchemaObject* object) {
    TExtractOptionsRules r;
    IKLR_Schema* schema = object ? object->GetSchema() : nullptr;
    IKLR_SchemaOptions* options = schema ? schema->GetSchemaOptions() : nullptr;
    if (!options) return r;
    const TKLR_ObjectType type = object->GetObjectType();
    r.SchemaName = options->SupportsGeneralFeature(feMultipleSchemas);
    if (schema->GetSchemaType() == stOracle)
        r.SchemaNameChecked = Setting("OraIncludeSchemaNameInDDL", QStringLiteral("1")) == QLatin1String("1");
    // Both must hold: the server has SQL grants at all, and this kind of object can be granted on.
    r.Grants = options->SupportsGeneralFeature(feSQLGrants) && options->SupportsObjectAsGrantable(type);
    r.Indices = type == otTable;
    r.Constraints = type == otTable;
    // A table needs only trigger support on the server; a view also needs feTriggersOnViews. With
    // triggers but without that feature, a table gives true and a view false.
    r.Triggers = options->SupportsObjectType(otTrigger) &&
                 (type == otTable || (type == otView && options->SupportsGeneralFeature(feTriggersOnViews)));
    r.All = r.Indices || r.Constraints || r.Triggers;
    return r;
}

TfrmExtractOptions::TfrmExtractOptions(QWidget* owner, IKLR_SchemaObject* object) : TfrmIBSForm(owner), m_object(object) {
    setObjectName(QStringLiteral("frmExtractOptions"));
    setWindowTitle(QStringLiteral("Extract DDL Options..."));
    setMinimumSize(259, 323);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Extract the following:"), this));
    cbIncludeDrop = Box(this, layout, "cbIncludeDrop", QStringLiteral("Include drop clause"));
    cbComment = Box(this, layout, "cbComment", QStringLiteral("Include comments (date/time, database)"));
    cbIncludeSchemaName = Box(this, layout, "cbIncludeSchemaName", QStringLiteral("Include Schema name"));
    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("gbSubObjects"));
    auto* inner = new QVBoxLayout(group);
    cbAllSubObjects = Box(group, inner, "cbAllSubObjects", QStringLiteral("All"));
    cbIncludeIndices = Box(group, inner, "cbIncludeIndices", QStringLiteral("Include Indices"));
    cbIncludeConstraints = Box(group, inner, "cbIncludeConstraints", QStringLiteral("Include Constraints"));
    cbIncludeTriggers = Box(group, inner, "cbIncludeTriggers", QStringLiteral("Include Triggers"));
    layout->addWidget(group);
    cbIncludeGrants = Box(this, layout, "cbIncludeGrants", QStringLiteral("Include GRANT statements"));
    cbAlwaysShowDialog = Box(this, layout, "cbAlwaysShowDialog", QStringLiteral("Always show this dialog"));
    layout->addStretch(1);
    AddButtons(this, layout, btnOK, btnCancel);
    // Two boxes are left out of this list: "All" follows from the three sub-object boxes, and
    // "Always show this dialog" is kept in its own setting.
    for (const char* name : {"cbIncludeDrop", "cbComment", "cbIncludeSchemaName", "cbIncludeIndices", "cbIncludeConstraints",
                             "cbIncludeTriggers", "cbIncludeGrants"})
        DCPropStore()->AddProp(QLatin1String(name) + QStringLiteral(".checked"));

    const TExtractOptionsRules rules = TExtractOptionsRules::For(object);
    cbIncludeSchemaName->setEnabled(rules.SchemaName);
    // Only Oracle takes the tick from a setting; elsewhere the rule's false is not applied, so the
    // box's present state is left alone.
    if (object && object->GetSchema() && object->GetSchema()->GetSchemaType() == stOracle)
        cbIncludeSchemaName->setChecked(rules.SchemaNameChecked);
    cbIncludeGrants->setEnabled(rules.Grants);
    cbIncludeIndices->setEnabled(rules.Indices);
    cbIncludeConstraints->setEnabled(rules.Constraints);
    cbIncludeTriggers->setEnabled(rules.Triggers);
    cbAllSubObjects->setEnabled(rules.All);
    // These connections use clicked, which setChecked does not emit, so the two handlers cannot
    // set each other off. With toggled, ticking "All" would tick the indices first, and
    // SubObjectClick would clear "All" again while the other two were still off.
    connect(cbAllSubObjects, &QCheckBox::clicked, this, [this] { cbAllSubObjectsClick(); });
    for (QCheckBox* b : {cbIncludeIndices, cbIncludeConstraints, cbIncludeTriggers})
        connect(b, &QCheckBox::clicked, this, [this] { SubObjectClick(); });
}

void TfrmExtractOptions::FormCreate() {
    TfrmIBSForm::FormCreate();
    // Set after the base's FormCreate, so that the setting decides the final state of the box.
    cbAlwaysShowDialog->setChecked(Setting("NavExtractDDLShowOptions", QStringLiteral("0")) == QLatin1String("1"));
}

void TfrmExtractOptions::cbAllSubObjectsClick() {
    const bool on = cbAllSubObjects->isChecked();
    cbIncludeIndices->setChecked(on);
    cbIncludeConstraints->setChecked(on);
    // Triggers are ticked only where the box is enabled: for a table on a server without triggers,
    // "All" ticks indices and constraints and leaves this one off.
    cbIncludeTriggers->setChecked(on && cbIncludeTriggers->isEnabled());
}

void TfrmExtractOptions::SubObjectClick() {
    cbAllSubObjects->setChecked(cbIncludeIndices->isChecked() && cbIncludeConstraints->isChecked() &&
                                cbIncludeTriggers->isChecked());
}

// Takes the result as an argument, so the rule can be exercised without running the dialog.
// Anything but mrOk leaves the setting as it was.
void TfrmExtractOptions::FormClose(int modalResult) {
    if (modalResult != mrOk || !SettingsAssigned()) return;
    Settings().SettingByName(QStringLiteral("NavExtractDDLShowOptions"))
        .SetAsString(cbAlwaysShowDialog->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

int TfrmExtractOptions::Execute() {
    const int result = Prompter().ExecDialog(*this);
    FormClose(result);
    return result;
}

// Adds to what the caller passes in: apart from meoNoSchema, an unticked box removes nothing, so
// an option already in the set stays. The "::" on the calls below is needed because this method's
// name hides the free function.
void TfrmExtractOptions::AddObjectToExtract(TMetadataSelection& lists, TMetadataExtractOptions& options,
                                            IKLR_SchemaObject* object) {
    options.Include(meoScript);
    ::AddObjectToExtract(object, lists);
    if (cbIncludeDrop->isChecked()) options.Include(meoDrop);
    if (cbComment->isChecked()) options.Include(meoComments);
    // The option is the negative of the box, so it is set or cleared explicitly. A ticked but
    // disabled box counts as off and gives meoNoSchema.
    if (On(cbIncludeSchemaName)) options.Exclude(meoNoSchema);
    else options.Include(meoNoSchema);
    if (On(cbIncludeGrants)) options.Include(meoGrants);
    auto* table = object ? Supports<IKLR_Table>(object) : nullptr;
    // Guards the index and constraint steps in place of the enabled state: a tick left on either
    // box adds nothing for a view.
    const bool isTable = object && object->GetObjectType() == otTable && table;
    if (cbIncludeIndices->isChecked() && isTable) AddObjectsToExtract(table->GetIndices(), lists);
    if (cbIncludeConstraints->isChecked() && isTable) {
        TKLR_InterfaceList* constraints = table->GetConstraints();
        // Depends on the options the caller brought along. For a table with a primary key, a
        // foreign key and a unique constraint, two are listed when the option is set and all three
        // when it is not.
        if (options.Contains(meoPrimaryKeyConstraint)) {
            // The primary key comes with the table's own DDL
            for (int i = 0; constraints && i < constraints->Count(); ++i) {
                auto* c = Supports<IKLR_Constraint>(constraints->Get(i));
                if (c && c->GetConstraintType() != ctPrimaryKeyConstraint) ::AddObjectToExtract(c, lists);
            }
        } else {
            AddObjectsToExtract(constraints, lists);
        }
    }
    // Tables and views both reach their triggers through IKLR_Relation, so this step does not need
    // the table pointer.
    if (cbIncludeTriggers->isChecked() && object &&
        (object->GetObjectType() == otTable || object->GetObjectType() == otView))
        if (auto* relation = Supports<IKLR_Relation>(object)) AddObjectsToExtract(relation->GetTriggers(), lists);
}

// Starts from a set holding only meoScript, so the result depends on the boxes and the object
// alone. The lists are added to, not cleared.
TMetadataExtractOptions TfrmExtractOptions::GetExtractOptions(TMetadataSelection& lists, IKLR_SchemaObject* object) {
    TMetadataExtractOptions options{meoScript};
    AddObjectToExtract(lists, options, object);
    return options;
}
