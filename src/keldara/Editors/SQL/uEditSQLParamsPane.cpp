/*
 * Shows the parameter rows in an editable grid beside a history grid. m_rows is the source: the
 * models are filled from it, and a cell edit goes from the delegate into the model, then through
 * itemChanged to SetType, SetValue or SetNull, which change the row and refill the grid. m_filling
 * keeps that refill from counting as another edit. TakePrepared makes the rows from a prepared
 * statement; Send passes them on and adds them to the history. A row's position is its parameter's
 * index in the statement, so the order of the rows must not change.
 */
#include "uEditSQLParamsPane.h"

#include <QtCore/QPointer>
#include <QtCore/QScopedValueRollback>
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
#include "uKLR_ErrorText.h"
#include "uKLR_Exceptions.h"
#include "uKLR_Statement.h"

namespace {

// The model's column numbers; they must keep the order of the header labels set in Build.
enum { colEditSQLParamsName, colEditSQLParamsValue, colEditSQLParamsNull, colEditSQLParamsType };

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
        // The button hands over to the callback and leaves the line edit's text as it is.
        connect(button, &QToolButton::clicked, this, [choose] { choose(); });
        layout->addWidget(button);
        // The view gives the focus to the editor widget as a whole; the proxy passes it on, so
        // typing goes into the line edit at once.
        setFocusProxy(Edit);
    }
    QLineEdit* Edit = nullptr;
};

// The editors of the value column, by the row's type
class TEditSQLParamsParamValueDelegate : public QStyledItemDelegate {
public:
    // Keeps a pointer to the pane's locale, not a copy, so a later SetLocale counts from the next
    // editor opened.
    TEditSQLParamsParamValueDelegate(TEditSQLParamsPane* pane, const QLocale* locale, QObject* parent)
        : QStyledItemDelegate(parent), m_pane(pane), m_locale(locale) {}

    // Chooses by the row's Editor kind, not by the cell's data. A null result means that no editor
    // opens: a Boolean is changed through its check box, and an unsupported row stays as it is.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const TSQLParamRow* row = Row(index);
        if (!row) return nullptr;
        switch (row->Editor) {
        case speUnsupported:
        case speBoolean: return nullptr;
        case speInteger: {
            auto* e = new QLineEdit(parent);
            // Limits typing to an optional sign and digits: "-12" can be typed, "1.5" cannot. An
            // empty text or a lone sign passes too, and the size of the number is not checked
            // here.
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-+]?[0-9]*")), e));
            return e;
        }
        case speFile: {
            const int r = index.row();
            // The row number is captured rather than the model index, because the grid is refilled
            // before the choice is used. The QPointer turns null if the pane goes first, and the
            // timer has the pane as its context, so a late click does not reach a deleted object.
            QPointer<TEditSQLParamsPane> pane(m_pane);
            return new TFileCellEditor(parent, [pane, r] {
                // After the editor closed: choosing the file refills the grid
                QTimer::singleShot(0, pane, [pane, r] {
                    if (pane) pane->ChooseFile(r);
                });
            });
        }
        case speDate:
        case speDateTime:
        case speTime: {
            // All three widgets are QDateTimeEdits, so setEditorData and setModelData need one
            // cast for them; the static_cast gives the branches of the expression a common type.
            QDateTimeEdit* e = row->Editor == speDate   ? new QDateEdit(parent)
                               : row->Editor == speTime ? static_cast<QDateTimeEdit*>(new QTimeEdit(parent))
                                                        : new QDateTimeEdit(parent);
            e->setLocale(*m_locale);
            e->setDisplayFormat(row->Editor == speDate   ? SQLPARAM_DateFormat(SQLPARAM_SQLEditorOptions(*m_locale))
                                : row->Editor == speTime ? SQLPARAM_TimeFormat(SQLPARAM_SQLEditorOptions(*m_locale))
                                                         : SQLPARAM_DateTimeFormat(SQLPARAM_SQLEditorOptions(*m_locale)));
            // A calendar picks a day, which a time alone does not have.
            e->setCalendarPopup(row->Editor != speTime);
            return e;
        }
        default: return QStyledItemDelegate::createEditor(parent, option, index);
        }
    }
    // Date editors start from the row itself, read with the same options that setModelData writes
    // with, so opening and closing an editor uses one format both ways.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        const TSQLParamRow* row = Row(index);
        if (!row) return;
        if (auto* e = qobject_cast<QDateTimeEdit*>(editor)) {
            try {
                e->setDateTime(SQLPARAM_ReadDateTime(*row, SQLPARAM_SQLEditorOptions(*m_locale)));
            } catch (const std::exception&) {
                // A text that cannot be read as a date, such as one not yet filled in, throws; the
                // editor then starts at the current moment instead of failing to open.
                e->setDateTime(QDateTime::currentDateTime());
            }
            return;
        }
        // TFileCellEditor has no Q_OBJECT, so qobject_cast cannot be used for it.
        if (auto* f = dynamic_cast<TFileCellEditor*>(editor)) {
            f->Edit->setText(row->Value);
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    // Writes into the model and leaves the row alone; the model's itemChanged then brings the text
    // to SetValue, as for the standard editors.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        const TSQLParamRow* row = Row(index);
        if (auto* e = qobject_cast<QDateTimeEdit*>(editor); e && row) {
            model->setData(index, SQLPARAM_FormatDateTime(row->Type, e->dateTime(), SQLPARAM_SQLEditorOptions(*m_locale)));
            return;
        }
        if (auto* f = dynamic_cast<TFileCellEditor*>(editor)) {
            model->setData(index, f->Edit->text());
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    // View rows and m_rows share their numbering, as no sorting model lies between them. The
    // pointer is good only until the vector is changed, so it is fetched again for each call and
    // not kept.
    const TSQLParamRow* Row(const QModelIndex& index) const {
        auto& rows = m_pane->Rows();
        return index.row() >= 0 && index.row() < int(rows.size()) ? &rows[size_t(index.row())] : nullptr;
    }
    TEditSQLParamsPane* m_pane;
    const QLocale* m_locale;
};

// The drop-down list of the ten type names
class TParamTypeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The list offers the type names in the order of SQLPARAM_DataTypeNames, the same list the
    // itemChanged handler searches to turn the chosen name back into a type.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* box = new QComboBox(parent);
        box->addItems(SQLPARAM_DataTypeNames());
        box->setMaxVisibleItems(PARAM_DATA_TYPE_COUNT);
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* box = static_cast<QComboBox*>(editor);
        // findText answers -1 for a name not in the list; qMax then selects the first entry.
        box->setCurrentIndex(qMax(0, box->findText(index.data().toString())));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        model->setData(index, static_cast<QComboBox*>(editor)->currentText());
    }
};

