// The SQL editor's "Parameters" tab: the parameter grid with its cell editors by type (check
// box, drop-down list, date and time editors, the file button of BLOBs), its set-up after a
// prepare, sending the values of a prepared run, and the parameter history with taking its
// values back. The decisions are those of uEditSQLParamsModel.
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QRegularExpressionValidator>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateTimeEdit>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "fEditSQL.h"
#include "fIBSFrame.h"
#include "fMessage.h"
#include "uKLR_Exceptions.h"
#include "uKLR_Statement.h"

namespace {

enum { colEditSQLParamsName, colEditSQLParamsValue, colEditSQLParamsNull, colEditSQLParamsType };

QString EditSQLParamsErrorText(const std::exception& e) {
    if (const auto* k = dynamic_cast<const Exception*>(&e)) return k->Message();
    return QString::fromUtf8(e.what());
}

// A line edit with the button that chooses a BLOB's file
class TFileCellEditor : public QWidget {
public:
    TFileCellEditor(QWidget* parent, std::function<void()> choose) : QWidget(parent) {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        Edit = new QLineEdit(this);
        layout->addWidget(Edit, 1);
        auto* button = new QToolButton(this);
        button->setObjectName(QStringLiteral("btnChooseFile"));
        button->setText(QStringLiteral("..."));
        button->setToolTip(QStringLiteral("Choose the file to load into the parameter"));
        connect(button, &QToolButton::clicked, this, [choose] { choose(); });
        layout->addWidget(button);
        setFocusProxy(Edit);
    }
    QLineEdit* Edit = nullptr;
};

// The editors of the value column, by the row's type
class TEditSQLParamsParamValueDelegate : public QStyledItemDelegate {
public:
    TEditSQLParamsParamValueDelegate(TfrmEditSQL* form, const QLocale* locale) : QStyledItemDelegate(form), m_form(form), m_locale(locale) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const TEditSQLParamRow* row = Row(index);
        if (!row) return nullptr;
        switch (row->Editor) {
        case pceDefault:
        case pceCheck: return nullptr;
        case pceInteger: {
            auto* e = new QLineEdit(parent);
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-+]?[0-9]*")), e));
            return e;
        }
        case pceFile: {
            const int r = index.row();
            QPointer<TfrmEditSQL> form(m_form);
            return new TFileCellEditor(parent, [form, r] {
                // After the editor closed: choosing the file refills the grid
                QTimer::singleShot(0, form, [form, r] {
                    if (form) form->ChooseParamFile(r);
                });
            });
        }
        case pceDate:
        case pceDateTime:
        case pceTime: {
            QDateTimeEdit* e = row->Editor == pceDate   ? new QDateEdit(parent)
                               : row->Editor == pceTime ? static_cast<QDateTimeEdit*>(new QTimeEdit(parent))
                                                        : new QDateTimeEdit(parent);
            e->setLocale(*m_locale);
            e->setDisplayFormat(row->Editor == pceDate   ? EDITSQL_ParamDateFormat(*m_locale)
                                : row->Editor == pceTime ? EDITSQL_ParamTimeFormat(*m_locale)
                                                         : EDITSQL_ParamDateTimeFormat(*m_locale));
            e->setCalendarPopup(row->Editor != pceTime);
            return e;
        }
        default: return QStyledItemDelegate::createEditor(parent, option, index);
        }
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        const TEditSQLParamRow* row = Row(index);
        if (!row) return;
        if (auto* e = qobject_cast<QDateTimeEdit*>(editor)) {
            try {
                e->setDateTime(EDITSQL_ReadParamDateTime(*row, *m_locale));
            } catch (const std::exception&) {
                e->setDateTime(QDateTime::currentDateTime());
            }
            return;
        }
        if (auto* f = dynamic_cast<TFileCellEditor*>(editor)) {
            f->Edit->setText(row->Value);
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        const TEditSQLParamRow* row = Row(index);
        if (auto* e = qobject_cast<QDateTimeEdit*>(editor); e && row) {
            model->setData(index, EDITSQL_FormatParamDateTime(row->Type, e->dateTime(), *m_locale));
            return;
        }
        if (auto* f = dynamic_cast<TFileCellEditor*>(editor)) {
            model->setData(index, f->Edit->text());
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    const TEditSQLParamRow* Row(const QModelIndex& index) const {
        auto& rows = m_form->ParamRows();
        return index.row() >= 0 && index.row() < int(rows.size()) ? &rows[size_t(index.row())] : nullptr;
    }
    TfrmEditSQL* m_form;
    const QLocale* m_locale;
};

// The drop-down list of the ten type names
class TParamTypeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* box = new QComboBox(parent);
        box->addItems(EDITSQL_ParamDataTypeNames());
        box->setMaxVisibleItems(PARAM_DATA_TYPE_COUNT);
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* box = static_cast<QComboBox*>(editor);
        box->setCurrentIndex(qMax(0, box->findText(index.data().toString())));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        model->setData(index, static_cast<QComboBox*>(editor)->currentText());
    }
};

