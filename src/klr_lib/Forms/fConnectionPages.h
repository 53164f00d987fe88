// TfrmConnectionPages: the connection pages of one side of a two-database tool (the data pump
// window, the schema migration and compare wizards, the data source browser): a server-type
// combo and one page per connection kind (InterBase and Firebird with their registered databases,
// the registered servers of MS SQL Server, MySQL, Oracle and NexusDB, an ODBC data source, an ADO
// connect string), the rules that fill a page from a registration, and the road from a page to an
// unconnected connection and, once connected, to a database session.
//
// The frame owns no connection: CreatePageConnection hands a new one, with the temporary
// registration objects it needs, to the caller. A layout decides which pages exist and in which
// order; a destination layout has no ODBC or ADO page. The data pump puts a toggle connect button
// and the ADO "Syntax used" list on each page; the wizards do without.
//
// Threads: main thread only.
#pragma once

#include <functional>
#include <memory>

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include "uKLR_Interface.h"
#include "uKLR_Types.h"

class QComboBox;
class QLineEdit;
class QStackedWidget;
class QToolButton;
class IKLR_DatabaseSession;
class TImageList;
class TKLR_AvailableDatabaseConnection;
class TKLR_Connection;
class TKLR_ServerRegistration;

// Which pages a frame shows and in which order
enum class TConnectionPagesLayout {
    // InterBase, Firebird, MS SQL Server, MySQL, Oracle, NexusDB, ODBC, ADO
    DataPump,
    // InterBase, Firebird, MS SQL Server, ODBC, ADO, MySQL, Oracle, NexusDB
    WizardSource,
    // InterBase, Firebird, MS SQL Server, MySQL, Oracle, NexusDB (no data-source pages)
    WizardTarget,
};

// The new connection of a page, not connected yet, with what it was made from
struct TPageConnection {
    TKLR_ConnectionType Type = ctUndefined;
    std::unique_ptr<TKLR_Connection> Connection;
    // InterBase and Firebird: the temporary registration and registered database the page made
    std::unique_ptr<TKLR_ServerRegistration> Registration;
    std::unique_ptr<TKLR_AvailableDatabaseConnection> TempDatabase;
    // The registered database whose module makes the session (TempDatabase or a chosen one
    // owned by the server registrations); nil for ODBC and ADO
    TKLR_AvailableDatabaseConnection* Database = nullptr;

    TPageConnection();
    TPageConnection(TPageConnection&&) noexcept;
    TPageConnection& operator=(TPageConnection&&) noexcept;
    ~TPageConnection();
};

// The controls of a frame's pages (nil where a layout or an option leaves a control out); the
// data pump's sides hold the same pointers
struct TConnectionPageControls {
    // InterBase (0) and Firebird (1) pages
    struct TIBPage {
        QComboBox* cbProject = nullptr;
        QComboBox* cbServer = nullptr;
        QComboBox* cbProtocol = nullptr;
        QLineEdit* edDB = nullptr;
        QLineEdit* edUsername = nullptr;
        QLineEdit* edPassword = nullptr;
        QLineEdit* edRole = nullptr;
        QComboBox* cbDialect = nullptr;
        QComboBox* cbCharset = nullptr;
        QToolButton* btnConnect = nullptr;
    };
    // MS SQL Server (0), MySQL (1), Oracle (2), NexusDB (3)
    struct TServerPage {
        TKLR_ConnectionType Type = ctUndefined;
        QComboBox* cbServer = nullptr;
        QComboBox* cbDatabase = nullptr;
        QToolButton* btnConnect = nullptr;
    };

    QComboBox* cbConnectionType = nullptr;
    QStackedWidget* pcConnection = nullptr;
    TIBPage IB[2];
    TServerPage Server[4];
    QComboBox* cbODBCDSN = nullptr;
    QLineEdit* edODBCUsername = nullptr;
    QLineEdit* edODBCPassword = nullptr;
    QToolButton* btnEditDSN = nullptr;
    QToolButton* btnConnectODBC = nullptr;
    QComboBox* edADOConnection = nullptr;
    QToolButton* btnADOConnectString = nullptr;
    QComboBox* cbADODelimiter = nullptr;
    QToolButton* btnConnectADO = nullptr;
};

