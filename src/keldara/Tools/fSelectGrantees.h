// "Select grantees...": a multiple choice among the users and roles a grant template is applied
// to. Main thread only.
#pragma once

#include <QtWidgets/QDialog>

class QListWidget;
class QPushButton;

class TfrmSelectGrantees : public QDialog {
    Q_OBJECT
public:
    struct TEntry {
        QString Name;
        bool IsRole = false;
    };
    explicit TfrmSelectGrantees(const QList<TEntry>& grantees, QWidget* parent = nullptr);
    // Through the prompter: the chosen names in list order; empty on Cancel
    static QStringList Ask(const QList<TEntry>& grantees, QWidget* parent = nullptr);
    QStringList Selected() const;

    QListWidget* lbGrantees;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};
