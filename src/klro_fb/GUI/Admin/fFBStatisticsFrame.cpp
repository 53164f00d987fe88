/*
 * Gives the family's statistics page this module's object name, nothing more.
 */
#include "fFBStatisticsFrame.h"

TfrmFBStatisticsFrame::TfrmFBStatisticsFrame(QWidget* owner) : TfrmIBStatisticsFrame(owner) {
    setObjectName(QStringLiteral("frmFBStatisticsFrame"));
}
