/*
 * Shows one external function on an editor page and writes each edit straight back through the
 * access object, with no edit buffer in between. AttachObject picks the function, ObjectToGUI
 * fills the widgets from it, and the lambdas wired in the constructor carry the user's changes the
 * other way. m_loading is set while the page fills its own widgets, so that those lambdas ignore
 * the signals this causes. The input grid sits on a table model that asks the access object for
 * each cell and stores no rows, so it has to be reset whenever an argument is added or removed.
 */
#include "fIBFEditorUDFFrame.h"

#include <algorithm>
#include <limits>
#include <memory>

#include <QtGui/QColor>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "uIBEditorMasks.h"
#include "uIBEditorPage.h"
#include "uIBFUDF.h"
#include "uKLR_DBDatatypeStrings.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_Exceptions.h"
#include "uKLR_StringList.h"

namespace {

// These two texts serve as the cell text, as the entries of the drop-down list and as what setData
// compares with. They must be the same in all three places, or a picked entry would not be
// recognised when it is stored.
const QString kByReference = QStringLiteral("By Reference");
const QString kByDescriptor = QStringLiteral("By Descriptor");

// Without a schema the result is an empty list, so a box filled from it simply has no entries.
QStringList UDFTypes(IKLR_Schema* schema) {
    QStringList names;
    if (!schema) return names;
    // The unique_ptr owns the list and frees it when the if statement ends, so the names are
    // copied into the result before that.
    if (std::unique_ptr<KStringList> list = schema->GetSchemaOptions()->GetDatatypeList({dloExternalFunctionParamTypes}))
        for (int i = 0; i < list->Count(); ++i) names << list->At(i);
    return names;
}

// A null function is accepted: dynamic_cast turns it into null, just as it does an object that is
// not a schema object, and the caller gets no schema.
IKLR_Schema* SchemaOf(IKLR_BaseInterface* function) {
    auto* object = dynamic_cast<IKLR_SchemaObject*>(function);
    return object ? object->GetSchema() : nullptr;
}

// The grid's editors: the type list for the type column, the two mechanisms for the mechanism
// column, the integer mask for the others
class TUDFArgumentDelegate : public QStyledItemDelegate {
public:
    TUDFArgumentDelegate(QObject* parent, IKLR_Schema* schema) : QStyledItemDelegate(parent), m_schema(schema) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
        // Column numbers are those of the model's enum, so adding or reordering columns there
        // changes which editor a cell gets.
        if (index.column() == TIBFUDFArgumentModel::colType || index.column() == TIBFUDFArgumentModel::colMechanism) {
            auto* box = new QComboBox(parent);
            const QStringList items =
                index.column() == TIBFUDFArgumentModel::colType ? UDFTypes(m_schema) : QStringList{kByReference, kByDescriptor};
            box->addItems(items);
            // The drop-down is made tall enough for all entries at once; the lower bound of 1
            // covers an empty type list.
            box->setMaxVisibleItems(std::max<int>(1, int(items.size())));
            return box;
        }
        auto* edit = new QLineEdit(parent);
        IBInstallMask(edit, QStringLiteral("maskInteger"));
        return edit;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        // The entry is found by the cell's display text, which works because the model returns the
        // same text for the edit role as for display. A text that is not in the list gives index
        // -1, so the box opens with nothing selected.
        if (auto* box = qobject_cast<QComboBox*>(editor)) box->setCurrentIndex(box->findText(index.data().toString()));
        else QStyledItemDelegate::setEditorData(editor, index);
    }
    // Only raw text is passed on. Turning it into a type, a mechanism or a number is left to the
    // model's setData, so the rules for bad input are kept in one place.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (auto* box = qobject_cast<QComboBox*>(editor)) model->setData(index, box->currentText(), Qt::EditRole);
        else if (auto* edit = qobject_cast<QLineEdit*>(editor)) model->setData(index, edit->text(), Qt::EditRole);
    }

private:
    IKLR_Schema* m_schema;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// The input grid's model

TIBFUDFArgumentModel::TIBFUDFArgumentModel(const TIBFUDFAccess& access, bool mechanismColumn, QObject* parent)
    : QAbstractTableModel(parent), m_access(access), m_mechanismColumn(mechanismColumn) {}

