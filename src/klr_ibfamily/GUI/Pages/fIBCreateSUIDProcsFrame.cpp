/*
 * Writes the CREATE PROCEDURE texts that select, insert, update, delete, or insert-or-update the
 * rows of one table, in InterBase's procedure language. The base class supplies the checked
 * columns as pairs of name and type, and the key columns; each builder turns them into
 * comma-separated lists and sets these into a fixed frame. The generator controls affect the
 * insert procedure: their handlers first settle which controls are enabled, then regenerate the
 * text, which reads those states. GetScript puts a generator that the schema doesn't know yet
 * ahead of the procedures.
 */
#include "fIBCreateSUIDProcsFrame.h"

#include <memory>

#include <QtGui/QValidator>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTableWidget>

#include "uIBFField.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_DBObjects.h"
#include "uKLR_DDLList.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_Object.h"
#include "uKLR_StringList.h"

namespace {

// The list builders start each item with a comma and this pair, three characters together, and
// later cut the first three with mid(3). A change of length here must be followed there.
const QString CRLF = QStringLiteral("\r\n");
// Returned in place of a statement by the builders that find their row through the key.
const QString kNoPrimaryKey = QStringLiteral("No Primary Key available");

// Never rejects input: it rewrites the text in capitals as it is typed, and the line edit takes
// over the changed text.
class TGeneratorUpperCase : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        input = input.toUpper();
        return Acceptable;
    }
};

// The parameters are named as their columns, and read with a colon
QString AsParameter(const QString&, const QString& delimited) { return delimited; }
// Inside an SQL statement the colon tells a variable from a column of the same name, as in ID =
// :ID.
QString AsColonParameter(const QString&, const QString& delimited) { return u':' + delimited; }

// Refuses array columns. A column without the InterBase interface has no array definition to ask
// for and is accepted.
bool Offered(IKLR_Column* column) {
    auto* ib = Supports<TIBFColumnMethods>(column);
    return !ib || ib->GetArrayDefinition().isEmpty();
}

}  // namespace

TfrmIBCreateSUIDProcsFrame::TfrmIBCreateSUIDProcsFrame(QWidget* owner, IKLR_Schema* schema)
    : TfrmIBSCreateSUIDFrame(owner, schema) {
    setObjectName(QStringLiteral("frmIBCreateSUIDProcsFrame"));
    // The generator options stand on the top panel, after the procedure check boxes
    QWidget* top = findChild<QWidget*>(QStringLiteral("pnlTop"));
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("pnlGenerator"));
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(9, 0, 9, 0);
    rbDontUseGenerator = new QRadioButton(QStringLiteral("Don't use generator"), row);
    rbDontUseGenerator->setObjectName(QStringLiteral("rbDontUseGenerator"));
    rbDontUseGenerator->setChecked(true);
    rbUseGenerator = new QRadioButton(QStringLiteral("Use generator"), row);
    rbUseGenerator->setObjectName(QStringLiteral("rbUseGenerator"));
    cbGenerator = new QComboBox(row);
    cbGenerator->setObjectName(QStringLiteral("cbGenerator"));
    // Editable, so that the name of a generator still to be created can be typed. NoInsert keeps
    // such a name out of the list of existing ones.
    cbGenerator->setEditable(true);
    cbGenerator->setMaxVisibleItems(16);
    cbGenerator->setInsertPolicy(QComboBox::NoInsert);
    cbGenerator->setMinimumWidth(180);
    cbDoOutputGeneratorValue = new QCheckBox(QStringLiteral("Output generator value?"), row);
    cbDoOutputGeneratorValue->setObjectName(QStringLiteral("cbDoOutputGeneratorValue"));
    cbDoOutputGeneratorValue->setChecked(true);
    rowLayout->addWidget(rbDontUseGenerator);
    rowLayout->addWidget(rbUseGenerator);
    rowLayout->addWidget(cbGenerator);
    rowLayout->addWidget(cbDoOutputGeneratorValue);
    rowLayout->addStretch(1);
    // Goes right below the top panel, or first in the layout if that panel isn't found.
    if (auto* main = qobject_cast<QBoxLayout*>(layout())) main->insertWidget(top ? main->indexOf(top) + 1 : 0, row);

    connect(rbDontUseGenerator, &QRadioButton::clicked, this, [this] { rbDontUseGeneratorClick(); });
    connect(rbUseGenerator, &QRadioButton::clicked, this, [this] { rbDontUseGeneratorClick(); });
    // Unlike the buttons' clicked signal, this one also fires when code changes the text, which is
    // why SetRelation blocks the box's signals while refilling it.
    connect(cbGenerator, &QComboBox::currentTextChanged, this, [this](const QString&) { rbDontUseGeneratorClick(); });
    connect(cbDoOutputGeneratorValue, &QCheckBox::clicked, this, [this] { cbInsertProcClick(); });
    connect(ProcedureCheckBox(pkInsert), &QCheckBox::clicked, this, [this] { cbInsertProcClick(); });
}

