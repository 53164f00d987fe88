// The grant manager: one window per navigator in which the object privileges of one schema are
// seen and changed as a matrix of grantees, grantable objects and privileges, and then applied
// at once as GRANT and REVOKE statements in one transaction of its own.
//
// The window holds no privilege state: every cell asks the schema's grantee (IKLR_Grantee) for
// the state of a privilege on an object, and every click toggles, grants, revokes or resets
// through it. Three pages: "Grants per Grantee" (the chosen user or role against the filtered
// objects), "Grantees per Object" (every grantee against the chosen object) and "Grants per
// Object on Objects" (the chosen view, procedure or trigger against the filtered objects; its tab
// hidden when there is no such grantee). Applying runs every grantee's pending statements,
// commits, and only then saves the grantees' states and records the statements
// (uGrantManagerRules). Grant templates (".gtp") keep one grantee's privileges for another.
//
// Ownership: made by the navigator's grant manager slot (KLR_InstallGrantManager), shown as an
// MDI child and owned by the navigator's window registry; it holds the schema's objects by plain
// pointer and drops any the schema's lists announce as removed or going, so the window never
// keeps a freed object. Main thread only.
#pragma once

#include <vector>

#include <QtCore/QAbstractTableModel>
#include <QtCore/QPoint>
#include <QtGui/QIcon>

#include "fIBSConnectionForm.h"
#include "uGrantManagerRules.h"
#include "uKLR_DBInterfaces.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QStatusBar;
class QTabWidget;
class QTableView;
class QToolBar;
class QToolButton;
class QVBoxLayout;
class TfrmDatabaseNavigator;
class TfrmGrantManager;
class TKLR_InterfaceList;
class TKLR_Script;
class TKLR_Transaction;

// The pictures of the grid: the state images ("chk_c" ... "chk_d") drawn here, the kind and
// grantee images taken from the main window's object images
QIcon GrantManagerImage(const QString& name);

// One page's grid: no data of its own, every cell computed from the window's lists
class TGrantGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The image name of a cell ("chk_c", "table", ...), for DecorationRole's picture
    static constexpr int ImageNameRole = Qt::UserRole + 1;

    TGrantGridModel(TfrmGrantManager* owner, TGrantPage page);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void Reset();
    void RepaintAll();
    void RepaintRow(int row);
    void RepaintColumn(int column);  // 1-based
    void SetNameHeading(const QString& text);

private:
    TfrmGrantManager* m_owner;
    TGrantPage m_page;
    QString m_nameHeading;
};

class TfrmGrantManager : public TfrmIBSConnectionForm, public virtual IKLR_ListListener {
    Q_OBJECT
public:
    // The constructor's steps in order, on the navigator's connection and its active schema
    TfrmGrantManager(TfrmDatabaseNavigator* navigator, TKLR_Connection* connection, IKLR_Schema* schema,
                     TKLR_InterfaceList* schemaList);
    ~TfrmGrantManager() override;

    // Made, finished and shown as an MDI child (the navigator's slot)
    static TfrmGrantManager* Create(TfrmDatabaseNavigator* navigator);

    bool SurvivesRefreshFromDBNavigator() override { return false; }
    void PrintForm() override;

    // ---- state ----
    IKLR_Schema* Schema() const { return m_schema; }
    const std::vector<IKLR_Grantable*>& Grantables() const { return m_grantables; }
    const std::vector<IKLR_Grantable*>& FilteredGrantables() const { return m_filtered; }
    const std::vector<IKLR_Grantee*>& Grantees() const { return m_grantees; }
    QString CurrentGranteeName() const { return m_currentGranteeName; }
    QString CurrentTemplate() const { return m_currentTemplate; }
    TKLR_Transaction* Transaction() const { return m_transaction; }
    TKLR_Script* Script() const { return m_script; }

    // ---- what the grids show ----
    // The cell's grantee and object (none while the page's choice is missing)
    IKLR_Grantee* CellGrantee(TGrantPage page, int row) const;
    IKLR_Grantable* CellObject(TGrantPage page, int row) const;
    // Image name of a cell (column 1 to 12)
    QString CellImage(TGrantPage page, int row, int column) const;
    QString CellText(TGrantPage page, int row) const;
    int RowCount(TGrantPage page) const;

