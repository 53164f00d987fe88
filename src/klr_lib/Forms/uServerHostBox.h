// The host box of a server login page: an editable drop-down filled by the server-name lookup
// thread, its browse button (hint "Browse for server"; there is no network computer browser on
// this platform, so it stays hidden) and the alias rule: leaving the box with an empty alias
// copies the host into it, as a suggestion the first character typed into the alias replaces (the
// alias is a field of its own, never the host with the typed name added). The lookup still running when the box goes is stopped. Main thread
// only.
#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>

#include "uServerList.h"

class QComboBox;
class QFormLayout;
class QHBoxLayout;
class QLineEdit;
class QToolButton;
class QWidget;

class TServerHostBox : public QObject {
    Q_OBJECT
public:
    // The widgets are children of `page`
    explicit TServerHostBox(QWidget* page);
    ~TServerHostBox() override;
    TServerHostBox(const TServerHostBox&) = delete;
    TServerHostBox& operator=(const TServerHostBox&) = delete;

    // Starts the lookup (once; a running one is left): all server types, or with
    // `sqlServerBrowse` the SQL Server browse of `serverTypeMask` through `browser` (ODBC's when
    // none is given)
    void StartLookup(int serverTypeMask = -1, bool sqlServerBrowse = false, std::unique_ptr<IKLR_ServerBrowser> browser = {});
    bool LookupRunning() const { return m_thread != nullptr; }
    // The page's alias box, which the rule fills
    void SetAliasBox(QLineEdit* alias);
    // The host box was left: an empty alias takes the host
    void HostLeft();

    QComboBox* Edit() const { return m_edit; }
    QToolButton* BrowseButton() const { return m_browse; }
    // The box and its button in one row, for the page's layout
    QHBoxLayout* Row() const { return m_row; }
    // The host row under `hostCaption` and below it the alias box "edAlias" ("Alias:") of `page`,
    // which the rule then fills; the alias box is returned
    QLineEdit* AddRows(QFormLayout* form, QWidget* page, const QString& hostCaption);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QComboBox* m_edit;
    QToolButton* m_browse;
    QHBoxLayout* m_row;
    QLineEdit* m_alias = nullptr;
    // The host's name the rule put into the alias, while it stands there unedited
    QString m_suggested;
    TGetServerListBaseThread* m_thread = nullptr;
};