bool TfrmIBCreateSUIDProcsFrame::AcceptColumnForSelect(IKLR_Column* column) { return Offered(column); }
bool TfrmIBCreateSUIDProcsFrame::AcceptColumnForUpdate(IKLR_Column* column) { return Offered(column); }
bool TfrmIBCreateSUIDProcsFrame::AcceptColumnForInsert(IKLR_Column* column) { return Offered(column); }
bool TfrmIBCreateSUIDProcsFrame::AcceptColumnForInsertUpdate(IKLR_Column* column) { return Offered(column); }

QString TfrmIBCreateSUIDProcsFrame::Name(const QString& text) { return Delimited(text); }

// The check for key columns is what lets GetInsertSQL take the first key without testing the list
// again.
bool TfrmIBCreateSUIDProcsFrame::GeneratorUsed() {
    return rbUseGenerator->isChecked() && rbDontUseGenerator->isEnabled() && !KeyColumns().isEmpty();
}

// True when the typed name is not among the schema's sequences. If the schema has no sequence
// list, whatever name was typed counts as new.
bool TfrmIBCreateSUIDProcsFrame::GeneratorToCreate() {
    if (!rbUseGenerator->isChecked() || !rbUseGenerator->isEnabled() || !GetSchema()) return false;
    const QString typed = cbGenerator->currentText();
    if (typed.isEmpty()) return false;
    TKLR_InterfaceList* sequences = GetSchema()->GetSequences();
    return !sequences || !sequences->ByName(typed, QString(), false);
}

QString TfrmIBCreateSUIDProcsFrame::GetSelectSQL() {
    QString select, into, output;
    // Each column goes into three parallel lists in the same order, because FOR SELECT assigns its
    // results to the INTO variables by position. For ID of type INTEGER they get "ID", ":ID" and
    // "ID INTEGER".
    for (const auto& [text, type] : CheckedRows(pkSelect)) {
        const QString name = Name(text);
        select += u',' + CRLF + QStringLiteral("    ") + name;
        into += u',' + CRLF + QStringLiteral("    :") + name;
        output += u',' + CRLF + QStringLiteral("    ") + name + u' ' + type;
    }
    // Cuts the leading separator; on an empty list mid gives an empty text.
    select = select.mid(3);
    into = into.mid(3);
    output = output.mid(3);
    const QString relation = GetRelation()->GetDelimitedName();
    // All values go into a single arg call, which replaces the markers in one pass, so a percent
    // sign and digit inside a column name stay as they are. SUSPEND in the loop hands each row to
    // the caller.
    return QStringLiteral("CREATE PROCEDURE %1 RETURNS ( %2%3 )%4 AS \r\nBEGIN\r\n")
               .arg(Name(GetProcName(pkSelect)), CRLF, output, CRLF) +
           QStringLiteral("  FOR SELECT ") + CRLF + select + CRLF + QStringLiteral("  FROM ") + relation + CRLF +
           QStringLiteral("  INTO ") + CRLF + into + CRLF + QStringLiteral("  DO BEGIN") + CRLF +
           QStringLiteral("       SUSPEND;") + CRLF + QStringLiteral("     END") + CRLF + QStringLiteral("END") + CRLF;
}

