/*
 * Binds three input widgets to one attached MySQL function. AttachObject picks the function and
 * enables or empties the widgets, ObjectToGUI fills them, and the signal handlers connected in the
 * constructor write user changes back. The handlers check m_udf and m_loading, so filling or
 * emptying the widgets does not come back as an edit. The combo boxes hold only positions, which
 * the two constant arrays translate to and from the function's values.
 */
#include "fMySQLEditorUDFFrame.h"

#include <QtCore/QScopedValueRollback>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLineEdit>

#include "uKLR_DBInterfaces.h"
#include "uKLR_MyInterfaces.h"

namespace {

// The entries of "Return type" and "Type", in order
const TKLR_Datatype kReturnTypes[] = {dtCString, dtDouble, dtInt32};
// Must keep the order and length of the items added to cbType, because the item index is used
// directly as the array index.
const TMyUDFType kKinds[] = {klrmy::utFunction, klrmy::utAggregate};

// Gives the position of a value in an entry array, or -1 when it is not there; dtInt32 in
// kReturnTypes gives 2, the "Integer" item.
template <class T, size_t N>
int EntryOf(const T (&values)[N], T value) {
    for (size_t i = 0; i < N; ++i)
        if (values[i] == value) return int(i);
    return -1;
}

}  // namespace

TfrmMySQLEditorUDFFrame::TfrmMySQLEditorUDFFrame(QWidget* owner, IKLR_Schema* schema) : TfrmIBSEditorFrame(owner, schema) {
    setObjectName(QStringLiteral("frmMySQLEditorUDFFrame"));
    edLibrary = new QLineEdit(this);
    edLibrary->setObjectName(QStringLiteral("edLibrary"));
    edLibrary->setMaxLength(253);
    cbReturnType = new QComboBox(this);
    cbReturnType->setObjectName(QStringLiteral("cbReturnType"));
    cbReturnType->addItems({QStringLiteral("String"), QStringLiteral("Real"), QStringLiteral("Integer")});
    cbType = new QComboBox(this);
    cbType->setObjectName(QStringLiteral("cbType"));
    cbType->addItems({QStringLiteral("Function"), QStringLiteral("Aggregate Function")});
    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("Library"), edLibrary);
    layout->addRow(QStringLiteral("Return type"), cbReturnType);
    layout->addRow(QStringLiteral("Type"), cbType);
    // textChanged also fires for setText and clear, so m_loading is what keeps a shown library
    // name from being stored again.
    connect(edLibrary, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_udf && !m_loading) m_udf->SetDLLName(text);
    });
    connect(cbReturnType, &QComboBox::activated, this, [this](int item) {
        if (m_udf && !m_loading && item >= 0 && item < 3) m_udf->SetReturnType(kReturnTypes[item]);
    });
    connect(cbType, &QComboBox::activated, this, [this](int item) {
        if (m_udf && !m_loading && item >= 0 && item < 2) m_udf->SetUDFType(kKinds[item]);
    });
    // Starts the page empty and disabled until a function is attached.
    AttachObject(nullptr);
}

void TfrmMySQLEditorUDFFrame::AttachObject(IKLR_BaseInterface* object) {
    // An object that is not a MySQL function counts as none: the page is emptied and disabled.
    m_udf = object ? Supports<IKLR_MyUDF>(object) : nullptr;
    SetGUIEnabled(m_udf != nullptr);
    if (!m_udf) {
        const QScopedValueRollback<bool> loading(m_loading, true);
        edLibrary->clear();
        cbReturnType->setCurrentIndex(-1);
        cbType->setCurrentIndex(-1);
    }
}

void TfrmMySQLEditorUDFFrame::ObjectToGUI() {
    if (!m_udf) return;
    const QScopedValueRollback<bool> loading(m_loading, true);
    // The library name is read through IKLR_ExternalFunction although it is written through
    // IKLR_MyUDF; without that interface the field is shown empty.
    auto* external = Supports<IKLR_ExternalFunction>(m_udf);
    edLibrary->setText(external ? external->GetDLLName() : QString());
    // A datatype or kind outside the lists leaves the list as it was
    if (const int item = EntryOf(kReturnTypes, m_udf->GetReturnType()); item >= 0) cbReturnType->setCurrentIndex(item);
    if (const int item = EntryOf(kKinds, m_udf->GetUDFType()); item >= 0) cbType->setCurrentIndex(item);
}

void TfrmMySQLEditorUDFFrame::SetGUIEnabled(bool enabled) {
    for (QWidget* w : std::initializer_list<QWidget*>{edLibrary, cbReturnType, cbType}) w->setEnabled(enabled);
}
