// "Print Metadata": collects objects of several kinds across the schemas of a database session
// and prints or previews them as one report. For every object kind there is a list of the
// objects still available and one of those chosen; an object is in exactly one of the two. The
// type buttons show one kind at a time in the two trees (name and description); ">", ">>", "<",
// "<<" and double clicks move objects between them. "Preview" and "Print" hand the chosen lists
// and the options panel's lines to the report (PRINT_Selection).
//
// An MDI child owned by the navigator it was opened from (one per navigator). The lists are
// filled once, at creation; they hold the session's objects without owning them. Main thread
// only.
//
// The three print calls go through PrintCalls(), which the program leaves on the printing unit's
// routines and tests replace with recording stand-ins.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "fIBSForm.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_StringList.h"
#include "uPrinting.h"

class QAction;
class QActionGroup;
class QGroupBox;
class QPushButton;
class QSplitter;
class QToolBar;
class QTreeWidget;
class TfrmNavigator;
class TfrmPrintOptionsFrame;
class TKLR_AvailableDatabaseConnection;
class TKLR_Report;

struct TPrintCalls {
    std::function<void(TKLR_Report* report, IKLR_Schema* schema, IKLR_BaseInterface* object)> PrintObject;
    std::function<void(TKLR_Report* report, IKLR_Schema* schema, TKLR_InterfaceList* list)> PrintList;
    std::function<void(TKLR_Report* report, IKLR_Schema* schema, TKLR_ObjectLists lists, const KStringList& options,
                       TPrintMode mode)>
        PrintSelection;
};
// The calls in use (the printing unit's routines until a test replaces them)
TPrintCalls& PrintCalls();
// The main window's report component (nil without a main window)
TKLR_Report* MainReport();

class TfrmPrintSelectObjects : public TfrmIBSForm {
    Q_OBJECT
public:
    // owner: the navigator (the window registers with it); database: its registered entry or nil
    TfrmPrintSelectObjects(TfrmNavigator* owner, IKLR_DatabaseSession* session, TKLR_AvailableDatabaseConnection* database);
    ~TfrmPrintSelectObjects() override;
    // Made, finished and shown as an MDI child
    static TfrmPrintSelectObjects* Create(TfrmNavigator* owner, IKLR_DatabaseSession* session,
                                          TKLR_AvailableDatabaseConnection* database);

    IKLR_DatabaseSession* Session() const { return m_session.get(); }
    TKLR_InterfaceList* AvailableList(TKLR_ObjectType type) const { return m_available[size_t(type)].get(); }
    TKLR_InterfaceList* SelectedList(TKLR_ObjectType type) const { return m_selected[size_t(type)].get(); }
    TKLR_ObjectType CurrentType() const { return m_currentType; }
    // The type button of a kind (nil for a kind without one)
    QAction* TypeButton(TKLR_ObjectType type) const;

    // Shows the kind in both trees and its print options
    void ShowObjectType(TKLR_ObjectType type);
    // The selected nodes of the left tree move to the right, and back
    void AddSelected();
    void RemoveSelected();
    void btnAddAllClick();
    void btnClearClick();
    void btnPreviewClick();
    void btnPrintClick();

    QToolBar* tbTypes = nullptr;
    QToolBar* tbOutput = nullptr;
    QActionGroup* agTypes = nullptr;
    QAction *btnAliasses = nullptr, *btnDomains = nullptr, *btnTables = nullptr, *btnViews = nullptr, *btnModules = nullptr,
            *btnProcedures = nullptr, *btnFunctions = nullptr, *btnTriggers = nullptr, *btnSequences = nullptr,
            *btnExceptions = nullptr, *btnExternalFunctions = nullptr, *btnPreview = nullptr, *btnPrint = nullptr;
    QTreeWidget* lvLeft = nullptr;
    QTreeWidget* lvRight = nullptr;
    QPushButton *btnAdd = nullptr, *btnAddAll = nullptr, *btnRemove = nullptr, *btnClear = nullptr;
    QSplitter* splRight = nullptr;
    QGroupBox* pnlOptions = nullptr;
    TfrmPrintOptionsFrame* PrintOptionsFrame = nullptr;

private:
    void BuildWindow();
    void FillTree(QTreeWidget* tree, TKLR_InterfaceList* list);
    void AddNode(QTreeWidget* tree, IKLR_BaseInterface* object);
    void Move(QTreeWidget* from, QTreeWidget* to, TKLR_InterfaceList* fromList, TKLR_InterfaceList* toList);
    void Print(TPrintMode mode);

    IPtr<IKLR_DatabaseSession> m_session;
    IKLR_Schema* m_defaultSchema = nullptr;
    std::array<std::unique_ptr<TKLR_InterfaceList>, KLR_OBJECT_TYPE_COUNT> m_available;
    std::array<std::unique_ptr<TKLR_InterfaceList>, KLR_OBJECT_TYPE_COUNT> m_selected;
    TKLR_ObjectType m_currentType = otUnknown;
};

// Fills the navigator's print-selection slot with this window
void KLR_InstallPrintSelection();
