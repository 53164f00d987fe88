// The Firebird module's statement statistics page (GUI factory 100/2): the family's page, which
// shows the server's memory figures and the rows each table read, inserted, updated and deleted.
#pragma once

#include "fIBStatisticsFrame.h"

class TfrmFBStatisticsFrame : public TfrmIBStatisticsFrame {
    Q_OBJECT
public:
    explicit TfrmFBStatisticsFrame(QWidget* owner = nullptr);
};
