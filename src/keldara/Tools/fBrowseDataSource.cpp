/*
 * Lets the user pick an ODBC or ADO source, connects to it and opens a navigator on it. TryConnect
 * builds a connection and a matching registration from the page's fields and stores the pair only
 * after the connect succeeded. Execute then takes both out of the dialog and passes them on: the
 * connection goes to the navigator, and the registration is deleted when the navigator is
 * destroyed.
 */
#include "fBrowseDataSource.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "fConnectionPages.h"
#include "Base/uMainWindowServices.h"
#include "Base/fNavigator.h"
#include "uGeneralGUI.h"
#include "uKLR_Connection.h"
#include "uKLR_DataSourceDatabase.h"
#include "uKLR_Exceptions.h"

namespace {

// The program's own exceptions carry their text in Message(); for others the bytes of what() are
// read in the local 8-bit encoding.
QString BrowseErrorText(const std::exception& e) {
    if (auto* k = dynamic_cast<const Exception*>(&e)) return k->Message();
    return QString::fromLocal8Bit(e.what());
}

}  // namespace

TfrmBrowseDataSource::TfrmBrowseDataSource(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmBrowseDataSource"));
    setWindowTitle(tr("Browse Data Source"));
    auto* l = new QVBoxLayout(this);
    TfrmConnectionPages::TOptions options;
    options.Source = true;
    options.Layout = TConnectionPagesLayout::WizardSource;
    m_pages = new TfrmConnectionPages(options, this);
    m_pages->FillConnectionTypes(nullptr);
    // Only the data-source kinds: a registered database is browsed from the Enterprise Manager
    {
        QComboBox* types = m_pages->cbConnectionType;
        // Runs from the end because removeItem shifts the later entries down. With four entries,
        // removing 3 and then 2 leaves 0 and 1 where they were; counting upwards would skip the
        // entry after each removed one.
        for (int i = types->count() - 1; i >= 0; --i) {
            const int type = types->itemData(i).toInt();
            if (type != int(ctODBC) && type != int(ctADO)) types->removeItem(i);
        }
    }
    m_pages->SelectType(ctODBC);
    m_pages->FillODBCDataSources();
    l->addWidget(m_pages);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->setObjectName(QStringLiteral("btnsBrowse"));
    l->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, [this] {
        // The dialog is accepted only after a successful connect, so an mrOk result means that
        // both members are filled.
        if (TryConnect()) accept();
    });
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Defined here because the unique_ptr members need the complete types to delete them, and the
// header only declares those types.
TfrmBrowseDataSource::~TfrmBrowseDataSource() = default;

// Moving out leaves the member empty, so a second call returns null. TakeDatabase works the same
// way.
std::unique_ptr<TKLR_Connection> TfrmBrowseDataSource::TakeConnection() { return std::move(m_connection); }

std::unique_ptr<TKLR_DataSourceDatabase> TfrmBrowseDataSource::TakeDatabase() { return std::move(m_database); }

bool TfrmBrowseDataSource::TryConnect() {
    // Drops the results of an earlier attempt first, so a failed one cannot leave an old pair
    // behind.
    m_connection.reset();
    m_database.reset();
    const TKLR_ConnectionType type = m_pages->SelectedType();
    try {
        TPageConnection made = m_pages->CreatePageConnection(type);
        // A missing connection without an exception is treated as an unfilled page, and the
        // message names the field for the chosen kind.
        if (!made.Connection) {
            Prompter().MessageDlg(type == ctADO ? tr("Enter a connection string.") : tr("Choose a data source."), mtError, mbOK, this);
            return false;
        }
        auto database = type == ctADO
                            ? std::make_unique<TKLR_DataSourceDatabase>(ctADO, m_pages->edADOConnection->currentText().trimmed())
                            : std::make_unique<TKLR_DataSourceDatabase>(ctODBC, m_pages->cbODBCDSN->currentText().trimmed(),
                                                                        m_pages->edODBCUsername->text(),
                                                                        m_pages->edODBCPassword->text());
        {
            // The inner block ends the wait state as soon as Connect returns. If Connect throws,
            // the scope is left before the handler shows its message.
            TScreenWaitScope wait;
            made.Connection->Connect();
        }
        // The history keeps the string without its password
        if (type == ctADO) m_pages->AddADOHistory(m_pages->edADOConnection->currentText().trimmed());
        m_connection = std::move(made.Connection);
        m_database = std::move(database);
        return true;
    } catch (const std::exception& e) {
        m_connection.reset();
        Prompter().MessageDlg(BrowseErrorText(e), mtError, mbOK, this);
        return false;
    }
}

void TfrmBrowseDataSource::Execute(QWidget* main) {
    KModalDialog<TfrmBrowseDataSource> dialog(new TfrmBrowseDataSource(main));
    if (Prompter().ExecDialog(*dialog.get()) != mrOk || !dialog.get()) return;
    std::unique_ptr<TKLR_Connection> connection = dialog.get()->TakeConnection();
    std::unique_ptr<TKLR_DataSourceDatabase> database = dialog.get()->TakeDatabase();
    if (!connection || !database) return;
    try {
        // The navigator owns the connection from here on; the stand-in lives as long as it does
        TfrmNavigator* n = MainWindowServices().OpenNavigator(main, database.get(), connection.release(), nullptr);
        // Without a navigator the registration is still held by its unique_ptr and is deleted on
        // return.
        if (!n) return;
        TKLR_DataSourceDatabase* entry = database.release();
        // The destroyed signal comes from the QObject destructor, after the navigator's own
        // destructor body has run, so that body can still use the registration.
        QObject::connect(n, &QObject::destroyed, [entry] { delete entry; });
    } catch (const std::exception& e) {
        Prompter().MessageDlg(BrowseErrorText(e), mtError, mbOK, main);
    }
}
