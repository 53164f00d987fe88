// The Firebird names of the service components: the same components as the InterBase ones
// (uIBX_Services.h), which speak the services manager of both servers.
#pragma once

#include "uIBX_Services.h"

using TFbCustomService = TIBCustomService;
using TFbControlService = TIBControlService;
using TFbControlAndQueryService = TIBControlAndQueryService;
using TFbBackupService = TIBBackupService;
using TFbRestoreService = TIBRestoreService;
using TFbValidationService = TIBValidationService;
using TFbStatisticalService = TIBStatisticalService;
using TFbLogService = TIBLogService;
using TFbConfigService = TIBConfigService;
using TFbSecurityService = TIBSecurityService;
using TFbServerProperties = TIBServerProperties;
