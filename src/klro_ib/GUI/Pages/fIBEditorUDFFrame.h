// The InterBase page of the external function editor window: library, entry point, the return
// argument (type, length, scale, passing mechanism) and the input arguments of one external
// function (IKLR_IBExternalFunction), each change written into the function at once.
//
// The mechanism list offers "By Value" (0), "By Reference" (1) and "By Reference FREE_IT" (2);
// a return argument passed by descriptor (3) or by ISC descriptor (4) shows no entry. Only the
// user's choice sets a mechanism: showing a function never changes it.
//
// TIBUDFArgumentModel is the input grid's model: "Type", "Length", "Scale" over the function's
// input arguments; a length or scale cell is empty and read-only where the type has none; a
// length or scale text that is blank or not a number stores and shows 0.
//
// Main thread only.
#pragma once

#include <QtCore/QAbstractTableModel>

#include "fIBSEditorFrame.h"

class IKLR_IBExternalFunction;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QTableView;
class QToolButton;
class TIBSUDF;
class TIBSUDFArgument;

class TIBUDFArgumentModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { colType, colLength, colScale };
    explicit TIBUDFArgumentModel(QObject* parent = nullptr);
    // The function whose inputs are shown (not owned); nullptr shows no rows
    void SetFunction(TIBSUDF* function);
    void Reload();
    TIBSUDFArgument* Argument(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Type: the display name becomes the type; length and scale: the number (0 for blank text
    // and for text that is no number). Setters that raise pass their exception on.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    TIBSUDF* m_function = nullptr;
};

class TfrmIBEditorUDFFrame : public TfrmIBSEditorFrame {
    Q_OBJECT
public:
    TfrmIBEditorUDFFrame(QWidget* owner, IKLR_Schema* schema);

    void AttachObject(IKLR_BaseInterface* object) override;
    // Raises "Unknown argument mechanism" for a return mechanism outside 0 to 4
    void ObjectToGUI() override;
    void DisableGUI() override { SetGUIEnabled(false); }
    void EnableGUI() override { SetGUIEnabled(true); }
    QToolBar* GetToolbar() override { return nullptr; }

    IKLR_IBExternalFunction* Function() const { return m_function; }
    // "+": a new input argument at position count + 1, made the current row
    void AddParameter();
    // "-": the current row's argument removed, without a question
    void DeleteParameter();
    // The list entry the mechanism shows (-1: none); the mechanism a list entry sets
    static int MechanismIndex(int mechanism);
    static int MechanismOfIndex(int index);

    QLineEdit* edModule;
    QLineEdit* edEntrypoint;
    QComboBox* cbReturnType;
    QSpinBox* seLength;
    QSpinBox* seScale;
    QComboBox* cbMechanism;
    QTableView* grdInputParams;
    TIBUDFArgumentModel* InputModel;
    QToolButton* SpeedButton3;
    QToolButton* SpeedButton4;

protected:
    void AfterCreate() override;

private:
    void SetGUIEnabled(bool enabled);
    void ShowReturnSize();
    TIBSUDFArgument* ReturnArgument() const;

    IKLR_IBExternalFunction* m_function = nullptr;
    bool m_loading = false;
};
