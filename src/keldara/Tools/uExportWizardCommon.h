// What the export and import wizards share: the rows page, the file filters in the dialogs'
// form, the column list's rules, undelimiting a caller's name for a file name, the hourglass
// scope and the welcome pictures. Main thread only.
#pragma once

#include <QtCore/QStringList>
#include <QtGui/QPixmap>

#include "fExportData.h"

class QLineEdit;
class QRadioButton;
class QSpinBox;
class QWidget;

// "Text (*.txt)|*.txt|All..." (pairs of caption and pattern) as the file dialogs take it, with
// "All Files (*.*)" appended
QString KLR_QtFileFilter(const QString& pipeFilter);
// The names of a result set's fields as the column list shows them: on InterBase and Firebird
// connections (types 2 and 4) without "RDB$DB_KEY" and "DB_KEY"
QStringList KLR_ExportColumnNames(const QStringList& fieldNames, int connectionType);
// A name as the caller delimited it ("a""b", `a`, [a]) without its delimiters
QString KLR_UndelimitName(const QString& name);
// The resource picture of a wizard's welcome page (an empty picture when missing)
QPixmap KLR_ExportWizardPicture(const QString& name);

// The hourglass for the scope's lifetime
class KLR_WaitCursorScope {
public:
    KLR_WaitCursorScope();
    ~KLR_WaitCursorScope();
    KLR_WaitCursorScope(const KLR_WaitCursorScope&) = delete;
    KLR_WaitCursorScope& operator=(const KLR_WaitCursorScope&) = delete;
};

// The rows page: "100 rows" (default), "1000 rows", "all rows", "custom amount:" with an edit
// ("0") and an up-down control (up to 32767, step 10)
struct TExportRowsControls {
    QRadioButton* rb100;
    QRadioButton* rb1000;
    QRadioButton* rbAll;
    QRadioButton* rbCustom;
    QLineEdit* edCustom;
    QSpinBox* udCustom;
};
TExportRowsControls KLR_BuildRowsControls(QWidget* page);
// One of the first three, or a custom amount above 0
bool KLR_RowsChoiceValid(QRadioButton* rb100, QRadioButton* rb1000, QRadioButton* rbAll, QRadioButton* rbCustom,
                         QLineEdit* edCustom);
TExportRowsChoice KLR_RowsChoice(QRadioButton* rb100, QRadioButton* rb1000, QRadioButton* rbAll, QRadioButton* rbCustom,
                                 QLineEdit* edCustom);
