#include "fIBEditorUDFFrame.h"

#include <limits>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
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
#include "uIBSUDF.h"
#include "uKLR_DBDatatypeStrings.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_StringList.h"

namespace {

QStringList UDFTypes(IKLR_Schema* schema) {
    QStringList names;
    if (!schema) return names;
    if (std::unique_ptr<KStringList> list = schema->GetSchemaOptions()->GetDatatypeList({dloExternalFunctionParamTypes}))
        for (int i = 0; i < list->Count(); ++i) names << list->At(i);
    return names;
}

IKLR_Schema* SchemaOf(TIBSUDF* function) { return function ? function->GetSchema() : nullptr; }

// The grid's editors: the type list for the type column, the integer mask for the others
class TUDFArgumentDelegate : public QStyledItemDelegate {
public:
    TUDFArgumentDelegate(QObject* parent, IKLR_Schema* schema) : QStyledItemDelegate(parent), m_schema(schema) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
        if (index.column() == TIBUDFArgumentModel::colType) {
            auto* box = new QComboBox(parent);
            const QStringList types = UDFTypes(m_schema);
            box->addItems(types);
            box->setMaxVisibleItems(std::max<int>(1, int(types.size())));
            return box;
        }
        auto* edit = new QLineEdit(parent);
        IBInstallMask(edit, QStringLiteral("maskInteger"));
        return edit;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* box = qobject_cast<QComboBox*>(editor)) box->setCurrentIndex(box->findText(index.data().toString()));
        else QStyledItemDelegate::setEditorData(editor, index);
    }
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

TIBUDFArgumentModel::TIBUDFArgumentModel(QObject* parent) : QAbstractTableModel(parent) {}

void TIBUDFArgumentModel::SetFunction(TIBSUDF* function) {
    beginResetModel();
    m_function = function;
    endResetModel();
}

void TIBUDFArgumentModel::Reload() {
    beginResetModel();
    endResetModel();
}

TIBSUDFArgument* TIBUDFArgumentModel::Argument(int row) const {
    if (!m_function || row < 0 || row >= int(m_function->GetInputArguments().size())) return nullptr;
    return m_function->GetInputArguments()[size_t(row)].get();
}

int TIBUDFArgumentModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !m_function ? 0 : int(m_function->GetInputArguments().size());
}

int TIBUDFArgumentModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

QVariant TIBUDFArgumentModel::data(const QModelIndex& index, int role) const {
    TIBSUDFArgument* a = Argument(index.row());
    if (!a || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    switch (index.column()) {
    case colType: return KLR_DatatypeToString(a->GetArgumentType(), SchemaOf(m_function), 0);
    case colLength: return a->GetLengthEditable() ? QString::number(a->GetArgumentLength()) : QString();
    case colScale: return a->GetScaleEditable() ? QString::number(a->GetArgumentScale()) : QString();
    default: return {};
    }
}

QVariant TIBUDFArgumentModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Vertical) return section + 1;
    static const char* const titles[] = {"Type", "Length", "Scale"};
    return section >= 0 && section < 3 ? QString::fromLatin1(titles[section]) : QVariant();
}

Qt::ItemFlags TIBUDFArgumentModel::flags(const QModelIndex& index) const {
    TIBSUDFArgument* a = Argument(index.row());
    if (!a) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const bool editable = index.column() == colType || (index.column() == colLength && a->GetLengthEditable()) ||
                          (index.column() == colScale && a->GetScaleEditable());
    return editable ? f | Qt::ItemIsEditable : f;
}

bool TIBUDFArgumentModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    TIBSUDFArgument* a = Argument(index.row());
    if (!a || role != Qt::EditRole) return false;
    const QString text = value.toString();
    if (index.column() == colType) {
        a->SetArgumentType(KLR_StringToDataType(text, SchemaOf(m_function)));
    } else {
        bool ok = false;
        const int number = text.trimmed().isEmpty() ? 0 : text.trimmed().toInt(&ok);
        if (index.column() == colLength) a->SetArgumentLength(ok ? number : 0);
        else a->SetArgumentScale(ok ? number : 0);
    }
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), 2));
    return true;
}

// ---------------------------------------------------------------------------------------------
// The page

int TfrmIBEditorUDFFrame::MechanismIndex(int mechanism) {
    switch (mechanism) {
    case amByValue: return 0;
    case amByReference: return 1;
    case amByReferenceFreeIt: return 2;
    case amByDescriptor:
    case amByISCDescriptor: return -1;
    default: throw Exception(QStringLiteral("Unknown argument mechanism"));
    }
}

int TfrmIBEditorUDFFrame::MechanismOfIndex(int index) {
    if (index == 0) return amByValue;
    if (index == 2) return amByReferenceFreeIt;
    return amByReference;
}

