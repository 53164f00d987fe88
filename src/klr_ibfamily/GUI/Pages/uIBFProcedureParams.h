// The procedure page's parameter grids and full-text header, without the page:
//
// TIBFProcParamModel shows one direction of a procedure's parameters through the module's
// procedure access: the row number, "Parameter", "Type", "Length", "Scale", "Characterset" and,
// for an input model made with a default column, "Default" (shown before the character set by
// the page), each cell read from the parameter on demand; length, scale and character set are
// editable only where the type has them. Writes go to the parameter's setters (their exceptions
// pass on); the separator "----------" writes nothing.
//
// IBFProcedureTypeRows builds the type list (the routine parameter types; with domains, the
// separator and one row per domain: its type description and its name) and IBFApplyTypeRow
// writes a chosen row into a parameter: a type by name, a domain as its base type with its
// length and scale (the parameter does not refer to the domain).
//
// IBProcedureHeader gives the part of a full text up to and including the first "AS" outside
// comments and string literals.
#pragma once

#include <QtGui/QColor>

#include <vector>

#include <QtCore/QStringList>

#include "uIBFProcedureAccess.h"
#include "uRoutineParamGrid.h"
#include "uIBTableDropDowns.h"

class IKLR_BaseInterface;
class IKLR_RoutineParameter;
class IKLR_Schema;

inline const QString kIBTypeSeparator = kRoutineParamSeparator;

class TIBFProcParamModel : public TRoutineParamModel {
    Q_OBJECT
public:
    enum Column { colNumber, colName, colType, colLength, colScale, colCharset, colDefault };
    TIBFProcParamModel(const TIBFProcedureAccess& access, bool output, bool withDefault, QObject* parent = nullptr);
    void SetProcedure(IKLR_BaseInterface* procedure);
    IKLR_BaseInterface* AttachedProcedure() const { return m_procedure; }
    const TIBFProcedureAccess& Access() const { return m_access; }
    bool Output() const { return m_output; }
    bool HasDefaultColumn() const { return m_withDefault; }
    int Count() const override;
    IKLR_RoutineParameter* ParameterAt(int row) const override;

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    const TIBFProcedureAccess& m_access;
    IKLR_BaseInterface* m_procedure = nullptr;
    bool m_output;
    bool m_withDefault;
};

// The rows of the type list and how many of them are plain data types
struct TIBProcTypeRows {
    TIBDropDownRows Rows;
    int TypeCount = 0;
};
TIBProcTypeRows IBFProcedureTypeRows(const QStringList& datatypes, const std::vector<TIBFDomainRow>& domains);
// Writes the chosen row; false (nothing written) for the separator or a row out of range
bool IBFApplyTypeRow(const TIBFProcedureAccess& access, IKLR_RoutineParameter* parameter, const TIBProcTypeRows& rows, int row,
                     const std::vector<TIBFDomainRow>& domains, IKLR_Schema* schema);

// Up to and including the first "AS" outside comments and string literals; the whole text
// without one. Lines are compared without trailing blanks.
QString IBProcedureHeader(const QString& text);
