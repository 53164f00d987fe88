// The window that creates a table's select, update, insert, delete (and insert-or-update)
// procedures: the server's generator frame (category 400, identifier 110) chooses them and
// writes their script; the window runs the script in a transaction of its own, commits, records
// it and lets the frame make the schema load the new procedures. A failing statement rolls the
// whole script back and names its position. A child window of the main window, freed on close.
#pragma once

#include <memory>

#include "fIBSForm.h"

class QAction;
class QToolBar;
class IKLR_Relation;
class IKLR_Schema;
class TfrmIBSCreateSUIDFrame;
class TKLR_Statement;
class TKLR_Transaction;

class TfrmCreateSUIDProcs : public TfrmIBSForm {
    Q_OBJECT
public:
    // A module without a generator frame raises the GUI factory's error
    TfrmCreateSUIDProcs(QWidget* owner, IKLR_Schema* schema, IKLR_Relation* table);
    ~TfrmCreateSUIDProcs() override;
    static TfrmCreateSUIDProcs* Create(QWidget* owner, IKLR_Schema* schema, IKLR_Relation* table);

    // Runs the frame's script; false when nothing was created
    bool btnSaveClick();

    TfrmIBSCreateSUIDFrame* GeneratorFrame() const { return m_frame; }
    TKLR_Statement* ActionStatement() const { return m_statement.get(); }
    TKLR_Transaction* Transaction() const { return m_transaction.get(); }

    QToolBar* tbButtons = nullptr;
    QAction* aSave = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    IKLR_Schema* m_schema;
    TfrmIBSCreateSUIDFrame* m_frame = nullptr;
    std::unique_ptr<TKLR_Statement> m_statement;
    std::unique_ptr<TKLR_Transaction> m_transaction;
};
