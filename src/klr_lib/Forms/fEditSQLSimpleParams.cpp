// The "Parameters" and "History" panels of the simple SQL editor: the parameters grid with its
// editors by data type and the parameter history below it, the statement history with its memo.
// The decisions are those of Tools/uEditSQLSimpleModel and the shared parameter rows of
// Tools/uSQLParamRows (the simple editor's options); the run flow is in fEditSQLSimple.cpp.
#include <QtGui/QValidator>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDateTimeEdit>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "fEditSQLSimple.h"
#include "fMessage.h"
#include "uKLR_Exceptions.h"
#include "uKLR_Statement.h"
#include "uSyntaxEditor.h"

namespace {

// A KLR Exception carries its text in Message(), so that is tried first. The cast works on a
// pointer and gives null for other types, whose what() is then decoded as UTF-8.
QString SimpleParamsMessageOf(const std::exception& e) {
    if (const auto* k = dynamic_cast<const Exception*>(&e)) return k->Message();
    return QString::fromUtf8(e.what());
}

// These values are the column indexes of grdParams. They must stay in step with the three header
// labels and the column count in BuildParamsPanel.
enum { colParamName, colParamValue, colParamNull };

// Editors of the "Parameter Value" column by the row's editor kind: integers through a validator
// ("maskInteger"), dates and times through date/time editors; what they write is the fixed text
// form, whatever the user's locale
class TParamValueDelegate : public QStyledItemDelegate {
public:
    // The form is also the QObject parent and so deletes the delegate; the table does not take
    // ownership of a delegate set for a column.
    TParamValueDelegate(TfrmEditSQLSimple* form) : QStyledItemDelegate(form), m_form(form) {}