QString TfrmIBCreateSUIDProcsFrame::GetDeleteSQL() {
    if (KeyColumns().isEmpty()) return kNoPrimaryKey;
    return QStringLiteral("CREATE PROCEDURE %1 ( %2 ) AS%3").arg(Name(GetProcName(pkDelete)), KeyParameters(QString(), AsParameter), CRLF) +
           QStringLiteral("BEGIN") + CRLF + QStringLiteral("  DELETE FROM ") + GetRelation()->GetDelimitedName() + CRLF +
           QStringLiteral("  WHERE ") + KeyCondition(AsColonParameter) + u';' + CRLF + QStringLiteral("END");
}

// The key parameters come first and the checked columns are appended with their separators, so the
// parameter list needs no cutting, while the SET list does.
QString TfrmIBCreateSUIDProcsFrame::GetUpdateSQL() {
    if (KeyColumns().isEmpty()) return kNoPrimaryKey;
    QString parameters = KeyParameters(QStringLiteral("    "), AsParameter), set;
    for (const auto& [text, type] : CheckedRows(pkUpdate)) {
        const QString name = Name(text);
        set += u',' + CRLF + QStringLiteral("    ") + name + QStringLiteral(" = :") + name;
        parameters += u',' + CRLF + QStringLiteral("    ") + name + u' ' + type;
    }
    if (!set.isEmpty()) set = set.mid(3);
    return QStringLiteral("CREATE PROCEDURE %1 (%2%3 ) AS%4BEGIN%5").arg(Name(GetProcName(pkUpdate)), CRLF, parameters, CRLF, CRLF) +
           QStringLiteral("  UPDATE ") + GetRelation()->GetDelimitedName() + QStringLiteral(" SET") + CRLF + set + CRLF +
           QStringLiteral("  WHERE") + CRLF + QStringLiteral("    ") + KeyCondition(AsColonParameter) + u';' + CRLF +
           QStringLiteral("END");
}

// A generated key takes one of two forms. If the key column is checked, it is an input parameter
// and the caller may supply a value; if not, it becomes a local variable that the generator fills.
QString TfrmIBCreateSUIDProcsFrame::GetInsertSQL() {
    QString columns, values, parameters;
    const QList<std::pair<QString, QString>> chosen = CheckedRows(pkInsert);
    for (const auto& [text, type] : chosen) {
        const QString name = Name(text);
        columns += u',' + CRLF + QStringLiteral("    ") + name;
        values += u',' + CRLF + QStringLiteral("    :") + name;
        parameters += u',' + CRLF + QStringLiteral("    ") + name + u' ' + type;
    }
    if (!columns.isEmpty()) {
        columns = columns.mid(3);
        values = values.mid(3);
        parameters = parameters.mid(3);
    }
    const bool generator = GeneratorUsed();
    IKLR_Column* key = generator ? KeyColumns().first() : nullptr;
    const QString keyName = key ? key->GetDelimitedName() : QString();
    const QString keyType = key ? key->GetDatatypeStringFull() : QString();
    bool keyIsParameter = false;
    // Compares plain names, since the checked rows hold undelimited text until Name() is applied.
    if (key)
        for (const auto& c : chosen) keyIsParameter = keyIsParameter || c.first == key->GetName();
    const bool output = generator && cbDoOutputGeneratorValue->isChecked();
    // The prefix keeps the output apart from the parameter or variable named as the key: ID gives
    // O$ID. Cutting to 29 characters holds the result to 31 with the prefix, InterBase's classic
    // limit for names.
    const QString outputName = key ? Name(QStringLiteral("O$") + key->GetName().left(29)) : QString();

    QString text = QStringLiteral("CREATE PROCEDURE %1 (%2%3 ) %4").arg(Name(GetProcName(pkInsert)), CRLF, parameters, CRLF);
    QString declaration;
    // The lists have already lost their leading separator, so the key is put in front with its own
    // comma: with NAME checked and the key ID, the columns become ID, NAME and the values :ID,
    // :NAME.
    if (generator && !keyIsParameter) {
        // The key goes into the declaration and the lists delimited, as everywhere else; with no
        // other column chosen it stands alone in the lists
        declaration = QStringLiteral("DECLARE VARIABLE ") + keyName + u' ' + keyType + u';' + CRLF;
        columns = QStringLiteral("    ") + keyName + (columns.isEmpty() ? QString() : u',' + CRLF) + columns;
        values = QStringLiteral("    :") + keyName + (values.isEmpty() ? QString() : u',' + CRLF) + values;
    }
    if (output) text += QStringLiteral("RETURNS (") + outputName + u' ' + keyType + u')' + CRLF;
    text += QStringLiteral("AS ") + CRLF + declaration + QStringLiteral("BEGIN") + CRLF;
    // A local variable starts as NULL, so it always draws a number here. A parameter draws one
    // when it is NULL or 0, while a caller's 15 is kept. GEN_ID with step 1 advances the generator
    // and returns the new value.
    if (generator)
        text += QStringLiteral("  IF (") + keyName + QStringLiteral(" IS NULL OR ") + keyName + QStringLiteral(" = 0)") + CRLF +
                QStringLiteral("  THEN ") + keyName + QStringLiteral(" = GEN_ID(") + Name(cbGenerator->currentText()) +
                QStringLiteral(", 1);") + CRLF + CRLF;
    text += QStringLiteral("  INSERT INTO ") + GetRelation()->GetDelimitedName() + QStringLiteral(" (") + CRLF + columns + u')' +
            CRLF + QStringLiteral("  VALUES (") + CRLF + values + QStringLiteral(");") + CRLF;
    // Assigned after the key has been settled, so the caller gets the value that was inserted,
    // whether drawn or passed in.
    if (output) text += QStringLiteral("  ") + outputName + QStringLiteral(" = ") + keyName + u';' + CRLF;
    return text + QStringLiteral("END");
}

