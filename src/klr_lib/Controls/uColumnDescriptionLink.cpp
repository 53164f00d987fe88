#include "uColumnDescriptionLink.h"

#include <QtCore/QScopedValueRollback>
#include <QtWidgets/QPlainTextEdit>

#include "uIBFField.h"
#include "uIBFTableColumnModel.h"

TIBColumnDescriptionLink::TIBColumnDescriptionLink(QPlainTextEdit* memo, TIBFTableColumnModel* model, QObject* parent)
    : QObject(parent), m_memo(memo), m_model(model) {
    connect(memo, &QPlainTextEdit::textChanged, this, &TIBColumnDescriptionLink::TextChanged);
}

void TIBColumnDescriptionLink::SetCurrentRow(int modelRow) {
    m_row = modelRow;
    if (!m_memo || !m_model)
        return;
    if (auto* column = Supports<IKLR_Describable>(m_model->ColumnAt(modelRow))) {
        // the memo may hold the focus while the row changes (a move command from the keyboard)
        const QScopedValueRollback<bool> loadingScope(m_loading, true);
        m_memo->setPlainText(column->GetDescription());
    }
}

void TIBColumnDescriptionLink::TextChanged() {
    if (m_loading || !m_memo || !m_model || !m_memo->hasFocus())
        return;
    if (auto* column = Supports<IKLR_Describable>(m_model->ColumnAt(m_row)))
        column->SetDescription(m_memo->toPlainText());
}