QWidget* Titled(const QString& title, QWidget* content, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(new QLabel(title, box));
    content->setParent(box);
    layout->addWidget(content, 1);
    return box;
}

}  // namespace

QWidget* TfrmEditSQL::BuildParametersPanel() {
    auto* panel = new QSplitter(Qt::Horizontal);
    panel->setObjectName(QStringLiteral("pnlParameters"));
    grdParameters = new QTableView;
    grdParameters->setObjectName(QStringLiteral("grdParameters"));
    m_paramGridModel = new QStandardItemModel(0, 4, this);
    m_paramGridModel->setHorizontalHeaderLabels(
        {QStringLiteral("Parameter Name"), QStringLiteral("Parameter Value"), QStringLiteral("NULL"), QStringLiteral("Datatype")});
    grdParameters->setModel(m_paramGridModel);
    grdParameters->setItemDelegateForColumn(colEditSQLParamsValue, new TEditSQLParamsParamValueDelegate(this, &m_paramLocale));
    grdParameters->setItemDelegateForColumn(colEditSQLParamsType, new TParamTypeDelegate(grdParameters));
    grdParameters->horizontalHeader()->setSectionResizeMode(colEditSQLParamsValue, QHeaderView::Stretch);
    grdParameters->verticalHeader()->hide();
    grdParameters->setEditTriggers(QAbstractItemView::AllEditTriggers);
    grdParamCache = new QTableView;
    grdParamCache->setObjectName(QStringLiteral("grdParamCache"));
    m_paramCacheModel = new QStandardItemModel(0, 1, this);
    m_paramCacheModel->setHorizontalHeaderLabels({QStringLiteral("[param name]")});
    grdParamCache->setModel(m_paramCacheModel);
    grdParamCache->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdParamCache->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdParamCache->setSelectionMode(QAbstractItemView::SingleSelection);
    panel->addWidget(Titled(QStringLiteral("Parameter Values"), grdParameters, panel));
    panel->addWidget(Titled(QStringLiteral("Parameter History"), grdParamCache, panel));
    panel->setSizes({520, 300});

    connect(m_paramGridModel, &QStandardItemModel::itemChanged, this, [this](QStandardItem* item) {
        if (m_fillingParams) return;
        const int row = item->row();
        if (row < 0 || row >= int(m_paramRows.size())) return;
        TEditSQLParamRow& p = m_paramRows[size_t(row)];
        switch (item->column()) {
        case colEditSQLParamsValue:
            if (p.Editor == pceCheck) {
                const Qt::CheckState s = item->checkState();
                SetParamValue(row, s == Qt::Checked ? QStringLiteral("1") : s == Qt::PartiallyChecked ? QStringLiteral("2") : QStringLiteral("0"));
            } else {
                SetParamValue(row, item->text());
            }
            break;
        case colEditSQLParamsNull: SetParamNullFlag(row, item->checkState() == Qt::Checked); break;
        case colEditSQLParamsType: {
            const int type = EDITSQL_ParamDataTypeNames().indexOf(item->text());
            if (type >= 0) SetParamType(row, TParamDataType(type));
            break;
        }
        default: break;
        }
    });
    connect(grdParamCache, &QTableView::clicked, this, [this](const QModelIndex& index) { TakeParamsFromHistory(index.row()); });
    connect(grdParamCache->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                if (grdParamCache->hasFocus()) TakeParamsFromHistory(current.row());
            });
    return panel;
}

void TfrmEditSQL::FillParamGrid() {
    m_fillingParams = true;
    m_paramGridModel->setRowCount(int(m_paramRows.size()));
    for (int r = 0; r < int(m_paramRows.size()); ++r) {
        const TEditSQLParamRow& p = m_paramRows[size_t(r)];
        auto* name = new QStandardItem(p.Name);
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        m_paramGridModel->setItem(r, colEditSQLParamsName, name);
        auto* value = new QStandardItem;
        if (p.Editor == pceCheck) {
            value->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsUserTristate);
            value->setCheckState(p.Value == QLatin1String("1")   ? Qt::Checked
                                 : p.Value == QLatin1String("2") ? Qt::PartiallyChecked
                                                                 : Qt::Unchecked);
        } else {
            value->setText(p.Value);
            value->setFlags(p.Editor == pceDefault ? Qt::ItemIsEnabled | Qt::ItemIsSelectable
                                                   : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
            if (p.Editor == pceFile) value->setToolTip(QStringLiteral("Double-click, then \"...\" to choose the file"));
        }
        m_paramGridModel->setItem(r, colEditSQLParamsValue, value);
        auto* null = new QStandardItem(p.Null ? QStringLiteral("T") : QStringLiteral("F"));
        null->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        null->setCheckState(p.Null ? Qt::Checked : Qt::Unchecked);
        m_paramGridModel->setItem(r, colEditSQLParamsNull, null);
        auto* type = new QStandardItem(EDITSQL_ParamDataTypeName(p.Type));
        type->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        m_paramGridModel->setItem(r, colEditSQLParamsType, type);
    }
    m_fillingParams = false;
    grdParameters->viewport()->update();
}