// The reset makes the views drop their old indexes and ask for the row count again, which is
// needed because two functions can differ in their number of inputs.
void TIBFUDFArgumentModel::SetFunction(IKLR_BaseInterface* function) {
    beginResetModel();
    m_function = function;
    endResetModel();
}

// To be called after the function's argument list was changed behind the model's back. The reset
// also clears the grid's current cell, so a caller that wants one must set it afterwards, with a
// newly made index.
void TIBFUDFArgumentModel::Reload() {
    beginResetModel();
    endResetModel();
}

// An invalid index has row -1 and is refused here, before the access object is asked. data, flags
// and setData all start with this check, so a stale index beyond the last argument is answered
// with nothing instead of being looked up.
bool TIBFUDFArgumentModel::HasRow(int row) const { return m_function && row >= 0 && m_access.HasArgument(m_function, row); }

// The table is flat: a valid parent is a cell, and cells have no children.
int TIBFUDFArgumentModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !m_function ? 0 : m_access.InputCount(m_function);
}

int TIBFUDFArgumentModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : (m_mechanismColumn ? 4 : 3);
}

QVariant TIBFUDFArgumentModel::data(const QModelIndex& index, int role) const {
    const int row = index.row();
    if (!HasRow(row)) return {};
    const TIBFUDFAccess& a = m_access;
    if (role == Qt::ForegroundRole && index.column() == colMechanism && a.Type(m_function, row) == dtBLOB)
        return QColor(Qt::gray);  // a BLOB is passed by ISC descriptor whatever the cell says
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    switch (index.column()) {
    // The type name is made with the function's own schema, and setData reads it back with the
    // same schema, so that the name shown and the name stored mean the same type.
    case colType: return KLR_DatatypeToString(a.Type(m_function, row), SchemaOf(m_function), 0);
    case colLength: return a.LengthEditable(m_function, row) ? QString::number(a.Length(m_function, row)) : QString();
    case colScale: return a.ScaleEditable(m_function, row) ? QString::number(a.Scale(m_function, row)) : QString();
    case colMechanism: {
        // Any mechanism other than these two leaves the cell blank, where the page's return
        // mechanism list would raise an exception for one it does not know.
        const int mechanism = a.Mechanism(m_function, row);
        if (mechanism == amByReference) return kByReference;
        if (mechanism == amByDescriptor) return kByDescriptor;
        return QString();
    }
    default: return {};
    }
}

QVariant TIBFUDFArgumentModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    // Rows are numbered from 1 for the user, so row 0 is headed 1.
    if (orientation == Qt::Vertical) return section + 1;
    static const char* const titles[] = {"Type", "Length", "Scale", "Mechanism"};
    // columnCount limits the index to the titles in use: without the mechanism column, section 3
    // gets no title although the array has a fourth one.
    return section >= 0 && section < columnCount() ? QString::fromLatin1(titles[section]) : QVariant();
}

Qt::ItemFlags TIBFUDFArgumentModel::flags(const QModelIndex& index) const {
    const int row = index.row();
    if (!HasRow(row)) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Type and mechanism can be edited in every existing row, while length and scale depend on the
    // row's current type. A change of type can therefore make the neighbouring cells editable or
    // lock them.
    const bool editable = index.column() == colType || index.column() == colMechanism ||
                          (index.column() == colLength && m_access.LengthEditable(m_function, row)) ||
                          (index.column() == colScale && m_access.ScaleEditable(m_function, row));
    return editable ? f | Qt::ItemIsEditable : f;
}

bool TIBFUDFArgumentModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const int row = index.row();
    // Returning false tells the view that nothing was stored, and no dataChanged is sent.
    if (!HasRow(row) || role != Qt::EditRole) return false;
    const QString text = value.toString();
    if (index.column() == colType) {
        m_access.SetType(m_function, row, KLR_StringToDataType(text, SchemaOf(m_function)));
    } else if (index.column() == colMechanism) {
        m_access.SetMechanism(m_function, row, text == kByDescriptor ? amByDescriptor : amByReference);
    } else {
        bool ok = false;
        // ok stays false for blank text and becomes false when toInt fails, which includes a
        // number too large for an int. So " 12 " stores 12, while "", "abc" and "99999999999" each
        // store 0.
        const int number = text.trimmed().isEmpty() ? 0 : text.trimmed().toInt(&ok);
        if (index.column() == colLength) m_access.SetLength(m_function, row, ok ? number : 0);
        else m_access.SetScale(m_function, row, ok ? number : 0);
    }
    // The whole row is reported and not just the edited cell, because a new type can fill or empty
    // the length and scale cells and turn the mechanism text grey.
    emit dataChanged(this->index(row, 0), this->index(row, columnCount() - 1));
    return true;
}

