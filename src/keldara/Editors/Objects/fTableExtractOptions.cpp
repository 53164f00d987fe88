/*
 * Lets the user tick which parts of a table to extract and turns the ticks into an option set and
 * lists of objects. The constructor creates the boxes and disables those whose type the schema
 * does not support. Execute shows the dialog, and while it is open two click handlers copy one
 * box's state to a group. GetExtractOptions then reads the boxes. The boxes are the shared state
 * between these steps, so the form has to live until GetExtractOptions has returned.
 */
#include "fTableExtractOptions.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "uDCPropStore.h"
#include "uKLR_InterfaceList.h"

namespace {

QCheckBox* TableExtractOptionsBox(QWidget* parent, QLayout* layout, const char* name, const QString& text) {
    auto* b = new QCheckBox(text, parent);
    b->setObjectName(QLatin1String(name));
    layout->addWidget(b);
    return b;
}

// A box can be checked and disabled at once, because the "All" handler sets disabled boxes too.
// Both states have to hold before a part counts as chosen.
bool TableExtractOptionsOn(QCheckBox* box) { return box->isChecked() && box->isEnabled(); }

}  // namespace

TfrmTableExtractOptions::TfrmTableExtractOptions(QWidget* owner, IKLR_Schema* schema) : TfrmIBSForm(owner) {
    setObjectName(QStringLiteral("frmTableExtractOptions"));
    setWindowTitle(QStringLiteral("Extract Table DDL..."));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Extract the following:"), this));
    cbComment = TableExtractOptionsBox(this, layout, "cbComment", QStringLiteral("Include comments (date/time, database)"));
    cbAll = TableExtractOptionsBox(this, layout, "cbAll", QStringLiteral("All"));
    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("gbParts"));
    auto* inner = new QVBoxLayout(group);
    cbTable = TableExtractOptionsBox(group, inner, "cbTable", QStringLiteral("Table Definition"));
    cbIndices = TableExtractOptionsBox(group, inner, "cbIndices", QStringLiteral("Indices"));
    cbTriggers = TableExtractOptionsBox(group, inner, "cbTriggers", QStringLiteral("Triggers"));
    cbDomains = TableExtractOptionsBox(group, inner, "cbDomains", QStringLiteral("Domains"));
    cbConstraints = TableExtractOptionsBox(group, inner, "cbConstraints", QStringLiteral("All Constraints"));
    cbPrimaryKey = TableExtractOptionsBox(group, inner, "cbPrimaryKey", QStringLiteral("Primary Key Constraint"));
    cbCheckConstraints = TableExtractOptionsBox(group, inner, "cbCheckConstraints", QStringLiteral("Check Constraints"));
    cbUniqueConstraints = TableExtractOptionsBox(group, inner, "cbUniqueConstraints", QStringLiteral("Unique Constraints"));
    cbForeignKeys = TableExtractOptionsBox(group, inner, "cbForeignKeys", QStringLiteral("Foreign Key Constraints"));
    layout->addWidget(group);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    row->addWidget(btnOK);
    row->addWidget(btnCancel);
    layout->addLayout(row);
    connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    // The key of each remembered state comes from the object name, "cbAll.checked" for cbAll.
    // Renaming a box therefore also changes the key its state is kept under.
    for (QCheckBox* b : {cbComment, cbAll, cbTable, cbIndices, cbTriggers, cbDomains, cbConstraints, cbPrimaryKey,
                         cbCheckConstraints, cbUniqueConstraints, cbForeignKeys})
        DCPropStore()->AddProp(b->objectName() + QStringLiteral(".checked"));

    // Without a schema or its options both lambdas answer false, which disables the seven boxes
    // set below. The comment, "All", table and "All Constraints" boxes are never disabled here.
    IKLR_SchemaOptions* options = schema ? schema->GetSchemaOptions() : nullptr;
    auto type = [&](TKLR_ObjectType t) { return options && options->SupportsObjectType(t); };
    auto constraint = [&](TKLR_ConstraintType t) { return options && options->SupportsConstraintType(t); };
    cbIndices->setEnabled(type(otIndex));
    cbTriggers->setEnabled(type(otTrigger));
    cbDomains->setEnabled(type(otDomain));
    cbUniqueConstraints->setEnabled(constraint(ctUniqueConstraint));
    cbCheckConstraints->setEnabled(constraint(ctCheckConstraint));
    cbForeignKeys->setEnabled(constraint(ctForeignKeyConstraint));
    cbPrimaryKey->setEnabled(constraint(ctPrimaryKeyConstraint));
    // clicked is emitted for a user's click but not for setChecked. So when "All" sets
    // cbConstraints, cbConstraintsClick does not run as well, and setting a box from code starts
    // no cascade.
    connect(cbAll, &QCheckBox::clicked, this, [this] { cbAllClick(); });
    connect(cbConstraints, &QCheckBox::clicked, this, [this] { cbConstraintsClick(); });
}