    // A null result leaves the cell without an editor. Booleans are changed through the check box
    // of their item instead, and unsupported types stay read-only.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const TSQLParamRow* row = Row(index);
        if (!row) return nullptr;
        switch (row->Editor) {
        case speBoolean:
        case speUnsupported: return nullptr;
        case speInteger: {
            auto* e = new QLineEdit(parent);
            // The pattern takes an optional minus and digits, so "-12" can be typed and "1.5"
            // cannot. An empty text matches too, which lets the user clear the value.
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*")), e));
            return e;
        }
        case speDate: {
            auto* e = new QDateEdit(parent);
            // The display format is also the storage format: setEditorData parses the row's text
            // with it and setModelData writes with it. A change here changes the text that reaches
            // the parameter row.
            e->setDisplayFormat(SQLPARAM_DateFormat(SQLPARAM_SimpleEditorOptions()));
            e->setCalendarPopup(true);
            return e;
        }
        case speTime: {
            auto* e = new QTimeEdit(parent);
            e->setDisplayFormat(SQLPARAM_TimeFormat(SQLPARAM_SimpleEditorOptions()));
            return e;
        }
        case speDateTime: {
            auto* e = new QDateTimeEdit(parent);
            e->setDisplayFormat(SQLPARAM_DateTimeFormat(SQLPARAM_SimpleEditorOptions()));
            e->setCalendarPopup(true);
            return e;
        }
        default: return QStyledItemDelegate::createEditor(parent, option, index);
        }
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        const TSQLParamRow* row = Row(index);
        // QDateEdit and QTimeEdit derive from QDateTimeEdit, so this one cast covers the date,
        // time and date/time editors.
        if (auto* e = qobject_cast<QDateTimeEdit*>(editor); e && row) {
            const QString format = e->displayFormat();
            QDateTime value = QDateTime::fromString(row->Value, format);
            // A QDateTime is valid only with a valid date, so a time that did not parse as a whole
            // is parsed alone and given 2000-01-01 as a mere carrier.
            if (!value.isValid() && row->Editor == speTime)
                value = QDateTime(QDate(2000, 1, 1), QTime::fromString(row->Value, format));
            // Text that cannot be parsed, such as an empty value, leaves the editor on its own
            // starting value.
            if (value.isValid()) e->setDateTime(value);
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (auto* e = qobject_cast<QDateTimeEdit*>(editor)) {
            // The text goes into the table item, not into the row. The item's change signal then
            // leads to SetParamValue, which updates m_params, so typed and picked values take the
            // same path.
            model->setData(index, e->dateTime().toString(e->displayFormat()));
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    // Gives null for an index outside the rows. The pointer leads into the form's vector, so it
    // must not be kept once m_params is refilled or cleared.
    const TSQLParamRow* Row(const QModelIndex& index) const {
        auto& rows = m_form->ParamRows();
        return index.row() >= 0 && index.row() < int(rows.size()) ? &rows[size_t(index.row())] : nullptr;
    }
    TfrmEditSQLSimple* m_form;
};

}  // namespace

// The panel is returned without a parent, so the caller has to place it. User edits flow from the
// item to the handler, into m_params and back to the grid through FillParamsGrid.
QWidget* TfrmEditSQLSimple::BuildParamsPanel() {
    auto* panel = new QSplitter(Qt::Vertical);
    grdParams = new QTableWidget(0, 3, panel);
    grdParams->setObjectName(QStringLiteral("grdParams"));
    grdParams->setHorizontalHeaderLabels({QStringLiteral("Parameter Name"), QStringLiteral("Parameter Value"), QStringLiteral("NULL")});
    grdParams->horizontalHeader()->setSectionResizeMode(colParamValue, QHeaderView::Stretch);
    grdParams->setItemDelegateForColumn(colParamValue, new TParamValueDelegate(this));
    connect(grdParams, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // FillParamsGrid changes items as well, and those changes arrive here too. Without the
        // flag they would count as user input, and each setter would start another refill from
        // within the running one.
        if (m_fillingParams) return;
        const int row = item->row();
        if (row < 0 || row >= int(m_params.size())) return;
        // Both setters below refill the grid, which replaces and deletes the item passed in. Row
        // and value are therefore read from it beforehand, and the item must not be used after the
        // call.
        TSQLParamRow& p = m_params[size_t(row)];
        if (item->column() == colParamNull) SetParamNullFlag(row, item->checkState() == Qt::Checked);
        else if (item->column() == colParamValue) {
            // A boolean item has no text, only a check state; reading text() here would store an
            // empty value.
            if (p.Editor == speBoolean) {
                SetParamValue(row, SQLPARAM_ValueOfCheckState(item->checkState()));
            } else {
                SetParamValue(row, item->text());
            }
        }
    });
    grdParamHistory = new QTableWidget(0, 0, panel);
    grdParamHistory->setObjectName(QStringLiteral("grdParamHistory"));
    grdParamHistory->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdParamHistory->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A click on the row that is already current does not change the current cell, so restoring it
    // a second time depends on this signal.
    connect(grdParamHistory, &QTableWidget::cellClicked, this, [this](int row, int) { RestoreParamHistory(row); });
    // Serves the arrow keys. The current cell can also change when code refills the grid, and the
    // focus test keeps such a change from overwriting the parameter values while the user is
    // elsewhere.
    connect(grdParamHistory, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        if (grdParamHistory->hasFocus()) RestoreParamHistory(row);
    });
    return panel;
}

QWidget* TfrmEditSQLSimple::BuildHistoryPanel() {
    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    chkNoDuplicates = new QCheckBox(QStringLiteral("No duplicate history items"), panel);
    layout->addWidget(chkNoDuplicates);
    auto* splitter = new QSplitter(Qt::Horizontal, panel);
    grdHistory = new QTableWidget(0, 2, splitter);
    grdHistory->setObjectName(QStringLiteral("grdHistory"));
    grdHistory->setHorizontalHeaderLabels({QStringLiteral("#"), QStringLiteral("Statement")});
    grdHistory->horizontalHeader()->setStretchLastSection(true);
    grdHistory->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    grdHistory->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdHistory->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The memo beside the grid shows one statement, so one row at a time can be selected.
    grdHistory->setSelectionMode(QAbstractItemView::SingleSelection);
    grdHistory->verticalHeader()->hide();
    memHistory = new TSyntaxMemo(splitter);
    memHistory->setObjectName(QStringLiteral("memHistory"));
    splitter->addWidget(grdHistory);
    splitter->addWidget(memHistory);
    layout->addWidget(splitter, 1);
    connect(chkNoDuplicates, &QCheckBox::toggled, this, [this](bool on) { SetNoDuplicateHistory(on); });
    connect(grdHistory, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) { SelectHistory(row); });
    connect(grdHistory, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { ChooseHistory(row); });
    return panel;
}

