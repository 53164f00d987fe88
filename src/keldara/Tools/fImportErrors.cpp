/*
 * Lists the rows an import refused and shows the selected one's full message below. ShowErrors
 * fills the records and the tree in the same order, and the selection handler relies on it to find
 * a record by its row index, so the tree must not be sorted on its own.
 */
#include "fImportErrors.h"

#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include "uImportData.h"

TfrmImportErrors::TfrmImportErrors(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmImportErrors"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(640, 400);
    lvErrors = new QTreeWidget(this);
    lvErrors->setObjectName(QStringLiteral("lvErrors"));
    lvErrors->setRootIsDecorated(false);
    lvErrors->setHeaderLabels({tr("Error Nr"), tr("Line"), tr("Error Message")});
    lvErrors->header()->setStretchLastSection(true);
    memMessage = new QPlainTextEdit(this);
    memMessage->setObjectName(QStringLiteral("memMessage"));
    memMessage->setReadOnly(true);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(lvErrors);
    split->addWidget(memMessage);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(split);
    connect(lvErrors, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // No current item gives -1, which empties the message box.
        const int at = item ? lvErrors->indexOfTopLevelItem(item) : -1;
        memMessage->setPlainText(at >= 0 ? m_records[size_t(at)].Message.trimmed() : QString());
    });
}

void TfrmImportErrors::ShowErrors(TImportData* data) {
    m_records.clear();
    lvErrors->clear();
    for (int i = 0; i < data->Errors.Count(); ++i) {
        // Input lines are counted from 0 and shown from 1: a stored 4 appears as 5. An error
        // without a stored line gets -1 and appears as 0.
        const int64_t line = size_t(i) < data->ErrorLines.size() ? data->ErrorLines[size_t(i)] : -1;
        m_records.push_back({i + 1, line + 1, data->Errors[i]});
        QString shown = data->Errors[i];
        // The list shows the message on one line, "a\r\nb" as "a b"; the record keeps the line
        // breaks for the box below.
        shown.replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r'));
        new QTreeWidgetItem(lvErrors, {QString::number(i + 1), QString::number(line + 1), shown});
    }
    lvErrors->resizeColumnToContents(0);
    lvErrors->resizeColumnToContents(1);
}