// ---------------------------------------------------------------------------------------------
// The page

int TfrmIBFEditorUDFFrame::MechanismIndex(const TIBFUDFPageValues& values, int mechanism) {
    // The list position doubles as the combo box index, since the constructor adds the entries in
    // this same order. If a mechanism were listed twice, the first entry would win.
    for (size_t i = 0; i < values.Mechanisms.size(); ++i)
        if (values.Mechanisms[i].second == mechanism) return int(i);
    if (std::find(values.ShownAsNone.begin(), values.ShownAsNone.end(), mechanism) != values.ShownAsNone.end()) return -1;
    throw Exception(QStringLiteral("Unknown argument mechanism"));
}

// Unlike MechanismIndex this never raises. With two entries, indexes 0 and 1 give their own
// mechanisms, while -1 or 2 gives by reference.
int TfrmIBFEditorUDFFrame::MechanismOfIndex(const TIBFUDFPageValues& values, int index) {
    return index >= 0 && index < int(values.Mechanisms.size()) ? values.Mechanisms[size_t(index)].second : int(amByReference);
}

// The access object is kept as a reference by the page and by its grid model, so it has to outlive
// both. values is moved into m_values, so the body must read m_values and not the parameter.
TfrmIBFEditorUDFFrame::TfrmIBFEditorUDFFrame(QWidget* owner, IKLR_Schema* schema, const TIBFUDFAccess& access,
                                             TIBFUDFPageValues values)
    : TfrmIBSEditorFrame(owner, schema), m_access(access), m_values(std::move(values)) {
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    edModule = new QLineEdit(this);
    edModule->setObjectName(QStringLiteral("edModule"));
    edModule->setMaxLength(253);
    form->addRow(QStringLiteral("Library"), edModule);
    edEntrypoint = new QLineEdit(this);
    edEntrypoint->setObjectName(QStringLiteral("edEntrypoint"));
    edEntrypoint->setMaxLength(31);
    form->addRow(QStringLiteral("Entrypoint"), edEntrypoint);
    cbReturnType = new QComboBox(this);
    cbReturnType->setObjectName(QStringLiteral("cbReturnType"));
    form->addRow(QStringLiteral("Return type"), cbReturnType);
    seLength = new QSpinBox(this);
    seLength->setObjectName(QStringLiteral("seLength"));
    seLength->setRange(0, std::numeric_limits<int>::max());
    seLength->setToolTip(QStringLiteral("Length or Precision"));
    form->addRow(QStringLiteral("Length"), seLength);
    seScale = new QSpinBox(this);
    seScale->setObjectName(QStringLiteral("seScale"));
    seScale->setRange(0, 18);
    form->addRow(QStringLiteral("Scale"), seScale);
    cbMechanism = new QComboBox(this);
    cbMechanism->setObjectName(QStringLiteral("cbMechanism"));
    for (const auto& [text, mechanism] : m_values.Mechanisms) cbMechanism->addItem(text);
    form->addRow(QStringLiteral("Mechanism"), cbMechanism);

    auto* gridHeader = new QHBoxLayout;
    gridHeader->addWidget(new QLabel(QStringLiteral("Input parameters"), this), 1);
    SpeedButton3 = new QToolButton(this);
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    SpeedButton3->setText(QStringLiteral("+"));
    SpeedButton3->setToolTip(QStringLiteral("Add Parameter"));
    SpeedButton3->setAutoRaise(true);
    SpeedButton4 = new QToolButton(this);
    SpeedButton4->setObjectName(QStringLiteral("SpeedButton4"));
    SpeedButton4->setText(QStringLiteral("-"));
    SpeedButton4->setToolTip(QStringLiteral("Delete Selected Parameter"));
    SpeedButton4->setAutoRaise(true);
    gridHeader->addWidget(SpeedButton3);
    gridHeader->addWidget(SpeedButton4);
    layout->addLayout(gridHeader);
    // The model must exist before the SetGUIEnabled call at the end of the constructor, which
    // resets it.
    InputModel = new TIBFUDFArgumentModel(m_access, m_values.MechanismColumn, this);
    grdInputParams = new QTableView(this);
    grdInputParams->setObjectName(QStringLiteral("grdInputParams"));
    grdInputParams->setModel(InputModel);
    grdInputParams->setItemDelegate(new TUDFArgumentDelegate(grdInputParams, schema));
    grdInputParams->setColumnWidth(0, 103);
    grdInputParams->setColumnWidth(1, 41);
    grdInputParams->setColumnWidth(2, 36);
    if (m_values.MechanismColumn) grdInputParams->setColumnWidth(3, 96);
    grdInputParams->horizontalHeader()->setStretchLastSection(false);
    grdInputParams->verticalHeader()->setDefaultSectionSize(18);
    grdInputParams->setSelectionBehavior(QAbstractItemView::SelectItems);
    grdInputParams->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(grdInputParams, 1);

    // Text fields and spin boxes send their change signals for values set by code too. Without the
    // m_loading test, filling the page would write into the function being shown.
    auto live = [this] { return m_function && !m_loading; };
    connect(edModule, &QLineEdit::textChanged, this, [this, live](const QString& text) {
        if (live()) m_access.SetModuleName(m_function, text);
    });
    connect(edEntrypoint, &QLineEdit::textChanged, this, [this, live](const QString& text) {
        if (live()) m_access.SetEntryPoint(m_function, text);
    });
    // Only what the user picks: loading selects entries without these signals
    constexpr int r = TIBFUDFAccess::kReturnRow;
    // The size fields are read again after a new type is stored, because the type decides whether
    // there is a length or a scale at all.
    connect(cbReturnType, &QComboBox::activated, this, [this, live](int) {
        if (!live() || !HasReturn()) return;
        m_access.SetType(m_function, r, KLR_StringToDataType(cbReturnType->currentText(), GetSchema()));
        ShowReturnSize();
    });
    connect(cbMechanism, &QComboBox::activated, this, [this, live](int index) {
        if (live() && HasReturn()) m_access.SetMechanism(m_function, r, MechanismOfIndex(m_values, index));
    });
    // A function without a return argument has nothing to hold the number, hence the extra
    // HasReturn test that the library and entry point fields do without.
    connect(seLength, &QSpinBox::valueChanged, this, [this, live](int value) {
        if (live() && HasReturn()) m_access.SetLength(m_function, r, value);
    });
    connect(seScale, &QSpinBox::valueChanged, this, [this, live](int value) {
        if (live() && HasReturn()) m_access.SetScale(m_function, r, value);
    });
    connect(SpeedButton3, &QToolButton::clicked, this, &TfrmIBFEditorUDFFrame::AddParameter);
    connect(SpeedButton4, &QToolButton::clicked, this, &TfrmIBFEditorUDFFrame::DeleteParameter);
    SetGUIEnabled(false);
}