// ---- parameters -------------------------------------------------------------------------------

void TfrmEditSQLSimple::ParamSetUp(TKLR_Statement* statement) {
    // Starts afresh for the given statement: earlier values and their history go, since both
    // belong to the previous set of parameters. The history grid is refilled at once so that no
    // row stays clickable after its data is gone.
    m_params.clear();
    m_paramHistory.Clear();
    FillParamHistoryGrid();
    const int count = statement->GetParamCount();
    // Read once before the loop, so that all rows get their defaults from the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < count; ++i)
        m_params.push_back(SQLSIMPLE_DefaultParamRow(statement->GetParamName(i), statement->GetParamDataType(i), now));
    FillParamsGrid();
    // Index 1 is the "Parameters" tab. A statement without parameters leaves the current tab
    // alone.
    if (count > 0) tabBottom->setCurrentIndex(1);
}

// Rebuilds the items from m_params, which holds the truth; the grid is only its view. Code that
// changes a row must call this afterwards, or the grid shows old values.
void TfrmEditSQLSimple::FillParamsGrid() {
    m_fillingParams = true;
    grdParams->setRowCount(int(m_params.size()));
    for (int r = 0; r < int(m_params.size()); ++r) {
        const TSQLParamRow& p = m_params[size_t(r)];
        auto* name = new QTableWidgetItem(p.Name);
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        grdParams->setItem(r, colParamName, name);
        auto* value = new QTableWidgetItem;
        if (p.Editor == speBoolean) {
            // The flags leave out ItemIsEditable, so the value changes through the box alone. The
            // user tristate flag lets clicks reach the partly checked state as well as on and off.
            value->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsUserTristate);
            value->setCheckState(SQLPARAM_CheckStateOf(p.Value));
        } else {
            value->setText(p.Value);
            // A new item is editable by default, so the flag has to be taken away here.
            if (p.Editor == speUnsupported) value->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        }
        grdParams->setItem(r, colParamValue, value);
        if (SQLSIMPLE_ParamTakesFile(p)) {
            auto* button = new QToolButton(grdParams);
            button->setText(QStringLiteral("..."));
            button->setToolTip(QStringLiteral("Choose the file to load into the parameter"));
            // The lambda keeps the row's number rather than a reference into m_params, which would
            // dangle once the vector is refilled. ChooseParamFile checks the number against the
            // current rows.
            connect(button, &QToolButton::clicked, this, [this, r]() { ChooseParamFile(r); });
            button->setFixedWidth(24);
            // The name stays readable beside the button that chooses the file
            auto* holder = new QWidget(grdParams);
            auto* hl = new QHBoxLayout(holder);
            hl->setContentsMargins(4, 0, 0, 0);
            hl->addWidget(new QLabel(p.Name, holder), 1);
            hl->addWidget(button);
            // The label in the holder now shows the name; text left in the item would be painted
            // beneath it.
            name->setText(QString());
            grdParams->setCellWidget(r, colParamName, holder);
        }
        auto* null = new QTableWidgetItem(p.Null ? QStringLiteral("T") : QStringLiteral("F"));
        null->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        null->setCheckState(p.Null ? Qt::Checked : Qt::Unchecked);
        grdParams->setItem(r, colParamNull, null);
    }
    m_fillingParams = false;
}

// A row out of range is ignored. The whole grid is refilled, not just the edited cell, so that
// anything else the model function changes in the row shows too.
void TfrmEditSQLSimple::SetParamValue(int row, const QString& value) {
    if (row < 0 || row >= int(m_params.size())) return;
    SQLSIMPLE_SetParamValue(m_params[size_t(row)], value);
    FillParamsGrid();
}

void TfrmEditSQLSimple::ChooseParamFile(int row) {
    if (row < 0 || row >= int(m_params.size())) return;
    const QString file = Prompter().GetOpenFileName(QStringLiteral("Open"), m_params[size_t(row)].Value,
                                                    QStringLiteral("All Files (*)"), this);
    // An empty name means that no file was chosen; the row keeps its value.
    if (file.isEmpty()) return;
    SQLSIMPLE_SetParamFile(m_params[size_t(row)], file);
    FillParamsGrid();
}

