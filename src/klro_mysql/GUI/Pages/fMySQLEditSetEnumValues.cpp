/*
 * Lets the user edit a column's list of values in a modal dialog, one value per line. Execute
 * fills the box from the column, runs the dialog and, after OK only, hands the text to
 * MyApplyEnumValuesText. That function compares it with the current values and writes to the
 * column only when they differ.
 */
#include "fMySQLEditSetEnumValues.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_StringList.h"

namespace {

// Blanks and line breaks cut from both ends
QString TrimmedValues(const QString& text) {
    // The second loop stops at begin, so a text of blanks alone gives an empty string. The result
    // serves only for comparing; stored values keep their blanks.
    qsizetype begin = 0, end = text.size();
    auto cut = [](QChar c) { return c == u' ' || c == u'\r' || c == u'\n' || c == u'\t'; };
    while (begin < end && cut(text[begin])) ++begin;
    while (end > begin && cut(text[end - 1])) --end;
    return text.mid(begin, end - begin);
}

}  // namespace

// Returns true only when the column was given new values; a null column gives false.
bool MyApplyEnumValuesText(IKLR_Column* column, const QString& text) {
    if (!column) return false;
    const QString current = column->GetEnumValues() ? column->GetEnumValues()->Lines().join(QLatin1Char('\n')) : QString();
    // Differences at the outer ends do not count: with values a and b, the text "a\nb\n" leaves
    // the column untouched.
    if (TrimmedValues(text) == TrimmedValues(current)) return false;
    KStringList values;
    QString lines = text;
    // Without this a value from a "\r\n" text would keep a trailing "\r".
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // An empty text splits into one empty string, removed below, so a cleared box gives no values.
    // An empty line between two others stays as an empty value.
    QStringList split = lines.split(QLatin1Char('\n'));
    // The box's last line break ends the last value; it starts none
    if (!split.isEmpty() && split.last().isEmpty()) split.removeLast();
    for (const QString& line : split) values.Add(line);
    // Called while the column still holds its old values.
    column->Changed();
    column->SetEnumValues(values);
    return true;
}

TfrmMySQLEditSetEnumValues::TfrmMySQLEditSetEnumValues(QWidget* parent) : TfrmIBSForm(parent) {
    setObjectName(QStringLiteral("frmMySQLEditSetEnumValues"));
    setMinimumSize(283, 228);
    resize(283, 228);
    lblValues = new QLabel(QStringLiteral("Enter a value per line"), this);
    lblValues->setObjectName(QStringLiteral("lblValues"));
    memValues = new QPlainTextEdit(this);
    memValues->setObjectName(QStringLiteral("memValues"));
    // Without wrapping, each line on screen is exactly one value.
    memValues->setLineWrapMode(QPlainTextEdit::NoWrap);
    memValues->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memValues->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(false);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // The buttons only end the dialog; the column is written later, by Execute.
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblValues);
    layout->addWidget(memValues, 1);
    layout->addLayout(buttons);
    lblValues->setBuddy(memValues);
}

void TfrmMySQLEditSetEnumValues::SetColumn(IKLR_Column* column) {
    setWindowTitle(QStringLiteral("Edit values for column \"%1\"").arg(column ? column->GetName() : QString()));
    // A null column, or one without a value list, leaves the box empty.
    memValues->setPlainText(column && column->GetEnumValues() ? column->GetEnumValues()->Lines().join(QLatin1Char('\n')) : QString());
}

QString TfrmMySQLEditSetEnumValues::ValuesText() const { return memValues->toPlainText(); }

bool TfrmMySQLEditSetEnumValues::Execute(IKLR_Column* column, QWidget* parent) {
    if (!column) return false;
    KModalDialog<TfrmMySQLEditSetEnumValues> dialog(KLR_CreateForm<TfrmMySQLEditSetEnumValues>(parent));
    dialog->SetColumn(column);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = dialog->frameGeometry();
        // Moves the frame without resizing it. On an available area of 1920 by 1040 at 0,0, a
        // frame of 283 by 228 gets its top left corner at 818,406.
        frame.moveCenter(screen->availableGeometry().center());
        dialog->move(frame.topLeft());
    }
    // The dialog is tested again after its run because its text is read next.
    if (Prompter().ExecDialog(*dialog) != mrOk || !dialog) return false;
    return MyApplyEnumValuesText(column, dialog->ValuesText());
}
