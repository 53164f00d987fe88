/*
 * Turns text and widget state into what the export and import wizards need: dialog filters, column
 * lists, plain names and a row limit. The text functions depend on their arguments alone. The rows
 * page works in three steps: one function builds the controls, one tells whether the choice can be
 * used, and one reads it into a TExportRowsChoice. Reading does not repeat the test, so a page has
 * to pass it first.
 */
#include "uExportWizardCommon.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>

#include "uAlgemeen.h"
#include "uResources.h"

// Captions and patterns alternate, and a last caption without a pattern is dropped.
// "Text|*.txt;*.csv" becomes "Text (*.txt *.csv);;All Files (*)".
QString KLR_QtFileFilter(const QString& pipeFilter) {
    const QStringList parts = pipeFilter.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    QStringList entries;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString caption = parts[i];
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // Qt takes the patterns from the parentheses, so a caption that already has them is used
        // as it stands and its separate pattern is ignored.
        entries << (caption.contains(QLatin1Char('(')) ? caption : caption + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    }
    entries << QStringLiteral("All Files (*)");
    return entries.join(QStringLiteral(";;"));
}

QStringList KLR_ExportColumnNames(const QStringList& fieldNames, int connectionType) {
    QStringList names;
    const bool dbKeys = connectionType == 2 || connectionType == 4;
    // The comparison is case-sensitive, and the remaining names keep their order.
    for (const QString& name : fieldNames)
        if (!dbKeys || (name != QLatin1String("RDB$DB_KEY") && name != QLatin1String("DB_KEY"))) names << name;
    return names;
}

// Text without a matching pair of delimiters comes back merely trimmed. The length test keeps a
// lone quote from counting as both opening and closing.
QString KLR_UndelimitName(const QString& name) {
    const QString n = name.trimmed();
    if (n.size() >= 2) {
        const QChar first = n.front(), last = n.back();
        if ((first == QLatin1Char('"') && last == QLatin1Char('"')) || (first == QLatin1Char('`') && last == QLatin1Char('`'))) {
            QString inner = n.mid(1, n.size() - 2);
            // A delimiter inside the name is written doubled, so "a""b" gives a"b.
            inner.replace(QString(2, first), QString(first));
            return inner;
        }
        // In brackets just the closing one is doubled: [a]]b] gives a]b.
        if (first == QLatin1Char('[') && last == QLatin1Char(']')) return n.mid(1, n.size() - 2).replace(QStringLiteral("]]"), QStringLiteral("]"));
    }
    return n;
}

QPixmap KLR_ExportWizardPicture(const QString& name) {
    const QString path = KLR_ResourcePath(name);
    return path.isEmpty() ? QPixmap() : QPixmap(path);
}

// Start and end are paired through the object's lifetime, so an early return or an exception also
// ends the wait cursor.
KLR_WaitCursorScope::KLR_WaitCursorScope() { StartWaitCursor(); }
KLR_WaitCursorScope::~KLR_WaitCursorScope() { EndWaitCursor(); }

TExportRowsControls KLR_BuildRowsControls(QWidget* page) {
    TExportRowsControls c{};
    auto* grid = new QGridLayout(page);
    c.rb100 = new QRadioButton(QObject::tr("100 rows"), page);
    c.rb1000 = new QRadioButton(QObject::tr("1000 rows"), page);
    c.rbAll = new QRadioButton(QObject::tr("all rows"), page);
    c.rbCustom = new QRadioButton(QObject::tr("custom amount:"), page);
    c.rb100->setObjectName(QStringLiteral("rb100"));
    c.rb1000->setObjectName(QStringLiteral("rb1000"));
    c.rbAll->setObjectName(QStringLiteral("rbAll"));
    c.rbCustom->setObjectName(QStringLiteral("rbCustom"));
    // The four buttons share a parent, which makes them mutually exclusive; checking another one
    // clears this default.
    c.rb100->setChecked(true);
    c.edCustom = new QLineEdit(QStringLiteral("0"), page);
    c.edCustom->setObjectName(QStringLiteral("edCustom"));
    // Eighteen digits always fit a 64-bit integer, so toLongLong cannot overflow on typed input.
    // Empty text is allowed and reads as 0.
    c.edCustom->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,18}")), c.edCustom));
    c.udCustom = new QSpinBox(page);
    c.udCustom->setObjectName(QStringLiteral("udCustom"));
    c.udCustom->setRange(0, 32767);
    c.udCustom->setSingleStep(10);
    c.udCustom->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    // Narrow width and transparent text leave the arrows as the visible part; the number itself
    // shows in the edit.
    c.udCustom->setFixedWidth(c.udCustom->sizeHint().height() + 4);
    c.udCustom->setStyleSheet(QStringLiteral("QSpinBox { color: transparent; }"));
    QLineEdit* edit = c.edCustom;
    QObject::connect(c.udCustom, &QSpinBox::valueChanged, edit, [edit](int v) {
        if (edit->text().toLongLong() != v) edit->setText(QString::number(v));
    });
    QSpinBox* ud = c.udCustom;
    QObject::connect(edit, &QLineEdit::textChanged, ud, [ud](const QString& t) {
        // The spin box stops at 32767 but the edit may hold more. Typing 50000 sets the spin box
        // to 32767, and without the blocker its valueChanged would write 32767 back over the typed
        // number.
        const QSignalBlocker block(ud);
        ud->setValue(int(qBound<qlonglong>(qlonglong(0), t.toLongLong(), qlonglong(32767))));
    });
    grid->addWidget(c.rb100, 0, 0, 1, 3);
    grid->addWidget(c.rb1000, 1, 0, 1, 3);
    grid->addWidget(c.rbAll, 2, 0, 1, 3);
    grid->addWidget(c.rbCustom, 3, 0);
    grid->addWidget(c.edCustom, 3, 1);
    grid->addWidget(c.udCustom, 3, 2);
    // The empty column 3 and row 4 take up the spare space, keeping the controls at the top left.
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(4, 1);
    return c;
}

bool KLR_RowsChoiceValid(QRadioButton* rb100, QRadioButton* rb1000, QRadioButton* rbAll, QRadioButton* rbCustom,
                         QLineEdit* edCustom) {
    if (rb100->isChecked() || rb1000->isChecked() || rbAll->isChecked()) return true;
    // Empty text or "0" reads as 0 and fails here.
    return rbCustom->isChecked() && edCustom->text().toLongLong() > 0;
}

TExportRowsChoice KLR_RowsChoice(QRadioButton* rb100, QRadioButton* rb1000, QRadioButton* rbAll, QRadioButton* rbCustom,
                                 QLineEdit* edCustom) {
    TExportRowsChoice c;
    // The 100-row choice has no branch: Amount keeps the value a new TExportRowsChoice starts
    // with.
    if (rb1000->isChecked()) c.Amount = ra1000;
    else if (rbAll->isChecked()) c.Amount = raAll;
    else if (rbCustom->isChecked()) {
        c.Amount = raCustom;
        c.Custom = edCustom->text().toLongLong();
    }
    Q_UNUSED(rb100);
    return c;
}