void TfrmEditSQLSimple::SetParamNullFlag(int row, bool null) {
    if (row < 0 || row >= int(m_params.size())) return;
    SQLSIMPLE_SetParamNull(m_params[size_t(row)], null);
    FillParamsGrid();
}

void TfrmEditSQLSimple::ApplyParams() {
    // Every file is read before anything is bound, so a value that cannot be used (a file that
    // cannot be read, a text that is no number) stops the run before the statement executes
    try {
        SQLPARAM_SendAll(*m_dataset, m_params, SQLPARAM_SimpleEditorOptions());
    } catch (const std::exception& e) {
        // The user sees the message here, and the bare throw passes on the same exception with its
        // type intact. The caller must stop the run, but need not report the error again.
        TfrmMessage::Execute(SimpleParamsMessageOf(e), mlError);
        throw;
    }
}

// The data is emptied before the grids are filled, because both fill methods read it. Unlike
// ParamSetUp, this leaves the current tab as it is.
void TfrmEditSQLSimple::ClearParams() {
    m_params.clear();
    m_paramHistory.Clear();
    FillParamsGrid();
    FillParamHistoryGrid();
}

void TfrmEditSQLSimple::FillParamHistoryGrid() {
    const QStringList& columns = m_paramHistory.Columns();
    // clear() drops items and headers but keeps the grid's size, so both counts are set anew
    // below. The column count comes before the labels, which apply only to existing columns.
    grdParamHistory->clear();
    grdParamHistory->setColumnCount(int(columns.size()));
    grdParamHistory->setHorizontalHeaderLabels(columns);
    grdParamHistory->setRowCount(m_paramHistory.RowCount());
    for (int r = 0; r < m_paramHistory.RowCount(); ++r)
        for (int c = 0; c < columns.size(); ++c)
            grdParamHistory->setItem(r, c, new QTableWidgetItem(m_paramHistory.Cell(r, columns[c])));
}

void TfrmEditSQLSimple::RestoreParamHistory(int row) {
    m_paramHistory.Restore(row, m_params);
    FillParamsGrid();
}

// ---- history ---------------------------------------------------------------------------------

void TfrmEditSQLSimple::FillHistoryGrid() {
    // Grid row r is entry r of Shown(), and SelectHistory and ChooseHistory rely on that match.
    // The number in the first column is the entry's own and must not be used as an index.
    const auto& rows = m_history.Shown();
    grdHistory->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        grdHistory->setItem(r, 0, new QTableWidgetItem(QString::number(rows[size_t(r)].Number)));
        grdHistory->setItem(r, 1, new QTableWidgetItem(rows[size_t(r)].Statement));
    }
    // A refill can leave the current row number unchanged, and then no signal updates the memo.
    // The direct call makes it show the statement now in that row.
    SelectHistory(grdHistory->currentRow());
}

void TfrmEditSQLSimple::SelectHistory(int row) {
    memHistory->setText(m_history.ShownStatement(row));
}

void TfrmEditSQLSimple::ChooseHistory(int row) {
    const QString text = m_history.ShownStatement(row);
    // Without this test, a row with no statement would wipe the text in the editor.
    if (!text.isEmpty()) SetCurrentSQL(text);
}

void TfrmEditSQLSimple::SetNoDuplicateHistory(bool value) {
    // toggled fires inside setChecked. Switching on from code thus runs a nested call, which finds
    // the box already checked, sets the filter and fills the grid; the outer call then ends at the
    // next test.
    if (chkNoDuplicates->isChecked() != value) chkNoDuplicates->setChecked(value);  // toggles back here
    // An equal flag alone is not enough to stop: with the flag already set, 5 entries shown by the
    // history and 4 rows in the grid, the refill still takes place.
    if (m_history.NoDuplicates() == value && grdHistory->rowCount() == int(m_history.Shown().size())) return;
    m_history.SetNoDuplicates(value);
    FillHistoryGrid();
}

