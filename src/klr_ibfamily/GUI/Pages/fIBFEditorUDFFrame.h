// The external function page of the InterBase family's editor window: library, entry point, the
// return argument (type, length, scale, passing mechanism) and the input arguments of one
// external function (the module's function, reached through its TIBFUDFAccess), each change
// written into the function at once.
//
// The mechanism list is the module's (TIBFUDFPageValues): each entry sets its mechanism; a return
// mechanism the module shows as no entry selects none; any other raises "Unknown argument
// mechanism". Only the user's choice sets a mechanism: showing a function never changes it.
//
// TIBFUDFArgumentModel is the input grid's model: "Type", "Length", "Scale" (and "Mechanism"
// where the module's values ask for it) over the function's input arguments; a length or scale
// cell is empty and read-only where the type has none; a length or scale text that is blank or
// not a number stores and shows 0; the mechanism cell sets by descriptor for "By Descriptor" and
// by reference for anything else (a BLOB stays by ISC descriptor, the argument's own rule).
//
// Main thread only.
#pragma once

#include <utility>
#include <vector>

#include <QtCore/QAbstractTableModel>

#include "fIBSEditorFrame.h"
#include "uIBFUDFAccess.h"

class QComboBox;
class QLineEdit;
class QSpinBox;
class QTableView;
class QToolButton;

// What differs between the modules' external function pages
struct TIBFUDFPageValues {
    // The return mechanism list: each entry's text and the mechanism it sets and shows
    std::vector<std::pair<QString, int>> Mechanisms;
    // The mechanisms of a return argument that select no entry
    std::vector<int> ShownAsNone;
    // The input grid has the "Mechanism" column
    bool MechanismColumn = false;
    // The server's own functions are shown with every input disabled
    bool SystemReadOnly = false;
};

class TIBFUDFArgumentModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { colType, colLength, colScale, colMechanism };
    TIBFUDFArgumentModel(const TIBFUDFAccess& access, bool mechanismColumn, QObject* parent = nullptr);
    // The function whose inputs are shown (not owned); nullptr shows no rows
    void SetFunction(IKLR_BaseInterface* function);
    void Reload();
    bool HasRow(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Type: the display name becomes the type; length and scale: the number (0 for blank text
    // and for text that is no number); mechanism: by the grid's two entries. Setters that raise
    // pass their exception on.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    const TIBFUDFAccess& m_access;
    bool m_mechanismColumn;
    IKLR_BaseInterface* m_function = nullptr;
};

class TfrmIBFEditorUDFFrame : public TfrmIBSEditorFrame {
    Q_OBJECT
public:
    TfrmIBFEditorUDFFrame(QWidget* owner, IKLR_Schema* schema, const TIBFUDFAccess& access, TIBFUDFPageValues values);

    void AttachObject(IKLR_BaseInterface* object) override;
    // Raises "Unknown argument mechanism" for a return mechanism the module does not show
    void ObjectToGUI() override;
    void DisableGUI() override { SetGUIEnabled(false); }
    void EnableGUI() override { SetGUIEnabled(true); }
    QToolBar* GetToolbar() override { return nullptr; }

    IKLR_BaseInterface* AttachedFunction() const { return m_function; }
    // "+": a new input argument at position count + 1, made the current row
    void AddParameter();
    // "-": the current row's argument removed, without a question
    void DeleteParameter();
    // The list entry a mechanism shows (-1: none; "Unknown argument mechanism" for one not
    // shown); the mechanism a list entry sets (by reference for none)
    static int MechanismIndex(const TIBFUDFPageValues& values, int mechanism);
    static int MechanismOfIndex(const TIBFUDFPageValues& values, int index);

    QLineEdit* edModule;
    QLineEdit* edEntrypoint;
    QComboBox* cbReturnType;
    QSpinBox* seLength;
    QSpinBox* seScale;
    QComboBox* cbMechanism;
    QTableView* grdInputParams;
    TIBFUDFArgumentModel* InputModel;
    QToolButton* SpeedButton3;
    QToolButton* SpeedButton4;

protected:
    void AfterCreate() override;

private:
    void SetGUIEnabled(bool enabled);
    void ShowReturnSize();
    bool HasReturn() const;

    const TIBFUDFAccess& m_access;
    TIBFUDFPageValues m_values;
    IKLR_BaseInterface* m_function = nullptr;
    bool m_loading = false;
};
