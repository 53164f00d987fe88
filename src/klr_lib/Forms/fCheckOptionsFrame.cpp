/*
 * Builds the check boxes from the rows it is given and keeps each one in m_boxes beside its option
 * name. Loading and saving both walk that list after the base frame has done its own part, so a
 * new row needs no further code.
 */
#include "fCheckOptionsFrame.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "uKLR_StringList.h"

TfrmCheckOptionsFrame::TfrmCheckOptionsFrame(QWidget* owner, IKLR_Schema* schema, const QString& title,
                                             std::initializer_list<TCheckOptionRow> rows)
    : TfrmIBSOptionsFrame(owner, schema) {
    auto* layout = new QVBoxLayout(this);
    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("llDBOptions"));
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    layout->addWidget(m_title);
    for (const TCheckOptionRow& row : rows) {
        auto* box = new QCheckBox(QString::fromUtf8(row.Caption), this);
        box->setObjectName(QString::fromLatin1(row.ObjectName));
        box->setChecked(row.Checked);
        layout->addWidget(box, 0, Qt::AlignLeft);
        m_boxes.push_back({QString::fromLatin1(row.Option), box});
    }
    layout->addStretch(1);
}

void TfrmCheckOptionsFrame::LoadOptionsFromStrings(KStringList& options) {
    TfrmIBSOptionsFrame::LoadOptionsFromStrings(options);
    for (const TBox& b : m_boxes) {
        if (options.IndexOfName(b.Option) < 0) continue;
        bool ok = false;
        // Blanks around the value are dropped first: " 0 " clears the box, "-1" checks it, and
        // "yes" fails the conversion, so the box stays as it was.
        const int value = options.Values(b.Option).trimmed().toInt(&ok);
        if (ok) b.Box->setChecked(value != 0);
    }
}

void TfrmCheckOptionsFrame::SaveOptionsToStrings(KStringList& options) {
    TfrmIBSOptionsFrame::SaveOptionsToStrings(options);
    for (const TBox& b : m_boxes) options.SetValue(b.Option, b.Box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}
