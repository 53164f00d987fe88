// "Memory Monitor": one panel per memory pool type of the current InterBase database
// (TfrmIBManMemory, frame 40), each with a gauge of the used part and the pool's figures. The
// frame (GUI factory 300/40) reads the monitoring table of pools at every refresh; it has no
// toolbar. Firebird keeps no pool types: the navigator offers no such window there.
#pragma once

#include <map>

#include <QtWidgets/QFrame>

#include "uIBMonitorData.h"
#include "uIBMonitorFrame.h"

class QLabel;
class TGradProgress;

// One pool type's panel (154 x 143)
class TfrmIBMemoryFrame : public QFrame {
    Q_OBJECT
public:
    explicit TfrmIBMemoryFrame(QWidget* parent = nullptr);

    void SetCaption(const QString& value);
    QString GetCaption() const;
    // The gauge's maximum, and "Total" as a size text
    void SetTotal(qint64 bytes);
    // The gauge's position at the maximum less the free bytes, and "Free" as a size text
    void SetFree(qint64 bytes);
    void SetExt(qint64 bytes);
    void SetStack(qint64 count);
    void SetBB(qint64 count);
    void SetBS(qint64 count);

    QLabel* lblCaption;
    TGradProgress* gpUsage;
    QLabel* lblTotal;
    QLabel* lblFree;
    QLabel* lblExt;
    QLabel* lblStack;
    QLabel* lblBB;
    QLabel* lblBS;

private:
    qint64 m_total = 0;
};

class TfrmIBManMemory : public TfrmIBSManagementForm {
    Q_OBJECT
public:
    explicit TfrmIBManMemory(QWidget* owner = nullptr);
    TKLR_ConnectionType GetServerType() override { return ctInterBase; }
    int GetFrameID() override { return 40; }
};

class TfrmIBManagementMemoryFrame : public TfrmIBMonitorFrame {
    Q_OBJECT
public:
    TfrmIBManagementMemoryFrame(QWidget* owner, IKLR_Schema* schema, TKLR_Connection* connection);

    void Refresh() override;

    // The panel of a pool type (letter case ignored), or nil
    TfrmIBMemoryFrame* Panel(const QString& type) const;
    int PanelCount() const { return int(m_panels.size()); }

protected:
    void AfterCreate() override;

private:
    std::map<QString, TfrmIBMemoryFrame*> m_panels;  // keyed by the type in upper case
};