void TfrmEditSQL::FillParamCacheGrid() {
    const QStringList& columns = m_paramHistory.Columns();
    m_paramCacheModel->clear();
    if (columns.isEmpty()) {
        m_paramCacheModel->setColumnCount(1);
        m_paramCacheModel->setHorizontalHeaderLabels({QStringLiteral("[param name]")});
        return;
    }
    m_paramCacheModel->setColumnCount(int(columns.size()));
    m_paramCacheModel->setHorizontalHeaderLabels(columns);
    m_paramCacheModel->setRowCount(m_paramHistory.RowCount());
    for (int r = 0; r < m_paramHistory.RowCount(); ++r)
        for (int c = 0; c < columns.size(); ++c)
            m_paramCacheModel->setItem(r, c, new QStandardItem(m_paramHistory.Cell(r, columns[c])));
}

void TfrmEditSQL::ClearParamGrids() {
    m_paramRows.clear();
    m_paramHistory.Clear();
    FillParamGrid();
    FillParamCacheGrid();
}

void TfrmEditSQL::ibqSingleAfterPrepare(TKLR_Statement* statement) {
    // 1.
    if (m_planFrame) {
        try {
            m_planFrame->AnalyzePlan(statement->GetPlan());
        } catch (const std::exception&) {
        }
    }
    // 2.
    m_paramRows.clear();
    m_paramHistory.Clear();
    FillParamCacheGrid();
    const int count = statement->GetParamCount();
    // 3.
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < count; ++i) {
        m_paramRows.push_back(EDITSQL_NewParamRow(statement->GetParamName(i), statement->GetParamDataType(i), now, m_paramLocale));
        ApplyParamRowType(i);
    }
    FillParamGrid();
    // 4.
    if (count > 0) SelectBottomTab(btParameters);
}

void TfrmEditSQL::ApplyParamRowType(int row) {
    const TEditSQLParamRow& p = m_paramRows[size_t(row)];
    if (p.FieldType == ftUnknown || !ibqSingle) return;
    try {
        ibqSingle->SetParamDataType(row, p.FieldType);
    } catch (const std::exception&) {
        // a library that sets no parameter types binds the value by its own description
    }
}

void TfrmEditSQL::SetParamType(int row, TParamDataType type) {
    if (row < 0 || row >= int(m_paramRows.size())) return;
    m_paramRows[size_t(row)].Type = type;
    EDITSQL_SetUpParamRow(m_paramRows[size_t(row)], QDateTime::currentDateTime(), m_paramLocale);
    ApplyParamRowType(row);
    FillParamGrid();
}

void TfrmEditSQL::SetParamValue(int row, const QString& value) {
    if (row < 0 || row >= int(m_paramRows.size())) return;
    EDITSQL_EditParamValue(m_paramRows[size_t(row)], value);
    FillParamGrid();
}

void TfrmEditSQL::SetParamNullFlag(int row, bool null) {
    if (row < 0 || row >= int(m_paramRows.size())) return;
    EDITSQL_EditParamNull(m_paramRows[size_t(row)], null);
    FillParamGrid();
}

void TfrmEditSQL::ChooseParamFile(int row) {
    if (row < 0 || row >= int(m_paramRows.size())) return;
    const QString file = Prompter().GetOpenFileName(QStringLiteral("Open"), m_paramRows[size_t(row)].Value, QStringLiteral("All Files (*)"), this);
    if (file.isEmpty()) return;
    EDITSQL_EditParamValue(m_paramRows[size_t(row)], file);
    FillParamGrid();
}

void TfrmEditSQL::TakeParamsFromHistory(int row) {
    if (row < 0 || row >= m_paramHistory.RowCount()) return;
    m_paramHistory.Restore(row, m_paramRows);
    FillParamGrid();
}

bool TfrmEditSQL::SendParams() {
    // Every file is read before anything is sent, so a file that cannot be read stops the run
    // before the statement executes and nothing stale is written
    try {
        EDITSQL_CheckParamFiles(m_paramRows);
        for (int i = 0; i < int(m_paramRows.size()) && i < ibqSingle->GetParamCount(); ++i)
            EDITSQL_SendParam(*ibqSingle, i, m_paramRows[size_t(i)], m_paramLocale);
    } catch (const std::exception& e) {
        TfrmMessage::Execute(EditSQLParamsErrorText(e), mlError);
        stbPanels[3]->setText(EditSQLParamsErrorText(e));
        return false;
    }
    m_paramHistory.Add(m_paramRows);
    FillParamCacheGrid();
    return true;
}
