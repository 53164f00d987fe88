// The starting text of new code objects (source templates, ".otp" files) and the default names
// of new objects (name templates, settings of the key "Templates").
//
// Source templates are looked up first in the user's template folder (TEMPLATE_DIR) and then
// among the files the program ships (share/keldara/Template). Every call reads the settings
// afresh.
#pragma once

#include <vector>

#include <QtCore/QString>

#include "tvSettings.h"
#include "uKLR_DBTypes.h"
#include "uKLR_Types.h"

class IKLR_Schema;
class IKLR_Column;
class IKLR_Sequence;

// The shipped template folder, ending in "/"
QString ShippedTemplateFolder();
// The server suffix of template file names ("IB", "Fb", ...; empty for ODBC and ADO)
QString TemplateServerSuffix(TKLR_SchemaType schemaType);
// The file name of an object type's template for a schema type ("view_IB.otp"); empty for
// object types without templates
QString TemplateFileName(TKLR_ObjectType objectType, TKLR_SchemaType schemaType);

// The settings these functions read, with their defaults: the key "Templates" (below the root,
// identifier templatesKeyID) with its values, and "AppUser" and "AppCompany" directly below the
// root; identifiers count up from templatesKeyID
std::vector<TSettingDeclaration> ObjectTemplateSettings(int templatesKeyID);

QString GetTemplateText(IKLR_Schema* schema, TKLR_ObjectType objectType);
QString GetAutoIncSpecialTemplateText(IKLR_Schema* schema, IKLR_Column* column, IKLR_Sequence* sequence,
                                      const QString& columnName, const QString& sequenceName);

QString GetNewAutoIncGenerator(IKLR_Schema* schema, const QString& tableName);
QString GetNewAutoIncTrigger(IKLR_Schema* schema, const QString& tableName);
QString GetNewPrimaryKey(IKLR_Schema* schema, const QString& tableName);
QString GetNewTrigger(IKLR_Schema* schema, const QString& tableName);
// A name as typed from its quoted form (the name templates give names delimited for statements):
// the schema's delimiter around it removed and doubled delimiters inside made single; other names
// unchanged
QString KLR_UndelimitedName(IKLR_Schema* schema, const QString& name);
// kind: "S", "U", "I", "D" or "IU"
QString GetNewSUIDProcName(IKLR_Schema* schema, const QString& tableName, const QString& kind);
QString GetNewAutoIndexField(IKLR_Schema* schema, const QString& tableName, const QString& columnName,
                             TIndexSortOrder sortOrder);
QString GetNewAutoUpperTrigger(IKLR_Schema* schema, const QString& tableName, const QString& columnName);
QString GetNewCodeVariable(IKLR_Schema* schema, const QString& columnName);
QString GetNewParameterName(IKLR_Schema* schema, const QString& name, TKLR_RoutineParamType parameterType);
QString GetNewObjectName(TKLR_ObjectType objectType, const QString& tableName, const QString& templateText);
QString GetRefTabName(const QString& refTableName, const QString& name);
