// TfrmBrowseDataSource: "Browse Data Source...", the ODBC and ADO pages of the connection pages in
// a dialog. OK connects to the chosen source; a failed connect shows its error and keeps the
// dialog open, a successful one closes it with the connected connection and the stand-in
// registration the navigator opens on (neither holds nor shows more of a password than the
// connection needs).
//
// Threads: main thread only.
#pragma once

#include <memory>

#include <QtWidgets/QDialog>

class QDialogButtonBox;
class QWidget;
class TfrmConnectionPages;
class TKLR_Connection;
class TKLR_DataSourceDatabase;

class TfrmBrowseDataSource : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBrowseDataSource(QWidget* parent = nullptr);
    ~TfrmBrowseDataSource() override;

    TfrmConnectionPages* Pages() const { return m_pages; }
    QDialogButtonBox* Buttons() const { return m_buttons; }

    // After an accepted dialog: the connected connection and its stand-in, handed to the caller
    std::unique_ptr<TKLR_Connection> TakeConnection();
    std::unique_ptr<TKLR_DataSourceDatabase> TakeDatabase();

    // Connects to the source of the shown page; false (after one error message) when it failed
    bool TryConnect();

    // The whole road of the Tools entry: the dialog, then a navigator on the source inside `main`
    static void Execute(QWidget* main);

private:
    TfrmConnectionPages* m_pages = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    std::unique_ptr<TKLR_Connection> m_connection;
    std::unique_ptr<TKLR_DataSourceDatabase> m_database;
};
