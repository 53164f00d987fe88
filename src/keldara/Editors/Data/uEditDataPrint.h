// Prints a data set as a table: a title, then a heading row of the field names and every cached
// row in the fields' display texts, as many pages as it takes, the heading repeated on each page
// and a page number at its foot. Columns share the page width by their texts' widths (the heading
// and the first rows), each at least a few letters wide; longer texts are cut with an ellipsis.
// The data set is read through row scopes: its current row and state do not change.
#pragma once

#include <QtCore/QString>

class KDataSet;
class QFont;
class QPagedPaintDevice;

// Answers the pages printed
int EDITDATA_PrintDataSet(QPagedPaintDevice& device, const KDataSet& dataSet, const QString& title, const QFont& font);