// Tries the insert and falls back to an update, with one parameter list serving both. The keys
// enter the parameters, columns and values whether checked or not, but not the SET list, since
// they pick the row in the WHERE clause.
QString TfrmIBCreateSUIDProcsFrame::GetInsertUpdateSQL() {
    const QList<IKLR_Column*> keys = KeyColumns();
    if (keys.isEmpty()) return kNoPrimaryKey;
    QString parameters = KeyParameters(QStringLiteral("    "), AsParameter), columns, values, set;
    for (IKLR_Column* key : keys) {
        const QString name = key->GetDelimitedName();
        columns += u',' + CRLF + QStringLiteral("    ") + name;
        values += u',' + CRLF + QStringLiteral("    :") + name;
    }
    for (const auto& [text, type] : CheckedRows(pkInsertUpdate)) {
        const QString name = Name(text);
        set += u',' + CRLF + QStringLiteral("      ") + name + QStringLiteral(" = :") + name;
        parameters += u',' + CRLF + QStringLiteral("    ") + name + u' ' + type;
        columns += u',' + CRLF + QStringLiteral("    ") + name;
        values += u',' + CRLF + QStringLiteral("    :") + name;
    }
    // The parameters are left alone because KeyParameters began them without a separator.
    if (!values.isEmpty()) {
        columns = columns.mid(3);
        values = values.mid(3);
        set = set.mid(3);
    }
    const QString relation = GetRelation()->GetDelimitedName();
    // SQLCODE -803 reports a duplicate value in a unique index, so an existing key leads to the
    // UPDATE; other errors still reach the caller. The WHEN handler has to be the last thing in
    // the block.
    return QStringLiteral("CREATE PROCEDURE %1 (%2%3 ) AS%4BEGIN%5")
               .arg(Name(GetProcName(pkInsertUpdate)), CRLF, parameters, CRLF, CRLF) +
           QStringLiteral("  INSERT INTO ") + relation + QStringLiteral(" (") + CRLF + columns + u')' + CRLF +
           QStringLiteral("  VALUES (") + CRLF + values + QStringLiteral(");") + CRLF + QStringLiteral("  WHEN SQLCODE -803 DO") +
           CRLF + QStringLiteral("    UPDATE ") + relation + QStringLiteral(" SET") + CRLF + set + CRLF + QStringLiteral("    WHERE") +
           CRLF + QStringLiteral("      ") + KeyCondition(AsColonParameter) + u';' + CRLF + QStringLiteral("END");
}