TfrmIBEditorUDFFrame::TfrmIBEditorUDFFrame(QWidget* owner, IKLR_Schema* schema) : TfrmIBSEditorFrame(owner, schema) {
    setObjectName(QStringLiteral("frmIBEditorUDFFrame"));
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
    cbMechanism->addItems({QStringLiteral("By Value"), QStringLiteral("By Reference"), QStringLiteral("By Reference FREE_IT")});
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
    InputModel = new TIBUDFArgumentModel(this);
    grdInputParams = new QTableView(this);
    grdInputParams->setObjectName(QStringLiteral("grdInputParams"));
    grdInputParams->setModel(InputModel);
    grdInputParams->setItemDelegate(new TUDFArgumentDelegate(grdInputParams, schema));
    grdInputParams->setColumnWidth(0, 103);
    grdInputParams->setColumnWidth(1, 41);
    grdInputParams->setColumnWidth(2, 36);
    grdInputParams->horizontalHeader()->setStretchLastSection(false);
    grdInputParams->verticalHeader()->setDefaultSectionSize(18);
    grdInputParams->setSelectionBehavior(QAbstractItemView::SelectItems);
    grdInputParams->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(grdInputParams, 1);

    connect(edModule, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_function && !m_loading) m_function->SetModuleName(text);
    });
    connect(edEntrypoint, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_function && !m_loading) m_function->SetEntryPoint(text);
    });
    // Only what the user picks: loading selects entries without these signals
    connect(cbReturnType, &QComboBox::activated, this, [this](int) {
        if (!m_function || m_loading || !ReturnArgument()) return;
        ReturnArgument()->SetArgumentType(KLR_StringToDataType(cbReturnType->currentText(), GetSchema()));
        ShowReturnSize();
    });
    connect(cbMechanism, &QComboBox::activated, this, [this](int index) {
        if (m_function && !m_loading && ReturnArgument())
            ReturnArgument()->SetMechanism(TZNRUDFArgumentMechanism(MechanismOfIndex(index)));
    });
    connect(seLength, &QSpinBox::valueChanged, this, [this](int value) {
        if (m_function && !m_loading && ReturnArgument()) ReturnArgument()->SetArgumentLength(value);
    });
    connect(seScale, &QSpinBox::valueChanged, this, [this](int value) {
        if (m_function && !m_loading && ReturnArgument()) ReturnArgument()->SetArgumentScale(value);
    });
    connect(SpeedButton3, &QToolButton::clicked, this, &TfrmIBEditorUDFFrame::AddParameter);
    connect(SpeedButton4, &QToolButton::clicked, this, &TfrmIBEditorUDFFrame::DeleteParameter);
    SetGUIEnabled(false);
}

void TfrmIBEditorUDFFrame::AfterCreate() {
    TfrmIBSEditorFrame::AfterCreate();
    const QStringList types = UDFTypes(GetSchema());
    cbReturnType->addItems(types);
    cbReturnType->setMaxVisibleItems(std::max<int>(1, int(types.size())));
    cbReturnType->setCurrentIndex(-1);
}

TIBSUDFArgument* TfrmIBEditorUDFFrame::ReturnArgument() const {
    return m_function ? m_function->GetReturnArgument() : nullptr;
}

void TfrmIBEditorUDFFrame::AttachObject(IKLR_BaseInterface* object) {
    m_function = IBAttachAs<IKLR_IBExternalFunction>(object, "IKLR_IBExternalFunction");
    InputModel->SetFunction(dynamic_cast<TIBSUDF*>(m_function));
    if (!m_function) {
        QScopedValueRollback<bool> loading(m_loading, true);
        edModule->clear();
        edEntrypoint->clear();
        cbReturnType->setCurrentIndex(-1);
        seLength->setValue(0);
        seScale->setValue(0);
        cbMechanism->setCurrentIndex(1);
    }
    SetGUIEnabled(m_function != nullptr);
}

void TfrmIBEditorUDFFrame::ShowReturnSize() {
    TIBSUDFArgument* r = ReturnArgument();
    QScopedValueRollback<bool> loading(m_loading, true);
    const bool length = r && r->GetLengthEditable();
    seLength->setEnabled(length && edModule->isEnabled());
    seLength->setValue(length ? r->GetArgumentLength() : 0);
    const bool scale = r && r->GetScaleEditable();
    seScale->setEnabled(scale && edModule->isEnabled());
    seScale->setValue(scale ? r->GetArgumentScale() : 0);
}

void TfrmIBEditorUDFFrame::ObjectToGUI() {
    if (!m_function) return;
    TIBSUDFArgument* r = ReturnArgument();
    const int mechanism = r ? MechanismIndex(r->GetMechanism()) : 1;
    QScopedValueRollback<bool> loading(m_loading, true);
    edModule->setText(m_function->GetModuleName());
    edEntrypoint->setText(m_function->GetEntryPoint());
    cbReturnType->setCurrentIndex(r ? cbReturnType->findText(r->GetDatatypeString()) : -1);
    cbMechanism->setCurrentIndex(mechanism);
    ShowReturnSize();
    InputModel->Reload();
}

void TfrmIBEditorUDFFrame::AddParameter() {
    auto* function = dynamic_cast<TIBSUDF*>(m_function);
    if (!function) return;
    auto* argument = new TIBSUDFArgument(function, 1);  // RDB$MECHANISM 1: by reference
    argument->Position = int(function->GetInputArguments().size()) + 1;
    function->AddArgument(argument);
    InputModel->Reload();
    const QModelIndex last = InputModel->index(InputModel->rowCount() - 1, 0);
    grdInputParams->setCurrentIndex(last);
    grdInputParams->scrollTo(last);
}

void TfrmIBEditorUDFFrame::DeleteParameter() {
    auto* function = dynamic_cast<TIBSUDF*>(m_function);
    if (!function) return;
    const QModelIndex current = grdInputParams->currentIndex();
    TIBSUDFArgument* argument = current.isValid() ? InputModel->Argument(current.row()) : nullptr;
    if (!argument) return;
    function->RemoveArgument(argument);
    InputModel->Reload();
}

void TfrmIBEditorUDFFrame::SetGUIEnabled(bool enabled) {
    for (QWidget* w : std::initializer_list<QWidget*>{edModule, edEntrypoint, cbReturnType, seLength, seScale, cbMechanism,
                                                       grdInputParams, SpeedButton3, SpeedButton4})
        w->setEnabled(enabled);
    if (!enabled) InputModel->SetFunction(nullptr);
    else {
        InputModel->SetFunction(dynamic_cast<TIBSUDF*>(m_function));
        if (m_function) ShowReturnSize();
    }
}
