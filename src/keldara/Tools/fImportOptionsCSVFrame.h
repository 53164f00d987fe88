// The CSV import options: the target table, the delimiters, the NULL text, whether the first row
// is a header, and the column mapping edited in the first row of a preview of the file's first
// five lines (a drop-down per column: "<don't import>" or a column of the table; fields a line
// lacks show "<out of bounds>"). Auto-mapping maps by header name (the table's spelling wins)
// or by position. Main thread only.
#pragma once

#include <QtCore/QStringList>

#include "fIBSExportOptionsFrame.h"

class IKLR_Relation;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

inline const QString KLR_DONT_IMPORT = QStringLiteral("<don't import>");
inline const QString KLR_OUT_OF_BOUNDS = QStringLiteral("<out of bounds>");

class TfrmImportOptionsCSVFrame : public TfrmIBSExportImportOptionsFrame {
    Q_OBJECT
public:
    explicit TfrmImportOptionsCSVFrame(QWidget* owner);

    // The tables of the schema's session, then the file's first five lines; raises when the
    // file cannot be read
    void LoadFile() override;
    KStringList& GetOptions() override;
    QString GetNULLString() override;

    // Re-splits the kept lines with the chosen delimiters, renews the grid, then the table change
    void DelimiterChanged();
    // The table change; `forced` is the "Auto-map All Columns" button
    void TableChanged(bool forced = false);
    void UnmapAll();
    // The target table's column names in table order (empty without a target)
    QStringList TargetColumns() const;
    // The mapping of a file column ("<don't import>" or a column name)
    QString MappingOf(int column) const;
    void SetMapping(int column, const QString& value);
    int LinesRead() const { return int(m_lines.size()); }
    IKLR_Relation* TargetTable() const { return m_target; }

    QComboBox* cbTable;
    QComboBox* cbColumnDelimiter;
    QComboBox* cbTextDelimiter;
    QLineEdit* edNULLString;
    QCheckBox* cbFirstRowIsHeader;
    QCheckBox* cbAutoMap;
    QPushButton* btnAutoMapAll;
    QPushButton* btnUnmapAll;
    QTableWidget* sgPreview;

private:
    void FillGrid();
    QChar ColumnDelimiter() const;

    QStringList m_lines;               // the first lines as read
    QList<QStringList> m_fields;       // each line split
    KStringList m_mapping;             // "<index>=<column or <don't import>>"
    IKLR_Relation* m_target = nullptr;
};