// Puts a caption above the content. The content becomes the new box's child, and the box the given
// parent's, so deleting the parent frees them all.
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

TEditSQLParamsPane::TEditSQLParamsPane(QWidget* window, std::function<TKLR_Statement*()> statement)
    : QObject(window), m_window(window), m_statement(std::move(statement)) {}

// Makes the panel without a parent: the caller has to put it into a widget that owns it. The two
// models belong to the pane, the views to the panel. FillRows and FillHistory do nothing until
// this has run.
QWidget* TEditSQLParamsPane::Build() {
    auto* panel = new QSplitter(Qt::Horizontal);
    panel->setObjectName(QStringLiteral("pnlParameters"));
    grdParameters = new QTableView;
    grdParameters->setObjectName(QStringLiteral("grdParameters"));
    m_rowsModel = new QStandardItemModel(0, 4, this);
    m_rowsModel->setHorizontalHeaderLabels(
        {QStringLiteral("Parameter Name"), QStringLiteral("Parameter Value"), QStringLiteral("NULL"), QStringLiteral("Datatype")});
    grdParameters->setModel(m_rowsModel);
    grdParameters->setItemDelegateForColumn(colEditSQLParamsValue, new TEditSQLParamsParamValueDelegate(this, &m_locale, grdParameters));
    grdParameters->setItemDelegateForColumn(colEditSQLParamsType, new TParamTypeDelegate(grdParameters));
    grdParameters->horizontalHeader()->setSectionResizeMode(colEditSQLParamsValue, QHeaderView::Stretch);
    grdParameters->verticalHeader()->hide();
    // With every trigger on, a cell's editor opens as soon as the cell becomes current, without a
    // double click.
    grdParameters->setEditTriggers(QAbstractItemView::AllEditTriggers);
    grdParamCache = new QTableView;
    grdParamCache->setObjectName(QStringLiteral("grdParamCache"));
    m_historyModel = new QStandardItemModel(0, 1, this);
    m_historyModel->setHorizontalHeaderLabels({QStringLiteral("[param name]")});
    grdParamCache->setModel(m_historyModel);
    grdParamCache->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdParamCache->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdParamCache->setSelectionMode(QAbstractItemView::SingleSelection);
    panel->addWidget(Titled(QStringLiteral("Parameter Values"), grdParameters, panel));
    panel->addWidget(Titled(QStringLiteral("Parameter History"), grdParamCache, panel));
    panel->setSizes({520, 300});

    // Takes the user's edit of a cell back into its row. The setters refill the grid, which
    // replaces and deletes this item, so whatever is needed from it must be read before they are
    // called.
    connect(m_rowsModel, &QStandardItemModel::itemChanged, this, [this](QStandardItem* item) {
        if (m_filling) return;
        const int row = item->row();
        if (row < 0 || row >= int(m_rows.size())) return;
        TSQLParamRow& p = m_rows[size_t(row)];
        switch (item->column()) {
        case colEditSQLParamsValue:
            // A Boolean cell has no text of its own; its value is in the check state, the third
            // (grey) one included.
            if (p.Editor == speBoolean) {
                SetValue(row, SQLPARAM_ValueOfCheckState(item->checkState()));
            } else {
                SetValue(row, item->text());
            }
            break;
        case colEditSQLParamsNull: SetNull(row, item->checkState() == Qt::Checked); break;
        case colEditSQLParamsType: {
            // The position in the name list is the enum value, so the third name gives type 2. A
            // text that is no type name gives -1 and is ignored.
            const int type = SQLPARAM_DataTypeNames().indexOf(item->text());
            if (type >= 0) SetType(row, TParamDataType(type));
            break;
        }
        default: break;
        }
    });
    connect(grdParamCache, &QTableView::clicked, this, [this](const QModelIndex& index) { TakeFromHistory(index.row()); });
    // Follows the keyboard, where no click comes. It needs the selection model that setModel
    // created, so it is connected after that call. The focus test leaves out changes of the
    // current row made while the user is elsewhere, so they do not overwrite the values.
    connect(grdParamCache->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                if (grdParamCache->hasFocus()) TakeFromHistory(current.row());
            });
    return panel;
}

