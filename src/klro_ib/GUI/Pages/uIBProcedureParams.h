// The procedure page's parameter grids and full-text header, without the page:
//
// TIBProcParamModel shows one direction of a procedure's parameters: the row number,
// "Parameter", "Type", "Length", "Scale", "Characterset", each cell read from the parameter on
// demand; length, scale and character set are editable only where the type has them. Writes go
// to the parameter's setters (their exceptions pass on); the separator "----------" writes
// nothing.
//
// IBProcedureTypeRows builds the type list (the routine parameter types; with domains, the
// separator and one row per domain: its type description and its name) and IBApplyTypeRow
// writes a chosen row into a parameter: a type by name, a domain as its base type with its
// length and scale (the parameter does not refer to the domain).
//
// IBProcedureFullText and IBProcedureHeader give the full-text mode's text and the part of it
// up to and including the first "AS" outside comments and string literals.
#pragma once

#include <QtGui/QColor>

#include <vector>

#include <QtCore/QAbstractTableModel>
#include <QtCore/QStringList>

#include "uIBTableDropDowns.h"

class IKLR_Schema;
class TIBSDomain;
class TIBSProcedure;
class TIBSProcedureParameter;
class TIBSProcedureParameterList;

inline const QString kIBTypeSeparator = QStringLiteral("----------");

class TIBProcParamModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { colNumber, colName, colType, colLength, colScale, colCharset };
    TIBProcParamModel(bool output, QObject* parent = nullptr);
    void SetProcedure(TIBSProcedure* procedure);
    TIBSProcedure* Procedure() const { return m_procedure; }
    bool Output() const { return m_output; }
    void Reload();
    // The backgrounds of odd and even rows from the name column on (invalid: the grid's own)
    QColor OddColor, EvenColor;
    TIBSProcedureParameterList* List() const;
    TIBSProcedureParameter* Parameter(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    TIBSProcedure* m_procedure = nullptr;
    bool m_output;
};

// The rows of the type list and how many of them are plain data types
struct TIBProcTypeRows {
    TIBDropDownRows Rows;
    int TypeCount = 0;
};
TIBProcTypeRows IBProcedureTypeRows(const QStringList& datatypes, const std::vector<TIBSDomain*>& domains);
// Writes the chosen row; false (nothing written) for the separator or a row out of range
bool IBApplyTypeRow(TIBSProcedureParameter* parameter, const TIBProcTypeRows& rows, int row,
                    const std::vector<TIBSDomain*>& domains, IKLR_Schema* schema);

// The full-text mode's lines: "CREATE PROCEDURE " and the name; for a new procedure "AS" and
// "/* enter variables here */"; else the parameter part (when there is one) and "AS"; then the
// body (its first line left out when blank)
QString IBProcedureFullText(TIBSProcedure* procedure, const QString& body);
// Up to and including the first "AS" outside comments and string literals; the whole text
// without one. Lines are compared without trailing blanks.
QString IBProcedureHeader(const QString& text);