int TfrmTableExtractOptions::Execute() { return Prompter().ExecDialog(*this); }

void TfrmTableExtractOptions::cbAllClick() {
    // Disabled boxes are set too; they count for nothing below
    for (QCheckBox* b : {cbTable, cbIndices, cbTriggers, cbDomains, cbConstraints, cbPrimaryKey, cbCheckConstraints,
                         cbUniqueConstraints, cbForeignKeys})
        b->setChecked(cbAll->isChecked());
}

// Copies the state one way. Clearing a single constraint box afterwards leaves "All Constraints"
// checked, which changes nothing in the result, since GetExtractOptions never reads cbConstraints.
void TfrmTableExtractOptions::cbConstraintsClick() {
    for (QCheckBox* b : {cbPrimaryKey, cbCheckConstraints, cbUniqueConstraints, cbForeignKeys})
        b->setChecked(cbConstraints->isChecked());
}

// Adds to the lists without emptying them first, so the caller decides what they already hold. The
// primary key and the comments travel as options in the returned set; the other parts go into the
// lists as objects.
TMetadataExtractOptions TfrmTableExtractOptions::GetExtractOptions(IKLR_Schema* schema, IKLR_Table* table,
                                                                   TMetadataSelection& lists) {
    TMetadataExtractOptions options{meoScript};
    // With no table the lists stay untouched and the answer is meoScript alone.
    if (!table) return options;
    IKLR_Table* source = table;
    // For a table that is not new, the schema's own entry of the same name replaces the object
    // passed in, so its definition, indices, triggers and constraints come from the listed table.
    // A new table, or one the list does not hold, is used as it is.
    if (!table->IsNew() && schema)
        if (TKLR_InterfaceList* tables = schema->GetTables())
            if (auto* listed = Supports<IKLR_Table>(tables->ByName(table->GetName(), QString(), false))) source = listed;
    // isChecked is enough here, as the constructor never disables cbTable.
    if (cbTable->isChecked()) ::AddObjectToExtract(source, lists);
    if (TableExtractOptionsOn(cbIndices)) AddObjectsToExtract(source->GetIndices(), lists);
    if (TableExtractOptionsOn(cbTriggers)) AddObjectsToExtract(source->GetTriggers(), lists);
    if (cbComment->isChecked()) options.Include(meoComments);
    if (TableExtractOptionsOn(cbPrimaryKey)) options.Include(meoPrimaryKeyConstraint);
    if (TableExtractOptionsOn(cbCheckConstraints)) AddObjectsToExtract(source->GetCheckConstraints(), lists);
    if (TableExtractOptionsOn(cbForeignKeys)) AddObjectsToExtract(source->GetForeignKeyConstraints(), lists);
    if (TableExtractOptionsOn(cbUniqueConstraints)) AddObjectsToExtract(source->GetUniqueConstraints(), lists);
    if (TableExtractOptionsOn(cbDomains))
        // The domains of the edited copy's columns
        if (TKLR_InterfaceList* columns = table->GetColumns())
            for (int i = 0; i < columns->Count(); ++i) {
                // A column declared with a raw datatype adds no domain. Of two columns, one on a
                // domain and one raw, just the first one's domain reaches the lists.
                auto* column = Supports<IKLR_Column>(columns->Get(i));
                if (column && !column->GetIsRawDatatype()) ::AddObjectToExtract(column->GetDomain(), lists);
            }
    return options;
}