// Rebuilds every cell from m_rows, since one edit may change other cells of its row.
void TEditSQLParamsPane::FillRows() {
    if (!m_rowsModel) return;
    // the model's item signals while it is filled are not the user's edits
    const QScopedValueRollback<bool> filling(m_filling, true);
    m_rowsModel->setRowCount(int(m_rows.size()));
    for (int r = 0; r < int(m_rows.size()); ++r) {
        const TSQLParamRow& p = m_rows[size_t(r)];
        auto* name = new QStandardItem(p.Name);
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        m_rowsModel->setItem(r, colEditSQLParamsName, name);
        auto* value = new QStandardItem;
        if (p.Editor == speBoolean) {
            // ItemIsUserTristate lets clicks reach the grey state as well; ItemIsEditable is left
            // out, as the box is the editor.
            value->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsUserTristate);
            value->setCheckState(SQLPARAM_CheckStateOf(p.Value));
        } else {
            value->setText(p.Value);
            value->setFlags(p.Editor == speUnsupported ? Qt::ItemIsEnabled | Qt::ItemIsSelectable
                                                   : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
            if (p.Editor == speFile) value->setToolTip(QStringLiteral("Double-click, then \"...\" to choose the file"));
        }
        m_rowsModel->setItem(r, colEditSQLParamsValue, value);
        // The letter is for display; an edit is read from the check state, and the refill then
        // brings the letter into line.
        auto* null = new QStandardItem(p.Null ? QStringLiteral("T") : QStringLiteral("F"));
        null->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        null->setCheckState(p.Null ? Qt::Checked : Qt::Unchecked);
        m_rowsModel->setItem(r, colEditSQLParamsNull, null);
        auto* type = new QStandardItem(SQLPARAM_DataTypeName(p.Type));
        type->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        m_rowsModel->setItem(r, colEditSQLParamsType, type);
    }
    grdParameters->viewport()->update();
}