void TfrmIBFEditorUDFFrame::AfterCreate() {
    TfrmIBSEditorFrame::AfterCreate();
    const QStringList types = UDFTypes(GetSchema());
    cbReturnType->addItems(types);
    cbReturnType->setMaxVisibleItems(std::max<int>(1, int(types.size())));
    // Adding entries to an empty combo box selects the first one, which would show a return type
    // nobody chose. Clearing it writes nothing, as the box is connected only through activated.
    cbReturnType->setCurrentIndex(-1);
}

bool TfrmIBFEditorUDFFrame::HasReturn() const { return m_function && m_access.HasArgument(m_function, TIBFUDFAccess::kReturnRow); }

// With a function attached, the texts and lists are left as they were until ObjectToGUI runs;
// without one, the page is blanked here, because ObjectToGUI returns at once in that case.
void TfrmIBFEditorUDFFrame::AttachObject(IKLR_BaseInterface* object) {
    m_function = m_access.Attach(object);
    InputModel->SetFunction(m_function);
    if (!m_function) {
        QScopedValueRollback<bool> loading(m_loading, true);
        edModule->clear();
        edEntrypoint->clear();
        cbReturnType->setCurrentIndex(-1);
        seLength->setValue(0);
        seScale->setValue(0);
        // By reference must be in the module's mechanism list or among those shown as none,
        // otherwise this call raises.
        cbMechanism->setCurrentIndex(MechanismIndex(m_values, amByReference));
    }
    SetGUIEnabled(m_function != nullptr);
}

