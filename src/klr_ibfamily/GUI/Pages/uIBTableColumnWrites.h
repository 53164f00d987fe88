#pragma once
// The two writes of the table page that talk to the user: ticking or clearing "Not NULL" on a
// column (the warnings, and the fill value for rows that are NULL) and changing a column's
// default (a domain-based column whose default is cleared gets its domain's default back).
// Every question goes through Prompter(). A setter that refuses raises out of these, with the
// column left as it was. Main thread only.

#include <QtCore/QString>

class QWidget;
class TIBFColumnMethods;

void IBWriteColumnNotNull(TIBFColumnMethods* column, bool value, QWidget* parent = nullptr);
void IBWriteColumnDefault(TIBFColumnMethods* column, const QString& value, QWidget* parent = nullptr);