    // ---- commands (the widgets' handlers call these) ----
    void LoadGrantData();
    void ChangeSchema(int index);
    void SetFilter(int index);
    void SetGranteeSelection(int index);
    void SetObjectSelection(TGrantPage page, int index);
    // A click that went down and up in one data cell (column 1 to 12)
    void ClickCell(TGrantPage page, int row, int column);
    // A heading click stores the column; the column menu's commands then act on it
    void HeadingCommand(TGrantPage page, int column, TGrantMode mode);
    // The page's privilege on every object or grantee of the page
    void ApplyToPrivilege(TGrantPage page, TPrivilege privilege, TGrantMode mode);
    // The eleven privileges on one row
    void ApplyToRow(TGrantPage page, int row, TGrantMode mode);
    // The grid menu's three groups: the whole page, the row and the column under the point (in
    // the grid's viewport coordinates)
    void GridPageCommand(TGrantPage page, TGrantMode mode);
    void GridRowCommand(TGrantPage page, const QPoint& point, TGrantMode mode);
    void GridColumnCommand(TGrantPage page, const QPoint& point, TGrantMode mode);

    void ExecuteGrants();      // aSave
    void CancelGrants();       // aCancel
    void ExtractStatements();  // aExtractStatements
    void SaveTemplate();
    void LoadTemplate();
    void ApplyCurrentTemplate();
    void ApplyCurrentTemplateTo();
    // The template applied to one grantee; raises on a file error
    void ApplyTemplate(IKLR_Grantee* grantee);

    // IKLR_ListListener
    void ListEvent(IKLR_ListEvent* event) override;

    TGrantPage CurrentPage() const;
    TGrantGridModel* Model(TGrantPage page) const { return m_pages[page].Model; }

    // ---- window parts ----
    QToolBar* tbMain = nullptr;
    QToolBar* tbSchema = nullptr;
    QComboBox* cbSchema = nullptr;
    QTabWidget* pcPages = nullptr;
    QStatusBar* sbStatus = nullptr;
    QLabel* lblStatus = nullptr;
    QVBoxLayout* pnlLegend = nullptr;
    QAction* aSave = nullptr;
    QAction* aCancel = nullptr;
    QAction* aExtractStatements = nullptr;
    QToolButton* btnTemplates = nullptr;
    QAction* aLoadTemplate = nullptr;
    QAction* aSaveTemplate = nullptr;
    QAction* aApplyTemplate = nullptr;
    QAction* aApplyTemplateTo = nullptr;
    QMenu* pmRow = nullptr;
    QMenu* pmColumn = nullptr;
    QMenu* pmGridPopup = nullptr;

    struct TPageParts {
        QWidget* Page = nullptr;
        QComboBox* Selector = nullptr;
        QComboBox* Filter = nullptr;
        QTableView* Grid = nullptr;
        TGrantGridModel* Model = nullptr;
    };
    TPageParts m_pages[3];

private:
    void BuildWindow();
    void BuildPage(TGrantPage page, const QString& caption, const QString& selectorLabel);
    void BuildLegend();
    void ShowPrivilegeColumns();
    void FillFilterBoxes();
    void FillPersonSelector();
    void FillObjectGranteeSelector();
    void FillObjectSelector();
    void ShowThirdPage();
    void RepaintGrids();
    void SetCurrentTemplate(const QString& path);
    TPrivileges SupportedPrivileges() const;
    TKLR_SchemaType SchemaType() const;
    // Drops an object the schema no longer has from every list and box
    void ForgetObject(IKLR_BaseInterface* item);
    void RemoveGranteeNamed(const QString& name);
    void AddGrantee(IKLR_Grantee* grantee);
    // The privilege on one object for one grantee, through the mode
    void Apply(IKLR_Grantee* grantee, IKLR_Grantable* object, TPrivilege privilege, TGrantMode mode);
    void OpenRowMenu(TGrantPage page, const QPoint& viewportPoint);

    TfrmDatabaseNavigator* m_navigator;
    IKLR_Schema* m_schema;
    TKLR_InterfaceList* m_schemaList;
    std::vector<IKLR_Grantable*> m_grantables;
    std::vector<IKLR_Grantable*> m_filtered;
    std::vector<IKLR_Grantee*> m_grantees;
    std::vector<IKLR_Grantee*> m_personGrantees;  // the first page's selector, in its order
    std::vector<IKLR_Grantee*> m_objectGrantees;  // the third page's selector
    std::vector<int> m_filterKinds;               // per filter item: object type, -1 all
    QString m_currentGranteeName;
    QString m_currentTemplate;
    int m_filterKind = -1;
    int m_popupColumn = -1;
    QPoint m_popupPoint;
    TGrantPage m_popupPage = gpGrantsPerGrantee;
    TKLR_Transaction* m_transaction = nullptr;
    TKLR_Script* m_script = nullptr;
    bool m_filling = false;
};

// Fills the navigator's grant manager slot
void KLR_InstallGrantManager();
