/*
 * Keeps a memo in step with the description of the object in the grid's current row. A row change
 * loads the description into the memo, and typing goes back to the object through textChanged,
 * with a loading flag and a focus check holding back changes made by code. The panel function
 * builds the widgets around an existing grid and connects its selection to the link, and a toggle
 * action to the panel's visibility and a stored setting.
 */
#include "uColumnDescriptionLink.h"

#include <exception>

#include <QtCore/QScopedValueRollback>
#include <QtGui/QAction>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QVBoxLayout>

#include "uColumnGrid.h"
#include "tvSettings.h"
#include "uKLR_DBInterfaces.h"
#include "uSettings.h"

namespace {

// Null when there is no model, no object in the row, or the object has no description interface;
// callers test for it.
IKLR_Describable* DescribedAt(TColumnGridModel* model, int row) {
    IKLR_BaseInterface* object = model ? model->RowObject(row) : nullptr;
    return object ? Supports<IKLR_Describable>(object) : nullptr;
}

const QString kShownSetting = QStringLiteral("TableEditorShowColumnDescription");

}  // namespace

TColumnDescriptionLink::TColumnDescriptionLink(QPlainTextEdit* memo, TColumnGridModel* model, QObject* parent)
    : QObject(parent), m_memo(memo), m_model(model) {
    connect(memo, &QPlainTextEdit::textChanged, this, &TColumnDescriptionLink::TextChanged);
}

void TColumnDescriptionLink::SetCurrentRow(int modelRow) {
    m_row = modelRow;
    if (!m_memo || !m_model) return;
    if (auto* column = DescribedAt(m_model, modelRow)) {
        // the memo may hold the focus while the row changes (a move command from the keyboard)
        const QScopedValueRollback<bool> loadingScope(m_loading, true);
        // setPlainText emits textChanged before it returns, so TextChanged runs inside this call
        // and has to find m_loading set, or it would write the loaded text straight back.
        m_memo->setPlainText(column->GetDescription());
    }
}

void TColumnDescriptionLink::TextChanged() {
    if (m_loading || !m_memo || !m_model || !m_memo->hasFocus()) return;
    // The object is looked up by row on each change and no pointer to it is kept, so m_row must
    // follow whenever rows move.
    if (auto* column = DescribedAt(m_model, m_row)) column->SetDescription(m_memo->toPlainText());
}

bool KLR_ColumnDescriptionShownSetting() {
    if (!SettingsAssigned()) return true;
    try {
        // Only an exact "0" hides the panel; another value, absent settings or a failed lookup
        // mean shown.
        return Settings().GetSettingByName(kShownSetting).GetAsString() != QLatin1String("0");
    } catch (const std::exception&) {
        return true;
    }
}

TColumnDescriptionPanel KLR_NewColumnDescriptionPanel(QWidget* page, TFrozenColumnGrid* grid, TColumnGridModel* model) {
    TColumnDescriptionPanel p;
    p.Panel = new QWidget(page);
    p.Panel->setObjectName(QStringLiteral("pnlColumnDescription"));
    auto* layout = new QVBoxLayout(p.Panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    p.Label = new QLabel(QStringLiteral(" Column Description"), p.Panel);
    p.Label->setObjectName(QStringLiteral("lblColumnDescription"));
    p.Memo = new QPlainTextEdit(p.Panel);
    p.Memo->setObjectName(QStringLiteral("memFieldDescription"));
    p.Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(p.Label);
    layout->addWidget(p.Memo, 1);
    p.Splitter = new QSplitter(Qt::Vertical, page);
    p.Splitter->setObjectName(QStringLiteral("splitColumnDescription"));
    // The order matters: the grid becomes index 0, which takes the stretch, and the panel index 1,
    // whose handle the toggle hides.
    p.Splitter->addWidget(grid);
    p.Splitter->addWidget(p.Panel);
    p.Splitter->setStretchFactor(0, 1);
    p.Splitter->setSizes({400, 62});

    p.Link = new TColumnDescriptionLink(p.Memo, model, page);
    TColumnDescriptionLink* link = p.Link;
    // Binds to the selection model the view has now, so the grid needs its model before this call.
    // When no row is current, the link gets -1.
    QObject::connect(grid->Fixed()->selectionModel(), &QItemSelectionModel::currentRowChanged, link,
                     [link](const QModelIndex& current) { link->SetCurrentRow(current.isValid() ? current.row() : -1); });

    p.Toggle = new QAction(QStringLiteral("Column Description"), page);
    p.Toggle->setObjectName(QStringLiteral("aToggleDescription"));
    p.Toggle->setToolTip(QStringLiteral("Toggle Column Description"));
    p.Toggle->setCheckable(true);
    // Set before the handler is connected, so building the panel does not overwrite the stored
    // setting. That setting is not read here either.
    p.Toggle->setChecked(true);
    QWidget* panel = p.Panel;
    QSplitter* splitter = p.Splitter;
    QObject::connect(p.Toggle, &QAction::toggled, page, [panel, splitter](bool shown) {
        panel->setVisible(shown);
        if (splitter->handle(1)) splitter->handle(1)->setVisible(shown);
        if (!SettingsAssigned()) return;
        // A failure to store is swallowed: the panel has already changed, and only the remembered
        // state is lost.
        try {
            Settings().GetSettingByName(kShownSetting).SetAsString(shown ? QStringLiteral("1") : QStringLiteral("0"));
        } catch (const std::exception&) {
        }
    });
    return p;
}