// Shows the history with its own column names. With no columns yet, one placeholder column stands
// there without rows.
void TEditSQLParamsPane::FillHistory() {
    if (!m_historyModel) return;
    const QStringList& columns = m_history.Columns();
    // clear also drops the headers and columns, so both cases below set them again.
    m_historyModel->clear();
    if (columns.isEmpty()) {
        m_historyModel->setColumnCount(1);
        m_historyModel->setHorizontalHeaderLabels({QStringLiteral("[param name]")});
        return;
    }
    m_historyModel->setColumnCount(int(columns.size()));
    m_historyModel->setHorizontalHeaderLabels(columns);
    m_historyModel->setRowCount(m_history.RowCount());
    for (int r = 0; r < m_history.RowCount(); ++r)
        for (int c = 0; c < columns.size(); ++c)
            m_historyModel->setItem(r, c, new QStandardItem(m_history.Cell(r, columns[c])));
}

void TEditSQLParamsPane::Clear() {
    m_rows.clear();
    m_history.Clear();
    FillRows();
    FillHistory();
}

// Expects a statement already prepared, whose parameters can be counted. The types are set on the
// statement the getter answers, so that must be the one passed in.
int TEditSQLParamsPane::TakePrepared(TKLR_Statement* statement) {
    m_rows.clear();
    m_history.Clear();
    FillHistory();
    const int count = statement->GetParamCount();
    // One moment serves all rows, so defaults taken from it agree with each other.
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < count; ++i) {
        m_rows.push_back(SQLPARAM_NewRow(statement->GetParamName(i), statement->GetParamDataType(i), now, Options()));
        ApplyRowType(i);
    }
    FillRows();
    return count;
}

// Tells the statement the row's field type, using the row number as the parameter index. ftUnknown
// leaves the statement's own type in place.
void TEditSQLParamsPane::ApplyRowType(int row) {
    const TSQLParamRow& p = m_rows[size_t(row)];
    TKLR_Statement* statement = m_statement ? m_statement() : nullptr;
    if (p.FieldType == ftUnknown || !statement) return;
    try {
        statement->SetParamDataType(row, p.FieldType);
    } catch (const std::exception&) {
        // a library that sets no parameter types binds the value by its own description
    }
}

// The order counts: set-up works from the new Type, ApplyRowType sends the FieldType found after
// set-up, and the refill shows the outcome.
void TEditSQLParamsPane::SetType(int row, TParamDataType type) {
    if (row < 0 || row >= int(m_rows.size())) return;
    m_rows[size_t(row)].Type = type;
    SQLPARAM_SetUp(m_rows[size_t(row)], QDateTime::currentDateTime(), Options());
    ApplyRowType(row);
    FillRows();
}

void TEditSQLParamsPane::SetValue(int row, const QString& value) {
    if (row < 0 || row >= int(m_rows.size())) return;
    SQLPARAM_EditValue(m_rows[size_t(row)], value);
    FillRows();
}

void TEditSQLParamsPane::SetNull(int row, bool null) {
    if (row < 0 || row >= int(m_rows.size())) return;
    SQLPARAM_EditNull(m_rows[size_t(row)], null);
    FillRows();
}

// Runs from a timer, when the rows may have been replaced since the click, hence the range check.
void TEditSQLParamsPane::ChooseFile(int row) {
    if (row < 0 || row >= int(m_rows.size())) return;
    const QString file = Prompter().GetOpenFileName(QStringLiteral("Open"), m_rows[size_t(row)].Value, QStringLiteral("All Files (*)"), m_window);
    if (file.isEmpty()) return;
    SQLPARAM_SetFile(m_rows[size_t(row)], file);
    FillRows();
}

// The range check also covers -1, which the view reports when no row is current.
void TEditSQLParamsPane::TakeFromHistory(int row) {
    if (row < 0 || row >= m_history.RowCount()) return;
    m_history.Restore(row, m_rows);
    FillRows();
}

// Success is the empty text; otherwise the error's text is returned and the history stays
// unchanged.
QString TEditSQLParamsPane::Send(TKLR_Statement* statement) {
    // every file is read before anything is sent (SQLPARAM_SendAll)
    try {
        SQLPARAM_SendAll(*statement, m_rows, Options());
    } catch (const std::exception& e) {
        return KLR_ErrorText(e);
    }
    // Added after sending has succeeded, so a refused set of values leaves no history row.
    m_history.Add(m_rows, Options());
    FillHistory();
    return QString();
}