void TfrmIBFEditorUDFFrame::ShowReturnSize() {
    constexpr int r = TIBFUDFAccess::kReturnRow;
    // The guard restores the previous value and not plain false, so when ObjectToGUI calls this
    // method, loading stays in force for the rest of ObjectToGUI.
    QScopedValueRollback<bool> loading(m_loading, true);
    const bool has = HasReturn();
    const bool length = has && m_access.LengthEditable(m_function, r);
    // The library field's enabled state tells whether the page as a whole can be edited, so
    // SetGUIEnabled has to switch that field before it calls here. A size the type does not have
    // is shown as 0 in a disabled field.
    seLength->setEnabled(length && edModule->isEnabled());
    seLength->setValue(length ? m_access.Length(m_function, r) : 0);
    const bool scale = has && m_access.ScaleEditable(m_function, r);
    seScale->setEnabled(scale && edModule->isEnabled());
    seScale->setValue(scale ? m_access.Scale(m_function, r) : 0);
}

void TfrmIBFEditorUDFFrame::ObjectToGUI() {
    if (!m_function) return;
    constexpr int r = TIBFUDFAccess::kReturnRow;
    const bool has = HasReturn();
    // The mechanism is looked up before any widget is touched. If it is unknown, the exception
    // leaves the page showing what it showed before.
    const int mechanism = MechanismIndex(m_values, has ? m_access.Mechanism(m_function, r) : int(amByReference));
    QScopedValueRollback<bool> loading(m_loading, true);
    edModule->setText(m_access.ModuleName(m_function));
    edEntrypoint->setText(m_access.EntryPoint(m_function));
    cbReturnType->setCurrentIndex(has ? cbReturnType->findText(m_access.TypeText(m_function, r)) : -1);
    cbMechanism->setCurrentIndex(mechanism);
    ShowReturnSize();
    InputModel->Reload();
}

void TfrmIBFEditorUDFFrame::AddParameter() {
    if (!m_function) return;
    m_access.AddInput(m_function);
    // The reset comes before the index is made, since it would invalidate an older one. With three
    // inputs after the addition, row 2 becomes current.
    InputModel->Reload();
    const QModelIndex last = InputModel->index(InputModel->rowCount() - 1, 0);
    grdInputParams->setCurrentIndex(last);
    grdInputParams->scrollTo(last);
}

void TfrmIBFEditorUDFFrame::DeleteParameter() {
    if (!m_function) return;
    const QModelIndex current = grdInputParams->currentIndex();
    if (!current.isValid() || !InputModel->HasRow(current.row())) return;
    m_access.RemoveInput(m_function, current.row());
    // The reset leaves the grid without a current cell, so pressing the button again removes
    // nothing until the user picks another row.
    InputModel->Reload();
}

void TfrmIBFEditorUDFFrame::SetGUIEnabled(bool enabled) {
    // A system function in a read-only module keeps all its widgets disabled, yet its arguments
    // are still listed, since the model below depends on enabled and not on editable.
    const bool editable = enabled && !(m_values.SystemReadOnly && m_function && m_access.System(m_function));
    for (QWidget* w : std::initializer_list<QWidget*>{edModule, edEntrypoint, cbReturnType, seLength, seScale, cbMechanism,
                                                       grdInputParams, SpeedButton3, SpeedButton4})
        w->setEnabled(editable);
    // Disabling empties the grid but keeps m_function, which is how a later enable can bring the
    // same rows back.
    if (!enabled) InputModel->SetFunction(nullptr);
    else {
        InputModel->SetFunction(m_function);
        // The loop above enabled both size fields regardless of the type; this switches off the
        // ones the return type does not have.
        if (m_function) ShowReturnSize();
    }
}
