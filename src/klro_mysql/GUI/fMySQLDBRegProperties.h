// The development options of a MySQL database: the options frame (TfrmMySQLDBRegPropertiesFrame),
// the common options with the default table type on the "General" tab, which the register-
// database wizard shows on its last page; and the options dialog (TfrmMySQLDBRegProperties,
// "Database Development Options") with the frame in its body. Saving the options into the
// module's list is the caller's. Main thread only.
#pragma once

#include <QtCore/QStringList>

#include "fDBRegOptionsFrame.h"
#include "fIBSNew.h"

class QComboBox;
class TAvailableDatabase;

class TfrmMySQLDBRegPropertiesFrame : public TfrmDBRegOptionsFrame {
    Q_OBJECT
public:
    explicit TfrmMySQLDBRegPropertiesFrame(QWidget* owner = nullptr);

    void GetAttributes() override;
    void SetAttributes() override;

    static const QStringList& TableTypes();

    QComboBox* cbMyTabletype;
};

class TfrmMySQLDBRegProperties : public TfrmIBSPropertySheet {
    Q_OBJECT
public:
    TfrmMySQLDBRegProperties(QWidget* owner, TAvailableDatabase* database);

    // Shows the dialog modally for the database; true when closed with OK (the frame's values
    // then are in the database's options)
    static bool ClassExecute(QWidget* owner, TAvailableDatabase* database);

    TfrmMySQLDBRegPropertiesFrame* Frame() const { return m_frame; }

    void done(int result) override;

private:
    TfrmMySQLDBRegPropertiesFrame* m_frame;
};
