/*
 * Builds a dialog around one multi-line text box, with OK and Cancel closing it through done().
 * Each text change runs Limit, which cuts the text to the maximum length, so typed, pasted and set
 * text obey the same rule whichever setter is called first.
 */
#include "fEditComputedBy.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "uDCPropStore.h"

TfrmEditComputedBy::TfrmEditComputedBy(QWidget* parent) : TfrmIBSForm(parent) {
    setObjectName(QStringLiteral("frmEditComputedBy"));
    setWindowTitle(tr("Edit..."));
    resize(420, 240);
    auto* layout = new QVBoxLayout(this);
    memText = new QPlainTextEdit(this);
    memText->setObjectName(QStringLiteral("memText"));
    layout->addWidget(memText, 1);
    auto* buttons = new QHBoxLayout;
    btnOK = new QPushButton(tr("OK"), this);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(tr("Cancel"), this);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(memText, &QPlainTextEdit::textChanged, this, [this] { Limit(); });
    // the window's placement is remembered below "Forms"
    DCPropStore()->AddProp(QStringLiteral("Geometry"));
}

QString TfrmEditComputedBy::ComputedByText() const {
    QString text = memText->toPlainText();
    // Trimmed by hand: just these four characters count, so unlike with QString::trimmed() a
    // no-break space at either end stays.
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') ||
                                      c == QLatin1Char('\n'); };
    int start = 0, end = int(text.size());
    while (start < end && blank(text[start])) ++start;
    while (end > start && blank(text[end - 1])) --end;
    return text.mid(start, end - start);
}

void TfrmEditComputedBy::SetComputedByText(const QString& text) { memText->setPlainText(text); }

void TfrmEditComputedBy::SetMaxLength(int value) {
    // A negative length becomes 0, no limit; text already present is cut at once.
    m_maxLength = value < 0 ? 0 : value;
    Limit();
}

void TfrmEditComputedBy::Limit() {
    if (m_maxLength <= 0) return;
    const QString text = memText->toPlainText();
    if (text.size() <= m_maxLength) return;
    // Blocked, or setPlainText would emit textChanged and enter Limit again.
    QSignalBlocker block(memText);
    memText->setPlainText(text.left(m_maxLength));
    // setPlainText leaves the caret at the start; it goes to the end so that typing continues
    // there.
    QTextCursor c = memText->textCursor();
    c.movePosition(QTextCursor::End);
    memText->setTextCursor(c);
}
