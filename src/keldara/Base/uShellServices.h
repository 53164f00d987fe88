// The shell's ground floor: the components every window of the program shares with the main
// window (the settings store, the image list, the syntax parser, the tips, the report component)
// and the slots through which the shell's later rooms hand the main window their windows. A unit
// of any room reads these here and never includes the main window's header; what it asks of the
// main window itself (the current SQL editor, the active navigator, docking, the MDI area) goes
// through IKLR_MainWindowServices (uMainWindowServices.h).
//
// The record's answer comes from the main window while it exists (fMain.cpp) and is all nil
// before and after; a test installs a record of its own with TShellServicesScope. Main thread
// only.
#pragma once

#include <functional>

#include <QtCore/QString>

class IKLR_DatabaseSession;
class IKLR_Schema;
class QUrl;
class QWidget;
class TDockableFrame;
class TImageList;
class TKLR_Report;
class TSyntaxParser;
class TfrmNavigator;
class TtvSettings;
class TtvTipOfTheDay;

// The version marker written at every start
extern const QString KLR_VERSION_MARKER;  // "KLR285"
// Below the settings root: the version marker's key, the toolbar positions' key and its value
extern const QString KLR_VERSION_KEY;      // "Version"
extern const QString KLR_TOOLBARS_KEY;     // "Toolbars2K"
extern const QString KLR_TOOLBARS_VALUE;   // "State"

struct TShellServices {
    TtvSettings* Settings = nullptr;
    TImageList* Images = nullptr;
    TSyntaxParser* SyntaxParser = nullptr;
    // The tip of the day (shown by the Enterprise Manager at the end of loading)
    TtvTipOfTheDay* Tips = nullptr;
    // The report component handed to printing
    TKLR_Report* Report = nullptr;
};

// The record in use: the innermost scope's, else the main window's (all nil without one)
TShellServices ShellServices();

// Installs a record for as long as it lives (tests); scopes nest
class TShellServicesScope {
public:
    explicit TShellServicesScope(const TShellServices& services);
    ~TShellServicesScope();
    TShellServicesScope(const TShellServicesScope&) = delete;
    TShellServicesScope& operator=(const TShellServicesScope&) = delete;

private:
    TShellServices m_services;
    const TShellServices* m_outer;
};

// The installed record, nil without a scope (fMain.cpp answers the main window's then)
const TShellServices* InstalledShellServices();

// The windows of later rooms that the main window's commands and panes open; each empty slot
// leaves its command doing nothing. Owners are the main window.
struct TShellSlots {
    using TPaneCreator = std::function<TDockableFrame*(QWidget* owner)>;
    using TWindowCreator = std::function<QWidget*(QWidget* owner)>;
    // The docking panes, made on first use
    TPaneCreator CreateDescribePane;
    TPaneCreator CreateSQLCatalogPane;
    TPaneCreator CreateCodeCatalogPane;
    TPaneCreator CreateOpenWindowsPane;
    // The SQL trace and BLOB editor windows; each answers its one instance
    TWindowCreator CreateSQLTraceWindow;
    TWindowCreator CreateEditBLOBWindow;
};
TShellSlots& ShellSlots();

// The commands' slots of the main window (a test may replace the whole record)
struct TShellCommandSlots {
    // The preferences dialog, modal, opened at a page
    std::function<void(QWidget* owner, int page)> Preferences;
    // The SQL trace window and the BLOB editor (owner the main window)
    std::function<QWidget*(QWidget* owner)> CreateSQLTrace;
    std::function<QWidget*(QWidget* owner)> CreateBLOBEditor;
    // The database search window of a navigator: the text, its active schema, its session
    std::function<QWidget*(TfrmNavigator* owner, const QString& text, IKLR_Schema* schema,
                           IKLR_DatabaseSession* session)>
        CreateSearchDB;
    // The import wizard, and the multi-table export with an ODBC source
    std::function<void()> ImportData;
    std::function<void()> ScriptFromODBC;
    // Opens a mail or web address (tests record it); empty: the desktop's handler
    std::function<void(const QUrl& url)> OpenUrl;
};
TShellCommandSlots& ShellCommandSlots();