// The generator is added before the procedures because the insert procedure names it in GEN_ID,
// and the server checks that name when the procedure is created.
TDDLList* TfrmIBCreateSUIDProcsFrame::GetScript() {
    TDDLList* list = TfrmIBSCreateSUIDFrame::GetScript();
    if (GeneratorToCreate()) {
        if (IKLR_SchemaObjectFactory* factory = GetSchema()->GetSchemaObjectFactory()) {
            // A temporary object, freed when it has given its statement
            auto release = [](IKLR_SchemaObject* o) { FreeObject(o->GetImplementor()); };
            // The interface pointer is released through its implementing object rather than
            // deleted, and the custom deleter does this even if building the statement throws.
            std::unique_ptr<IKLR_SchemaObject, decltype(release)> generator(factory->CreateSchemaObject(otSequence), release);
            generator->SetName(cbGenerator->currentText());
            list->Add(new TDDLItem(QStringLiteral("Create Generator"), generator->GetCreateSQL()));
        }
    }
    AddProcedureItems(list);
    return list;
}

// Uses the same test as GetScript, so a generator the schema already lists isn't loaded again.
void TfrmIBCreateSUIDProcsFrame::SyncSchema() {
    if (GeneratorToCreate()) GetSchema()->LoadSchemaObject(cbGenerator->currentText(), otSequence);
    TfrmIBSCreateSUIDFrame::SyncSchema();
}

void TfrmIBCreateSUIDProcsFrame::SetRelation(IKLR_Relation* relation) {
    // Comes first because the key columns read below belong to the new relation.
    TfrmIBSCreateSUIDFrame::SetRelation(relation);
    cbGenerator->setValidator(NamesUpperCase() ? new TGeneratorUpperCase(cbGenerator) : nullptr);
    const QList<IKLR_Column*> keys = KeyColumns();
    const bool eligible = keys.size() == 1 && IsIntegerDatatype(keys.first()->GetDatatype());
    rbUseGenerator->setEnabled(eligible);
    cbGenerator->setEnabled(eligible);
    rbDontUseGenerator->setEnabled(eligible);
    // Refilling the box changes its current text, so the typed name is saved here and put back
    // afterwards. Blocking the signals avoids a regeneration for each of these changes; the one at
    // the end covers them all.
    const QString typed = cbGenerator->currentText();
    const QSignalBlocker block(cbGenerator);
    cbGenerator->clear();
    if (IKLR_Schema* schema = GetSchema())
        if (TKLR_InterfaceList* sequences = schema->GetSequences())
            for (int i = 0; i < sequences->Count(); ++i)
                if (IKLR_BaseInterface* s = sequences->Get(i)) cbGenerator->addItem(s->GetName());
    cbGenerator->setCurrentText(typed);
    UpdateGeneratorControls();
    Regenerate(pkInsert);
}

// Without a relation the controls keep their state. A key of two columns, or a single text key,
// disables all three; an integer key enables the buttons while the insert procedure is checked.
void TfrmIBCreateSUIDProcsFrame::UpdateGeneratorControls() {
    if (!GetRelation()) return;
    const QList<IKLR_Column*> keys = KeyColumns();
    // A generator fills a single integer key only
    const bool eligible = keys.size() == 1 && IsIntegerDatatype(keys.first()->GetDatatype());
    QCheckBox* insert = ProcedureCheckBox(pkInsert);
    rbUseGenerator->setEnabled(eligible && insert->isChecked() && insert->isEnabled());
    rbDontUseGenerator->setEnabled(eligible && insert->isChecked());
    // Reads the state rbUseGenerator was given just above, so the order of these lines matters.
    cbGenerator->setEnabled(eligible && rbUseGenerator->isChecked() && rbUseGenerator->isEnabled());
}

void TfrmIBCreateSUIDProcsFrame::cbInsertProcClick() {
    UpdateGeneratorControls();
    if (ProcedureChecked(pkInsert)) {
        // The procedure kind doubles as the index of its page, so the order of the pages must
        // match that of the kinds.
        pcMain->setCurrentIndex(pkInsert);
        Regenerate(pkInsert);
    }
}

void TfrmIBCreateSUIDProcsFrame::rbDontUseGeneratorClick() {
    // Must come before the regeneration, because GeneratorUsed looks at the enabled state as well
    // as the choice. The current page stays as it is, unlike after a click on the insert check
    // box.
    UpdateGeneratorControls();
    Regenerate(pkInsert);
}