class TfrmConnectionPages : public QWidget, public TConnectionPageControls {
    Q_OBJECT
public:
    struct TOptions {
        bool Source = true;
        TConnectionPagesLayout Layout = TConnectionPagesLayout::DataPump;
        // A toggle "Connect/Disconnect" button on each page
        bool ConnectButtons = false;
        // The ADO page's "Syntax used" list
        bool ADODelimiter = false;
        // Registered databases and servers listed again whenever a list drops down
        bool RefreshOnDropDown = false;
        // The image of a registered database in the "Registered" lists
        int DatabaseImage = 197;
        // Server lists sorted by name (else in the order of the registrations)
        bool SortedServers = false;
        // The ODBC and ADO entries in the type combo (a destination layout never offers them)
        bool DataSourceTypes = true;
    };

    using TIBPage = TConnectionPageControls::TIBPage;
    using TServerPage = TConnectionPageControls::TServerPage;

    TfrmConnectionPages(const TOptions& options, QWidget* parent = nullptr);
    ~TfrmConnectionPages() override;

    // The page of a connection type in a layout, -1 for a type without one
    static int GetPageIndex(TConnectionPagesLayout layout, TKLR_ConnectionType type);
    int GetPageIndex(TKLR_ConnectionType type) const { return GetPageIndex(m_options.Layout, type); }
    const TOptions& Options() const { return m_options; }

    // Server types of the combo (icons from `images`, may be nil); a destination layout leaves
    // out ODBC and ADO. The first entry is selected and its page shown.
    void FillConnectionTypes(TImageList* images);
    TKLR_ConnectionType SelectedType() const;
    // Selects the entry of a type and shows its page; false when the combo has none
    bool SelectType(TKLR_ConnectionType type);
    // Shows the page of the selected type
    void ShowSelectedPage();

    // Lists: the registered servers and databases of both families, the registered servers of
    // the other types, the machine's ODBC data sources
    void FillRegistered(int ibPage);
    void FillServers(int serverPage);
    void FillAllLists();
    void FillODBCDataSources();

    // Fill rules: a chosen "Registered" entry (a registered database or a server registration)
    // fills its page; a chosen server lists its registered databases
    void RegisteredChange(int ibPage);
    void FillFromDatabase(int ibPage, TKLR_AvailableDatabaseConnection* database);
    void FillFromServer(int ibPage, TKLR_ServerRegistration* server);
    void ServerChange(int serverPage);
    // "Edit ODBC Datasources": the administrator, then the list again with the name kept
    void EditDSNClick();
    // "Edit Connectstring"
    void EditConnectStringClick();

    // ADO history: entries never hold a password
    void AddADOHistory(const QString& connectString);
    QStringList ADOHistory() const;
    void SetADOHistory(const QStringList& entries);

    // The new, unconnected connection of the page of `type`. An empty dialect on an InterBase or
    // Firebird page takes `defaultDialect`. A page whose input is incomplete (no database chosen,
    // no data source, an empty connect string) gives no connection.
    TPageConnection CreatePageConnection(TKLR_ConnectionType type, const QString& defaultDialect = QString()) const;
    // The session for a page connection once it is connected
    static IPtr<IKLR_DatabaseSession> CreatePageSession(TPageConnection& connection);
    static IPtr<IKLR_DatabaseSession> CreatePageSession(TKLR_ConnectionType type, TKLR_AvailableDatabaseConnection* database,
                                                        TKLR_Connection* connection);

    // Called before a user's choice changes the side (a server type, registration, server,
    // database, data source or connect string), so that the owner can drop what it connected
    std::function<void()> OnSideChange;
    // A connect button's click (the button's state is the owner's to set)
    std::function<void(TKLR_ConnectionType)> OnConnectClick;

    QList<QToolButton*> ConnectButtons() const;
    QToolButton* ConnectButton(TKLR_ConnectionType type) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* BuildIBPage(int p);
    QWidget* BuildServerPage(int p);
    QWidget* BuildODBCPage();
    QWidget* BuildADOPage();
    QToolButton* MakeConnectButton(QWidget* parent, const QString& name, TKLR_ConnectionType type);
    void EnterConnects(QWidget* field, QToolButton* button);
    void SideChange();
    QString Name(const char* sourceName) const;

    TOptions m_options;
};
